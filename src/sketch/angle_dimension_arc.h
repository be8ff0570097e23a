#pragma once
// The arc an angular dimension of a sketch is drawn on: about the crossing of its two lines,
// through the point where the user put its label, over the dimension's angle. Sketch mode
// places the dimension's text at its middle and paints it while the dimension is placed.
// Works in the sketch's own 2D coordinates.

#include <optional>

#include "cad_core/vec.h"

namespace cad {

struct AngleDimensionArc {
    Vec2 centre{};      // where the two lines cross
    Vec2 text_point{};  // the middle of the arc
    Vec2 start_direction{};
    Vec2 end_direction{};
    double radius = 0.0;       // from the centre to the label point
    double start_angle = 0.0;  // radians, in [0, 2 pi)
    double sweep = 0.0;        // radians: the dimension's angle clamped to [0, pi]
    friend bool operator==(const AngleDimensionArc&, const AngleDimensionArc&) = default;
};

// The arc for lines (start1, end1) and (start2, end2), an angle of `angle` radians and the label
// point: of the two sectors the angle can span from the first line's side, the one whose middle
// lies nearer the label. None for a line without length, parallel lines or a label on the
// crossing.
std::optional<AngleDimensionArc> angle_dimension_arc(Vec2 start1, Vec2 end1, Vec2 start2, Vec2 end2, double angle,
                                                     Vec2 label);

}  // namespace cad
