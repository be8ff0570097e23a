#pragma once
// The Smart Dimension tool's clicks: the picks they keep in sketch mode and the dimension that
// lands as one undo step. UI thread.

#include <optional>
#include <utility>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "sketch/dimension_placement.h"
#include "sketch/sketch.h"
#include "ui/sketch/sketch_mode_state.h"
#include "ui/state/sketch_context.h"

namespace cad::ui {

// What the tool finds under the pointer, given what it has picked and what waits.
DimensionPick dimension_pick(const sketch::Sketch& sketch, const SketchModeState& mode, Vec2 pointer, double tolerance);

// Places the dimension with its label at `label`: driving when it adds to what the sketch fixes,
// driven when the sketch already fixes it, refused when it conflicts.
void add_sketch_dimension(SketchContext context, const SketchId& sketch, const DimensionTarget& target, Vec2 label,
                          DimensionOrientation orientation);
// One primary click of the tool, with the modifier keys held.
void dimension_tool_click(SketchContext context, const SketchId& sketch, Vec2 pointer, double tolerance,
                          DimensionModifiers keys);

}  // namespace cad::ui
