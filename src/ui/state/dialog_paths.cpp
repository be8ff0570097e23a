/*
 * Runs the open or save dialog and reduces its outcome to an optional path, with one shared helper
 * reporting failures.
 */
#include "ui/state/dialog_paths.h"

#include <utility>

#include "ui/state/app_state.h"
#include "ui/state/session_summaries.h"

namespace cad::ui {

namespace {

std::optional<std::filesystem::path> chosen_or_report(FileDialogContext dialogs, platform::DialogResult result,
                                                      std::string_view kind) {
    if (!result) {
        // The context is passed by value but holds `status_text` by reference, so this reaches the
        // caller's status line. A cancelled dialog is not an error and skips it.
        dialogs.status_text = "The " + std::string(kind) + " dialog could not be opened: " + result.error();
        return std::nullopt;
    }
    return std::move(*result);
}

}  // namespace

std::optional<std::filesystem::path> ask_open_path(FileDialogContext dialogs, platform::FileDialogRequest request) {
    return chosen_or_report(dialogs, open_file_dialog(dialogs, std::move(request)), "open");
}

std::optional<std::filesystem::path> ask_save_path(FileDialogContext dialogs, platform::FileDialogRequest request) {
    return chosen_or_report(dialogs, save_file_dialog(dialogs, std::move(request)), "save");
}

}  // namespace cad::ui
