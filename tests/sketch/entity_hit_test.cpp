// The measures from a sketch point to its entities: the distance to every kind of entity, the
// arc's far side measured to its nearer end, the zero-length line to its start, the curves that
// give nothing to measure as +inf; the characteristic points that box selection tests; the reach
// bound never drops an entity that a pick would take; the outlines of circles and arcs; entity
// sizes per kind (a table of exact values); the points a view frames an entity by.
#include "sketch/entity_hit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "support/special_values.h"

namespace cad {
namespace {

using cad::test::kInf;
using sketch::EntityGeo;

void expect_near(const Vec2& got, const Vec2& want, const char* what) {
    EXPECT_NEAR(got[0], want[0], 1e-12) << what;
    EXPECT_NEAR(got[1], want[1], 1e-12) << what;
}

TEST(SketchEntityDistance, EveryKind) {
    struct Case {
        const char* what;
        EntityGeo geo;
        Vec2 p;
        double expected;
    };
    const sketch::Arc upper_half{{0, 0}, {10, 0}, {-10, 0}};  // counter-clockwise over +Y
    const Case cases[] = {
        {"point", sketch::Point{{1, 1}}, {4, 5}, 5.0},
        {"line, beside its middle", sketch::Line{{0, 0}, {10, 0}}, {5, 3}, 3.0},
        {"line, past its end", sketch::Line{{0, 0}, {10, 0}}, {13, 4}, 5.0},
        {"zero-length line measures to its start", sketch::Line{{2, 2}, {2, 2}}, {5, 6}, 5.0},
        {"circle, outside", sketch::Circle{{0, 0}, 5}, {0, 8}, 3.0},
        {"circle, at its centre", sketch::Circle{{0, 0}, 5}, {0, 0}, 5.0},
        {"arc, within its angles", upper_half, {0, 12}, 2.0},
        {"arc, far side: the nearer end, not the circle", upper_half, {9, -3}, std::hypot(1.0, 3.0)},
        {"spline of one control point", sketch::Spline{{{1, 1}}}, {1, 1}, kInf},
        {"text without strokes", sketch::Text{{0, 0}, 5, ""}, {0, 0}, kInf},
    };
    for (const Case& c : cases) {
        const double d = sketch_entity_distance(c.geo, c.p[0], c.p[1]);
        if (std::isinf(c.expected)) {
            EXPECT_EQ(d, c.expected) << c.what;
        } else {
            EXPECT_NEAR(d, c.expected, 1e-12) << c.what;
        }
    }
}

TEST(SketchEntityDistance, FlattenedCurvesPassThroughTheirPoints) {
    // On the curve the flattening is exact at its samples and within a chord's sag between them.
    EXPECT_NEAR(sketch_entity_distance(sketch::Ellipse{{0, 0}, {10, 0}, 4}, 0, 4), 0.0, 1e-9);
    EXPECT_NEAR(sketch_entity_distance(sketch::Ellipse{{0, 0}, {10, 0}, 4}, 0, 7), 3.0, 1e-9);
    EXPECT_NEAR(sketch_entity_distance(sketch::Conic{{0, 0}, {5, 5}, {10, 0}, 1}, 0, 0), 0.0, 1e-12);
    EXPECT_NEAR(sketch_entity_distance(sketch::Spline{{{0, 0}, {5, 0}, {10, 0}}}, 5, 2), 2.0, 1e-9);
}

TEST(EntitySamplePoints, CharacteristicPoints) {
    const auto circle = entity_sample_points(sketch::Circle{{1, 1}, 2});
    ASSERT_EQ(circle.size(), 4u);
    EXPECT_EQ(circle[0], (Vec2{3, 1}));
    EXPECT_EQ(circle[3], (Vec2{1, -1}));
    // A quarter arc from +X to +Y: its ends and the point at 45 degrees.
    const auto arc = entity_sample_points(sketch::Arc{{0, 0}, {2, 0}, {0, 2}});
    ASSERT_EQ(arc.size(), 3u);
    EXPECT_NEAR(arc[2][0], std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(arc[2][1], std::sqrt(2.0), 1e-12);
    EXPECT_EQ(entity_sample_points(sketch::Ellipse{{0, 0}, {4, 0}, 2}).size(), 16u);
    EXPECT_EQ(entity_sample_points(sketch::Spline{{{0, 0}, {1, 1}, {2, 0}}}).size(), 33u);
}

TEST(EntityWithinReach, NeverDropsWhatAPickWouldTake) {
    const EntityGeo shapes[] = {
        sketch::Line{{0, 0}, {10, 3}}, sketch::Ellipse{{0, 0}, {2, 6}, 9}, sketch::Conic{{0, 0}, {5, 9}, {10, 0}, 2.5},
        sketch::Spline{{{0, 0}, {4, 8}, {6, -8}, {10, 0}}},  // overshoots the hull of its points
    };
    for (const EntityGeo& geo : shapes) {
        for (double x = -15; x <= 25; x += 0.5) {
            for (double y = -15; y <= 15; y += 0.5) {
                const double reach = 1.0;
                if (sketch_entity_distance(geo, x, y) < reach) {
                    EXPECT_TRUE(entity_within_reach(geo, {x, y}, reach)) << geo.index() << " at " << x << "," << y;
                }
            }
        }
    }
    EXPECT_FALSE(entity_within_reach(sketch::Line{{0, 0}, {10, 0}}, {5, 30}, 1.0));
}

TEST(EntityOutlinePoints, CirclesAndArcsOutlineEvenly) {
    const auto circle = entity_outline_points(sketch::Circle{{1, 2}, 3});
    ASSERT_EQ(circle.size(), 32u);
    expect_near(circle[0], {4, 2}, "k = 0");
    expect_near(circle[8], {1, 5}, "a quarter turn");
    expect_near(circle[16], {-2, 2}, "a half turn");

    // A quarter arc from angle 0 to pi/2: 33 points from its start to its end.
    const auto arc = entity_outline_points(sketch::Arc{{0, 0}, {2, 0}, {0, 2}});
    ASSERT_EQ(arc.size(), 33u);
    expect_near(arc.front(), {2, 0}, "the start");
    expect_near(arc.back(), {0, 2}, "the end");
    const double h = std::sqrt(2.0);
    expect_near(arc[16], {h, h}, "the middle");

    // An arc across angle 0 runs counter-clockwise through it.
    const auto wrap = entity_outline_points(sketch::Arc{{0, 0}, {0, -1}, {0, 1}});
    ASSERT_EQ(wrap.size(), 33u);
    expect_near(wrap[16], {1, 0}, "through angle 0");

    const auto line = entity_outline_points(sketch::Line{{0, 0}, {5, 0}});
    EXPECT_FALSE(line.empty()) << "other kinds give their sample points";
}

TEST(EntitySize, ByKind) {
    struct Case {
        const char* what;
        sketch::EntityGeo geo;
        std::optional<double> size;
    };
    const Case cases[] = {
        {"point", sketch::Point{{1, 1}}, std::nullopt},
        {"line", sketch::Line{{0, 0}, {3, 4}}, 5.0},
        {"circle", sketch::Circle{{9, 9}, 2.5}, 2.5},
        {"arc", sketch::Arc{{1, 1}, {4, 5}, {1, 6}}, 5.0},
        {"ellipse, minor smaller", sketch::Ellipse{{0, 0}, {6, 8}, 4}, 4.0},
        {"ellipse, major smaller", sketch::Ellipse{{0, 0}, {0, 3}, 7}, 3.0},
        {"ellipse, minor not a number", sketch::Ellipse{{0, 0}, {6, 8}, std::nan("")}, 10.0},
        {"conic", sketch::Conic{{0, 0}, {5, 5}, {6, 8}, 0.5}, 10.0},
        {"spline", sketch::Spline{{{0, 0}, {3, 4}, {1, 0}}}, 5.0},
        {"spline without points", sketch::Spline{}, 0.0},
        {"text", sketch::Text{{0, 0}, 3.5, "A"}, 3.5},
    };
    for (const Case& c : cases) EXPECT_EQ(entity_size(c.geo), c.size) << c.what;
}

TEST(SketchEntitySamples, FramePointsOfEachKind) {
    std::vector<Vec2> out;
    sketch_entity_samples(sketch::Circle{{1, 2}, 3}, out);
    ASSERT_EQ(out.size(), 32u);
    for (const Vec2& p : out) EXPECT_NEAR(std::hypot(p[0] - 1, p[1] - 2), 3.0, 1e-12);
    out.clear();
    // A quarter arc counter-clockwise from (2, 0) to (0, 2): 17 points from its start to its end.
    sketch_entity_samples(sketch::Arc{{0, 0}, {2, 0}, {0, 2}}, out);
    ASSERT_EQ(out.size(), 17u);
    expect_near(out.front(), {2, 0}, "arc start");
    expect_near(out.back(), {0, 2}, "arc end");
    expect_near(out[8], {std::sqrt(2.0), std::sqrt(2.0)}, "arc middle");
    out.clear();
    sketch_entity_samples(sketch::Spline{{{0, 0}, {1, 5}, {2, 0}}}, out);
    EXPECT_EQ(out, (std::vector<Vec2>{{0, 0}, {1, 5}, {2, 0}})) << "a spline by its control points";
}

}  // namespace
}  // namespace cad
