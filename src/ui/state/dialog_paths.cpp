#include "ui/state/dialog_paths.h"

#include <utility>

#include "ui/state/app_state.h"
#include "ui/state/part_context.h"
#include "ui/state/session_summaries.h"

namespace cad::ui {

namespace {

std::optional<std::filesystem::path> chosen_or_report(PartContext state, platform::DialogResult result,
                                                      std::string_view kind) {
    if (!result) {
        state.status_text = "The " + std::string(kind) + " dialog could not be opened: " + result.error();
        return std::nullopt;
    }
    return std::move(*result);
}

}  // namespace

std::optional<std::filesystem::path> ask_open_path(AppState& state, platform::FileDialogRequest request) {
    return chosen_or_report(PartContext{state}, open_file_dialog(state, std::move(request)), "open");
}

std::optional<std::filesystem::path> ask_save_path(AppState& state, platform::FileDialogRequest request) {
    return chosen_or_report(PartContext{state}, save_file_dialog(state, std::move(request)), "save");
}

}  // namespace cad::ui
