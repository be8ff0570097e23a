/*
 * Checks the polygon Booleans, areas, validity reasons and triangulation against areas worked out
 * by hand, then against each other on generated regions. Small builders turn boxes and circles
 * into rings and sets, the functions under test run on them, and two helpers reduce the results to
 * one area to compare. Boolean and triangulation results are asserted before their value is read,
 * because a failed ASSERT leaves the test at once. Some triangulation tests feed on Boolean
 * results, so an error in the Booleans can surface there too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "geometry/polygon.h"

namespace cad {
namespace {

// Lists the corners counter-clockwise when x0 < x1 and y0 < y1, without repeating the first point.
// rect(0, 0, 3, 2) therefore has signed area +6, and tests that need a clockwise ring reverse it.
PolygonRing rect(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }
PolygonSet set_of(PolygonRing ring) { return {polygon_from_ring(std::move(ring))}; }

// The points lie on the circle, so the ring is an inscribed polygon with less area than the true
// disc: r 10 with 64 points gives about 313.65, not 314.16. Tests must compare with the measured
// area, not with pi r squared.
PolygonRing circle(Vec2 c, double r, int n) {
    PolygonRing ring;
    for (int i = 0; i < n; ++i) {
        double t = 2 * std::numbers::pi * i / n;
        ring.push_back({c[0] + r * std::cos(t), c[1] + r * std::sin(t)});
    }
    return ring;
}

// A failed measurement is reported without ending the test and comes back as NaN. NaN satisfies no
// EXPECT_NEAR, EXPECT_LT or EXPECT_EQ, so the caller's own check fails too and a lost area cannot
// pass for 0.
double area_of(const PolygonSet& set) {
    auto area = polygon_set_area(set);
    EXPECT_TRUE(area) << area.error().to_string();
    return area.value_or(std::nan(""));
}

// Sums half the cross product of two edges per triangle: (0,0), (1,0), (0,1) has cross product 1
// and adds 0.5. An empty list gives 0, which the degenerate case of the area table expects.
double triangles_area(const std::vector<PolygonTriangle>& triangles) {
    double sum = 0;
    for (const auto& t : triangles) {
        double c = cross(t[1] - t[0], t[2] - t[0]);
        // Checked per triangle because a clockwise one would subtract its area and could hide an
        // overlap in the sum. The bound is strict, so a triangle with no area fails as well.
        EXPECT_GT(c, 0) << "triangle not counter-clockwise";
        sum += 0.5 * c;
    }
    return sum;
}

TEST(PolygonBooleanTest, OverlappingSquares) {
    const PolygonSet a = set_of(rect(0, 0, 2, 2));
    const PolygonSet b = set_of(rect(1, 1, 3, 3));
    struct Case {
        PolygonOp op;
        double area;
        std::size_t polygons;
    };
    // The squares have area 4 each and share a 1 x 1 corner: union 4 + 4 - 1 = 7, difference 4 - 1
    // = 3, xor 7 - 1 = 6. The two L shapes left by xor meet only at the points (1,2) and (2,1), so
    // they count as two polygons.
    for (const Case& c : {Case{PolygonOp::Union, 7, 1}, Case{PolygonOp::Intersection, 1, 1},
                          Case{PolygonOp::Difference, 3, 1}, Case{PolygonOp::Xor, 6, 2}}) {
        auto result = polygon_boolean(c.op, a, b);
        ASSERT_TRUE(result) << result.error().to_string();
        EXPECT_EQ(result->size(), c.polygons) << static_cast<int>(c.op);
        EXPECT_NEAR(area_of(*result), c.area, 1e-12) << static_cast<int>(c.op);
    }
    // The named forms are the same operations.
    EXPECT_EQ(polygon_union(a, b), polygon_boolean(PolygonOp::Union, a, b));
    // b minus a also has area 3 but lies elsewhere than a minus b, so comparing whole polygon
    // sets, not areas, shows a named form that swaps its operands.
    EXPECT_EQ(polygon_difference(b, a), polygon_boolean(PolygonOp::Difference, b, a));
    EXPECT_EQ(polygon_intersection(a, b), polygon_boolean(PolygonOp::Intersection, a, b));
    EXPECT_EQ(polygon_xor(a, b), polygon_boolean(PolygonOp::Xor, a, b));
}

TEST(PolygonBooleanTest, EmptyAndDegenerateOperands) {
    const PolygonSet a = set_of(rect(0, 0, 2, 2));
    // A ring on one line, and one that collapses onto the grid, enclose nothing.
    const PolygonSet flat = {polygon_from_ring({{0, 0}, {1, 0}, {2, 0}}),
                             polygon_from_ring({{0, 0}, {1e-9, 0}, {0, 1e-9}})};
    struct Case {
        PolygonOp op;
        double with_empty_clip, with_empty_subject;
    };
    for (const Case& c : {Case{PolygonOp::Union, 4, 4}, Case{PolygonOp::Intersection, 0, 0},
                          Case{PolygonOp::Difference, 4, 0}, Case{PolygonOp::Xor, 4, 4}}) {
        // flat holds two polygons, so it is not empty as a container; it must act as if it were,
        // for every operation and on either side.
        for (const PolygonSet& nothing : {PolygonSet{}, flat}) {
            auto both = polygon_boolean(c.op, nothing, nothing);
            ASSERT_TRUE(both) << both.error().to_string();
            EXPECT_TRUE(both->empty());
            auto clip = polygon_boolean(c.op, a, nothing);
            ASSERT_TRUE(clip);
            EXPECT_NEAR(area_of(*clip), c.with_empty_clip, 1e-12);
            auto subject = polygon_boolean(c.op, nothing, a);
            ASSERT_TRUE(subject);
            EXPECT_NEAR(area_of(*subject), c.with_empty_subject, 1e-12);
        }
    }
}

// Starting from an empty region, the first xor yields the 10 x 10 box and the second cuts the 6 x
// 6 box out of it: 100 - 36 = 64.
TEST(PolygonBooleanTest, NestedXorGivesAHole) {
    PolygonSet region;
    for (PolygonRing ring : {rect(0, 0, 10, 10), rect(2, 2, 8, 8)}) {
        auto next = polygon_xor(region, set_of(ring));
        ASSERT_TRUE(next) << next.error().to_string();
        region = *next;
    }
    ASSERT_EQ(region.size(), 1u);
    ASSERT_EQ(region[0].holes.size(), 1u);
    EXPECT_NEAR(area_of(region), 64, 1e-12);
    EXPECT_GT(*ring_signed_area(region[0].exterior), 0);
    EXPECT_LT(*ring_signed_area(region[0].holes[0]), 0);

    // An island inside that hole comes back as a polygon of its own.
    auto islands = polygon_xor(region, set_of(rect(4, 4, 6, 6)));
    ASSERT_TRUE(islands);
    EXPECT_EQ(islands->size(), 2u);
    EXPECT_NEAR(area_of(*islands), 68, 1e-12);
}

TEST(PolygonBooleanTest, EachOperandIsReadEvenOdd) {
    // Two rings of one operand, one inside the other, are a frame, whatever their orientation.
    PolygonRing inner = rect(2, 2, 8, 8);
    const PolygonSet frame{polygon_from_ring(rect(0, 0, 10, 10)), polygon_from_ring(inner)};
    // A union with an empty operand serves to resolve one operand by itself. A point in the inner
    // box lies inside two rings, an even count, so it is outside: 100 - 36 = 64.
    auto alone = polygon_union(frame, {});
    ASSERT_TRUE(alone);
    EXPECT_NEAR(area_of(*alone), 64, 1e-12);
    // The reversal separates even-odd from a winding rule. Counted by non-zero winding, the inner
    // box would be filled while both rings run the same way and empty once one is reversed;
    // even-odd gives 64 both times.
    std::reverse(inner.begin(), inner.end());
    auto reversed = polygon_union({polygon_from_ring(rect(0, 0, 10, 10)), polygon_from_ring(inner)}, {});
    ASSERT_TRUE(reversed);
    EXPECT_NEAR(area_of(*reversed), 64, 1e-12);
    // Filling the hole from the other operand gives the full square back, without a hole.
    auto filled = polygon_union(frame, set_of(rect(2, 2, 8, 8)));
    ASSERT_TRUE(filled);
    ASSERT_EQ(filled->size(), 1u);
    EXPECT_TRUE((*filled)[0].holes.empty());
    EXPECT_NEAR(area_of(*filled), 100, 1e-12);
}

TEST(PolygonBooleanTest, TabsSharingAnEdgeJoinAndDoNotOverlap) {
    const PolygonSet left = set_of(rect(0, 0, 1, 1));
    const PolygonSet right = set_of(rect(1, 0, 2, 1));
    auto joined = polygon_union(left, right);
    ASSERT_TRUE(joined);
    ASSERT_EQ(joined->size(), 1u);
    EXPECT_TRUE((*joined)[0].holes.empty());
    EXPECT_NEAR(area_of(*joined), 2, 1e-12);
    auto overlap = polygon_intersection(left, right);
    ASSERT_TRUE(overlap);
    EXPECT_EQ(area_of(*overlap), 0);
}

TEST(PolygonBooleanTest, SliversAreMeasuredAtTheirSize) {
    // A tab reaching w x h into a 10 mm square; a 1e-12 mm^2 rule must let the first through and
    // stop the second.
    const PolygonSet base = set_of(rect(0, 0, 10, 10));
    struct Case {
        double w, h;
        bool over;
    };
    for (const Case& c : {Case{1e-7, 1e-6, false}, Case{1e-5, 1e-4, true}}) {
        // The clip box starts w inside the base's right edge, so only a w x h strip overlaps. The
        // areas are 1e-7 x 1e-6 = 1e-13 and 1e-5 x 1e-4 = 1e-9, one on each side of 1e-12.
        auto overlap = polygon_intersection(base, set_of(rect(10 - c.w, 3, 20, 3 + c.h)));
        ASSERT_TRUE(overlap);
        double area = area_of(*overlap);
        // The tolerance is a millionth of the expected area. An absolute 1e-12 would accept 0 for
        // the first strip.
        EXPECT_NEAR(area, c.w * c.h, c.w * c.h * 1e-6);
        EXPECT_EQ(area > 1e-12, c.over) << area;
    }
    // The grid keeps points within a step: coordinates come back within 1e-8 mm.
    auto same = polygon_union(set_of(rect(0.123456789, 1.5, 7.25, 9.987654321)), {});
    ASSERT_TRUE(same);
    for (const Vec2& p : (*same)[0].exterior) {
        EXPECT_TRUE(std::fabs(p[0] - 0.123456789) <= 1e-8 || std::fabs(p[0] - 7.25) <= 1e-8) << p[0];
        EXPECT_TRUE(std::fabs(p[1] - 1.5) <= 1e-8 || std::fabs(p[1] - 9.987654321) <= 1e-8) << p[1];
    }
    // A sliver is still a valid polygon: validity has no area rule.
    EXPECT_EQ(polygon_invalid_reason(polygon_from_ring({{0, 0}, {1e-6, 0}, {0, 2e-7}})), std::nullopt);
}

TEST(PolygonBooleanTest, BadCoordinatesAreErrors) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const PolygonSet good = set_of(rect(0, 0, 1, 1));
    struct Case {
        PolygonRing ring;
        std::string text;
    };
    // 5e10 mm is past the clipping library's own range (its exception becomes the error); 1e12 mm
    // does not even fit the integer grid.
    for (const Case& c : {Case{{{0, 0}, {nan, 0}, {1, 1}}, "polygon coordinate is not a finite number"},
                          Case{{{0, 0}, {1, 0}, {1, -inf}}, "polygon coordinate is not a finite number"},
                          Case{{{0, 0}, {5e10, 0}, {1, 1}}, "polygon coordinate is out of range"},
                          Case{{{0, 0}, {1, 0}, {1, -1e12}}, "polygon coordinate is out of range"}}) {
        for (PolygonOp op : {PolygonOp::Union, PolygonOp::Difference, PolygonOp::Intersection, PolygonOp::Xor}) {
            auto as_subject = polygon_boolean(op, set_of(c.ring), good);
            ASSERT_FALSE(as_subject);
            EXPECT_EQ(as_subject.error().to_string(), c.text);
            // Here the bad ring is a hole in the clip operand under a finite exterior, so checking
            // only subjects or only exteriors would let it through.
            auto as_hole = polygon_boolean(op, good, {Polygon{rect(-1, -1, 2, 2), {c.ring}}});
            ASSERT_FALSE(as_hole);
            EXPECT_EQ(as_hole.error().to_string(), c.text);
        }
        auto area = polygon_set_area(set_of(c.ring));
        ASSERT_FALSE(area);
        EXPECT_EQ(area.error().to_string(), c.text);
        EXPECT_FALSE(ring_signed_area(c.ring));
        EXPECT_TRUE(polygon_invalid_reason(polygon_from_ring(c.ring)).has_value());
    }
    auto triangles = triangulate_polygon(polygon_from_ring({{0, 0}, {1, nan}, {1, 1}}));
    ASSERT_FALSE(triangles);
    EXPECT_EQ(triangles.error().to_string(), "polygon coordinate is not a finite number");
}

TEST(PolygonAreaTest, SignedRingAndRegionAreas) {
    PolygonRing ccw = rect(0, 0, 3, 2);
    PolygonRing cw(ccw.rbegin(), ccw.rend());
    EXPECT_EQ(*ring_signed_area(ccw), 6);
    EXPECT_EQ(*ring_signed_area(cw), -6);
    // A repeated closing point changes nothing.
    PolygonRing closed = ccw;
    closed.push_back(ccw.front());
    EXPECT_EQ(*ring_signed_area(closed), 6);
    EXPECT_EQ(*ring_signed_area({{0, 0}, {1, 1}}), 0);
    // Holes subtract whatever their orientation; polygons add.
    PolygonSet set{Polygon{rect(0, 0, 10, 10), {rect(1, 1, 3, 3), cw}}, polygon_from_ring(rect(20, 0, 21, 1))};
    // The box of 4 runs counter-clockwise and the one of 6 clockwise, yet both subtract. They also
    // overlap by 2, and that part is taken off twice: the result is 91, the sum over rings, not 93
    // as for the region left uncovered.
    EXPECT_NEAR(area_of(set), 100 - 4 - 6 + 1, 1e-12);
    EXPECT_EQ(area_of({}), 0);
}

TEST(PolygonValidityTest, Reasons) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        Polygon polygon;
        std::optional<std::string> reason;
    };
    const PolygonRing outer = rect(0, 0, 10, 10);
    // A ring must keep three distinct points after rounding to the grid: (1,0) and (1 + 1e-9,
    // 1e-9) become one. The collinear ring has three, passes that count and is refused because it
    // runs back over itself. A hole may touch the exterior at a point, as at (0,5), but the
    // contour that visits (1,1) twice counts as crossing itself.
    const Case cases[] = {
        {"square", polygon_from_ring(outer), std::nullopt},
        {"closed ring", polygon_from_ring({{0, 0}, {1, 0}, {1, 1}, {0, 0}}), std::nullopt},
        {"square with holes", Polygon{outer, {rect(1, 1, 4, 4), rect(5, 5, 9, 9)}}, std::nullopt},
        {"hole touching the outer contour at a corner", Polygon{outer, {{{0, 5}, {3, 4}, {3, 6}}}}, std::nullopt},
        {"nan", polygon_from_ring({{0, 0}, {1, nan}, {1, 1}}), "a coordinate is not a finite number"},
        {"far", polygon_from_ring({{0, 0}, {1e11, 0}, {1, 1}}), "a coordinate is out of range"},
        {"two points", polygon_from_ring({{0, 0}, {1, 0}}), "the contour has fewer than 3 distinct points"},
        {"doubled point", polygon_from_ring({{0, 0}, {1, 0}, {1, 0}, {0, 0}}),
         "the contour has fewer than 3 distinct points"},
        {"points closer than the grid", polygon_from_ring({{0, 0}, {1, 0}, {1 + 1e-9, 1e-9}}),
         "the contour has fewer than 3 distinct points"},
        {"bow tie", polygon_from_ring({{0, 0}, {2, 2}, {2, 0}, {0, 2}}), "the contour crosses itself"},
        {"figure eight touching itself", polygon_from_ring({{0, 0}, {1, 1}, {2, 0}, {2, 2}, {1, 1}, {0, 2}}),
         "the contour crosses itself"},
        {"spike", polygon_from_ring({{0, 0}, {4, 0}, {4, 4}, {4, 6}, {4, 5}, {0, 4}}), "the contour crosses itself"},
        {"collinear", polygon_from_ring({{0, 0}, {1, 0}, {2, 0}}), "the contour crosses itself"},
        {"hole crossing itself", Polygon{outer, {{{1, 1}, {3, 3}, {3, 1}, {1, 3}}}}, "a hole crosses itself"},
        {"hole with two points", Polygon{outer, {{{1, 1}, {2, 2}}}}, "a hole has fewer than 3 distinct points"},
        {"hole crossing the outer contour", Polygon{outer, {rect(8, 8, 12, 12)}}, "a hole crosses the outer contour"},
        {"hole outside", Polygon{outer, {rect(20, 20, 22, 22)}}, "a hole lies outside the outer contour"},
        {"hole equal to the outer contour", Polygon{outer, {outer}}, "a hole lies outside the outer contour"},
        {"holes crossing", Polygon{outer, {rect(1, 1, 5, 5), rect(4, 4, 8, 8)}}, "two holes cross each other"},
        {"hole in a hole", Polygon{outer, {rect(1, 1, 9, 9), rect(3, 3, 5, 5)}}, "a hole lies inside another hole"},
    };
    for (const Case& c : cases) EXPECT_EQ(polygon_invalid_reason(c.polygon), c.reason) << c.name;
}

TEST(PolygonTriangulationTest, AreasAddUpWithHoles) {
    struct Case {
        const char* name;
        Polygon polygon;
        double area;
    };
    PolygonRing clockwise_l{{0, 0}, {0, 4}, {1, 4}, {1, 1}, {3, 1}, {3, 0}};
    // The areas by hand: the comb is a 5 x 1 spine plus three 1 x 2 teeth, 11; the hole that
    // touches both sides has diagonals 10 and 4, so 100 - 20 = 80. The last ring has two points
    // and must succeed with no area rather than give an error.
    const Case cases[] = {
        {"square", polygon_from_ring(rect(0, 0, 2, 3)), 6},
        {"clockwise L", polygon_from_ring(clockwise_l), 6},
        {"comb",
         polygon_from_ring(
             {{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}),
         11},
        {"square hole", Polygon{rect(0, 0, 10, 10), {rect(2, 2, 8, 8)}}, 64},
        {"holes side by side", Polygon{rect(0, 0, 10, 4), {rect(1, 1, 3, 3), rect(4, 1, 6, 3), rect(7, 1, 9, 3)}}, 28},
        {"holes one above the other",
         Polygon{rect(0, 0, 4, 10), {rect(1, 1, 3, 3), rect(1, 4, 3, 6), rect(1, 7, 3, 9)}}, 28},
        {"collinear points", polygon_from_ring({{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}), 4},
        // Rings that touch at points: the parts of the polygon hang together only there.
        {"hole touching the exterior twice", Polygon{rect(0, 0, 10, 10), {{{0, 5}, {5, 3}, {10, 5}, {5, 7}}}}, 80},
        {"holes touching each other and the exterior",
         Polygon{rect(0, 0, 10, 10),
                 {{{0, 5}, {3, 4}, {5, 5}, {3, 6}}, {{5, 5}, {7, 4}, {10, 5}, {7, 6}}, {{5, 5}, {6, 8}, {4, 8}}}},
         100 - 5 - 5 - 3},
        {"degenerate", polygon_from_ring({{0, 0}, {1, 0}}), 0},
    };
    for (const Case& c : cases) {
        auto triangles = triangulate_polygon(c.polygon);
        ASSERT_TRUE(triangles) << c.name << ": " << triangles.error().to_string();
        EXPECT_NEAR(triangles_area(*triangles), c.area, 1e-9) << c.name;
    }
}

TEST(PolygonTriangulationTest, RefusesWhatItCannotCover) {
    for (const Polygon& polygon :
         {polygon_from_ring({{0, 0}, {2, 2}, {2, 0}, {0, 2}}), Polygon{rect(0, 0, 10, 10), {rect(20, 20, 22, 22)}},
          Polygon{rect(0, 0, 10, 10), {rect(8, 8, 12, 12)}}}) {
        // The bow tie's two lobes cancel to a signed area of 0, the same as a two-point ring, yet
        // it must be an error here and not an empty success like the degenerate case above.
        auto triangles = triangulate_polygon(polygon);
        ASSERT_FALSE(triangles) << polygon.exterior.size() << " " << polygon.holes.size();
        EXPECT_EQ(triangles.error().to_string(), "polygon could not be triangulated");
    }
}

TEST(PolygonTriangulationTest, RandomBooleanResultsTriangulate) {
    // Regions folded from overlapping circles and boxes: many holes, touching rings, collinear runs.
    std::uint32_t seed = 7;
    // The fixed seed repeats the same number sequence on each run, with unsigned arithmetic
    // wrapping at 32 bits. Dropping the low 8 bits leaves 24, and dividing by 2^24 gives a value
    // from 0 up to but not including 1.
    auto uniform = [&] {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / double(1u << 24);
    };
    std::size_t polygons = 0;
    for (int trial = 0; trial < 60; ++trial) {
        PolygonSet region;
        // Regions are folded from 5 to 24 shapes. Every third is a circle of 8 to 40 points;
        // shapes 3, 7, 11 and so on are subtracted, the others xored in.
        for (int i = 0; i < 5 + trial % 20; ++i) {
            const double x = uniform() * 20, y = uniform() * 20;
            PolygonRing ring = i % 3 == 0 ? circle({x, y}, 1 + uniform() * 5, 8 + (i % 5) * 8)
                                          : rect(x, y, x + uniform() * 8, y + uniform() * 6);
            auto next = i % 4 == 3 ? polygon_difference(region, set_of(ring)) : polygon_xor(region, set_of(ring));
            ASSERT_TRUE(next);
            region = *next;
        }
        for (const Polygon& polygon : region) {
            ++polygons;
            ASSERT_EQ(polygon_invalid_reason(polygon), std::nullopt) << trial;
            auto triangles = triangulate_polygon(polygon);
            ASSERT_TRUE(triangles) << trial << ": " << triangles.error().to_string();
            const double area = area_of({polygon});
            EXPECT_NEAR(triangles_area(*triangles), area, 1e-9 * std::max(1.0, area)) << trial;
        }
    }
    // Guards against an empty pass: if the regions came out empty, the inner loop would check
    // nothing.
    EXPECT_GT(polygons, 100u);
}

TEST(PolygonTriangulationTest, BooleanResultsTriangulate) {
    // A disc with four round holes, made by the Booleans, triangulates to its measured area.
    PolygonSet region = set_of(circle({0, 0}, 10, 64));
    for (Vec2 c : {Vec2{5, 0}, Vec2{-5, 0}, Vec2{0, 5}, Vec2{0, -5}}) {
        // Each hole has radius 2 at distance 5, so it spans 3 to 7 from the centre of a disc of
        // 10, and neighbouring centres are about 7.07 apart, more than 4. None can merge or break
        // the rim, which leaves one polygon with four holes.
        auto next = polygon_difference(region, set_of(circle(c, 2, 32)));
        ASSERT_TRUE(next);
        region = *next;
    }
    ASSERT_EQ(region.size(), 1u);
    ASSERT_EQ(region[0].holes.size(), 4u);
    EXPECT_EQ(polygon_invalid_reason(region[0]), std::nullopt);
    auto triangles = triangulate_polygon(region[0]);
    ASSERT_TRUE(triangles);
    EXPECT_NEAR(triangles_area(*triangles), area_of(region), 1e-9);
}

TEST(PolygonTriangulationTest, ManyHolesCoverTheRegionExactly) {
    // Large polygons take the indexed path (hole bridges and ear tests through a grid of cells).
    // The triangles must still cover the region exactly: their areas add up to it, and their union
    // differs from it by nothing, so that no two overlap and none leaves it.
    auto plate = [](PolygonRing exterior, int columns, int rows, auto hole_at) {
        Polygon polygon{std::move(exterior), {}};
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) polygon.holes.push_back(hole_at(c, r));
        }
        return polygon;
    };
    struct Case {
        const char* name;
        Polygon polygon;
        bool check_union;
    };
    const Case cases[] = {
        {"round holes in rows",
         plate(rect(0, 0, 210, 110), 20, 10,
               [](int c, int r) {
                   return circle({10.0 + 10 * c, 10.0 + 10 * r}, 3, 64);
               }),
         false},
        {"round holes, union checked",
         plate(rect(0, 0, 60, 40), 5, 3,
               [](int c, int r) {
                   return circle({10.0 + 10 * c, 10.0 + 10 * r}, 3, 16);
               }),
         true},
        // Every bridge ray runs along hole corners and horizontal edges of the holes to its left.
        {"square holes on one line per row",
         plate(rect(0, 0, 60, 34), 7, 4,
               [](int c, int r) { return rect(2.0 + 8 * c, 2.0 + 8 * r, 6.0 + 8 * c, 6.0 + 8 * r); }),
         true},
        // Staggered holes of different sizes and point counts, in a comb whose teeth the rays meet.
        {"staggered holes in a comb",
         plate({{0, 0}, {120, 0}, {120, 70}, {100, 70}, {100, 50}, {80, 50}, {80, 70}, {0, 70}}, 7, 3,
               [](int c, int r) {
                   return circle({6.0 + 10 * c + (r % 2) * 4.5, 6.0 + 11 * r}, 1.5 + 0.25 * ((c + r) % 4),
                                 7 + (c * 5 + r * 3) % 13);
               }),
         true},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(polygon_invalid_reason(c.polygon), std::nullopt) << c.name;
        auto triangles = triangulate_polygon(c.polygon);
        ASSERT_TRUE(triangles) << c.name << ": " << triangles.error().to_string();
        const double area = area_of({c.polygon});
        EXPECT_NEAR(triangles_area(*triangles), area, 1e-9 * area) << c.name;
        if (!c.check_union) continue;
        // Read even-odd, overlapping triangles would cancel: union them pairwise instead, so that
        // no operand holds two of them.
        std::vector<PolygonSet> level;
        for (const PolygonTriangle& t : *triangles) level.push_back({polygon_from_ring({t[0], t[1], t[2]})});
        // Each pass unions neighbours and about halves the list, for example 7, 4, 2, 1. Where two
        // triangles overlap, the union counts the shared part once while triangles_area counted it
        // twice, so the covered area falls short.
        while (level.size() > 1) {
            std::vector<PolygonSet> next;
            for (std::size_t i = 0; i + 1 < level.size(); i += 2) {
                auto merged = polygon_union(level[i], level[i + 1]);
                ASSERT_TRUE(merged);
                next.push_back(std::move(*merged));
            }
            if (level.size() % 2 == 1) next.push_back(std::move(level.back()));
            level = std::move(next);
        }
        const PolygonSet& covered = level.front();
        auto difference = polygon_xor(covered, {c.polygon});
        ASSERT_TRUE(difference);
        // Xor keeps what is covered outside the polygon as well as what is missed inside it, so a
        // gap and an excess of equal size cannot cancel as they could in a plain area comparison.
        EXPECT_LT(area_of(*difference), 1e-6) << c.name;
        EXPECT_NEAR(area_of(covered), area, 1e-6) << c.name;
    }
}

}  // namespace
}  // namespace cad
