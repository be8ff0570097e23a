#pragma once
// An application state for tests of the frame and the viewport: the real start-up path with its
// per-user folders in a private folder and the null kernel (the frame's decisions need no
// geometry; tests that need bodies put their meshes in place themselves).
#include <memory>
#include <vector>

#include "document/undo.h"
#include "geometry/null_kernel.h"
#include "support/temp_dir.h"
#include "ui/state/app_state.h"
#include "ui/shell/cad_app.h"
#include "ui/shell/frame_update.h"

namespace cad::ui::test {

inline AppState test_app_state(const cad::test::TempDir& dir) {
    WorkerServices services;
    services.kernel = std::make_shared<NullKernel>();
    AppState state = new_app_state(std::move(services), (dir.path() / "appdata").string());
    // A file dialog the test did not prepare an answer for is refused, never shown.
    state.dialog_answers->dialogs_must_be_armed = true;
    return state;
}

inline CadApp test_app(const cad::test::TempDir& dir) {
    CadApp app;
    app.state = test_app_state(dir);
    return app;
}

// One undo step on the active part that sets the parameter w: the part then has unsaved changes.
inline void edit_part(AppState& state, const std::string& value = "10") {
    record_undo_and_apply(state.part_history, "add parameter", state.part,
                          [&](Document& d) { d.globals["w"] = value; });
}

// Records the window commands of the frame.
class RecordingWindow final : public WindowControl {
public:
    void close() override { ++closes; }
    void cancel_close() override { ++cancels; }
    void set_title(const std::string& title) override { titles.push_back(title); }
    int closes = 0;
    int cancels = 0;
    std::vector<std::string> titles;
};

}  // namespace cad::ui::test
