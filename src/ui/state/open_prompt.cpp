/*
 * Finds the first prompt waiting for an answer by testing the state in a fixed order; the first
 * match hides the later ones.
 */
#include "ui/state/open_prompt.h"

#include <fmt/format.h>

#include "ui/state/app_state.h"
#include "ui/state/tab_drawing.h"

namespace cad::ui {

std::optional<std::string_view> open_prompt_title(const AppState& app) {
    if (app.recovery_candidate()) return "Crash Recovery";
    if (app.file_changed_prompt) return "File Changed on Disk";
    if (app.close_prompt_open) return "Save Changes Before Closing";
    if (app.parked_command) return "Unsaved Changes";
    // A prompt that already holds its answer no longer counts as open.
    if (app.save_part_changes_prompt && !app.save_part_changes_prompt->answer) return "Save Part Changes";
    // The mode is tested first, so the tab's drawing state is asked for only in a drawing tab.
    if (app.active_session().editor_mode == EditorMode::Drawing && tab_drawing(app.active_session()).return_prompt_open)
        return "Save drawing changes?";
    return std::nullopt;
}

std::string prompt_refusal_text(std::string_view title) { return fmt::format("'{}' is open: answer it first", title); }

}  // namespace cad::ui
