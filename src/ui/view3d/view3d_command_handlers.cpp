/*
 * Adds the view's commands to the command table, each with its name, icons, handler and the rows
 * that offer it. A handler gets the AppState at each call, captures nothing, and changes the view,
 * the settings or the measure flag there. The two toggles also pass a predicate that reads state
 * without changing it. The rows sit in one array and are picked out by command kind, so the
 * wording of a command and its handler are joined by the kind alone.
 */
#include "ui/view3d/view3d_command_handlers.h"

#include <array>

#include "ui/state/app_state.h"
#include "ui/state/command_table.h"
#include "ui/state/view_context.h"
#include "ui/view3d/core/plane_visibility.h"
#include "ui/view3d/normal_to.h"
#include "viewport/camera.h"

namespace cad::ui {

namespace {

using K = CommandKind;

// Sets orthographic projection as well as turning the camera. A view that was in another
// projection stays orthographic afterwards, since the earlier one is not remembered here. This
// holds for Isometric too, which takes the same path as the six flat views.
void show_standard_view(ViewContext context, StandardView view) {
    context.session.camera.projection = Projection::Orthographic;
    camera_set_standard_view(context.session.camera, view);
}

// Front .. Isometric, and Shaded, Shaded with Edges, Wireframe.
constexpr std::array<CommandIconId, 7> kStandardViewIcon{
    command_icon::Front, command_icon::Back,   command_icon::Left,     command_icon::Right,
    command_icon::Top,   command_icon::Bottom, command_icon::Isometric};
// At namespace scope the array lives as long as the program, so a record may refer to it without
// copying it.
constexpr std::array<CommandIconId, 3> kDisplayModeIcon{command_icon::Shaded, command_icon::ShadedWithEdges,
                                                        command_icon::Wireframe};

// The command parameter is there only to fit the predicate's signature; the answer depends on the
// application state alone.
bool reference_planes_shown(const AppState& app, const AppCommand&) {
    return reference_planes_ticked(ConstViewContext{app});
}
// The flag sits in AppState itself and not in a session, so the answer does not depend on which
// tab is active.
bool measure_on(const AppState& app, const AppCommand&) { return app.measure_tool_active; }

// The rows by which this wing's commands are offered by name: title, search words, group,
// command manager tab and, where a menu shows another label, that label.
// clang-format off
constexpr std::array<CommandSpec, 13> kView3dOffers{{
    {command::standard_view(StandardView::Front), "Front", {"view", "standard", "camera"}, "View", std::nullopt, std::nullopt},
    {command::standard_view(StandardView::Back), "Back", {"view", "standard", "camera"}, "View", std::nullopt, std::nullopt},
    {command::standard_view(StandardView::Left), "Left", {"view", "standard", "camera"}, "View", std::nullopt, std::nullopt},
    {command::standard_view(StandardView::Right), "Right", {"view", "standard", "camera"}, "View", std::nullopt, std::nullopt},
    {command::standard_view(StandardView::Top), "Top", {"view", "standard", "camera"}, "View", std::nullopt, std::nullopt},
    {command::standard_view(StandardView::Bottom), "Bottom", {"view", "standard", "camera"}, "View", std::nullopt, std::nullopt},
    {command::standard_view(StandardView::Isometric), "Isometric", {"view", "standard", "camera"}, "View", std::nullopt, std::nullopt},
    {K::ToggleReferencePlanes, "Reference Planes", {"view", "planes", "toggle", "reference"}, "View", std::nullopt, std::nullopt},
    {command::display_mode(DisplayMode::Shaded), "Shaded", {"view", "display", "shaded"}, "View", std::nullopt, std::nullopt},
    {command::display_mode(DisplayMode::ShadedWithEdges), "Shaded with Edges", {"view", "display", "shaded", "edges"}, "View", std::nullopt, std::nullopt},
    {command::display_mode(DisplayMode::Wireframe), "Wireframe", {"view", "display", "wireframe"}, "View", std::nullopt, std::nullopt},
    {K::ToggleMeasure, "Measure", {"tools", "measure", "inspect"}, "Measure", std::nullopt, CommandTab::Evaluate},
    {K::ShowMassProperties, "Mass Properties", {"evaluate", "mass", "volume", "properties"}, "Mass Properties", std::nullopt, CommandTab::Evaluate},
}};
// clang-format on

}  // namespace

// Each record hands the whole offer array and its own kind to offers_of. Of the thirteen rows
// seven carry a standard view, three a display mode, and the remaining three a kind of their own.
void register_view3d_commands(CommandTable& table) {
    // One record serves all the standard views: which view is meant travels in the command as its
    // argument, so another view needs a row and an icon but no new handler.
    table.add({K::StandardView,
               "StandardView",
               {command_icon::Isometric, kStandardViewIcon},
               [](AppState& app, const AppCommand& command) {
                   show_standard_view(ViewContext{app}, command.standard_view());
               },
               nullptr,
               offers_of(kView3dOffers, K::StandardView),
               nullptr,
               {.leaves_sketch_pick = true}});
    table.add({K::DisplayMode,
               "DisplayMode",
               {command_icon::Wireframe, kDisplayModeIcon},
               [](AppState& app, const AppCommand& command) {
                   // The display mode is changed through a SettingsContext, whereas the standard
                   // views write to the session's camera through a ViewContext.
                   cmd_set_display_mode(SettingsContext{app}, command.display_mode());
               },
               nullptr,
               offers_of(kView3dOffers, K::DisplayMode),
               nullptr,
               {.leaves_sketch_pick = true}});
    table.add({K::ToggleReferencePlanes,
               "ToggleReferencePlanes",
               {command_icon::ReferencePlanes},
               [](AppState& app, const AppCommand&) { cmd_toggle_reference_planes(ViewContext{app}); },
               nullptr,
               offers_of(kView3dOffers, K::ToggleReferencePlanes),
               reference_planes_shown,
               {.leaves_sketch_pick = true}});
    // The handler flips the flag, so running it twice puts the panel back as it was. The selection
    // is left alone, so the panel opens on whatever is picked.
    table.add({K::ToggleMeasure,
               "ToggleMeasure",
               {command_icon::Measure},
               [](AppState& app, const AppCommand&) { app.measure_tool_active = !app.measure_tool_active; },
               nullptr,
               offers_of(kView3dOffers, K::ToggleMeasure),
               measure_on,
               {.leaves_sketch_pick = true}});
    // Mass properties are what the Measure panel shows with nothing picked.
    table.add({K::ShowMassProperties,
               "ShowMassProperties",
               {command_icon::MassProperties},
               [](AppState& app, const AppCommand&) {
                   // The selection has to go as well as the flag being set: with an item still
                   // picked the panel would not be in the state that shows mass properties.
                   app.active_session().selection.clear();
                   // Set, not flipped: if the panel is already open this command keeps it open,
                   // where ToggleMeasure would close it.
                   app.measure_tool_active = true;
               },
               nullptr,
               offers_of(kView3dOffers, K::ShowMassProperties)});
}

}  // namespace cad::ui
