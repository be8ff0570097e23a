#pragma once
// The names of drawing tools as diagnostics show them.

#include "drawing/drawing_tool_kind.h"

namespace cad {

// The name of a tool as diagnostics show it ("Select", "FeatureControlFrame").
const char* drawing_tool_name(DrawingToolKind kind);

}  // namespace cad
