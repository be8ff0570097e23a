/*
 * Checks the sketch contour helpers from single curves up to picking contours out of a profile.
 * Curves are sampled into polylines, and the inside test works on such a polyline. A contour is
 * also reduced to a fingerprint of area and centroid, and a stored selection finds its contours
 * again by comparing these fingerprints within tolerances. The tests therefore pin sample counts,
 * tolerance limits and exact error texts, and cover empty, open and degenerate input along the
 * way.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "fixtures.h"
#include "geometry/contour.h"
#include "support/special_values.h"

namespace cad {
namespace {

using test::circle_contour;
using test::profile_of;
using test::rect_contour;

using cad::test::kPi;

// A plane is given as origin, x axis and y axis, so (2, 3) lands at origin + 2x + 3y = (2, 3, 5).
// The normal is x cross y, which makes the order of the two axes decide which way it faces.
TEST(ProfileTest, PlaneMapsPlanePointsIntoModelSpace) {
    Plane plane{{0, 0, 5}, {1, 0, 0}, {0, 1, 0}};
    EXPECT_EQ(plane.to_3d({2, 3}), (Vec3{2, 3, 5}));
    EXPECT_EQ(plane.normal(), (Vec3{0, 0, 1}));
}

TEST(ProfileTest, ContourEndpoints) {
    EXPECT_FALSE(contour_endpoints(Contour{}));
    EXPECT_FALSE(contour_endpoints(circle_contour(0, 0, 1)));
    // The end is read from the last segment, and a full ellipse has none, so a valid start on the
    // line before it is not enough.
    EXPECT_FALSE(contour_endpoints(Contour{{CurveSeg::Line{{0, 0}, {1, 0}}, CurveSeg::Ellipse{{0, 0}, {2, 0}, 1}}}));
    // A first spline without points has no start, whatever the last segment is.
    EXPECT_FALSE(contour_endpoints(Contour{{CurveSeg::Spline{}, CurveSeg::Line{{0, 0}, {1, 0}}}}));
    auto line = contour_endpoints(Contour{{CurveSeg::Line{{1, 2}, {3, 4}}}});
    ASSERT_TRUE(line);
    EXPECT_EQ(line->first, (Vec2{1, 2}));
    EXPECT_EQ(line->second, (Vec2{3, 4}));
    // An arc lists center, start and end. The pair joins the spline's first point to the arc's end
    // (4, 0); the joint at (2, 0) does not show up in the result.
    auto chain =
        contour_endpoints(Contour{{CurveSeg::Spline{{{0, 0}, {1, 1}, {2, 0}}}, CurveSeg::Arc{{3, 0}, {2, 0}, {4, 0}}}});
    ASSERT_TRUE(chain);
    EXPECT_EQ(chain->first, (Vec2{0, 0}));
    EXPECT_EQ(chain->second, (Vec2{4, 0}));
}

TEST(ProfileTest, CircleProfileHoldsOneCircle) {
    Profile p = circle_profile(Plane::xy(), {1, 2}, 3);
    ASSERT_EQ(p.contours.size(), 1u);
    ASSERT_EQ(p.contours[0].segments.size(), 1u);
    EXPECT_EQ(*p.contours[0].segments[0].as<CurveSeg::Circle>(), (CurveSeg::Circle{{1, 2}, 3}));
}

TEST(CurveSamplingTest, ConicAndEllipseCounts) {
    // The last argument is a number of points, not of steps, and is raised to at least 2 so that
    // both ends are present: 0 and 1 both give two points.
    auto two = conic_polyline({0, 0}, {1, 1}, {2, 0}, 1.0, 0);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0], (Vec2{0, 0}));
    EXPECT_EQ(two[1], (Vec2{2, 0}));
    EXPECT_EQ(conic_polyline({0, 0}, {1, 1}, {2, 0}, 1.0, 1).size(), 2u);
    // Weight 1 is a parabola: its middle point is a quarter of the way to the control point.
    auto para = conic_polyline({0, 0}, {1, 2}, {2, 0}, 1.0, 3);
    // With 3 points, index 1 is the parameter 1/2. At weight 1 that is (P0 + 2 P1 + P2) / 4 = ((0
    // + 2 + 2) / 4, (0 + 4 + 0) / 4) = (1, 1).
    EXPECT_NEAR(para[1][0], 1.0, 1e-12);
    EXPECT_NEAR(para[1][1], 1.0, 1e-12);

    // A count of 2 is raised to 3, the fewest points that enclose an area. They sit at 0, 120 and
    // 240 degrees, and the first is not repeated at the end. The third argument is the minor
    // radius itself, not a ratio to the major one.
    auto tri = ellipse_polyline({0, 0}, {2, 0}, 1, 2);
    ASSERT_EQ(tri.size(), 3u);
    EXPECT_EQ(tri[0], (Vec2{2, 0}));
    EXPECT_NEAR(tri[1][0], 2 * std::cos(2 * kPi / 3), 1e-12);
    EXPECT_NEAR(tri[1][1], std::sin(2 * kPi / 3), 1e-12);
    EXPECT_NEAR(tri[2][1], std::sin(4 * kPi / 3), 1e-12);
    // A zero major axis collapses the minor axis too.
    for (const Vec2& p : ellipse_polyline({1, 1}, {0, 0}, 5, 8)) EXPECT_EQ(p, (Vec2{1, 1}));
}

TEST(CurveSamplingTest, ArcStepCounts) {
    struct Case {
        const char* name;
        CurveSeg::Arc arc;
        std::size_t points;  // start plus one per step
    };
    // Steps follow the sweep at 32 per full turn: 8 for 90 degrees, 16 for 180. The 0.01 radian
    // arc would get less than one step, so the minimum of 4 applies.
    const Case cases[] = {
        {"quarter", {{0, 0}, {1, 0}, {0, 1}}, 1 + 8},
        {"half", {{0, 0}, {1, 0}, {-1, 0}}, 1 + 16},
        {"full turn (start == end)", {{0, 0}, {1, 0}, {1, 0}}, 1 + 32},
        {"tiny", {{0, 0}, {1, 0}, {std::cos(0.01), std::sin(0.01)}}, 1 + 4},
    };
    for (const Case& c : cases) {
        // A lone open arc: the closing point removal does not apply unless the ends meet.
        auto pts = contour_polyline(Contour{{c.arc}});
        std::size_t expected = c.points;
        if (c.arc.start == c.arc.end) expected -= 1;  // the full turn ends on its start
        EXPECT_EQ(pts.size(), expected) << c.name;
    }
    // The quarter arc runs counter-clockwise through 45 degrees, not the long way round.
    auto quarter = contour_polyline(Contour{{CurveSeg::Arc{{0, 0}, {1, 0}, {0, 1}}}});
    // Index 4 is halfway through the 8 steps. A clockwise arc would have a negative y here.
    EXPECT_NEAR(quarter[4][0], std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(quarter[4][1], std::sqrt(0.5), 1e-12);
}

TEST(ContourFingerprintTest, SquareEitherDirection) {
    Contour ccw = rect_contour(0, 0, 10, 10);
    // The same square walked clockwise, whose signed area is -100. The fingerprint has to drop
    // that sign without mirroring the centroid, or a redrawn sketch would stop matching.
    Contour cw{{CurveSeg::Line{{0, 0}, {0, 10}}, CurveSeg::Line{{0, 10}, {10, 10}}, CurveSeg::Line{{10, 10}, {10, 0}},
                CurveSeg::Line{{10, 0}, {0, 0}}}};
    for (const Contour& c : {ccw, cw}) {
        EXPECT_EQ(contour_polyline(c).size(), 4u);
        ContourFingerprint f = contour_fingerprint(c);
        EXPECT_DOUBLE_EQ(f.area, 100.0);
        EXPECT_NEAR(f.centroid[0], 5.0, 1e-12);
        EXPECT_NEAR(f.centroid[1], 5.0, 1e-12);
    }
}

TEST(ContourFingerprintTest, CirclesEllipsesAndDegenerateLoops) {
    // A negative radius counts by its size. The area comes from the exact formula: a polygon of 32
    // points on this circle would give about 12.49 instead of 4 pi, about 12.57.
    EXPECT_DOUBLE_EQ(contour_fingerprint(circle_contour(1, 2, -2)).area, 4 * kPi);
    EXPECT_EQ(contour_fingerprint(circle_contour(1, 2, -2)).centroid, (Vec2{1, 2}));
    EXPECT_DOUBLE_EQ(contour_fingerprint(Contour{{CurveSeg::Ellipse{{0, 0}, {0, 3}, -2}}}).area, 6 * kPi);
    // With zero area the usual centroid formula would divide by zero, so the result is the mean of
    // the points: (0, 0) and (2, 4) give (1, 2). A contour without points falls back to the
    // origin.
    ContourFingerprint line = contour_fingerprint(Contour{{CurveSeg::Line{{0, 0}, {2, 4}}}});
    EXPECT_EQ(line.area, 0.0);
    EXPECT_EQ(line.centroid, (Vec2{1, 2}));
    EXPECT_EQ(contour_fingerprint(Contour{}).centroid, (Vec2{0, 0}));
    EXPECT_EQ(profile_fingerprints(profile_of({rect_contour(0, 0, 1, 1), circle_contour(0, 0, 1)})).size(), 2u);
}

TEST(PointInContourTest, BoundaryCountsAsInside) {
    const std::vector<Vec2> square = contour_polyline(rect_contour(0, 0, 10, 10));
    EXPECT_TRUE(point_in_contour(square, {5, 5}));
    EXPECT_TRUE(point_in_contour(square, {10, 5}));  // on an edge
    EXPECT_TRUE(point_in_contour(square, {0, 0}));   // on a vertex
    // Any slack given to the boundary must stay below 0.001 at this size.
    EXPECT_FALSE(point_in_contour(square, {10.001, 5}));
    EXPECT_FALSE(point_in_contour(square, {-1, -1}));
    // Fewer than 3 distinct polyline points is never a region.
    EXPECT_FALSE(point_in_contour(
        contour_polyline(Contour{{CurveSeg::Line{{0, 0}, {1, 0}}, CurveSeg::Line{{1, 0}, {0, 0}}}}), {0.5, 0}));
}

TEST(NestingDepthTest, Table) {
    using Depths = std::vector<std::size_t>;
    EXPECT_EQ(contour_nesting_depths(profile_of({circle_contour(0, 0, 10), circle_contour(0, 0, 5)})), (Depths{0, 1}));
    // Depth is the number of contours around one, listed in profile order rather than by size: the
    // circle of radius 2 comes first and lies inside both others, hence 2.
    EXPECT_EQ(contour_nesting_depths(
                  profile_of({circle_contour(0, 0, 2), circle_contour(0, 0, 10), circle_contour(0, 0, 5)})),
              (Depths{2, 0, 1}));
    EXPECT_EQ(contour_nesting_depths(profile_of({circle_contour(0, 0, 1), circle_contour(5, 0, 1)})), (Depths{0, 0}));
    // Equal areas never count.
    EXPECT_EQ(contour_nesting_depths(profile_of({circle_contour(0, 0, 3), circle_contour(0, 0, 3)})), (Depths{0, 0}));
    EXPECT_TRUE(contour_nesting_depths(Profile{}).empty());
}

TEST(FingerprintMatchTest, Tolerances) {
    EXPECT_TRUE(fingerprints_match({{0, 0}, 1000.0009}, {{0, 0}, 1000}));
    EXPECT_FALSE(fingerprints_match({{0, 0}, 1000.002}, {{0, 0}, 1000}));
    // Centroids within 1e-6 * sqrt(scale).
    EXPECT_TRUE(fingerprints_match({{0, 3e-5}, 1000}, {{0, 0}, 1000}));
    // The limit here is 1e-6 * sqrt(1000), about 3.16e-5, which lies between the 3e-5 above and
    // this 4e-5.
    EXPECT_FALSE(fingerprints_match({{0, 4e-5}, 1000}, {{0, 0}, 1000}));
}

class ResolveSelectionTest : public ::testing::Test {
protected:
    // Four disjoint squares of areas 1, 4, 9 and 16.
    Profile profile = profile_of(
        {rect_contour(0, 0, 1, 1), rect_contour(10, 0, 12, 2), rect_contour(20, 0, 23, 3), rect_contour(30, 0, 34, 4)});
    // Computed from the fixture's own contour, so it matches that contour exactly. The index must
    // be 0 to 3, as it is not checked.
    ContourFingerprint print(std::size_t i) const { return contour_fingerprint(profile.contours[i]); }
};

// No selection at all means the whole profile, unlike a selection that is present but empty, which
// is an error.
TEST_F(ResolveSelectionTest, AbsentSelectionKeepsEverything) {
    auto r = resolve_selected_contours(profile, std::nullopt);
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, profile);
}

TEST_F(ResolveSelectionTest, ResultKeepsProfileOrderAndDeduplicates) {
    // The picks name contours 3, 1 and 3 again; the result holds 1 and then 3, so neither the
    // order nor the repetition of the picks reaches the extrusion.
    auto r = resolve_selected_contours(profile, std::vector{print(3), print(1), print(3)});
    ASSERT_TRUE(r);
    ASSERT_EQ(r->contours.size(), 2u);
    EXPECT_EQ(r->contours[0], profile.contours[1]);
    EXPECT_EQ(r->contours[1], profile.contours[3]);
    EXPECT_EQ(r->plane, profile.plane);
}

TEST_F(ResolveSelectionTest, Errors) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        std::vector<ContourFingerprint> selection;
        std::string message;
    };
    const std::string invalid = "extrude contour fingerprint must have a finite centroid and positive finite area";
    // An area of zero or below is as invalid as a non-finite number. The last case is a
    // well-formed print that no contour has, so it passes validation and fails only in matching.
    const Case cases[] = {
        {{}, "extrude selected_contours is empty; select at least one contour"},
        {{{{0.5, 0.5}, 0.0}}, invalid},
        {{{{nan, 0.5}, 1.0}}, invalid},
        {{{{0.5, inf}, 1.0}}, invalid},
        {{{{0.5, 0.5}, inf}}, invalid},
        // An invalid print is refused even after a valid one.
        {{print(0), {{0.5, 0.5}, -1.0}}, invalid},
        {{{{100, 100}, 2}},
         "extrude contour fingerprint (100.000000, 100.000000, area 2.000000) no longer matches the sketch"},
    };
    for (const Case& c : cases) {
        auto r = resolve_selected_contours(profile, c.selection);
        ASSERT_FALSE(r) << c.message;
        EXPECT_EQ(r.error().kind(), CadError::Kind::Other);
        EXPECT_EQ(r.error().to_string(), c.message);
    }
}

// Both squares have area 4 and centroid (1, 1), so one print fits two contours. Resolving refuses
// instead of taking the first.
TEST_F(ResolveSelectionTest, IdenticalContoursAreAmbiguous) {
    Profile twins = profile_of({rect_contour(0, 0, 2, 2), rect_contour(0, 0, 2, 2)});
    auto r = resolve_selected_contours(twins, std::vector{contour_fingerprint(twins.contours[0])});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().to_string(), "extrude contour fingerprint (1.000000, 1.000000, area 4.000000) is ambiguous");
}

}  // namespace
}  // namespace cad
