#pragma once
// The command search field of the top bar and the two small bodies it shares with the start-up
// hints: the command finder's result list and the content of a getting-started guide.
//
// The field keeps its query and highlight in the application state (`command_search(state)`),
// lists the matching commands of the registry in a popup under itself while it has the keyboard
// and writes the chosen command into the top bar's pending-command slot, so it runs like a menu
// command. User-interface thread, inside a toolkit window.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "ui/commands/command_availability.h"
#include "ui/kit/context.h"
#include "ui/state/app_command.h"
#include "ui/state/app_state.h"

namespace cad::ui {

// The field: "Search commands…", 220 points wide, results from command_palette_rows.
void command_search_field(UiContext& ctx, AppState& app, PendingCommand& slot);

// The finder's result lines, at least 220 points wide, at most the first eight: an available
// result is a selectable line, shown selected at the highlighted position, and a click on it
// highlights it, writes its command into the slot and sets `picked`; an unavailable one is a
// disabled line that cannot be picked.
inline constexpr std::size_t kFinderResultLimit = 8;
void command_finder_results(UiContext& ctx, std::span<const PaletteEntry> results, std::size_t& highlighted,
                            PendingCommand& slot, bool& picked);

// The three guides of the start-up hints.
enum class GuideKind : std::uint8_t { FirstPart = 0, SketchAndConstrain = 1, UnavailableCommand = 2 };
struct GuideStep {
    std::string_view title;
    std::string_view text;
};
struct GuideContent {
    std::string_view heading;
    GuideStep steps[3];
};
const GuideContent& guide_content(GuideKind kind);
// The window title and button text the chrome gives each guide.
std::string_view guide_window_title(GuideKind kind);
std::string_view guide_button_text(GuideKind kind);
// The command the guide's action button runs: Extrude, a new sketch, the command palette.
AppCommand guide_command(GuideKind kind);

// The guide's body (at most 440 points wide): heading, three steps, a separator and the action
// button, which copies `command` into the slot when clicked while enabled.
void getting_started_guide(UiContext& ctx, const DocumentSession& session, GuideKind kind, std::string_view button_text,
                           bool button_enabled, const AppCommand& command, PendingCommand& slot);

}  // namespace cad::ui
