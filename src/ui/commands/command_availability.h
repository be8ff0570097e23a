#pragma once
// Whether a command can run now, why not, and the palette entries that offer every command.
//
// Availability comes from one place: the rule of the command's record (ui/state/command_table.h),
// for a command that a registry row or, for recent files, part templates and configurations, a
// list entry offers; a command nothing offers cannot run. `build_palette_entries` is the full
// entry list the palette searches, each entry with the same answer; `is_command_available` asks
// for one command without building the list, because menus, buttons and the dispatcher ask it for
// many commands every frame. All of this reads the application state on the user-interface thread
// and changes nothing.
//
// The entry record is palette_entry.h; `is_command_available` and `command_unavailable_reason`
// are declared in app_command_availability.h and defined with the rest in command_availability.cpp.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/commands/command_registry.h"
#include "ui/commands/core/app_command_availability.h"
#include "ui/commands/core/palette_entry.h"
#include "ui/state/app_command.h"
#include "ui/state/app_state.h"

namespace cad::ui {

// The registry rows, then one entry per recent file, per part template and per configuration of
// the active part (in name order).
std::vector<PaletteEntry> build_palette_entries(const AppState& app);
// The first entry whose command equals `command`.
const PaletteEntry* find_palette_entry(std::span<const PaletteEntry> entries, const AppCommand& command);

// The same answer as is_command_available for a registry row, without looking the row up again.
bool is_row_available(const AppState& app, const CommandSpec& row);

// The hover text of a disabled button or menu item: the reason, or for some drawing commands a
// more specific text.
std::string unavailable_hover_text(const AppState& app, const AppCommand& command);

}  // namespace cad::ui
