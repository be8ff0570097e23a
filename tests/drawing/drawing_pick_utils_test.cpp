// The canvas's small pick reads: the nearest point of a polyline (one point, a segment of no
// length, ties, the tolerance); a dimension label's distance, 0 inside its box at any scale and a
// reach of 4 / scale; a centre annotation's anchor with its fixed reach of 4, nothing when an
// edge is gone or the kind has none; the far end of an edge with its refusal; the upper-case view
// label (ASCII only); and the core error's display text.

#include "drawing/drawing_pick_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "drawing/dimension_render.h"
#include "drawing/drawing_geometry.h"

namespace cad {
namespace {

ViewEdge edge(std::vector<Point2> points) { return ViewEdge{std::move(points), true, std::nullopt, std::nullopt}; }

DrawingView view(ViewId id, std::vector<ViewEdge> edges, std::string name = {}) {
    DrawingView v;
    v.id = id;
    v.name = std::move(name);
    v.edges = std::move(edges);
    return v;
}

std::vector<Point2> circle(Point2 c, double r, int n) {
    std::vector<Point2> out;
    for (int k = 0; k <= n; ++k) {
        const double a = 2 * std::numbers::pi * k / n;
        out.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return out;
}

TEST(DrawingPickUtils, NearestPointOnPolyline) {
    const struct {
        const char* what;
        std::vector<Point2> points;
        Point2 query;
        double tolerance;
        std::optional<PolylineHit> expected;
    } cases[] = {
        {"one point within reach", {{3, 4}}, {0, 0}, 5, PolylineHit{{3, 4}, 7, 5}},
        {"one point out of reach", {{3, 4}}, {0, 0}, 4.99, std::nullopt},
        {"the foot on a segment", {{0, 0}, {10, 0}}, {4, 3}, 3, PolylineHit{{4, 0}, 7, 3}},
        {"clamped to the segment's end", {{0, 0}, {10, 0}}, {13, 4}, 5, PolylineHit{{10, 0}, 7, 5}},
        // A segment of no length offers its start only, and the later, equally near segment
        // does not replace it.
        {"no length, then a tie", {{0, 0}, {0, 0}, {0, 4}}, {-3, 0}, 3, PolylineHit{{0, 0}, 7, 3}},
        {"a tie keeps the earlier", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {5, 5}, 9, PolylineHit{{5, 0}, 7, 5}},
        {"nothing to measure", {}, {0, 0}, 100, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(nearest_point_on_polyline(c.query, c.tolerance, 7, c.points), c.expected);
    }
}

TEST(DrawingPickUtils, DimensionLabelReachShrinksWithTheScale) {
    const std::vector<DrawingView> views{view(1, {edge({{0, 0}, {40, 0}})})};
    Dimension d;
    d.kind = dimension_kind::Horizontal{{1, 0, 0}, {1, 0, 1}};
    d.offset = 10;

    for (const double scale : {0.5, 1.0, 2.0}) {
        SCOPED_TRACE(scale);
        // Where the sheet draws the label at this scale.
        const auto rendered = render_dimension(views, d, scale);
        ASSERT_TRUE(rendered.has_value()) << rendered.error();
        const drawing_entity::Text* label = nullptr;
        for (const auto& e : rendered->second)
            if (const auto* t = std::get_if<drawing_entity::Text>(&e)) label = t;
        ASSERT_NE(label, nullptr);
        const double top = label->position.y + label->height / scale;
        const double right = label->position.x + estimate_text_width(scale, label->value, label->height);
        const Point2 inside{(label->position.x + right) / 2, (label->position.y + top) / 2};
        EXPECT_EQ(dimension_label_distance(views, scale, inside, 3, d), (DrawingHit{0, 3}));
        // Straight above the box: in reach up to 4 / scale.
        const double reach = 4 / scale;
        const auto near = dimension_label_distance(views, scale, {inside.x, top + reach - 0.01}, 3, d);
        ASSERT_TRUE(near.has_value());
        EXPECT_NEAR(near->distance, reach - 0.01, 1e-9);
        EXPECT_FALSE(dimension_label_distance(views, scale, {inside.x, top + reach + 0.01}, 3, d).has_value());
        // Beside the box, past its right side.
        EXPECT_TRUE(dimension_label_distance(views, scale, {right + reach - 0.01, inside.y}, 3, d).has_value());
        EXPECT_FALSE(dimension_label_distance(views, scale, {right + reach + 0.01, inside.y}, 3, d).has_value());
    }
    // A dimension that cannot be laid out, or that lost its attachment, is never hit.
    Dimension gone = d;
    gone.kind = dimension_kind::Horizontal{{1, 0, 0}, {2, 0, 1}};
    EXPECT_FALSE(dimension_label_distance(views, 1, {20, 10}, 0, gone).has_value());
    Dimension unresolved = d;
    unresolved.unresolved = "Dimension: edge no longer exists";
    EXPECT_FALSE(dimension_label_distance(views, 1, {20, 10}, 0, unresolved).has_value());
}

TEST(DrawingPickUtils, CentreAnnotationAnchors) {
    // View 1: two parallel edges, their middles (5, 0) and (5, 10); a circle about (30, 30) r 3.
    const std::vector<DrawingView> views{
        view(1, {edge({{0, 0}, {10, 0}}), edge({{0, 10}, {10, 10}}), edge(circle({30, 30}, 3, 36)), edge({})})};
    const DrawingAnnotation centerline = drawing_annotation::Centerline{{1, 0}, {1, 1}, false, std::nullopt};
    const DrawingAnnotation mark = drawing_annotation::CenterMark{{1, 2}, 2.0, false, std::nullopt};
    const struct {
        const char* what;
        DrawingAnnotation annotation;
        Point2 query;
        std::optional<DrawingHit> expected;
    } cases[] = {
        {"centerline middle", centerline, {5, 5}, DrawingHit{0, 4}},
        {"centerline, at the reach", centerline, {5, 9}, DrawingHit{4, 4}},
        {"centerline, past it", centerline, {5, 9.01}, std::nullopt},
        {"centre mark", mark, {30, 33}, DrawingHit{3, 4}},
        {"centre mark, past it", mark, {35, 30}, std::nullopt},
        {"second view deleted",
         drawing_annotation::Centerline{{1, 0}, {2, 0}, false, std::nullopt},
         {5, 5},
         std::nullopt},
        {"an edge without points",
         drawing_annotation::Centerline{{1, 0}, {1, 3}, false, std::nullopt},
         {5, 0},
         std::nullopt},
        {"a mark whose edge is no circle",
         drawing_annotation::CenterMark{{1, 0}, 2.0, false, std::nullopt},
         {5, 0},
         std::nullopt},
        {"a note has no anchor",
         drawing_annotation::Note{{5, 5}, "M6", 3.5, 0, std::nullopt, std::nullopt},
         {5, 5},
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto got = annotation_anchor_distance(views, c.query, 4, c.annotation);
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (!got) continue;
        EXPECT_NEAR(got->distance, c.expected->distance, 1e-9);
        EXPECT_EQ(got->id, 4u);
    }
}

TEST(DrawingPickUtils, FarEdgeEndpoint) {
    const std::vector<DrawingView> views{view(1, {edge({{0, 0}, {5, 5}, {10, 0}}), edge({{3, 3}})})};
    const struct {
        Point2 reference;
        ViewId view;
        std::uint64_t edge;
        std::optional<EdgePoint> expected;
    } cases[] = {
        {{-1, 0}, 1, 0, EdgePoint{1, 0, 2}}, {{12, 0}, 1, 0, EdgePoint{1, 0, 0}},
        {{5, -3}, 1, 0, EdgePoint{1, 0, 0}},  // a tie gives the first
        {{0, 0}, 1, 1, std::nullopt},         // one point
        {{0, 0}, 1, 2, std::nullopt},        {{0, 0}, 2, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto got = far_edge_endpoint(views, c.reference, c.view, c.edge);
        if (c.expected) {
            ASSERT_TRUE(got.has_value()) << got.error();
            EXPECT_EQ(*got, *c.expected);
        } else {
            ASSERT_FALSE(got.has_value());
            EXPECT_EQ(got.error(), "Dimension: edge no longer exists");
        }
    }
}

TEST(DrawingPickUtils, UpperCaseViewLabelAndErrorTexts) {
    const std::vector<DrawingView> views{view(4, {}, "Section A-a"), view(5, {}, "Détail b"),
                                         view(4, {}, "a later twin")};
    EXPECT_EQ(view_label_upper(views, 4), "SECTION A-A");
    EXPECT_EQ(view_label_upper(views, 5), "DéTAIL B");
    EXPECT_EQ(view_label_upper(views, 6), std::nullopt);

    const struct {
        CadError error;
        const char* text;
    } errors[] = {
        {CadError::kernel("boolean failed"), "geometry kernel: boolean failed"},
        {CadError::io(IoError{std::make_error_code(std::errc::permission_denied), "Permission denied"}),
         "io: Permission denied"},
        {CadError::other("model view: the model projects no drawable edges"),
         "model view: the model projects no drawable edges"},
    };
    for (const auto& c : errors) EXPECT_EQ(c.error.to_string(), c.text);
}

}  // namespace
}  // namespace cad
