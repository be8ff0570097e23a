#pragma once
// The keyboard shortcut table and the shortcut bars: the shortcut text of each command, the four
// bars with their built-in groups, turning a bar saved by command titles back into commands,
// storing an edited bar in the user-interface settings, and the S / Ctrl+K / Escape keys that
// open and close the palette and the bar popups.
//
// The decisions are plain functions; shortcut_bar_key_handler is the toolkit step the frame calls
// once per frame (the popup itself is drawn by the palette controller, command_palette_window.h).
// User-interface thread.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/commands/command_palette_state.h"
#include "ui/commands/command_registry.h"
#include "ui/kit/context.h"
#include "ui/kit/geometry.h"
#include "ui/state/app_command.h"
#include "ui/state/app_state.h"

namespace cad::ui {

// The shortcut shown after a command's label ("Ctrl+S", "F7"); none for commands without one.
std::optional<std::string_view> shortcut_text(const AppCommand& command);
// "Zoom to Fit (F)"; the label unchanged for a command without a shortcut.
std::string label_with_shortcut(std::string_view label, const AppCommand& command);

// The bars in their stored order.
enum class ShortcutBar : std::uint8_t { Part = 0, Assembly = 1, Drawing = 2, Sketch = 3 };
inline constexpr std::size_t kShortcutBarCount = 4;

// "Part", "Assembly", "Drawing", "Sketch".
std::string_view shortcut_bar_name(ShortcutBar bar);
// Part mode the part bar, sketch and 3D sketch the sketch bar, assembly and drawing their own.
ShortcutBar shortcut_bar_for_mode(EditorMode mode);
PaletteKind popup_kind(ShortcutBar bar);
std::optional<ShortcutBar> bar_of_popup_kind(PaletteKind kind);
// The popup window's id: "part_shortcut_palette" and so on.
std::string_view popup_window_id(ShortcutBar bar);

// Groups of commands, each one row of buttons.
using CommandRows = std::vector<std::vector<AppCommand>>;

// The groups a bar ships with (none for assembly and drawing).
const CommandRows& default_shortcut_bar(ShortcutBar bar);

// The groups of a bar. Nothing saved: the built-in groups. Saved: each title becomes the command
// of the registry row with exactly that title; unknown titles, commands already earlier on the
// bar and groups left empty are dropped. When nothing is left, a bar saved without any title is
// empty, and one whose titles all went stale gets its built-in groups back.
CommandRows resolve_shortcut_bar(ShortcutBar bar, const std::optional<ShortcutBarRows>& saved);
// The commands whose registry titles are the given ones, byte for byte, in the titles' order;
// unknown titles are dropped.
std::vector<AppCommand> commands_from_titles(std::span<const std::string> titles);
// Each stored row by commands_from_titles; rows left without a command are dropped.
CommandRows rows_from_titles(const ShortcutBarRows& stored);
// The registry rows of each tab, in the given tab order and in registry order within a tab.
struct TabCommandGroup {
    std::string_view tab_name;
    std::vector<const CommandSpec*> rows;
};
std::vector<TabCommandGroup> tab_command_groups(std::span<const CommandTab> tabs);
// The saved rows of one bar in the settings.
const std::optional<ShortcutBarRows>& saved_bar_rows(const ShortcutBarSettings& bars, ShortcutBar bar);
std::optional<ShortcutBarRows>& saved_bar_rows(ShortcutBarSettings& bars, ShortcutBar bar);
// The groups of a bar as the state holds it now.
CommandRows current_shortcut_bar(const ShortcutBarSettings& settings, ShortcutBar bar);

// The registry titles of the commands, row by row (a command without a title is left out).
ShortcutBarRows rows_to_titles(const CommandRows& rows);

// Stores the rows of a bar and saves the settings at once. Rows equal to the built-in ones, and
// none, store the bar as not customised. A failed save shows "Failed to save UI preferences: {}"
// and the new rows stay in effect.
void set_shortcut_bar_rows(AppState& app, ShortcutBar bar, std::optional<CommandRows> rows);

// Where a bar popup stands: 40 points per command of the longest group plus 12 wide (at least
// 292), 40 points per group plus 54 high, centred on the anchor (the window's centre without
// one) and kept 8 points inside the window.
Rect shortcut_bar_popup_rect(std::optional<Pos2> anchor, Pos2 window_size, const CommandRows& groups);

// ---- keys

struct ShortcutKeyInput {
    bool text_captured = false;  // a text field has the keyboard focus
    bool ctrl_k = false;
    bool s = false;  // S with no Ctrl, Alt or Shift
    bool escape = false;
    bool keys_held = false;  // the Confirm Delete dialog or the customiser holds S and Ctrl+K
};
enum class ShortcutKeyAction : std::uint8_t { Nothing, OpenPalette, OpenBar, Close };
// What this frame's keys do, given whether the palette or a bar is open. The palette's own query
// field does not capture Ctrl+K, so a second Ctrl+K closes the palette; S typed there is text.
ShortcutKeyAction shortcut_key_action(const ShortcutKeyInput& in, bool palette_open);

// Opens the bar of the current mode at the pointer (none: the window's centre); a bar without
// groups opens the full palette instead.
void open_shortcut_bar(AppState& app, std::optional<Pos2> pointer, std::optional<std::uint32_t> focused_widget);

// Reads S, Ctrl+K and Escape once per frame (after the panels) and acts on them.
void shortcut_bar_key_handler(UiContext& ctx, AppState& app);

// ---- the undo, redo and save keys

// What can hold the undo, redo and save keys, in the order they are tested.
struct ShortcutBlockers {
    bool widget_focus = false;  // a text field that is not shortcut-transparent has the keyboard
    bool save_changes_prompt = false;
    bool save_part_changes_window = false;  // only while a part is edited in its assembly
    bool new_document_dialog = false;
    bool tool_window = false;  // a tool window, the palette or a bar, or the Confirm Delete dialog
    bool modal = false;        // the frame's modal flag
    bool customize_window = false;
    bool toolkit_wants_text = false;
};
bool shortcut_keys_blocked(const ShortcutBlockers& blockers);
bool shortcut_keys_blocked(UiContext& ctx, const AppState& app, bool modal_open);
// Reads Ctrl+Z, Ctrl+Y, Ctrl+Shift+Z and Ctrl+S once per frame, unless the keys are blocked, and
// runs undo, redo or save.
void handle_undo_redo_keys(UiContext& ctx, AppState& app, bool modal_open);

}  // namespace cad::ui
