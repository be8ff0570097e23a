/*
 * Draws the command palette or one shortcut-bar popup each frame and acts on what the user did in
 * it. The controller chooses between the two by the kind stored in the palette state. Both windows
 * first draw and only collect the outcome (a picked command, a close, a message), then act on it
 * after ImGui::End, because running a command can change the state the rows were built from.
 * Highlight, query and focus target live in CommandPaletteState between frames; the entries and
 * their order are worked out anew each time.
 */
#include "ui/commands/command_palette_window.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <string>

#include "ui/commands/bar_customiser.h"
#include "ui/commands/command_manager_buttons.h"
#include "ui/commands/command_palette.h"
#include "ui/commands/command_palette_state.h"
#include "ui/commands/shortcut_bars.h"
#include "ui/kit/access_descriptions.h"
#include "ui/kit/command_icons.h"
#include "ui/kit/dialog_rows.h"
#include "ui/kit/draw_list_painter.h"
#include "ui/kit/style.h"
#include "ui/kit/widgets.h"
#include "ui/state/command_icon_ids.h"
#include "ui/view3d/viewport_menus.h"

namespace cad::ui {

namespace {

// Both windows get a position from the code on every frame, so moving them by hand is switched off
// and ImGui keeps no settings for them.
constexpr ImGuiWindowFlags kPopupFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                         ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                         ImGuiWindowFlags_NoCollapse;

constexpr float kPaletteIconSide = 16.0f;  // the command icon of a palette row

// The focus goes back through an accessibility request rather than a direct call. When no widget
// was recorded at opening, the palette just closes and no request is pushed.
void close_and_restore_focus(UiContext& ctx, AppState& app) {
    if (auto back = close_command_palette(app)) ctx.access().push_request({*back, AccessAction::Focus, {}});
}

// True only in the frame the primary button goes down. A press without a known pointer position
// counts as outside.
bool primary_pressed_outside(UiContext& ctx, const Rect& rect) {
    if (!ctx.input().button(PointerButton::Primary).pressed) return false;
    const auto pointer = ctx.input().hover_pos();
    return !pointer || !rect.contains(*pointer);
}

// Must be called between Begin and End, since ImGui answers for the window being built.
Rect current_window_rect() {
    const ImVec2 pos = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    return Rect::from_min_size({pos.x, pos.y}, {size.x, size.y});
}

// The result rows; answers the clicked row.
std::optional<std::size_t> palette_result_rows(UiContext& ctx, const std::vector<PaletteEntry>& rows,
                                               std::size_t highlighted, const IconPalette& palette) {
    std::optional<std::size_t> clicked;
    bool seen_available = false, header_drawn = false;
    const float right = ImGui::GetContentRegionAvail().x;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const PaletteEntry& row = rows[i];
        if (row.available) seen_available = true;
        // The heading appears once, before the first unavailable row that follows an available
        // one; this relies on palette_search putting unavailable rows last. When no row is
        // available there is no heading at all.
        if (!row.available && seen_available && !header_drawn) {
            ImGui::Separator();
            label(ctx, "Unavailable", kSmallStyle);
            header_drawn = true;
        }
        const float row_top = ImGui::GetCursorPosY();
        // The icon stands left of the row's title, vertically centred on it.
        const ImVec2 at = ImGui::GetCursorScreenPos();
        // The screen position was read before this shift, so the icon lands in the gap that the
        // shift leaves at the left.
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + kPaletteIconSide + 6.0f);
        // ImGui does not show what follows ##, and the row number there keeps the ids apart when
        // two commands share a title.
        const std::string text = row.title + "##palette_row_" + std::to_string(i);
        const Response r = selectable(ctx, text, i == highlighted, row.available);
        if (r.clicked) clicked = i;
        // Rows scrolled out of view skip the icon painting. For a row from y 100 to 120 the icon
        // starts at (100 + 120 - 16) * 0.5 = 102 and ends at 118.
        if (ImGui::IsItemVisible()) {
            DrawListPainter painter(ctx, ImGui::GetWindowDrawList());
            const Rect icon = Rect::from_min_size({at.x, (r.rect.min.y + r.rect.max.y - kPaletteIconSide) * 0.5f},
                                                  {kPaletteIconSide, kPaletteIconSide});
            const CommandIconId id = command_icon_id(row.command);
            if (row.available) {
                paint_command_icon_small(ctx, painter, icon, id, palette);
            } else {
                paint_command_icon(ctx, painter, icon, id, palette.text_disabled);
            }
        }
        // Brings the highlighted row back into the list after the arrow keys leave the visible
        // part. It has to come before the texts below, because IsItemVisible speaks of the last
        // item submitted.
        if (i == highlighted && !ImGui::IsItemVisible()) ImGui::SetScrollHereY();
        const bool view =
            row.command.kind == CommandKind::StandardView || row.command.kind == CommandKind::NormalToSketch;
        if (view) {
            // With 440 of width the tag starts at 356. The lower bound of 0 keeps the offset from
            // going negative in a narrow list.
            ImGui::SameLine(std::max(0.0f, right - 84.0f));
            ImGui::SetCursorPosY(row_top);
            ImGui::TextDisabled("VIEW");
        }
        if (auto shortcut = shortcut_text(row.command)) {
            const std::string s(*shortcut);
            // Subtracting the text's own width aligns shortcuts of different lengths at the right
            // edge: 440 of width and a text 50 wide start at 390.
            ImGui::SameLine(std::max(0.0f, right - ImGui::CalcTextSize(s.c_str()).x));
            ImGui::SetCursorPosY(row_top);
            ImGui::TextDisabled("%s", s.c_str());
        }
    }
    return clicked;
}

