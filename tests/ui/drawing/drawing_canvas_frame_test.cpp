// The drawing-mode body of the central panel, headless:
// - the strip kept right of the canvas in points for pixel densities, and a panel narrower than
//   it leaving a canvas of width 0;
// - which keys act on the canvas: Esc over it or with its focus, never while typing or while the
//   return prompt is open; Delete only over it, with something selected and no confirmation open;
// - Esc cancels the tool and every pick, keeping the parameters, with "Drawing tool canceled";
// - the stale banner's texts by source and the prompts of the view tools, the section's cut
//   worded from plane, offset and direction;
// - in a real frame: a frame that changes nothing records no undo step, a frame whose note edit
//   changes the sheet records one; the canvas is registered for the test mode left of its strip;
// - the return prompt's answers: Discard of a never-saved drawing goes back to its baseline
//   before returning to the model; Save returns once the drawing has its file; Keep editing
//   closes the prompt; a cancelled save keeps it; a saved, unchanged drawing returns unasked.
#include "ui/drawing/drawing_canvas_frame.h"

#include <gtest/gtest.h>

#include <imgui.h>

#include <cmath>
#include <limits>

#include "drawing/drawing_sheets.h"
#include "file_io/drawing_file.h"
#include "geometry/occt/occt_kernel.h"
#include "support/generated_drawing_mode.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"
#include "ui/drawing/core/drawing_files.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/core/drawing_tools.h"
#include "ui/drawing/core/drawing_working_copy.h"
#include "ui/drawing/drawing_commands.h"
#include "ui/kit/font_setup.h"
#include "ui/kit/test_context.h"
#include "ui/shell/core/app_files.h"
#include "ui/state/app_state.h"

