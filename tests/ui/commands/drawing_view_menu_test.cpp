// The canvas's right-click menu of a view, in real frames of the drawing mode:
// - a right-click on empty paper shows only "Right-click a view to delete it", and so does a
//   target view that is no longer on the sheet;
// - on a view the menu names it in capitals (Front as FRONT) and "Delete view" hands one delete
//   request for that view to the delete routine, clearing the right-click target and closing.
// The save prompt's heading, text and buttons are drawn while the return prompt is open.
#include <gtest/gtest.h>

#include <algorithm>

#include <imgui.h>

#include <functional>

#include "support/generated_drawing_mode.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"
#include "ui/commands/delete_routing.h"
#include "ui/drawing/core/drawing_files.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/core/drawing_working_copy.h"
#include "ui/drawing/drawing_canvas_frame.h"
#include "ui/kit/font_setup.h"
#include "ui/kit/test_context.h"
#include "ui/state/app_state.h"
#include "ui/state/delete_targets.h"

namespace cad::ui {
namespace {

DrawingModeState sheet_with_front_view() {
    DrawingView view;
    view.id = 1;
    view.name = "Front";
    view.edges.push_back(ViewEdge{{{10, 10}, {60, 10}}, true, std::nullopt, std::nullopt});
    Layer layer;
    layer.name = "VISIBLE";
    layer.entities.push_back(drawing_entity::Line{{10, 10}, {60, 10}});
    // Far from the view, so that the sheet shows paper where there is no view.
    layer.entities.push_back(drawing_entity::Line{{200, 150}, {210, 150}});
    return drawing_mode_from_views({layer}, {view}, std::nullopt);
}

class DrawingViewMenuTest : public cad::test::TempDirTest {
protected:
    void SetUp() override {
        state = new_app_state(cad::test::quiet_worker_services(), (dir.path() / "appdata").string());
        state.confirm_delete = true;
        install_fonts(ui.ctx());
        enter_drawing_state(state.active_session(), sheet_with_front_view(), std::nullopt);
    }
    void frame() { ui.frame(body()); }
    std::function<void(UiContext&)> body() {
        return [this](UiContext& ctx) {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(900, 700));
            ImGui::Begin("central");
            drawing_mode_frame(ctx, state, Rect{{0, 0}, {900, 700}});
            ImGui::End();
        };
    }
    const AccessNode* node(std::string_view label) { return ui.access().find_by_label(label); }
    AppState state;
    TestUi ui;
};

TEST_F(DrawingViewMenuTest, NamesTheViewAndHandsItsDeleteOn) {
    frame();
    const AccessNode* canvas = node("Drawing canvas");
    ASSERT_TRUE(canvas && canvas->bounds);
    // The middle of the paper, far from the view along its bottom edge.
    const Pos2 middle{static_cast<float>((canvas->bounds->left + canvas->bounds->right) / 2),
                      static_cast<float>((canvas->bounds->top + canvas->bounds->bottom) / 2)};
    ui.click(middle, body(), PointerButton::Secondary);
    frame();
    EXPECT_FALSE(drawing_mode_state(state.active_session()).context_view);
    EXPECT_TRUE(node("Right-click a view to delete it"));
    EXPECT_FALSE(node("Delete view"));

    // A target that has left the sheet is no view to delete.
    drawing_mode_state(state.active_session()).context_view = 42;
    frame();
    EXPECT_TRUE(node("Right-click a view to delete it"));
    EXPECT_FALSE(node("Delete view"));

    drawing_mode_state(state.active_session()).context_view = 1;
    frame();
    EXPECT_TRUE(node("FRONT"));
    EXPECT_FALSE(node("Right-click a view to delete it"));
    ASSERT_TRUE(ui.request_click("Delete view"));
    frame();
    run_delete_requests(state);  // where the frame ends
    ASSERT_TRUE(state.active_session().pending_delete());
    ASSERT_EQ(state.active_session().pending_delete()->candidates.size(), 1u);
    EXPECT_EQ(state.active_session().pending_delete()->candidates[0].target.kind, DeleteTargetKind::DrawingView);
    EXPECT_EQ(state.active_session().pending_delete()->candidates[0].target.number, 1u);
    EXPECT_FALSE(drawing_mode_state(state.active_session()).context_view) << "the click clears the right-click target";
    frame();
    EXPECT_FALSE(node("FRONT")) << "the menu closed";
    EXPECT_EQ(drawing_mode_state(state.active_session()).working.views.size(), 1u)
        << "the view waits for the confirmation";
}

TEST_F(DrawingViewMenuTest, SavePromptShowsItsHeadingTextAndButtons) {
    // An unsaved edit that "Keep editing drawing" must leave alone.
    drawing_mode_state(state.active_session())
        .working.annotations.annotations.push_back(drawing_annotation::Note{{30, 30}, "UNSAVED", 3.5, 0, {}, {}});
    drawing_mode_state(state.active_session()).return_prompt_open = true;
    frame();
    // The prompt's window goes by its heading too; the heading itself is a label inside it.
    const auto& nodes = ui.access().nodes();
    const auto named = [&](AccessRole role) {
        return std::ranges::count_if(
            nodes, [&](const AccessNode& n) { return n.label == "Save drawing changes?" && n.role == role; });
    };
    EXPECT_EQ(named(AccessRole::Window), 1);
    EXPECT_EQ(named(AccessRole::Label), 1);
    for (const char* text : {"The model is kept separately. Save this drawing before returning?", "Save drawing",
                             "Discard drawing changes", "Keep editing drawing"})
        EXPECT_TRUE(node(text)) << text;
    ASSERT_TRUE(ui.request_click("Keep editing drawing"));
    frame();
    EXPECT_FALSE(drawing_mode_state(state.active_session()).return_prompt_open);
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Drawing);
    EXPECT_EQ(drawing_mode_state(state.active_session()).working.views.size(), 1u);
    EXPECT_EQ(drawing_mode_state(state.active_session()).working.annotations.annotations.size(), 1u);
}

}  // namespace
}  // namespace cad::ui
