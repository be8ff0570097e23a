// The feature tree's rules without a window:
// - the filter (blanks take all, characters in order, case ignored, leading and trailing blanks
//   count);
// - row hit targets in 4- and 10-point gaps, a row's first frame, a moved row; the hover colour;
// - the icons' accessible names and the icon of each kind family;
// - what the left panel edits: the derivation order, the feature just accepted, Enter-to-accept
//   by mode, focus and blocking, accepting a deleted feature, cancel texts, shown reasons, the
//   pick filter a cancelled plane pick gives back;
// - clicks: Shift ranges over collapsed rows and without an anchor, Ctrl toggling the last item,
//   a secondary click inside a multiple selection, double clicks by time and row; body ordinals;
// - the rows' order with sketches no feature consumes among the features;
// - feature rows: status, menu reasons, suppress texts and their undo label, collapse, drop
//   positions and the move refusal, rename outcomes, failed features with and without bodies;
// - the sheet-metal summary in the display unit and the bend row text.
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "document/history.h"
#include "document/undo.h"
#include "sketch/builders.h"
#include "ui/commands/command_executor.h"
#include "ui/part/core/edit_target_actions.h"
#include "ui/part/feature_tree.h"
#include "ui/part/feature_tree_model.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/tree_rows.h"
#include "ui/sketch/sketch_mode_state.h"
#include "ui/sketch/sketch_mode_switch.h"
#include "ui/state/edit_target.h"
#include "ui/state/part_mode_state.h"
#include "ui/state/session_results.h"

