// Moving views and the properties panel's view edits: a drag of Front taking Top and Right
// along across their alignment, an aligned view kept in line, the move's undo step; the detail,
// break and projected edits with every refusal; the fields' sync (kept while typed, reloaded
// after a change elsewhere, dropped with their view); the section fields read off a plane; the
// views each block lists.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>
#include <expected>
#include <string>

#include "drawing/view_edit.h"
#include "drawing/view_labels.h"
#include "support/box_view.h"
#include "ui/drawing/core/drawing_detail_break_tools.h"
#include "ui/drawing/core/drawing_tab_files.h"
#include "ui/drawing/core/drawing_tools.h"
#include "ui/drawing/core/drawing_view_edits.h"
#include "ui/drawing/core/drawing_working_copy.h"

namespace cad::ui {
namespace {

// An answer as one readable text, so that a failing comparison shows it.
std::string shown(const std::expected<std::string, std::string>& a) { return a ? "ok: " + *a : "error: " + a.error(); }
// These two build the expected text with the same prefixes that shown puts in front, so a
// comparison checks the outcome as well as the wording: a refusal cannot pass for a success that
// says the same thing.
std::string ok(const std::string& text) { return "ok: " + text; }
std::string refused(const std::string& text) { return "error: " + text; }

DrawingModeState state_with(std::vector<DrawingView> views) {
    DrawingModeState s = default_drawing_mode_state();
    // The edges go onto the sheet while `views` still holds them; the next statement moves the
    // vector away, so this loop has to come first.
    for (const DrawingView& v : views) add_edge_polylines(s.working.sheet, v.edges);
    s.working.views = std::move(views);
    return s;
}

DrawingView named(DrawingView v, std::string name) {
    v.name = std::move(name);
    return v;
}

// Front (1) at (100, 100) with Top (2) projected above it and Right (3) beside it, each 40 mm
// square with a 20 mm gutter.
DrawingModeState front_top_right() {
    // Front reaches up to y = 120 and Top starts at 160 - 20 = 140, which leaves the 20 mm gutter.
    // Right sits the same way along x. The move tests count from these positions, so shifting a
    // centre here changes their expected numbers.
    DrawingView top = named(test::box_view(2, {100, 160}, 20, 20), "Top");
    top.projected = ProjectedViewSpec{1, ProjectionSide::Up};
    DrawingView right = named(test::box_view(3, {160, 100}, 20, 20), "Right");
    right.projected = ProjectedViewSpec{1, ProjectionSide::Right};
    return state_with({named(test::box_view(1, {100, 100}, 20, 20), "Front"), top, right});
}

// Gives the first point of the view's first edge, which for a box centred at (100, 100) with half
// sizes of 20 is (80, 80). The view must have at least one edge with one point.
Point2 corner_of(const DrawingModeState& s, ViewId id) {
    for (const DrawingView& v : s.working.views)
        if (v.id == id) return v.edges.front().points.front();
    // NaN compares unequal to everything, so a missing view fails the comparison instead of
    // matching some real corner.
    return {NAN, NAN};
}

TEST(DrawingViewMove, FrontTakesItsAlignedViewsAcrossTheirAxis) {
    struct Case {
        Point2 drag;
        const char* answer;
        // Top keeps its place above Front, so it takes only the x part of the drag; Right takes
        // only the y part. The answer counts the views that really moved: a drag of (10, 0) leaves
        // Right where it is and reports one aligned view, not two.
        Point2 top, right;  // how far each moved
    };
    const Case cases[] = {
        {{10, 5}, "Moved FRONT and 2 aligned views", {10, 0}, {0, 5}},
        {{10, 0}, "Moved FRONT and 1 aligned view", {10, 0}, {0, 0}},
        {{0, -5}, "Moved FRONT and 1 aligned view", {0, 0}, {0, -5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        DrawingModeState s = front_top_right();
        // The selected view is deliberately not the dragged one, to show that a move keeps the
        // selection instead of passing it to the view it moved.
        s.selected_view = 2;
        // The undo step stores a whole document, so the state before the drag is collected in that
        // form and has to be taken before the move.
        const DrawingDocument before = collect_drawing_sheets(s);
        EXPECT_EQ(shown(move_drawing_view(s, 1, c.drag.x, c.drag.y)), ok(c.answer));
        EXPECT_EQ(corner_of(s, 1), (Point2{80 + c.drag.x, 80 + c.drag.y}));
        EXPECT_EQ(corner_of(s, 2), (Point2{80 + c.top.x, 140 + c.top.y}));
        EXPECT_EQ(corner_of(s, 3), (Point2{140 + c.right.x, 80 + c.right.y}));
        EXPECT_EQ(s.selected_view, ViewId{2});
        // One drag is one undo step, even when three views move with it.
        ASSERT_EQ(s.undo_stack.size(), 1u);
        EXPECT_EQ(s.undo_stack.back().document, before);
    }
}

TEST(DrawingViewMove, ProjectedViewSlidesOnlyAlongItsParent) {
    DrawingModeState s = front_top_right();
    const DrawingSheetPage before = s.working;
    // Top can only slide along y. The x part of the drag is dropped, and with y = 0 nothing
    // remains. That counts as an answer, not a refusal, but it must leave the page as it was and
    // add no undo step.
    EXPECT_EQ(shown(move_drawing_view(s, 2, 10, 0)), ok("TOP stays in line with its parent view"));
    EXPECT_EQ(s.working, before);
    EXPECT_TRUE(s.undo_stack.empty());

    // The same x drag with 7 mm of y added: x is dropped again and y is kept, so the corner goes
    // from (80, 140) to (80, 147).
    EXPECT_EQ(shown(move_drawing_view(s, 2, 10, 7)), ok("Moved TOP"));
    EXPECT_EQ(corner_of(s, 2), (Point2{80, 147}));
    // Alignment works from parent to child only: moving Top does not pull Front along.
    EXPECT_EQ(corner_of(s, 1), (Point2{80, 80}));

    EXPECT_EQ(shown(move_drawing_view(s, 9, 1, 1)), refused("That view no longer exists"));
}

TEST(DrawingViewMove, SelectionOfAViewThatIsGoneIsNotRestored) {
    DrawingModeState s = front_top_right();
    // No view has the id 42. The move has to end with no selection, because putting the old id
    // back would leave the state pointing at nothing.
    s.selected_view = 42;
    move_drawing_view(s, 1, 3, 3);
    EXPECT_FALSE(s.selected_view);
}

// A box with DETAIL A made on it by the Detail tool: radius 8 round (118, 100) at scale 2.
DrawingModeState with_detail() {
    DrawingModeState s = state_with({test::box_view(1, {100, 100}, 20, 20)});
    set_drawing_tool(s, DrawingToolKind::Detail);
    // The first click sets the centre and the second a point on the rim, 108 - 100 = 8 mm away,
    // which becomes the radius. The third click places the new view.
    detail_tool_click(s, 118, 100);
    detail_tool_click(s, 118, 108);
    EXPECT_EQ(shown(detail_tool_click(s, 200, 150)), ok("Placed DETAIL A"));
    return s;
}

ViewId id_of(const DrawingModeState& s, const std::string& name) {
    for (const DrawingView& v : s.working.views)
        if (v.name == name) return v.id;
    // The views in these tests are numbered from 1, so 0 stands for not found. If two views share
    // a name, the first one wins.
    return 0;
}

// The pointer leads into the state's own view list, so it must not be kept across a call that adds
// or deletes views. Writing through it skips the edit functions and the undo stack, which is how
// the tests imitate a change made elsewhere.
DrawingView* view_of(DrawingModeState& s, ViewId id) {
    for (DrawingView& v : s.working.views)
        if (v.id == id) return &v;
    return nullptr;
}

TEST(DrawingDetailEdit, AppliesTheEditedScaleAndRadius) {
    DrawingModeState s = with_detail();
    ViewEditFields fields;
    EXPECT_EQ(shown(apply_detail_edit(s, fields)), refused("Choose a detail view to edit"));

    const ViewId detail = id_of(s, "DETAIL A");
    // The target lives in the drawing state and the typed values in the fields; the sync joins
    // them by loading the target's values. Without it the fields stay empty.
    s.detail_edit_target = detail;
    sync_detail_edit(s, fields);
    ASSERT_TRUE(fields.detail);
    EXPECT_EQ(fields.detail->scale, 2);
    EXPECT_EQ(fields.detail->radius, 8);
    fields.detail->scale = 3;
    fields.detail->radius = 6.5;
    EXPECT_EQ(shown(apply_detail_edit(s, fields)), ok("DETAIL A updated: 3.000x parent, radius 6.500 mm"));
    EXPECT_EQ(view_of(s, detail)->detail->scale, 3);
    EXPECT_EQ(view_of(s, detail)->detail->radius, 6.5);
    // After an apply, the loaded copy follows the view. Otherwise the next sync would take the
    // edit just applied for a change from elsewhere.
    EXPECT_EQ(fields.detail->loaded, view_of(s, detail)->detail);

    fields.detail->scale = -1;
    const DrawingSheetPage before = s.working;
    EXPECT_EQ(shown(apply_detail_edit(s, fields)),
              refused("Detail view edit failed: detail view: scale must be finite and positive"));
    EXPECT_EQ(s.working, before);
}

TEST(DrawingDetailEdit, SyncKeepsTypedValuesReloadsChangesAndDropsAGoneView) {
    DrawingModeState s = with_detail();
    const ViewId detail = id_of(s, "DETAIL A");
    ViewEditFields fields;
    s.detail_edit_target = detail;
    sync_detail_edit(s, fields);
    // The view still equals the copy loaded with the fields, so the next sync sees no change and
    // leaves the typed 4 alone.
    fields.detail->scale = 4;
    sync_detail_edit(s, fields);
    EXPECT_EQ(fields.detail->scale, 4);

    // The view changed under the fields, as an undo would change it.
    view_of(s, detail)->detail->radius = 9;
    sync_detail_edit(s, fields);
    // A reload replaces the whole set of fields: only the radius changed in the view, yet the
    // typed scale of 4 gives way to the stored 2 as well.
    EXPECT_EQ(fields.detail->scale, 2);
    EXPECT_EQ(fields.detail->radius, 9);

    // A NaN never equals itself, so such a view reloads on every sync.
    view_of(s, detail)->detail->center.x = NAN;
    sync_detail_edit(s, fields);
    fields.detail->scale = 5;
    sync_detail_edit(s, fields);
    EXPECT_EQ(fields.detail->scale, 2);

    // Once the view is gone, the sync clears both the target and the fields, so a later apply
    // answers as if nothing had been chosen.
    ASSERT_TRUE(delete_drawing_view(s.working, detail));
    sync_detail_edit(s, fields);
    EXPECT_FALSE(s.detail_edit_target);
    EXPECT_FALSE(fields.detail);
    EXPECT_EQ(shown(apply_detail_edit(s, fields)), refused("Choose a detail view to edit"));
}

TEST(DrawingDetailEdit, ViewOnlyNamedLikeADetailCannotBeRebuilt) {
    DrawingModeState s = state_with({named(test::box_view(5, {50, 50}), "DETAIL Z")});
    ViewEditFields fields;
    s.detail_edit_target = 5;
    sync_detail_edit(s, fields);
    ASSERT_TRUE(fields.detail);
    // The fields exist because a view is chosen, while the empty loaded definition says that there
    // is nothing to rebuild it from. The two cases get different refusals.
    EXPECT_FALSE(fields.detail->loaded);
    EXPECT_EQ(shown(apply_detail_edit(s, fields)),
              refused("Detail view edit failed: DETAIL Z was created before detail views were editable; "
                      "recreate it to change its scale or radius"));
}

// View 1, a box 40..160 both ways, broken between x = 80 and 120 by the Break tool.
DrawingModeState with_break() {
    DrawingModeState s = state_with({test::box_view(1, {100, 100}, 60, 60), test::box_view(2, {300, 100})});
    set_drawing_tool(s, DrawingToolKind::Break);
    // The two clicks give the ends of the interval, and only their x values end up in the
    // horizontal break. View 2 stays unbroken and serves the refusal tests.
    break_tool_click(s, 80, 0);
    EXPECT_EQ(shown(break_tool_click(s, 120, 0)), ok("Break applied"));
    return s;
}

const Layer* layer_named(const DrawingModeState& s, const std::string& name) {
    for (const Layer& layer : s.working.sheet.layers)
        if (layer.name == name) return &layer;
    return nullptr;
}

TEST(DrawingBreakEdit, EditsTheBreakThenRemovesIt) {
    DrawingModeState s = with_break();
    ViewEditFields fields;
    s.break_edit_target = 1;
    sync_break_edit(s, fields);
    ASSERT_TRUE(fields.broken);
    EXPECT_EQ(fields.broken->loaded, s.working.views.front().broken);
    // Only the edited copy changes; the loaded one stays as the mark to compare the view with.
    fields.broken->edited.gap = 8;
    fields.broken->edited.style = BreakStyle::Straight;
    EXPECT_EQ(shown(apply_break_edit(s, fields)), ok("VIEW 1 updated"));
    // The interval is still the 80 to 120 that was clicked. The new gap of 8 is allowed because it
    // is positive and smaller than the interval's 40 mm.
    EXPECT_EQ(s.working.views.front().broken,
              (BrokenViewSpec{BreakAxis::Horizontal, {{80, 120}}, 8, BreakStyle::Straight}));

    // Removing needs only the target in the state, so values typed into the fields play no part in
    // it.
    EXPECT_EQ(shown(remove_break_edit(s)), ok("Break removed"));
    EXPECT_FALSE(s.working.views.front().broken);
    const Layer* marks = layer_named(s, "BREAK_LINE");
    // A missing layer and an empty one both mean that no break marks are left.
    EXPECT_TRUE(!marks || marks->entities.empty());
    // The next sync sees a view without a break.
    sync_break_edit(s, fields);
    EXPECT_FALSE(fields.broken->loaded);
    EXPECT_EQ(shown(apply_break_edit(s, fields)), refused("This view has no break to edit"));
}

TEST(DrawingBreakEdit, Refusals) {
    DrawingModeState s = with_break();
    ViewEditFields fields;
    EXPECT_EQ(shown(apply_break_edit(s, fields)), refused("Choose a broken view to edit"));
    EXPECT_EQ(shown(remove_break_edit(s)), refused("Choose a broken view to remove"));

    // View 2 exists but has no break, so both actions get past the check for a target and are
    // refused for the missing break instead, each in its own words.
    s.break_edit_target = 2;
    sync_break_edit(s, fields);
    EXPECT_EQ(shown(apply_break_edit(s, fields)), refused("This view has no break to edit"));
    EXPECT_EQ(shown(remove_break_edit(s)), refused("Remove break failed: broken view: view has no break to remove"));

    s.break_edit_target = 1;
    sync_break_edit(s, fields);
    fields.broken->edited.gap = -1;
    const DrawingSheetPage before = s.working;
    EXPECT_EQ(shown(apply_break_edit(s, fields)),
              refused("Break edit failed: broken view: gap must be positive and smaller than the break interval"));
    EXPECT_EQ(s.working, before);

    // A radial dimension attached to an edge of view 1 is enough to block the removal, since its
    // reference depends on the edges as they are now.
    Dimension on_view;
    on_view.kind = dimension_kind::Radial{EdgePoint{1, 0, 0}};
    s.working.dimensions.push_back(on_view);
    EXPECT_EQ(shown(remove_break_edit(s)), refused("Remove break failed: Delete the 1 dimension(s) on View 1 first; "
                                                   "their edge references would not survive the break"));
}

TEST(DrawingProjectedMove, PlacesTheViewAtTheEditedDistance) {
    DrawingModeState s = front_top_right();
    // The distance counts from the standard gutter, not from the parent's edge: Top is 20 mm clear
    // of Front and so measures 0. Front is not projected and has no distance at all.
    EXPECT_EQ(projected_view_distance(s.working.views, 2), 0.0);
    EXPECT_EQ(projected_view_distance(s.working.views, 3), 0.0);
    EXPECT_EQ(projected_view_distance(s.working.views, 1), std::nullopt);

    ViewEditFields fields;
    EXPECT_EQ(shown(apply_projected_move(s, fields)), refused("Choose a projected view to move"));
    s.projected_move_target = 2;
    // No sync is run here; apply takes the target from the state and the distance from the fields.
    // Top's corner then goes from y = 140 to 155.
    fields.projected.distance = 15;
    EXPECT_EQ(shown(apply_projected_move(s, fields)), ok("Top moved"));
    EXPECT_EQ(corner_of(s, 2), (Point2{80, 155}));
    EXPECT_EQ(projected_view_distance(s.working.views, 2), 15.0);

    fields.projected.distance = -1;
    EXPECT_EQ(shown(apply_projected_move(s, fields)),
              refused("projected view: distance must be finite and non-negative"));

    ASSERT_TRUE(delete_drawing_view(s.working, 1));
    // Without the parent there is nothing to measure from, so the answer is empty and not 0, which
    // would mean the standard position.
    EXPECT_EQ(projected_view_distance(s.working.views, 2), std::nullopt);
}

TEST(DrawingSectionEdit, FieldsReadTheCutOffThePlane) {
    // A plane through `origin` whose x_axis x y_axis points along `n`. The axes are left
    // unnormalised so that a normal with |x| = |y| keeps them exactly equal.
    const auto plane_with = [](Vec3 n, Vec3 origin) {
        // The helper axis is Z unless the normal lies close to it, where the cross product would
        // shrink to almost nothing; then X is used. As x is perpendicular to n, x cross (n cross
        // x) is n times the squared length of x, so the plane faces along n.
        const Vec3 x = std::abs(n[2]) < 0.9 ? cross(Vec3{0, 0, 1}, n) : cross(Vec3{1, 0, 0}, n);
        return Plane{origin, x, cross(n, x)};
    };
    struct Case {
        Vec3 normal;
        std::uint8_t plane;
        double offset;
        bool flip;
    };
    // Three different coordinates show which axis the offset was read from: 5 for XY, 2 for YZ and
    // -3 for ZX, whose reference normal is -Y. A flip reverses the normal but leaves the offset's
    // sign alone.
    const Vec3 origin{2, 3, 5};
    const Case cases[] = {
        {{0, 0, 1}, 0, 5, false},
        {{0, 0, -1}, 0, 5, true},
        {{1, 0, 0}, 1, 2, false},
        {{-1, 0, 0}, 1, 2, true},
        {{0, -1, 0}, 2, -3, false},
        {{0, 1, 0}, 2, -3, true},
        // |x| = |y|, both above |z|: not YZ, since YZ needs |y| < |x|.
        {{0.6, 0.6, 0.53}, 2, -3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{} {} {}", c.normal[0], c.normal[1], c.normal[2]));
        SectionViewSpec def;
        def.plane = plane_with(c.normal, origin);
        def.hatch_spacing = 2.5;
        const SectionEditFields f = section_edit_from_view(7, "SECTION A-A", def);
        EXPECT_EQ(f.plane, c.plane);
        EXPECT_NEAR(f.offset, c.offset, 1e-12);
        EXPECT_EQ(f.flip, c.flip);
        EXPECT_EQ(f.hatch_spacing, 2.5);
        EXPECT_EQ(f.label, "SECTION A-A");
        EXPECT_EQ(f.loaded_label, "SECTION A-A");
        EXPECT_EQ(f.loaded, def);
        EXPECT_EQ(f.view, 7u);
    }
    // A view without a section definition gets default fields. Only the empty loaded value tells
    // it apart from a view really cut at XY with offset 0.
    const SectionEditFields bare = section_edit_from_view(8, "SECTION B-B", std::nullopt);
    EXPECT_EQ(bare.plane, 0);
    EXPECT_EQ(bare.offset, 0);
    EXPECT_FALSE(bare.flip);
    EXPECT_EQ(bare.hatch_spacing, 1.0);
    EXPECT_FALSE(bare.loaded);
}

TEST(DrawingSectionEdit, SyncReloadsWhenTheViewIsRenamed) {
    DrawingView cut = named(test::box_view(4, {50, 50}), "SECTION A-A");
    cut.section = SectionViewSpec{};
    cut.section->hatch_spacing = 3;
    DrawingModeState s = state_with({cut});
    ViewEditFields fields;
    s.section_edit_target = 4;
    sync_section_edit(s, fields);
    ASSERT_TRUE(fields.section);
    // The view's own name and definition are untouched, so the sync keeps what was typed.
    fields.section->label = "SECTION Q-Q";
    fields.section->hatch_spacing = 9;
    sync_section_edit(s, fields);
    EXPECT_EQ(fields.section->label, "SECTION Q-Q");

    // The name is part of what the sync compares. A rename alone reloads everything, and the typed
    // spacing of 9 goes back to the stored 3.
    view_of(s, 4)->name = "SECTION B-B";
    sync_section_edit(s, fields);
    EXPECT_EQ(fields.section->label, "SECTION B-B");
    EXPECT_EQ(fields.section->hatch_spacing, 3);

    s.working.views.clear();
    sync_section_edit(s, fields);
    EXPECT_FALSE(s.section_edit_target);
}

TEST(DrawingViewEdits, EachBlockListsItsViewsInOrder) {
    DrawingView a = named(test::box_view(1, {0, 0}), "DETAIL A");
    a.detail = DetailViewSpec{};
    DrawingView cut = named(test::box_view(2, {0, 0}), "Cut");
    cut.section = SectionViewSpec{};
    DrawingView broken = named(test::box_view(3, {0, 0}), "Long");
    broken.broken = BrokenViewSpec{};
    DrawingView top = named(test::box_view(4, {0, 0}), "Top");
    top.projected = ProjectedViewSpec{};
    const DrawingModeState s = state_with(
        {a, cut, named(test::box_view(5, {0, 0}), "DETAIL Z"), named(test::box_view(6, {0, 0}), "Detail y"),
         named(test::box_view(7, {0, 0}), "SECTION B-B"), named(test::box_view(8, {0, 0}), "SECTIONS"), broken, top});
    using L = std::vector<ViewChoice>;
    // A view is listed for its definition or for a name that starts like a detail's. The name test
    // minds capitals, so "Detail y" is left out.
    EXPECT_EQ(detail_views(s), (L{{1, "DETAIL A"}, {5, "DETAIL Z"}}));
    // "Cut" is listed for its definition whatever its name, and "SECTION B-B" for its name alone.
    // "SECTIONS" shows that the word must end there and not run on.
    EXPECT_EQ(section_views(s), (L{{2, "Cut"}, {7, "SECTION B-B"}}));
    EXPECT_EQ(broken_views(s), (L{{3, "Long"}}));
    EXPECT_EQ(projected_views(s), (L{{4, "Top"}}));
}

}  // namespace
}  // namespace cad::ui
