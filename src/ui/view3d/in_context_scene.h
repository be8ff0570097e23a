#pragma once
// The assembly around a part edited in its assembly's tab: every other visible component drawn
// where it sits relative to the edited part, whose own coordinates the view shows, and the other
// occurrences of the same part drawn from the live edit, so that they show its unsaved changes.
// Also the click on one of them, which is refused with the reason, since a part takes no
// reference from another component.
//
// UI thread, every frame while `in_context_edit` is present (the scene is empty otherwise). The
// meshes are the assembly refresh's (`component_meshes`) and the live part's display meshes,
// shared, never copied.

#include <optional>
#include <string>
#include <vector>

#include "cad_core/ids.h"
#include "ui/kit/geometry.h"
#include "ui/state/view_context.h"
#include "viewport/scene.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;

// The edit record's table of (occurrence, body) pairs brought in step with the live part: pairs
// of an occurrence no longer listed or of a body the part no longer shows go, and every listed
// occurrence gets a fresh id for each shown body without one. Nothing outside an edit.
void sync_in_context_bodies(DocumentSession& state);

// The drawn context of an edit, with the component each instance shows beside it.
struct InContextScene {
    std::vector<SceneInstance> instances;
    std::vector<ComponentId> owners;  // owners[i] is the component instances[i] belongs to
};

// The instances of every other component, skipping the edited one, hidden ones and, while
// isolating, those outside the isolated set, placed by C x T x M: C the inverse of the edited
// component's placement, T its exploded-view offset, M its transform; the component's appearance,
// when it has one, replaces its bodies' colours. The other occurrences of the edited part are
// drawn from the live part's bodies through the table of sync_in_context_bodies (a pair not in
// the table yet is not drawn); every pattern placement P of a visible seed gives the seed's bodies
// at C x P. Pickable for the refused click; the view draws them unpickable, so that they never
// take a pick meant for the part. Empty outside an edit.
InContextScene assembly_scene_instances(const DocumentSession& state);

// "{picked} is another component: in-context references are not supported. Use a face, edge or
// plane of {component} (Exit Edit Part to work on {picked})", {picked} the picked component's
// instance label ("That component" when it has none), {component} the edited one's; none outside
// an edit.
std::optional<std::string> other_component_reference_message(const DocumentSession& state, const ComponentId& picked);

// A click on the view (relative to its top-left corner) that met nothing of the part: when it
// lands on another component, the status line says why that cannot be used; true then, and the
// click is spent.
bool in_context_component_click(ViewContext state, Pos2 at, Pos2 view_size);

}  // namespace cad::ui
