#pragma once
// What the sheet-parameter and Trim Surface panes keep between frames: the sheet parameters
// being typed with the part's parameters they were last compared with, and the trim's plane,
// offset and side, kept in the part wing's slot of the tab (part_tab_state.h). Edited by the panes
// (sheet_metal_panes.h); UI thread only.

#include <cstdint>
#include <optional>

#include "document/members.h"

namespace cad::ui {

// The typed values stand only while the part's parameters are still the ones they were typed
// against: an undo or another edit of the part's parameters replaces them.
struct PendingSheetParams {
    std::optional<SheetParams> working;
    std::optional<SheetParams> remembered;  // the part's parameters when `working` was stored
    friend bool operator==(const PendingSheetParams&, const PendingSheetParams&) = default;
};

struct TrimPaneSettings {
    std::uint8_t plane = 0;  // 0 XY, 1 YZ, 2 XZ
    double offset_mm = 0.0;
    bool keep_positive = false;  // keep the side the plane's normal points to
    friend bool operator==(const TrimPaneSettings&, const TrimPaneSettings&) = default;
};

}  // namespace cad::ui
