#pragma once
// The Smart Dimension tool: what a click picks, the measurement it starts, the dimension a label
// click makes of it and how that dimension lands in the sketch (driving, driven or refused) as
// one undo step. UI thread.

#include <optional>
#include <utility>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "sketch/sketch.h"
#include "ui/state/sketch_context.h"
#include "ui/state/sketch_mode_state.h"

namespace cad::ui {

// The modifier keys that steer a placement.
struct DimensionModifiers {
    bool alt = false;
    bool ctrl = false;
    bool shift = false;
};

struct DimensionOrientation {
    bool horizontal = false;
    bool vertical = false;
    bool diameter = false;
    friend bool operator==(const DimensionOrientation&, const DimensionOrientation&) = default;
};

// What the tool finds under the pointer, given what it has picked and what waits.
DimensionPick dimension_pick(const sketch::Sketch& sketch, const SketchModeState& mode, Vec2 pointer, double tolerance);
std::optional<PointRef> nearest_dimension_point(const sketch::Sketch& sketch, Vec2 pointer, double tolerance);
// What a click on one entity measures: a length, a circle's size, an ellipse axis (the one the
// pointer lies nearer to; the major one without a pointer), a text's height; none for a point.
std::optional<DimensionTarget> entity_dimension_target(const sketch::Sketch& sketch, const SketchEntityId& id,
                                                       std::optional<Vec2> pointer);
bool lines_nonparallel(const sketch::Sketch& sketch, const SketchEntityId& a, const SketchEntityId& b);
// The angle or the spacing of two lines; none for coincident, equal or degenerate ones.
std::optional<DimensionTarget> line_pair_target(const sketch::Sketch& sketch, const SketchEntityId& a,
                                                const SketchEntityId& b);
DimensionOrientation dimension_orientation_flags(const sketch::Sketch& sketch, const DimensionTarget& target,
                                                 Vec2 pointer, DimensionModifiers keys);
// The dimension a label click makes of the target and the point its label offset is measured
// from.
std::optional<std::pair<sketch::Constraint, Vec2>> make_dimension_constraint(const sketch::Sketch& sketch,
                                                                             const DimensionTarget& target,
                                                                             DimensionOrientation orientation);
// Where the label offset of an existing dimension is measured from.
std::optional<Vec2> dimension_anchor_points(const sketch::Sketch& sketch, const sketch::Constraint& relation);
// The dimension of the sketch that already measures what `relation` would.
std::optional<ConstraintId> find_existing_dimension(const sketch::Sketch& sketch, const sketch::Constraint& relation);

// Places the dimension with its label at `label`: driving when it adds to what the sketch fixes,
// driven when the sketch already fixes it, refused when it conflicts.
void add_sketch_dimension(SketchContext state, const SketchId& sketch, const DimensionTarget& target, Vec2 label,
                          DimensionOrientation orientation);
// One primary click of the tool, with the modifier keys held.
void dimension_tool_click(SketchContext state, const SketchId& sketch, Vec2 pointer, double tolerance,
                          DimensionModifiers keys);

}  // namespace cad::ui
