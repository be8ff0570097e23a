#pragma once
// Editing a component's part inside its assembly's tab: Edit Part sets the tab's own part, its
// undo history and camera aside, loads the component's part file as the tab's part and keeps
// the view where the part sat in the assembly; Save writes that file; Exit Edit Part asks
// "Save Part Changes" when there is something unsaved and brings the assembly back, refreshing
// every instance of the part when it was saved. Also the camera mapping between the two frames
// and the question which other components show the same part. What the view draws around the
// part is in_context_view.h, its refusal of a pick on another component ui/view3d/in_context_scene.h.
//
// UI thread. The record of the edit is the tab's `in_context_edit` (assembly_tab_state.h).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cad_core/ids.h"
#include "document/assembly_doc.h"
#include "geometry/kernel_values.h"
#include "ui/assembly/in_context_view.h"  // the view of the edit: the other components
#include "ui/view3d/in_context_scene.h"   // and the refused pick
#include "viewport/camera.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;

// Why Edit Part cannot start on `selected` (the assembly's selected components in order); none
// when it can, on selected[0].
std::optional<std::string_view> edit_part_unavailable_reason(const DocumentSession& session,
                                                             std::span<const ComponentId> selected);

// Edit Part on the single selected component; every refusal goes to the status line.
void open_part_in_context(AppState& app, std::span<const ComponentId> selected);
// The EditPart command: Exit Edit Part while editing, else Edit Part on the selection.
void cmd_edit_part_in_context(AppState& app);

// Save while editing in context: writes the part (with the configuration the file had) to its
// own file. Status "Saved {path}" or "Save failed: {error}". False when nothing was written.
bool save_part_in_context(AppState& app);

// Exit Edit Part: leaves a sketch first, refuses ("Finish or cancel the {command} before leaving
// Edit Part") while a feature page, a profile command, a feature's creation or edit or a
// sheet-metal command is open, and ("... the open feature page ...") while the left panel edits
// anything but a selected feature; returns at once when the part is clean and otherwise opens
// the "Save Part Changes" prompt.
void request_exit_edit_part(AppState& app);
// The prompt's answer: Save (then return when the save left the part clean), Don't Save
// (return, the changes dropped) or Cancel (stay in the part).
void resolve_save_part_changes(AppState& app, std::uint8_t choice);
// Returns to the assembly: the tab's own part, history and camera back, the assembly refreshed
// when the part was saved. Status "Back in {assembly}; {component} rebuilt from its saved part"
// or "Back in {assembly}; {component} unchanged".
void finish_edit_part_in_context(AppState& app);

// Applies an answer the "Save Part Changes" prompt recorded this frame.
void apply_save_part_changes_answer(AppState& app);

}  // namespace cad::ui
