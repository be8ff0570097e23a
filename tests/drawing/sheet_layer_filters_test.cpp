// The in-place filters of sheet layers and view point lists: layers replaced by exact name,
// hidden lines that repeat a shaded view's hidden edges within 1e-9 in stored order (NaN never
// matching) or a section view's exactly, entities equal to given ones or flagged through a shared
// cursor, edge pieces shrunk to a point, and the near-duplicate and fitting rules of point and
// position lists. Every filter keeps its survivors in order.

#include "drawing/sheet_layer_filters.h"

#include <gtest/gtest.h>

#include <limits>
#include "support/special_values.h"

namespace cad {
namespace {

using cad::test::kNaN;
using drawing_entity::Arc;
using drawing_entity::Circle;
using drawing_entity::Line;
using drawing_entity::Polyline;
using drawing_entity::Text;

Polyline poly(std::vector<Point2> points) { return Polyline{std::move(points), false, std::nullopt, {}}; }

TEST(SheetLayerFilters, LayersGoByExactName) {
    std::vector<Layer> layers{{"VIEW_LABELS", {}}, {"NOTES", {}}, {"view_labels", {}}, {"VIEW_LABELS", {}}};
    remove_layers_named(layers, "VIEW_LABELS");
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0].name, "NOTES");
    EXPECT_EQ(layers[1].name, "view_labels");
}

TEST(SheetLayerFilters, ShadedViewDuplicatesMatchWithinATolerance) {
    const std::vector<Point2> edge{{0, 0}, {10, 0.0000000005}};
    const std::vector<Point2> reversed{{10, 0}, {0, 0}};
    const std::vector<Point2> with_nan{{kNaN, 0}, {1, 1}};
    struct Case {
        const char* name;
        DrawingEntity entity;
        std::vector<std::vector<Point2>> references;
        bool removed;
    };
    const Case cases[] = {
        {"line within 1e-9", Line{{0, 0}, {10, 0}}, {edge}, true},
        {"reversed reference", Line{{0, 0}, {10, 0}}, {reversed}, false},
        {"polyline in order", poly({{0, 0}, {10, 0}}), {reversed, edge}, true},
        {"one point more", poly({{0, 0}, {10, 0}, {10, 5}}), {edge}, false},
        {"2e-9 away", Line{{0, 2e-9}, {10, 0}}, {edge}, false},
        {"NaN on both sides", Line{{kNaN, 0}, {1, 1}}, {with_nan}, false},
        {"arc", Arc{{0, 0}, 10, 0, 1, true}, {edge}, false},
        {"text", Text{{0, 0}, "A", 2.5, 0, TextRole::Auto}, {edge}, false},
        {"empty polyline, empty reference", poly({}), {{}}, true},
        {"no references", Line{{0, 0}, {10, 0}}, {}, false},
    };
    for (const Case& c : cases) {
        std::vector<std::span<const Point2>> refs(c.references.begin(), c.references.end());
        std::vector<DrawingEntity> entities{Text{{1, 1}, "keep", 1, 0, TextRole::Auto}, c.entity};
        remove_shaded_view_hidden_duplicates(entities, refs);
        EXPECT_EQ(entities.size(), c.removed ? 1u : 2u) << c.name;
    }
}

TEST(SheetLayerFilters, SectionViewDuplicatesMatchExactly) {
    const std::vector<Point2> edge{{0, 0}, {10, 0}};
    const std::vector<std::span<const Point2>> refs{edge};
    struct Case {
        const char* name;
        DrawingEntity entity;
        bool removed;
    };
    const Case cases[] = {
        {"equal polyline", poly({{0, 0}, {10, 0}}), true},
        {"minus zero equals zero", poly({{-0.0, 0}, {10, -0.0}}), true},
        {"5e-10 away", poly({{0, 0}, {10, 5e-10}}), false},
        {"a line is not compared", Line{{0, 0}, {10, 0}}, false},
    };
    for (const Case& c : cases) {
        std::vector<DrawingEntity> entities{c.entity};
        remove_section_view_hidden_duplicates(entities, refs);
        EXPECT_EQ(entities.empty(), c.removed) << c.name;
    }
}

