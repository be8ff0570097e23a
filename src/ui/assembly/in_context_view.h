#pragma once
// The assembly around a part edited in its assembly's tab, as the view draws it: every other
// visible component where it sits relative to the edited part, whose own coordinates the view
// shows, and the other occurrences of the same part drawn from the live edit, so that they show
// its unsaved changes. The view asks for it through the session services (ui/state/tab_in_context.h);
// the click on one of them is the view's (ui/view3d/in_context_scene.h).
//
// UI thread, every frame while `in_context_edit` is present (the scene is empty otherwise). The
// meshes are the assembly refresh's (`component_meshes`) and the live part's display meshes,
// shared, never copied.

#include <optional>

#include "ui/state/tab_in_context.h"

namespace cad::ui {

struct DocumentSession;

// The part edited in context, its component label and file; none outside an edit.
std::optional<InContextPart> in_context_part_of(const DocumentSession& session);

// The edit record's table of (occurrence, body) pairs brought in step with the live part: pairs
// of an occurrence no longer listed or of a body the part no longer shows go, and every listed
// occurrence gets a fresh id for each shown body without one. Nothing outside an edit.
void sync_in_context_body_ids(DocumentSession& session);

// The instances of every other component, skipping the edited one, hidden ones and, while
// isolating, those outside the isolated set, placed by C x T x M: C the inverse of the edited
// component's placement, T its exploded-view offset, M its transform; the component's appearance,
// when it has one, replaces its bodies' colours. The other occurrences of the edited part are
// drawn from the live part's bodies through the table of sync_in_context_body_ids (a pair not in
// the table yet is not drawn); every pattern placement P of a visible seed gives the seed's bodies
// at C x P. Empty outside an edit.
InContextScene in_context_scene_of(const DocumentSession& session);

}  // namespace cad::ui
