// The list builders of the standard-view sheet: the projection of each requested view of a real
// block (a view of nothing is left out, a failing one ends the list), the bounds of the projected
// views with the cell their names give them, and the cell words themselves.

#include <gtest/gtest.h>

#include <limits>

#include "drawing/drawing_tables_lists.h"
#include "drawing/view_labels.h"
#include "geometry/occt/occt_kernel.h"
#include "rebuilt_part.h"
#include "support/block_feature.h"
#include "support/drawing_list_steps.h"
#include "support/special_values.h"

namespace cad {
namespace {

using cad::test::kNaN;

TEST(StandardViewLists, ProjectionsOfARealBlock) {
    const std::shared_ptr<OcctKernel> kernel = new_occt_kernel();
    Document part = new_part_document("Block");
    test::add_block(part, {0, 0}, {40, 20}, 10);
    test::Rebuilt built = test::rebuild(part, *kernel);
    ASSERT_EQ(built.state.body_shapes.size(), 1u);
    const ShapeHandle body = built.state.body_shapes[0];
    const std::vector<StandardViewRequest> requests{{"Front", HlrView{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
                                                    {"Top", HlrView{{0, 0, 0}, {1, 0, 0}, {0, 0, -1}}}};
    auto views = standard_view_projections(*kernel, body, requests);
    ASSERT_TRUE(views) << views.error().to_string();
    ASSERT_EQ(views->size(), 2u);
    EXPECT_EQ((*views)[1].name, "Top");
    EXPECT_FALSE((*views)[1].polylines.empty());
    const std::vector<StandardViewBounds> bounds = standard_view_bounds(*views);
    ASSERT_EQ(bounds.size(), 2u);
    EXPECT_EQ(bounds[1].cell, 2u);
    EXPECT_NEAR(bounds[1].max[0] - bounds[1].min[0], 40, 1e-6);
    EXPECT_NEAR(bounds[1].max[1] - bounds[1].min[1], 20, 1e-6);

    // A view direction the kernel refuses ends the list with its error.
    auto refused =
        standard_view_projections(*kernel, body, {requests[0], {"Bad", HlrView{{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}}});
    EXPECT_FALSE(refused);
}

TEST(StandardViewLists, BoundsSkipViewsWithoutFinitePointsButCountThem) {
    const std::vector<ProjectedStandardView> views{
        {"nothing", {HlrPolyline{{{kNaN, 0}, {1, kNaN}}, false}}},
        {"Elevation", {HlrPolyline{{{0, 0}, {kNaN, 3}, {4, -2}}, false}, HlrPolyline{{{1, 5}, {2, 2}}, true}}},
        {"ISO", {HlrPolyline{{{1, 1}, {2, 2}}, false}}},
        {"Section", {HlrPolyline{{{0, 0}, {1, 1}}, false}}},
        {"Back", {HlrPolyline{{{0, 0}, {1, 1}}, false}}},
    };
    const std::vector<StandardViewBounds> bounds = standard_view_bounds(views);
    ASSERT_EQ(bounds.size(), 4u);
    EXPECT_EQ(bounds[0], (StandardViewBounds{1, {0, -2}, {4, 5}}));  // second in the list
    EXPECT_EQ(bounds[1].cell, 3u);
    EXPECT_EQ(bounds[2].cell, 3u);  // fourth: its place
    EXPECT_EQ(bounds[3].cell, 3u);  // fifth: at most 3
}

TEST(StandardViewLists, CellWords) {
    EXPECT_EQ(parse_view_orientation("TOP", 0), 2u);
    EXPECT_EQ(parse_view_orientation("IsoMetric", 0), 3u);
    EXPECT_EQ(parse_view_orientation("front", 3), 0u);
    EXPECT_EQ(parse_view_orientation("Right", 0), 1u);
    EXPECT_EQ(parse_view_orientation("back", 7), 3u);
    EXPECT_EQ(parse_view_orientation("back", 1), 1u);
}

}  // namespace
}  // namespace cad
