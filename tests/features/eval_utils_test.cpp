// The shared arithmetic and list helpers of the feature handlers.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "document/history.h"
#include "features/eval_utils.h"
#include "support/seeded_ids.h"
#include "support/special_values.h"

namespace cad {
namespace {

using cad::test::kInf;
using cad::test::kNaN;

// Calls the helpers directly with small hand-worked inputs, with no kernel and no rebuild. Helpers
// that can refuse return either a value or an error, so the tests check both the numbers and the
// exact error text, and a reworded message fails here. Rotated and transformed vectors go through
// expect_near, which compares component by component within a tolerance, while picked, clamped or
// paired results are compared exactly. Tests whose errors must name a feature use the EvalNodes
// fixture, which supplies a real node from a document.
void expect_near(const Vec3& a, const Vec3& b, double tol = 1e-12) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], tol) << "component " << i;
}

TEST(EvalTransforms, RotationFromXAxis) {
    EXPECT_EQ(rotation_from_x_axis({1, 0, 0}), (Quat{0, 0, 0, 1}));
    // The opposite direction has no unique rotation axis; the expected answer is a half turn about
    // y. The last component is tiny rather than zero and is compared exactly, so even a rounding
    // change in the formula shows up here.
    const Quat half = rotation_from_x_axis({-1, 0, 0});
    EXPECT_EQ(half[1], 1.0);
    EXPECT_EQ(half[3], 6.123031769111886e-17);
    expect_near(rotate_by_quaternion(half, {1, 0, 0}), {-1, 0, 0}, 1e-15);
    for (const Vec3& v : {Vec3{0, 1, 0}, Vec3{0, 0, -1}, normalized(Vec3{1, 2, 3}), normalized(Vec3{-3, 1, 0.5})})
        expect_near(rotate_by_quaternion(rotation_from_x_axis(v), {1, 0, 0}), v, 1e-12);
}

TEST(EvalTransforms, ProfilesMoveTheirPlaneOnly) {
    Profile p{{Contour{{CurveSeg::Spline{{{0, 0}, {1, 1}, {2, 0}}}}}}, Plane::xy()};
    // A quarter turn about z, which takes x to y and y to -x; element 14 of the matrix then adds 7
    // along z. The contours are 2D coordinates within the plane, so they must come back unchanged
    // while the plane carries the whole motion.
    Matrix4 m = quaternion_matrix({0, 0, std::sqrt(0.5), std::sqrt(0.5)});
    m.m[14] = 7;
    const auto moved = transform_profiles(std::vector<Profile>{p, p}, m);
    ASSERT_EQ(moved.size(), 2u);
    expect_near(moved[1].plane.origin, {0, 0, 7});
    expect_near(moved[1].plane.x_axis, {0, 1, 0});
    expect_near(moved[1].plane.y_axis, {-1, 0, 0});
    EXPECT_EQ(moved[1].contours, p.contours);
}

TEST(EvalPlanes, AxisInSketchPlane) {
    const Plane xy = Plane::xy();
    // An origin 1e-6 off the plane still counts as lying in it, while the 2e-6 below is refused.
    // The direction (0, 2, 0) comes back as the unit vector (0, 1).
    auto inside = axis_in_sketch_plane({1, 2, 1e-6}, {0, 2, 0}, xy);
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside->origin, (Vec2{1, 2}));
    EXPECT_EQ(inside->direction, (Vec2{0, 1}));
    struct Case {
        Vec3 origin, direction;
        const char* text;
    };
    // A NaN direction must get the same answer as a zero one, so the length test has to be one
    // that NaN cannot pass.
    for (const Case& c : {Case{{0, 0, 2e-6}, {1, 0, 0}, "reference axis does not lie in the sketch plane"},
                          Case{{0, 0, 0}, {0, 1, 1}, "reference axis is not parallel to the sketch plane"},
                          Case{{0, 0, 0}, {0, 0, 0}, "reference axis direction is zero"},
                          Case{{0, 0, 0}, {kNaN, 0, 0}, "reference axis direction is zero"}}) {
        auto r = axis_in_sketch_plane(c.origin, c.direction, xy);
        ASSERT_FALSE(r) << c.text;
        EXPECT_EQ(r.error().to_string(), c.text);
    }
}

// Members are built in declaration order, so the seeded ids exist before the document is created
// and outlive it.
class EvalNodes : public ::testing::Test {
protected:
    test::SeededIds ids{3};
    Document doc = new_part_document("Part1");
    // Returns a reference into the document's feature list, relying on the insertion having put
    // the node last. Each test adds a single node, so no later insertion can disturb the reference
    // it holds.
    const FeatureNode& add(FeatureDef def) {
        insert_feature_node(doc, "F", std::move(def));
        return doc.features.back();
    }
};

