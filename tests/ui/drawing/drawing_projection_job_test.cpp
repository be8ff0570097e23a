// Drawing projections off the frame, on a real part rebuilt by the kernel, with a window to wake:
// - Update views answers what it projects, leaves the drawing as it is until the frame takes the
//   result, and then puts on the sheet what the projection at once puts there, one undo step, the
//   window woken for it; entering a changed drawing words the result as it did at once;
// - Undo, Escape, a drawing edit, leaving the drawing and closing the tab each drop the running
//   projection: nothing of it reaches the sheet, and the status says so only where the user's
//   own action left none;
// - a new projection asked for while one runs replaces it;
// - Standard 3 View lays its views out off the frame and lands as it did at once, one undo step,
//   and Escape drops it;
// - a section view's edit is cut again off the frame and lands as it did at once; Undo drops it;
// - the properties panel's refreshes from the saved part answer what runs, are dropped by Escape,
//   word their outcome through the caller's scope and land as they did at once;
// - the frame's step that puts a projection on the sheet makes no kernel call: the body
//   cylinders of the annotations are read with the projection.
#include "ui/drawing/core/drawing_projection_job.h"
#include "document/undo.h"
#include "drawing_source_refresh_fixture.h"
#include "ui/commands/cancel_command.h"
#include "ui/drawing/core/drawing_sheet_commands.h"
#include "ui/drawing/core/drawing_tab_files.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/core/drawing_undo.h"
#include "ui/drawing/core/drawing_view_edits.h"
#include "ui/drawing/core/model_drawing_state.h"
#include "ui/drawing/drawing_commands.h"
#include "ui/drawing/drawing_section_commands.h"
#include "ui/drawing/drawing_source_refresh.h"
#include "ui/drawing/drawing_view_edit_sections.h"
#include "ui/drawing/model_drawing.h"
#include "worker_test_support.h"