TEST(SheetLayerFilters, EqualAndFlaggedEntities) {
    const DrawingEntity a = Line{{0, 0}, {1, 0}};
    const DrawingEntity b = Circle{{0, 0}, 1};
    const DrawingEntity c = Line{{0, 0}, {1, 1e-12}};
    std::vector<DrawingEntity> entities{a, b, c, a};
    remove_equal_entities(entities, std::vector<DrawingEntity>{a, Circle{{0, 0}, 2}});
    EXPECT_EQ(entities, (std::vector<DrawingEntity>{b, c}));

    // Every member counts, and a coordinate that is not a number equals the same bits: an entity
    // drawn from such a point can still be taken off again.
    const DrawingEntity with_nan = poly({{kNaN, 0}, {1, 1}});
    const DrawingEntity arc = Arc{{0, 0}, 1, 0, 1, false};
    const DrawingEntity text = Text{{0, 0}, "A", 2.5, 0, TextRole::Note};
    const DrawingEntity closed = Polyline{{{kNaN, 0}, {1, 1}}, true, std::nullopt, {}};
    const DrawingEntity turned = Text{{0, 0}, "A", 2.5, 0.5, TextRole::Note};
    const DrawingEntity clockwise = Arc{{0, 0}, 1, 0, 1, true};
    std::vector<DrawingEntity> drawn{with_nan, arc, text, closed, turned, clockwise};
    remove_equal_entities(drawn, std::vector<DrawingEntity>{poly({{kNaN, 0}, {1, 1}}), arc, text});
    EXPECT_EQ(drawn.size(), 3u);
    ASSERT_TRUE(std::holds_alternative<Polyline>(drawn[0]));
    EXPECT_TRUE(std::get<Polyline>(drawn[0]).closed);
    EXPECT_EQ(drawn[1], turned);
    EXPECT_EQ(drawn[2], clockwise);

    // Two layers share one flag list: the cursor carries on where the first layer stopped.
    const std::vector<bool> flags{true, false, false, true, true};
    std::size_t cursor = 0;
    std::vector<DrawingEntity> first{a, b};
    std::vector<DrawingEntity> second{a, b, c};
    remove_flagged_entities(first, flags, cursor);
    remove_flagged_entities(second, flags, cursor);
    EXPECT_EQ(first, (std::vector<DrawingEntity>{b}));
    EXPECT_EQ(second, (std::vector<DrawingEntity>{a}));
    EXPECT_EQ(cursor, 5u);
}

TEST(SheetLayerFilters, DegenerateEdgePiecesAndNearDuplicates) {
    auto edge = [](std::vector<Point2> points) {
        return ViewEdge{std::move(points), true, std::nullopt, std::nullopt};
    };
    std::vector<ViewEdge> edges{edge({{0, 0}, {1e-10, 0}, {1e-10, 1e-10}}), edge({{0, 0}, {2e-9, 0}}), edge({{5, 5}}),
                                edge({}), edge({{0, 0}, {0, 0}, {0, 3}})};
    drop_degenerate_edges(edges);
    ASSERT_EQ(edges.size(), 2u);
    EXPECT_EQ(edges[0].points.size(), 2u);
    EXPECT_EQ(edges[1].points.size(), 3u);

    // Compared with the last point kept, not the last one seen; a kept point keeps its number.
    std::vector<TaggedPoint> points{{{0, 0}, 1}, {{5e-10, 0}, 2}, {{9e-10, 9e-10}, 3}, {{1e-9, 0}, 4}, {{0, 0}, 5}};
    dedup_close_points(points);
    EXPECT_EQ(points, (std::vector<TaggedPoint>{{{0, 0}, 1}, {{1e-9, 0}, 4}, {{0, 0}, 5}}));

    std::vector<double> positions{0, 1e-6, 1.5e-6, 2.4e-6, 3};
    dedup_positions(positions);
    EXPECT_EQ(positions, (std::vector<double>{0, 1.5e-6, 3}));

    std::vector<double> fitting{-2e-6, -5e-7, 5, 8, 8.0000005, 9};
    keep_fitting_positions(fitting, 0, 10, 2);
    EXPECT_EQ(fitting, (std::vector<double>{-5e-7, 5, 8, 8.0000005}));
}

}  // namespace
}  // namespace cad
