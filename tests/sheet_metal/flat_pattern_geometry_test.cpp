/*
 * Checks the flat pattern geometry functions against hand-computed results, starting with the
 * sampling of single curves and moving on to loops, areas, edge lookup, corners, cutout shapes,
 * bend stretching, flange lengths and cut profiles. The tests share no state: each builds its own
 * input from literals or the small helpers here, so they can run in any order. Functions that can
 * fail are tested on both paths, with the value guarded by an ASSERT before it is read and the
 * refusal compared by its text through one helper. Point counts and indices are asserted too, so
 * changing a sampling density or the order in which points are emitted breaks tests even if the
 * shape stays right.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "fixtures.h"
#include "geometry/contour.h"
#include "sheet_metal/flat_pattern_geometry.h"
#include "sketch/builders.h"
#include "sketch/edit.h"
#include "sketch/profile_extract.h"
#include "support/sheet_part.h"
#include "support/special_values.h"

namespace cad {
namespace {

using cad::test::kNaN;
using cad::test::kPi;

// Success maps to an empty string, so comparing the result with an expected message also fails
// when the call unexpectedly succeeds.
template <class T>
std::string error_text(const std::expected<T, CadError>& r) {
    return r ? "" : r.error().to_string();
}

Contour contour(std::vector<CurveSeg> segments) { return Contour{std::move(segments)}; }
CurveSeg line(Vec2 a, Vec2 b) { return CurveSeg::Line{a, b}; }

// Corners run counter-clockwise from (x0, y0) when x0 < x1 and y0 < y1, and the first is not
// repeated. The fourth edge, from (x0, y1) back to (x0, y0), therefore exists only as the implied
// closing edge.
std::vector<Vec2> square(double x0, double y0, double x1, double y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// Describes an edge by midpoint, direction and length in the plane z = 0. The direction is not
// normalised: (10, 0) to (10, 6) gives point (10, 3, 0), direction (0, 6, 0) and measure 6.
TopoHint edge_hint(Vec2 a, Vec2 b) {
    const Vec2 d = b - a;
    return TopoHint{{(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, 0}, Vec3{d[0], d[1], 0}, norm(d), 0};
}

// The tolerance applies to each coordinate separately, not to the distance between the points.
void expect_near(const Vec2& a, const Vec2& b, double tolerance = 1e-9) {
    EXPECT_NEAR(a[0], b[0], tolerance);
    EXPECT_NEAR(a[1], b[1], tolerance);
}

TEST(FlatGeometrySegmentTest, ArcSamplesAndFullTurn) {
    auto quarter = segment_points(CurveSeg::Arc{{0, 0}, {2, 0}, {0, 2}});
    ASSERT_TRUE(quarter);
    // 32 equal steps with both ends kept, so index 16 is the middle of the sweep: 45 degrees on
    // this quarter, and (-1, 0) on the full turn below.
    ASSERT_EQ(quarter->size(), 33u);
    expect_near(quarter->front(), {2, 0});
    expect_near(quarter->back(), {0, 2});
    expect_near((*quarter)[16], {2 * std::cos(kPi / 4), 2 * std::sin(kPi / 4)});

    // An arc ending where it starts is a full turn, not an empty arc.
    auto full = segment_points(CurveSeg::Arc{{0, 0}, {1, 0}, {1, 0}});
    ASSERT_TRUE(full);
    ASSERT_EQ(full->size(), 33u);
    expect_near((*full)[16], {-1, 0});
    expect_near(full->back(), {1, 0});

    // A start on the centre gives radius 0 and a NaN start gives a NaN radius; both must end in
    // the same refusal instead of a list of useless points.
    EXPECT_EQ(error_text(segment_points(CurveSeg::Arc{{1, 1}, {1, 1}, {2, 1}})), "flat pattern arc radius is invalid");
    EXPECT_EQ(error_text(segment_points(CurveSeg::Arc{{0, 0}, {kNaN, 0}, {1, 0}})),
              "flat pattern arc radius is invalid");

    // 32 conic segments, both ends included; 64 around an ellipse, the start not repeated.
    auto conic = segment_points(CurveSeg::Conic{{0, 0}, {1, 1}, {2, 0}, 1});
    ASSERT_TRUE(conic);
    ASSERT_EQ(conic->size(), 33u);
    expect_near(conic->back(), {2, 0});
    auto ellipse = segment_points(CurveSeg::Ellipse{{0, 0}, {3, 0}, 1});
    ASSERT_TRUE(ellipse);
    EXPECT_EQ(ellipse->size(), 64u);

    auto circle = segment_points(CurveSeg::Circle{{1, 0}, 2});
    ASSERT_TRUE(circle);
    ASSERT_EQ(circle->size(), 64u);
    // Sampling starts on the +x side of the centre, 1 + 2 = 3, and goes counter-clockwise. Index
    // 16 of 64 is a quarter turn, which puts it at (1, 0 + 2).
    expect_near(circle->front(), {3, 0});
    expect_near((*circle)[16], {1, 2});
}

TEST(FlatGeometryContourTest, JoinsSegmentsAndDropsRepeats) {
    // A half-disc: line then arc; the shared points are taken once.
    auto half = contour_loop(contour({line({-1, 0}, {1, 0}), CurveSeg::Arc{{0, 0}, {1, 0}, {-1, 0}}}));
    ASSERT_TRUE(half);
    EXPECT_TRUE(half->closed);
    // The line gives 2 points and the arc 33; the joint at (1, 0) and the closing point at (-1, 0)
    // are each dropped once, and 35 - 2 = 33.
    EXPECT_EQ(half->points.size(), 33u);
    // Chords cut inside the arc, so the polygon is slightly small: 16 * sin(pi / 32) = 1.5683
    // against 1.5708. The tolerance has to cover that gap.
    EXPECT_NEAR(polygon_signed_area(half->points), kPi / 2, 0.01);

    // Out and back along one line leaves only (0, 0) and (1, 0) once the joint and the closing
    // point are dropped.
    EXPECT_EQ(error_text(contour_loop(contour({line({0, 0}, {1, 0}), line({1, 0}, {0, 0})}))),
              "flat pattern outline needs at least three points");

    // The closing point is dropped within 1e-7 of the first and kept 2e-7 away.
    auto closing = [](double gap) {
        return contour_loop(contour({line({0, 0}, {1, 0}), line({1, 0}, {1, 1}), line({1, 1}, {0, gap})}));
    };
    ASSERT_TRUE(closing(0.5e-7));
    EXPECT_EQ(closing(0.5e-7)->points.size(), 3u);
    ASSERT_TRUE(closing(2e-7));
    EXPECT_EQ(closing(2e-7)->points.size(), 4u);

    // The first error ends the list.
    const std::vector<Contour> contours = {contour({line({0, 0}, {1, 0}), line({1, 0}, {1, 1}), line({1, 1}, {0, 0})}),
                                           contour({CurveSeg::Arc{{0, 0}, {0, 0}, {1, 0}}})};
    // The triangle before the bad arc is valid, yet the caller gets the error alone and no partial
    // list.
    EXPECT_EQ(error_text(loops_from_contours(contours)), "flat pattern arc radius is invalid");
}

TEST(FlatGeometryAreaTest, SignedAreaAndLargestLoop) {
    EXPECT_DOUBLE_EQ(polygon_signed_area(square(0, 0, 1, 1)), 1);
    const std::vector<Vec2> clockwise = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    EXPECT_DOUBLE_EQ(polygon_signed_area(clockwise), -1);
    const double empty = polygon_signed_area(std::vector<Vec2>{});
    EXPECT_EQ(empty, 0);
    // Negative zero compares equal to 0, so the check above passes for either sign. Only the sign
    // bit shows that an empty polygon gives -0.0.
    EXPECT_TRUE(std::signbit(empty));

    EXPECT_FALSE(largest_area_loop({}));
    // The signed areas are 1, -1 and 0.25, so comparing signed values, or keeping the first of
    // equals, would give index 0 instead.
    const std::vector<FlatLoop> loops = {{square(0, 0, 1, 1), true}, {clockwise, true}, {square(0, 0, 0.5, 0.5), true}};
    auto largest = largest_area_loop(loops);
    ASSERT_TRUE(largest);
    EXPECT_EQ(largest->first, 1u);  // a clockwise loop counts by its size; the later of equal areas wins
}

TEST(FlatGeometryOutlineEdgeTest, FindsTheEdgeAHintLiesOn) {
    const std::vector<Vec2> outline = square(0, 0, 10, 4);
    struct Case {
        const char* name;
        Vec2 point;
        double length;
        std::optional<Vec3> direction;
        // The whole outline edge in outline order, even when the hint covers only a part of it;
        // nullopt means that no edge fits.
        std::optional<FlatSegment> expected;
    };
    const FlatSegment bottom{{0, 0}, {10, 0}};
    // The closing edge from the last corner back to the first, which a search over consecutive
    // pairs alone would miss.
    const FlatSegment left{{0, 4}, {0, 0}};
    // The hint point is the middle of the length it covers, so 10.1 centred at x = 5 overhangs
    // both ends by 0.05. Direction is compared without its sense, as (-1, 0, 0) matches an edge
    // running along +x. A vertical direction has no part in the plane and so rules nothing out,
    // whereas an all-zero one is refused.
    const Case cases[] = {
        {"whole edge", {5, 0}, 10, std::nullopt, bottom},
        {"half a micron off the line", {5, 0.5e-6}, 10, std::nullopt, bottom},
        {"two microns off the line", {5, 2e-6}, 10, std::nullopt, std::nullopt},
        {"part of the closing edge", {0, 1}, 2, std::nullopt, left},
        {"longer than the edge", {5, 0}, 10.1, std::nullopt, std::nullopt},
        {"direction along the edge", {5, 0}, 4, Vec3{-1, 0, 0}, bottom},
        {"direction across the edge", {5, 0}, 4, Vec3{0, 1, 0}, std::nullopt},
        {"vertical direction skips the filter", {5, 0}, 4, Vec3{0, 0, 1}, bottom},
        {"zero direction", {5, 0}, 4, Vec3{0, 0, 0}, std::nullopt},
        {"zero length", {5, 0}, 0, std::nullopt, std::nullopt},
        {"point not finite", {kNaN, 0}, 4, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(find_outline_edge(outline, c.point, c.length, c.direction), c.expected) << c.name;
    }

    // Overlapping edges: the better fitting one wins, the first in order on equal scores.
    const std::vector<Vec2> overlapping = {{0, 0}, {10, 0}, {4, 0}, {6, 0}, {6, -1}, {0, -1}};
    // The hint covers x from 4 to 6, which lies within the edges 0 to 10, 10 to 4 and 4 to 6. The
    // last is the only one whose length equals the hint's 2, so it wins although it comes third.
    EXPECT_EQ(find_outline_edge(overlapping, {5, 0}, 2, std::nullopt), (FlatSegment{{4, 0}, {6, 0}}));
    const std::vector<Vec2> twice = {{0, 0}, {10, 0}, {0, 0}, {0, -1}};
    // The same line is walked out and back, so both edges score alike, and the direction of the
    // returned segment tells which was taken.
    EXPECT_EQ(find_outline_edge(twice, {5, 0}, 10, std::nullopt), (FlatSegment{{0, 0}, {10, 0}}));
}

TEST(FlatGeometryOutlineEdgeTest, EdgeSpanClampsToTheSegment) {
    const Vec2 s{0, 0};
    const Vec2 e{10, 0};
    // The hint point is first projected onto the segment: (4, 3) becomes x = 4, and half the
    // length on each side gives 3 to 5.
    EXPECT_EQ(edge_span(s, e, TopoHint{{4, 3, 0}, std::nullopt, 2, 0}), (FlatSegment{{3, 0}, {5, 0}}));
    EXPECT_EQ(edge_span(s, e, TopoHint{{5, 0, 0}, std::nullopt, 30, 0}), (FlatSegment{s, e}));
    // 9 - 2 = 7 stays, while 9 + 2 = 11 is cut back to the end at 10. The span is shortened, not
    // shifted to keep its length.
    EXPECT_EQ(edge_span(s, e, TopoHint{{9, 0, 0}, std::nullopt, 4, 0}), (FlatSegment{{7, 0}, {10, 0}}));
    // A negative length counts as zero and gives an empty span at the projected point, not a
    // reversed one.
    EXPECT_EQ(edge_span(s, e, TopoHint{{4, 0, 0}, std::nullopt, -1, 0}), (FlatSegment{{4, 0}, {4, 0}}));
    // A segment without length has no direction to project on, so its own point comes back twice.
    // A NaN from dividing by the zero length would fail this comparison.
    EXPECT_EQ(edge_span(s, s, TopoHint{{4, 0, 0}, std::nullopt, 2, 0}), (FlatSegment{s, s}));
}

TEST(FlatGeometryMiterTest, CornersOfAChain) {
    const std::vector<Vec2> outline = square(0, 0, 10, 6);
    // Bottom, then right edge, then top: corners at (10, 0) and (10, 6).
    const std::vector<TopoHint> chain = {edge_hint({0, 0}, {10, 0}), edge_hint({10, 0}, {10, 6}),
                                         edge_hint({10, 6}, {0, 6})};
    auto first = miter_segment_info(outline, chain, 0);
    ASSERT_TRUE(first) << first.error().to_string();
    // The first segment of the chain has no predecessor, so it has no start corner. Index 0 is not
    // joined to the last segment.
    EXPECT_FALSE(first->start_corner);
    ASSERT_TRUE(first->end_corner);
    // A corner holds the unit direction of the neighbouring edge, pointing away from the shared
    // point: from (10, 0) the right edge goes up, and its length of 6 is divided out.
    expect_near(*first->end_corner, {0, 1});

    auto middle = miter_segment_info(outline, chain, 1);
    ASSERT_TRUE(middle);
    ASSERT_TRUE(middle->start_corner);
    ASSERT_TRUE(middle->end_corner);
    expect_near(*middle->start_corner, {-1, 0});  // the bottom edge runs into the corner: negated
    expect_near(*middle->end_corner, {-1, 0});    // the top edge starts there

    EXPECT_EQ(error_text(miter_segment_info(outline, chain, 3)), "flat pattern miter chain segment is missing");
    // The second hint lies one unit above the top edge. Segment 0 resolves by itself, but its
    // neighbour must be found as well.
    const std::vector<TopoHint> off = {edge_hint({0, 0}, {10, 0}), edge_hint({3, 7}, {5, 7})};
    EXPECT_EQ(error_text(miter_segment_info(outline, off, 0)), "flat pattern miter edge is unresolved");
    // Both hints lie on outline edges, but the bottom and top edges share no corner.
    const std::vector<TopoHint> apart = {edge_hint({0, 0}, {10, 0}), edge_hint({10, 6}, {0, 6})};
    EXPECT_EQ(error_text(miter_segment_info(outline, apart, 0)), "flat pattern miter chain is not connected");
}

TEST(FlatGeometryPolygonTest, HolesSlotsAndCircles) {
    // Added out of id order: the holes follow the ids.
    sketch::Sketch s = sketch::new_sketch();
    s.entities.emplace(test::id_n<SketchEntityId>(3), sketch::Entity{.geo = sketch::Circle{{-5, 2}, 1}});
    // Neither construction geometry nor the line added below marks a centre, so four entities give
    // two holes.
    s.entities.emplace(test::id_n<SketchEntityId>(2),
                       sketch::Entity{.geo = sketch::Circle{{0, 0}, 9}, .construction = true});
    s.entities.emplace(test::id_n<SketchEntityId>(1), sketch::Entity{.geo = sketch::Circle{{5, 5}, 1}});
    sketch::add_entity(s, sketch::Entity{.geo = sketch::Line{{0, 0}, {1, 1}}});

    auto holes = develop_hole_outline(s, 2);
    ASSERT_TRUE(holes) << holes.error().to_string();
    ASSERT_EQ(holes->size(), 2u);
    EXPECT_EQ((*holes)[0].points.size(), 64u);
    expect_near((*holes)[0].points[0], {7, 5});  // the given radius, not the circle's own
    expect_near((*holes)[1].points[0], {-3, 2});
    EXPECT_EQ((*holes)[0], circle_polygon({5, 5}, 2));

    // The first number is the slot's full width, unlike the radius passed for holes, followed by
    // the distance between the cap centres and the angle in radians.
    auto slots = develop_slot(s, 2, 6, kPi / 2);
    ASSERT_TRUE(slots);
    ASSERT_EQ(slots->size(), 2u);
    const FlatLoop& slot = (*slots)[0];
    // Two half-circle caps of 33 points each. Their middles are at 16 and 33 + 16 = 49, at half
    // the centre distance plus the cap radius from the slot's centre: 3 + 1.
    ASSERT_EQ(slot.points.size(), 66u);
    expect_near(slot.points[16], {5, 5 + 3 + 1});
    expect_near(slot.points[49], {5, 5 - 3 - 1});
    EXPECT_NEAR(polygon_signed_area(slot.points), 2 * 6 + kPi, 0.01);  // counter-clockwise

    sketch::Sketch construction_only = sketch::new_sketch();
    sketch::add_entity(construction_only, sketch::Entity{.geo = sketch::Circle{{0, 0}, 1}, .construction = true});
    EXPECT_EQ(error_text(develop_hole_outline(construction_only, 1)), "flat pattern hole sketch has no hole centers");
    EXPECT_EQ(error_text(develop_slot(construction_only, 1, 2, 0)), "flat pattern slot sketch has no slot centers");
    // NaN needs its own check, since every ordered comparison with it is false and a plain `r <=
    // 0` would let it through. The sketch still has valid centres, so the refusal comes from the
    // size alone.
    for (double r : {0.0, -1.0, kNaN}) {
        EXPECT_EQ(error_text(develop_hole_outline(s, r)), "flat pattern hole diameter must be finite and positive");
    }
    EXPECT_EQ(error_text(develop_slot(s, 1, 0, 0)), "flat pattern slot dimensions must be finite and positive");
    // The angle is validated together with the two lengths and shares their message.
    EXPECT_EQ(error_text(develop_slot(s, 1, 2, kNaN)), "flat pattern slot dimensions must be finite and positive");
}

TEST(FlatGeometryPolygonTest, ReliefShapes) {
    const Vec2 u{0, 0};
    const Vec2 a{1, 0};
    const Vec2 v{0, 1};
    auto rect = relief_outline(u, a, v, 2, 3, Relief::Rect);
    ASSERT_TRUE(rect);
    ASSERT_EQ(rect->size(), 1u);
    // The outline starts at the first point, runs the width along the second vector, then the
    // depth along the third. This order keeps it counter-clockwise for these axes.
    EXPECT_EQ((*rect)[0].points, (std::vector<Vec2>{{0, 0}, {2, 0}, {2, 3}, {0, 3}}));

    // Wider than deep: the rounding takes the depth as its radius.
    auto obround = relief_outline(u, a, v, 4, 1, Relief::Obround);
    ASSERT_TRUE(obround);
    ASSERT_EQ(obround->size(), 1u);
    const auto& points = (*obround)[0].points;
    ASSERT_EQ(points.size(), 12u);
    expect_near(points[2], {4, 0});
    expect_near(points[10], {3, 1});
    // Only the corner at (4, 1) is rounded, by a quarter circle from (4, 0) to (3, 1). The 4 x 1
    // rectangle loses 1 - pi / 4, which leaves 3 + pi / 4.
    EXPECT_NEAR(polygon_signed_area(points), 3 + kPi / 4, 0.01);

    auto tear = relief_outline(u, a, v, 2, 4, Relief::Tear);
    ASSERT_TRUE(tear);
    ASSERT_EQ(tear->size(), 2u);
    EXPECT_EQ((*tear)[1].points.size(), 32u);
    // This circle has 32 points where holes have 64, so its polygon falls about 0.02 short of pi
    // and needs the wider tolerance.
    EXPECT_NEAR(polygon_signed_area((*tear)[1].points), kPi, 0.03);
    expect_near((*tear)[1].points[0], {2, 3});  // the circle of radius 1 around (1, 3)

    EXPECT_EQ(error_text(relief_outline(u, a, v, 0, 1, Relief::Rect)),
              "flat pattern relief width and depth must be finite and positive");
    EXPECT_EQ(error_text(relief_outline(u, a, v, 1, kNaN, Relief::Tear)),
              "flat pattern relief width and depth must be finite and positive");
}

TEST(FlatGeometryStretchTest, PointsAndPolylines) {
    // The zone runs from x = 2 to x = 4 and develops to 3 wide.
    const OutlineStretch stretch{{0, 0}, {1, 0}, 2, 2, 3};
    expect_near(stretch_point_across_bend(stretch, {1, 7}), {1, 7});
    // Inside the zone distances scale by 3 / 2, so x = 3 becomes 2 + 1 * 1.5 = 3.5. Beyond it
    // points shift by the gain of 3 - 2 = 1, and y is never touched here.
    expect_near(stretch_point_across_bend(stretch, {3, 7}), {3.5, 7});
    expect_near(stretch_point_across_bend(stretch, {4, 0}), {5, 0});
    expect_near(stretch_point_across_bend(stretch, {9, 0}), {10, 0});

    const FlatLoop across{{{0, 0}, {6, 0}}, false};
    auto crossed = stretch_polyline_across_bend(stretch, across);
    EXPECT_FALSE(crossed.closed);
    // A point is inserted at each zone boundary, x = 2 and x = 4, before mapping. The stretch
    // changes slope there, so a slanted segment moved by its ends alone would come out wrong.
    ASSERT_EQ(crossed.points.size(), 4u);
    expect_near(crossed.points[1], {2, 0});
    expect_near(crossed.points[2], {5, 0});
    expect_near(crossed.points[3], {7, 0});

    // A segment ending on a boundary gains nothing; a closed loop also crosses on its closing edge.
    const FlatLoop to_boundary{{{0, 0}, {2, 0}}, false};
    EXPECT_EQ(stretch_polyline_across_bend(stretch, to_boundary).points.size(), 2u);
    const FlatLoop box{square(0, 0, 6, 1), true};
    auto stretched = stretch_polyline_across_bend(stretch, box);
    EXPECT_TRUE(stretched.closed);
    // The bottom and top edges each gain two points, 4 + 4 = 8; the two vertical edges lie outside
    // the zone and gain none.
    ASSERT_EQ(stretched.points.size(), 8u);
    expect_near(stretched.points[4], {7, 1});
    expect_near(stretched.points[5], {5, 1});  // going back: the far boundary first
    expect_near(stretched.points[6], {2, 1});
    EXPECT_NEAR(polygon_signed_area(stretched.points), 7, 1e-9);
}

TEST(FlatGeometryCornerTraceTest, StraightAndAlongANeighbour) {
    const CornerTraceBend bend{kPi / 2, kPi / 2, 10, 0.1};
    auto straight = corner_trace(bend, {1, 1}, {0, 1}, {1, 0}, std::nullopt);
    // Without a neighbour the trace is just its two ends, the corner and the point 10 further
    // along the outward direction.
    EXPECT_EQ(straight, (std::vector<Vec2>{{1, 1}, {1, 11}}));
    expect_near(corner_trace_point(bend, {1, 1}, {0, 1}, {1, 0}, std::nullopt, 4), {1, 5});

    // Neighbour perpendicular to the bend line: the trace stays half the gap beside the corner.
    const Vec2 neighbour{0, 1};
    auto trace = corner_trace(bend, {0, 0}, {0, 1}, {1, 0}, neighbour);
    // 25 samples over the arc, i = 0 to 24, then one final point at the full length of 10.
    ASSERT_EQ(trace.size(), 26u);
    const double rho = 1;
    const double m_len = std::sqrt(2.0);
    for (std::size_t i = 0; i <= 24; ++i) {
        const double f = bend.arc_length * static_cast<double>(i) / 24;
        // Half the gap, 0.05, is measured square to a 45 degree line, so along the bend line it
        // counts 0.05 * sqrt(2) = 0.0707. For i = 12, f = pi / 4 and lambda = -0.0707 - 0.7071 =
        // -0.7778.
        const double lambda = -0.05 * m_len - rho * std::sin(f / rho);
        expect_near(trace[i], {lambda, f});
    }
    // The factor 0 is the cosine of the 90 degree bend: past the arc the trace runs straight out
    // with no more sideways drift, and the final 1 is rho * sin(90 degrees).
    expect_near(trace.back(), {-0.05 * m_len - (10 - kPi / 2) * 0 - 1, 10});

    // A bend with no arc: the repeated points collapse.
    const CornerTraceBend flat_bend{0, 0, 5, 0.1};
    auto collapsed = corner_trace(flat_bend, {0, 0}, {0, 1}, {1, 0}, neighbour);
    ASSERT_EQ(collapsed.size(), 2u);
    // With a bend angle of 0 the cosine is 1, so the trace drifts sideways as far as it goes out:
    // 5 for a length of 5.
    expect_near(collapsed[1], {-0.05 * m_len - 5 * 1.0, 5});
}

TEST(FlatGeometryPanelTest, PanelDirection) {
    // The vector is resolved along the two given axes, 3 and 4, and the 5 across them is dropped.
    // Dividing by the length 5 gives (0.6, 0.8).
    expect_near(panel_direction({1, 0, 0}, {0, 0, 1}, {3, 5, 4}), {0.6, 0.8});
    // Nothing of the vector lies in the panel's plane. The answer is the zero vector, not a
    // division by zero, so callers have to expect a direction without length.
    EXPECT_EQ(panel_direction({1, 0, 0}, {0, 1, 0}, {0, 0, 1}), (Vec2{0, 0}));
    EXPECT_EQ(panel_direction({1, 0, 0}, {0, 1, 0}, {kNaN, 0, 0}), (Vec2{0, 0}));
}

FeatureNode node(std::string name, FeatureDef def) {
    FeatureNode n;
    n.name = std::move(name);
    n.def = std::move(def);
    return n;
}

TEST(FlatGeometryFlangeTest, RadiiAndFlatLengths) {
    EdgeFlange with_radius;
    with_radius.options.radius_mm = 3;
    MiterFlange miter;
    SketchedBend bend;
    bend.options.radius_mm = 4;
    Hem open;
    // The radius of a hem with a gap is half that gap, 0.8 / 2 = 0.4, while the closed hem gives 0
    // and the rolled one its own 1.5. The fallback of 7 is used for none of them.
    open.gap_mm = 0.8;
    Hem closed;
    closed.hem_type = hem_type::Closed{};
    Hem rolled;
    rolled.hem_type = hem_type::Rolled{200, 1.5};
    const std::pair<FeatureDef, double> radii[] = {
        {with_radius, 3}, {EdgeFlange{}, 7}, {miter, 7},    {bend, 4},
        {open, 0.4},      {closed, 0},       {rolled, 1.5}, {ExtrudeCut{}, 7},
    };
    for (const auto& [def, radius] : radii) EXPECT_DOUBLE_EQ(feature_bend_radius(def, 7), radius) << def.index();

    SheetParams sheet;
    sheet.thickness_mm = 2;
    sheet.bend_radius_mm = 1;
    EdgeFlange flange;
    flange.length_mm = 20;
    flange.length_reference = FlangeLengthReference::OuterVirtualSharp;
    // The node holds its own copy of the flange, so the later changes to `flange` leave `wall`
    // valid for the last check.
    const FeatureNode wall = node("Wall", flange);
    auto length = flange_flat_length(wall, wall.def, sheet);
    ASSERT_TRUE(length) << length.error().to_string();
    EXPECT_DOUBLE_EQ(*length, 20 - 3);  // the bend's radius and thickness come off an outer sharp at 90 degrees

    flange.length_mm = 2;
    const FeatureNode short_wall = node("Short", flange);
    // `rfind(prefix, 0) == 0` tests how the text starts and leaves its tail open. Here 2 - 3 = -1
    // leaves no flat wall, and the message carries the feature's name.
    EXPECT_EQ(error_text(flange_flat_length(short_wall, short_wall.def, sheet))
                  .rfind("flat pattern 'Short': Flange length", 0),
              0u);
    flange.length_mm = kNaN;
    const FeatureNode bad = node("Bad", flange);
    EXPECT_EQ(error_text(flange_flat_length(bad, bad.def, sheet)),
              "flat pattern Edge Flange length must be finite and positive");
    const FeatureNode cut = node("Cut", ExtrudeCut{});
    EXPECT_EQ(error_text(flange_flat_length(cut, cut.def, sheet)), "flat pattern 'Cut' is not an edge or miter flange");
    EXPECT_EQ(check_flat_length(wall, 1.5), 1.5);
}

TEST(FlatGeometryFlangeTest, CutDepthInterval) {
    ExtrudeCut blind;
    blind.distance = 4;
    ExtrudeCut reversed = blind;
    reversed.reverse = true;
    ExtrudeCut through = blind;
    through.through_all = true;
    ExtrudeCut mid = blind;
    mid.end = extrude_end::MidPlane{};
    ExtrudeCut all = blind;
    all.end = extrude_end::ThroughAll{};
    using Interval = std::optional<std::pair<double, double>>;
    EXPECT_EQ(cut_depth_interval(blind), (Interval{{0, 4}}));
    EXPECT_EQ(cut_depth_interval(reversed), (Interval{{-4, 0}}));
    EXPECT_EQ(cut_depth_interval(mid), (Interval{{-2, 2}}));
    // The distance of 4 is still set but ignored once the cut goes through all. An empty result
    // does not prove a through cut, though, since a feature that is no cut gives the same.
    EXPECT_EQ(cut_depth_interval(through), Interval{});
    EXPECT_EQ(cut_depth_interval(all), Interval{});
    EXPECT_EQ(cut_depth_interval(EdgeFlange{}), Interval{});
}

sketch::Sketch circles_sketch(const std::vector<std::pair<Vec2, double>>& circles) {
    sketch::Sketch s = sketch::new_sketch();
    std::uint8_t n = 0;
    for (const auto& [c, r] : circles) {
        // Ids count up from 1, so circles come back in list order. The counter is one byte: past
        // 255 circles it wraps, ids repeat and emplace keeps the earlier entity.
        s.entities.emplace(test::id_n<SketchEntityId>(++n), sketch::Entity{.geo = sketch::Circle{c, r}});
    }
    return s;
}

TEST(FlatGeometryCutProfileTest, ClassifiesContours) {
    // Apart by more than the radii: separate circles; touching ones are not.
    auto apart = read_cut_profile(circles_sketch({{{0, 0}, 1}, {{5, 0}, 2}}), Plane{}, std::nullopt, false, 0);
    ASSERT_TRUE(apart) << apart.error().to_string();
    EXPECT_EQ(apart->loops.size(), 2u);
    ASSERT_EQ(apart->circles.size(), 2u);
    EXPECT_TRUE(apart->separate_circles);
    EXPECT_TRUE(apart->arcs.empty());
    // The centre distance 3 equals the radii 1 + 2 exactly, so this pins the limit as strict.
    auto touching = read_cut_profile(circles_sketch({{{0, 0}, 1}, {{3, 0}, 2}}), Plane{}, std::nullopt, false, 0);
    ASSERT_TRUE(touching);
    EXPECT_EQ(touching->circles.size(), 2u);
    EXPECT_FALSE(touching->separate_circles);

    // A rectangle beside a circle: two loops, one circle, so not a set of separate circles.
    sketch::Sketch mixed = circles_sketch({{{20, 0}, 1}});
    // Repeating the first point closes the rectangle; the sketch named `open` below leaves it out.
    sketch::entities_from_segments(mixed, {{0, 0}, {4, 0}, {4, 3}, {0, 3}, {0, 0}});
    auto both = read_cut_profile(mixed, Plane{}, std::nullopt, false, 0);
    ASSERT_TRUE(both) << both.error().to_string();
    EXPECT_EQ(both->loops.size(), 2u);
    EXPECT_EQ(both->circles.size(), 1u);
    EXPECT_FALSE(both->separate_circles);

    sketch::Sketch ellipse = sketch::new_sketch();
    sketch::add_entity(ellipse, sketch::Entity{.geo = sketch::Ellipse{{0, 0}, {3, 0}, 1}});
    EXPECT_EQ(error_text(read_cut_profile(ellipse, Plane{}, std::nullopt, false, 0)),
              "flat pattern flange-wall cut supports only line, arc, and circle contours");
    sketch::Sketch open = sketch::new_sketch();
    sketch::entities_from_segments(open, {{0, 0}, {4, 0}, {4, 3}});
    // The profile's own refusal is passed on unchanged.
    EXPECT_EQ(error_text(read_cut_profile(open, Plane{}, std::nullopt, false, 0)),
              "sketch contains an open profile chain; profiles must be closed");
    EXPECT_EQ(error_text(read_cut_profile(sketch::new_sketch(), Plane{}, std::nullopt, false, 0)),
              "sketch has no closed profile");

    // Only the selected contours count: the rectangle alone has no circles.
    auto profile = sketch::sketch_profile(mixed, Plane{});
    ASSERT_TRUE(profile);
    std::optional<std::vector<ContourFingerprint>> rectangle;
    for (const Contour& c : profile->contours) {
        // Picks the rectangle by its first segment being a line, so the test does not rely on the
        // order of the contours.
        if (c.segments.front().is<CurveSeg::Line>()) rectangle = std::vector{contour_fingerprint(c)};
    }
    // An unset selection stands for all contours, so without this check a failed search would show
    // up below as a wrong loop count.
    ASSERT_TRUE(rectangle);
    auto selected = read_cut_profile(mixed, Plane{}, rectangle, false, 0);
    ASSERT_TRUE(selected) << selected.error().to_string();
    EXPECT_EQ(selected->loops.size(), 1u);
    EXPECT_TRUE(selected->circles.empty());
    // The winding of an extracted contour is not pinned here, only its size of 4 * 3.
    EXPECT_NEAR(std::fabs(polygon_signed_area(selected->loops[0].points)), 12, 1e-9);

    // Holes: the hole size, not the circles' radii, and always separate.
    auto holes = read_cut_profile(circles_sketch({{{0, 0}, 1}, {{1, 0}, 1}}), Plane{}, std::nullopt, true, 2.5);
    ASSERT_TRUE(holes);
    EXPECT_EQ(holes->loops.size(), 2u);
    ASSERT_EQ(holes->circles.size(), 2u);
    EXPECT_NEAR(holes->circles[1].center[0], 1, 1e-12);
    EXPECT_NEAR(holes->circles[1].center[1], 0, 1e-12);
    EXPECT_EQ(holes->circles[1].radius, 2.5);
    EXPECT_TRUE(holes->separate_circles);
    // In hole mode only circle centres matter, so the open chain is refused for having none, not
    // for being open.
    EXPECT_EQ(error_text(read_cut_profile(open, Plane{}, std::nullopt, true, 1)),
              "flat pattern hole sketch has no hole centers");

    auto flat = flat_profile_from_sketch(mixed, Plane{});
    ASSERT_TRUE(flat);
    EXPECT_EQ(flat->size(), 2u);
}

TEST(FlatGeometryOpenFlangeTest, SectionOnlyForASheetPartsOpenSketch) {
    Document part = new_part_document("Part");
    const SketchId open = test::add_top_sketch(part, {{0, 20}, {0, 0}, {30, 0}}, "Open");
    const SketchId closed = test::add_top_sketch(part, {{0, 0}, {10, 0}, {10, 10}, {0, 0}}, "Closed");
    // Must come before the sheet parameters are set: the same sketch yields a section right after,
    // which shows that the parameters alone made the difference.
    EXPECT_FALSE(open_flange_for_flat(part, open, false));  // no sheet parameters yet
    part.sheet_params = test::sheet_params();
    auto section = open_flange_for_flat(part, open, false);
    ASSERT_TRUE(section);
    // The L-shaped chain has two lines and one corner, which becomes the single bend.
    EXPECT_EQ(section->straights.size(), 2u);
    EXPECT_EQ(section->bends.size(), 1u);
    EXPECT_FALSE(open_flange_for_flat(part, closed, false));
    // An id that is not in the document gives an empty result, just like a sketch of the wrong
    // kind.
    EXPECT_FALSE(open_flange_for_flat(part, SketchId::new_id(), false));
}

}  // namespace
}  // namespace cad
