/*
 * Edits the rows of commands shown on a shortcut bar and draws the window in which the user does
 * it. The edit rules work on plain rows and answer whether anything changed, so the window uses
 * them both to enable its buttons and to carry out a click. Each frame customize_window loads the
 * chosen bar's rows into a CustomizerFrame, the sections draw from it and record a request there,
 * and the request is stored only after all sections are drawn. The picked command, target row,
 * filter and bar last between frames in the customiser state.
 */
#include "ui/commands/bar_customiser.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <string>

#include <fmt/format.h>

#include "cad_core/unicode.h"
#include "ui/commands/command_availability.h"
#include "ui/commands/command_palette_state.h"
#include "ui/commands/command_registry.h"
#include "ui/kit/access_descriptions.h"
#include "ui/kit/choice_lists.h"
#include "ui/kit/command_icons.h"
#include "ui/kit/draw_list_painter.h"
#include "ui/kit/style.h"
#include "ui/kit/widgets.h"
#include "ui/state/command_icon_ids.h"

namespace cad::ui {

// ---- the edit rules ----------------------------------------------------------------------------

std::optional<std::pair<std::size_t, std::size_t>> find_command_in_rows(const CommandRows& rows,
                                                                        const AppCommand& command) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto it = std::find(rows[r].begin(), rows[r].end(), command);
        if (it != rows[r].end()) return std::pair{r, static_cast<std::size_t>(it - rows[r].begin())};
    }
    return std::nullopt;
}

namespace {

// A row index past the end appends exactly one row, however large the index is: with two rows,
// index 5 creates the row with index 2.
void add_to_row(CommandRows& rows, std::size_t row, const AppCommand& command) {
    if (row < rows.size()) {
        rows[row].push_back(command);
    } else {
        rows.push_back({command});
    }
}

// Takes the command out of row r at p and drops the row when it became empty; answers whether
// the row was dropped.
bool take_out(CommandRows& rows, std::size_t r, std::size_t p) {
    rows[r].erase(rows[r].begin() + static_cast<std::ptrdiff_t>(p));
    if (!rows[r].empty()) return false;
    // The rows below move up by one here, so a row index above r that was worked out earlier no
    // longer fits after a true answer.
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(r));
    return true;
}

// Each refusal returns before the rows are touched, so false means they are unchanged. The
// position is looked up afresh because the edit carries only the command.
bool move(CommandRows& rows, const MoveOnBar& m) {
    const auto at = find_command_in_rows(rows, m.command);
    if (!at) return false;
    const auto [r, p] = *at;
    // This reference must not be used after add_to_row or take_out, which can add or erase rows
    // and leave it dangling.
    auto& row = rows[r];
    switch (m.direction) {
        case MoveDirection::Earlier:
            if (p == 0) return false;
            std::swap(row[p], row[p - 1]);
            return true;
        case MoveDirection::Later:
            if (p + 1 == row.size()) return false;
            std::swap(row[p], row[p + 1]);
            return true;
        case MoveDirection::RowAbove:
            if (r == 0) return false;
            // The destination lies before row r, so dropping row r afterwards cannot shift it.
            // With rows [A] [B], moving B up gives [A B] [B], then [A B].
            rows[r - 1].push_back(m.command);
            take_out(rows, r, p);
            return true;
        case MoveDirection::RowBelow: {
            const bool last = r + 1 == rows.size();
            // Moving the only command of the last row down would create a new row and drop the old
            // one, leaving the same rows, so it counts as no change.
            if (last && row.size() == 1) return false;
            // The command is added below before it is taken out, while r + 1 still names the right
            // row. With rows [A] [B C], moving A down gives [A] [B C A] and then [B C A]; taking A
            // out first would turn index 1 into a new row.
            add_to_row(rows, r + 1, m.command);
            take_out(rows, r, p);
            return true;
        }
    }
    return false;
}

}  // namespace

