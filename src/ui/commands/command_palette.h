#pragma once
// The command palette's search: the fuzzy match and its score, the rank classes, the order of the
// results, the recent-commands list, and the decisions of the palette window (where the highlight
// goes, what Enter does). Plain functions over the entries of build_palette_entries and the
// application state; the window itself is command_palette_window.h. The entries, the context
// and the results are rebuilt every frame while the palette is open: nothing is cached.
// User-interface thread; nothing here draws.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/commands/command_availability.h"
#include "ui/commands/command_registry.h"
#include "ui/state/app_command.h"
#include "ui/state/app_state.h"

namespace cad::ui {

// The cost of a state that no match reaches.
inline constexpr std::uint32_t kUnreachableScore = (1u << 30) - 1;

// Whether the query's characters appear in order in the text (case-insensitive, full Unicode
// lower-casing), and the score of the cheapest way they do: every skipped text character costs
// 1, a matched one 0 at the start of the text, 1 after a character that is not a letter or digit
// and 2 inside a word. Empty queries match everything with 0; lower is better.
std::optional<std::uint32_t> fuzzy_match_query(std::string_view query, std::string_view text);

// What the order of the results depends on besides the query: the current command-manager tab
// followed by the mode's home tab when it differs, and a copy of the recent commands.
struct PaletteContext {
    std::vector<CommandTab> preferred_tabs;
    std::vector<AppCommand> recent_commands;
};
PaletteContext palette_ranking_context(const AppState& app);
// The home tab of the editing mode: Sketch, Assembly, Drawing, and in part mode Sheet Metal for
// a sheet-metal part, else Features.
CommandTab home_tab(const DocumentSession& session);

// 3 unavailable; 0 a recent command; 2 without a tab; 1 on a preferred tab; 2 otherwise.
std::uint8_t palette_rank_class(const PaletteEntry& entry, const PaletteContext& context);

// The entries that match the query as typed, each with its rank class, in palette order: for a
// blank query by rank class, recent position, the view commands last, then title bytes; for
// another query unavailable last, then score, the entry titled like the trimmed query (ASCII
// case ignored), recent position, title bytes. Equal entries keep their list order.
std::vector<PaletteEntry> palette_search(std::string_view query, std::span<const PaletteEntry> entries,
                                         const PaletteContext& context);
// build_palette_entries, the context and palette_search in one call.
std::vector<PaletteEntry> command_palette_rows(std::string_view query, const AppState& app);

// Puts a command picked in the palette or on a bar at the front of the recent commands (equal
// ones removed, five kept). Commands that point into a list (recent files, templates,
// configurations) are not remembered: their index means another entry once the list changes.
void remember_picked_command(std::vector<AppCommand>& recent, const AppCommand& command);

// ---- the palette window's decisions

// The highlight after the query or the rows changed: a new query puts it on the first available
// row (0 when none is); otherwise it is clamped to the rows and moved forward, wrapping, off an
// unavailable row when another row is available. 0 without rows.
std::size_t placed_highlight(bool query_changed, std::span<const PaletteEntry> rows, std::size_t highlight);
// Arrow Down (forward) or Up: the next available row in that direction, wrapping; unchanged
// when no other row is available.
std::size_t stepped_highlight(std::span<const PaletteEntry> rows, std::size_t highlight, bool forward);

struct PaletteOutcome {
    std::optional<AppCommand> picked;
    bool close = false;
    std::optional<std::string> message;  // for the status line
};
// Enter on the highlighted row: an available row is picked and the palette closes; an
// unavailable one explains itself ("{title} is unavailable: {reason}") and the palette stays.
PaletteOutcome palette_enter(const AppState& app, std::span<const PaletteEntry> rows, std::size_t highlight);

// Opening and closing, shared by Ctrl+K, the OpenCommandPalette command and the bar popups.
void open_command_palette(AppState& app, std::optional<std::uint32_t> focused_widget);
// Clears the open flag and the anchor; answers the widget to give the keyboard focus back to.
std::optional<std::uint32_t> close_command_palette(AppState& app);
// A command picked in the palette or on a bar: remembered, then run through the dispatcher.
void run_picked_command(AppState& app, const AppCommand& command);

}  // namespace cad::ui