TEST_F(EvalNodes, HoleDepthMustBeFinitePositive) {
    const FeatureNode& hole = add(Hole{});
    EXPECT_TRUE(check_hole_depth(hole, 0.5));
    // Zero is refused along with negatives. NaN and infinity need a finiteness check of their own:
    // infinity would pass a plain "greater than zero" test.
    for (auto [depth, shown] :
         {std::pair{0.0, "0"}, std::pair{-2.5, "-2.5"}, std::pair{kNaN, "NaN"}, std::pair{kInf, "inf"}}) {
        auto r = check_hole_depth(hole, depth);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().text(), std::string("hole depth must be finite and greater than zero (got ") + shown + ")");
        EXPECT_EQ(r.error().feature_id(), hole.id);
    }
}

TEST_F(EvalNodes, FlangeWallLength) {
    const FeatureNode& flange = add(EdgeFlange{});
    using R = FlangeLengthReference;
    // The wall is what remains of the length once the bend's share is taken off. With the last
    // arguments 1 and 2 at 90 degrees, the outer sharp takes 1 + 2 = 3 and the inner sharp takes
    // 1, while a straight-wall length is used as given. Tangent Bend at 120 degrees still takes 3,
    // with no growth by the tangent of the half angle, which would give about 5.2.
    EXPECT_DOUBLE_EQ(*flange_wall_length(20, R::StraightWall, flange, 90, 1, 2), 20);
    EXPECT_DOUBLE_EQ(*flange_wall_length(20, R::OuterVirtualSharp, flange, 90, 1, 2), 17);
    EXPECT_DOUBLE_EQ(*flange_wall_length(20, R::InnerVirtualSharp, flange, 90, 1, 2), 19);
    EXPECT_DOUBLE_EQ(*flange_wall_length(20, R::TangentBend, flange, 120, 1, 2), 17);
    struct Case {
        double length;
        R reference;
        double angle;
        const char* text;
    };
    // At 180 degrees the two walls are parallel and have no virtual sharp to measure from. The
    // length 3 is the exact boundary: the bend uses all of it and would leave a wall of zero, so
    // equality is refused too.
    for (const Case& c : {
             Case{20, R::OuterVirtualSharp, 180,
                  "Edge Flange: A virtual-sharp flange length needs a bend angle below 180 degrees; use Tangent Bend"},
             Case{20, R::TangentBend, 60,
                  "Edge Flange: Tangent Bend flange length needs a bend angle of at least 90 degrees; use a virtual "
                  "sharp"},
             Case{0, R::StraightWall, 90, "Edge Flange: Flange length must be greater than zero"},
             Case{3, R::OuterVirtualSharp, 90,
                  "Edge Flange: Flange length must be greater than 3.000 mm: measured from the outer virtual sharp, "
                  "the bend alone takes that much"},
         }) {
        auto r = flange_wall_length(c.length, c.reference, flange, c.angle, 1, 2);
        ASSERT_FALSE(r) << c.text;
        EXPECT_EQ(r.error().text(), c.text);
    }
}

// The labelled error takes its prefix from the node's kind, not from its name "F". The jog prefix
// is fixed, which is why the same Convert to Sheet Metal node yields "jog:".
TEST_F(EvalNodes, ErrorWrappers) {
    const FeatureNode& convert = add(ConvertToSheetMetal{});
    const CadError labelled = labelled_feature_error(convert, "no planar faces");
    EXPECT_EQ(labelled.text(), "Convert to Sheet Metal: no planar faces");
    EXPECT_EQ(labelled.feature_id(), convert.id);
    EXPECT_EQ(jog_feature_error(convert, "offset too small").text(), "jog: offset too small");
}

TEST(EvalFlanges, EdgeSegmentIsClampedToTheEdge) {
    // The point is projected onto the edge, here to x = 5, and half the width is laid off to each
    // side: -15 to 25, cut back to 0 to 10.
    auto whole = flange_edge_segment({0, 0, 0}, {10, 0, 0}, {5, 3, 0}, 40);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->first, (Vec3{0, 0, 0}));
    EXPECT_EQ(whole->second, (Vec3{10, 0, 0}));
    // The ends are clamped, not the centre: 12 plus and minus 1 gives 11 to 13, and both ends land
    // on 10. The result is a segment of zero length, not an error; clamping the centre first would
    // have given 9 to 10.
    auto beyond = flange_edge_segment({0, 0, 0}, {10, 0, 0}, {12, 0, 0}, 2);
    EXPECT_EQ(beyond->first, (Vec3{10, 0, 0}));
    EXPECT_EQ(beyond->second, (Vec3{10, 0, 0}));
    auto part = flange_edge_segment({0, 0, 0}, {10, 0, 0}, {4, 1, 0}, 2);
    EXPECT_EQ(part->first, (Vec3{3, 0, 0}));
    EXPECT_EQ(part->second, (Vec3{5, 0, 0}));
    // Coinciding end points give no direction to project along, so this is refused.
    EXPECT_EQ(flange_edge_segment({1, 1, 1}, {1, 1, 1}, {0, 0, 0}, 1).error().to_string(),
              "flange segment requires a non-degenerate linear edge");
}

