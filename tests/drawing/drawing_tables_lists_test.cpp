// The element-wise mappings of the drawing model: deviation texts and their signs, the part
// behind each component, frame changes of triangles and polylines, and the small builders.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "../support/fixed_ids.h"
#include "drawing/drawing_tables_lists.h"
#include "support/drawing_list_steps.h"
#include "support/special_values.h"

namespace cad {
namespace {

using cad::test::kNaN;
using test::fixed_id;

TEST(SignedDeviationTexts, SignsAndZeros) {
    // -0.004 rounds to zero at two decimals and is written as a plain "0", with no sign and no
    // trailing digits, so the sign follows the rounded value and not the input.
    EXPECT_EQ(signed_deviation_texts({0.021, -0.004}, 2), (std::vector<std::string>{"+0.02", "0"}));
    EXPECT_EQ(signed_deviation_texts({-0.006, 0.0}, 2), (std::vector<std::string>{"-0.01", "0"}));
    EXPECT_EQ(signed_deviation_texts({0.0004, -0.0005}, 3), (std::vector<std::string>{"0", "-0.001"}));
    // 12.5 lies exactly between 12 and 13 and goes to the even 12; rounding half away from zero
    // would give "+13".
    EXPECT_EQ(signed_deviation_texts({12.5, -3}, 0), (std::vector<std::string>{"+12", "-3"}));
}

TEST(ComponentParts, SuppressedAndMissingHaveNoPart) {
    auto component = [](std::uint8_t id, const char* path, std::optional<std::string> configuration, bool suppressed) {
        ComponentInstance c;
        c.id = fixed_id<ComponentId>(id);
        c.part_path = {path};
        c.configuration = std::move(configuration);
        c.suppressed = suppressed;
        return c;
    };
    // Parts are keyed by full path plus configuration, while components carry paths relative to
    // the folder given below: "sub/nut.cadpart" under "/asm" has to become "/asm/sub/nut.cadpart"
    // to be found.
    LoadedParts parts;
    parts[{"/asm/bolt.cadpart", std::nullopt}].meta.name = "bolt";
    parts[{"/asm/sub/nut.cadpart", std::string("M6")}].meta.name = "nut";
    const std::vector<ComponentInstance> components{
        component(1, "bolt.cadpart", std::nullopt, false), component(2, "bolt.cadpart", std::nullopt, true),
        component(3, "sub/nut.cadpart", std::string("M6"), false), component(4, "sub/nut.cadpart", std::nullopt, false),
        component(5, "other.cadpart", std::nullopt, false)};
    const std::vector<ComponentPart> got = component_parts(components, "/asm", parts);
    ASSERT_EQ(got.size(), 5u);
    ASSERT_NE(got[0].part, nullptr);
    EXPECT_EQ(got[0].part->meta.name, "bolt");
    EXPECT_EQ(got[1].part, nullptr);  // loaded, but suppressed
    ASSERT_NE(got[2].part, nullptr);
    EXPECT_EQ(got[2].part->meta.name, "nut");
    EXPECT_EQ(got[3].part, nullptr);  // other configuration
    EXPECT_EQ(got[4].part, nullptr);
    // Components without a part still get an entry, so results can be matched to components by
    // index.
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].id, components[i].id);
}

