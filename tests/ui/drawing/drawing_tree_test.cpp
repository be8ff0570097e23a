// The drawing tree of the left panel:
// - the count lines stay plural for 0 and 1; repair rows list only items with a lost attachment,
//   a dimension by its place among all dimensions, an annotation by its kind;
// - the source note: a stale sheet shows only the red note, a snapshot only without a live source;
// - a sheet click reloads even the active sheet (interaction cleared, pan and zoom kept) and an
//   index that went changes nothing; a view click selects, a detail view becomes the edit target;
// - a repair Delete moves the indices the selections and a reattach still hold;
// - sheet and view targets of the delete route: the only sheet is refused, a sheet and a view are
//   removed or asked about by name;
// - in a real frame: a pointer click reaches Rename beside a sheet's name; the rename row
//   replaces the name's controls, OK commits, the pending bar's
//   Cancel ends the reattach, a repair row deletes its dimension.
#include "ui/drawing/drawing_tree.h"
#include "ui/drawing/core/drawing_tab_files.h"
#include "ui/drawing/core/drawing_tab_state.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <string>
#include <vector>

#include "app_fixture.h"
#include "drawing/drawing_sheets.h"
#include "support/temp_dir.h"
#include "ui/commands/delete_routing.h"
#include "ui/drawing/core/drawing_dimension_tool.h"
#include "ui/drawing/core/drawing_working_copy.h"
#include "ui/kit/test_context.h"
#include "ui/state/app_state.h"
#include "ui/state/delete_targets.h"

