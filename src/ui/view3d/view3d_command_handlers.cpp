#include "ui/view3d/view3d_command_handlers.h"

#include "ui/state/app_state.h"
#include "ui/state/command_handler_table.h"
#include "ui/view3d/normal_to.h"
#include "ui/view3d/plane_visibility.h"
#include "viewport/camera.h"

namespace cad::ui {

namespace {

void show_standard_view(ViewContext state, StandardView view) {
    state.session.camera.projection = Projection::Orthographic;
    camera_set_standard_view(state.session.camera, view);
}

}  // namespace

void register_view3d_command_handlers(CommandHandlerTable& table) {
    using K = CommandKind;
    table.add(K::StandardView, [](AppState& state, const AppCommand& command) {
        show_standard_view(ViewContext{state}, command.standard_view());
    });
    table.add(K::DisplayMode, [](AppState& state, const AppCommand& command) {
        cmd_set_display_mode(SettingsContext{state}, command.display_mode());
    });
    table.add(K::ToggleReferencePlanes,
              [](AppState& state, const AppCommand&) { cmd_toggle_reference_planes(ViewContext{state}); });
    table.add(K::ToggleMeasure,
              [](AppState& state, const AppCommand&) { state.measure_tool_active = !state.measure_tool_active; });
    // Mass properties are what the Measure panel shows with nothing picked.
    table.add(K::ShowMassProperties, [](AppState& state, const AppCommand&) {
        state.active_session().selection.clear();
        state.measure_tool_active = true;
    });
}

}  // namespace cad::ui
