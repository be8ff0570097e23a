// The revolve's tests of its profile and the words for an axis:
// - whether a line straddles the profile: touching an edge or a vertex is not crossing, the
//   tolerance grows with the profile's size, circles and arcs are sampled round their curve;
// - no profile, a zero direction or a point that is not finite never straddle;
// - a sketch has a closed profile only when it exists and yields a closed contour;
// - the axis description in each case and display unit.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "document/document.h"
#include "document/history.h"
#include "document/profile_axis.h"
#include "sketch/builders.h"
#include "sketch/edit.h"

namespace cad {
namespace {

sketch::Sketch rectangle(Vec2 a, Vec2 b) {
    sketch::Sketch s = sketch::new_sketch();
    sketch::add_corner_rectangle(s, a, b);
    return s;
}

sketch::Sketch circle(Vec2 centre, double radius) {
    sketch::Sketch s = sketch::new_sketch();
    sketch::add_entity(s, sketch::Entity{sketch::Circle{centre, radius}, false, false});
    return s;
}

sketch::Sketch open_chain() {
    sketch::Sketch s = sketch::new_sketch();
    sketch::add_entity(s, sketch::Entity{sketch::Line{{0, 0}, {10, 0}}, false, false});
    sketch::add_entity(s, sketch::Entity{sketch::Line{{10, 0}, {10, 5}}, false, false});
    return s;
}

// A half disc of radius 10 above the X axis: its arc bulges to y = 10 between its end points.
sketch::Sketch half_disc() {
    sketch::Sketch s = sketch::new_sketch();
    sketch::add_entity(s, sketch::Entity{sketch::Arc{{0, 0}, {10, 0}, {-10, 0}}, false, false});
    sketch::add_entity(s, sketch::Entity{sketch::Line{{-10, 0}, {10, 0}}, false, false});
    return s;
}

TEST(ProfileStraddlesAxis, LinesThroughAlongAndBesideTheProfile) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        sketch::Sketch sketch;
        double x, y, dx, dy;
        bool straddles;
    };
    const Case cases[] = {
        {"along the rectangle's left edge", rectangle({0, 0}, {10, 5}), 0, 0, 0, 1, false},
        {"through the rectangle's middle", rectangle({0, 0}, {10, 5}), 5, 0, 0, 1, true},
        {"along its bottom edge, any direction sign", rectangle({0, 0}, {10, 5}), 3, 0, -2, 0, false},
        {"touching one corner only", rectangle({0, 0}, {10, 5}), 0, 0, 1, -1, false},
        {"tangent to the circle", circle({0, 0}, 10), 10, 0, 0, 1, false},
        {"just inside the circle", circle({0, 0}, 10), 9.9, 0, 0, 1, true},
        {"across the arc's bulge, away from its end points", half_disc(), 0, 5, 1, 0, true},
        {"along the half disc's flat side", half_disc(), 0, 0, 1, 0, false},
        {"an open sketch has no profile", open_chain(), 5, -1, 0, 1, false},
        {"a zero direction", rectangle({0, 0}, {10, 5}), 5, 0, 0, 0, false},
        {"a point at infinity", rectangle({0, 0}, {10, 5}), inf, 0, 0, 1, false},
        {"a direction that is not finite", rectangle({0, 0}, {10, 5}), 5, 0, 0, inf, false},
        // Around 1000 the tolerance is 1e-3: a line 0.0005 inside the edge still only touches it.
        {"within the grown tolerance of a far profile", rectangle({1000, 1000}, {1010, 1005}), 1000.0005, 0, 0, 1,
         false},
        {"beyond the grown tolerance of a far profile", rectangle({1000, 1000}, {1010, 1005}), 1000.002, 0, 0, 1, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(profile_straddles_axis(c.sketch, c.x, c.y, c.dx, c.dy), c.straddles) << c.what;
}

TEST(SketchHasClosedProfile, OnlyAnExistingSketchWithAClosedContour) {
    Document part = new_part_document("Part1");
    const SketchId closed =
        add_sketch(part, SketchNode{"Closed", rectangle({0, 0}, {10, 5}), plane_ref::Reference{RefPlane::XZ}, true});
    const SketchId open = add_sketch(part, SketchNode{"Open", open_chain(), plane_ref::Reference{RefPlane::XZ}, true});
    EXPECT_TRUE(sketch_has_closed_profile(part, closed));
    EXPECT_FALSE(sketch_has_closed_profile(part, open));
    EXPECT_FALSE(sketch_has_closed_profile(part, SketchId::new_id()));
}

TEST(AxisLineDescription, EachCaseInTheDisplayUnit) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        Vec2 origin, direction;
        UnitSystem units;
        const char* text;
    };
    const Case cases[] = {
        {{3, 0}, {5, 0}, UnitSystem::Millimeters, "Axis: sketch X axis (horizontal through origin)"},
        {{0, 2}, {0, -1}, UnitSystem::Millimeters, "Axis: sketch Y axis (vertical through origin)"},
        {{0, 12.5}, {-1, 0}, UnitSystem::Millimeters, "Axis: horizontal line at y = 12.5 mm"},
        {{25.4, 0}, {0, 3}, UnitSystem::Inches, "Axis: vertical line at x = 1 in"},
        {{10, 20}, {1, 1}, UnitSystem::Centimeters, "Axis: through (1 cm, 2 cm) at 45° from sketch X"},
        {{0, 0}, {1, -1}, UnitSystem::Millimeters, "Axis: through (0 mm, 0 mm) at 135° from sketch X"},
        {{1, 2}, {0, 0}, UnitSystem::Millimeters, "Axis: undefined direction at (1 mm, 2 mm)"},
        {{1, 2}, {nan, 1}, UnitSystem::Millimeters, "Axis: undefined direction at (1 mm, 2 mm)"},
    };
    for (const Case& c : cases) EXPECT_EQ(revolve_axis_description(c.origin, c.direction, c.units), c.text);
}

TEST(Summaries, RevolveAxisDescriptions) {
    struct Case {
        Vec2 origin, direction;
        UnitSystem units;
        const char* text;
    };
    const Case cases[] = {
        {{0, 3}, {0, 5}, UnitSystem::Millimeters, "Axis: sketch Y axis (vertical through origin)"},
        {{4, 0}, {-2, 0}, UnitSystem::Millimeters, "Axis: sketch X axis (horizontal through origin)"},
        {{0, 12.5}, {1, 0}, UnitSystem::Millimeters, "Axis: horizontal line at y = 12.5 mm"},
        {{25.4, 0}, {0, 1}, UnitSystem::Inches, "Axis: vertical line at x = 1 in"},
        {{1, 2}, {1, 1}, UnitSystem::Millimeters, "Axis: through (1 mm, 2 mm) at 45° from sketch X"},
        {{1, 2}, {-1, -1}, UnitSystem::Millimeters, "Axis: through (1 mm, 2 mm) at 45° from sketch X"},
        {{1, 2}, {0, 0}, UnitSystem::Millimeters, "Axis: undefined direction at (1 mm, 2 mm)"},
    };
    for (const Case& c : cases) EXPECT_EQ(revolve_axis_description(c.origin, c.direction, c.units), c.text);
}

}  // namespace
}  // namespace cad