TEST(EvalLists, SketchPointsInIdOrderWithoutConstruction) {
    std::map<SketchEntityId, sketch::Entity> entities;
    const SketchEntityId a(test::SeededIds::nth(1, 0)), b(test::SeededIds::nth(1, 1)), c(test::SeededIds::nth(1, 2));
    // The entity with the later id is inserted first to show that the order comes from the ids.
    // The point flagged true is construction geometry and is left out, and the line adds none of
    // its end points.
    entities[b] = {sketch::Point{{2, 2}}};
    entities[a] = {sketch::Point{{1, 1}}};
    entities[c] = {sketch::Point{{3, 3}}, true};
    entities[SketchEntityId(test::SeededIds::nth(1, 3))] = {sketch::Line{{0, 0}, {1, 0}}};
    EXPECT_EQ(sketch_point_positions(entities), (std::vector<Vec2>{{1, 1}, {2, 2}}));
}

TEST(EvalLists, ContoursAndSegmentStarts) {
    const Contour r = rectangle_contour({0, 0}, {10, 0}, {10, 5}, {0, 5});
    ASSERT_EQ(r.segments.size(), 4u);
    EXPECT_EQ(*r.segments[3].as<CurveSeg::Line>(), (CurveSeg::Line{{0, 5}, {0, 0}}));
    const Contour mixed{{CurveSeg::Circle{{1, 1}, 2}, CurveSeg::Spline{}, CurveSeg::Ellipse{{1, 0}, {0, 3}, 1},
                         CurveSeg::Arc{{0, 0}, {1, 0}, {0, 1}}}};
    // The circle starts at its centre plus the radius along x, (1 + 2, 1), and the ellipse at its
    // centre plus its major axis, (1 + 0, 0 + 3). A spline without points answers (0, 0) instead
    // of reading a first point that is not there.
    EXPECT_EQ(segment_start_points(mixed), (std::vector<Vec2>{{3, 1}, {0, 0}, {1, 3}, {1, 0}}));
    const std::vector<Vec2> pts{{0, 0}, {1, 0}}, off{{0, 1}, {0, 2}};
    // The last two arguments are a half-open index range: 0, 2 covers both points, while 1, 2
    // below covers just the second, (1, 0) - (0, 2) = (1, -2).
    EXPECT_EQ(points_plus_offsets(pts, off, 0, 2), (std::vector<Vec2>{{0, 1}, {1, 2}}));
    EXPECT_EQ(points_minus_offsets(pts, off, 1, 2), (std::vector<Vec2>{{1, -2}}));
}

TEST(EvalLists, ScanlineSpans) {
    // Crossings are paired by position: (1, 4), then (6, 6), which is dropped for having no
    // length, and the 8 left without a partner is ignored. In the next case NaN still takes its
    // place, so the pairs are (NaN, 2) and (3, 5), not (2, 3).
    EXPECT_EQ(scanline_spans(std::vector<double>{1, 4, 6, 6, 8}), (std::vector<std::pair<double, double>>{{1, 4}}));
    EXPECT_EQ(scanline_spans(std::vector<double>{kNaN, 2, 3, 5}), (std::vector<std::pair<double, double>>{{3, 5}}));
    EXPECT_TRUE(scanline_spans(std::vector<double>{}).empty());
}

TEST(EvalLists, TopologySelections) {
    TopologyDescription t;
    t.faces = {FaceInfo{.edges = {0, 1, 2}}, FaceInfo{.edges = {2, 3}}, FaceInfo{.edges = {3, 4, 0}}};
    t.edges.resize(5);
    t.edges[1].circle = CircleInfo{.radius = 1e-7};
    t.edges[2].circle = CircleInfo{.radius = 2e-7};
    t.edges[3].circle = CircleInfo{.radius = kNaN};
    // Edges 0 and 4 carry no circle, edge 1 has a radius too small to count, edge 3 has a NaN
    // radius and index 9 is past the five edges. Only edge 2 survives.
    const std::vector<std::uint32_t> all{0, 1, 2, 3, 4, 9};
    const auto circles = circular_edge_curves(t, all);
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_EQ(circles[0].radius, 2e-7);

    EXPECT_EQ(face_set_edges(t.faces, std::vector<std::uint32_t>{5, 0}), (std::vector<std::uint32_t>{0, 1, 2}));
    const std::vector<std::uint32_t> first{0, 1, 2};
    // Faces 1 and 2 list edges 2, 3 and 3, 4, 0; those also in the first set are 2 and 0, kept in
    // the order met rather than sorted. Face 7 does not exist and is skipped.
    EXPECT_EQ(shared_face_set_edges(t.faces, std::vector<std::uint32_t>{1, 2, 7}, first),
              (std::vector<std::uint32_t>{2, 0}));
}

}  // namespace
}  // namespace cad
