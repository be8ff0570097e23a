#pragma once
// What the display-state, configuration and interference rows of the assembly panel keep between frames.
// Plain values, held by the tab's session and changed on the UI thread. The name fields of "New
// state" and "New configuration" live with the component commands that read them
// (ComponentSessionState in component_state.h).

#include <optional>
#include <string>

namespace cad::ui {

// A display state being renamed: its name, and the text of the rename field (the old name until
// the user types).
struct DisplayStateRename {
    std::string old_name;
    std::string new_name;
    friend bool operator==(const DisplayStateRename&, const DisplayStateRename&) = default;
};

struct DisplayStatesPanelState {
    std::optional<DisplayStateRename> display_state_rename;
    friend bool operator==(const DisplayStatesPanelState&, const DisplayStatesPanelState&) = default;
};

}  // namespace cad::ui
