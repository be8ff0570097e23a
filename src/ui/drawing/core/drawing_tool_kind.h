#pragma once
// The drawing tool a sketch tool's command stands for on a sheet. Pure; any thread.

#include <optional>

#include "drawing/drawing_tool_kind.h"
#include "ui/state/app_command.h"

namespace cad::ui {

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
