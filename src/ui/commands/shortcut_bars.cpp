/*
 * Gives each editor mode a small popup of commands, lets the user change it, and turns key presses
 * into opening, closing, undo, redo and save. A saved bar is groups of titles: they are looked up
 * in the command registry to make rows of commands, with a built-in bar to fall back on, and
 * turned back into titles when stored. The bar and the full palette share one popup state and
 * differ in its kind and anchor. The key handler boils the input down to a few flags, lets a
 * function without side effects choose the action, then carries it out. Undo, redo and save first
 * pass a check for blocking windows and text input.
 */
#include "ui/commands/shortcut_bars.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <array>
#include <utility>

#include <fmt/format.h>

#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/commands/command_palette.h"
#include "ui/commands/command_palette_state.h"
#include "ui/commands/command_registry.h"
#include "ui/commands/core/command_tabs.h"
#include "ui/commands/undo_redo.h"
#include "ui/kit/input_queries.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/part_tab_state.h"
#include "ui/sketch/sketch_live_tab_state.h"
#include "ui/state/delete_targets.h"
#include "ui/state/file_services.h"
#include "ui/state/new_document_choice.h"
#include "ui/state/open_prompt.h"

namespace cad::ui {

// ---- shortcut texts ----------------------------------------------------------------------------

namespace {

// The text is for display only. The handlers below test the keys themselves, so changing a text
// here moves no key.
struct ShortcutRow {
    AppCommand command;
    std::string_view text;
};

// The palette's own key is Ctrl+K: S opens the shortcut bar, so showing "S" here would send the
// user to the wrong popup.
constexpr std::array<ShortcutRow, 18> kShortcuts{{
    {CommandKind::NewDocument, "Ctrl+N"},
    {CommandKind::Open, "Ctrl+O"},
    {CommandKind::Save, "Ctrl+S"},
    {CommandKind::SaveAs, "Ctrl+Shift+S"},
    {CommandKind::Undo, "Ctrl+Z"},
    {CommandKind::Redo, "Ctrl+Y"},
    {CommandKind::Rebuild, "Ctrl+B"},
    {CommandKind::OpenCommandPalette, "Ctrl+K"},
    {command::standard_view(StandardView::Front), "F1"},
    {command::standard_view(StandardView::Back), "F2"},
    {command::standard_view(StandardView::Left), "F3"},
    {command::standard_view(StandardView::Right), "F4"},
    {command::standard_view(StandardView::Top), "F5"},
    {command::standard_view(StandardView::Bottom), "F6"},
    {command::standard_view(StandardView::Isometric), "F7"},
    {CommandKind::ZoomToFit, "F"},
    {CommandKind::NextDocument, "Ctrl+Tab"},
    {CommandKind::PreviousDocument, "Ctrl+Shift+Tab"},
}};

}  // namespace

// The whole command is compared, the view of a standard-view command included, so Front gives "F1"
// and Back "F2". The returned view points at a literal and stays valid.
std::optional<std::string_view> shortcut_text(const AppCommand& command) {
    for (const ShortcutRow& row : kShortcuts) {
        if (row.command == command) return row.text;
    }
    return std::nullopt;
}

// Save becomes "Save (Ctrl+S)"; a command without a shortcut keeps its plain label.
std::string label_with_shortcut(std::string_view label, const AppCommand& command) {
    if (auto text = shortcut_text(command)) return fmt::format("{} ({})", label, *text);
    return std::string(label);
}

// ---- the bars ----------------------------------------------------------------------------------

namespace {

// This table and the two below are indexed by the ShortcutBar value, so their order must follow
// that enum. bar_of_popup_kind also casts an index back into a bar.
constexpr std::array<std::string_view, kShortcutBarCount> kBarNames{"Part", "Assembly", "Drawing", "Sketch"};
constexpr std::array<std::string_view, kShortcutBarCount> kPopupIds{
    "part_shortcut_palette", "assembly_shortcut_palette", "drawing_shortcut_palette", "sketch_shortcut_palette"};
constexpr std::array<PaletteKind, kShortcutBarCount> kPopupKinds{PaletteKind::PartBar, PaletteKind::AssemblyBar,
                                                                 PaletteKind::DrawingBar, PaletteKind::SketchBar};

using TitleGroups = std::vector<std::vector<std::string_view>>;

// Each inner list becomes one row of the popup. The texts must equal the registry's titles, since
// command_for_title is how they become commands. Assembly and Drawing have no built-in rows, so
// unless the user fills those bars, open_shortcut_bar shows the full palette there.
const std::array<TitleGroups, kShortcutBarCount>& built_in_titles() {
    static const std::array<TitleGroups, kShortcutBarCount> titles{{
        {{"Sketch", "Extrude", "Cut", "Revolve", "Revolved Cut", "Sweep", "Loft", "Hole Wizard"},
         {"Fillet", "Chamfer", "Shell", "Draft", "Mirror", "Linear Pattern", "Circular Pattern", "Plane"}},
        {},
        {},
        {{"Select", "Line", "Rect", "Center Rectangle", "Circle", "Arc", "Spline"},
         {"Smart Dimension", "Trim", "Extend Entities", "Offset Entities", "Mirror Entities", "Convert Entities"}},
    }};
    return titles;
}

std::size_t index_of(ShortcutBar bar) { return static_cast<std::size_t>(bar); }

}  // namespace

std::string_view shortcut_bar_name(ShortcutBar bar) { return kBarNames[index_of(bar)]; }

// Both sketch modes share one bar, so a change made to it in one shows in the other.
ShortcutBar shortcut_bar_for_mode(EditorMode mode) {
    switch (mode) {
        case EditorMode::Part: return ShortcutBar::Part;
        case EditorMode::Sketch:
        case EditorMode::Sketch3d: return ShortcutBar::Sketch;
        case EditorMode::Assembly: return ShortcutBar::Assembly;
        case EditorMode::Drawing: return ShortcutBar::Drawing;
    }
    return ShortcutBar::Part;
}

PaletteKind popup_kind(ShortcutBar bar) { return kPopupKinds[index_of(bar)]; }

// The reverse of popup_kind. Nothing is returned for a kind that is no bar's, such as that of the
// full palette.
std::optional<ShortcutBar> bar_of_popup_kind(PaletteKind kind) {
    for (std::size_t i = 0; i < kPopupKinds.size(); ++i) {
        if (kPopupKinds[i] == kind) return static_cast<ShortcutBar>(i);
    }
    return std::nullopt;
}

std::string_view popup_window_id(ShortcutBar bar) { return kPopupIds[index_of(bar)]; }

const CommandRows& default_shortcut_bar(ShortcutBar bar) {
    // Built once, on the first call, so the registry must be ready by then. Later calls return
    // references into the same static rows.
    static const std::array<CommandRows, kShortcutBarCount> rows = [] {
        std::array<CommandRows, kShortcutBarCount> out;
        for (std::size_t b = 0; b < kShortcutBarCount; ++b) {
            for (const auto& group : built_in_titles()[b]) {
                auto& row = out[b].emplace_back();
                for (std::string_view title : group) {
                    // A built-in title the registry does not know is a fault of this table.
                    if (auto command = command_for_title(title)) row.push_back(*command);
                }
            }
        }
        return out;
    }();
    return rows[index_of(bar)];
}

// Titles the registry does not know are skipped without a message, so a settings file naming a
// command that is gone still loads. Order and repeats are kept; resolve_shortcut_bar removes the
// repeats.
std::vector<AppCommand> commands_from_titles(std::span<const std::string> titles) {
    std::vector<AppCommand> commands;
    for (const std::string& title : titles) {
        if (auto command = command_for_title(title)) commands.push_back(*command);
    }
    return commands;
}

// A group with no known title leaves no row behind, so the result never holds an empty row.
CommandRows rows_from_titles(const ShortcutBarRows& stored) {
    CommandRows rows;
    for (const auto& titles : stored) {
        auto row = commands_from_titles(titles);
        if (!row.empty()) rows.push_back(std::move(row));
    }
    return rows;
}

// Tells three cases apart: nothing saved gives the built-in bar, a bar saved without titles stays
// empty, and a bar whose titles are all unknown falls back to the built-in one.
CommandRows resolve_shortcut_bar(ShortcutBar bar, const std::optional<ShortcutBarRows>& saved) {
    if (!saved) return default_shortcut_bar(bar);
    CommandRows rows;
    // Spans all rows, so a command stays only where it first appears: {Line, Arc}, {Line, Trim}
    // becomes {Line, Arc}, {Trim}.
    std::vector<AppCommand> on_bar;
    for (auto& row : rows_from_titles(*saved)) {
        // The predicate records what it keeps while it filters. It captures the list by reference,
        // so copies of it made by the algorithm still share one list.
        std::erase_if(row, [&](const AppCommand& command) {
            if (std::find(on_bar.begin(), on_bar.end(), command) != on_bar.end()) return true;
            on_bar.push_back(command);
            return false;
        });
        // A row made only of repeats is empty by now and is dropped.
        if (!row.empty()) rows.push_back(std::move(row));
    }
    // Looks at the saved titles, not the resolved rows: only this shows whether an empty result
    // was saved as such or came from unknown titles.
    const bool any_title = std::ranges::any_of(*saved, [](const auto& group) { return !group.empty(); });
    if (!rows.empty() || !any_title) return rows;
    return default_shortcut_bar(bar);
}

// The groups point at the registry's records instead of copying them, so they must not outlive the
// registry. A tab without commands still gets its group, with no rows.
std::vector<TabCommandGroup> tab_command_groups(std::span<const CommandTab> tabs) {
    std::vector<TabCommandGroup> groups;
    groups.reserve(tabs.size());
    for (const CommandTab tab : tabs) {
        TabCommandGroup& group = groups.emplace_back(TabCommandGroup{command_tab_name(tab), {}});
        for (const CommandSpec& row : command_registry()) {
            if (row.tab == tab) group.rows.push_back(&row);
        }
    }
    return groups;
}

const std::optional<ShortcutBarRows>& saved_bar_rows(const ShortcutBarSettings& bars, ShortcutBar bar) {
    switch (bar) {
        case ShortcutBar::Part: return bars.part;
        case ShortcutBar::Assembly: return bars.assembly;
        case ShortcutBar::Drawing: return bars.drawing;
        case ShortcutBar::Sketch: return bars.sketch;
    }
    return bars.part;
}

std::optional<ShortcutBarRows>& saved_bar_rows(ShortcutBarSettings& bars, ShortcutBar bar) {
    // as_const picks the overload above; without it this function would call itself without end.
    // Casting the const away is allowed because bars arrived here as non-const.
    return const_cast<std::optional<ShortcutBarRows>&>(saved_bar_rows(std::as_const(bars), bar));
}

CommandRows current_shortcut_bar(const ShortcutBarSettings& settings, ShortcutBar bar) {
    return resolve_shortcut_bar(bar, saved_bar_rows(settings, bar));
}

// The counterpart of rows_from_titles. A command without a title cannot be stored and is left out.
ShortcutBarRows rows_to_titles(const CommandRows& rows) {
    ShortcutBarRows titles;
    for (const auto& row : rows) {
        auto& out = titles.emplace_back();
        for (const AppCommand& command : row) {
            if (auto title = command_title(command)) out.emplace_back(*title);
        }
    }
    return titles;
}

void set_shortcut_bar_rows(AppState& app, ShortcutBar bar, std::optional<CommandRows> rows) {
    auto& stored = saved_bar_rows(app.shortcut_bars, bar);
    // Rows equal to the built-in ones are stored as nothing, just like a reset, so such a bar
    // follows the built-in table if that changes.
    if (!rows || *rows == default_shortcut_bar(bar)) {
        stored.reset();
    } else {
        stored = rows_to_titles(*rows);
    }
    // Runs after a reset as well, so that the removal too reaches the saved settings.
    save_ui_settings_or_report(SettingsContext{app});
}

Rect shortcut_bar_popup_rect(std::optional<Pos2> anchor, Pos2 window_size, const CommandRows& groups) {
    std::size_t longest = 0;
    for (const auto& group : groups) longest = std::max(longest, group.size());
    // Each command takes 40 across and each group 40 down. Groups of 8 and 8 give 332 by 134; up
    // to seven commands fit the minimum width, as 7 * 40 + 12 is exactly 292.
    const Pos2 size{std::max(292.0f, 40.0f * static_cast<float>(longest) + 12.0f),
                    40.0f * static_cast<float>(groups.size()) + 54.0f};
    constexpr float kMargin = 8.0f;
    const Pos2 centre = anchor.value_or(Pos2{window_size.x * 0.5f, window_size.y * 0.5f});
    auto place = [&](float c, float extent, float window) {
        // Centred on the anchor, then pushed inside the margins: with c = 990, extent 332 and
        // window 1000, lo is 824 and the right limit 660, so the popup starts at 660.
        const float lo = c - extent * 0.5f;
        // A popup wider than the window keeps its left or top margin.
        return std::max(kMargin, std::min(lo, window - kMargin - extent));
    };
    return Rect::from_min_size({place(centre.x, size.x, window_size.x), place(centre.y, size.y, window_size.y)}, size);
}

// ---- keys --------------------------------------------------------------------------------------

ShortcutKeyAction shortcut_key_action(const ShortcutKeyInput& in, bool palette_open) {
    // keys_held holds back only Ctrl+K and S. Escape is tested outside this block and still closes
    // an open palette.
    if (!in.keys_held) {
        // Captured text stops Ctrl+K from opening the palette but not from closing it, so the same
        // key closes it while a text field has the keyboard.
        if (in.ctrl_k && (!in.text_captured || palette_open)) {
            return palette_open ? ShortcutKeyAction::Close : ShortcutKeyAction::OpenPalette;
        }
        // S is also a letter to type, so captured text holds it back even when the palette is
        // open.
        if (in.s && !in.text_captured) return palette_open ? ShortcutKeyAction::Close : ShortcutKeyAction::OpenBar;
    }
    if (in.escape && palette_open) return ShortcutKeyAction::Close;
    return ShortcutKeyAction::Nothing;
}

void open_shortcut_bar(AppState& app, std::optional<Pos2> pointer, std::optional<std::uint32_t> focused_widget) {
    const ShortcutBar bar = shortcut_bar_for_mode(app.active_session().editor_mode);
    open_command_palette(app, focused_widget);
    // The return comes after opening and before the kind is set, so the popup keeps the state
    // open_command_palette gave it.
    if (current_shortcut_bar(app.shortcut_bars, bar).empty()) return;  // nothing on the bar: the full palette
    // Set after opening, over what open_command_palette stored, so the two steps must keep this
    // order.
    command_palette(app).kind = popup_kind(bar);
    command_palette(app).anchor = pointer;
}

namespace {

// A press of the key with the modifiers its own event carried: a quick Ctrl+K may be released
// before the frame ends, so the modifiers held at the end of the frame cannot tell.
template <class Pred>
bool pressed_with(const InputState& in, Key key, const Pred& modifiers_ok) {
    return std::ranges::any_of(in.events(), [&](const InputEvent& ev) {
        const auto* k = std::get_if<KeyEvent>(&ev);
        return k && k->pressed && k->key == key && modifiers_ok(k->modifiers);
    });
}

}  // namespace

void shortcut_bar_key_handler(UiContext& ctx, AppState& app) {
    const InputState& in = ctx.input();
    const ShortcutKeyInput keys{
        // The feature tree holding the keyboard takes S and Ctrl+K as it takes the frame's keys.
        .text_captured =
            ImGui::GetIO().WantTextInput || part_live_tab(app.active_session().wings).tree.has_keyboard_focus,
        .ctrl_k = pressed_with(in, Key::K, [](const Modifiers& m) { return m.command; }),
        .s = pressed_with(in, Key::S, [](const Modifiers& m) { return m.none(); }),
        .escape = in.key_pressed(Key::Escape),
        .keys_held = app.bar_customiser_open || app.active_session().pending_delete().has_value(),
    };
    const ShortcutKeyAction action = shortcut_key_action(keys, app.command_palette_open);
    // ImGui reports 0 when no widget is active; that becomes an empty value, so no focus is
    // recorded for giving back.
    const ImGuiID active = ImGui::GetActiveID();
    const std::optional<std::uint32_t> focused = active ? std::optional<std::uint32_t>(active) : std::nullopt;
    switch (action) {
        case ShortcutKeyAction::Nothing: return;
        case ShortcutKeyAction::OpenPalette: open_command_palette(app, focused); break;
        case ShortcutKeyAction::OpenBar: open_shortcut_bar(app, in.hover_pos(), focused); break;
        case ShortcutKeyAction::Close:
            // Closing may return the widget that had the focus before; the request hands it back
            // to that widget.
            if (auto back = close_command_palette(app)) ctx.access().push_request({*back, AccessAction::Focus, {}});
            break;
    }
    // The key is spent: Escape must not also cancel the active command.
    if (keys.escape) ctx.take_key(Modifiers{}, Key::Escape);
}

// ---- the undo, redo and save keys -------------------------------------------------------------

bool shortcut_keys_blocked(const ShortcutBlockers& b) {
    // A single blocker is enough to hold all three keys.
    return b.widget_focus || b.save_changes_prompt || b.save_part_changes_window || b.new_document_dialog ||
           b.tool_window || b.modal || b.customize_window || b.toolkit_wants_text;
}

namespace {

// The blockers as the state and the toolkit hold them this frame.
ShortcutBlockers shortcut_blockers(const AppState& app, bool modal_open) {
    // No widget is shortcut-transparent yet, so a focused text field always holds the keys; the
    // toolkit tells which widget takes text input.
    const bool wants_text = ImGui::GetCurrentContext() && ImGui::GetIO().WantTextInput;
    // shortcut_keys_blocked sees nothing but these fields, so a new window that must hold back
    // undo, redo and save has to add its open flag here.
    return ShortcutBlockers{
        .widget_focus = wants_text,
        .save_changes_prompt = app.close_prompt_open,
        .new_document_dialog = new_document_window_open(app),
        .tool_window = sketch_live_tab(app).offset_plane_window_open || app.active_session().combine_split_open ||
                       app.active_session().equations_dialog_open ||
                       part_tab_state(app.active_session()).design_table.open ||
                       part_tab_state(app.active_session()).sheet_metal_tables_open || app.command_palette_open ||
                       assembly_tab_state(app.active_session()).assembly_windows_state.fastener_window.open ||
                       app.active_session().pending_delete().has_value(),
        .modal = modal_open || open_prompt_title(app).has_value(),
        .customize_window = app.bar_customiser_open,
        .toolkit_wants_text = wants_text,
    };
}

}  // namespace

bool shortcut_keys_blocked(UiContext& ctx, const AppState& app, bool modal_open) {
    // The blockers ask ImGui's current context about text input, so this window's context must be
    // made current before they are gathered.
    ctx.make_current();
    return shortcut_keys_blocked(shortcut_blockers(app, modal_open));
}

void handle_undo_redo_keys(UiContext& ctx, AppState& app, bool modal_open) {
    if (shortcut_keys_blocked(ctx, app, modal_open)) return;
    // The three keys are tested one by one, so several in one frame all run, in the order undo,
    // redo, save; the save then writes the document as the steps left it.
    const UndoRedoKeys keys = ctx_undo_redo_keys(ctx);
    if (keys.undo) cmd_undo(app);
    if (keys.redo) cmd_redo(app);
    if (keys.save) file_services().save_document(app);
}

}  // namespace cad::ui
