// The model's rules of the standard drawing: the scale ladder's order, and the callout texts of
// a hole group (blind and through, with counterbores, lengths without trailing zeros).
#include "drawing/standard_drawing_rules.h"

#include <gtest/gtest.h>

#include <vector>

namespace cad {
namespace {

TEST(StandardDrawingLadder, TriedFromFullScaleDown) {
    const auto ladder = standard_drawing_scales();
    EXPECT_EQ(std::vector<double>(ladder.begin(), ladder.end()),
              (std::vector<double>{1.0, 0.5, 0.4, 0.2, 0.1, 0.05, 0.02, 0.01}));
}

TEST(StandardDrawingCalloutText, DiametersAndDepthsWithoutTrailingZeros) {
    const auto hole = [](double depth, double radius, bool through) {
        ModelCylinder c;
        c.end = {0, 0, -depth};
        c.radius = radius;
        c.is_hole = true;
        c.through = through;
        return c;
    };
    const ModelCylinder blind = hole(12, 3.25, false);
    const ModelCylinder through = hole(8, 5, true);
    const ModelCylinder bore = hole(6.4, 5.5, false);
    EXPECT_EQ(hole_group_callout_text(blind, {}), "Ø6.5 x 12 DEEP");
    EXPECT_EQ(hole_group_callout_text(through, {}), "Ø10 THRU");
    const ModelCylinder bores[] = {bore, bore};
    EXPECT_EQ(hole_group_callout_text(blind, std::span(bores, 1)), "Ø6.5 x 12 DEEP, C'BORE Ø11 x 6.4 DEEP");
    EXPECT_EQ(hole_group_callout_text(through, bores), "Ø10 THRU, C'BORE Ø11 x 6.4 DEEP, C'BORE Ø11 x 6.4 DEEP");
}

}  // namespace
}  // namespace cad