void command_palette_window(UiContext& ctx, AppState& app) {
    CommandPaletteState& p = command_palette(app);
    const std::vector<PaletteEntry> entries = build_palette_entries(app);
    const PaletteContext context = palette_ranking_context(app);
    const Pos2 screen = ctx.input().screen_size();

    // The pivot of 0.5 makes this point the window's centre, so the palette stays centred while it
    // resizes itself. On a 1280 by 800 screen the centre is at 640, 320.
    ImGui::SetNextWindowPos(ImVec2(screen.x * 0.5f, screen.y * 0.5f - kPaletteRaise), ImGuiCond_Always,
                            ImVec2(0.5f, 0.5f));
    // Focus is taken once after opening; the flag is cleared at once so that later frames leave
    // the window order alone.
    if (p.first_frame) ImGui::SetNextWindowFocus();
    p.first_frame = false;
    PaletteOutcome outcome;
    Rect window_rect;
    if (ImGui::Begin("command_palette", nullptr, kPopupFlags | ImGuiWindowFlags_AlwaysAutoResize)) {
        window_rect = current_window_rect();
        label(ctx, "Commands", kHeadingStyle);
        const ImGuiID field = ImGui::GetID("##palette_query");
        // Typing always goes to the query, whatever the user clicked last.
        if (ImGui::GetActiveID() != field) ImGui::SetKeyboardFocusHere();
        const Response query = text_field(ctx, "##palette_query", p.query, "Type a command\u2026", kPaletteFieldWidth);
        // The field's accessible name is the palette's own, so a screen reader and the test mode
        // can type into it.
        if (AccessNode* n = ctx.access().active() ? ctx.access().find(query.id) : nullptr) n->label = "Commands";

        // Searched after the text field has run, so a typed letter changes the rows in the same
        // frame.
        const std::vector<PaletteEntry> rows = palette_search(p.query, entries, context);
        // The query is compared with the one the highlight was last placed for. Typing moves the
        // highlight to the first available row, while an unchanged query leaves it where the arrow
        // keys put it.
        const bool query_changed = p.query != p.ranked_query;
        p.ranked_query = p.query;
        // Placed before the arrow keys are read, so that they step from an index that fits the
        // current rows.
        p.highlighted = placed_highlight(query_changed, rows, p.highlighted);
        const InputState& in = ctx.input();
        if (in.key_pressed(Key::ArrowDown)) p.highlighted = stepped_highlight(rows, p.highlighted, true);
        if (in.key_pressed(Key::ArrowUp)) p.highlighted = stepped_highlight(rows, p.highlighted, false);

        const float row_height = ImGui::GetFrameHeightWithSpacing();
        // Two spare rows leave space for the separator and the heading. At a row height of 24,
        // three rows give 120, and from twelve rows on the limit of 320 holds. With no rows the
        // height is still 48; a height of 0 would make the child fill the remaining space.
        const float list_height = std::min(kPaletteListHeight, row_height * static_cast<float>(rows.size() + 2));
        if (ImGui::BeginChild("palette_rows", ImVec2(kPaletteFieldWidth, list_height))) {
            if (auto clicked =
                    palette_result_rows(ctx, rows, p.highlighted, theme_palette(app.theme == ThemeMode::dark))) {
                // A click takes precedence over Enter: the key is only looked at when nothing has
                // been picked yet.
                p.highlighted = *clicked;
                outcome.picked = rows[*clicked].command;
                outcome.close = true;
            }
        }
        // ImGui wants EndChild whatever BeginChild answered, so it stands outside the condition;
        // the same goes for End below.
        ImGui::EndChild();
        // Enter and Escape are the palette's: the frame must not also act on them.
        if (!outcome.picked && (ctx.take_key(Modifiers{}, Key::Enter) || ctx.take_key(Modifiers{}, Key::KeypadEnter)))
            outcome = palette_enter(app, rows, p.highlighted);
        if (ctx.take_key(Modifiers{}, Key::Escape)) outcome.close = true;
    }
    ImGui::End();

    if (outcome.message) app.status_text = *outcome.message;
    // Closing comes before running the command. In the other order, a command that opens the
    // palette or moves the focus would have its effect undone by the close.
    if (outcome.close || primary_pressed_outside(ctx, window_rect)) close_and_restore_focus(ctx, app);
    if (outcome.picked) run_picked_command(app, *outcome.picked);
}

