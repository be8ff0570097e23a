#pragma once
// The drawing tools of drawing mode: which one the canvas routes a click to. The command
// executor selects them, the canvas reads them, and the test mode reports them by number, so the
// numbers are pinned. Pure types; any thread.

#include <cstdint>
#include <optional>

#include "ui/state/app_command.h"

namespace cad::ui {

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

// The drawing tool a sketch tool's command stands for on a sheet: Select, Centerline and Smart
// Dimension choose the sheet's own; no other sketch tool has a meaning there.
constexpr std::optional<DrawingToolKind> drawing_tool_for_sketch_tool(SketchTool tool) {
    switch (tool) {
        case SketchTool::Select: return DrawingToolKind::Select;
        case SketchTool::Centerline: return DrawingToolKind::Centerline;
        case SketchTool::Dimension: return DrawingToolKind::Dimension;
        default: return std::nullopt;
    }
}

}  // namespace cad::ui
