#pragma once
// The explorer's state kept between frames: whether its body is open or pinned, the page shown,
// the Home page's view, and the edit latch. The shell draws and changes it; it stays on this
// floor because the 3D view, below the shell, makes room for the open body. The recent documents
// and folders the explorer lists are the shell's own (ui/shell/shell_app_state.h).

#include <cstdint>

namespace cad::ui {

struct ExplorerState {
    std::uint8_t open = 0;
    std::uint8_t pinned = 0;
    std::uint8_t home_view = 0;  // 0 full home, 1 recent list only
    std::uint8_t editing_seen = 0;
    std::uint8_t tab = 0;  // 0 Home, 1 Templates, 2 History
    friend bool operator==(const ExplorerState&, const ExplorerState&) = default;
};

}  // namespace cad::ui
