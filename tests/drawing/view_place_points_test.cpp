// Where a view placed beside the sheet's content goes: the projected view 1 mm right of its
// parent's finite points (hidden edges too), level with their middle, none for a missing parent
// or one without a finite point; the enlarged detail 20 mm plus its radius right of the content;
// the section 36.4 paper mm right of it (a scale not finite and positive as 1); jogs added 10
// beyond the last.
#include "drawing/view_place_points.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "support/box_view.h"
#include "support/special_values.h"

namespace cad {
namespace {

using cad::test::kInf;
using cad::test::kNaN;

ViewEdge points_edge(std::vector<Point2> points, bool visible = true) {
    return ViewEdge{std::move(points), visible, std::nullopt, std::nullopt};
}

TEST(DrawingPlacementChoices, JogsAreAddedTenBeyondTheLast) {
    std::vector<Point2> jogs;
    add_section_jog(jogs);
    add_section_jog(jogs);
    EXPECT_EQ(jogs, (std::vector<Point2>{{10, 10}, {20, 20}}));
    jogs = {{5, -3}};
    add_section_jog(jogs);
    EXPECT_EQ(jogs.back(), (Point2{15, 7}));
}

TEST(DrawingPlacementChoices, ProjectedViewGoesJustRightOfItsParentsFinitePoints) {
    DrawingView parent = cad::test::box_view(3, {50, 40}, 10, 5);  // x 40..60, y 35..45
    parent.edges.push_back(points_edge({{kNaN, 500}, {100, kInf}}));
    parent.edges.push_back(points_edge({{70, 20}}, false));  // hidden edges count too
    const std::vector<DrawingView> views = {cad::test::box_view(1, {0, 0}), parent};
    EXPECT_EQ(projected_place_point(views, 3), (Point2{71, 32.5}));
    EXPECT_FALSE(projected_place_point(views, 9));

    DrawingView empty = parent;
    empty.edges = {points_edge({{kNaN, 0}, {0, kInf}})};
    const std::vector<DrawingView> no_geometry = {empty};
    EXPECT_FALSE(projected_place_point(no_geometry, 3));
}

TEST(DrawingPlacementChoices, PlacePointsBesideTheContent) {
    // Content ending at 250, radius 10 at 4x: the enlarged view's centre at 310, level with the circle.
    EXPECT_EQ(detail_place_point(250, {120, 75}, 10, 4), (Point2{310, 75}));

    const struct {
        double right;
        double scale;
        double x;
    } sections[] = {{100, 0.5, 172.8}, {0, 0.5, 72.8},     {100, 1, 136.4},  {100, 2, 118.2},
                    {100, 0, 136.4},   {100, kNaN, 136.4}, {100, -2, 136.4}, {100, kInf, 136.4}};
    for (const auto& c : sections) EXPECT_DOUBLE_EQ(section_place_x(c.right, c.scale), c.x) << c.scale;
}

}  // namespace
}  // namespace cad
