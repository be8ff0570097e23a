#pragma once
// What the display-state, configuration and interference rows of the assembly panel keep between frames.
// Plain values, held by the tab's session and changed on the UI thread.

namespace cad::ui {

struct DisplayStatesPanelState {
    friend bool operator==(const DisplayStatesPanelState&, const DisplayStatesPanelState&) = default;
};

}  // namespace cad::ui
