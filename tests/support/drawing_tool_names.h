#pragma once
// The names of drawing tools as diagnostics show them.

#include "drawing/drawing_tools.h"

namespace cad::ui {

// The name of a tool as diagnostics show it ("Select", "FeatureControlFrame").
const char* drawing_tool_name(DrawingToolKind kind);

}  // namespace cad::ui
