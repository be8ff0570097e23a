#include "app_fixture.h"
#include "document/undo.h"

#include <utility>

namespace cad::ui::test {

AppState test_app_state(const cad::test::TempDir& dir) {
    WorkerServices services;
    services.kernel = std::make_shared<NullKernel>();
    AppState state = new_app_state(std::move(services), (dir.path() / "appdata").string());
    // A file dialog the test did not prepare an answer for is refused, never shown.
    state.dialog_answers->dialogs_must_be_armed = true;
    return state;
}

CadApp test_app(const cad::test::TempDir& dir) {
    CadApp app;
    app.state = test_app_state(dir);
    return app;
}

void edit_part(AppState& app, const std::string& value) {
    record_undo_and_apply(app.active_session().part_history(), "add parameter", app.active_session().part,
                          [&](Document& d) { d.globals["w"] = value; });
}

}  // namespace cad::ui::test