bool edit_shortcut_bar(CommandRows& rows, const ShortcutBarEdit& edit) {
    return std::visit(
        [&](const auto& e) -> bool {
            using E = std::decay_t<decltype(e)>;
            // Both ways of adding share the duplicate check, which looks through all rows and not
            // just the target row.
            if constexpr (std::is_same_v<E, AddToNewRow> || std::is_same_v<E, AddToRow>) {
                if (find_command_in_rows(rows, e.command)) return false;
                if constexpr (std::is_same_v<E, AddToRow>) {
                    add_to_row(rows, e.row, e.command);
                } else {
                    rows.push_back({e.command});
                }
                return true;
            } else if constexpr (std::is_same_v<E, RemoveFromBar>) {
                const auto at = find_command_in_rows(rows, e.command);
                if (!at) return false;
                take_out(rows, at->first, at->second);
                return true;
            } else if constexpr (std::is_same_v<E, MoveOnBar>) {
                return move(rows, e);
            } else {
                // The condition depends on E, so it fails to compile only when the variant gains
                // an alternative that no branch above handles.
                static_assert(sizeof(E) == 0, "every shortcut bar edit is handled");
            }
        },
        edit);
}

bool command_matches_filter(std::string_view title, std::span<const std::string_view> keywords,
                            std::string_view filter) {
    // Only the ends are trimmed, so a query of several words must occur as one piece: " Row Ab "
    // becomes "row ab", which matches "Move to Row Above".
    const std::string query = unicode_lowercase(trim_unicode_whitespace(filter));
    if (query.empty()) return true;
    if (unicode_lowercase(title).find(query) != std::string::npos) return true;
    return std::any_of(keywords.begin(), keywords.end(),
                       [&](std::string_view word) { return unicode_lowercase(word).find(query) != std::string::npos; });
}

// ---- the window --------------------------------------------------------------------------------

