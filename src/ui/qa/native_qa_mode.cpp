/*
 * Hands the application's frame points on to the screenshot sequence and the command channel, each
 * only while it exists, so a mode with neither does nothing. Input events reach both at the
 * frame's start; commands run at its end, before a confirmed close is passed on.
 */
#include "ui/qa/native_qa_mode.h"

#include <memory>

#include "ui/qa/native_qa_access.h"

namespace cad::ui {

void NativeQaMode::frame_started(UiContext& ctx) {
    if (screenshots) qa_frame_hook(*screenshots, ctx.input().events());
    if (channel) qa_collect_screenshots(*channel, ctx.input().events());
}

bool NativeQaMode::keeps_window_title() const { return screenshots.has_value(); }

void NativeQaMode::f12_pressed(UiContext& ctx, const AppState& app) {
    if (screenshots)
        qa_record_camera_for_screenshot(*screenshots, ctx, app.active_session().camera.yaw,
                                        app.active_session().camera.pitch);
}

void NativeQaMode::frame_finished(UiContext& ctx, AppState& app, bool close_confirmed) {
    if (!channel) return;
    const QaAccessSource access = [&ctx] { return accessibility_tree_snapshot(ctx.access()); };
    qa_process_commands(*channel, ctx, app, false, access);
    if (close_confirmed) app_close_confirmed(*channel, ctx, app);
}

NativeQaMode& install_native_qa_mode(CadApp& app) {
    auto mode = std::make_unique<NativeQaMode>();
    // Taken before the move: the object stays where it is on the heap, so the reference remains
    // good.
    NativeQaMode& installed = *mode;
    app.test_mode = std::move(mode);
    return installed;
}

// Null also when the installed mode is of another type.
NativeQaMode* native_qa_mode(CadApp& app) { return dynamic_cast<NativeQaMode*>(app.test_mode.get()); }

}  // namespace cad::ui
