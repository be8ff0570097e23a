#pragma once
// What this floor and the wings below the assembly ask of a part edited inside its assembly's tab:
// which component and file it is, the other components the view draws around it, and keeping the
// other occurrences of the part in step with the live edit. The edit itself is the assembly
// wing's, in its slot of the tab (ui/assembly/assembly_tab_state.h); these questions reach it
// through the session services it answers (session_services.h), so a reader here never depends on
// what the edit keeps. UI thread, on the session it is given.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cad_core/ids.h"
#include "viewport/scene.h"

namespace cad::ui {

struct DocumentSession;

// The part edited in context as the readers below the assembly wing see it.
struct InContextPart {
    std::string component_label;      // the component's instance label ("Bracket<1>")
    std::filesystem::path part_path;  // the part's own file, absolute and normalised
};

// The part edited in the tab's assembly; none outside an edit.
std::optional<InContextPart> in_context_part(const DocumentSession& session);
bool editing_in_context(const DocumentSession& session);

// The drawn context of an edit, with the component each instance shows beside it.
struct InContextScene {
    std::vector<SceneInstance> instances;
    std::vector<ComponentId> owners;  // owners[i] is the component instances[i] belongs to
};

// The instances of every other component, skipping the edited one, hidden ones and, while
// isolating, those outside the isolated set, placed relative to the edited part, whose own
// coordinates the view shows; the other occurrences of the same part drawn from the live edit.
// Pickable for the refused click; the view draws them unpickable, so that they never take a pick
// meant for the part. Empty outside an edit.
InContextScene assembly_scene_instances(const DocumentSession& session);

// Brings the edit's other occurrences in step with the bodies the live part shows now, so that
// the next scene draws each of them once. Nothing outside an edit.
void sync_in_context_bodies(DocumentSession& session);

}  // namespace cad::ui
