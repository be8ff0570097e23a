#pragma once
// The test mode inside the application's frame: the command channel and the F12 screenshot
// sequence of a test-mode run, and what the frame does with them at its four fixed points
// (FrameTestMode, cad_app.h). The start-up (native_qa.h) installs it into the application before
// the first frame; it lives as long as the application, on the UI thread.

#include <optional>

#include "ui/qa/native_qa_channel.h"
#include "ui/qa/native_qa_screenshots.h"
#include "ui/shell/cad_app.h"

namespace cad::ui {

class NativeQaMode final : public FrameTestMode {
public:
    // The command channel (absent when it could not start) and the F12 screenshot sequence; the
    // window keeps the title it opened with while the sequence exists.
    std::optional<NativeQaChannel> channel;
    std::optional<NativeScreenshotSequence> screenshots;

    void frame_started(UiContext& ctx) override;
    bool keeps_window_title() const override;
    void f12_pressed(UiContext& ctx, const AppState& app) override;
    void frame_finished(UiContext& ctx, AppState& app, bool close_confirmed) override;
};

// Puts a test mode with neither channel nor sequence into the application, replacing any it had,
// and gives it back to be filled.
NativeQaMode& install_native_qa_mode(CadApp& app);
// The test mode install_native_qa_mode put into the application; nothing when it has none.
NativeQaMode* native_qa_mode(CadApp& app);

}  // namespace cad::ui
