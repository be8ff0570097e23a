#pragma once
// The right-click menu of a component in the assembly panel's tree: its appearance, the
// assembly's exploded view, Fix or Float, Duplicate, Mate to Origin, opening and editing its
// part, and Show or Hide, Isolate, Suppress and Delete. The last four act on the whole
// component selection when the right-clicked component is one of several selected, and their
// labels then say how many; the others act on the right-clicked component alone.
//
// The entries are built as data (tested without a frame), drawn by the context-menu row widget,
// and the chosen one is carried out after the rows are drawn. UI thread, inside an open popup.

#include <cstdint>
#include <string>
#include <vector>

#include "cad_core/ids.h"
#include "ui/view3d/viewport_menus.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;
class UiContext;

enum class ComponentContextAction : std::uint8_t {
    ToggleExploded = 0,
    FixOrFloat = 1,
    Duplicate = 2,
    MateToOrigin = 3,
    Open = 4,
    EditPart = 5,
    ShowOrHide = 6,
    IsolateOrExit = 7,
    SuppressOrUnsuppress = 8,
    Delete = 9,
};

// What the tree row hands the menu about the right-clicked component.
struct ComponentMenuFacts {
    ComponentId id;
    bool fixed = false;
    bool is_subassembly = false;
    bool suppressed = false;
    bool visible = true;
};

// The selection when it holds more than one component and the clicked one is among them,
// otherwise the clicked one alone.
std::vector<ComponentId> component_menu_targets(const DocumentSession& session, const ComponentId& clicked);

// The rows below "Appearance", top to bottom.
std::vector<ContextMenuEntry> component_context_entries(const DocumentSession& session,
                                                        const ComponentMenuFacts& facts);

// Carries out a chosen row.
void run_component_context_action(AppState& app, const ComponentMenuFacts& facts, ComponentContextAction action);

// The menu's body: the "Appearance" submenu, then the rows; a chosen row closes the menu.
void component_context_menu(UiContext& ctx, AppState& app, const ComponentId& id, bool fixed, bool is_subassembly,
                            bool suppressed, bool visible);

}  // namespace cad::ui
