#pragma once
// What the component tree of the assembly panel keeps between frames for one tab.
// Plain values, held by the tab's session and changed on the UI thread.

namespace cad::ui {

struct ComponentTreeState {
    friend bool operator==(const ComponentTreeState&, const ComponentTreeState&) = default;
};

}  // namespace cad::ui
