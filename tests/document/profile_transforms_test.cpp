/*
 * Exercises helpers that re-express profile geometry: pieces become directed curve segments,
 * chains and edge loops are reversed, open profiles are offset, contours and polygons are
 * converted, and 3D points are mapped to plane coordinates. Each test builds a small literal
 * input, calls one or two helpers and compares coordinates, mostly exactly. The cases concentrate
 * on orientation, because a piece has to keep its shape while its ends, sweep sign or tag move.
 * Zero, signed zero and NaN sweeps, empty inputs and short tag lists pin down what happens at the
 * borders.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "document/profile_transforms.h"
#include "support/closed_ring_loops.h"
#include "support/special_values.h"

namespace cad {
namespace {

using test::contours_to_ccw_polygons;
using test::drop_closing_points;
using test::polygon_to_closed_loops;

using cad::test::kNaN;
using face_segment::Arc;
using face_segment::Line;
constexpr double kHalfPi = std::numbers::pi / 2;

// Throws std::bad_variant_access when the segment is a line, so a wrong kind of piece fails the
// calling test.
const CurveSeg::Arc& arc_of(const CurveSeg& seg) { return std::get<CurveSeg::Arc>(seg.geo); }

// Both forms give arcs that run counter-clockwise. A positive sweep already does, so S to E is
// kept; a negative one has its ends exchanged and runs E to S. This holds whichever way the
// profile is walked, so the two columns agree for the quarter turns.
TEST(ProfileTransforms, DirectedArcsRunCounterClockwiseBothWays) {
    const Vec2 c{0, 0}, S{5, 0}, E{0, 5};
    struct Case {
        double sweep;
        Vec2 forward_from;   // directed_segments
        Vec2 backward_from;  // directed_segments_reversed
    };
    // Sweep 0 and NaN are where the two forms differ: forwards exchanges the ends, backwards keeps them.
    const Case cases[] = {{kHalfPi, S, S}, {-kHalfPi, E, E}, {0.0, E, S}, {kNaN, E, S}};
    for (const Case& c0 : cases) {
        const std::vector<FaceSegment> profile{Arc{5, c0.sweep, c, S, E}};
        const CurveSeg::Arc forward = arc_of(directed_segments(profile).front());
        const CurveSeg::Arc backward = arc_of(directed_segments_reversed(profile).front());
        EXPECT_EQ(forward.start, c0.forward_from) << c0.sweep;
        // The end is derived as whichever of S and E is not the start, so a result with both ends
        // equal fails.
        EXPECT_EQ(forward.end, c0.forward_from == S ? E : S) << c0.sweep;
        EXPECT_EQ(backward.start, c0.backward_from) << c0.sweep;
        EXPECT_EQ(backward.end, c0.backward_from == S ? E : S) << c0.sweep;
        EXPECT_EQ(forward.center, c);
    }
}

TEST(ProfileTransforms, ReversedDirectedSegmentsWalkTheProfileBackwards) {
    // The arc turns clockwise from (10, 0) to (15, -5). Walked backwards it comes first and is
    // already counter-clockwise, from (15, -5) to (10, 0); the line follows with its ends
    // exchanged.
    const std::vector<FaceSegment> profile{Line{{0, 0}, {10, 0}}, Arc{5, -kHalfPi, {10, -5}, {10, 0}, {15, -5}}};
    const std::vector<CurveSeg> out = directed_segments_reversed(profile);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(arc_of(out[0]), (CurveSeg::Arc{{10, -5}, {15, -5}, {10, 0}}));
    EXPECT_EQ(out[1], CurveSeg(CurveSeg::Line{{10, 0}, {0, 0}}));
    EXPECT_EQ(directed_segments(profile)[0], CurveSeg(CurveSeg::Line{{0, 0}, {10, 0}}));
}

TEST(ProfileTransforms, ReversingAChainTwiceGivesItBack) {
    const std::vector<FlangeSegment> chain{flange_segment::Straight{{0, 0}, {10, 0}},
                                           flange_segment::Arc{0.7, {10, 3}, {10, 0}, {12, 1}},
                                           flange_segment::Straight{{12, 1}, {13, 4}}};
    // Reversal takes the pieces last to first, exchanges the ends of each and negates an arc's
    // sweep, while the centre stays. None of this rounds, so the second reversal can be compared
    // exactly.
    const auto reversed = reverse_chain(chain);
    ASSERT_EQ(reversed.size(), 3u);
    EXPECT_EQ(std::get<flange_segment::Straight>(reversed[0]), (flange_segment::Straight{{13, 4}, {12, 1}}));
    EXPECT_EQ(std::get<flange_segment::Arc>(reversed[1]), (flange_segment::Arc{-0.7, {10, 3}, {12, 1}, {10, 0}}));
    EXPECT_EQ(reverse_chain(reversed), chain);
}

TEST(ProfileTransforms, OffsetMovesEachPieceToItsLeft) {
    // The shift equals the product of the two numbers: 1 times 2 moves the line by 2. It runs
    // along +X, so its left is +Y.
    const auto line = std::get<Line>(offset_open_profile({Line{{0, 0}, {10, 0}}}, 1, 2).front());
    EXPECT_EQ(line, (Line{{0, 2}, {10, 2}}));
    // Counter-clockwise: the left is the centre, the radius shrinks; clockwise it grows. A signed
    // zero sweep follows its sign; a NaN sweep gives a NaN radius.
    struct Case {
        double sweep;
        double radius;
    };
    // With radius 5 and a shift of 2 the result is 5 - 2 = 3 or 5 + 2 = 7. Comparing the sweep
    // with zero could not tell 0.0 from -0.0; the sign bit decides.
    const Case cases[] = {{kHalfPi, 3}, {-kHalfPi, 7}, {0.0, 3}, {-0.0, 7}, {kNaN, kNaN}};
    for (const Case& c : cases) {
        const auto arc = std::get<Arc>(offset_open_profile({Arc{5, c.sweep, {0, 0}, {5, 0}, {0, 5}}}, 2, 1).front());
        // NaN is unequal to itself, so this case needs its own check and skips the comparisons
        // below.
        if (std::isnan(c.radius)) {
            EXPECT_TRUE(std::isnan(arc.radius));
            continue;
        }
        EXPECT_DOUBLE_EQ(arc.radius, c.radius) << c.sweep;
        // The end points slide along their radii, from (5, 0) to (r, 0) and from (0, 5) to (0, r).
        EXPECT_NEAR(arc.start[0], c.radius, 1e-12);
        EXPECT_NEAR(arc.end[1], c.radius, 1e-12);
        EXPECT_EQ(arc.center, (Vec2{0, 0}));
    }
    // A negative distance moves to the right.
    EXPECT_EQ(std::get<Line>(offset_open_profile({Line{{0, 0}, {10, 0}}}, 2, -1).front()), (Line{{0, -2}, {10, -2}}));
}

// Tag i belongs to the edge from point i to the next one, and the last tag to the closing edge.
// With points a, b, c the tags are ab = 7, bc = 8, ca = 9; reversed to c, b, a the edges read cb =
// 8, ba = 7, ac = 9. Reversing the tags like the points would give 9, 8, 7.
TEST(ProfileTransforms, ReversedEdgeLoopKeepsEachTagOnItsEdge) {
    const EdgeLoop triangle{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {7, 8, 9}};
    const EdgeLoop reversed = reverse_edge_loop(triangle);
    EXPECT_EQ(reversed.points, (std::vector<Vec3>{{0, 1, 0}, {1, 0, 0}, {0, 0, 0}}));
    EXPECT_EQ(reversed.tags, (std::vector<std::int32_t>{8, 7, 9}));
    EXPECT_EQ(reverse_edge_loop(reversed), triangle);

    // Short inputs are never read past.
    EXPECT_EQ(reverse_edge_loop(EdgeLoop{}), EdgeLoop{});
    // One tag for three points cannot be assigned to the edges, so the points are still reversed
    // and the tags dropped.
    const EdgeLoop short_tags = reverse_edge_loop(EdgeLoop{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {7}});
    EXPECT_EQ(short_tags.points.size(), 3u);
    EXPECT_TRUE(short_tags.tags.empty());
    EXPECT_EQ(reverse_edge_loop(EdgeLoop{{{1, 2, 3}}, {4}}), (EdgeLoop{{{1, 2, 3}}, {4}}));
}

TEST(ProfileTransforms, ContoursBecomeClosedCounterClockwiseRings) {
    // The signed area of this ring is -1, so it is reversed before being closed; the other ring
    // has +1 and is only closed.
    const std::vector<Vec2> clockwise{{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const std::vector<Vec2> ccw{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const auto polygons = contours_to_ccw_polygons({clockwise, ccw, {}});
    ASSERT_EQ(polygons.size(), 3u);
    EXPECT_EQ(polygons[0].exterior, (std::vector<Vec2>{{1, 0}, {1, 1}, {0, 1}, {0, 0}, {1, 0}}));
    EXPECT_EQ(polygons[1].exterior, (std::vector<Vec2>{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}));
    EXPECT_TRUE(polygons[0].holes.empty());
    EXPECT_TRUE(polygons[2].exterior.empty());
    // A NaN point never equals the first, so such a ring is closed again.
    EXPECT_EQ(close_ring({{kNaN, 0}}).size(), 2u);
    // The last point already equals the first, so no fourth point is added.
    EXPECT_EQ(close_ring({{0, 0}, {1, 0}, {0, 0}}).size(), 3u);
}

TEST(ProfileTransforms, PolygonRingsLoseTheirClosingPoint) {
    // The exterior becomes the first loop and the holes follow in order. An empty hole still gives
    // an empty loop, so positions keep matching.
    const Polygon square{{{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}}, {{{1, 1}, {2, 1}, {2, 2}, {1, 1}}, {}}};
    const auto loops = polygon_to_closed_loops(square);
    ASSERT_EQ(loops.size(), 3u);
    EXPECT_EQ(loops[0].points, (std::vector<Vec2>{{0, 0}, {4, 0}, {4, 4}, {0, 4}}));
    EXPECT_TRUE(loops[0].closed);
    EXPECT_EQ(loops[1].points.size(), 3u);
    EXPECT_TRUE(loops[2].points.empty());
    EXPECT_EQ(drop_closing_points({{{0, 0}, {1, 0}, {0, 1}, {0, 0}}, {}}).front().points.size(), 3u);
}

TEST(ProfileTransforms, PointsProjectIntoThePlaneFrame) {
    const Plane frame{.origin = {1, 2, 3}, .x_axis = {0, 1, 0}, .y_axis = {0, 0, 1}};
    // The second point lies (6, 2, 5) from the origin. Its products with the two axes are 2 and 5;
    // the 6 along the normal is lost.
    const auto out = project_to_plane_frame({{1, 2, 3}, {7, 4, 8}}, frame);
    EXPECT_EQ(out, (std::vector<Vec2>{{0, 0}, {2, 5}}));
    EXPECT_TRUE(project_to_plane_frame({}, frame).empty());
}

}  // namespace
}  // namespace cad