namespace cad::ui {
namespace {

// A record with the fields `set` gives it, the others at their defaults.
template <class T, class F>
T with(F set) {
    // `set` must take its argument by reference. A lambda taking it by value would fill a copy,
    // and the record would come back with its defaults.
    T value{};
    set(value);
    return value;
}

// A filter is matched as a subsequence: each of its characters must be found after the one before
// it. "sk1" finds S, k and the final 1 of "Sketch1", while "1sk" uses up that final 1 first and
// has nothing left for the s.
TEST(TreeFilter, MatchesCharactersInOrderIgnoringCase) {
    struct Case {
        std::string_view filter, label;
        bool matches;
    };
    // A filter of blanks alone matches whatever the label is, but a blank beside other characters
    // has to be found in the label. So " ex" matches "Boss Extrude1" through its space, and " cut"
    // and "cut " fail on "Cut-Extrude1", which has none. The umlaut pair checks that case is
    // folded beyond ASCII.
    const Case cases[] = {
        {"   ", "Sketch1", true},
        {"", "anything", true},
        {"sk1", "Sketch1", true},
        {"1sk", "Sketch1", false},
        {"SKETCH", "sketch1", true},
        {" cut", "Cut-Extrude1", false},
        {" ex", "Boss Extrude1", true},
        {"cut ", "Cut-Extrude1", false},
        {"fil", "Fillet1", true},
        {"\u00c4", "\u00e4pfel", true},
        {"xyz", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(filter_text_matches(c.filter, c.label), c.matches) << c.filter << " / " << c.label;
}

TEST(TreeRowHitTarget, GapsAreSplitOrLeftDeadAndMovedRowsAreNotClamped) {
    // Rows are 20 points high, so a row starting at 0 ends at 20 and the gap to the next is
    // counted from there.
    const auto band = [](float top) { return Rect{{0, top}, {200, top + 20}}; };
    struct Case {
        float gap;
        float first_bottom, second_top;  // of the hit rectangles in the second frame
    };
    // Each row reaches 2 points past its edges. With a gap of 4 the rows are 0 to 20 and 24 to 44,
    // and both margins end at 22. With a gap of 10 the second row starts at 30 and its margin at
    // 28, so 22 to 28 belongs to neither row.
    for (const Case& c : {Case{4, 22, 22}, Case{10, 22, 28}}) {
        RowHitRegistry registry;
        const float second = 20 + c.gap;
        // Two passes are needed because the first row is asked for before the second has
        // registered. Only in the second pass does the registry know both neighbours.
        for (std::uint64_t pass : {1u, 2u}) {
            const Rect a = tree_row_hit_target(registry, pass, 1, band(0));
            const Rect b = tree_row_hit_target(registry, pass, 2, band(second));
            if (pass == 1) {
                EXPECT_EQ(a, (Rect{{0, -2}, {200, 22}})) << "first frame: plus and minus 2";
                continue;
            }
            EXPECT_EQ(a.max.y, c.first_bottom) << c.gap;
            EXPECT_EQ(b.min.y, c.second_top) << c.gap;
            EXPECT_LE(a.max.y, b.min.y) << "never overlapping";
        }
    }
    // Rows touching: the shared edge is the boundary; a row that moved keeps its margins.
    RowHitRegistry registry;
    // This pass only fills the registry; its results are dropped on purpose. The checks are on
    // pass 2.
    tree_row_hit_target(registry, 1, 1, band(0));
    tree_row_hit_target(registry, 1, 2, band(20));
    // Without a neighbour the bottom would be 22. The row recorded at 20 in the pass before cuts
    // the margin back to the shared edge.
    EXPECT_EQ(tree_row_hit_target(registry, 2, 1, band(0)).max.y, 20);
    // Row 2 was recorded at 20 and is now drawn at 60. It gets its full margins around the new
    // place, 58 to 82, and the old position must not cut them.
    EXPECT_EQ(tree_row_hit_target(registry, 2, 2, band(60)), (Rect{{0, 58}, {200, 82}})) << "moved";
}

TEST(TreeRowHitTarget, HoverColourLightensByFourPercent) {
    // White is the upper limit: lightness is capped, so it stays as it is.
    EXPECT_EQ(lighten_colour(Color32::opaque(255, 255, 255)), Color32::opaque(255, 255, 255));
    // The step is on HSL lightness with hue and saturation kept, not a fixed amount per channel.
    // Here lightness goes from about 0.112 to 0.152, which takes the smallest channel from 22 to
    // 30 and the largest from 35 to 48.
    EXPECT_EQ(lighten_colour(Color32::opaque(22, 27, 35)), Color32::opaque(30, 37, 48));
    EXPECT_EQ(lighten_colour(Color32::opaque(240, 243, 246)), Color32::opaque(253, 253, 254));
    // A colour with zero alpha comes back as all zeros, so a row without a fill does not gain one
    // on hover.
    EXPECT_EQ(lighten_colour(Color32{10, 20, 30, 0}), (Color32{0, 0, 0, 0}));
}

TEST(TreeIcons, NamesAndKinds) {
    // The accessible name is the icon's words with spaces between them, followed by "icon". Screen
    // readers and the frame tests find icons by this text, so changing it breaks lookups by label.
    EXPECT_EQ(tree_icon_accessible_info(TreeIcon::Document).name, "Document icon");
    EXPECT_EQ(tree_icon_accessible_info(TreeIcon::ReferenceMesh).name, "Reference Mesh icon");
    EXPECT_EQ(tree_icon_accessible_info(TreeIcon::CombineSubtract).name, "Combine Subtract icon");
    EXPECT_EQ(tree_icon_accessible_info(TreeIcon::Folder).name, "Folder icon");
    EXPECT_EQ(tree_icon_atlas_cell(TreeIcon::Material), 76);
    EXPECT_EQ(feature_tree_icon(ExtrudeBoss{}), TreeIcon::Extrude);
    // The icon depends on the definition's fields as well as its type: a revolve that cuts shows
    // the cut icon, and a combine shows the one for its operation.
    EXPECT_EQ(feature_tree_icon(with<Revolve>([](Revolve& r) { r.cut = true; })), TreeIcon::Cut);
    EXPECT_EQ(feature_tree_icon(with<Combine>([](Combine& c) { c.op = CombineOp::Intersect; })),
              TreeIcon::CombineIntersect);
    // Some kinds have no icon of their own and share one: a weldment takes the sheet-metal icon, a
    // coordinate system the origin's.
    EXPECT_EQ(feature_tree_icon(Weldment{}), TreeIcon::SheetMetal);
    EXPECT_EQ(feature_tree_icon(CoordinateSystem{}), TreeIcon::Origin);
}

// The base of the tests that need a session but no window. They change the state directly or
// through the panel's functions and then read back the selection, the undo labels or the derived
// target. Each test gets a fresh state, so nothing carries over between them.
class TreeState : public ::testing::Test {
protected:
    // Features land in the part in the order they are added, so tests may use `features[0]` for
    // the first. The definition matters only where a test passes one.
    FeatureId add(std::string_view name, FeatureDef def = ExtrudeBoss{}) {
        return insert_feature_node(state.active_session().part, name, std::move(def));
    }
    // The ids of the selected items (the tree selects whole features here).
    std::vector<UuidBytes> selected() const {
        std::vector<UuidBytes> out;
        for (const SelectionItem& i : state.active_session().selection) out.push_back(i.id);
        return out;
    }
    // The labels come oldest first, as the undo entries are kept. Comparing the whole list also
    // catches an extra step.
    std::vector<std::string> labels() const {
        std::vector<std::string> out;
        for (const auto& e : state.active_session().part_history().undo_entries) out.push_back(e.label);
        return out;
    }
    // Declared before `state`, which is built from it: members are constructed in this order and
    // destroyed in reverse, so the directory outlives the state.
    cad::test::TempDir dir;
    AppState state = test::test_app_state(dir);
};

// The test climbs the order of precedence from the bottom. No earlier condition is cleared when
// the next is set, so each check shows that the newest one wins over all those below it.
// Reordering the steps would lose that proof.
TEST_F(TreeState, EditTargetFollowsTheDerivationOrder) {
    using K = EditTargetKind;
    const FeatureId extrude = add("Extrude1");
    const SketchId sketch =
        add_sketch(state.active_session().part, with<SketchNode>([](SketchNode& n) { n.name = "Sketch1"; }));
    PanelEditState& e = state.active_session().part_mode->panel_edit;
    EXPECT_FALSE(current_edit_target(ConstSketchContext{state}));
    state.active_session().selection = {SelectionItem::feature(extrude)};
    EXPECT_FALSE(current_edit_target(ConstSketchContext{state})) << "no feature pages yet: the tree stays";
    // A selected feature opens for editing only once this hook is on. The selection is the same as
    // in the check before, so the hook alone makes the difference.
    state.edit_hooks.feature_pages = true;
    EXPECT_EQ(current_edit_target(ConstSketchContext{state}), (EditTarget{K::FeatureEdit, extrude.bytes(), 0}));

    // The step keeps its default phase, which still waits for a plane. The target therefore has no
    // id, and its last value tells variants of a pick apart: 1 for the revolved cut here, 2 for
    // the jog below.
    e.profile_step = with<PanelEditState::ProfileStep>([](auto& p) { p.kind = ProfileCommandKind::RevolvedCut; });
    EXPECT_EQ(current_edit_target(ConstSketchContext{state}), (EditTarget{K::RevolvePlanePick, {}, 1}));
    // Once the profile is being drawn there is a sketch to name, so the target carries the
    // sketch's id.
    e.profile_step = PanelEditState::ProfileStep{.phase = PanelEditState::ProfileStep::Phase::DrawingProfile,
                                                 .kind = ProfileCommandKind::HoleWizard,
                                                 .sketch = sketch};
    EXPECT_EQ(current_edit_target(ConstSketchContext{state}), (EditTarget{K::HolePositionSketch, sketch.bytes(), 0}));
    e.pending_sheet_metal = SheetMetalPickKind::Jog;
    EXPECT_EQ(current_edit_target(ConstSketchContext{state}), (EditTarget{K::SheetMetalPick, {}, 2}));
    // The waiting edge flange is a flag of its own and ranks above `pending_sheet_metal`, which
    // still holds the jog.
    e.edge_flange_waiting = true;
    EXPECT_EQ(current_edit_target(ConstSketchContext{state})->kind, K::EdgeFlangePick);
    // The draft is kept in the live tab and not in the panel's edit state, so the derivation has
    // to read both places.
    part_live_tab(state.active_session().wings).set_draft(FeatureDraft{.name = "Boss-Extrude"});
    EXPECT_EQ(current_edit_target(ConstSketchContext{state})->kind, K::FeaturePage);
    EXPECT_EQ(edit_target_title(ConstPartContext{state}, *current_edit_target(ConstSketchContext{state})),
              "Boss-Extrude (new)");
    e.command_page_title = "Fillet";
    EXPECT_EQ(current_edit_target(ConstSketchContext{state})->kind, K::CommandPage);
    e.project_geometry = PanelEditState::ProjectGeometryMode{sketch};
    EXPECT_EQ(current_edit_target(ConstSketchContext{state})->kind, K::ProjectGeometry)
        << "wins over an open command page";
    // Everything set above is still in place. The editor mode alone closes the target, so the mode
    // has to be tested before any of the other conditions.
    state.active_session().editor_mode = EditorMode::Assembly;
    EXPECT_FALSE(edit_target_open(ConstSketchContext{state}));
}

// An accepted feature stays selected, and a selected feature normally opens for editing. The
// accept must therefore be remembered, or the panel would reopen on the next derivation.
TEST_F(TreeState, AcceptedFeatureDoesNotReopenAndADeletedOneEndsItsEdit) {
    state.edit_hooks.feature_pages = true;
    const FeatureId a = add("Extrude1"), b = add("Fillet1", Fillet{});
    state.active_session().selection = {SelectionItem::feature(a)};
    const EditTarget target = *current_edit_target(ConstSketchContext{state});
    handle_panel_action(state, target);
    EXPECT_FALSE(current_edit_target(ConstSketchContext{state})) << "just accepted";
    ASSERT_EQ(state.active_session().selection.size(), 1u);
    EXPECT_EQ(part_live_tab(state.active_session().wings).tree.current_key, TreeKey::feature(a));
    // Moving to another row lifts the block, which holds only for the feature just accepted.
    tree_row_click(PartContext{state}, TreeKey::feature(b), {}, false);
    EXPECT_EQ(current_edit_target(ConstSketchContext{state})->id, b.bytes()) << "another feature opens";

    part_live_tab(state.active_session().wings).set_record_edit(FeatureEdit{.feature = b});
    // The feature is removed straight from the document, so the open record edit and the selection
    // still point at it. That is the stale state the next call has to cope with.
    delete_feature(state.active_session().part, b);
    // The target is built by hand to stand for a panel still showing the deleted feature.
    // Accepting it drops both the record edit and the selection.
    handle_panel_action(state, EditTarget{EditTargetKind::FeatureEdit, b.bytes(), 0});
    EXPECT_FALSE(part_live_tab(state.active_session().wings).record_edit());
    EXPECT_TRUE(state.active_session().selection.empty());
}

TEST_F(TreeState, EnterAcceptsOnlyWhenTheGatesAllow) {
    // An accept is seen by what it says: the empty draft's OK and the empty Project Geometry's
    // Apply both refuse on the status line, which stays blank when Enter is held back.
    part_live_tab(state.active_session().wings).set_draft(FeatureDraft{.name = "Boss-Extrude"});
    // The gate under which Enter is accepted in part mode. The refused part-mode rows each change
    // one thing from it or from the taken flag, so a failure points at one condition.
    const KeyboardGate plain{.plain_enter = true};
    struct Case {
        EditorMode mode;
        KeyboardGate gate;
        bool keyboard_taken;
        bool project_geometry;
        bool accepts;
        std::string_view why;
    };
    // In sketch mode only Project Geometry answers to Enter. The feature page behind it does not,
    // although the same draft is open in every row.
    const Case cases[] = {
        {EditorMode::Part, plain, false, false, true, "a plain Enter in part mode"},
        {EditorMode::Part, KeyboardGate{}, false, false, false, "Enter with a modifier"},
        {EditorMode::Part, {.keyboard_focus = true, .plain_enter = true}, false, false, false, "a focused text field"},
        {EditorMode::Part, plain, true, false, false, "the keyboard is taken"},
        {EditorMode::Part,
         {.plain_enter = true, .shortcuts_blocked = true},
         false,
         false,
         false,
         "a modal prompt's Enter never also commits the page"},
        {EditorMode::Assembly, plain, false, false, false, "assembly mode"},
        {EditorMode::Sketch, plain, false, false, false, "sketch mode, a feature page"},
        {EditorMode::Sketch,
         {.plain_enter = true, .project_geometry_open = true},
         false,
         true,
         true,
         "sketch mode, Project Geometry"},
    };
    for (const Case& c : cases) {
        // The cases share one state, so the message of the case before has to go first, or it
        // would count as an accept here.
        state.status_text.clear();
        state.active_session().editor_mode = c.mode;
        // Project Geometry is recorded twice, in the panel's edit state and in the sketch mode's
        // state. Both are reset and both are set together, so that no case runs with only one of
        // them.
        state.active_session().part_mode->panel_edit.project_geometry.reset();
        sketch_mode(state.active_session()).project_geometry.reset();
        if (c.project_geometry) {
            state.active_session().part_mode->panel_edit.project_geometry = PanelEditState::ProjectGeometryMode{};
            sketch_mode(state.active_session()).project_geometry = ProjectGeometrySession{};
        }
        accept_on_enter(state, c.gate, c.keyboard_taken);
        const int accepted = state.status_text.empty() ? 0 : 1;
        EXPECT_EQ(accepted, c.accepts ? 1 : 0) << c.why;
    }
}

TEST_F(TreeState, PickTargetsExplainAndCancelThemselves) {
    state.active_session().part_mode->panel_edit.pending_sheet_metal = SheetMetalPickKind::Hem;
    // A target is a plain value taken at this moment. It still describes the hem after the session
    // has moved on to the jog, and the last check of this test relies on that.
    const EditTarget hem = *current_edit_target(ConstSketchContext{state});
    EXPECT_EQ(edit_target_title(ConstPartContext{state}, hem), "Hem");
    EXPECT_EQ(edit_target_accept_check(state, hem), "Select a straight boundary edge on the sheet body");
    state.active_session().part_mode->panel_edit.pending_sheet_metal = SheetMetalPickKind::Jog;
    // The cancel text names the pick that is pending now, and clearing the pick is what brings the
    // tree back.
    cancel_edit_target(state, *current_edit_target(ConstSketchContext{state}));
    EXPECT_EQ(state.status_text, "Jog cancelled");
    EXPECT_FALSE(current_edit_target(ConstSketchContext{state})) << "back to the tree";

    // A bad value gets the "Value error: " prefix. A reason that asks for a selection is an
    // instruction and is shown as it is, whether "select" opens the text or follows a colon.
    EXPECT_EQ(accept_reason_display({"Depth must be positive", true}), "Value error: Depth must be positive");
    EXPECT_EQ(accept_reason_display({"Select a face", true}), "Select a face");
    EXPECT_EQ(accept_reason_display({"Hole: select a face", true}), "Hole: select a face");
    // The refusal goes by the target handed in: no pick is pending any more, yet the hem's prompt
    // comes back.
    EXPECT_EQ(accept_reason_display(*edit_target_refusal(state, hem)),
              "Select a straight boundary edge on the sheet body");
}

TEST_F(TreeState, CancellingTheSketchPlanePickGivesTheFilterBack) {
    // A filter unlike the one set during the pick, so the last check can tell giving back the old
    // filter from keeping the current one.
    state.pick_filter = PickFilter::Edges;
    dispatch_app_command(state, CommandKind::NewSketchXY);
    const auto target = current_edit_target(ConstSketchContext{state});
    ASSERT_TRUE(target);
    ASSERT_EQ(target->kind, EditTargetKind::SketchPlanePick);
    // Changing the filter during the pick must not replace the remembered one. Cancelling returns
    // to Edges, the filter from before the command, and not to Faces.
    set_pick_filter(SketchContext{state}, PickFilter::Faces);  // narrowed while waiting for the plane
    cancel_edit_target(state, *target);
    EXPECT_FALSE(current_edit_target(ConstSketchContext{state}));
    EXPECT_EQ(state.pick_filter, PickFilter::Edges);
}

// The keyboard's row order follows the rows as drawn, a loose sketch among the features.
TEST_F(TreeState, LooseSketchesStandWhereTheyWereMade) {
    Document& part = state.active_session().part;
    const FeatureId f1 = add("Extrude1"), f2 = add("Fillet1"), f3 = add("Hole1");
    const auto sketch_on = [&](std::string name, PlaneRef plane) {
        return add_sketch(part, SketchNode{std::move(name), sketch::new_sketch(), std::move(plane), true});
    };
    // This sketch stands on a reference plane, so no feature fixes its place in the list.
    const SketchId on_top = sketch_on("OnTop", plane_ref::Reference{RefPlane::XY});
    // The face belongs to Extrude1, so the sketch cannot come before that feature. It is listed
    // right after it, although it was added last.
    const SketchId on_face = sketch_on("OnFace", plane_ref::Face{GeometryRef{.owning_feature = f1}});
    // Index 2 puts the bar after two features, between Fillet1 and Hole1. OnTop is expected there,
    // ahead of Hole1, and not at the end of the list.
    part.rollback_index = 2;
    EXPECT_EQ(visible_tree_keys(ConstPartContext{state}, ""),
              (std::vector<TreeKey>{TreeKey::feature(f1), TreeKey::sketch(on_face), TreeKey::feature(f2),
                                    TreeKey::sketch(on_top), TreeKey::feature(f3)}));
}

// A Shift range runs from the anchor, left by an earlier click, to the clicked row, counting only
// the rows now shown. The return value tells whether the click changed the selection.
TEST_F(TreeState, ClicksSelectRangesTogglesAndKeepMultipleSelections) {
    const FeatureId f1 = add("Extrude1"), f2 = add("Fillet1"), f3 = add("Hole1"), f4 = add("Chamfer1");
    const auto key = [](const FeatureId& f) { return TreeKey::feature(f); };
    tree_row_click(PartContext{state}, key(f2), Modifiers::with_shift(), false);
    EXPECT_EQ(selected(), std::vector{f2.bytes()}) << "no anchor: the clicked row alone";

    // A plain click sets the anchor for the Shift click that follows.
    tree_row_click(PartContext{state}, key(f1), {}, false);
    // The collapse point itself stays visible; the features after it are hidden.
    part_live_tab(state.active_session().wings).tree.collapse_point = f2;  // Hole1 and Chamfer1 are hidden
    // Chamfer1 is not among the visible rows, so no range can be formed from Extrude1 to it, and
    // the click falls back to a single selection.
    tree_row_click(PartContext{state}, key(f4), Modifiers::with_shift(), false);
    EXPECT_EQ(selected(), std::vector{f4.bytes()}) << "the clicked row is hidden";
    part_live_tab(state.active_session().wings).tree.collapse_point.reset();
    // The anchor is set again, so that the next range does not depend on what the last Shift click
    // left behind.
    tree_row_click(PartContext{state}, key(f1), {}, false);
    // Now only Chamfer1 is hidden. Extrude1, Fillet1 and Hole1 are visible, which makes the range
    // three rows.
    part_live_tab(state.active_session().wings).tree.collapse_point = f3;
    tree_row_click(PartContext{state}, key(f3), Modifiers::with_shift(), false);
    EXPECT_EQ(state.active_session().selection.size(), 3u) << "Extrude1 to Hole1";
    EXPECT_FALSE(tree_row_click(PartContext{state}, key(f2), {}, true))
        << "a right click inside the selection keeps it";
    EXPECT_EQ(state.active_session().selection.size(), 3u);

    tree_row_click(PartContext{state}, key(f4), {}, false);
    // Ctrl on a selected row takes it out, and taking out the last one leaves an empty selection
    // instead of keeping one row.
    tree_row_click(PartContext{state}, key(f4), Modifiers::with_ctrl(), false);
    EXPECT_TRUE(state.active_session().selection.empty()) << "Ctrl on the only selected item";
    tree_row_click(PartContext{state}, key(f1), Modifiers::with_ctrl_shift(), false);
    EXPECT_EQ(selected(), std::vector{f1.bytes()}) << "Ctrl wins over Shift";
}

TEST_F(TreeState, DoubleClicksNeedTheSameRowWithinThreeTenths) {
    FeatureTreeState& tree = part_live_tab(state.active_session().wings).tree;
    const TreeKey a = TreeKey::feature(add("A")), b = TreeKey::feature(add("B"));
    EXPECT_FALSE(tree_row_double_clicked(tree, a, 1.0, true, false));
    // A click that comes too late still restarts the clock. The next one, at 1.5, is 0.19 s after
    // this and counts as double; measured from 1.0 it would be 0.5 s and fail.
    EXPECT_FALSE(tree_row_double_clicked(tree, a, 1.31, true, true)) << "0.31 s apart";
    EXPECT_TRUE(tree_row_double_clicked(tree, a, 1.5, true, true));
    // Only 0.1 s has passed, so the time would allow it and the row alone decides.
    EXPECT_FALSE(tree_row_double_clicked(tree, b, 1.6, true, true)) << "another row";
    EXPECT_FALSE(tree_row_double_clicked(tree, b, 1.7, false, true)) << "not clicked";
}

TEST_F(TreeState, BodiesAreNumberedWithinTheirKindAndSelectedOnesStayListed) {
    const BodyId solid1 = BodyId::new_id(), surface1 = BodyId::new_id(), solid2 = BodyId::new_id(),
                 surface2 = BodyId::new_id();
    // The two kinds are interleaved on purpose: surface, solid, solid, surface. Numbering by place
    // in this list would make the last one the fourth body.
    for (const BodyId& b : {surface1, solid1, solid2, surface2})
        state.active_session().rebuild_result().bodies.push_back({{}, b, {}});
    // Being listed here is what makes a body a surface; the rest count as solids. Numbers are
    // derived per kind, so the second surface is "Body2" while a solid one may carry the same
    // number.
    state.active_session().part.surface_bodies = {surface1, surface2};
    state.active_session().part.body_names[solid2] = "Bracket";
    const auto surfaces = tree_bodies(state.active_session(), true);
    ASSERT_EQ(surfaces.size(), 2u);
    EXPECT_EQ(surfaces[1].name, "Body2") << "the second surface body, after solid ones";
    std::vector<TreeKey> keys;
    visible_body_keys(state.active_session(), "", keys, false);
    EXPECT_EQ(keys, (std::vector{TreeKey::body(solid1), TreeKey::body(solid2)}));
    // Emptied so that the next comparison sees the filtered rows alone.
    keys.clear();
    state.active_session().selection = {SelectionItem::body(solid1)};
    // "brk" finds B, r and k in "Bracket". The first solid's name has no r, so it stays listed
    // only because it is selected; a filter never hides what is selected.
    visible_body_keys(state.active_session(), "brk", keys, false);
    EXPECT_EQ(keys, (std::vector{TreeKey::body(solid1), TreeKey::body(solid2)})) << "selected, and Bracket matches";
    EXPECT_TRUE(begin_body_rename(PartContext{state}, solid2));
    EXPECT_EQ(part_live_tab(state.active_session().wings).tree.rename_slot(RenameKind::Body).buffer, "Bracket");
    // An id that no body has is refused, so no rename field opens for it.
    EXPECT_FALSE(begin_body_rename(PartContext{state}, BodyId::new_id()));
}

TEST_F(TreeState, FeatureRowsStateMenuReasonsAndSuppression) {
    const FeatureId extrude = add("Extrude1"), flange = add("Edge-Flange1", EdgeFlange{});
    // The second feature keeps the status it was added with, which reads as pending in the check
    // after next.
    state.active_session().part.features[0].status = feature_status::Ok{};
    // The arguments are the feature, its index and the number of features above the rollback bar.
    // A row whose index is not below that number is rolled back, so index 0 with a bar at 0 gives
    // 3.
    EXPECT_EQ(feature_row_status(state.active_session().part.features[0], 0, 2), 0);
    EXPECT_EQ(feature_row_status(state.active_session().part.features[1], 1, 2), 1) << "pending rebuild";
    EXPECT_EQ(feature_row_status(state.active_session().part.features[0], 0, 0), 3) << "rolled back";
    state.active_session().part.features[1].status = feature_status::Error{"no edge"};
    // The error stays set. Suppression is looked at first, so the row reads 3 and not 2, the code
    // for a failure.
    state.active_session().part.features[1].suppressed = true;
    EXPECT_EQ(feature_row_status(state.active_session().part.features[1], 1, 2), 3) << "suppressed after failing";
    // The name's look: suppressed or rolled back rows are italic even when the tree marks them.
    EXPECT_EQ(feature_name_look(3, true), FeatureNameLook::MutedItalic);
    EXPECT_EQ(feature_name_look(3, false), FeatureNameLook::MutedItalic);
    // A failed name turns bold in the error colour only when the second argument marks the row;
    // unmarked, the name stays plain.
    EXPECT_EQ(feature_name_look(2, true), FeatureNameLook::ErrorBold);
    EXPECT_EQ(feature_name_look(0, false), FeatureNameLook::Plain);
    EXPECT_EQ(feature_name_look(2, false), FeatureNameLook::Plain) << "the badge says it failed";
    // The flange must be active again, since the suppress texts below depend on this flag.
    state.active_session().part.features[1].suppressed = false;

    // With the bar at 0 both features are rolled back, and both rows give the same reason.
    state.active_session().part.rollback_index = 0;
    // The entry is looked up by the menu id's numeric value, so the entries have to come in the
    // order of `FeatureMenu`, disabled ones included. Leaving one out would shift every later
    // lookup.
    const auto reason = [&](std::size_t j, FeatureMenu id) {
        return feature_menu_entries(state.active_session(), state.active_session().part.features[j], j,
                                    false)[static_cast<std::size_t>(id)]
            .reason;
    };
    EXPECT_EQ(reason(0, FeatureMenu::RollbackToHere), "This row is already the rollback point");
    EXPECT_EQ(reason(1, FeatureMenu::RollbackToHere), "This row is already the rollback point");
    // Without a rollback index the whole history is active. No reason at all means the entry is
    // enabled.
    state.active_session().part.rollback_index.reset();
    EXPECT_EQ(reason(0, FeatureMenu::RollbackToHere), std::nullopt);
    EXPECT_EQ(reason(1, FeatureMenu::CollapseItems), "This feature has no later items to collapse");
    EXPECT_EQ(reason(0, FeatureMenu::Configure), "Create a configuration before configuring features");
    EXPECT_EQ(reason(1, FeatureMenu::EditSketch), "This feature has no editable source sketch");
    EXPECT_EQ(reason(0, FeatureMenu::Appearance), "Appearance is available after this feature produces a body");
    EXPECT_EQ(reason(0, FeatureMenu::Transparency), "Transparency is not supported for features yet");

    // The text names what the click will do, not the present state: an active flange offers
    // "Unfold", and a suppressed one offers "Fold".
    EXPECT_EQ(suppress_texts(state.active_session().part.features[1]).short_label, "Unfold");
    // The same action switches suppression both ways. Each use is one undo step, and both
    // directions carry the label "suppress".
    apply_feature_row_action(state, flange, 1, FeatureMenu::Suppress);
    EXPECT_EQ(suppress_texts(*find_feature(state.active_session().part, flange)).short_label, "Fold");
    apply_feature_row_action(state, flange, 1, FeatureMenu::Suppress);
    EXPECT_EQ(labels(), (std::vector<std::string>{"suppress", "suppress"}));
    // The action only asks for a rebuild; the flag is left for later work to pick up.
    EXPECT_TRUE(state.active_session().rebuild_pending);

    apply_feature_row_action(state, extrude, 0, FeatureMenu::CollapseItems);
    EXPECT_EQ(part_live_tab(state.active_session().wings).tree.collapse_point, extrude);
    // Choosing the same row again clears the collapse point, so the entry is a toggle.
    apply_feature_row_action(state, extrude, 0, FeatureMenu::CollapseItems);
    EXPECT_FALSE(part_live_tab(state.active_session().wings).tree.collapse_point);
    apply_feature_row_action(state, extrude, 0, FeatureMenu::Rename);
    EXPECT_EQ(part_live_tab(state.active_session().wings).tree.rename_slot(RenameKind::Feature).buffer, "Extrude1");
}

TEST(TreeDrops, DropPositionAndFeedbackLine) {
    // Centres 20 points apart, with each row's index in the history beside it.
    const std::vector<float> centres{10, 30, 50};
    const std::vector<std::size_t> indices{0, 1, 2};
    struct Case {
        float y;
        std::size_t target, effective;
        float line;
    };
    // The target is the number of centres above the pointer, and the line is drawn midway between
    // neighbours: at 25 one centre lies above, so the line is at (10 + 30) / 2 = 20. Past either
    // end it stands half a spacing off the outer centre, at 10 - 10 = 0 and 50 + 10 = 60.
    const Case cases[] = {{0, 0, 0, 0}, {25, 1, 1, 20}, {49, 2, 2, 40}, {70, 3, 3, 60}};
    for (const Case& c : cases) {
        const DropPosition d = drop_position(centres, indices, c.y, 3, 0);
        EXPECT_EQ(d.target, c.target) << c.y;
        EXPECT_EQ(d.effective, c.effective) << c.y;
        EXPECT_EQ(d.line_y, c.line) << c.y;
    }
    const std::vector<float> one{100};
    // The shown row is the feature with index 4, so dropping below it must give 5. The position
    // comes from this list and not from the row's place on screen, which would give 1.
    const std::vector<std::size_t> one_index{4};
    EXPECT_EQ(drop_position(one, one_index, 90, 5, 0).line_y, 90) << "one row: 10 points above";
    EXPECT_EQ(drop_position(one, one_index, 110, 5, 0).line_y, 110);
    EXPECT_EQ(drop_position(one, one_index, 110, 5, 0).effective, 5);
    EXPECT_EQ(drop_position({}, {}, 5, 2, 40).target, 2u) << "no rows: the end";
}

TEST_F(TreeState, RefusedMoveNamesBothFeatures) {
    const FeatureId a = add("Extrude1");
    const FeatureId b = add("Fillet1");
    // The feature being moved comes first, the one it depends on second. Swapping them would turn
    // the message around.
    EXPECT_EQ(move_refusal_text(state.active_session().part, b, a), "Cannot move Fillet1: depends on Extrude1");
    // Ids without a feature fall back to general words, so the text never shows an empty name.
    EXPECT_EQ(move_refusal_text(state.active_session().part, FeatureId::new_id(), FeatureId::new_id()),
              "Cannot move feature: depends on another feature");
}

TEST(TreeRename, Outcomes) {
    struct Case {
        std::string_view buffer;
        bool escape, lost;
        bool open;
        std::optional<std::string> name;
    };
    // The field stays open until Escape or loss of focus. On closing, blanks are trimmed, so "
    // Base  " gives "Base"; an empty or unchanged name gives none, and so no undo step. Escape
    // wins when both happen at once, as in the last row.
    const Case cases[] = {
        {"Base", false, false, true, std::nullopt}, {"  Base  ", false, true, false, "Base"},
        {"   ", false, true, false, std::nullopt},  {"Extrude1", false, true, false, std::nullopt},
        {"Base", true, true, false, std::nullopt},
    };
    for (const Case& c : cases) {
        const RenameAnswer a = rename_outcome(c.buffer, "Extrude1", c.escape, c.lost);
        EXPECT_EQ(a.open, c.open) << c.buffer;
        EXPECT_EQ(a.new_name, c.name) << c.buffer;
    }
}

TEST_F(TreeState, FailedFeaturesListTheirShownBodiesOnce) {
    const FeatureId a = add("Extrude1"), b = add("Fillet1"), c = add("Shell1");
    const BodyId body = BodyId::new_id(), hidden = BodyId::new_id();
    // The shape handle links the two results: a feature's body is found by looking for the same
    // handle among the session's bodies.
    state.active_session().rebuild_result().bodies = {{{}, body, ShapeHandle(1)}, {{}, hidden, ShapeHandle(2)}};
    state.active_session().part.body_visibility[hidden] = false;
    // Every feature fails here, so only the bodies' visibility decides which list a feature goes
    // to.
    for (FeatureNode& f : state.active_session().part.features) f.status = feature_status::Error{"failed"};
    state.active_session().rebuild_result().feature_results[a].body = ShapeHandle(1);
    // Extrude1 and Fillet1 both lead to shape 1. The body must be listed once, not once for each
    // failed feature.
    state.active_session().rebuild_result().feature_results[b].body = ShapeHandle(1);
    // Shape 2 is the hidden body. Marking it would show nothing, so the feature itself is listed
    // in its place.
    state.active_session().rebuild_result().feature_results[c].body = ShapeHandle(2);
    const FeatureBodyLists lists = feature_body_lists(state.active_session());
    EXPECT_EQ(lists.bodies, std::vector{body});
    EXPECT_EQ(lists.features, std::vector{c}) << "its body is hidden";
}

}  // namespace
}  // namespace cad::ui