void shortcut_bar_popup(UiContext& ctx, AppState& app, ShortcutBar bar) {
    CommandRows groups = current_shortcut_bar(app.shortcut_bars, bar);
    // Finish Sketch is added to this local list as a row of its own, not to the user's bar. It
    // must be there before the rectangle is computed, which is sized from the groups.
    if (bar == ShortcutBar::Sketch) groups.push_back({CommandKind::ExitSketch});
    const Rect rect = shortcut_bar_popup_rect(command_palette(app).anchor, ctx.input().screen_size(), groups);

    std::optional<AppCommand> picked;
    bool customize = false, more = false, menu_open = false;
    ImGui::SetNextWindowPos(ImVec2(rect.min.x, rect.min.y), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(rect.width(), rect.height()), ImGuiCond_Always);
    const std::string id(popup_window_id(bar));
    if (ImGui::Begin(id.c_str(), nullptr, kPopupFlags)) {
        if (groups.empty()) weak_label(ctx, "No commands on this bar yet.", false);
        for (const auto& group : groups) {
            for (std::size_t i = 0; i < group.size(); ++i) {
                const AppCommand& command = group[i];
                if (i > 0) ImGui::SameLine();
                const auto title = command.kind == CommandKind::ExitSketch
                                       ? std::optional<std::string_view>("Finish Sketch")
                                       : ui::command_title(command);
                if (command_popup_button(ctx, app, command, title.value_or("Command"))) picked = command;
            }
        }
        if (button(ctx, "More commands\u2026").clicked) more = true;
        ImGui::SameLine();
        if (button(ctx, "Customize\u2026").clicked) customize = true;
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("Add, remove or reorder the commands on this bar");
        // The bar's right-click menu: its one entry opens the customisation too.
        if (ImGui::BeginPopupContextWindow("##shortcut-bar-menu")) {
            menu_open = true;
            customize_menu_entry(ctx, ConstViewContext{app}, customize);
            ImGui::EndPopup();
        }
    }
    ImGui::End();

    // At most one action is taken per frame, in this order: a picked command, Customize, More
    // commands, then a press outside.
    if (picked) {
        close_and_restore_focus(ctx, app);
        run_picked_command(app, *picked);
    } else if (customize) {
        close_and_restore_focus(ctx, app);
        open_customize_bar(app, bar);
    } else if (more) {
        // The palette replaces the bar without a close in between, so the widget that had the
        // focus before the bar opened is passed on and still gets it back in the end.
        const auto focus = command_palette(app).restore_focus;
        open_command_palette(app, focus);
    } else if (!menu_open && primary_pressed_outside(ctx, rect)) {
        // A press on the right-click menu, which may reach past the bar, is not a press outside.
        close_and_restore_focus(ctx, app);
    }
}

}  // namespace

void command_palette_controller(UiContext& ctx, AppState& app) {
    if (!app.command_palette_open) return;
    // The plain palette has no bar and falls through to its own window below.
    if (auto bar = bar_of_popup_kind(command_palette(app).kind)) {
        // The mode changed under the bar: it belongs to another kind of work now.
        if (*bar != shortcut_bar_for_mode(app.active_session().editor_mode)) return close_and_restore_focus(ctx, app);
        return shortcut_bar_popup(ctx, app, *bar);
    }
    command_palette_window(ctx, app);
}

}  // namespace cad::ui
