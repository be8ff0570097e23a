// A flat pattern placed as a drawing view: its outline's corner on the placement at the scale,
// a round hole's circle halved with its 33-point edge, the bend note moved but not scaled, the
// caption upper-cased 22 mm below on the first "VIEW_LABELS" layer, the new id, and the refusals.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "drawing/view_flat_pattern.h"
#include "support/special_values.h"

namespace cad {
namespace {

namespace de = drawing_entity;
using cad::test::kInf;

FlatLoop circle(Vec2 c, double r) {
    FlatLoop loop;
    for (int i = 0; i < 64; ++i) {
        const double a = 2 * std::numbers::pi * i / 64;
        loop.points.push_back({c[0] + r * std::cos(a), c[1] + r * std::sin(a)});
    }
    return loop;
}

// An outline over x 10..110 and y -5..45 with a round hole of radius 8 and one bend.
FlatPattern plate() {
    FlatPattern p;
    p.loops = {FlatLoop{{{10, -5}, {110, -5}, {110, 45}, {10, 45}}, true}, circle({40, 20}, 8)};
    p.outline_loop_count = 1;
    p.cutout_loops = {1};
    p.holes = {FlatHole{{40, 20}, 1, 8}};
    p.bend_lines = {BendLine{{70, -5}, {70, 45}, 90, 1, false}};
    return p;
}

TEST(FlatPatternView, PlacedScaledAndLabelled) {
    std::vector<Layer> layers{Layer{"VIEW_LABELS", {}}, Layer{"VIEW_LABELS", {}}};
    std::vector<DrawingView> views;
    auto id = place_flat_pattern_view(layers, views, "Flat Pattern", plate(), 0.5, {20, 30});
    ASSERT_TRUE(id) << id.error();
    EXPECT_EQ(*id, 1u);
    ASSERT_EQ(views.size(), 1u);
    const DrawingView& view = views[0];
    EXPECT_EQ(view.name, "Flat Pattern");
    EXPECT_EQ(view.scale, 0.5);
    ASSERT_EQ(view.edges.size(), 2u);
    const std::vector<Point2>& outline = view.edges[0].points;
    // The outline's corners, wherever the ring starts.
    EXPECT_NE(std::ranges::find(outline, Point2{20, 30}), outline.end());
    EXPECT_NE(std::ranges::find(outline, Point2{70, 55}), outline.end());
    EXPECT_EQ(view.edges[1].points.size(), 33u);
    EXPECT_EQ(view.edges[1].points.front(), view.edges[1].points.back());
    ASSERT_EQ(layers.size(), 5u);  // the two label layers, then PROFILE, BEND, NOTES
    EXPECT_EQ(layers[2].name, "PROFILE");
    EXPECT_EQ(std::get<de::Circle>(layers[2].entities[1]).radius, 4);
    const auto& note = std::get<de::Text>(layers[4].entities[0]);
    EXPECT_EQ(note.height, 2.5) << "texts keep their height";
    EXPECT_EQ(layers[0].entities,
              (std::vector<DrawingEntity>{de::Text{{20, 8}, "FLAT PATTERN", 2.5, 0, TextRole::Auto}}));
    EXPECT_TRUE(layers[1].entities.empty());

    views.push_back(DrawingView{});
    views.back().id = 41;
    EXPECT_EQ(*place_flat_pattern_view(layers, views, "Again", plate(), 1, {0, 0}), 42u);
    views.back().id = std::numeric_limits<ViewId>::max();
    EXPECT_EQ(place_flat_pattern_view(layers, views, "Full", plate(), 1, {0, 0}).error(),
              "flat-pattern view: view identifiers exhausted");
}

TEST(FlatPatternView, RefusalsBeforeAnythingIsBuilt) {
    FlatPattern no_outline = plate();
    no_outline.loops[0].points = {{kInf, 0}, {1, 1}, {2, 0}};
    struct Case {
        double scale;
        Point2 placement;
        FlatPattern pattern;
        const char* message;
    };
    for (const Case& c : {Case{0, {0, 0}, plate(), "flat-pattern view: scale must be finite and positive"},
                          Case{-1, {0, 0}, plate(), "flat-pattern view: scale must be finite and positive"},
                          Case{kInf, {0, 0}, plate(), "flat-pattern view: scale must be finite and positive"},
                          Case{1, {kInf, 0}, plate(), "flat-pattern view: placement must be finite"},
                          // The flat pattern is drawn before its outline is measured, so its own
                          // refusal of a contour that is not finite comes first.
                          Case{1, {0, 0}, no_outline, "flat pattern requires finite closed contours"}}) {
        std::vector<Layer> layers;
        std::vector<DrawingView> views;
        EXPECT_EQ(place_flat_pattern_view(layers, views, "F", c.pattern, c.scale, c.placement).error(), c.message);
        EXPECT_TRUE(layers.empty());
        EXPECT_TRUE(views.empty());
    }
    std::vector<Layer> layers;
    std::vector<DrawingView> views;
    auto refused = place_flat_pattern_view(layers, views, "F", FlatPattern{}, 1, {0, 0});
    EXPECT_FALSE(refused);
    EXPECT_TRUE(layers.empty());
}

}  // namespace
}  // namespace cad
