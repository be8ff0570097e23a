#pragma once
// Where a sketch dimension is drawn, in the sketch's own 2D coordinates: the two points a linear
// dimension measures and the line through its label, the circle a radius or diameter stands on,
// the arc of an angle, where each one's label goes; and the outline a hole-position sketch
// previews at its points. Sketch mode projects and paints what these give. Pure; any thread.

#include <optional>
#include <utility>
#include <vector>

#include "cad_core/vec.h"
#include "sketch/angle_dimension_arc.h"
#include "sketch/sketch.h"

namespace cad {

// The two points a linear dimension measures: for a LineDistance the foot on the first line and
// the second line's midpoint, else its two point references. None for other relations and for
// missing entities.
std::optional<std::pair<Vec2, Vec2>> dimension_measure_points(const sketch::Sketch& sketch,
                                                              const sketch::Constraint& dimension);

// A linear dimension drawn through its label: the measured points, the direction it measures
// along (X for a horizontal distance, Y for a vertical one, else from the first point to the
// second, X when they meet), the ends of the dimension line through the label and its middle.
struct DimensionLinearFrame {
    Vec2 p1, p2, direction, e1, e2, centre;
};
// None for a dimension that is not linear or whose points are missing.
std::optional<DimensionLinearFrame> dimension_linear_frame(const sketch::Sketch& sketch,
                                                           const sketch::Constraint& dimension, Vec2 label);

// Whether the dimension is a radius or a diameter.
bool is_radial_dimension(const sketch::Constraint& dimension);
// The centre and radius of the circle or arc a radius or diameter names (an arc's radius runs to
// its start); none for other relations and other entities.
std::optional<std::pair<Vec2, double>> dimension_round(const sketch::Sketch& sketch,
                                                       const sketch::Constraint& dimension);
// The unit direction from a radial dimension's centre to its label; X when they meet.
Vec2 dimension_leader_direction(Vec2 centre, Vec2 label);

// The arc of an angle dimension between its two lines for a label position (angle_dimension_arc
// of the lines and the dimension's value). None when a line is missing or the arc has none.
std::optional<AngleDimensionArc> dimension_angle_arc(const sketch::Sketch& sketch, const sketch::Angle& angle,
                                                     Vec2 label);

// Where the label of a dimension goes for a label position: the middle of a linear dimension's
// line, the position itself for a radius or diameter, the middle of an angle's arc. None when
// the entities are missing or of the wrong kind.
std::optional<Vec2> dimension_label_center(const sketch::Sketch& sketch, const sketch::Constraint& dimension,
                                           Vec2 label);

// The hole a hole-position sketch previews at each of its points: a circle of the diameter, or a
// slot of that width, length and angle (radians) when `slot_length` is set.
struct HolePreviewShape {
    double diameter = 0.0;
    std::optional<double> slot_length;
    double slot_angle = 0.0;
};
// The outline of one hole around a centre, in sketch coordinates: 32 points of a circle, or the
// 34 points of a slot's two half circles; empty when the diameter gives no hole.
std::vector<Vec2> hole_preview_outline(const HolePreviewShape& shape, Vec2 centre);

}  // namespace cad
