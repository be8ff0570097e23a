/*
 * Checks how a flat pattern's loops become one region of material, and how that region is turned
 * into triangles, rings and view items. The first outline_loop_count loops are the sheet, cut-outs
 * are named by index, and the remaining loops are tabs joined to the sheet. The region is computed
 * first and the other outputs build on it, so its errors must come through them unchanged. Most
 * results are checked by area, worked out by hand from simple rectangles. The view tests then
 * check when an interior ring may be shown as a round hole or a slot, and when doubt must leave it
 * a plain ring.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <variant>
#include <vector>

#include "sheet_metal/flat_pattern_outputs.h"

namespace cad {
namespace {

// With x0 < x1 and y0 < y1 the corners run counter-clockwise from the lower left. The first corner
// isn't repeated at the end, because the closed flag says that the loop returns to it.
FlatLoop rect(double x0, double y0, double x1, double y1) {
    return FlatLoop{{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, true};
}

// The points lie on the circle, starting at angle 0, so the polygon's area is a little smaller
// than the circle's. The closed flag keeps its default, which the region accepts as closed.
FlatLoop circle(Vec2 c, double r, bool clockwise = false) {
    FlatLoop loop;
    for (int i = 0; i < 64; ++i) {
        const double a = (clockwise ? -1 : 1) * 2 * std::numbers::pi * i / 64;
        loop.points.push_back({c[0] + r * std::cos(a), c[1] + r * std::sin(a)});
    }
    return loop;
}

// Success gives an empty string, so a test can compare accepted and refused inputs with one
// EXPECT_EQ.
template <class T>
std::string error_of(const std::expected<T, CadError>& r) {
    return r ? "" : r.error().to_string();
}

double region_area(const PolygonSet& region) { return polygon_set_area(region).value(); }

double triangles_area(const std::vector<FlatTriangle>& triangles) {
    double sum = 0;
    for (const auto& t : triangles) {
        // This is twice the signed area, positive for counter-clockwise corners. Requiring it to
        // be non-negative for each triangle keeps a flipped one from cancelling part of another in
        // the sum.
        const double cross = (t[1][0] - t[0][0]) * (t[2][1] - t[0][1]) - (t[1][1] - t[0][1]) * (t[2][0] - t[0][0]);
        EXPECT_GE(cross, 0);
        sum += cross / 2;
    }
    return sum;
}

// A 100 x 50 plate with a round hole of radius 5 at (20, 25) and a tab beyond its right edge.
FlatPattern plate_with_hole_and_tab() {
    FlatPattern p;
    p.loops = {rect(0, 0, 100, 50), circle({20, 25}, 5), rect(100, 10, 120, 40)};
    // Only loop 0 is sheet and loop 1 is the named cut-out. Loop 2 is in neither role, and that
    // alone makes it a tab.
    p.outline_loop_count = 1;
    p.cutout_loops = {1};
    p.holes = {FlatHole{{20, 25}, 1, 5}};
    return p;
}

TEST(FlatPatternMaterialTest, RefusedPatterns) {
    const FlatLoop plate = rect(0, 0, 10, 10);
    const FlatLoop cut = rect(2, 2, 4, 4);
    FlatLoop open = plate;
    open.closed = false;
    FlatLoop bowtie{{{0, 0}, {10, 10}, {10, 0}, {0, 10}}, true};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<FlatLoop> loops;
        std::size_t outline;
        std::vector<std::size_t> cutouts;
        std::vector<std::vector<std::size_t>> groups;
        const char* message;
    };
    const char* finite = "flat pattern requires finite closed contours";
    const char* roles = "flat pattern contour roles are invalid";
    const char* groups = "flat pattern cut groups are invalid";
    // Closure, point count and finite coordinates are checked for all loops before any loop is
    // tested for crossing itself, so the open loop wins although it comes second. Roles are
    // checked after that and groups after roles. A null message marks the case where only the
    // start of the text is compared.
    const Case cases[] = {
        {"open loop", {open}, 1, {}, {}, finite},
        {"two points", {FlatLoop{{{0, 0}, {1, 0}}, true}}, 1, {}, {}, finite},
        {"open loop after a crossing one", {bowtie, open}, 1, {}, {}, finite},
        {"crossing loop with bad roles", {bowtie}, 0, {}, {}, nullptr},
        {"not finite", {FlatLoop{{{0, 0}, {1, nan}, {0, 1}}, true}}, 1, {}, {}, finite},
        {"no outline", {plate, cut}, 0, {1}, {}, roles},
        {"outline count beyond the loops", {plate}, 2, {}, {}, roles},
        {"cut-out names an outline loop", {plate, cut}, 1, {0}, {}, roles},
        {"cut-out named twice", {plate, cut}, 1, {1, 1}, {}, roles},
        {"cut-out beyond the loops", {plate, cut}, 1, {2}, {}, roles},
        {"group names a tab", {plate, cut, rect(10, 0, 12, 10)}, 1, {1}, {{2}}, groups},
        {"empty group", {plate, cut}, 1, {1}, {{}}, groups},
        {"loop in two groups", {plate, cut}, 1, {1}, {{1}, {1}}, groups},
        {"cut-outs cover the plate",
         {plate, rect(-1, -1, 11, 11)},
         1,
         {1},
         {},
         "flat pattern has no remaining material"},
    };
    for (const Case& c : cases) {
        FlatPattern p;
        p.loops = c.loops;
        p.outline_loop_count = c.outline;
        p.cutout_loops = c.cutouts;
        p.cut_groups = c.groups;
        if (c.message == nullptr) {
            // A contour fault is reported before the roles are looked at.
            EXPECT_TRUE(error_of(flat_pattern_material(p)).starts_with("invalid flat-pattern contour: ")) << c.name;
            continue;
        }
        EXPECT_EQ(error_of(flat_pattern_material(p)), c.message) << c.name;
        // The three outputs give the region's error unchanged.
        EXPECT_EQ(error_of(flat_pattern_triangles(p)), c.message) << c.name;
        EXPECT_EQ(error_of(flat_pattern_rings(p)), c.message) << c.name;
        EXPECT_EQ(error_of(flat_pattern_view_geometry(p)), c.message) << c.name;
    }

    FlatPattern crossing;
    crossing.loops = {bowtie};
    crossing.outline_loop_count = 1;
    const std::string text = error_of(flat_pattern_material(crossing));
    EXPECT_TRUE(text.starts_with("invalid flat-pattern contour: ")) << text;
    // The text must be longer than its prefix, so that the reason for the refusal is really
    // included.
    EXPECT_GT(text.size(), std::string("invalid flat-pattern contour: ").size());
}

TEST(FlatPatternMaterialTest, PlateWithHoleAndTab) {
    const FlatPattern p = plate_with_hole_and_tab();
    const auto region = flat_pattern_material(p);
    ASSERT_TRUE(region) << error_of(region);
    ASSERT_EQ(region->size(), 1u);  // the tab shares the plate's edge and merges with it
    EXPECT_EQ((*region)[0].holes.size(), 1u);
    // The hole is measured as the 64-sided polygon, about 78.41, not as the circle's 78.54. That
    // difference is far larger than the tolerance of 1e-6.
    const double hole_area = std::abs(ring_signed_area(circle({20, 25}, 5).points).value());
    EXPECT_NEAR(region_area(*region), 5000 + 600 - hole_area, 1e-6);

    const auto triangles = flat_pattern_triangles(p);
    ASSERT_TRUE(triangles) << error_of(triangles);
    // With no triangle counting negatively, an equal sum shows that the triangles fill the plate
    // and leave out the hole.
    EXPECT_NEAR(triangles_area(*triangles), region_area(*region), 1e-6);

    const auto rings = flat_pattern_rings(p);
    ASSERT_TRUE(rings);
    // The exterior ring comes first and the hole second. The hole keeps its 64 points because
    // nothing else touches it.
    ASSERT_EQ(rings->size(), 2u);
    for (const FlatLoop& ring : *rings) {
        EXPECT_TRUE(ring.closed);
        EXPECT_NE(ring.points.front(), ring.points.back());
    }
    EXPECT_EQ((*rings)[1].points.size(), 64u);
}

TEST(FlatPatternMaterialTest, OutlinesCombineEvenOddAndGroupsLeaveIslands) {
    // A loop inside an outline loop is a hole in the sheet, not more sheet.
    FlatPattern nested;
    // The 4 x 4 loop lies inside the 10 x 10 one, so even-odd filling leaves 100 - 16 = 84. A
    // union would give 100.
    nested.loops = {rect(0, 0, 10, 10), rect(3, 3, 7, 7)};
    nested.outline_loop_count = 2;
    auto region = flat_pattern_material(nested);
    ASSERT_TRUE(region);
    EXPECT_NEAR(region_area(*region), 84, 1e-9);

    // One cut of two nested loops removes a ring and leaves an island; the same loops as two
    // separate cut-outs remove everything they cover.
    FlatPattern cut;
    // As one group, the 12 x 12 loop removes 144 and the 4 x 4 loop inside gives 16 back, so 272
    // remain in two separate polygons. Without the group, the inner loop covers only what is
    // already gone, and 256 remain.
    cut.loops = {rect(0, 0, 20, 20), rect(4, 4, 16, 16), rect(8, 8, 12, 12)};
    cut.outline_loop_count = 1;
    cut.cutout_loops = {1, 2};
    cut.cut_groups = {{1, 2}};
    region = flat_pattern_material(cut);
    ASSERT_TRUE(region);
    EXPECT_EQ(region->size(), 2u);
    EXPECT_NEAR(region_area(*region), 400 - 144 + 16, 1e-9);
    cut.cut_groups.clear();
    region = flat_pattern_material(cut);
    ASSERT_TRUE(region);
    EXPECT_NEAR(region_area(*region), 400 - 144, 1e-9);

    // Overlapping cut-outs remove their union once, next to one that stands apart.
    FlatPattern overlapping;
    // The first two cut-outs share the 2 x 2 square from (4, 4) to (6, 6). Together they remove
    // 28, not 32, and the third removes 4 more, so 268 of 300 remain.
    overlapping.loops = {rect(0, 0, 30, 10), rect(2, 2, 6, 6), rect(4, 4, 8, 8), rect(20, 2, 22, 4)};
    overlapping.outline_loop_count = 1;
    overlapping.cutout_loops = {1, 2, 3};
    region = flat_pattern_material(overlapping);
    ASSERT_TRUE(region);
    EXPECT_NEAR(region_area(*region), 300 - (16 + 16 - 4) - 4, 1e-9);

    // A cut-out removes what it covers of a tab before the tabs are checked for overlap.
    FlatPattern tabs;
    // The tabs overlap between x = 15 and x = 20, which would normally be refused. The cut-out
    // takes x from 14 to 21 off both, leaving 10 to 14 and 21 to 25, that is 40 each beside the
    // plate's 100.
    tabs.loops = {rect(0, 0, 10, 10), rect(10, 0, 20, 10), rect(15, 0, 25, 10), rect(14, -1, 21, 11)};
    tabs.outline_loop_count = 1;
    tabs.cutout_loops = {3};
    region = flat_pattern_material(tabs);
    ASSERT_TRUE(region) << error_of(region);
    EXPECT_NEAR(region_area(*region), 100 + 40 + 40, 1e-9);
}

TEST(FlatPatternMaterialTest, TabsMayTouchButNotOverlap) {
    const char* overlap = "flat pattern developed tabs overlap; shorten or reposition the flanges before exporting";
    struct Case {
        const char* name;
        FlatLoop second_tab;
        bool refused;
    };
    // Sharing the edge x = 20 is allowed, because the common area is zero. Starting at 19.999
    // gives a strip 0.001 wide and 10 high, and that 0.01 mm^2 is already refused. A tab inside
    // another has no crossing edges, so the check can't rely on edges meeting.
    const Case cases[] = {
        {"sharing an edge", rect(20, 0, 30, 10), false},
        {"apart", rect(21, 0, 30, 10), false},
        {"overlapping by 0.01 mm^2", rect(19.999, 0, 30, 10), true},
        {"one inside the other", rect(12, 2, 18, 8), true},
    };
    for (const Case& c : cases) {
        FlatPattern p;
        p.loops = {rect(0, 0, 10, 10), rect(10, 0, 20, 10), c.second_tab};
        p.outline_loop_count = 1;
        EXPECT_EQ(error_of(flat_pattern_material(p)), c.refused ? overlap : "") << c.name;
    }
}

TEST(FlatPatternTrianglesTest, RegionTheTriangulationCannotCoverIsAnError) {
    // A hole outside its exterior cannot be covered by triangles; the display must not quietly
    // drop that polygon.
    Polygon bad = polygon_from_ring(rect(0, 0, 10, 10).points);
    bad.holes.push_back({{20, 20}, {20, 24}, {24, 24}, {24, 20}});
    // The sound polygon comes first. Its triangles must not be returned alone once the second
    // polygon fails.
    const PolygonSet region{polygon_from_ring(rect(30, 0, 40, 10).points), bad};
    const std::string text = error_of(flat_region_triangles(region));
    EXPECT_TRUE(text.starts_with("flat pattern material could not be triangulated: ")) << text;

    // Triangles come out counter-clockwise whatever the ring's direction.
    const PolygonSet clockwise{polygon_from_ring({{0, 0}, {0, 10}, {10, 10}, {10, 0}})};
    const auto triangles = flat_region_triangles(clockwise);
    ASSERT_TRUE(triangles) << error_of(triangles);
    // Besides the area, triangles_area checks each triangle's direction, and that is the point
    // here because the ring is clockwise.
    EXPECT_NEAR(triangles_area(*triangles), 100, 1e-9);
}

// The kinds of the interior items in ring order ("ring", "hole", "slot").
std::vector<std::string> interior_kinds(const std::vector<FlatViewItem>& items) {
    std::vector<std::string> kinds;
    // Item 0 is skipped as the exterior ring, which fits patterns whose region is a single
    // polygon. The kinds are sorted by name, so expected lists have to put hole before ring and
    // ring before slot.
    for (std::size_t i = 1; i < items.size(); ++i) {
        const auto& item = items[i].item;
        kinds.push_back(std::holds_alternative<FlatViewItem::RoundHole>(item)    ? "hole"
                        : std::holds_alternative<FlatViewItem::SlotCutout>(item) ? "slot"
                                                                                 : "ring");
    }
    std::sort(kinds.begin(), kinds.end());
    return kinds;
}

TEST(FlatPatternViewGeometryTest, RecognisesHolesAndSlots) {
    FlatPattern p = plate_with_hole_and_tab();
    // A slot stored clockwise; the region gives its interior rings clockwise as well, but from
    // a start of its own, so both directions are tried.
    FlatLoop slot{{{60, 20}, {60, 30}, {80, 30}, {80, 20}}, true};
    p.loops.push_back(slot);
    p.cutout_loops.push_back(3);
    // The slot names loop 3, which must also be among the cut-outs. The record gives 10 before 20,
    // while the view item expected below gives 20 before 10, so the two can't be copied across by
    // position. The loop itself is 20 along x and 10 along y.
    p.slots = {FlatSlot{{70, 25}, 3, 10, 20, 0.0}};
    auto items = flat_pattern_view_geometry(p);
    ASSERT_TRUE(items) << error_of(items);
    // One exterior ring, one hole and one slot. The tab adds no item because it has merged with
    // the plate.
    ASSERT_EQ(items->size(), 3u);
    EXPECT_TRUE(std::holds_alternative<FlatViewItem::Ring>((*items)[0].item));
    bool saw_hole = false, saw_slot = false;
    for (const FlatViewItem& item : *items) {
        if (const auto* hole = std::get_if<FlatViewItem::RoundHole>(&item.item)) {
            saw_hole = true;
            EXPECT_EQ(hole->radius_mm, 5);
            EXPECT_EQ(hole->center, (Vec2{20, 25}));
        }
        if (const auto* s = std::get_if<FlatViewItem::SlotCutout>(&item.item)) {
            saw_slot = true;
            EXPECT_EQ(*s, (FlatViewItem::SlotCutout{20, 10, 0.0, {70, 25}}));
        }
    }
    EXPECT_TRUE(saw_hole && saw_slot);

    // The same slot stored counter-clockwise is still recognised.
    std::reverse(p.loops[3].points.begin(), p.loops[3].points.end());
    items = flat_pattern_view_geometry(p);
    ASSERT_TRUE(items);
    EXPECT_EQ(interior_kinds(*items), (std::vector<std::string>{"hole", "slot"}));
}

TEST(FlatPatternViewGeometryTest, AmbiguousHolesStayRings) {
    struct Case {
        const char* name;
        FlatPattern pattern;
        std::vector<std::string> kinds;
    };
    std::vector<Case> cases;

    FlatPattern grouped = plate_with_hole_and_tab();
    // A group keeps the ring plain even when it holds just this one loop, although the region is
    // the same as without it.
    grouped.cut_groups = {{1}};
    cases.push_back({"loop in a cut group", grouped, {"ring"}});

    FlatPattern wrong_radius = plate_with_hole_and_tab();
    wrong_radius.holes[0].radius_mm = 5.1;
    cases.push_back({"points off the circle", wrong_radius, {"ring"}});

    // Two holes whose rings are apart but whose centres are closer than r1 + r2 + 10 tol.
    FlatPattern close;
    // The centres are 10.000001 apart and the radii add up to 10, so the gap is only 1e-6. Both of
    // these holes fall back to rings, while the one at x = 60 is far enough away to stay a hole.
    close.loops = {rect(0, 0, 100, 50), circle({20, 25}, 5), circle({30.000001, 25}, 5), circle({60, 25}, 5)};
    close.outline_loop_count = 1;
    close.cutout_loops = {1, 2, 3};
    close.holes = {FlatHole{{20, 25}, 1, 5}, FlatHole{{30.000001, 25}, 2, 5}, FlatHole{{60, 25}, 3, 5}};
    auto region = flat_pattern_material(close);
    ASSERT_TRUE(region);
    // All three rings must still be separate in the region. Otherwise the result below would come
    // from merged rings and not from the distance rule.
    ASSERT_EQ((*region)[0].holes.size(), 3u);
    cases.push_back({"centres too close", close, {"hole", "ring", "ring"}});

    FlatPattern near_edge = plate_with_hole_and_tab();
    // The rim's leftmost point is at x = 5 - (5 - 1e-6) = 1e-6, just inside the plate's left edge
    // at x = 0. The hole is still a ring of its own but too close to the outline to be shown as a
    // circle.
    near_edge.loops[1] = circle({5, 25}, 5 - 1e-6);
    near_edge.holes[0] = FlatHole{{5, 25}, 1, 5 - 1e-6};
    cases.push_back({"ring almost touching the outline", near_edge, {"ring"}});

    FlatPattern not_cutout = plate_with_hole_and_tab();
    // Loop 2 is the tab, so this record describes no cut-out. The round cut-out in loop 1 is then
    // left without a record and stays a ring, even though its points do form a circle.
    not_cutout.holes[0].loop_index = 2;
    cases.push_back({"hole names a tab", not_cutout, {"ring"}});

    for (const Case& c : cases) {
        const auto items = flat_pattern_view_geometry(c.pattern);
        ASSERT_TRUE(items) << c.name << ": " << error_of(items);
        EXPECT_EQ(interior_kinds(*items), c.kinds) << c.name;
    }
}

}  // namespace
}  // namespace cad