namespace cad::ui {
namespace {

namespace a = drawing_annotation;

// Without an argument the dimension is attached. A text marks it as lost, and the repair row later
// shows that same text after the dimension's number.
Dimension dimension(std::optional<std::string> why = std::nullopt) {
    Dimension d;
    // A lost attachment names the one endpoint to pick again.
    if (why) d.unresolved_endpoints = {1};
    d.unresolved = std::move(why);
    return d;
}

// An empty detail spec is enough to make a detail view, because the tree looks at whether the spec
// is there.
DrawingView view(ViewId id, std::string name, bool detail = false) {
    DrawingView v;
    v.id = id;
    v.name = std::move(name);
    if (detail) v.detail = DetailViewSpec{};
    return v;
}

// Two sheets; the first is active and holds views A and the detail view B, three dimensions of
// which the third lost its attachment, and a note, a balloon and a centerline of which the note's
// leader and the centerline lost theirs.
DrawingModeState two_sheets() {
    DrawingDocument document = new_drawing_document();
    document.sheets[0].name = "Sheet1";
    DrawingSheetPage& page = document.sheets[0];
    page.views = {view(1, "A"), view(2, "B", true)};
    // The lost dimension sits at index 2, the position that the repair and reattach tests pass
    // around.
    page.dimensions = {dimension(), dimension(), dimension("edge gone")};
    a::Note note;
    note.leader_unresolved = "leader edge gone";
    a::Centerline line;
    line.unresolved = "second edge gone";
    // The order matters to later tests: the note is index 0, the balloon 1 and the centerline 2.
    // The balloon has lost nothing, so it leaves a gap between the two rows to repair.
    page.annotations.annotations = {note, a::Balloon{}, line};
    DrawingSheetPage second = new_drawing_document().sheets[0];
    second.name = "Sheet2";
    document.sheets.push_back(second);
    auto state = drawing_mode_from_document(std::move(document));
    // ASSERT_TRUE cannot be used here, since it returns without a value and this function has to
    // return a state.
    EXPECT_TRUE(state);
    return std::move(*state);
}

TEST(DrawingTree, CountLinesAreAlwaysPlural) {
    EXPECT_EQ(drawing_tree_count_line(0, "dimensions"), "0 dimensions");
    EXPECT_EQ(drawing_tree_count_line(1, "dimensions"), "1 dimensions");
    EXPECT_EQ(drawing_tree_count_line(2, "annotations"), "2 annotations");
    EXPECT_EQ(unresolved_heading(1), "1 item(s) could not be reattached by the last refresh");
}

TEST(DrawingTree, RepairRowsListOnlyLostAttachments) {
    const DrawingModeState state = two_sheets();
    // A row carries the zero-based index that a repair acts on, while its text counts from one:
    // index 2 reads "Dimension 3".
    EXPECT_EQ(unresolved_dimension_rows(state.working), (std::vector<UnresolvedTreeRow>{{2, "Dimension 3: edge gone"}}))
        << "k counts all dimensions, not the listed ones";
    EXPECT_EQ(
        unresolved_annotation_rows(state.working),
        (std::vector<UnresolvedTreeRow>{{0, "Note leader: leader edge gone"}, {2, "Centerline: second edge gone"}}));

    // The attached center mark comes first, so the expected index 1 shows that rows keep the
    // position in the full list instead of being numbered among the lost ones.
    DrawingSheetPage marks;
    a::CenterMark mark;
    mark.unresolved = "circle gone";
    marks.annotations.annotations = {a::CenterMark{}, mark, a::Note{}};
    EXPECT_EQ(unresolved_annotation_rows(marks), (std::vector<UnresolvedTreeRow>{{1, "Center mark: circle gone"}}));
    EXPECT_TRUE(unresolved_dimension_rows(marks).empty());
}

TEST(DrawingTree, SourceNoteFollowsStaleFlagThenLiveSource) {
    struct Case {
        const char* name;
        bool stale;
        bool source;
        // Empty means that no live source is linked. The value 0 is a real mode, so the code has
        // to ask whether a value is held and not whether it is nonzero.
        std::optional<std::uint8_t> source_mode;
        std::optional<DrawingSourceNote> note;
    };
    const DrawingSourceNote stale{true,
                                  "Model changed after this sheet was created. This drawing retains its saved "
                                  "geometry."};
    const DrawingSourceNote snapshot{false,
                                     "Snapshot drawing: use Load source model to add section or projected views."};
    // The first row meets the conditions for both notes and expects the stale one, which fixes
    // their priority. The last row shows that a missing live source alone is not enough for the
    // snapshot note: the sheet must also have a source.
    const Case cases[] = {
        {"stale snapshot shows only the red note", true, true, std::nullopt, stale},
        {"stale with a live source", true, false, 0, stale},
        {"snapshot", false, true, std::nullopt, snapshot},
        {"live source", false, true, 0, std::nullopt},
        {"no source at all", false, false, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawingModeState state = default_drawing_mode_state();
        state.working.source_stale = c.stale;
        if (c.source) state.working.source = drawing_source::Part{};
        state.source_mode = c.source_mode;
        EXPECT_EQ(drawing_source_note(state), c.note);
    }
}

TEST(DrawingTree, SheetClickReloadsEvenTheActiveSheet) {
    DrawingModeState state = two_sheets();
    // Zoom 3 and pan 12 differ from a fresh canvas, so the checks after the click can tell a kept
    // value from a reset one.
    state.canvas_zoom = 3;
    state.canvas_pan_x = 12;
    state.selected_dimension = 1;
    state.selected_view = 1;
    begin_dimension_reattach(state, 2);
    // Makes sure a reattach is really under way, or the later check that its prompt is gone would
    // pass without testing anything.
    ASSERT_TRUE(reattach_prompt(state));

    ASSERT_TRUE(select_drawing_sheet(state, 0));
    EXPECT_FALSE(state.selected_dimension);
    EXPECT_FALSE(state.selected_view);
    EXPECT_FALSE(reattach_prompt(state));
    EXPECT_EQ(state.canvas_zoom, 3) << "the same sheet keeps pan and zoom";
    EXPECT_EQ(state.canvas_pan_x, 12);
    // Both views are still there, so the reload put the sheet's content back and cleared only the
    // interaction.
    EXPECT_EQ(state.working.views.size(), 2u);

    // Index 2 is one past the last of the two sheets. Comparing the whole collected drawing before
    // and after shows that the refused click left no partial switch behind.
    const DrawingDocument before = collect_drawing_sheets(state);
    EXPECT_FALSE(select_drawing_sheet(state, 2));
    EXPECT_TRUE(drawing_equals_state(state, before));

    ASSERT_TRUE(select_drawing_sheet(state, 1));
    EXPECT_EQ(state.document.active_sheet, 1u);
    // Sheet2 was built without views, so an empty list proves that the working copy now comes from
    // that sheet.
    EXPECT_TRUE(state.working.views.empty());
    EXPECT_EQ(state.canvas_zoom, 1) << "another sheet starts unzoomed";
}

TEST(DrawingTree, ViewClickSelectsOrTargetsTheDetailView) {
    DrawingModeState state = two_sheets();
    state.selected_dimension = 0;
    // The argument is a view id and not a list position: id 1 is view A, and id 2 is the detail
    // view B.
    click_tree_view(state, 1);
    EXPECT_EQ(state.selected_view, 1u);
    EXPECT_FALSE(state.selected_dimension);
    EXPECT_FALSE(state.detail_edit_target);

    click_tree_view(state, 2);
    EXPECT_EQ(state.detail_edit_target, 2u);
    EXPECT_EQ(state.selected_view, 1u) << "a detail view is edited, not selected";

    // No view has id 99. Such a click still ends the edit of the detail view, so the target cannot
    // keep pointing at the earlier view.
    click_tree_view(state, 99);
    EXPECT_FALSE(state.detail_edit_target);
}

TEST(DrawingTree, RepairDeleteMovesTheIndicesTheStateHolds) {
    DrawingModeState state = two_sheets();
    state.working.dimensions[0].unresolved = "gone";
    // The selection and the reattach both hold index 2, so deleting index 0 must move each of them
    // to 1. Left alone, they would point past the end of the two dimensions that remain.
    state.selected_dimension = 2;
    begin_dimension_reattach(state, 2);
    EXPECT_EQ(run_dimension_repair(state, {RepairRequest::Action::Delete, 0}), "Dimension deleted");
    EXPECT_EQ(state.selected_dimension, 1u) << "the selection follows its dimension";
    EXPECT_EQ(state.reattach.kind, ReattachKind::Dimension);
    EXPECT_EQ(state.reattach.target, 1u);
    // Each successful repair delete adds one undo step.
    EXPECT_EQ(state.undo_stack.size(), 1u);

    // Deleting the dimension under reattach ends the reattach.
    EXPECT_EQ(run_dimension_repair(state, {RepairRequest::Action::Delete, 1}), "Dimension deleted");
    // Index 1 was both selected and under reattach. Both are dropped here, because shifting or
    // keeping the index would hand them to another dimension or to none.
    EXPECT_EQ(state.reattach.kind, ReattachKind::None);
    EXPECT_FALSE(state.selected_dimension);
    EXPECT_EQ(run_dimension_repair(state, {RepairRequest::Action::Delete, 5}), "Dimension no longer exists");
    // The refused delete of index 5 adds no undo step, so the count stays at the two real
    // deletions.
    EXPECT_EQ(state.undo_stack.size(), 2u);

    // Deleting the balloon at index 1 tests both sides of the gap: the note at 0 lies before it
    // and stays, and the centerline at 2 lies after it and becomes 1.
    state.selected_note = 0;
    begin_annotation_reattach(state, 2);
    EXPECT_EQ(run_annotation_repair(state, {RepairRequest::Action::Delete, 1}), "Annotation deleted");
    EXPECT_EQ(state.selected_note, 0u) << "an earlier index stays";
    EXPECT_EQ(state.reattach.target, 1u) << "the centerline under reattach moved down with its list";
    EXPECT_EQ(run_annotation_repair(state, {RepairRequest::Action::Delete, 7}), "Annotation no longer exists");

    // Index 1 is the centerline after the balloon's deletion, and it asks for both of its edges
    // again.
    EXPECT_EQ(run_annotation_repair(state, {RepairRequest::Action::Reattach, 1}),
              "Reattach: pick centerline edge 1 of 2");
    // The dimension left at index 0 names no lost endpoint, so the reattach asks for both,
    // starting with the first.
    EXPECT_EQ(run_dimension_repair(state, {RepairRequest::Action::Reattach, 0}),
              "Reattach: pick edge for endpoint 1 of 2");
}

TEST(DrawingTree, DeleteRouteRemovesSheetsAndViews) {
    cad::test::TempDir dir;
    AppState app = test::test_app_state(dir);
    app.active_session().editor_mode = EditorMode::Drawing;
    // With the question turned off, a delete request acts at once, and its result can be read from
    // the state and the status text.
    app.confirm_delete = false;

    drawing_mode_state(app.active_session()) = default_drawing_mode_state();
    // The last field is an index for a sheet target and a view id for a view target, so 0 here is
    // the first sheet.
    const DeleteTarget only{DeleteTargetKind::DrawingSheet, {}, 0};
    EXPECT_FALSE(collect_delete_candidates(app, std::span(&only, 1)));
    EXPECT_EQ(app.status_text, "Cannot remove the drawing's only sheet");

    drawing_mode_state(app.active_session()) = two_sheets();
    const DeleteTarget past{DeleteTargetKind::DrawingSheet, {}, 2};
    // A known text in the status shows whether the skipped target wrote a message of its own.
    app.status_text = "before";
    EXPECT_FALSE(collect_delete_candidates(app, std::span(&past, 1)));
    EXPECT_EQ(app.status_text, "before") << "a sheet that went is skipped silently";

    const DeleteTarget view_a{DeleteTargetKind::DrawingView, {}, 1};
    // The view about to be deleted is also the context view, which must be cleared with it so that
    // no id of a deleted view stays behind.
    drawing_mode_state(app.active_session()).context_view = 1;
    ASSERT_TRUE(collect_delete_candidates(app, std::span(&view_a, 1)));
    EXPECT_EQ(app.status_text, "Deleted view A");
    EXPECT_EQ(drawing_mode_state(app.active_session()).working.views.size(), 1u);
    EXPECT_FALSE(drawing_mode_state(app.active_session()).context_view);

    // The first sheet is also the active one, so this covers removing the sheet whose working copy
    // is loaded. Sheet2 must be the one that remains.
    const DeleteTarget first{DeleteTargetKind::DrawingSheet, {}, 0};
    ASSERT_TRUE(collect_delete_candidates(app, std::span(&first, 1)));
    EXPECT_EQ(app.status_text, "Sheet removed");
    ASSERT_EQ(drawing_mode_state(app.active_session()).document.sheets.size(), 1u);
    EXPECT_EQ(drawing_mode_state(app.active_session()).document.sheets[0].name, "Sheet2");

    // Asked about by name while "Ask before deleting" is on.
    drawing_mode_state(app.active_session()) = two_sheets();
    app.confirm_delete = true;
    const DeleteTarget detail{DeleteTargetKind::DrawingView, {}, 2};
    // True here means that the request was taken up, not that anything was deleted: the candidate
    // waits in pending_delete() for an answer.
    ASSERT_TRUE(collect_delete_candidates(app, std::span(&detail, 1)));
    ASSERT_TRUE(app.active_session().pending_delete());
    EXPECT_EQ(app.active_session().pending_delete()->candidates.at(0).name, "B");
    // Drops the unanswered question about B, so that the next check can only find the candidate of
    // the sheet request.
    app.active_session().pending_delete().reset();
    const DeleteTarget second{DeleteTargetKind::DrawingSheet, {}, 1};
    ASSERT_TRUE(collect_delete_candidates(app, std::span(&second, 1)));
    EXPECT_EQ(app.active_session().pending_delete()->candidates.at(0).name, "Sheet2");
}

// The tree in a window of a real frame.
class DrawingTreeFrame : public ::testing::Test {
protected:
    // Replaces the drawing state before the first frame, so each test starts from its own copy of
    // the two sheets and can change it freely.
    void SetUp() override {
        state.active_session().editor_mode = EditorMode::Drawing;
        drawing_mode_state(state.active_session()) = two_sheets();
    }
    void frame() {
        ui.frame([&](UiContext& ctx) {
            // A fixed position and size give the same layout in each frame, so bounds read from
            // one frame still hold for pointer input in the next.
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(600, 700));
            ImGui::Begin("panel");
            drawing_tree(ctx, state);
            ImGui::End();
        });
    }
    // Finds the first node whose whole label matches, so "A" does not match "3 annotations". Null
    // means that the last frame drew no such item, which the tests use to prove absence. The
    // pointer leads into the node list of the interface, so read what is needed before drawing
    // another frame.
    const AccessNode* node(std::string_view label) {
        for (const AccessNode& n : ui.access().nodes())
            if (n.label == label) return &n;
        return nullptr;
    }
    // Clicks through the item's label, without any pointer position. Two frames are drawn so that
    // the nodes read afterwards come from a tree drawn after the click took effect. A failed
    // ASSERT_TRUE leaves only this helper, and the calling test goes on.
    void click(std::string_view label) {
        ASSERT_TRUE(ui.request_click(label)) << label;
        frame();
        frame();
    }

    // Declared before the state that is built from it: members are constructed in this order and
    // destroyed in reverse, so the directory outlives the state.
    cad::test::TempDir dir;
    AppState state = test::test_app_state(dir);
    TestUi ui;
};

TEST_F(DrawingTreeFrame, DrawsSheetsViewsCountsAndRepairRows) {
    frame();
    // One lost dimension and two lost annotations give the heading its 3, while "3 annotations"
    // counts the intact balloon too. Button labels carry the place in the full list, hence
    // "Reattach Centerline 3" for index 2.
    for (const char* label :
         {"Drawing", "Sheet1", "Rename Sheet1", "Remove Sheet1", "Sheet2", "Remove Sheet2", "Views", "A", "B",
          "3 dimensions", "3 annotations", "3 item(s) could not be reattached by the last refresh",
          "Dimension 3: edge gone", "Reattach Dimension 3", "Delete Dimension 3", "Note leader: leader edge gone",
          "Delete Note leader 1", "Centerline: second edge gone", "Reattach Centerline 3"})
        EXPECT_TRUE(node(label)) << label;
    EXPECT_FALSE(node("Cancel reattach")) << "no reattach is under way";
    EXPECT_FALSE(node("Snapshot drawing: use Load source model to add section or projected views."));

    click("Reattach Dimension 3");
    EXPECT_EQ(state.status_text, "Reattach: click an edge on the drawing");
    ASSERT_TRUE(node("Cancel reattach"));
    EXPECT_TRUE(node("Reattach: click an edge on the drawing\u2026"));
    // Overwrites the prompt, so the text checked next must have been written by the cancel click.
    state.status_text = "something earlier";
    click("Cancel reattach");
    EXPECT_EQ(state.status_text, "Reattach canceled");
    EXPECT_EQ(drawing_mode_state(state.active_session()).reattach.kind, ReattachKind::None);

    click("Delete Dimension 3");
    EXPECT_EQ(state.status_text, "Dimension deleted");
    EXPECT_EQ(drawing_mode_state(state.active_session()).working.dimensions.size(), 2u);
    EXPECT_TRUE(node("2 dimensions"));
    // The heading counts again from the current lists: without the dimension, the note's leader
    // and the centerline remain.
    EXPECT_TRUE(node("2 item(s) could not be reattached by the last refresh"));
}

TEST_F(DrawingTreeFrame, RenameRowReplacesTheNameControlsUntilOk) {
    frame();
    click("Rename Sheet2");
    // The rename state holds the sheet's zero-based index, 1 for Sheet2.
    EXPECT_EQ(drawing_mode_state(state.active_session()).sheet_name_edit.sheet, 1u);
    for (const char* gone : {"Sheet2", "Rename Sheet2", "Remove Sheet2"}) EXPECT_FALSE(node(gone)) << gone;
    ASSERT_TRUE(node("Name of Sheet2"));
    EXPECT_TRUE(node("Cancel rename of Sheet2"));
    EXPECT_TRUE(node("Rename Sheet1")) << "the other sheet keeps its controls";

    // A single space is refused like an empty name, so the check must ignore blanks. The following
    // frame lets the field take the value before OK is clicked.
    ASSERT_TRUE(ui.request_set_value("Name of Sheet2", " "));
    frame();
    click("OK rename of Sheet2");
    EXPECT_EQ(state.status_text, "Sheet name cannot be empty");
    EXPECT_TRUE(node("Name of Sheet2")) << "a refusal keeps the row in its rename state";

    ASSERT_TRUE(ui.request_set_value("Name of Sheet2", "Details"));
    frame();
    EXPECT_EQ(drawing_mode_state(state.active_session()).document.sheets[1].name, "Sheet2")
        << "typing alone renames nothing";
    click("OK rename of Sheet2");
    EXPECT_EQ(state.status_text, "Sheet renamed");
    EXPECT_EQ(drawing_mode_state(state.active_session()).document.sheets[1].name, "Details");
    // The control labels are built from the sheet's name, so the button must now be found under
    // the new one.
    EXPECT_TRUE(node("Rename Details"));
    EXPECT_FALSE(drawing_mode_state(state.active_session()).sheet_name_edit.sheet);
}

TEST_F(DrawingTreeFrame, ThePointerReachesTheButtonsBesideASheetName) {
    // A sheet's selectable must not reach under its buttons, or a real click on Rename or
    // Remove beside the active sheet's name only selects that sheet again.
    frame();
    // The bounds exist only after a frame has been laid out, and the button's centre is worked out
    // from them before further frames are drawn.
    const AccessNode* rename = node("Rename Sheet1");
    ASSERT_TRUE(rename && rename->bounds);
    const Pos2 at{static_cast<float>((rename->bounds->left + rename->bounds->right) / 2),
                  static_cast<float>((rename->bounds->top + rename->bounds->bottom) / 2)};
    // Move, press and release each get a frame of their own, because ImGui must see the button
    // hovered before the press and fires it on the release. Unlike click(), this goes through the
    // real hit test, where an overlapping item could take the press.
    ui.move(at);
    frame();
    ui.press(at);
    frame();
    ui.release(at);
    frame();
    // The optional must hold 0, the index of Sheet1. An empty one, as left by a click that only
    // selected the sheet, does not compare equal to 0.
    EXPECT_EQ(drawing_mode_state(state.active_session()).sheet_name_edit.sheet, 0u);
}

TEST_F(DrawingTreeFrame, SheetClickSwitchesAndStaleSheetShowsTheRedNote) {
    drawing_mode_state(state.active_session()).working.source_stale = true;
    // With a source but no live link the snapshot note would apply too, so its absence below shows
    // in a drawn frame that the stale note replaces it.
    drawing_mode_state(state.active_session()).working.source = drawing_source::Part{};
    frame();
    EXPECT_TRUE(node("Model changed after this sheet was created. This drawing retains its saved geometry."));
    EXPECT_FALSE(node("Snapshot drawing: use Load source model to add section or projected views."));

    click("Sheet2");
    EXPECT_EQ(drawing_mode_state(state.active_session()).document.active_sheet, 1u);
    // The counts come from the newly loaded sheet, and view A of the first sheet must no longer be
    // drawn.
    EXPECT_TRUE(node("0 dimensions"));
    EXPECT_TRUE(node("0 annotations"));
    EXPECT_FALSE(node("A"));
}

}  // namespace
}  // namespace cad::ui
