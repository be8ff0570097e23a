// Which view owns each sheet entity (section hatch going to the section, by definition or by name,
// before a smaller view beside it), the view under a point and the view of an annotation.

#include "drawing/view_ownership.h"

#include <gtest/gtest.h>

#include <cmath>

#include "drawing/view_detail.h"
#include "drawing/view_labels.h"
#include "support/view_ownership_steps.h"

namespace cad {
namespace {

// The views below take both their claimable polylines and their boxes from edges like this one, so
// a two-point diagonal is enough to span a box.
ViewEdge edge(std::vector<Point2> points) { return ViewEdge{std::move(points), true, std::nullopt, std::nullopt}; }

drawing_entity::Polyline poly(std::vector<Point2> points, bool closed = false) {
    return drawing_entity::Polyline{std::move(points), closed, std::nullopt, {}};
}

// The key is the layer's index on the sheet, then the entity's index in that layer. A missing
// entry becomes nullopt, so an unowned entity can be checked as easily as an owned one.
std::optional<ViewId> owner(const SheetOwners& owners, std::size_t layer, std::size_t entity) {
    const auto it = owners.find({layer, entity});
    return it == owners.end() ? std::nullopt : std::optional<ViewId>(it->second);
}

// Views are walked from the last to the first and each edge takes one equal open polyline: the
// first copy goes to view 2, the second to view 1. The third lies inside both views' boxes and
// still stays unowned, so a polyline on this layer does not fall back to the box rule.
TEST(ViewOwnership, EdgesAreClaimedByExactPointsLastViewFirst) {
    DrawingSheetPage page;
    const std::vector<Point2> shared{{0, 0}, {10, 0}};
    page.views = {DrawingView{.id = 1, .edges = {edge(shared)}}, DrawingView{.id = 2, .edges = {edge(shared)}}};
    std::vector<Point2> nearly = shared;
    // The next double above 10 is about 1.8e-15 away; a comparison with a tolerance would accept
    // it.
    nearly[1].x = std::nextafter(10.0, 11.0);
    page.sheet.layers.push_back(
        {"VISIBLE", {poly(shared), poly(shared), poly(shared), poly(nearly), poly(shared, true)}});
    const SheetOwners owners = sheet_entity_owners(page);
    EXPECT_EQ(owner(owners, 0, 0), 2u);
    EXPECT_EQ(owner(owners, 0, 1), 1u);
    EXPECT_FALSE(owner(owners, 0, 2)) << "each edge claims one polyline";
    EXPECT_FALSE(owner(owners, 0, 3)) << "one bit off";
    EXPECT_FALSE(owner(owners, 0, 4)) << "closed";
}

TEST(ViewOwnership, DecorationsByEqualityThenBoxesByLayer) {
    DrawingSheetPage page;
    DrawingView small{.id = 1, .name = "SECTION A-A", .edges = {edge({{0, 0}, {10, 10}})}};
    small.section = SectionViewSpec{};
    small.section->placement = {0, 0};
    DrawingView big{.id = 2, .name = "SECTION A-A", .edges = {edge({{-5, -5}, {50, 50}})}};
    big.section = small.section;
    DrawingView orphan{.id = 3, .name = "DETAIL Z", .edges = {edge({{200, 200}, {210, 210}})}};
    orphan.detail = DetailViewSpec{99, {0, 0}, 5, 2, U'Z', {205, 205}};
    page.views = {small, big, orphan};
    // This is where a section label stands: the placement (0, 0) plus (10, 3). Both sections share
    // name and placement, so the two copies are equal and only their order can tell the owners
    // apart.
    const DrawingEntity label = label_text({10, 3}, "SECTION A-A");
    // d[0] and d[1] belong to the parent named in the spec, here 99, while d[2] and d[3] belong to
    // the detail itself.
    const auto d = detail_decorations(*orphan.detail);
    page.sheet.layers = {
        {"NOTES", {label, label, d[3]}},
        {"DETAIL_CALLOUT", {d[0], d[1]}},
        {"VISIBLE", {drawing_entity::Line{{1, 1}, {2, 2}}, d[2]}},
        {"SECTION_HATCH", {drawing_entity::Line{{-14, 0}, {-12, 1}}, drawing_entity::Line{{-16, 0}, {0, 0}}}},
        {"BREAK_LINE", {drawing_entity::Line{{-8.5, 0}, {0, 0}}, drawing_entity::Line{{-9.5, 0}, {0, 0}}}},
        {"NOTES_2", {drawing_entity::Line{{1, 1}, {2, 2}}}},
    };
    const SheetOwners owners = sheet_entity_owners(page);
    EXPECT_EQ(owner(owners, 0, 0), 1u) << "equal labels go in page order";
    EXPECT_EQ(owner(owners, 0, 1), 2u);
    EXPECT_EQ(owner(owners, 0, 2), 3u);
    EXPECT_FALSE(owner(owners, 1, 0)) << "the parent is not on the page";
    EXPECT_FALSE(owner(owners, 1, 1));
    EXPECT_EQ(owner(owners, 2, 0), 1u) << "the smaller of two containing boxes";
    EXPECT_EQ(owner(owners, 2, 1), 3u);
    // Reach is counted from the big box's left edge at -5. The hatch starting at -14 is 9 beyond
    // it, the one at -16 is 11 beyond and is refused although its other end lies inside. The break
    // marks are 3.5 and 4.5 beyond.
    EXPECT_EQ(owner(owners, 3, 0), 2u) << "hatch up to 10 beyond the box";
    EXPECT_FALSE(owner(owners, 3, 1));
    EXPECT_EQ(owner(owners, 4, 0), 2u) << "break marks up to 4 beyond";
    EXPECT_FALSE(owner(owners, 4, 1));
    // The line lies in both boxes, but its layer name has no box rule.
    EXPECT_FALSE(owner(owners, 5, 0));
}

// With a reach of 10 the section extends to x = 110 and the small view starts at x = 95, so the
// first two lines fit both. By area alone the small view would win them, 100 against 6000; being a
// section is what decides first.
TEST(ViewOwnership, HatchGoesToTheSectionBesideASmallerView) {
    DrawingSheetPage page;
    DrawingView section{.id = 1, .name = "SECTION A-A", .edges = {edge({{0, 0}, {100, 60}})}};
    section.section = SectionViewSpec{};
    const DrawingView small{.id = 2, .name = "Drawing View2", .edges = {edge({{105, 0}, {115, 10}})}};
    page.views = {section, small};
    page.sheet.layers = {{"SECTION_HATCH",
                          {drawing_entity::Line{{96, 2}, {100, 8}}, drawing_entity::Line{{97, 2}, {103, 5}},
                           drawing_entity::Line{{112, 2}, {114, 4}}, drawing_entity::Line{{300, 0}, {301, 1}}}}};
    const SheetOwners owners = sheet_entity_owners(page);
    EXPECT_EQ(owner(owners, 0, 0), 1u) << "inside the section, within reach of the small view";
    EXPECT_EQ(owner(owners, 0, 1), 1u) << "on the section's edge, over the gap to the small view";
    EXPECT_EQ(owner(owners, 0, 2), 2u) << "out of the section's reach: the view that holds it";
    EXPECT_FALSE(owner(owners, 0, 3));

    // A view is a section view by its definition or by a name that begins with "SECTION"; the
    // hatch line over the gap shows which: a plain view loses it to the smaller one.
    const struct {
        std::string name;
        bool defined;
        ViewId owner_over_gap;
    } cases[] = {{"Drawing View1", true, 1},
                 {"SECTION", false, 1},
                 {"SECTION B-B", false, 1},
                 {"Section B-B", false, 2},
                 {"SECTIO", false, 2}};
    // A definition counts even under a plain name, and without one the name must hold the whole
    // word in capitals.
    for (const auto& c : cases) {
        page.views[0].name = c.name;
        page.views[0].section = c.defined ? std::optional(SectionViewSpec{}) : std::nullopt;
        EXPECT_EQ(owner(sheet_entity_owners(page), 0, 1), c.owner_over_gap) << c.name;
    }
}

// The bend line lies 400 away from the view's box and is owned all the same: its layer name alone
// ties it to the flat pattern view. Notes also need to start near the outline; 10 off is accepted,
// 13 is not.
TEST(ViewOwnership, FlatPatternLayers) {
    DrawingSheetPage page;
    page.views = {DrawingView{.id = 4, .edges = {edge({{0, 0}, {100, 50}})}}};
    page.sheet.layers = {{"BEND", {drawing_entity::Line{{500, 500}, {510, 500}}}},
                         {"NOTES",
                          {drawing_entity::Text{{-10, -10}, "R", 2, 0, TextRole::Auto},
                           drawing_entity::Text{{-13, 0}, "R", 2, 0, TextRole::Auto}}}};
    EXPECT_TRUE(sheet_entity_owners(page).empty()) << "no flat pattern: nothing by name";
    page.flat_pattern_view = FlatPatternViewSpec{4, {0, 0}, 1};
    const SheetOwners owners = sheet_entity_owners(page);
    EXPECT_EQ(owner(owners, 0, 0), 4u);
    EXPECT_EQ(owner(owners, 1, 0), 4u);
    EXPECT_FALSE(owner(owners, 1, 1)) << "starts 13 left of the outline";
}

// View 3 has no finite point and so no box, which keeps it out of the point lookups, yet an
// annotation that refers to it by id still finds it.
TEST(ViewOwnership, ViewsAtPointsAndOfAnnotations) {
    DrawingSheetPage page;
    page.views = {DrawingView{.id = 1, .edges = {edge({{0, 0}, {100, 100}})}},
                  DrawingView{.id = 2, .edges = {edge({{10, 10}, {20, 20}})}},
                  DrawingView{.id = 3, .edges = {edge({{NAN, 0}})}}};
    EXPECT_EQ(view_at_sheet_point(page, 15, 15, 0), 2u);
    EXPECT_EQ(view_at_sheet_point(page, 50, 50, 0), 1u);
    EXPECT_EQ(view_at_sheet_point(page, 101, 50, 1), 1u);
    EXPECT_FALSE(view_at_sheet_point(page, 102, 50, 1));
    EXPECT_FALSE(view_at_sheet_point(page, NAN, 50, 1));

    using namespace drawing_annotation;
    EXPECT_EQ(annotation_view(page, Balloon{{15, 15}, {}, std::nullopt, std::nullopt}), 2u);
    // The point lies in view 2, but an id that is not on the page gives no view instead of falling
    // back to the point.
    EXPECT_FALSE(annotation_view(page, Balloon{{15, 15}, {}, std::nullopt, std::uint64_t{9}}));
    // The leader's reference to view 1 wins over the note's own position, which lies in view 2.
    // The centerline likewise follows its first reference.
    EXPECT_EQ(annotation_view(page, Note{{15, 15}, "n", 3, 0, DrawingNoteLeader{{1, 0}, 0}, std::nullopt}), 1u);
    EXPECT_EQ(annotation_view(page, Centerline{{3, 0}, {1, 0}, false, std::nullopt}), 3u);
    EXPECT_FALSE(annotation_view(page, CenterMark{{8, 0}, 1, false, std::nullopt}));
    // The first point is outside both boxes; the second, (50, 50), names the view.
    EXPECT_EQ(annotation_view(page, HoleCallout{{500, 500}, {50, 50}, {}, "h"}), 1u);
}

}  // namespace
}  // namespace cad
