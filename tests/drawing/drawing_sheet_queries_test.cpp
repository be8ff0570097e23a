// Questions asked of a sheet's geometry:
// - the right edge of a composed sheet over every entity kind, NaN passed over, an empty sheet
//   answering the start value (minus infinity or 0);
// - the segments of the annotation layers: only the four layers by their exact names, closed
//   polylines with their closing segment, curves and texts none, non-finite segments dropped;
// - dash lengths on the canvas, never below 1.5;
// - the nearest visible edge for a balloon: hidden edges never, the earlier edge and the earlier
//   view of equally near ones;
// - BOM row keys tell configurations of one part apart.
#include "drawing/drawing_sheet_queries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "drawing/drawing_tables_lists.h"
#include "support/annotation_segments.h"
#include "support/drawing_list_steps.h"
#include "support/special_values.h"

namespace cad {
namespace {

namespace de = drawing_entity;

using cad::test::kInf;
using cad::test::kNaN;

DrawingSheet sheet_of(std::vector<Layer> layers) { return DrawingSheet{std::move(layers)}; }

de::Polyline polyline(std::vector<Point2> points, bool closed) {
    return de::Polyline{std::move(points), closed, {}, {}};
}

ViewEdge edge(std::vector<Point2> points, bool visible = true) {
    return ViewEdge{std::move(points), visible, std::nullopt, std::nullopt};
}

DrawingView view(ViewId id, std::vector<ViewEdge> edges) {
    DrawingView v;
    v.id = id;
    v.edges = std::move(edges);
    return v;
}

TEST(DrawingSheetQueries, SheetMaxXOverEveryEntityKind) {
    const struct {
        const char* name;
        DrawingEntity entity;
        double x;
    } cases[] = {
        {"line", de::Line{{5, 0}, {-3, 9}}, 5},
        {"polyline", polyline({{1, 1}, {12, 0}, {4, 4}}, false), 12},
        {"circle", de::Circle{{10, 0}, 2.5}, 12.5},
        {"arc", de::Arc{{10, 0}, 4, 0, 0.1, false}, 14},  // its whole circle's box
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sheet_max_x(sheet_of({Layer{"ANY", {c.entity}}}), -kInf), c.x) << c.name;
        EXPECT_EQ(sheet_max_x(sheet_of({Layer{"ANY", {c.entity}}}), 100), 100) << c.name << ": the start is larger";
    }
    // A text's box reaches right of its anchor.
    de::Text text;
    text.position = {20, 0};
    text.value = "ABC";
    text.height = 5;
    EXPECT_GT(sheet_max_x(sheet_of({Layer{"NOTES", {text}}}), -kInf), 20);

    // Every layer counts; NaN never wins, and a NaN start gives way to the first number.
    const DrawingSheet mixed =
        sheet_of({Layer{"A", {de::Line{{kNaN, 0}, {3, 0}}}}, Layer{"B", {de::Line{{7, 0}, {1, 0}}}}});
    EXPECT_EQ(sheet_max_x(mixed, -kInf), 7);
    EXPECT_EQ(sheet_max_x(mixed, kNaN), 7);

