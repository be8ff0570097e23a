/*
 * Builds edges, wires and faces from 2D segments laid on a plane and checks them by counting
 * edges, measuring area and measuring distance to known points. Refusals are listed in tables: two
 * helpers turn a build result into "ok" or its error text, so each row pairs an input with the
 * exact message. Segments are tested alone and inside contours, where a segment's own error must
 * come through.
 */
#include <gtest/gtest.h>

#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>

#include <limits>
#include <numbers>

#include "fixtures.h"
#include "geometry/occt/profile_build.h"

namespace cad {
namespace {

using test::rect_contour;

// The map keeps one entry per shape regardless of orientation, so an edge reached twice counts
// once.
int edge_count(const TopoDS_Shape& s) {
    TopTools_IndexedMapOfShape map;
    TopExp::MapShapes(s, TopAbs_EDGE, map);
    return map.Extent();
}

// Gives the shortest distance from the shape to the point, 0 when the point is on it. It shows
// that a curve passes through a point, not that it ends there.
double distance_to(const TopoDS_Shape& s, const Vec3& p) {
    BRepExtrema_DistShapeShape d(s, BRepBuilderAPI_MakeVertex(gp_Pnt(p[0], p[1], p[2])).Vertex());
    return d.Value();
}

std::string edge_error(const CurveSeg& seg) {
    auto r = build_segment_edge(Plane::xy(), seg);
    return r ? "ok" : r.error().to_string();
}

std::string wire_error(const Contour& contour) {
    auto r = build_contour_wire(Plane::xy(), contour);
    return r ? "ok" : r.error().to_string();
}

TEST(ProfileBuildTest, SquareGivesFourEdgesAndAreaHundred) {
    auto wire = build_contour_wire(Plane::xy(), rect_contour(0, 0, 10, 10));
    ASSERT_TRUE(wire);
    EXPECT_EQ(edge_count(*wire), 4);
    auto face = build_face_from_wire(*wire);
    ASSERT_TRUE(face);
    GProp_GProps props;
    BRepGProp::SurfaceProperties(*face, props);
    EXPECT_NEAR(props.Mass(), 100.0, 1e-9);
}

TEST(ProfileBuildTest, SegmentRefusals) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // 33 distinct points, (0,0) to (32,0), one above the limit of 32; being distinct, they cannot
    // be refused as duplicates instead.
    std::vector<Vec2> many(33);
    for (std::size_t i = 0; i < many.size(); ++i) many[i] = {double(i), 0.0};
    const std::string circle_alone = "invalid input: a Circle segment must be the sole segment of its contour";
    // Arc fields run centre, start, end: in the second row start and end are both (1,0), in the
    // third the start is the centre, so the radius is 0. A valid circle is refused too:
    // build_segment_edge does not take one, while build_contour_wire does when it stands alone.
    // The last two rows build, among them a spline with the minimum of two points.
    const std::vector<std::pair<CurveSeg, std::string>> cases = {
        {CurveSeg::Line{{1, 1}, {1, 1}}, "invalid input: degenerate line segment"},
        {CurveSeg::Arc{{0, 0}, {1, 0}, {1, 0}}, "invalid input: degenerate arc: start == end"},
        {CurveSeg::Arc{{1, 0}, {1, 0}, {2, 0}}, "invalid input: degenerate arc: zero radius"},
        {CurveSeg::Circle{{0, 0}, 1}, circle_alone},
        {CurveSeg::Ellipse{{0, 0}, {2, 0}, 1},
         "invalid input: an Ellipse segment must be the sole segment of its contour"},
        {CurveSeg::Conic{{0, 0}, {nan, 1}, {2, 0}, 1}, "invalid input: conic points and weight must be finite"},
        {CurveSeg::Conic{{0, 0}, {1, 1}, {2, 0}, 0}, "invalid input: conic weight must be positive"},
        {CurveSeg::Conic{{0, 0}, {1, 1}, {0, 0}, 1}, "invalid input: degenerate conic: start == end"},
        {CurveSeg::Spline{many}, "invalid input: spline needs 2..=32 interpolation points"},
        {CurveSeg::Spline{{{0, 0}}}, "invalid input: spline needs 2..=32 interpolation points"},
        {CurveSeg::Spline{{{0, 0}, {1, nan}}}, "invalid input: spline interpolation points must be finite"},
        {CurveSeg::Spline{{{0, 0}, {1, 1}, {0, 0}}}, "invalid input: closed or duplicate-point spline is unsupported"},
        {CurveSeg::Spline{{{0, 0}, {1, 1}, {1, 1}, {2, 0}}},
         "invalid input: closed or duplicate-point spline is unsupported"},
        {CurveSeg::Spline{{{0, 0}, {1, 1}}}, "ok"},
        {CurveSeg::Conic{{0, 0}, {1, 1}, {2, 0}, 1}, "ok"},
    };
    for (const auto& [seg, text] : cases) EXPECT_EQ(edge_error(seg), text);
}

TEST(ProfileBuildTest, ArcRunsCounterClockwiseThroughComputedMidpoint) {
    auto upper = build_segment_edge(Plane::xy(), CurveSeg::Arc{{0, 0}, {1, 0}, {-1, 0}});
    auto lower = build_segment_edge(Plane::xy(), CurveSeg::Arc{{0, 0}, {-1, 0}, {1, 0}});
    ASSERT_TRUE(upper && lower);
    // From (1,0) counter-clockwise to (-1,0) the arc passes (0,1). With the ends swapped it passes
    // (0,-1), so the order of the ends alone picks the half.
    EXPECT_LT(distance_to(*upper, {0, 1, 0}), 1e-9);
    EXPECT_LT(distance_to(*lower, {0, -1, 0}), 1e-9);
    // An end off the start's circle is still reached exactly.
    auto uneven = build_segment_edge(Plane::xy(), CurveSeg::Arc{{0, 0}, {1, 0}, {0, 2}});
    ASSERT_TRUE(uneven);
    EXPECT_LT(distance_to(*uneven, {0, 2, 0}), 1e-9);
    EXPECT_LT(distance_to(*uneven, {1, 0, 0}), 1e-9);
}

TEST(ProfileBuildTest, ArcFlattenedByItsPlaneIsCollinear) {
    // A plane whose v axis is zero maps the half circle onto a line.
    Plane flat{{0, 0, 0}, {1, 0, 0}, {0, 0, 0}};
    // The start, the midpoint (0,1) and the end map to x = 1, 0 and -1 on one line, and no circle
    // goes through three such points.
    auto r = build_segment_edge(flat, CurveSeg::Arc{{0, 0}, {1, 0}, {-1, 0}});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().to_string(), "invalid input: degenerate arc: collinear points");
}

