#pragma once
// The path a command asks the user for through the open or save dialog (or the answer the test
// mode prepared). UI thread; the dialog blocks the frame while it is open.

#include <filesystem>
#include <optional>

#include "platform/file_dialog.h"

namespace cad::ui {

struct AppState;

// The chosen path. None when the user cancelled (nothing else changes), or when no dialog could
// be shown: the status line then reads "The open dialog could not be opened: {reason}" (or
// "save").
std::optional<std::filesystem::path> ask_open_path(AppState& state, platform::FileDialogRequest request);
std::optional<std::filesystem::path> ask_save_path(AppState& state, platform::FileDialogRequest request);

}  // namespace cad::ui