namespace cad::ui {
namespace {

namespace fs = std::filesystem;
using K = DrawingToolKind;

DrawingView front_view() {
    DrawingView view;
    view.id = 1;
    view.name = "Front";
    view.edges.push_back(ViewEdge{{{10, 10}, {60, 10}}, true, std::nullopt, std::nullopt});
    return view;
}

Layer visible_layer() {
    Layer layer;
    layer.name = "VISIBLE";
    layer.entities.push_back(drawing_entity::Line{{10, 10}, {60, 10}});
    return layer;
}

DrawingModeState sheet_with_view() {
    DrawingModeState s = drawing_mode_from_views({visible_layer()}, {front_view()}, std::nullopt);
    return s;
}

TEST(DrawingCanvasFrame, ReserveKeeps44PixelsInPoints) {
    struct Case {
        float ppp;
        float panel;
        float points;
    } cases[] = {
        {1.0f, 800, 44},
        {0.5f, 800, 88},
        {2.0f, 800, 32},                                     // 22 points is below the minimum
        {0.1f, 800, 176},                                    // the factor counts as at least 0.25
        {std::numeric_limits<float>::quiet_NaN(), 800, 44},  // and as 1 when not finite
        {1.0f, 20, 20},                                      // never wider than the panel
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(canvas_reserve_width(c.ppp, c.panel), c.points) << c.ppp;
    // Wherever the strip is above its minimum it covers at least 44 physical pixels.
    for (float ppp = 0.25f; ppp < 1.375f; ppp += 0.0137f)
        EXPECT_GE(canvas_reserve_width(ppp, 1e4f) * ppp, 44.0f) << ppp;
    EXPECT_EQ(canvas_width(30, canvas_reserve_width(1.0f, 30)), 0.0f);
    EXPECT_EQ(canvas_width(500, 44), 456.0f);
}

TEST(DrawingCanvasFrame, KeysActOnlyWhereAndWhenTheCanvasHasThem) {
    DrawingModeState selected = sheet_with_view();
    selected.selected_dimension = 0;
    DrawingModeState nothing = sheet_with_view();
    DrawingModeState prompt = selected;
    prompt.return_prompt_open = true;

    struct Case {
        const char* what;
        const DrawingModeState* state;
        CanvasKeyFacts facts;
        bool cancel;
        bool del;
    } cases[] = {
        {"esc over", &nothing, {.pointer_over_canvas = true, .escape_pressed = true}, true, false},
        {"esc focused", &nothing, {.canvas_has_focus = true, .escape_pressed = true}, true, false},
        {"esc elsewhere", &nothing, {.escape_pressed = true}, false, false},
        {"esc typing",
         &nothing,
         {.pointer_over_canvas = true, .text_field_owns_keyboard = true, .escape_pressed = true},
         false,
         false},
        {"esc prompt", &prompt, {.pointer_over_canvas = true, .escape_pressed = true}, false, false},
        {"delete", &selected, {.pointer_over_canvas = true, .delete_pressed = true}, false, true},
        {"delete nothing selected", &nothing, {.pointer_over_canvas = true, .delete_pressed = true}, false, false},
        {"delete pending",
         &selected,
         {.pointer_over_canvas = true, .delete_confirmation_pending = true, .delete_pressed = true},
         false,
         false},
        {"delete focused only", &selected, {.canvas_has_focus = true, .delete_pressed = true}, false, false},
        {"delete typing",
         &selected,
         {.pointer_over_canvas = true, .text_field_owns_keyboard = true, .delete_pressed = true},
         false,
         false},
        {"delete prompt", &prompt, {.pointer_over_canvas = true, .delete_pressed = true}, false, false},
    };
    for (const Case& c : cases) {
        const CanvasKeyActions a = canvas_key_actions(*c.state, c.facts);
        EXPECT_EQ(a.cancel_tool, c.cancel) << c.what;
        EXPECT_EQ(a.delete_selection, c.del) << c.what;
    }
}

TEST(DrawingCanvasFrame, EscCancelsTheToolAndItsPicksButKeepsItsParameters) {
    DrawingModeState s = sheet_with_view();
    s.active_tool = K::Detail;
    s.detail_stage = detail_stage::CentrePicked{{5, 5}};
    s.dimension_first_pick = DrawingPick{DrawingPickKind::Edge, 1, 0, 0};
    s.balloon_pending = BalloonPending{};
    s.section_line_state = section_line::Started{1, {1, 2}};
    s.selected_note = 0;
    s.view_drag.active = true;
    s.detail_scale = 3.5;
    s.note_text = "kept";
    std::string status = "before";
    cancel_drawing_tool(s, status);
    EXPECT_EQ(status, "Drawing tool canceled");
    EXPECT_EQ(s.active_tool, K::Select);
    EXPECT_TRUE(std::holds_alternative<detail_stage::Idle>(s.detail_stage));
    EXPECT_FALSE(s.dimension_first_pick || s.balloon_pending || s.selected_note || s.view_drag.active);
    EXPECT_TRUE(std::holds_alternative<section_line::None>(s.section_line_state));
    EXPECT_EQ(s.detail_scale, 3.5);
    EXPECT_EQ(s.note_text, "kept");
}

TEST(DrawingCanvasFrame, StaleBannerBySource) {
    DrawingModeState s = sheet_with_view();
    s.live_source_link = LiveSourceLink{1, 7};
    const auto text = [&](std::uint64_t part, std::uint64_t assembly) { return stale_banner_text(s, part, assembly); };

    s.source_mode = 0;
    EXPECT_EQ(text(8, 7), "The part has changed since these views were made.");
    EXPECT_EQ(text(7, 9), std::nullopt) << "the revisions agree";
    s.source_mode = 3;
    EXPECT_EQ(text(7, 9), "The assembly has changed since these views were made.");
    s.live_source_link.reset();
    EXPECT_EQ(text(8, 9), std::nullopt) << "no link, no banner";

    s.source_mode.reset();
    EXPECT_EQ(text(8, 9), std::nullopt);
    s.working.source_stale = true;
    EXPECT_EQ(text(0, 0), "The saved model changed after this sheet was made.");
    // Without a view or without a sheet layer there is nothing to be out of date.
    DrawingModeState no_layers = s;
    no_layers.working.sheet.layers.clear();
    EXPECT_EQ(stale_banner_text(no_layers, 0, 0), std::nullopt);
    DrawingModeState no_views = s;
    no_views.working.views.clear();
    EXPECT_EQ(stale_banner_text(no_views, 0, 0), std::nullopt);
}

TEST(DrawingCanvasFrame, ToolPrompts) {
    struct Cut {
        std::uint8_t plane;
        double offset;
        bool reverse;
        const char* text;
    } cuts[] = {
        {0, 5, false, "Cuts at Z = 5 mm, keeping the +Z side"},
        {1, -2.5, false, "Cuts at X = -2.5 mm, keeping the +X side"},
        {2, 5, false, "Cuts at Y = -5 mm, keeping the -Y side"},
        {2, 0, false, "Cuts at Y = 0 mm, keeping the -Y side"},  // no negative zero
        {2, 0.1, true, "Cuts at Y = -0.1 mm, keeping the +Y side"},
        {0, 0, true, "Cuts at Z = 0 mm, keeping the -Z side"},
    };
    DrawingModeState s = sheet_with_view();
    for (const Cut& c : cuts) {
        DrawingModeState cut = s;
        cut.section_plane = static_cast<RefPlane>(c.plane);
        cut.section_offset = c.offset;
        cut.section_reverse = c.reverse;
        EXPECT_TRUE(section_prompt(cut).starts_with(std::string(c.text) + ". Click blank paper")) << c.text;
    }
    EXPECT_EQ(section_prompt(s),
              "Cuts at Z = 0 mm, keeping the +Z side. Click blank paper to place this cut, or place it to the right. "
              "Offset is measured along the reference plane normal.");
    EXPECT_EQ(detail_stage_prompt(detail_stage::Idle{}), "Click the detail center inside the selected parent view.");
    EXPECT_EQ(detail_stage_prompt(detail_stage::CentrePicked{}),
              "Click to set the circle radius; it must include an edge.");
    EXPECT_EQ(detail_stage_prompt(detail_stage::RadiusPicked{}),
              "Click the enlarged view center, or use Place to right.");
    EXPECT_EQ(break_prompt(s), "Click one edge of the break interval.");
    s.break_first_edge = Point2{1, 1};
    EXPECT_EQ(break_prompt(s), "Click the other edge of the break interval.");

    EXPECT_FALSE(views_have_component_edges(s));
    EXPECT_EQ(balloon_prompt(s, false),
              "Choose an item, then click its edge on the sheet and where the balloon goes. Select or Esc finishes.");
    EXPECT_EQ(balloon_prompt(s, true),
              "Click an edge of a component: the balloon takes its item number. Select or Esc finishes.");
    s.balloon_pending = BalloonPending{};
    EXPECT_EQ(balloon_prompt(s, true), "Click where the balloon goes. Esc cancels.");
    s.working.views[0].edges[0].component = ComponentId::new_id();
    EXPECT_TRUE(views_have_component_edges(s));
}

WorkerServices services() { return test::quiet_worker_services(); }

using test::ScriptedDialogs;

class DrawingFrameTest : public cad::test::TempDirTest {
protected:
    void SetUp() override {
        state = new_app_state(services(), (dir.path() / "appdata").string());
        state.file_dialogs = dialogs;
        install_fonts(ui.ctx());
        DrawingModeState mode = sheet_with_view();
        mode.working.annotations.annotations.push_back(drawing_annotation::Note{{30, 30}, "OLD", 3.5, 0, {}, {}});
        // A drawing that comes into the mode without a baseline takes one as it enters.
        mode.baseline.reset();
        enter_drawing_state(state.active_session(), std::move(mode), std::nullopt);
    }
    void frame() {
        ui.frame([&](UiContext& ctx) {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(kWidth, 700));
            // As the central panel is drawn: the canvas reaches the panel's edges.
            ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
            ImGui::Begin("central");
            ImGui::PopStyleVar();
            drawing_mode_frame(ctx, state, Rect{{0, 0}, {kWidth, 700}});
            ImGui::End();
        });
    }
    static constexpr float kWidth = 900;
    std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
    AppState state;
    TestUi ui;
};

TEST_F(DrawingFrameTest, AFrameRecordsOneUndoStepOnlyWhenTheSheetsChanged) {
    frame();
    frame();
    EXPECT_TRUE(drawing_mode_state(state.active_session()).undo_stack.empty()) << "nothing changed";

    set_drawing_tool(drawing_mode_state(state.active_session()), K::Note);
    drawing_mode_state(state.active_session()).selected_note = 0;
    drawing_mode_state(state.active_session()).note_text = "NEW";
    frame();
    ASSERT_TRUE(ui.request_click("Apply"));
    frame();
    EXPECT_EQ(state.status_text, "Note updated");
    EXPECT_EQ(drawing_mode_state(state.active_session()).undo_stack.size(), 1u);
    EXPECT_FALSE(drawing_mode_state(state.active_session()).selected_note) << "Apply ends the selection";
    const auto& note = std::get<drawing_annotation::Note>(
        drawing_mode_state(state.active_session()).working.annotations.annotations[0]);
    EXPECT_EQ(note.text, "NEW");
    frame();
    EXPECT_EQ(drawing_mode_state(state.active_session()).undo_stack.size(), 1u);
    EXPECT_FALSE(ui.access().find_by_label("Apply")) << "no note is selected any more";
}

TEST_F(DrawingFrameTest, TheCanvasIsRegisteredLeftOfItsStripAndEscOverItCancels) {
    frame();
    const AccessNode* canvas = ui.access().find_by_label("Drawing canvas");
    ASSERT_TRUE(canvas);
    ASSERT_TRUE(canvas->bounds);
    EXPECT_NEAR(canvas->bounds->right, kWidth - 44, 1.0);

    drawing_mode_state(state.active_session()).active_tool = K::Dimension;
    drawing_mode_state(state.active_session()).dimension_first_pick = DrawingPick{DrawingPickKind::Edge, 1, 0, 0};
    const Pos2 inside{static_cast<float>(canvas->bounds->left + 100), static_cast<float>(canvas->bounds->top + 100)};
    ui.move(inside);
    frame();
    ui.key(Key::Escape);
    frame();
    EXPECT_EQ(state.status_text, "Drawing tool canceled");
    EXPECT_EQ(drawing_mode_state(state.active_session()).active_tool, K::Select);
    EXPECT_FALSE(drawing_mode_state(state.active_session()).dimension_first_pick);

    // With the return prompt up the canvas leaves Esc alone.
    drawing_mode_state(state.active_session()).active_tool = K::Note;
    drawing_mode_state(state.active_session()).return_prompt_open = true;
    state.status_text.clear();
    ui.key(Key::Escape);
    frame();
    EXPECT_EQ(drawing_mode_state(state.active_session()).active_tool, K::Note);
    EXPECT_TRUE(ui.access().find_by_label("Keep editing drawing"));
}

TEST_F(DrawingFrameTest, ANeverSavedDrawingKeepsTheBaselineItEnteredWithForDiscard) {
    // An edit after entering the mode, then Return to Model: never saved, so the prompt asks.
    drawing_mode_state(state.active_session()).working.annotations.annotations.clear();
    cmd_drawing_return_to_model(DrawingContext{state});
    ASSERT_TRUE(drawing_mode_state(state.active_session()).return_prompt_open);
    DrawingModeState before_discard = drawing_mode_state(state.active_session());
    answer_return_to_model_prompt(state, ReturnPromptAnswer::Discard);
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Part);
    EXPECT_EQ(state.status_text, "Returned to model");
    // What Discard did to the drawing before leaving: back to the drawing as it entered.
    ASSERT_TRUE(revert_sheets_to_baseline(before_discard));
    EXPECT_EQ(before_discard.working.annotations.annotations.size(), 1u);
}

TEST_F(DrawingFrameTest, PromptAnswersSaveAndKeepEditing) {
    cmd_drawing_return_to_model(DrawingContext{state});
    ASSERT_TRUE(drawing_mode_state(state.active_session()).return_prompt_open);
    answer_return_to_model_prompt(state, ReturnPromptAnswer::KeepEditing);
    EXPECT_FALSE(drawing_mode_state(state.active_session()).return_prompt_open);
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Drawing);

