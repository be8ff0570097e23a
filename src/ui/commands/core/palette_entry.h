#pragma once
// One candidate of the command palette: a plain value that build_palette_entries makes
// (command_availability.h) and the palette, the command search and the panels that share its
// texts read. Built anew every frame on the user-interface thread; nothing keeps it.

#include <cstdint>
#include <optional>
#include <string>

#include "ui/state/app_command.h"
#include "ui/state/app_state.h"

namespace cad::ui {

struct PaletteEntry {
    std::string title;
    std::string keywords{};  // the row's search words joined with single spaces
    AppCommand command;
    bool available = false;  // evaluated when the entry was built
    std::uint8_t rank = 2;   // the search's rank class; 2 until a search sets it
    std::optional<CommandTab> tab{};
};

}  // namespace cad::ui