    EXPECT_EQ(sheet_max_x(DrawingSheet{}, -kInf), -kInf);
    EXPECT_EQ(sheet_max_x(DrawingSheet{}, 0), 0);
}

TEST(DrawingSheetQueries, AnnotationLayerSegments) {
    const de::Polyline triangle = polyline({{0, 0}, {4, 0}, {0, 3}}, true);
    const struct {
        const char* name;
        Layer layer;
        std::size_t segments;
    } cases[] = {
        {"closed three points on NOTES", Layer{"NOTES", {triangle}}, 3},
        {"closed two points", Layer{"GD&T", {polyline({{0, 0}, {4, 0}}, true)}}, 1},
        {"open three points", Layer{"HOLE_CALLOUTS", {polyline({{0, 0}, {4, 0}, {0, 3}}, false)}}, 2},
        {"line", Layer{"BALLOONS", {de::Line{{0, 0}, {1, 1}}}}, 1},
        {"circle on BALLOONS", Layer{"BALLOONS", {de::Circle{{0, 0}, 3}}}, 0},
        {"lower-case name", Layer{"notes", {triangle}}, 0},
        {"a view's layer", Layer{"VISIBLE", {triangle}}, 0},
        {"hidden lines", Layer{"HIDDEN", {triangle}}, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(annotation_layer_segments(sheet_of({c.layer})).size(), c.segments) << c.name;

    // Layers then entities in order; a segment touching a NaN goes, the others of its polyline stay.
    const DrawingSheet sheet = sheet_of({Layer{"NOTES", {polyline({{0, 0}, {1, 0}, {kNaN, 5}, {2, 2}, {3, 3}}, false)}},
                                         Layer{"GD&T", {de::Line{{9, 9}, {8, 8}}}}});
    EXPECT_EQ(annotation_layer_segments(sheet),
              (std::vector<SheetSegment>{{{0, 0}, {1, 0}}, {{2, 2}, {3, 3}}, {{9, 9}, {8, 8}}}));
}

TEST(DrawingSheetQueries, DashLengthsNeverBelowOneAndAHalf) {
    const std::vector<double> pattern{3.0, 1.5, 0.1};
    EXPECT_EQ(canvas_dash_lengths(pattern, 4), (std::vector<float>{12.0f, 6.0f, 1.5f}));
    EXPECT_EQ(canvas_dash_lengths(pattern, 0.1), (std::vector<float>{1.5f, 1.5f, 1.5f}));
    EXPECT_TRUE(canvas_dash_lengths({}, 4).empty());
}

TEST(DrawingSheetQueries, BalloonPickTakesTheNearestVisibleEdgeEarliestOnTies) {
    // View 1: two edges sharing the vertex (10, 0), and a hidden edge right under (5, 1).
    // View 2: an edge as far from (20, 5) as view 1's second edge.
    const std::vector<DrawingView> views = {
        view(1, {edge({{0, 0}, {10, 0}}), edge({{10, 0}, {10, 10}}), edge({{0, 1}, {10, 1}}, false)}),
        view(2, {edge({{30, 0}, {30, 10}})}),
    };
    const auto at_vertex = nearest_visible_sheet_edge(views, {10, 0}, 4);
    ASSERT_TRUE(at_vertex);
    EXPECT_EQ(at_vertex->view, 1u);
    EXPECT_EQ(at_vertex->edge, 0u) << "the first of the two edges meeting there";
    EXPECT_EQ(at_vertex->distance, 0);

    const auto near_hidden = nearest_visible_sheet_edge(views, {5, 1}, 4);
    ASSERT_TRUE(near_hidden);
    EXPECT_EQ(near_hidden->edge, 0u) << "the hidden edge under the click is passed over";
    EXPECT_EQ(near_hidden->point, (Point2{5, 0}));
    EXPECT_FALSE(nearest_visible_sheet_edge(views, {5, 1}, 0.5)) << "only the hidden edge is in reach";

    const auto between = nearest_visible_sheet_edge(views, {20, 5}, 10);
    ASSERT_TRUE(between);
    EXPECT_EQ(between->view, 1u) << "the earlier view wins a tie";
    EXPECT_EQ(between->edge, 1u);

    const auto right = nearest_visible_sheet_edge(views, {28, 5}, 4);
    ASSERT_TRUE(right);
    EXPECT_EQ(right->view, 2u);
    EXPECT_EQ(right->point, (Point2{30, 5}));
    EXPECT_EQ(nearest_visible_sheet_edge(views, {28, 5}, 1.999), std::nullopt);
    EXPECT_TRUE(nearest_visible_sheet_edge(views, {28, 5}, 2)) << "the reach is inclusive";

    const std::vector<DrawingView> lone = {view(1, {edge({{5, 5}})})};
    EXPECT_EQ(nearest_visible_sheet_edge(lone, {5, 5}, 4), std::nullopt) << "a lone point is no edge";
}

TEST(DrawingSheetQueries, BomRowKeysTellConfigurationsApart) {
    BomRow plain;
    plain.index = 1;
    plain.resolved_part_path = "/parts/bracket.cadpart";
    BomRow long_one = plain;
    long_one.index = 2;
    long_one.configuration = "Long";
    const std::vector<BomRowKey> keys = bom_row_keys({plain, long_one});
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].resolved_part_path, keys[1].resolved_part_path);
    EXPECT_NE(keys[0], keys[1]);
    EXPECT_EQ(keys[0].index, 1u);
    EXPECT_EQ(keys[1].index, 2u);
}

}  // namespace
}  // namespace cad
