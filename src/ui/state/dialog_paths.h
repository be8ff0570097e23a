#pragma once
// The path a command asks the user for through the open or save dialog (or the answer the test
// mode prepared). UI thread; the dialog blocks the frame while it is open.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/file_dialog.h"

namespace cad::ui {

struct AppState;

// What a file dialog reaches: the answers the test mode prepared, the state's choosers and the
// status line that reports a dialog that could not open; nothing else of the application. Made
// explicitly, `FileDialogContext{state}`, where a command asks for a path.
struct FileDialogContext {
    platform::DialogAnswers& answers;
    const std::shared_ptr<platform::FileDialogs>& dialogs;  // null: the native chooser
    std::string& status_text;

    explicit FileDialogContext(AppState& app);
};

// The chosen path. None when the user cancelled (nothing else changes), or when no dialog could
// be shown: the status line then reads "The open dialog could not be opened: {reason}" (or
// "save").
std::optional<std::filesystem::path> ask_open_path(FileDialogContext dialogs, platform::FileDialogRequest request);
std::optional<std::filesystem::path> ask_save_path(FileDialogContext dialogs, platform::FileDialogRequest request);

}  // namespace cad::ui
