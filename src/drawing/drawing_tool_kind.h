#pragma once
// The drawing tools of a sheet: which one a click on the sheet goes to. The command executor
// selects them, the canvas reads them, and the test mode reports them by number, so the numbers
// are pinned. Pure types; any thread.

#include <cstdint>

namespace cad {

enum class DrawingToolKind : std::uint8_t {
    Select = 0,
    Dimension = 1,
    Note = 2,
    Detail = 3,
    Bom = 4,
    Balloon = 5,
    Section = 6,
    Projected = 7,
    FlatPattern = 8,
    Auxiliary = 9,
    Break = 10,
    CenterMark = 11,
    Centerline = 12,
    Angular = 13,
    Baseline = 14,
    Ordinate = 15,
    Chained = 16,
    FeatureControlFrame = 17,
    DatumFeature = 18,
    SurfaceFinish = 19,
    WeldSymbol = 20,
    ModelView = 21,
};

inline constexpr std::uint8_t kDrawingToolKindCount = 22;
static_assert(static_cast<std::uint8_t>(DrawingToolKind::ModelView) + 1 == kDrawingToolKindCount);

}  // namespace cad
