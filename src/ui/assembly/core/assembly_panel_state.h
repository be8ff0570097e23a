#pragma once
// What the assembly panel and its mates list keep between frames for one tab.
// Plain values, held by the tab's session and changed on the UI thread.

#include "ui/assembly/core/mates_index.h"

namespace cad::ui {

struct AssemblyPanelState {
    // The mate rows' texts and which mates each component takes part in, rebuilt only when the
    // assembly, its candidates or the last solve change (mates_list.h).
    MatesIndex mates_index;
    friend bool operator==(const AssemblyPanelState&, const AssemblyPanelState&) = default;
};

}  // namespace cad::ui
