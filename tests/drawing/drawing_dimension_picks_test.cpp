// From picks to dimensions: the ends of an edge; the point-to-edge dimension across horizontal
// and vertical edges (a near-level edge counting as level, the on-the-line refusal, the offset's
// sign from the cursor, the slanted refusal); the Dimension tool's snap, where an edge end beats
// an edge and a straight edge beats a circle only when clearly nearer; the orientation the label
// point chooses between two points; and the dimensions of one or two picks with every refusal.

#include "drawing/drawing_dimension_picks.h"
#include "support/view_edges.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "drawing/dimension_measure.h"

namespace cad {

void PrintTo(const DrawingPick& p, std::ostream* os) {
    *os << "{kind " << int(p.kind) << ", view " << p.view << ", edge " << p.edge << ", point " << p.point << "}";
}

namespace {

using cad::test::arc;
using cad::test::edge;
using cad::test::view;

namespace dk = dimension_kind;

// View 1: 0 a horizontal edge (0,0)-(40,0), 1 a vertical edge (50,0)-(50,30), 2 a slanted edge,
// 3 a full circle about (20,20) r 5, 4 an arc of 120 degrees about (80,20) r 5, 5 a second
// horizontal edge (5,10)-(30,10), 6 a horizontal edge on edge 0's line (60,0)-(70,0), 7 an edge
// of one point, 8 an edge of no length, 9 a second vertical edge (60,5)-(60,25), 10 an edge
// parallel to edge 2. View 2: one horizontal edge.
std::vector<DrawingView> sheet_views() {
    return {view(1,
                 {
                     edge({{0, 0}, {40, 0}}),
                     edge({{50, 0}, {50, 30}}),
                     edge({{0, 40}, {10, 50}}),
                     edge(arc({20, 20}, 5, 0, 360, 36)),
                     edge(arc({80, 20}, 5, 0, 120, 12)),
                     edge({{5, 10}, {30, 10}}),
                     edge({{60, 0}, {70, 0}}),
                     edge({{3, 3}}),
                     edge({{7, 7}, {7, 7}}),
                     edge({{60, 5}, {60, 25}}),
                     edge({{20, 40}, {30, 50}}),
                 }),
            view(2, {edge({{200, 0}, {240, 0}})})};
}

template <class T>
void expect_value(const std::expected<T, std::string>& got, const T& expected) {
    ASSERT_TRUE(got.has_value()) << got.error();
    EXPECT_EQ(*got, expected);
}

void expect_dimension(const std::expected<Dimension, std::string>& got, const DimensionKind& kind, double offset) {
    ASSERT_TRUE(got.has_value()) << got.error();
    EXPECT_EQ(got->kind, kind) << "kind index " << got->kind.index();
    EXPECT_NEAR(got->offset, offset, 1e-9);
    EXPECT_EQ(got->tolerance, DimensionTolerance{});
    EXPECT_EQ(got->precision, 0);
    EXPECT_FALSE(got->whole_number);
    EXPECT_FALSE(got->unresolved.has_value());
    EXPECT_TRUE(got->unresolved_endpoints.empty());
}

TEST(DrawingDimensionPicks, EdgeEndPoints) {
    const auto views = sheet_views();
    expect_value(edge_end_points(views, 1, 0), std::array<EdgePoint, 2>{EdgePoint{1, 0, 0}, EdgePoint{1, 0, 1}});
    expect_value(edge_end_points(views, 1, 3), std::array<EdgePoint, 2>{EdgePoint{1, 3, 0}, EdgePoint{1, 3, 36}});
    for (const auto& [v, e] : {std::pair<ViewId, std::uint64_t>{1, 7}, {1, 99}, {3, 0}})
        EXPECT_EQ(edge_end_points(views, v, e).error(), "Dimension: edge no longer exists");
}

TEST(DrawingDimensionPicks, PointToEdge) {
    auto views = sheet_views();
    // A near-level edge: 0.0000005 of rise over its unit direction.
    views[0].edges.push_back(edge({{0, -20}, {1, -20 + 5e-7}}));
    const EdgePoint above{1, 5, 1};  // (30, 10)
    const struct {
        const char* what;
        std::uint64_t edge;
        EdgePoint picked;
        Point2 cursor;
        std::optional<DimensionKind> kind;
        double offset;
        std::string refusal;
    } cases[] = {
        // From the end of edge 0 nearer the cursor along x, across the edge.
        {"level edge, cursor right", 0, above, {45, 5}, dk::Vertical{{1, 0, 1}, above}, 45 - 35, ""},
        {"level edge, cursor left", 0, above, {-5, 5}, dk::Vertical{{1, 0, 0}, above}, -5 - 15, ""},
        {"upright edge", 1, {1, 0, 0}, {20, 28}, dk::Horizontal{{1, 1, 1}, {1, 0, 0}}, 28 - 15, ""},
        {"a circle's centre",
         1,
         {1, 3, kEdgeCentre},
         {30, 2},
         dk::Horizontal{{1, 1, 0}, {1, 3, kEdgeCentre}},
         2 - 10,
         ""},
        {"near-level counts as level", 11, above, {0, 0}, dk::Vertical{{1, 11, 0}, above}, 0 - 15, ""},
        {"slanted",
         2,
         above,
         {0, 0},
         std::nullopt,
         0,
         "Dimension: a distance to a slanted edge is not supported; pick the edge's endpoints instead"},
        {"on the line", 0, {1, 6, 0}, {0, 5}, std::nullopt, 0, "Dimension: that point lies on the edge's line"},
        {"edge of no length", 8, above, {0, 0}, std::nullopt, 0, "Dimension: edge has zero length"},
        {"edge gone", 7, above, {0, 0}, std::nullopt, 0, "Dimension: edge no longer exists"},
        {"point gone", 0, {1, 5, 4}, {0, 0}, std::nullopt, 0, "Dimension: endpoint no longer exists"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto got = point_to_edge_dimension(views, 1, c.edge, c.picked, c.cursor.x, c.cursor.y);
        if (c.kind) {
            expect_dimension(got, *c.kind, c.offset);
        } else {
            ASSERT_FALSE(got.has_value());
            EXPECT_EQ(got.error(), c.refusal);
        }
    }
    // 1e-10 above the line is still on it.
    views[0].edges.push_back(edge({{10, 1e-10}, {12, 1e-10}}));
    EXPECT_EQ(point_to_edge_dimension(views, 1, 0, {1, 12, 0}, 0, 0).error(),
              "Dimension: that point lies on the edge's line");
}

TEST(DrawingDimensionPicks, SnapPrefersEndsThenTheClearlyNearerOfEdgeAndCircle) {
    // A level edge tangent to a circle from below: (0,0)-(40,0) and a circle about (20,5) r 5.
    const std::vector<DrawingView> views{view(1, {edge({{0, 0}, {40, 0}}), edge(arc({20, 5}, 5, 0, 360, 36))}),
                                         view(2, {edge({{100, 0}, {100, 10}})})};
    const struct {
        const char* what;
        Point2 at;
        std::optional<DrawingPick> expected;
    } cases[] = {
        {"an end beats the edge it ends", {0.5, 0.5}, DrawingPick{DrawingPickKind::Vertex, 1, 0, 0}},
        {"an end in another view", {100, 9}, DrawingPick{DrawingPickKind::Vertex, 2, 0, 1}},
        {"the edge alone", {35, 1}, DrawingPick{DrawingPickKind::Edge, 1, 0, 0}},
        {"the circle alone", {20, 11}, DrawingPick{DrawingPickKind::Circle, 1, 1, 0}},
        // Beside the tangent point, between edge and circle, the edge is nearer by far more than 0.01.
        {"the edge clearly nearer", {17, 0.3}, DrawingPick{DrawingPickKind::Edge, 1, 0, 0}},
        // At the tangent point the two polylines are within 0.01: the circle.
        {"a near tie goes to the circle", {20, 0}, DrawingPick{DrawingPickKind::Circle, 1, 1, 0}},
        {"the circle clearly nearer", {22, 2}, DrawingPick{DrawingPickKind::Circle, 1, 1, 0}},
        {"nothing in reach", {70, 30}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(snap_dimension_target(views, c.at, 4), c.expected);
    }
}

TEST(DrawingDimensionPicks, LabelPointChoosesTheOrientation) {
    // Points (10, 10) and (30, 20): the x span 10..30, the y span 10..20, the middle (20, 15).
    const std::vector<DrawingView> views{view(1, {edge({{10, 10}, {30, 20}}), edge({{50, 0}, {50, 20}})})};
    const EdgePoint a{1, 0, 0}, b{1, 0, 1};
    const double norm = std::sqrt(500.0);
    const auto aligned_offset = [&](Point2 l) { return ((l.x - 10) * -10 + (l.y - 10) * 20) / norm; };
    const struct {
        const char* what;
        EdgePoint a, b;
        Point2 label;
        DimensionKind kind;
        double offset;
    } cases[] = {
        {"directly above", a, b, {20, 40}, dk::Horizontal{a, b}, 40 - 15},
        {"directly below", a, b, {12, 0}, dk::Horizontal{a, b}, 0 - 15},
        {"directly beside", a, b, {45, 12}, dk::Vertical{a, b}, 45 - 20},
        {"beside on the left", a, b, {0, 20}, dk::Vertical{a, b}, 0 - 20},
        {"diagonally away", a, b, {40, 40}, dk::Linear{a, b}, aligned_offset({40, 40})},
        {"between them", a, b, {25, 12}, dk::Linear{a, b}, aligned_offset({25, 12})},
        {"reversed, the normal turns", b, a, {25, 12}, dk::Linear{b, a}, -aligned_offset({25, 12})},
        // One above the other: over their shared x the dimension is aligned, beside it vertical.
        {"upright pair, on their x", {1, 1, 0}, {1, 1, 1}, {50, 40}, dk::Linear{{1, 1, 0}, {1, 1, 1}}, 0},
        {"upright pair, beside", {1, 1, 0}, {1, 1, 1}, {60, 5}, dk::Vertical{{1, 1, 0}, {1, 1, 1}}, 60 - 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expect_dimension(linear_dimension_between_points(views, c.a, c.b, c.label), c.kind, c.offset);
    }
    EXPECT_EQ(linear_dimension_between_points(views, a, a, {0, 0}).error(), "Dimension: endpoints must be distinct");
    EXPECT_EQ(linear_dimension_between_points(views, a, {1, 0, 2}, {0, 0}).error(),
              "Dimension: endpoint no longer exists");
    EXPECT_EQ(linear_dimension_between_points(views, {4, 0, 0}, a, {0, 0}).error(), "Dimension: view no longer exists");
}

TEST(DrawingDimensionPicks, DimensionsOfOneOrTwoPicks) {
    const auto views = sheet_views();
    using K = DrawingPickKind;
    const DrawingPick level{K::Edge, 1, 0, 0}, upright{K::Edge, 1, 1, 0}, slanted{K::Edge, 1, 2, 0};
    const DrawingPick circle{K::Circle, 1, 3, 0}, part_arc{K::Circle, 1, 4, 0};
    const DrawingPick start{K::Vertex, 1, 0, 0}, finish{K::Vertex, 1, 0, 1}, top{K::Vertex, 1, 1, 1};
    const struct {
        const char* what;
        DrawingPick first;
        std::optional<DrawingPick> second;
        Point2 label;
        DimensionKind kind;
        double offset;
    } made[] = {
        {"an edge's length", level, std::nullopt, {20, -8}, dk::Horizontal{{1, 0, 0}, {1, 0, 1}}, -8},
        {"the same edge twice", upright, upright, {60, 15}, dk::Vertical{{1, 1, 0}, {1, 1, 1}}, 60 - 50},
        {"a full circle", circle, std::nullopt, {20, 35}, dk::Diameter{{1, 3, 0}}, 10},
        {"a circle, label inside", circle, circle, {21, 20}, dk::Diameter{{1, 3, 0}}, 0},
        {"an arc", part_arc, std::nullopt, {80, 35}, dk::Radial{{1, 4, 0}}, 10},
        {"two vertices", start, top, {25, 40}, dk::Horizontal{{1, 0, 0}, {1, 1, 1}}, 40 - 15},
        {"a vertex and a circle", circle, finish, {30, -5}, dk::Horizontal{{1, 3, kEdgeCentre}, {1, 0, 1}}, -5 - 10},
        {"a vertex and an edge", top, level, {45, 20}, dk::Vertical{{1, 0, 1}, {1, 1, 1}}, 45 - 45},
        {"an edge and a circle", upright, circle, {30, 25}, dk::Horizontal{{1, 1, 1}, {1, 3, kEdgeCentre}}, 25 - 25},
        {"two level edges",
         level,
         DrawingPick{K::Edge, 1, 5, 0},
         {-5, 5},
         dk::Vertical{{1, 0, 0}, {1, 5, 0}},
         -5 - 2.5},
        {"two upright edges",
         upright,
         DrawingPick{K::Edge, 1, 9, 0},
         {55, 40},
         dk::Horizontal{{1, 1, 1}, {1, 9, 1}},
         40 - 27.5},
        // Edges 0 and 1 meet at (50, 0): each leg runs to the far end of its edge.
        {"two crossing edges", level, upright, {40, 10}, dk::Angular{{1, 0, 0}, {1, 1, 1}}, std::hypot(10.0, 10.0)},
    };
    for (const auto& c : made) {
        SCOPED_TRACE(c.what);
        expect_dimension(dimension_from_picks(views, c.first, c.second, c.label), c.kind, c.offset);
    }

    const struct {
        const char* what;
        DrawingPick first;
        std::optional<DrawingPick> second;
        std::string refusal;
    } refused[] = {
        {"a vertex alone", start, std::nullopt, "Dimension: pick a second vertex, edge or circle"},
        {"the same vertex twice", start, start, "Dimension: pick a second vertex, edge or circle"},
        {"another view", start, DrawingPick{K::Vertex, 2, 0, 0}, "Dimension: choose the second item in the same view"},
        {"one line", level, DrawingPick{K::Edge, 1, 6, 0}, "Dimension: those edges lie on one line"},
        {"two slanted edges", slanted, DrawingPick{K::Edge, 1, 10, 0},
         "Dimension: a distance between slanted edges is not supported; pick their endpoints instead"},
        {"an edge gone", DrawingPick{K::Edge, 1, 7, 0}, std::nullopt, "Dimension: edge no longer exists"},
        {"an edge of no length", level, DrawingPick{K::Edge, 1, 8, 0}, "Dimension: edge has zero length"},
        {"a circle that is no circle", DrawingPick{K::Circle, 1, 0, 0}, std::nullopt,
         "Radius: circular edge needs at least three points"},
        {"a circle gone", DrawingPick{K::Circle, 5, 0, 0}, std::nullopt, "Radius: view no longer exists"},
        {"a vertex on the edge's line", DrawingPick{K::Vertex, 1, 6, 0}, level,
         "Dimension: that point lies on the edge's line"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        const auto got = dimension_from_picks(views, c.first, c.second, {0, 0});
        ASSERT_FALSE(got.has_value());
        EXPECT_EQ(got.error(), c.refusal);
    }
}

TEST(DrawingDimensionPicks, AngleBetweenEdgesMeasuresTheirLegs) {
    // Two edges that do not reach their crossing at (0, 0): one along x from 10 to 20, one at
    // 60 degrees from 10 to 20 along it.
    const double c = std::cos(std::numbers::pi / 3), s = std::sin(std::numbers::pi / 3);
    const std::vector<DrawingView> views{
        view(1, {edge({{20, 0}, {10, 0}}), edge({{10 * c, 10 * s}, {20 * c, 20 * s}})})};
    const auto got = dimension_from_picks(views, {DrawingPickKind::Edge, 1, 0, 0},
                                          DrawingPick{DrawingPickKind::Edge, 1, 1, 0}, {30, 0});
    expect_dimension(got, dk::Angular{{1, 0, 0}, {1, 1, 1}}, 30);
    const auto value = dimension_value(views, *got);
    ASSERT_TRUE(value.has_value()) << value.error();
    EXPECT_NEAR(*value, 60, 1e-9);
}

}  // namespace
}  // namespace cad