namespace cad::ui {
namespace {

using namespace source_refresh_test;

// Each test starts from a drawing whose views are out of date: they were projected while the part
// was 20 high, and the part has since grown to 35. A front view height of 20 therefore means
// nothing has landed, and 35 means the projection has reached the sheet.
class DrawingProjectionJob : public DrawingSourceRefresh {
public:
    void SetUp() override {
        DrawingSourceRefresh::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so without this
        // check the steps below would run on a session that was not set up.
        if (HasFatalFailure()) return;
        // The drawing is shown before the part grows. The other way round its views would already
        // have the new height and a refresh would have nothing visible to change.
        show_live(standard_drawing());
        grow_live_part(35);
        // This decides how the requests below run. With a repaint context set they start a job and
        // answer with a running text; the tests that compare with the result made at once reset it
        // first, and the same call then finishes its work before it returns.
        s().repaint_context = repaint;
    }
    // The fixture keeps its own reference, so a test can reset the state's repaint context and
    // still read the counter or put the same object back later.
    std::shared_ptr<test::CountingRepaint> repaint = std::make_shared<test::CountingRepaint>();
};

// The projection is made twice from the same sheet, first as a job and then, after an undo and
// without a repaint context, at once. The two collected drawings have to agree, so a difference
// between the two paths shows up here.
TEST_F(DrawingProjectionJob, UpdateViewsRunsOffTheFrameAndLandsAsItDidAtOnce) {
    const DrawingDocument before = collect_drawing_sheets(drawing_mode_state(s().active_session()));
    const auto refreshed = refresh_drawing_from_saved_source(s());
    ASSERT_TRUE(refreshed) << refreshed.error();
    EXPECT_EQ(*refreshed, "Updating the views of Sheet1\u2026");
    ASSERT_NE(pending_drawing_projection(s().active_session().id), nullptr);
    EXPECT_TRUE(drawing_equals_state(drawing_mode_state(s().active_session()), before))
        << "nothing changes before the frame takes it";

    // The request only returns its running text. The test puts it on the status line as a caller
    // would, so that the line holds that text when the outcome arrives.
    s().status_text = *refreshed;
    const int repaints = repaint->count;
    // The tests call this straight after a request and expect a result, so they pass true to wait
    // for the worker. The result goes onto the sheet inside this call, on the calling thread.
    ASSERT_TRUE(finish_drawing_projection(DrawingContext{s()}, true));
    EXPECT_EQ(pending_drawing_projection(s().active_session().id), nullptr);
    EXPECT_GT(repaint->count, repaints) << "the window is woken for it";
    EXPECT_EQ(s().status_text, "Views updated to match the model");
    EXPECT_NEAR(
        height_of(standard_view(drawing_mode_state(s().active_session()).working, StandardViewOrientation::Front)), 35,
        1e-6);
    // No test step before this one recorded an undo entry, so a size of 1 is the landing itself:
    // sheet, views and source link go in as a single step.
    EXPECT_EQ(drawing_mode_state(s().active_session()).undo_stack.size(), 1u);
    // The banner is asked about the part's current revision. No text means that the landing also
    // brought the drawing's source link up to date, not just the geometry.
    EXPECT_FALSE(stale_banner_text(drawing_mode_state(s().active_session()),
                                   s().active_session().part_history().current_revision, 0));

    // The same drawing as the projection made at once on the frame.
    const DrawingDocument async = collect_drawing_sheets(drawing_mode_state(s().active_session()));
    // Undo gives the second projection the same starting sheet as the first. Without it the
    // comparison below would refresh views that already match the model.
    ASSERT_TRUE(undo_drawing_sheets(drawing_mode_state(s().active_session())));
    // The link is written by hand after the undo, so that the second request starts from a link to
    // this session with 0 again and not from what the first landing left there.
    drawing_mode_state(s().active_session()).live_source_link = LiveSourceLink{s().active_session().id, 0};
    s().repaint_context.reset();
    // With the repaint context gone this call has projected and changed the sheet by the time it
    // returns, which is why no finish call follows before the comparison.
    ASSERT_TRUE(refresh_drawing_from_saved_source(s()));
    EXPECT_TRUE(same_drawing(collect_drawing_sheets(drawing_mode_state(s().active_session())), async));
}

// The caller's notice and the running text share one status line, joined by a semicolon. When the
// result lands the second half is replaced and the notice in front of it has to survive.
TEST_F(DrawingProjectionJob, EnteringAChangedDrawingWordsTheResultOnceTaken) {
    // Only the mode is switched, so the drawing and its outdated views stay in the session and
    // entering the drawing again finds them there.
    s().active_session().editor_mode = EditorMode::Part;
    enter_drawing_mode(s(), "Returned to this model's drawing");
    EXPECT_EQ(s().status_text, "Returned to this model's drawing; Updating the views of Sheet1\u2026");
    ASSERT_TRUE(finish_drawing_projection(DrawingContext{s()}, true));
    EXPECT_EQ(s().status_text, "Returned to this model's drawing; Views updated to match the model");
    // The right view is measured here, where the test above measured the front one, so the two
    // together show that more than one view is projected anew.
    EXPECT_NEAR(
        height_of(standard_view(drawing_mode_state(s().active_session()).working, StandardViewOrientation::Right)), 35,
        1e-6);
}

// The running text is only the tail of the status line here, not the whole of it. A check for an
// exactly equal line would leave the words about updating in place after the job was dropped.
TEST_F(DrawingProjectionJob, ADropIsSaidAlsoWhereTheRunningTextStandsWithinAnother) {
    s().active_session().editor_mode = EditorMode::Part;
    enter_drawing_mode(s(), "Returned to this model's drawing");
    // This is the precondition of the test: if the line did not hold the running text behind the
    // notice, the check at the end would prove nothing.
    ASSERT_EQ(s().status_text, "Returned to this model's drawing; Updating the views of Sheet1\u2026");
    // These three lines make an edit the way a command does: collect the sheets as they were,
    // change the working sheet, then record the old sheets as an undo step. The copy has to come
    // first, or the step would hold the changed author.
    DrawingDocument before = collect_drawing_sheets(drawing_mode_state(s().active_session()));
    drawing_mode_state(s().active_session()).working.title_block.author = "Someone else";
    record_sheets_undo(drawing_mode_state(s().active_session()), std::move(before));
    finish_drawing_projection(DrawingContext{s()}, true);
    EXPECT_EQ(pending_drawing_projection(s().active_session().id), nullptr);
    EXPECT_EQ(s().status_text, "Drawing projection dropped: the drawing or its model changed while it ran")
        << "the line no longer says the views are being updated";
}

// The cases end in two different ways. Undo and Escape act on the running job themselves and say
// it was stopped. An edit or a change of mode does not touch the job, and it is the later finish
// call that notices the change and reports the drop.
TEST_F(DrawingProjectionJob, WhatTheUserDoesMeanwhileDropsIt) {
    struct Case {
        const char* name;
        // The state comes in as a parameter because the lambdas in the table capture nothing and
        // so cannot reach the fixture's s().
        std::function<void(AppState&)> meanwhile;
        const char* status;  // the status line afterwards
    };
    const Case cases[] = {
        {"Undo", [](AppState& s) { cmd_drawing_undo(DrawingContext{s}); }, "Drawing projection stopped"},
        {"Escape", [](AppState& s) { cancel_active_command(s); }, "Drawing projection stopped"},
        {"a drawing edit",
         [](AppState& s) {
             DrawingDocument before = collect_drawing_sheets(drawing_mode_state(s.active_session()));
             drawing_mode_state(s.active_session()).working.title_block.author = "Someone else";
             record_sheets_undo(drawing_mode_state(s.active_session()), std::move(before));
         },
         "Drawing projection dropped: the drawing or its model changed while it ran"},
        {"back to the part", [](AppState& s) { s.active_session().editor_mode = EditorMode::Part; },
         "Drawing projection dropped: the drawing or its model changed while it ran"},
    };
    // The cases share one session and run in order, so what one leaves behind, such as the changed
    // author, is still there in the next. A case is measured against the drawing as it stands
    // after its own action, not against a common start.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the session back into the drawing before each request, so that a case which leaves
        // the drawing cannot affect one placed after it in the table.
        s().active_session().editor_mode = EditorMode::Drawing;
        const auto started = refresh_drawing_from_saved_source(s());
        ASSERT_TRUE(started) << started.error();
        s().status_text = *started;
        c.meanwhile(s());
        // Collected after the user's action on purpose: the user's own edit has to stay, and only
        // something added by the projection afterwards counts as a failure.
        const DrawingDocument after_meanwhile = collect_drawing_sheets(drawing_mode_state(s().active_session()));
        // The answer is not checked because it differs between the cases. After Undo or Escape
        // there is nothing left to take and it is false, while taking a result and dropping it
        // because of an edit counts as true.
        finish_drawing_projection(DrawingContext{s()}, true);
        EXPECT_EQ(pending_drawing_projection(s().active_session().id), nullptr);
        EXPECT_EQ(s().status_text, c.status);
        EXPECT_TRUE(drawing_equals_state(drawing_mode_state(s().active_session()), after_meanwhile))
            << "nothing of it reached the sheet";
        // 20 is the height from before the part grew, so the front view still shows the old
        // projection.
        EXPECT_NEAR(
            height_of(standard_view(drawing_mode_state(s().active_session()).working, StandardViewOrientation::Front)),
            20, 1e-6);
    }
}

// Once the history is full, recording a step pushes the oldest one out and the depth stays the
// same. A job that recognised edits by the number of undo steps would miss this one and overwrite
// it.
TEST_F(DrawingProjectionJob, AnEditAtTheUndoLimitDropsItThoughTheHistoryIsAsDeep) {
    DrawingModeState& dm = drawing_mode_state(s().active_session());
    // The entries only fill the history up to its limit. They are not undone in this test, so
    // blank documents are enough.
    while (dm.undo_stack.size() < kSheetsUndoLimit)
        dm.undo_stack.push_back(SheetsUndoEntry{new_drawing_document(), {}});
    const auto started = refresh_drawing_from_saved_source(s());
    ASSERT_TRUE(started) << started.error();
    s().status_text = *started;
    DrawingDocument before = collect_drawing_sheets(dm);
    dm.working.title_block.author = "Someone else";
    ASSERT_TRUE(record_sheets_undo(dm, std::move(before)));
    // Confirms the situation the test is about: an edit was recorded, yet the depth equals the one
    // at the start of the job.
    ASSERT_EQ(dm.undo_stack.size(), kSheetsUndoLimit) << "the history is as deep as it was";
    const DrawingDocument edited = collect_drawing_sheets(dm);
    // True although nothing lands: the answer says that a finished job was taken, and the status
    // line tells what became of it.
    ASSERT_TRUE(finish_drawing_projection(DrawingContext{s()}, true));
    EXPECT_EQ(s().status_text, "Drawing projection dropped: the drawing or its model changed while it ran");
    EXPECT_TRUE(drawing_equals_state(dm, edited)) << "nothing of it reached the sheet";
}

// Pending jobs are looked up by session id. The first half shows that a session has at most one,
// the second that a job stays with its tab while another tab is active and goes when its own tab
// closes.
TEST_F(DrawingProjectionJob, ANewRequestReplacesItAndClosingTheTabDropsIt) {
    ASSERT_TRUE(refresh_drawing_from_saved_source(s()));
    ASSERT_TRUE(refresh_drawing_from_saved_source(s()));
    ASSERT_TRUE(finish_drawing_projection(DrawingContext{s()}, true));
    // If both requests had landed there would be two steps. The finish call after this one answers
    // false, so the first job is not waiting behind the second either.
    EXPECT_EQ(drawing_mode_state(s().active_session()).undo_stack.size(), 1u) << "only the second one landed";
    EXPECT_FALSE(finish_drawing_projection(DrawingContext{s()}, true));

    ASSERT_TRUE(undo_drawing_sheets(drawing_mode_state(s().active_session())));
    drawing_mode_state(s().active_session()).live_source_link = LiveSourceLink{s().active_session().id, 0};
    // The id is kept because after the close the session can no longer be asked for it, and the
    // check on its pending job needs exactly this value.
    const std::uint64_t drawing_tab = s().active_session().id;
    const auto started = refresh_drawing_from_saved_source(s());
    ASSERT_TRUE(started) << started.error();
    const std::size_t tab = s().active_tab;
    // A second tab gives the close something to fall back to, so that the active session
    // afterwards is a different one.
    push_session_tab(s(), new_part_document("Other"), EditorMode::Part, std::nullopt, std::nullopt);
    ASSERT_TRUE(switch_to_tab(s(), tab));
    // Checked after leaving the tab and coming back, so the close below is what removes the job
    // and not the change of tabs.
    ASSERT_NE(pending_drawing_projection(drawing_tab), nullptr);
    close_active_session(s());
    EXPECT_NE(s().active_session().id, drawing_tab);
    // The job is already gone here, before another finish call is made, so the close itself has to
    // drop it.
    EXPECT_EQ(pending_drawing_projection(drawing_tab), nullptr);
    EXPECT_FALSE(finish_drawing_projection(DrawingContext{s()}, true));
}

TEST_F(DrawingProjectionJob, StandardThreeViewRunsOffTheFrameAndLandsAsItDidAtOnce) {
    // The fixture's drawing already holds standard views. On a blank sheet the three placed views
    // are the only ones, which lets the count below be exact.
    append_blank_sheet(drawing_mode_state(s().active_session()));
    // Both the sheets and the number of undo steps are taken after the blank sheet was added, so
    // the later checks measure the command alone.
    const DrawingDocument empty = collect_drawing_sheets(drawing_mode_state(s().active_session()));
    const std::size_t steps = drawing_mode_state(s().active_session()).undo_stack.size();
    const auto started = cmd_drawing_standard_three_view(DrawingContext{s()});
    ASSERT_TRUE(started) << started.error();
    EXPECT_EQ(*started, "Projecting Front, Top and Right\u2026");
    EXPECT_TRUE(drawing_equals_state(drawing_mode_state(s().active_session()), empty))
        << "nothing changes before the frame takes it";

    // Escape drops it; asked again, it lands.
    s().status_text = *started;
    cancel_active_command(s());
    EXPECT_EQ(s().status_text, "Drawing projection stopped");
    EXPECT_FALSE(finish_drawing_projection(DrawingContext{s()}, true));
    EXPECT_TRUE(drawing_equals_state(drawing_mode_state(s().active_session()), empty));
    // The running text is not put on the status line this time. The outcome is written there all
    // the same when the views land.
    ASSERT_TRUE(cmd_drawing_standard_three_view(DrawingContext{s()}));
    ASSERT_TRUE(finish_drawing_projection(DrawingContext{s()}, true));
    EXPECT_EQ(s().status_text, "Placed Front, Top and Right at 1:1");
    EXPECT_EQ(drawing_mode_state(s().active_session()).working.views.size(), 3u);
    // The dropped first attempt has left no step: only the landed one is added to the count taken
    // at the start.
    EXPECT_EQ(drawing_mode_state(s().active_session()).undo_stack.size(), steps + 1);
    EXPECT_NEAR(
        height_of(standard_view(drawing_mode_state(s().active_session()).working, StandardViewOrientation::Front)), 35,
        1e-6);

    // The same sheet as Standard 3 View made at once, and Undo gives the empty sheet back.
    const DrawingDocument async = collect_drawing_sheets(drawing_mode_state(s().active_session()));
    // With no job running, the same Undo command now takes back the landed step and not a
    // projection, and the blank sheet returns.
    cmd_drawing_undo(DrawingContext{s()});
    EXPECT_TRUE(drawing_equals_state(drawing_mode_state(s().active_session()), empty));
    s().repaint_context.reset();
    ASSERT_TRUE(cmd_drawing_standard_three_view(DrawingContext{s()}));
    EXPECT_EQ(pending_drawing_projection(s().active_session().id), nullptr);
    EXPECT_TRUE(same_drawing(collect_drawing_sheets(drawing_mode_state(s().active_session())), async));
}

// The cut moves from offset 10 to 25. Undo during the run leaves it at 10, the second request
// lands 25, Undo gives 10 back, and the edit made at once has to arrive at the same sheet with 25.
TEST_F(DrawingProjectionJob, ASectionEditIsCutOffTheFrameAndLandsAsItDidAtOnce) {
    DrawingModeState& dm = drawing_mode_state(s().active_session());
    dm.section_label = "SECTION A-A";
    dm.section_plane = RefPlane::XY;
    dm.section_offset = 10;
    dm.hatch_spacing = 2;
    ASSERT_TRUE(create_section_view(DrawingContext{s()}, PlacementTarget{0, 300, 150}));
    // Placing the section view is a job as well, so it has to be finished before there is a view
    // to edit.
    ASSERT_TRUE(finish_drawing_projection(DrawingContext{s()}, true));
    const DrawingView& placed = dm.working.views.back();
    ASSERT_TRUE(placed.section) << s().status_text;
    // The id is copied because the reference points into the list of views, which a landing or an
    // undo can rebuild. From here on the view is found by id.
    const ViewId id = placed.id;
    dm.section_edit_target = id;
    SectionEditFields fields = section_edit_from_view(id, placed.name, placed.section);
    fields.offset = 25;
    // The expected plane and the run made at once both start from this copy, so they do not depend
    // on what update_section_view does with the fields it is handed.
    const SectionEditFields typed = fields;

    const DrawingDocument before = collect_drawing_sheets(dm);
    // Placing the section has already recorded its own step, so the edit is counted from here and
    // not from zero.
    const std::size_t steps = dm.undo_stack.size();
    const auto started = update_section_view(DrawingContext{s()}, fields);
    ASSERT_TRUE(started) << started.error();
    EXPECT_EQ(*started, "Updating SECTION A-A section view\u2026");
    EXPECT_TRUE(drawing_equals_state(dm, before)) << "nothing changes before the frame takes it";
    EXPECT_EQ(fields.offset, 25.0) << "the typed fields stay while it runs";

    // Undo drops it; applied again, it lands.
    s().status_text = *started;
    cmd_drawing_undo(DrawingContext{s()});
    EXPECT_EQ(s().status_text, "Drawing projection stopped");
    EXPECT_FALSE(finish_drawing_projection(DrawingContext{s()}, true));
    // The history was not empty when Undo was called, yet the placed section is still there:
    // dropping the job used up that Undo and no recorded step was taken back.
    EXPECT_TRUE(drawing_equals_state(dm, before));
    ASSERT_TRUE(update_section_view(DrawingContext{s()}, fields));
    ASSERT_TRUE(finish_drawing_projection(DrawingContext{s()}, true));
    EXPECT_EQ(s().status_text, "Updated SECTION A-A section view");
    EXPECT_EQ(dm.undo_stack.size(), steps + 1);
    const DrawingView& edited = *std::ranges::find(dm.working.views, id, &DrawingView::id);
    // The plane is worked out again from the typed plane and flip with offset 25, so the check
    // covers the stored cut and not just the message.
    EXPECT_EQ(edited.section->plane, section_plane_from_fields(typed.plane, 25, typed.flip));

    // The same sheet as the edit made at once.
    const DrawingDocument async = collect_drawing_sheets(dm);
    cmd_drawing_undo(DrawingContext{s()});
    EXPECT_TRUE(drawing_equals_state(dm, before));
    s().repaint_context.reset();
    SectionEditFields again = typed;
    ASSERT_TRUE(update_section_view(DrawingContext{s()}, again));
    EXPECT_EQ(pending_drawing_projection(s().active_session().id), nullptr);
    EXPECT_TRUE(same_drawing(collect_drawing_sheets(dm), async));
}

TEST_F(DrawingProjectionJob, ThePanelsRefreshesFromTheSavedPartRunOffTheFrameAndLandAsAtOnce) {
    struct Case {
        const char* name;
        // The answer has two levels. The outer one tells success from an error; the inner one
        // holds the running text when a job was started and is empty when the refresh was already
        // made at once.
        SourceRefreshAnswer (*refresh)(DrawingContext);
        const char* running;
    };
    const Case cases[] = {
        {"on this sheet", refresh_drawing_sheet, "Updating the views of Sheet1\u2026"},
        {"to a new sheet", refresh_part_drawing_to_new_sheet, "Projecting the saved part to a new sheet\u2026"},
    };
    // The file gets a block of 50, a size that neither the drawing nor the live part has, so a
    // refresh from the saved part has to change the views.
    ASSERT_TRUE(save_part_file(block_part(50), part_path));
    DrawingModeState snapshot = standard_drawing();
    // Without a source mode and a live link the drawing is not tied to the open part, and the
    // refresh has to work from the saved file.
    snapshot.source_mode.reset();
    snapshot.live_source_link.reset();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        enter_drawing_state(s().active_session(), snapshot, dir / "block.caddraw");
        // The case before ended with the repaint context reset. Without giving it back, the second
        // case would be made at once and have no running text.
        s().repaint_context = repaint;
        const DrawingDocument before = collect_drawing_sheets(drawing_mode_state(s().active_session()));
        const auto started = c.refresh(DrawingContext{s()});
        ASSERT_TRUE(started) << started.error();
        ASSERT_TRUE(*started) << "it runs off the frame";
        EXPECT_EQ(**started, c.running);
        EXPECT_TRUE(drawing_equals_state(drawing_mode_state(s().active_session()), before))
            << "nothing changes before the frame takes it";

        s().status_text = **started;
        cancel_active_command(s());
        EXPECT_EQ(s().status_text, "Drawing projection stopped");
        EXPECT_FALSE(finish_drawing_projection(DrawingContext{s()}, true));
        EXPECT_TRUE(drawing_equals_state(drawing_mode_state(s().active_session()), before));

        {
            // The scope ends before the result is taken, so the wording in force when the request
            // was made has to travel with the job. Looking it up at landing time would find it
            // gone.
            const ProjectionWrapScope wording([](ProjectionAnswer answer) -> ProjectionAnswer {
                // Both arms are strings, so a failed projection also comes back as plain text. The
                // status check below would then show the reason instead of just a missing word.
                return answer ? std::string("landed") : "failed: " + answer.error();
            });
            ASSERT_TRUE(c.refresh(DrawingContext{s()}));
        }
        ASSERT_TRUE(finish_drawing_projection(DrawingContext{s()}, true));
        EXPECT_EQ(s().status_text, "landed");
        EXPECT_FALSE(drawing_mode_state(s().active_session()).source_mode) << "the drawing became a snapshot";
        const DrawingDocument async = collect_drawing_sheets(drawing_mode_state(s().active_session()));
        // Guards the comparison further down: if the job had changed nothing, two untouched
        // drawings would agree and prove nothing.
        EXPECT_FALSE(same_drawing(async, before));

        // The same drawing as the refresh made at once.
        enter_drawing_state(s().active_session(), snapshot, dir / "block.caddraw");
        s().repaint_context.reset();
        const auto at_once = c.refresh(DrawingContext{s()});
        ASSERT_TRUE(at_once) << at_once.error();
        // The inner answer is empty because the work is done, so there is no running text to show
        // and nothing to finish.
        EXPECT_FALSE(*at_once);
        EXPECT_TRUE(same_drawing(collect_drawing_sheets(drawing_mode_state(s().active_session())), async));
    }
}