    // A cancelled Save As keeps the prompt: nothing was saved.
    cmd_drawing_return_to_model(DrawingContext{state});
    answer_return_to_model_prompt(state, ReturnPromptAnswer::Save);
    EXPECT_TRUE(drawing_mode_state(state.active_session()).return_prompt_open);
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Drawing);

    // Saved, the drawing goes back to the model as the user asked, and says both.
    const fs::path target = dir.path() / "sheet.caddraw";
    dialogs->results.push_back(platform::DialogChoice{target});
    answer_return_to_model_prompt(state, ReturnPromptAnswer::Save);
    EXPECT_FALSE(drawing_mode_state(state.active_session()).return_prompt_open);
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Part);
    EXPECT_TRUE(state.status_text.starts_with("Saved drawing " + target.string() + "; Returned to model"))
        << state.status_text;
    EXPECT_TRUE(fs::exists(target));
}

TEST_F(DrawingFrameTest, ASavedUnchangedDrawingReturnsWithoutAsking) {
    const fs::path target = dir.path() / "sheet.caddraw";
    dialogs->results.push_back(platform::DialogChoice{target});
    cmd_save_document(state);
    ASSERT_EQ(state.status_text, "Saved drawing " + target.string());
    ASSERT_EQ(state.active_session().editor_mode, EditorMode::Drawing);
    cmd_drawing_return_to_model(DrawingContext{state});
    EXPECT_FALSE(drawing_mode_state(state.active_session()).return_prompt_open) << "nothing unsaved: nothing to ask";
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Part);
}

}  // namespace
}  // namespace cad::ui