namespace {

// None stands for "New row" in the target list, so an empty bar makes the first added command
// start a row.
std::optional<std::size_t> last_row(const CommandRows& rows) {
    return rows.empty() ? std::nullopt : std::optional<std::size_t>(rows.size() - 1);
}

// What the sections share during one frame. They draw from `rows` but do not edit it in place;
// they leave requests in `edit`, `reset` and `close`, which customize_window carries out at the
// end. `customised` tells whether rows are saved for the bar, not whether they differ from the
// defaults.
struct CustomizerFrame {
    CommandRows rows;
    bool customised = false;
    std::optional<ShortcutBarEdit> edit;
    bool reset = false;
    bool close = false;
};

void bar_selector(UiContext& ctx, AppState& app, CustomizerFrame& f) {
    BarCustomizerState& c = bar_customiser(app);
    // The labels are views into these strings, so the strings have to live until the choice row
    // has been drawn.
    std::array<std::string, kShortcutBarCount> texts;
    std::array<std::string_view, kShortcutBarCount> labels;
    for (std::uint8_t b = 0; b < kShortcutBarCount; ++b) {
        texts[b] = fmt::format("{} shortcut bar", shortcut_bar_name(static_cast<ShortcutBar>(b)));
        labels[b] = texts[b];
    }
    const auto clicked = selectable_choice_row(ctx, "customize_bars", labels, c.bar);
    if (!clicked || *clicked == c.bar) return;
    c.bar = static_cast<std::uint8_t>(*clicked);
    c.picked.reset();
    const auto bar = static_cast<ShortcutBar>(c.bar);
    // The frame's rows are loaded again at once, so the sections drawn after this one show the new
    // bar and an edit made in this frame starts from its rows. The pick and the target row
    // belonged to the old bar and are replaced too.
    f.rows = current_shortcut_bar(app.shortcut_bars, bar);
    f.customised = saved_bar_rows(app.shortcut_bars, bar).has_value();
    c.target_row = last_row(f.rows);
}

constexpr float kIconSide = 16.0f;

// A command's icon in `rect`: the bar's chips in the theme's icon colours, the list's entries in
// its text colour, as the palette's rows paint them.
void paint_icon(UiContext& ctx, const Rect& rect, const AppCommand& command, bool chip = true) {
    // This asks about the item submitted last, so paint_icon has to be called directly after the
    // widget whose area it paints. Items scrolled out of view are skipped.
    if (!ImGui::IsItemVisible()) return;
    DrawListPainter painter(ctx, ImGui::GetWindowDrawList());
    const IconPalette& palette = theme_palette(ctx.dark_mode());
    if (chip) {
        paint_command_icon_small(ctx, painter, rect, command_icon_id(command), palette);
    } else {
        paint_command_icon(ctx, painter, rect, command_icon_id(command), palette.text_strong);
    }
}

void bar_rows(UiContext& ctx, AppState& app, const CustomizerFrame& f) {
    BarCustomizerState& c = bar_customiser(app);
    const auto bar = static_cast<ShortcutBar>(c.bar);
    if (f.rows.empty()) {
        label(ctx, fmt::format("The {} shortcut bar is empty: the S key opens command search there. Add commands "
                               "from the list below.",
                               ascii_lower(shortcut_bar_name(bar))));
        return;
    }
    for (std::size_t r = 0; r < f.rows.size(); ++r) {
        label(ctx, fmt::format("Row {}", r + 1));
        for (const AppCommand& command : f.rows[r]) {
            ImGui::SameLine();
            const std::string title(ui::command_title(command).value_or("Command"));
            const bool picked = c.picked && *c.picked == command;
            // The chips are the bar's own icons, so the rows read as the bar will look; the title shows on
            // hover.
            const Response chip =
                selectable(ctx, "##customize_chip_icon" + title, picked, true, {kIconSide, kIconSide});
            // The icon is centred in the area the chip really got, which may be larger than asked
            // for: in a chip 24 wide starting at x = 100 the centre is 112 and the icon starts at
            // 104.
            const Pos2 mid = chip.rect.center();
            paint_icon(ctx, Rect::from_min_size({mid.x - kIconSide / 2, mid.y - kIconSide / 2}, {kIconSide, kIconSide}),
                       command);
            if (chip.hovered) ImGui::SetTooltip("%s", title.c_str());
            describe_widget(ctx, chip, [&] { return describe_bar_chip(title, picked); });
            // Clicking the picked chip again clears the pick, which disables the buttons below.
            if (chip.clicked) c.picked = picked ? std::nullopt : std::optional<AppCommand>(command);
        }
    }
}

void reorder_buttons(UiContext& ctx, AppState& app, CustomizerFrame& f) {
    const BarCustomizerState& c = bar_customiser(app);
    struct MoveButton {
        std::string_view text;
        std::optional<MoveDirection> direction;  // none: remove
    };
    static constexpr std::array<MoveButton, 5> kButtons{{{"Move Earlier", MoveDirection::Earlier},
                                                         {"Move Later", MoveDirection::Later},
                                                         {"Move to Row Above", MoveDirection::RowAbove},
                                                         {"Move to Row Below", MoveDirection::RowBelow},
                                                         {"Remove from Bar", std::nullopt}}};
    for (std::size_t i = 0; i < kButtons.size(); ++i) {
        if (i > 0) ImGui::SameLine();
        std::optional<ShortcutBarEdit> edit;
        if (c.picked) {
            if (kButtons[i].direction) {
                edit = MoveOnBar{*c.picked, *kButtons[i].direction};
            } else {
                edit = RemoveFromBar{*c.picked};
            }
        }
        // The edit is tried on a copy, so a button is enabled exactly when the rules would change
        // the rows. No second set of conditions has to be kept in step with them.
        CommandRows trial = f.rows;
        const bool enabled = edit && edit_shortcut_bar(trial, *edit);
        if (button(ctx, kButtons[i].text, enabled).clicked) f.edit = edit;
        // ImGui does not report a disabled item as hovered without this flag, and the disabled
        // button is the one that needs explaining.
        if (!enabled && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
            ImGui::SetTooltip("%s", c.picked ? "It cannot move that way" : "Pick a command on the bar first");
    }
}

// Draws the filter, the target row choice and the registry's commands by group. A click only
// records the edit, so the rows stay the same for the rest of the list.
void add_commands(UiContext& ctx, AppState& app, CustomizerFrame& f) {
    BarCustomizerState& c = bar_customiser(app);
    label(ctx, "Add commands", kHeadingStyle);
    label(ctx, "Find command");
    ImGui::SameLine();
    text_field(ctx, "##customize_filter", c.filter, "Type to filter", 180.0f);
    const Response caption = label(ctx, "Add to");
    ImGui::SameLine();
    // Rows are counted from 0 in the state and from 1 on screen, so target row 0 reads "Row 1".
    const std::string preview = c.target_row ? fmt::format("Row {}", *c.target_row + 1) : std::string("New row");
    Response box;
    const bool open = combo_begin(ctx, "##customize_add_to_row", preview, &box);
    label_control_by(ctx, box.id, caption.id);
    if (open) {
        const auto rows = shortcut_row_choices(f.rows.size());
        choice_list(ctx, c.target_row, std::span<const Choice<std::optional<std::size_t>>>(rows));
        combo_end();
    }

    // The registry's tabs in order, then the rows without a tab.
    static constexpr std::array kTabs{CommandTab::Features, CommandTab::Sketch,  CommandTab::SheetMetal,
                                      CommandTab::Assembly, CommandTab::Drawing, CommandTab::Annotate,
                                      CommandTab::Evaluate};
    std::vector<TabCommandGroup> groups = tab_command_groups(kTabs);
    // The reference stays valid because no group is added after this one.
    TabCommandGroup& other = groups.emplace_back(TabCommandGroup{"Other", {}});
    for (const CommandSpec& row : command_registry()) {
        if (!row.tab) other.rows.push_back(&row);
    }
    bool any = false;
    if (ImGui::BeginChild("customize_commands", ImVec2(0, 240.0f), true)) {
        for (const TabCommandGroup& group : groups) {
            bool header = false;
            for (const CommandSpec* row : group.rows) {
                if (!command_matches_filter(row->title, row->keywords.list(), c.filter)) continue;
                // The heading waits for the group's first matching row, so a group with no match
                // shows no empty heading.
                if (!header) {
                    label(ctx, group.tab_name, kHeadingStyle);
                    header = any = true;
                }
                const bool on_bar = find_command_in_rows(f.rows, row->command).has_value();
                // The position is read before the Dummy, which reserves the icon's space and moves
                // the cursor on.
                const ImVec2 at = ImGui::GetCursorScreenPos();
                ImGui::Dummy(ImVec2(kIconSide, kIconSide));
                paint_icon(ctx, Rect::from_min_size({at.x, at.y}, {kIconSide, kIconSide}), row->command, false);
                ImGui::SameLine();
                label(ctx, row->title);
                ImGui::SameLine();
                // ImGui hides the text after ## but uses it for the widget's id, so the many "Add"
                // buttons are told apart by their command's title.
                const std::string text = "Add##customize_add_" + std::string(row->title);
                const Response add = button(ctx, text, !on_bar);
                describe_widget(ctx, add, [&] { return describe_add_to_bar_button(row->title, on_bar); });
                if (on_bar && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
                    ImGui::SetTooltip("Already on this bar");
                if (add.clicked) {
                    if (c.target_row) {
                        f.edit = AddToRow{*c.target_row, row->command};
                    } else {
                        f.edit = AddToNewRow{row->command};
                    }
                }
            }
        }
        if (!any) label(ctx, "No command matches the filter.");
    }
    // ImGui requires EndChild whatever BeginChild returned, so it stands outside the if.
    ImGui::EndChild();
}

void reset_and_close(UiContext& ctx, AppState& app, CustomizerFrame& f) {
    const auto bar = static_cast<ShortcutBar>(bar_customiser(app).bar);
    if (button(ctx, "Reset to Defaults", f.customised).clicked) f.reset = true;
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
        if (f.customised) {
            ImGui::SetTooltip("Put the %s shortcut bar back the way it ships",
                              ascii_lower(shortcut_bar_name(bar)).c_str());
        } else {
            ImGui::SetTooltip("This bar is already at its defaults");
        }
    }
    // Places Close 60 units before the right edge: a content edge at 548 gives 488. In a very
    // narrow window the result is 0, which ImGui takes as directly after the previous item.
    ImGui::SameLine(std::max(0.0f, ImGui::GetWindowContentRegionMax().x - 60.0f));
    if (button(ctx, "Close").clicked) f.close = true;
}

}  // namespace

// The working state is reset on each call, even when the window is already open, so nothing picked
// or typed for another bar carries over.
void open_customize_bar(AppState& app, ShortcutBar bar) {
    BarCustomizerState& c = bar_customiser(app);
    c.bar = static_cast<std::uint8_t>(bar);
    c.target_row = last_row(current_shortcut_bar(app.shortcut_bars, bar));
    c.filter.clear();
    c.picked.reset();
    app.bar_customiser_open = true;
}

void customize_window(UiContext& ctx, AppState& app) {
    BarCustomizerState& c = bar_customiser(app);
    if (!app.bar_customiser_open) return;
    const bool escape = ctx.input().key_pressed(Key::Escape);
    // Read before the widgets are drawn, so an Escape pressed while typing in a text field does
    // not also close the window, even if the field gives up the keyboard in this frame.
    const bool focus_held = ImGui::GetIO().WantTextInput;

    CustomizerFrame f;
    f.rows = current_shortcut_bar(app.shortcut_bars, static_cast<ShortcutBar>(c.bar));
    f.customised = saved_bar_rows(app.shortcut_bars, static_cast<ShortcutBar>(c.bar)).has_value();
    // The bar may have changed since the last frame, so a pick that is gone is dropped and a
    // target past the end falls back to the last row: target index 2 with two rows left becomes 1.
    if (c.picked && !find_command_in_rows(f.rows, *c.picked)) c.picked.reset();
    if (c.target_row && *c.target_row >= f.rows.size()) c.target_row = last_row(f.rows);

    bool window_open = true;
    ImGui::SetNextWindowSize(ImVec2(560.0f, 0.0f), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Customize", &window_open, ImGuiWindowFlags_NoSavedSettings)) {
        label(ctx, "Shortcut bars", kHeadingStyle);
        label(ctx, "The S key opens the bar for what you are working on.");
        bar_selector(ctx, app, f);
        ImGui::Separator();
        bar_rows(ctx, app, f);
        reorder_buttons(ctx, app, f);
        ImGui::Separator();
        add_commands(ctx, app, f);
        ImGui::Separator();
        reset_and_close(ctx, app, f);
    }
    // ImGui requires End even when Begin returned false for a collapsed window.
    ImGui::End();

    // The bar is read again here because bar_selector may have switched it during this frame.
    const auto bar = static_cast<ShortcutBar>(c.bar);
    // A reset wins over an edit recorded in the same frame, which is then discarded.
    if (f.reset) {
        set_shortcut_bar_rows(app, bar, std::nullopt);
        c.picked.reset();
        c.target_row = last_row(current_shortcut_bar(app.shortcut_bars, bar));
        // A status text that reports a failed save is left standing instead of being covered by
        // the success message.
        if (!app.status_text.starts_with("Failed to save"))
            app.status_text = fmt::format("{} shortcut bar reset to its defaults", shortcut_bar_name(bar));
    } else if (f.edit) {
        CommandRows edited = f.rows;
        if (edit_shortcut_bar(edited, *f.edit)) {
            // The new row becomes the target, so further additions join it: adding a third row
            // sets the target to index 2. After a move the pick is kept, so the same command can
            // be moved again.
            if (std::holds_alternative<AddToNewRow>(*f.edit)) c.target_row = last_row(edited);
            if (std::holds_alternative<RemoveFromBar>(*f.edit)) c.picked.reset();
            set_shortcut_bar_rows(app, bar, std::move(edited));
        }
    }
    // Closing comes last, so a request made in the same frame is still carried out.
    if ((escape && !focus_held) || f.close || !window_open) app.bar_customiser_open = false;
}

}  // namespace cad::ui
