/*
 * Builds the palette list anew on each call and returns the title as a copy, since the entries are
 * local.
 */
#include "support/command_titles.h"

#include <vector>

#include "ui/commands/command_availability.h"

namespace cad::ui {

std::string command_title(const AppState& app, const AppCommand& command) {
    const std::vector<PaletteEntry> entries = build_palette_entries(app);
    if (const PaletteEntry* entry = find_palette_entry(entries, command)) return entry->title;
    return "Command";
}

}  // namespace cad::ui
