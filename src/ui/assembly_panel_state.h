#pragma once
// What the assembly panel and its mates list keep between frames for one tab.
// Plain values, held by the tab's session and changed on the UI thread.

namespace cad::ui {

struct AssemblyPanelState {
    friend bool operator==(const AssemblyPanelState&, const AssemblyPanelState&) = default;
};

}  // namespace cad::ui
