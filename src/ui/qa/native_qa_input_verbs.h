#pragma once
// The test mode's input verbs and its command and modelling verbs. The input verbs act the way a
// hand would: they find a control in the last frame's accessibility tree, or a point of the 3D
// viewport, and queue pointer and key batches that the window receives one per frame through the
// raw-input hook; they never call a control's code. The command verb runs a palette entry by its
// title as the palette would, refusing what would open a native file dialog or save outside the
// temporary root; the modelling verbs report an assembly component's mate entities, project a
// model circle to the screen and move the rollback bar.
//
// qa_run_input_or_model_verb (native_qa_verbs.h) is the entry; the functions below are its
// steps, over plain values so that each can be driven on its own. User-interface thread, inside
// the frame's command driver. Every check comes before the first change: a refusal queues
// nothing and runs nothing.

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/commands/command_availability.h"
#include "ui/qa/native_qa_args.h"
#include "ui/qa/native_qa_verbs.h"
#include "ui/state/app_command.h"

namespace cad::ui {

// The error of a verb that needs the tree in a frame that kept none.
inline constexpr std::string_view kQaNoAccessTreeText = "the accessibility tree is not available in this frame";

// ---- injected input ----------------------------------------------------------------------------
// Each resets the click tracking (a click is expected only of qa_inject_click), marks that this
// command delivered input, and answers `AwaitInput { Settle { Finish } }`.

// Three batches: moved and pressed, released (both with the modifiers), pointer gone; a double
// click (`clicks` 2) queues the pressed and released pair twice before the pointer goes. Writes
// the position into the command's data as "x" and "y", keeping an object's other keys.
QaStep qa_inject_click(NativeQaChannel& channel, QaActiveCommand& command, Pos2 pos, PointerButton button,
                       Modifiers modifiers, int clicks = 1);
// Seven primary-button batches: pressed at the start, moved a quarter of (dx, dy) at a time,
// released at the end, pointer gone.
QaStep qa_inject_drag(NativeQaChannel& channel, Pos2 start, float dx, float dy);
// Two batches, each one move to the position.
QaStep qa_inject_hover(NativeQaChannel& channel, Pos2 pos);

// The refusal of a click on a control named `text` that would open a native file dialog or ask
// for a save destination; nothing when the click may go ahead.
std::optional<std::string> qa_click_name_guard(std::string_view text, std::span<const std::string> dialog_titles,
                                               bool active_file_below_temp_root);

// ---- the input verbs over what their lookups found -------------------------------------------

std::expected<QaStep, std::string> qa_click_on(QaVerbContext& cx, std::span<const UiQaNode> nodes,
                                               const qa::Click& request);
std::expected<QaStep, std::string> qa_click_viewport_in(QaVerbContext& cx, const UiQaBounds& viewport,
                                                        const qa::ClickViewport& request);
std::expected<QaStep, std::string> qa_pick_world_in(QaVerbContext& cx, const UiQaBounds& viewport,
                                                    const qa::PickWorld& request);
std::expected<QaStep, std::string> qa_hover_world_in(QaVerbContext& cx, const UiQaBounds& viewport,
                                                     const qa::HoverWorld& request);
std::expected<QaStep, std::string> qa_drag_viewport_in(QaVerbContext& cx, const UiQaBounds& viewport,
                                                       const qa::DragViewport& request);
std::expected<QaStep, std::string> qa_drawing_click_on(QaVerbContext& cx, std::span<const UiQaNode> nodes,
                                                       const qa::DrawingClick& request);
std::expected<QaStep, std::string> qa_set_value_in(QaVerbContext& cx, const UiAccessTree& tree,
                                                   const qa::SetValue& request);

// The text typed for a number: its shortest decimal form (3.0 is "3", 12.5 is "12.5").
std::string qa_typed_number_text(double value);

// ---- commands and modelling ------------------------------------------------------------------

// The sixteen commands that ask for a path in a native file dialog, and that dialog's purpose:
// Open for opening and importing (and inserting a component), Save for the rest.
bool command_opens_file_dialog(const AppCommand& command);
FileDialogPurpose command_dialog_purpose(const AppCommand& command);
// The entries titled exactly `title` (bytes: no case folding, no trimming), in list order.
std::vector<PaletteEntry> palette_entries_titled(std::span<const PaletteEntry> entries, std::string_view title);
// The titles of the entries whose command opens a native file dialog, in list order.
std::vector<std::string> file_dialog_command_titles(std::span<const PaletteEntry> entries);

std::expected<QaStep, std::string> qa_command_verb(QaVerbContext& cx, const qa::Command& request);
std::expected<QaStep, std::string> qa_mate_entities_verb(QaVerbContext& cx, const qa::MateEntities& request);
std::expected<QaStep, std::string> qa_project_circle_in(QaVerbContext& cx, const UiQaBounds& viewport,
                                                        const qa::ProjectCircle& request);
std::expected<QaStep, std::string> qa_rollback_bar_verb(QaVerbContext& cx, const qa::RollbackBar& request);

}  // namespace cad::ui
