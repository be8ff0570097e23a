// New Drawing in the real main window on the 20-hole filleted plate: the frames go on while the
// drawing's views are projected, the status line says the drawing is being made, and a later
// frame shows the sheet with its views and callouts; a tab closed, or the window closed, while
// the drawing is on its way takes it along.
#include <algorithm>
#include <chrono>
#include <string>

#include "support/holed_plate.h"
#include "ui/commands/command_executor.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/core/model_drawing_state.h"
#include "ui/state/app_command_dispatch.h"
#include "ui/state/document_tabs.h"

// The X11 headers come last: they define macros such as None.
#include "main_window_fixture.h"
#include "ui/state/session_results.h"

namespace cad {
namespace {

class NewDrawingWindow : public MainWindow {
protected:
    // The plate as the open part, rebuilt by the worker (at most a minute).
    void open_plate() {
        ui::AppState& state = app->state;
        state.active_session().part = test::holed_plate().part;
        ui::request_rebuild(state.active_session());
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while ((state.active_session().body_mesh_cache().empty() ||
                state.active_session().rebuild_generations.outstanding()) &&
               std::chrono::steady_clock::now() < end)
            frames(1);
        ASSERT_EQ(state.active_session().rebuild_result().bodies.size(), 1u);
    }
    // Frames until the tab shows a drawing (at most half a minute); how many it took.
    int frames_until_drawing() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        int n = 0;
        while (app->state.active_session().editor_mode != ui::EditorMode::Drawing &&
               std::chrono::steady_clock::now() < end) {
            frames(1);
            ++n;
        }
        return n;
    }
};

TEST_F(NewDrawingWindow, TheSheetComesInALaterFrameWithItsViewsAndCallouts) {
    open_plate();
    ui::AppState& state = app->state;
    ui::dispatch_app_command(state, ui::AppCommand(ui::CommandKind::NewDrawing));
    ui::run_tab_commands(state);  // where the frame ends
    EXPECT_EQ(state.status_text, "Making the standard drawing");
    EXPECT_EQ(state.active_session().editor_mode, ui::EditorMode::Part)
        << "the part stays shown while the views are made";

    EXPECT_GE(frames_until_drawing(), 1);
    ASSERT_EQ(state.active_session().editor_mode, ui::EditorMode::Drawing) << state.status_text;
    EXPECT_TRUE(state.status_text.starts_with("Drawing sheet ready at 1:")) << state.status_text;
    EXPECT_EQ(ui::pending_model_drawing(state.active_session().id), nullptr);
    const DrawingSheetPage& page = drawing_mode_state(state.active_session()).working;
    EXPECT_EQ(page.views.size(), 4u);
    ASSERT_TRUE(page.standard_views);
    EXPECT_TRUE(page.standard_views->views.contains(StandardViewOrientation::Isometric));
    ASSERT_EQ(page.view_shading.size(), 1u);
    EXPECT_FALSE(page.view_shading[0].fills.empty()) << "the isometric view is shaded";
    const auto callouts = std::ranges::count_if(page.annotations.annotations, [](const DrawingAnnotation& a) {
        const auto* callout = std::get_if<drawing_annotation::HoleCallout>(&a);
        return callout && callout->callout_text.find("THRU") != std::string::npos;
    });
    EXPECT_GE(callouts, 1);
    frames(3);
    EXPECT_EQ(state.active_session().editor_mode, ui::EditorMode::Drawing);
}

TEST_F(NewDrawingWindow, ClosingTheTabOrTheWindowWhileTheDrawingIsMadeTakesItAlong) {
    open_plate();
    ui::AppState& state = app->state;
    const std::uint64_t plate = state.active_session().id;
    ui::dispatch_app_command(state, ui::AppCommand(ui::CommandKind::NewDrawing));
    ui::run_tab_commands(state);  // where the frame ends
    ASSERT_NE(ui::pending_model_drawing(plate), nullptr);
    // The only tab: closed, it is replaced by a new part, which never shows the plate's drawing.
    ui::close_active_session(state);
    EXPECT_EQ(ui::pending_model_drawing(plate), nullptr);
    frames(5);
    EXPECT_EQ(state.active_session().editor_mode, ui::EditorMode::Part);
    EXPECT_EQ(state.status_text, "New part");
    EXPECT_TRUE(drawing_mode_state(state.active_session()).working.views.empty());

    // And the window closed with a drawing on its way (the fixture drops the application).
    open_plate();
    ui::dispatch_app_command(state, ui::AppCommand(ui::CommandKind::NewDrawing));
    ui::run_tab_commands(state);  // where the frame ends
    EXPECT_NE(ui::pending_model_drawing(state.active_session().id), nullptr);
}

}  // namespace
}  // namespace cad