// The test takes the steps of finishing apart, first the worker's result and then the function
// that applies it, and reads the kernel's call counter between the two.
TEST_F(DrawingProjectionJob, TheFramesStepMakesNoKernelCall) {
    struct Case {
        const char* name;
        std::function<ProjectionAnswer(AppState&)> start;
    };
    const Case cases[] = {
        {"Update views", [](AppState& s) { return refresh_drawing_from_saved_source(s); }},
        {"Standard 3 View",
         [](AppState& s) {
             // A blank sheet is added inside the case, so the three views do not land among those
             // updated by the case before.
             append_blank_sheet(drawing_mode_state(s.active_session()));
             return cmd_drawing_standard_three_view(DrawingContext{s});
         }},
    };
    const auto counting = count_kernel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = counting->total_calls();
        ASSERT_TRUE(c.start(s()));
        PendingDrawingProjection* pending = pending_drawing_projection(s().active_session().id);
        ASSERT_NE(pending, nullptr);
        // Waits for the worker and hands over the applying step without running it. Calling
        // finish_drawing_projection here would do both at once and leave no point between them to
        // read the counter.
        std::optional<DrawingProjectionFinish> finish = pending->job.take(true);
        ASSERT_TRUE(finish);
        const std::size_t worked = counting->total_calls();
        // Shows that the counter does see the projection. Without this, a counter attached to
        // nothing would also pass the equality check below.
        EXPECT_GT(worked, before);
        ASSERT_TRUE((*finish)(DrawingContext{s()}));
        EXPECT_EQ(counting->total_calls(), worked) << "the frame waited on the kernel";
        // The job was taken directly, so its entry is still registered for the session. It is
        // removed here so that the next case starts without one.
        take_pending_drawing_projection(s().active_session().id);
    }
}

}  // namespace
}  // namespace cad::ui
