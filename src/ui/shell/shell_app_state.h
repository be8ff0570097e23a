#pragma once
// What the shell keeps for the whole application, in the application's slot for the wing
// (ui/state/wing_slot.h): only this wing reads it. The recent documents and folders the explorer
// lists, as last looked up on disk, refreshed only while its body is open.

#include <filesystem>
#include <string>
#include <vector>

namespace cad::ui {

struct AppState;

struct ExplorerRecentDocument {
    std::filesystem::path path;
    std::string display;
    bool exists = false;
};

// What the file system said about the recent files when the lists were last built.
struct ExplorerDiskLists {
    bool built = false;
    std::vector<std::filesystem::path> source;  // the recent-files list the lists were built from
    std::vector<ExplorerRecentDocument> documents;
    std::vector<std::filesystem::path> folders;
};

struct ShellAppState {
    ExplorerDiskLists explorer_lists;
};

ShellAppState& shell_app_state(AppState& state);

}  // namespace cad::ui
