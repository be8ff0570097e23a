// The annotations of an assembly drawing: where the BOM goes, which components get balloons and
// where their anchors project, the failures, and the explode offsets moving projected lines.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "../support/fixed_ids.h"
#include "support/drawing_tables_assembly.h"
#include "support/special_values.h"

namespace cad {
namespace {

using test::fixed_id;
namespace de = drawing_entity;
using cad::test::kNaN;

ComponentInstance component(std::uint8_t id, const char* path, bool suppressed = false) {
    ComponentInstance c;
    c.id = fixed_id<ComponentId>(id);
    c.name = path;
    c.part_path = {path};
    c.suppressed = suppressed;
    return c;
}

// Two bolts, a suppressed nut and a plate: the BOM merges the bolts into row 1 with quantity 2,
// leaves out the nut and gives the plate row 2.
AssemblyDoc assembly() {
    AssemblyDoc a;
    a.components = {component(1, "bolt.cadpart"), component(2, "bolt.cadpart"), component(3, "nut.cadpart", true),
                    component(4, "plate.cadpart")};
    return a;
}

// Front view: x along +x, looking along +y, so sheet y is model z.
const HlrView kFront{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};

// Returns the first layer of that name, or null. The pointer goes into the sheet's own vector, so
// adding a layer can invalidate it.
const Layer* find_layer(const DrawingSheet& sheet, std::string_view name) {
    for (const Layer& layer : sheet.layers) {
        if (layer.name == name) return &layer;
    }
    return nullptr;
}

TEST(AssemblyDrawingAnnotations, TableAtTheOriginAndBalloonsOnRowComponents) {
    DrawingSheet sheet;
    // An entry is an id with the lowest and highest corner of its box. The plate's corners are
    // equal, which is accepted: the centre is that point itself.
    const std::vector<ComponentBalloon> wishes{{fixed_id<ComponentId>(2), {0, 0, 0}, {10, 10, 20}},
                                               {fixed_id<ComponentId>(3), {0, 0, 0}, {1, 1, 1}},  // suppressed
                                               {fixed_id<ComponentId>(4), {-10, 0, -10}, {-10, 0, -10}}};
    auto rows = assembly_drawing_annotations(sheet, assembly(), "/work/asm", wishes, kFront);
    ASSERT_TRUE(rows) << rows.error().text();
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ((*rows)[0].quantity, 2u);
    const Layer* bom = find_layer(sheet, "BOM");
    ASSERT_NE(bom, nullptr);
    EXPECT_EQ(std::get<de::Text>(bom->entities[0]).position, (Point2{1.5, 0}));
    const Layer* balloons = find_layer(sheet, "BALLOONS");
    ASSERT_NE(balloons, nullptr);
    // Two balloons: the leader of the first starts at the box centre projected, (5, 10).
    ASSERT_EQ(balloons->entities.size(), 6u);
    EXPECT_EQ(std::get<de::Line>(balloons->entities[0]).start, (Point2{5, 10}));
    // A balloon takes three entities here, the leader line first and the number last. The number
    // is the BOM row, not the component's position: the second bolt shows 1 and the plate, fourth
    // in the assembly, shows 2.
    EXPECT_EQ(std::get<de::Text>(balloons->entities[2]).value, "1");
    EXPECT_EQ(std::get<de::Line>(balloons->entities[3]).start, (Point2{-10, -10}));
    EXPECT_EQ(std::get<de::Text>(balloons->entities[5]).value, "2");
}

TEST(AssemblyDrawingAnnotations, TableBesideWhatTheSheetHolds) {
    DrawingSheet sheet;
    sheet.layers.push_back({"VISIBLE", {de::Line{{0, 0}, {180, 120}}}});
    ASSERT_TRUE(assembly_drawing_annotations(sheet, assembly(), "/work/asm", {}, kFront));
    // The drawing ends at x 180 and its top is at y 120. The table starts 20 further right, at
    // 200, and the text's inset of 1.5 gives 201.5.
    EXPECT_EQ(std::get<de::Text>(find_layer(sheet, "BOM")->entities[0]).position, (Point2{201.5, 120}));
}

TEST(AssemblyDrawingAnnotations, FailuresKeepTheTable) {
    DrawingSheet sheet;
    // Component 1 is valid and comes first, yet no balloon layer appears, because one unknown id
    // fails the whole set. The BOM is already in the sheet by then, so a caller that gets the
    // error holds a partly annotated sheet.
    auto rows = assembly_drawing_annotations(
        sheet, assembly(), "/work/asm",
        {{fixed_id<ComponentId>(1), {0, 0, 0}, {1, 1, 1}}, {fixed_id<ComponentId>(9), {0, 0, 0}, {1, 1, 1}}}, kFront);
    ASSERT_FALSE(rows);
    EXPECT_EQ(rows.error().text(),
              "assembly drawing: bbox references unknown component " + fixed_id<ComponentId>(9).to_string());
    EXPECT_NE(find_layer(sheet, "BOM"), nullptr);
    EXPECT_EQ(find_layer(sheet, "BALLOONS"), nullptr);

    DrawingSheet bad_box;
    rows = assembly_drawing_annotations(bad_box, assembly(), "/work/asm",
                                        {{fixed_id<ComponentId>(1), {2, 0, 0}, {1, 1, 1}}}, kFront);
    ASSERT_FALSE(rows);
    EXPECT_EQ(rows.error().text(), "assembly drawing: invalid bbox or HLR view");
}

TEST(BalloonAnchorFromBbox, ViewChecks) {
    struct Case {
        Vec3 min, max;
        HlrView view;
        const char* message;
    };
    // A view direction of length 1e-13 counts as zero, and a NaN in the view origin is refused
    // although the origin does not affect the anchor. In the last row max minus min is 2e308,
    // beyond the largest double, so a centre computed from that difference would overflow; the
    // call must still succeed.
    const std::vector<Case> cases{
        {{1, 0, 0}, {0, 1, 1}, kFront, "assembly drawing: invalid bbox or HLR view"},
        {{0, 0, 0}, {kNaN, 1, 1}, kFront, "assembly drawing: invalid bbox or HLR view"},
        {{0, 0, 0}, {1, 1, 1}, {{0, 0, 0}, {1, 0, 0}, {0, 0, 1e-13}}, "assembly drawing: invalid bbox or HLR view"},
        {{0, 0, 0}, {1, 1, 1}, {{kNaN, 0, 0}, {1, 0, 0}, {0, 1, 0}}, "assembly drawing: invalid bbox or HLR view"},
        {{0, 0, 0},
         {1, 1, 1},
         {{0, 0, 0}, {0, 2, 0}, {0, 1, 0}},
         "assembly drawing: HLR x direction is parallel to view direction"},
        {{-1e308, 0, 0}, {1e308, 1, 1}, {{0, 0, 0}, {1, 1, 0}, {0, 0, 1}}, nullptr},
    };
    for (const Case& c : cases) {
        auto anchor = balloon_anchor_from_bbox(c.min, c.max, c.view);
        if (c.message) {
            ASSERT_FALSE(anchor) << c.message;
            EXPECT_EQ(anchor.error().text(), c.message);
        } else {
            EXPECT_TRUE(anchor);
        }
    }
    // The origin of the view does not move the anchor; the x direction need not be perpendicular.
    auto a = balloon_anchor_from_bbox({0, 0, 0}, {4, 2, 6}, {{100, 50, 7}, {1, 5, 0}, {0, 2, 0}});
    ASSERT_TRUE(a);
    // The box centre is (2, 1, 3). Taking the part along the view direction out of (1, 5, 0)
    // leaves +x, and sheet y is +z, which gives (2, 3).
    EXPECT_EQ(*a, (Point2{2, 3}));
}

TEST(ExplodeViewPolylines, OffsetsMoveEachComponentsLines) {
    ExplodedView exploded;
    exploded.exploded = true;
    // The vector of length 2 gives only the direction; the distance alone sets the shift, so
    // points move by 10 and not 20.
    exploded.steps = {ExplodedStep{"up", {fixed_id<ComponentId>(1)}, {0, 0, 2}, 10}};
    const std::vector<ComponentPolylines> input{
        {fixed_id<ComponentId>(1), {HlrPolyline{{{0, 0}, {1, 0}}, true}, HlrPolyline{{{2, 2}, {3, 3}}, false}}},
        {fixed_id<ComponentId>(2), {HlrPolyline{{{5, 5}, {6, 6}}, false}}}};
    // An offset is a displacement, so the view's origin must not enter it: component 1 still moves
    // by (0, 10) on the sheet.
    const HlrView moved_origin{{40, 40, 40}, {1, 0, 0}, {0, 1, 0}};
    // The groups are flattened into one list in input order, and each polyline keeps its flag.
    // Component 2 belongs to no step and stays put.
    auto out = explode_view_polylines(input, moved_origin, exploded);
    ASSERT_TRUE(out);
    EXPECT_EQ(*out,
              (std::vector<HlrPolyline>{HlrPolyline{{{0, 10}, {1, 10}}, true}, HlrPolyline{{{2, 12}, {3, 13}}, false},
                                        HlrPolyline{{{5, 5}, {6, 6}}, false}}));

    auto empty = explode_view_polylines({}, kFront, exploded);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
    // The view is checked even when there are no polylines to move.
    auto invalid = explode_view_polylines({}, {{0, 0, 0}, {1, 0, 0}, {0, 0, 1e-13}}, exploded);
    ASSERT_FALSE(invalid);
    EXPECT_EQ(invalid.error().text(), "assembly drawing: invalid HLR view");
    auto parallel = explode_view_polylines({}, {{0, 0, 0}, {0, 1, 0}, {0, 1, 0}}, exploded);
    ASSERT_FALSE(parallel);
    EXPECT_EQ(parallel.error().text(), "assembly drawing: HLR x direction is parallel to view direction");

    // This changes the value shared by the calls above, so it has to come after the ones that need
    // a finite distance.
    exploded.steps[0].distance = std::numeric_limits<double>::infinity();
    auto infinite = explode_view_polylines(input, kFront, exploded);
    ASSERT_FALSE(infinite);
    EXPECT_EQ(infinite.error().text(), "assembly drawing: explode offset is not finite");
}

}  // namespace
}  // namespace cad
