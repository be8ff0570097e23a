#pragma once
// The choices of the Combine / Split window that outlive its frames and its openings: the
// combine's operation, target and tools, and the split's body, standard plane and offset. Kept
// in the part wing's slot of the tab (part_tab_state.h), edited by the window's pane
// (combine_split.h); UI thread only.

#include <cstdint>
#include <optional>
#include <vector>

#include "cad_core/ids.h"
#include "document/feature_body.h"

namespace cad::ui {

struct CombinePaneState {
    std::vector<BodyId> tools;  // in the order they were ticked
    std::optional<BodyId> target;
    CombineOp op = CombineOp::Add;
    friend bool operator==(const CombinePaneState&, const CombinePaneState&) = default;
};

struct SplitPaneState {
    double offset_mm = 0.0;
    std::optional<BodyId> target;
    std::uint8_t plane = 0;  // 0 XY, 1 YZ, 2 XZ: the standard planes in their file order
    friend bool operator==(const SplitPaneState&, const SplitPaneState&) = default;
};

}  // namespace cad::ui
