#include "ui/view3d/view3d_command_handlers.h"

#include <array>

#include "ui/state/app_state.h"
#include "ui/state/command_table.h"
#include "ui/view3d/normal_to.h"
#include "ui/view3d/plane_visibility.h"
#include "viewport/camera.h"

namespace cad::ui {

namespace {

void show_standard_view(ViewContext state, StandardView view) {
    state.session.camera.projection = Projection::Orthographic;
    camera_set_standard_view(state.session.camera, view);
}

// Front .. Isometric, and Shaded, Shaded with Edges, Wireframe.
constexpr std::array<CommandIconId, 7> kStandardViewIcon{127, 128, 129, 130, 131, 132, 133};
constexpr std::array<CommandIconId, 3> kDisplayModeIcon{69, 70, 71};

}  // namespace

void register_view3d_commands(CommandTable& table) {
    using K = CommandKind;
    table.add(
        {K::StandardView, "StandardView", {133, kStandardViewIcon}, [](AppState& state, const AppCommand& command) {
             show_standard_view(ViewContext{state}, command.standard_view());
         }});
    table.add({K::DisplayMode, "DisplayMode", {71, kDisplayModeIcon}, [](AppState& state, const AppCommand& command) {
                   cmd_set_display_mode(SettingsContext{state}, command.display_mode());
               }});
    table.add({K::ToggleReferencePlanes, "ToggleReferencePlanes", {74}, [](AppState& state, const AppCommand&) {
                   cmd_toggle_reference_planes(ViewContext{state});
               }});
    table.add({K::ToggleMeasure, "ToggleMeasure", {62}, [](AppState& state, const AppCommand&) {
                   state.measure_tool_active = !state.measure_tool_active;
               }});
    // Mass properties are what the Measure panel shows with nothing picked.
    table.add({K::ShowMassProperties, "ShowMassProperties", {64}, [](AppState& state, const AppCommand&) {
                   state.active_session().selection.clear();
                   state.measure_tool_active = true;
               }});
}

}  // namespace cad::ui
