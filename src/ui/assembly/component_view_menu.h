#pragma once
// The component menu of the 3D view: a right-click on a component of the active assembly opens it
// with the component's name and its entries (Open Part, Edit Part, Hide or Show, Isolate or Exit
// Isolate, Mate to Origin); the chosen entry runs once the menu was drawn. The assembly's viewport
// behaviour opens it; user-interface thread, inside a frame.

#include <optional>
#include <string_view>
#include <vector>

#include "cad_core/ids.h"
#include "ui/state/view_context.h"
#include "ui/view3d/viewport_menus.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;
class UiContext;

enum class ComponentMenuAction : std::uint8_t {
    Hide = 0,
    Show = 1,
    Open = 2,
    EditPart = 3,
    Isolate = 5,
    ExitIsolate = 6,
    MateToOrigin = 7,
};

struct ComponentMenuInputs {
    std::string_view name;
    bool sub_assembly = false;
    bool shown = true;
    bool isolation_active = false;
};

std::vector<ContextMenuEntry> isolate_menu_entries(const ComponentMenuInputs& inputs);
// The component's name, a separator, then its five entries.
void isolate_menu(UiContext& ctx, ConstViewContext context, const ComponentMenuInputs& inputs,
                  std::optional<ComponentMenuAction>& chosen);

// The menu's facts of a component of the active assembly; none when it has no such component.
std::optional<ComponentMenuInputs> component_menu_inputs(const DocumentSession& session, const ComponentId& id);

// What a chosen entry does to the component: Open Part and Edit Part (after selecting it) run
// their commands, Hide and Show change its visibility (of every selected component when it is
// one of several selected), Isolate isolates it (selecting it unless it is one of several
// selected, which are isolated together), Exit Isolate shows everything again, Mate to Origin
// mates it to the origin planes.
void run_component_menu_action(AppState& app, const ComponentId& id, ComponentMenuAction action);

// The viewport's part of the component menu: a right-click on a component (`open_for`) opens
// it, making the component the selected one unless it is selected already; while it is open its
// body is drawn; afterwards the chosen entry runs. A component that went away closes the menu.
void viewport_component_menu(UiContext& ctx, AppState& app, const std::optional<ComponentId>& open_for);

}  // namespace cad::ui