TEST(ProfileBuildTest, SegmentsAreMappedThroughThePlane) {
    Plane side{{0, 0, 5}, {0, 1, 0}, {0, 0, 1}};
    auto edge = build_segment_edge(side, CurveSeg::Line{{0, 0}, {2, 3}});
    ASSERT_TRUE(edge);
    // Origin plus 2 along the first axis plus 3 along the second: (0,0,5) + (0,2,0) + (0,0,3) =
    // (0,2,8).
    EXPECT_LT(distance_to(*edge, {0, 2, 8}), 1e-9);
}

TEST(ProfileBuildTest, ContourRefusals) {
    const std::string circle_alone = "invalid input: a Circle segment must be the sole segment of its contour";
    // A radius of 5e-7 is positive but under 1e-6, so it gets the resolution message, with the
    // number written out rather than in exponent form. In the last row both lines are good by
    // themselves, but (1,0) and (5,5) do not meet, so the failure comes from joining them.
    const std::vector<std::pair<Contour, std::string>> cases = {
        {Contour{}, "invalid input: contour has no segments"},
        {test::circle_contour(0, 0, 0), "invalid input: circle radius must be positive"},
        {test::circle_contour(0, 0, -1), "invalid input: circle radius must be positive"},
        {test::circle_contour(0, 0, 5e-7),
         "invalid input: circle radius 0.0000005 is below the modelling resolution (must be >= 1e-6 mm)"},
        {Contour{{CurveSeg::Circle{{0, 0}, 1}, CurveSeg::Line{{0, 0}, {1, 0}}}}, circle_alone},
        {Contour{{CurveSeg::Line{{0, 0}, {1, 0}}, CurveSeg::Circle{{0, 0}, 1}}}, circle_alone},
        {Contour{{CurveSeg::Ellipse{{0, 0}, {0, 0}, 1}}},
         "invalid input: ellipse major axis and minor radius must be positive"},
        {Contour{{CurveSeg::Ellipse{{0, 0}, {2, 0}, 0}}},
         "invalid input: ellipse major axis and minor radius must be positive"},
        {Contour{{CurveSeg::Ellipse{{0, 0}, {5e-7, 0}, 2}}},
         "invalid input: ellipse radii 0.0000005 / 2 are below the modelling resolution (must be >= 1e-6 mm)"},
        // The second segment's own error, not a wire.
        {Contour{{CurveSeg::Line{{0, 0}, {1, 0}}, CurveSeg::Line{{1, 0}, {1, 0}}, CurveSeg::Line{{1, 0}, {0, 0}}}},
         "invalid input: degenerate line segment"},
        {Contour{{CurveSeg::Line{{0, 0}, {1, 0}}, CurveSeg::Line{{5, 5}, {6, 5}}}},
         "operation failed: build wire failed"},
    };
    for (const auto& [contour, text] : cases) EXPECT_EQ(wire_error(contour), text);
}

TEST(ProfileBuildTest, CircleAndEllipseWires) {
    auto circle = build_contour_wire(Plane::xy(), test::circle_contour(1, 2, 3));
    ASSERT_TRUE(circle);
    EXPECT_EQ(edge_count(*circle), 1);
    auto ellipse = build_contour_wire(Plane::xy(), Contour{{CurveSeg::Ellipse{{0, 0}, {4, 0}, 2}}});
    ASSERT_TRUE(ellipse);
    auto face = build_face_from_wire(*ellipse);
    ASSERT_TRUE(face);
    GProp_GProps props;
    BRepGProp::SurfaceProperties(*face, props);
    EXPECT_NEAR(props.Mass(), std::numbers::pi * 8.0, 0.01);
    // A loop mixing a spline, a conic and an arc closes into one face.
    Contour mixed{{CurveSeg::Spline{{{0, 0}, {5, -1}, {10, 0}}}, CurveSeg::Conic{{10, 0}, {12, 5}, {10, 10}, 0.7},
                   CurveSeg::Arc{{5, 10}, {10, 10}, {0, 10}}, CurveSeg::Line{{0, 10}, {0, 0}}}};
    // Each segment starts where the last one ends: (0,0), (10,0), (10,10), (0,10) and back. The
    // arc's centre (5,10) is 5 from both its ends.
    auto wire = build_contour_wire(Plane::xy(), mixed);
    ASSERT_TRUE(wire) << wire.error().to_string();
    EXPECT_EQ(edge_count(*wire), 4);
    EXPECT_TRUE(build_face_from_wire(*wire));
}

}  // namespace
}  // namespace cad
