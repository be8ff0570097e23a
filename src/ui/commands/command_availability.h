#pragma once
// Whether a command can run now, why not, and the palette entries that offer every command.
//
// Availability comes from one place: the predicate of the command's registry row, and for the
// commands offered from lists (recent files, part templates, configurations) the rule of their
// palette entry. `build_palette_entries` is the full entry list the palette searches and the
// reference definition of availability (the first entry whose command matches);
// `is_command_available` gives the same answer from the command's own row without building the
// list, because menus, buttons and the dispatcher ask it for many commands every frame. All of
// this reads the application state on the user-interface thread and changes nothing.
//
// The entry record (palette_entry.h), `is_command_available` and `command_unavailable_reason`
// (app_command_availability.h) are declared on the state floor, so that the wings below the
// commands can use them; the two functions are defined with the rest in command_availability.cpp.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/commands/app_command_availability.h"
#include "ui/commands/command_registry.h"
#include "ui/state/app_command.h"
#include "ui/state/app_state.h"
#include "ui/state/palette_entry.h"

namespace cad::ui {

// The registry rows, then one entry per recent file, per part template and per configuration of
// the active part (in name order).
std::vector<PaletteEntry> build_palette_entries(const AppState& state);
// The first entry whose command equals `command`.
const PaletteEntry* find_palette_entry(std::span<const PaletteEntry> entries, const AppCommand& command);

// The hover text of a disabled button or menu item: the reason, or for some drawing commands a
// more specific text.
std::string unavailable_hover_text(const AppState& state, const AppCommand& command);

}  // namespace cad::ui
