#pragma once
// The state that the command palette, the shortcut-bar popups and the bar customiser keep between
// frames, in the commands wing's slot of the application (ui/state/wing_slot.h): only this wing and
// those above it read it. Whether the palette and the customiser are open is the application
// state's (`AppState::command_palette_open`, `bar_customiser_open`), since the view and the modes
// below this wing hold back while one is. Plain values only: the palette code
// (command_palette.h), the shortcut bars (shortcut_bars.h) and the customiser (bar_customiser.h)
// own the rules that change them. User-interface thread only.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/kit/geometry.h"
#include "ui/state/app_command.h"

namespace cad::ui {

struct AppState;

// What the palette window shows while open: the palette itself or one of the four bar popups.
enum class PaletteKind : std::uint8_t { Palette = 0, SketchBar = 1, PartBar = 2, AssemblyBar = 3, DrawingBar = 4 };

inline constexpr std::size_t kRecentCommandLimit = 5;

struct CommandPaletteState {
    std::string query;
    std::string ranked_query;  // the query the highlight was last placed for
    // Picked in the palette or on a bar, most recent first, no two equal, at most five; kept for
    // the whole run and never saved.
    std::vector<AppCommand> recent_commands;
    std::size_t highlighted = 0;
    std::optional<std::uint32_t> restore_focus;  // the WidgetId that gets the keyboard focus back on close
    std::optional<Pos2> anchor;                  // a bar popup's centre; none: the window's centre
    PaletteKind kind = PaletteKind::Palette;
    bool first_frame = false;  // the palette has not been drawn since it opened
};

// The top bar's command search field: its query and the highlighted result, kept for the run.
struct CommandSearchState {
    std::string query;
    std::size_t highlighted = 0;
    bool results_hovered = false;  // the pointer was over the result popup last frame
};

// The customising window of the shortcut bars.
struct BarCustomizerState {
    std::optional<std::size_t> target_row;  // the row "Add" appends to; none: a new row
    std::string filter;
    std::optional<AppCommand> picked;
    std::uint8_t bar = 0;  // 0 part, 1 assembly, 2 drawing, 3 sketch
};

struct CommandsAppState {
    CommandPaletteState palette;
    CommandSearchState search;
    BarCustomizerState customize;
    // The commands that change the tab, issued this frame and run once the panels are drawn
    // (run_tab_commands, command_executor.h), in the order they came.
    std::vector<AppCommand> tab_commands;
};

CommandPaletteState& command_palette(AppState& app);
const CommandPaletteState& command_palette(const AppState& app);
CommandSearchState& command_search(AppState& app);
BarCustomizerState& bar_customiser(AppState& app);
std::vector<AppCommand>& queued_tab_commands(AppState& app);

}  // namespace cad::ui
