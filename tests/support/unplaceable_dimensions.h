#pragma once
// Dimensions and relations that name a missing entity or the wrong kind of one, for the tests that
// check nothing is placed or painted for them. `line` must be a line, `point` a point and `gone`
// an identifier no entity of the sketch has.
#include <vector>

#include "sketch/sketch.h"

namespace cad::test {

inline std::vector<sketch::Constraint> unplaceable_dimensions(SketchEntityId line, SketchEntityId point,
                                                              SketchEntityId gone) {
    return {
        sketch::Radius{line, 5},
        sketch::Diameter{gone, 5},
        sketch::Angle{line, point, 1},
        sketch::Angle{line, line, 0},
        sketch::Distance{{line, sketch::PointRoleKind::Start}, {gone, sketch::PointRoleKind::Start}, 1},
        sketch::LineDistance{line, gone, 1},
        sketch::Parallel{line, line},
    };
}

}  // namespace cad::test
