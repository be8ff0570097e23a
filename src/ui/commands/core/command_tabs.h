#pragma once
// The command manager's tabs: their names, the editing context the active document is in, the
// tabs each context offers in their order, and the tab a change of context selects. Plain
// functions over the application state; the frame follows the context once per frame on the
// user-interface thread, and the bar, the shortcut bars and the customiser read the tabs.

#include <cstdint>
#include <span>
#include <string_view>

#include "ui/state/app_state.h"

namespace cad::ui {

// "Features", "Sketch", "Sheet Metal", "Assembly", "Drawing", "Annotate", "Evaluate".
std::string_view command_tab_name(CommandTab tab);

// The editing context: 0 empty part, 1 part, 2 sheet-metal part, 3 sketch, 4 assembly,
// 5 drawing.
std::uint8_t command_manager_context(EditorMode mode, const Document& part);
// The tabs a context offers, in their order.
std::span<const CommandTab> context_tabs(std::uint8_t context);
// The tab a context change selects (Features when the context does not offer it).
CommandTab context_chosen_tab(std::uint8_t context);
// Stores the context of the active tab; on a change selects its chosen tab. Within one context
// the tab the user picked stays. True when the context changed.
bool follow_command_manager_context(AppState& app);

}  // namespace cad::ui
