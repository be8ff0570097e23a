#pragma once
// What the shell keeps for the whole application, in the application's slot for the wing
// (ui/state/wing_slot.h): only this wing reads it. The explorer's state between frames (whether
// its body is open or pinned, the page shown, the Home page's view, the edit latch), and the
// recent documents and folders it lists, as last looked up on disk, refreshed only while its body
// is open. The 3D view, below the shell, makes room for an open body: it asks whether the body is
// open through the session services (`SessionServices::explorer_open`), which the shell answers.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace cad::ui {

struct AppState;

struct ExplorerState {
    std::uint8_t open = 0;
    std::uint8_t pinned = 0;
    std::uint8_t home_view = 0;  // 0 full home, 1 recent list only
    std::uint8_t editing_seen = 0;
    std::uint8_t tab = 0;  // 0 Home, 1 Templates, 2 History
    friend bool operator==(const ExplorerState&, const ExplorerState&) = default;
};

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
    ExplorerState explorer;
    ExplorerDiskLists explorer_lists;
};

ShellAppState& shell_app_state(AppState& app);
const ShellAppState& shell_app_state(const AppState& app);
// The explorer at the right edge of the view.
inline ExplorerState& explorer_state(AppState& app) { return shell_app_state(app).explorer; }
inline const ExplorerState& explorer_state(const AppState& app) { return shell_app_state(app).explorer; }

}  // namespace cad::ui
