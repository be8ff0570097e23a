#pragma once
// The explorer's state kept between frames: whether its body is open or pinned, the page shown,
// the Home page's view, and the edit latch; and the recent documents and folders as last looked
// up on disk, refreshed only while the body is open.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace cad::ui {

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

}  // namespace cad::ui
