#pragma once
// What the component tree of the assembly panel keeps between frames for one tab.
// Plain values, held by the tab's session and changed on the UI thread.

#include <optional>
#include <string>

#include "cad_core/ids.h"

namespace cad::ui {

// The name typed into one component's name field while that field has the keyboard: the
// toolkit hands the text back only while the field is active, and the rename happens in the
// frame it gives the keyboard up, so the text has to outlive the frame of the last keystroke.
struct ComponentNameEdit {
    ComponentId component;
    std::string original;  // the stored name when typing began
    std::string typed;
    friend bool operator==(const ComponentNameEdit&, const ComponentNameEdit&) = default;
};

struct ComponentTreeState {
    std::optional<ComponentNameEdit> name_edit;
    friend bool operator==(const ComponentTreeState&, const ComponentTreeState&) = default;
};

}  // namespace cad::ui
