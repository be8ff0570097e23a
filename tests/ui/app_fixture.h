#pragma once
// An application state for tests of the frame and the viewport: the real start-up path with its
// per-user folders in a private folder and the null kernel (the frame's decisions need no
// geometry; tests that need bodies put their meshes in place themselves).
#include <memory>
#include <vector>

#include "document/undo.h"
#include "geometry/null_kernel.h"
#include "support/temp_dir.h"
#include "ui/shell/cad_app.h"
#include "ui/shell/frame_update.h"
#include "ui/state/app_state.h"

namespace cad::ui::test {

AppState test_app_state(const cad::test::TempDir& dir);

CadApp test_app(const cad::test::TempDir& dir);

// One undo step on the active part that sets the parameter w: the part then has unsaved changes.
void edit_part(AppState& app, const std::string& value = "10");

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
