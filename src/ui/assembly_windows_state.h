#pragma once
// What the component pattern, toolbox fastener and exploded view windows keep between frames for one tab.
// Plain values, held by the tab's session and changed on the UI thread.

namespace cad::ui {

struct AssemblyWindowsState {
    friend bool operator==(const AssemblyWindowsState&, const AssemblyWindowsState&) = default;
};

}  // namespace cad::ui