TEST(ViewFrameMappings, TrianglesPolylinesAndEdges) {
    // The frame is an origin and three axes. (1, 5, 4) less the origin (1, 2, 3) is (0, 3, 1); its
    // products with the axes are 0, 1 and -3, giving the point (0, 1) and the depth -3.
    const std::vector<ViewTriangle> tris =
        triangles_to_view({{Vec3{1, 2, 3}, Vec3{2, 2, 3}, Vec3{1, 5, 4}}}, {1, 2, 3}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0});
    ASSERT_EQ(tris.size(), 1u);
    EXPECT_EQ(tris[0], (ViewTriangle{{Vec2{0, 0}, Vec2{1, 0}, Vec2{0, 1}}, {0, 0, -3}}));

    // Each result is the point's product with the two vectors: (1, 2) gives -2 with (0, -1) and 1
    // with (1, 0), a quarter turn counterclockwise.
    EXPECT_EQ(map_polylines_linear({{{1, 2}, {3, 4}}, {}}, {0, -1}, {1, 0}),
              (std::vector<std::vector<Vec2>>{{{-2, 1}, {-4, 3}}, {}}));
    // p·s + t: a view at half scale placed at (100, 50) on the sheet; an empty polyline stays.
    const std::vector<std::vector<Vec2>> lines = {{{1, 2}, {3, -4}}, {}, {{0.5, 0}}};
    EXPECT_EQ(scale_offset_polylines(lines, 0.5, {100, 50}),
              (std::vector<std::vector<Vec2>>{{{100.5, 51}, {101.5, 48}}, {}, {{100.25, 50}}}));
    EXPECT_EQ(offset_polylines(lines, {10, 20}),
              (std::vector<std::vector<Vec2>>{{{11, 22}, {13, 16}}, {}, {{10.5, 20}}}));
    EXPECT_TRUE(offset_polylines({}, {1, 1}).empty());

    ViewEdge closed_edge{{{0, 0}, {1, 0}, {0, 0}}, false, 7, std::nullopt};
    const ViewEdge one_point{{{3, 4}}, true, std::nullopt, std::nullopt};
    // One entity comes out per edge, even for an edge without points, so indices still match. The
    // ring keeps its repeated end point.
    EXPECT_EQ(edges_to_polyline_entities(std::vector{closed_edge, ViewEdge{}, one_point}),
              (std::vector<DrawingEntity>{drawing_entity::Polyline{{{0, 0}, {1, 0}, {0, 0}}, false, std::nullopt, {}},
                                          drawing_entity::Polyline{{}, false, std::nullopt, {}},
                                          drawing_entity::Polyline{{{3, 4}}, false, std::nullopt, {}}}));
}

TEST(DrawingListBuilders, KeysNumbersCentresPointsExtents) {
    BomRow row;
    row.index = 4;
    row.resolved_part_path = "/a/b.cadpart";
    row.configuration = "Long";
    EXPECT_EQ(bom_row_keys({row}), (std::vector<BomRowKey>{{"/a/b.cadpart", std::string("Long"), 4}}));

    const ComponentId a = fixed_id<ComponentId>(1);
    const ComponentId b = fixed_id<ComponentId>(2);
    // Only entries whose flag is true pass, so a's number 3 is dropped.
    EXPECT_EQ(flagged_numbers({{b, {true, 7}}, {a, {false, 3}}}), (std::map<ComponentId, std::uint64_t>{{b, 7}}));

    std::map<SketchEntityId, sketch::Entity> entities;
    entities[fixed_id<SketchEntityId>(3)] = {sketch::Circle{{5, 6}, 1}, false, false};
    entities[fixed_id<SketchEntityId>(1)] = {sketch::Circle{{1, 2}, 1}, false, false};
    entities[fixed_id<SketchEntityId>(2)] = {sketch::Circle{{9, 9}, 1}, true, false};
    entities[fixed_id<SketchEntityId>(4)] = {sketch::Point{{7, 7}}, false, false};
    // Filled in as 3, 1, 2, 4 but returned by id, since the map is ordered. Circle 2 is left out
    // for its set flag and entity 4 for being a point.
    EXPECT_EQ(hole_centres(entities), (std::vector<Vec2>{{1, 2}, {5, 6}}));
    entities.erase(fixed_id<SketchEntityId>(1));
    entities.erase(fixed_id<SketchEntityId>(3));
    EXPECT_TRUE(hole_centres(entities).empty());

    // The NaN point is removed, not replaced, so the result can be shorter than the input and
    // indices no longer match.
    EXPECT_EQ(finite_points_offset({{1, 1}, {kNaN, 0}, {2, 3}}, {10, 20}), (std::vector<Point2>{{11, 21}, {12, 23}}));

    // Entry 0 is divided by 2 alone, (10, 20) to (5, 10); entry 3 by 2 x 1.5 = 3, (12, 6) to (4,
    // 2).
    EXPECT_EQ(standard_view_extents({{0, {10, 20}}, {3, {12, 6}}}, 2, 1.5),
              (std::map<std::uint32_t, Vec2>{{0, {5, 10}}, {3, {4, 2}}}));
}

}  // namespace
}  // namespace cad
