#pragma once
// What a tab keeps about the components of its assembly between frames: the mates as the last
// component edit solved them, the part file waiting for placement clicks, the colour preview that
// is not yet an undo step, the display states' name field and, for a part tab opened by Open
// Part, the way back to its assembly. (The isolated set and the configuration name field are the
// tab's AssemblyTabState's; the pattern, fastener and exploded view windows keep theirs in
// assembly_windows_state.h.)
//
// The record belongs to one tab, in the assembly wing's slot of it (assembly_tab_state.h), and
// travels with the session on every tab switch; component_session gives the tab's. Plain values,
// read and written by the thread that works on the session: the user-interface thread for a tab,
// a job's thread for the private state of an assembly refreshed on the side.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "assembly/solve_driver.h"
#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "document/assembly_doc.h"

namespace cad::ui {

// The file chosen by Insert Component, placed by clicks in the viewport until Esc or, without
// the panel's pin, the first placement.
struct PlacingPart {
    std::filesystem::path path;
    std::uint64_t placed = 0;  // copies placed so far
    bool keep_placing = false;
    friend bool operator==(const PlacingPart&, const PlacingPart&) = default;
};

// A colour being tried on a component: the component shows it, no undo step exists yet.
struct AppearancePreview {
    ComponentId component;
    std::optional<Appearance> before;  // the component's appearance when the preview began
    friend bool operator==(const AppearancePreview&, const AppearancePreview&) = default;
};

// The display pane's colour picker while it is dragged: the component and the assembly as it was
// when the drag began, from which the colour the drag ends on becomes one undo step.
struct ColourDragPreview {
    ComponentId component;
    AssemblyDoc before;
};

// Where Return to Assembly goes back to after Open Part.
struct ReturnTarget {
    std::optional<std::uint64_t> session;                // the assembly tab's session number
    std::optional<std::filesystem::path> assembly_path;  // none while the assembly was never saved
    friend bool operator==(const ReturnTarget&, const ReturnTarget&) = default;
};

// The solve of the open mate draft as if it were applied, recomputed only when the draft or the
// assembly's history changes (its key). The scene draws the components it moves at these
// placements while the draft is open.
struct LiveMatePreview {
    std::string key;
    int status = -1;                              // as mate_solve_status
    std::optional<ComponentId> thrown;            // what solving would throw far away
    std::vector<std::string> conflicting;         // the conflicting mates' names, the draft's own left out
    std::vector<std::string> unavailable;         // the names of entities that did not resolve
    std::map<ComponentId, Transform> placements;  // none when the draft is refused
    // The inside of each flexible sub-assembly the solve moves inside, as its flexible poses.
    std::map<ComponentId, std::map<ComponentId, Transform>> flexible_poses;
};

struct ComponentSessionState {
    // ---- the open mate draft's live solve
    std::optional<LiveMatePreview> live_mate_preview;

    // ---- insertion
    std::optional<PlacingPart> placing_part;

    // ---- look and variants
    std::optional<AppearancePreview> appearance_preview;
    std::optional<ColourDragPreview> colour_drag;
    std::string display_state_name_input;

    // ---- a part tab opened from an assembly: the way back. Kept by each part's tab rather than
    // once for the application, where the rule holds one target that the next Open Part
    // replaces: with two parts opened from two assemblies, Return to Assembly in the first part's
    // tab would otherwise go to the second part's assembly. Per tab, each part goes back to the
    // assembly it was opened from, and a part tab opened by hand has no way back to offer.
    std::optional<ReturnTarget> return_target;
};

struct DocumentSession;

// The record of the session (made empty on first use).
ComponentSessionState& component_session(DocumentSession& session);
// The record of the session, or an empty one when it has none yet.
const ComponentSessionState& component_session(const DocumentSession& session);
// Empties the session's record and its isolated set: its assembly was replaced.
void forget_component_session(DocumentSession& session);

}  // namespace cad::ui
