// What dimensions measure in the current geometry.

#include <gtest/gtest.h>

#include <numbers>

#include "sketch/measure.h"
#include "sketch_test_util.h"

namespace cad::sketch {
namespace {

using namespace test;
using Measure = SketchFixture;

// The values stored in the dimensions (9, 1 or 0) differ from the expected results, so a
// measurement that returned the stored value would fail. Distances come out unsigned: q lies 2 to
// the left of p and still measures 2.
TEST_F(Measure, DimensionsByKind) {
    SketchEntityId p = add(point({3, 1}));
    SketchEntityId q = add(point({1, 7}));
    SketchEntityId c = add(circle({0, 0}, 2.5));
    SketchEntityId a = add(arc({0, 0}, {3, 0}, {0, 5}));  // ends at different radii
    SketchEntityId x = add(line({0, 0}, {1, 0}));
    SketchEntityId y = add(line({0, 0}, {0, 1}));
    SketchEntityId back = add(line({1, 0}, {0, 0}));
    SketchEntityId axis = add(line({0, 0}, {10, 0}));
    SketchEntityId slanted = add(line({0, 3}, {4, 5}));
    SketchEntityId zero = add(line({2, 2}, {2, 2}));
    struct Case {
        Constraint c;
        std::optional<double> value;
    };
    // The arc's radius is taken at its start, 3 and not 5. The slanted line's ends lie 3 and 5
    // above the axis and measure 4, the height of its midpoint. A zero-length line gives an angle
    // of 0 but no line distance, whichever operand it is.
    const std::vector<Case> cases = {
        {HorizontalDistance{pos(p), pos(q), 9}, 2.0},
        {VerticalDistance{pos(p), pos(q), 9}, 6.0},
        {Distance{pos(p), pos(q), 9}, std::sqrt(40.0)},
        {Distance{pos(p), center(x), 9}, std::nullopt},  // a line has no centre
        {Diameter{c, 1}, 5.0},
        {Radius{a, 1}, 3.0},
        {Radius{x, 1}, std::nullopt},
        {Angle{x, y, 0}, std::numbers::pi / 2},
        {Angle{x, back, 0}, std::numbers::pi},
        {Angle{zero, x, 1}, 0.0},
        {Angle{x, c, 1}, std::nullopt},
        {LineDistance{axis, slanted, 1}, 4.0},
        {LineDistance{zero, slanted, 1}, std::nullopt},
        {LineDistance{axis, zero, 1}, std::nullopt},
        {Coincident{pos(p), pos(q)}, std::nullopt},
        {Symmetric{pos(p), pos(q), x}, std::nullopt},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(kConstraintNames[k.c.index()]);
        ConstraintId id = rel(k.c);
        auto v = measured_dimension_value(s, id);
        // This must be an ASSERT: once both sides agree on having a value, testing v is enough to
        // dereference both.
        ASSERT_EQ(v.has_value(), k.value.has_value());
        if (v) {
            EXPECT_NEAR(*v, *k.value, 1e-12);
        }
    }
    EXPECT_FALSE(measured_dimension_value(s, ConstraintId::new_id()));
}

}  // namespace
}  // namespace cad::sketch
