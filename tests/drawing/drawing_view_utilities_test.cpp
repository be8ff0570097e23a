// The drawing model's small view utilities: the assembly drawing's sheet, the revision table
// beside a drawing, the frame of a model view from an eye point, hidden cylinder marks, the
// circle test of a projection and standard views mirrored for the other frame convention.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "../support/fixed_ids.h"
#include "drawing/drawing_geometry.h"
#include "drawing/drawing_tables.h"
#include "drawing/drawing_view_utilities.h"
#include "support/drawing_view_shortcuts.h"
#include "support/special_values.h"

namespace cad {
namespace {

using test::fixed_id;
namespace de = drawing_entity;
using O = StandardViewOrientation;
using cad::test::kNaN;

// A null result means the sheet has no such layer, which the tests check as an outcome in its own
// right. The pointer reaches into the sheet's own layer list, so the sheet must outlive it.
const Layer* sheet_layer(const DrawingSheet& sheet, std::string_view name) {
    for (const Layer& layer : sheet.layers)
        if (layer.name == name) return &layer;
    return nullptr;
}

void expect_near(const Vec3& got, const Vec3& want) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 1e-12) << i;
}

TEST(AssemblyDrawingSheet, BomAndBalloonsOnAFreshSheet) {
    AssemblyDoc assembly;
    ComponentInstance bolt;
    bolt.id = fixed_id<ComponentId>(1);
    bolt.name = "bolt";
    bolt.part_path = {"bolt.cadpart"};
    assembly.components = {bolt};
    const HlrView front{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    auto sheet = assembly_drawing_sheet(assembly, "/work/asm", {{bolt.id, {0, 0, 0}, {10, 10, 20}}}, front);
    ASSERT_TRUE(sheet) << sheet.error().text();
    ASSERT_NE(sheet_layer(*sheet, "BOM"), nullptr);
    ASSERT_NE(sheet_layer(*sheet, "BALLOONS"), nullptr);
    auto refused = assembly_drawing_sheet(assembly, "/work/asm", {{bolt.id, {0, 0, 0}, {kNaN, 0, 0}}}, front);
    EXPECT_FALSE(refused);
}

TEST(RevisionTableBeside, OriginOrBesideTheContent) {
    const std::vector<RevisionRow> rows{{"A", "First issue", "2026-12-29", "JK"}};
    DrawingSheet empty;
    ASSERT_TRUE(place_revision_table_beside(empty, rows));
    DrawingSheet at_origin;
    ASSERT_TRUE(place_revision_table(at_origin, rows, 0, 0));
    EXPECT_EQ(empty, at_origin);

    DrawingSheet drawn;
    // The line's box ends at x = 100 and y = 40. The table belongs 20 to the right of it and level
    // with its top, at (120, 40).
    push_entity(sheet_layer_mut(drawn, "VISIBLE"), de::Line{{0, 0}, {100, 40}});
    DrawingSheet want = drawn;
    ASSERT_TRUE(place_revision_table_beside(drawn, rows));
    ASSERT_TRUE(place_revision_table(want, rows, 120, 40));
    EXPECT_EQ(drawn, want);

    DrawingSheet untouched = want;
    // No rows count as success and leave the sheet unchanged, without an empty table.
    ASSERT_TRUE(place_revision_table_beside(untouched, {}));
    EXPECT_EQ(untouched, want);
}

TEST(ModelViewFrame, RightLevelWithFallbacks) {
    auto frame = model_view_frame({0, -100, 0}, {0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(frame);
    // The sight runs from eye to target, (0, 100, 0) scaled to length 1, and right is sight x up:
    // (0, 1, 0) x (0, 0, 1) = (1, 0, 0).
    expect_near(frame->sight, {0, 1, 0});
    expect_near(frame->right, {1, 0, 0});
    // The up hint along the line of sight: the level right vector (d.y, -d.x, 0).
    frame = model_view_frame({0, 0, 0}, {0, 5, 0}, {0, 1, 0});
    ASSERT_TRUE(frame);
    expect_near(frame->right, {1, 0, 0});
    // Straight down z with up parallel: (1, 0, 0).
    frame = model_view_frame({0, 0, 10}, {0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(frame);
    expect_near(frame->right, {1, 0, 0});
    expect_near(frame->sight, {0, 0, -1});
    EXPECT_FALSE(model_view_frame({1, 2, 3}, {1, 2, 3}, {0, 0, 1}));
    EXPECT_FALSE(model_view_frame({kNaN, 0, 0}, {0, 0, 0}, {0, 0, 1}));
}

TEST(HiddenCylinderMarks, ArcEndOnAndSideLinesOtherwise) {
    // A top view: x along +x, looking down -z, so the sheet's y is the model's y.
    const HlrView top{{0, 0, 0}, {1, 0, 0}, {0, 0, -1}};
    // The axis leans from +z towards +x. Its dot product with the sight (0, 0, -1) has the size
    // cos(degrees), so the angles 18 and 20 fall on either side of the end-on limit.
    auto tilted = [](double degrees) {
        const double a = degrees * std::numbers::pi / 180;
        return Vec3{std::sin(a), 0, std::cos(a)};
    };
    DrawingSheet sheet;
    // Points are scaled by 2 and then shifted by (100, 50): the centre (5, 5) lands on (110, 60)
    // and radius 2 becomes 4. The leading flag asks for side lines where the axis is not end on.
    hidden_cylinder_marks(sheet,
                          {{false, 10, {5, 5, 0}, {0, 0, 1}, 2},
                           {false, 10, {0, 0, 0}, tilted(18), 1},  // |axis·n| ≈ 0.951: still end on
                           {false, 10, {0, 0, 0}, tilted(20), 1},  // 0.94 without sides: nothing
                           {true, 10, {1, 2, 0}, tilted(20), 1}},
                          top, {100, 50}, 2);
    const Layer* hidden = sheet_layer(sheet, "HIDDEN");
    ASSERT_NE(hidden, nullptr);
    ASSERT_EQ(hidden->entities.size(), 4u);
    EXPECT_EQ(hidden->entities[0], DrawingEntity(de::Arc{{110, 60}, 4, 0, 4.71238898038469, false}));
    EXPECT_EQ(std::get<de::Arc>(hidden->entities[1]).radius, 2);
    // The side lines of the tilted hole run along +x from either side of its centre (102, 54).
    const auto& a = std::get<de::Line>(hidden->entities[2]);
    const auto& b = std::get<de::Line>(hidden->entities[3]);
    EXPECT_NEAR(a.start.x, 102, 1e-12);
    EXPECT_NEAR(a.start.y, 52, 1e-12);
    // The length is 10 x 2 = 20 from x = 102, not shortened by the tilt, and the sides lie 1 x 2
    // on either side of y = 54.
    EXPECT_NEAR(a.end.x, 122, 1e-12);
    EXPECT_NEAR(b.start.y, 56, 1e-12);

    DrawingSheet untouched;
    // A view whose directions are zero vectors has no projection, and not even an empty HIDDEN
    // layer is left behind.
    hidden_cylinder_marks(untouched, {{true, 10, {0, 0, 0}, {0, 0, 1}, 1}}, HlrView{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
                          {0, 0}, 1);
    EXPECT_EQ(sheet_layer(untouched, "HIDDEN"), nullptr);
}

TEST(CircularVisibleEdge, OnlyVisibleCircles) {
    TypedViewEdge circle;
    // Seventeen points for sixteen steps: the last returns to the first within rounding, so the
    // circle is closed.
    for (int i = 0; i <= 16; ++i) {
        const double a = 2 * std::numbers::pi * i / 16;
        circle.points.push_back({3 * std::cos(a), 3 * std::sin(a)});
    }
    TypedViewEdge hidden_circle = circle;
    hidden_circle.hidden = true;
    const TypedViewEdge line{{{0, 0}, {10, 0}}, false};
    EXPECT_TRUE(has_circular_visible_edge({line, circle}));
    EXPECT_FALSE(has_circular_visible_edge({line, hidden_circle}));
    EXPECT_FALSE(has_circular_visible_edge({}));
}

TEST(RemirrorStandardView, ByOrientationAndFrames) {
    DrawingView view;
    view.id = 7;
    view.name = "Top";
    // The finite points of both edges together span x from 0 to 10 and y from 0 to 20. The 20
    // comes from the edge that is not visible, so hidden edges count towards the extent too.
    view.edges = {ViewEdge{{{0, 0}, {10, 0}, {kNaN, 3}}, true, 4, std::nullopt}, ViewEdge{{{10, 20}}, false, {}, {}}};
    struct Case {
        O orientation;
        ViewFrames frames;
        bool mirror_x, mirror_y;
    };
    for (const Case& c : std::vector<Case>{{O::Front, ViewFrames::Eye, false, false},
                                           {O::Front, ViewFrames::LegacyMirrored, false, false},
                                           {O::Top, ViewFrames::LegacyMirrored, false, true},
                                           {O::Right, ViewFrames::LegacyMirrored, true, false},
                                           {O::Isometric, ViewFrames::Eye, false, false}}) {
        auto got = remirror_standard_view(view, c.orientation, c.frames);
        ASSERT_TRUE(got);
        DrawingView want = view;
        if (c.mirror_x) {
            // Mirroring keeps the extent in place: x becomes 0 + 10 - x, so 0 and 10 change
            // places. For y it is 0 + 20 - y, which turns 0 into 20.
            want.edges[0].points[0].x = 10;
            want.edges[0].points[1].x = 0;
            want.edges[1].points[0].x = 0;
        }
        if (c.mirror_y) {
            want.edges[0].points[0].y = 20;
            want.edges[0].points[1].y = 20;
            want.edges[1].points[0].y = 0;
        }
        // The point that is not finite stays as it was.
        EXPECT_TRUE(std::isnan(got->edges[0].points[2].x));
        // NaN is unequal to itself, so the checked coordinate is overwritten in both views before
        // they are compared as a whole.
        got->edges[0].points[2].x = 0;
        want.edges[0].points[2].x = 0;
        EXPECT_EQ(*got, want) << static_cast<int>(c.orientation);
    }
    EXPECT_FALSE(remirror_standard_view(view, O::Isometric, ViewFrames::LegacyMirrored));
    DrawingView no_points = view;
    // Without one finite point there is no extent, and the view is refused even where the
    // orientation would need no mirroring.
    no_points.edges = {ViewEdge{{{kNaN, 0}}, true, {}, {}}};
    EXPECT_FALSE(remirror_standard_view(no_points, O::Front, ViewFrames::Eye));
}

}  // namespace
}  // namespace cad
