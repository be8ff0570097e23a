// Drawing the command manager: the two background bands, the groups of the current tab with
// their captions and separators, the "More" menu for the groups that do not fit, and the tab
// strip; the clicked command is dispatched after everything is drawn.
#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "ui/commands/command_executor.h"
#include "ui/commands/command_manager.h"
#include "ui/commands/command_manager_buttons.h"
#include "ui/commands/core/command_tabs.h"
#include "ui/kit/command_icons.h"
#include "ui/kit/context_services.h"
#include "ui/kit/draw_list_painter.h"
#include "ui/kit/widgets.h"

namespace cad::ui {

namespace {

constexpr float kButtonHeight = 50.0f;
constexpr float kTabStripHeight = 24.0f;

void set_cursor(Pos2 p) { ImGui::SetCursorScreenPos(ImVec2(p.x, p.y)); }
Pos2 cursor() {
    const ImVec2 c = ImGui::GetCursorScreenPos();
    return {c.x, c.y};
}

void paint_background(UiContext& ctx, const Rect& area, const IconPalette& palette) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->PushClipRectFullScreen();
    DrawListPainter painter(ctx, dl);
    const float x0 = area.min.x - 8.0f, x1 = area.max.x + 8.0f, y0 = area.min.y, y1 = area.max.y;
    painter.rect_filled(Rect{{x0, y0 - 2.0f}, {x1, y1 - kTabStripHeight}}, 0.0f, kCornerNone, palette.surface);
    painter.rect_filled(Rect{{x0, y1 - kTabStripHeight}, {x1, y1 + 2.0f}}, 0.0f, kCornerNone, palette.strip);
    painter.line({x0, y1 - 23.5f}, {x1, y1 - 23.5f}, Stroke{1.0f, palette.separator});
    dl->PopClipRect();
}

// A Sketch-tab group: one wide button, the sketch pair, or small buttons in columns of two.
void sketch_group_body(UiContext& ctx, const AppState& app, const CommandGroup& group, float width,
                       std::optional<AppCommand>& picked) {
    auto pick = [&](bool clicked, const CommandSpec& row) {
        if (clicked) picked = row.command;
    };
    if (is_sketch_pair_group(group)) {
        for (std::size_t i = 0; i < 2; ++i) {
            const CommandSpec& row = *group.entries[i].first();
            if (i > 0) ImGui::SameLine(0.0f, 2.0f);
            const float w = std::max(ctx_text_width(ctx, row.title, 10.0f) + 12.0f, 62.0f);
            pick(command_bar_button_b(ctx, app, row, w), row);
        }
        return;
    }
    if (group.entries.size() == 1) {
        if (const CommandSpec* row = group.entries[0].first()) pick(command_bar_button_b(ctx, app, *row, width), *row);
        return;
    }
    // Two buttons a column, the columns side by side, rather than rows of two stacked down: the bar
    // is 64 points high and a 24-point button with its caption leaves room for two rows only, so
    // the Draw group's sixteen tools as eight rows of two would run out of the bar and be cut.
    const Pos2 top = cursor();
    for (std::size_t i = 0; i < group.entries.size(); ++i) {
        const CommandSpec* row = group.entries[i].first();
        if (!row) continue;
        const float column = static_cast<float>(i / 2);
        set_cursor({top.x + column * (28.0f + 2.0f), top.y + (i % 2 == 0 ? 0.0f : 24.0f + 1.0f)});
        pick(command_bar_button_c(ctx, app, *row), *row);
    }
}

// A group of the other tabs: its buttons side by side, centred in the group's width.
void row_group_body(UiContext& ctx, const AppState& app, const CommandGroup& group, float width,
                    std::optional<AppCommand>& picked) {
    const float buttons = bar_row_width(bar_button_widths(ctx, group.entries));
    if (width > buttons) {
        const Pos2 c = cursor();
        set_cursor({c.x + std::round((width - buttons) * 0.5f * 32.0f) / 32.0f, c.y});
    }
    show_command_bar_entries(ctx, app, group.entries, picked);
}

void draw_group(UiContext& ctx, const AppState& app, CommandTab tab, const CommandGroup& group, float width,
                const IconPalette& palette, std::optional<AppCommand>& picked) {
    const Pos2 top = cursor();
    ImGui::BeginGroup();
    // Laid out by the tab rather than the mode: the Sketch tab's pair of sketch-creation buttons
    // is offered outside a sketch.
    if (tab == CommandTab::Sketch) {
        sketch_group_body(ctx, app, group, width, picked);
    } else {
        row_group_body(ctx, app, group, width, picked);
    }
    set_cursor({top.x, top.y + kButtonHeight});
    command_group_caption(ctx, width, group.title, palette.text_strong);
    ImGui::EndGroup();
}

void more_menu(UiContext& ctx, const AppState& app, std::span<const CommandGroup> hidden,
               std::optional<AppCommand>& picked) {
    if (button(ctx, "More").clicked) ImGui::OpenPopup("command_manager_more");
    if (!ImGui::BeginPopup("command_manager_more")) return;
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(4.0f, 4.0f));
    for (std::size_t i = 0; i < hidden.size(); ++i) {
        if (i > 0) {
            ImGui::Separator();
            ImGui::Dummy(ImVec2(0.0f, 6.0f));
        }
        label(ctx, hidden[i].title);
        show_command_bar_entries(ctx, app, hidden[i].entries, picked);
    }
    ImGui::PopStyleVar();
    if (picked) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

void tab_strip(UiContext& ctx, AppState& app, const Rect& area, const IconPalette& palette) {
    // Inset as the bar's groups are: the window clips a few points inside its edge.
    set_cursor({area.min.x + 4.0f, area.max.y - kTabStripHeight});
    bool first = true;
    for (CommandTab tab : visible_command_tabs(app.active_session())) {
        if (!first) ImGui::SameLine(0.0f, 0.0f);
        first = false;
        if (command_tab_header(ctx, palette, command_tab_name(tab), tab == app.command_manager_tab)) {
            app.command_manager_tab = tab;
        }
    }
}

}  // namespace

void command_manager_bar(UiContext& ctx, AppState& app, const Rect& area) {
    const IconPalette& palette = theme_palette(app.theme == ThemeMode::dark);
    const CommandTab tab = app.command_manager_tab;
    paint_background(ctx, area, palette);

    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(4.0f, 0.0f));
    const Pos2 start{area.min.x + 4.0f, area.min.y + 4.0f};
    set_cursor(start);
    std::optional<AppCommand> picked;
    const std::vector<CommandGroup> groups = command_manager_groups(app.active_session(), tab);
    if (groups.empty()) {
        label(ctx, tab == CommandTab::Assembly ? "Assembly commands live in the Assembly panel (left) for now"
                                               : "No commands yet");
    } else {
        std::vector<float> widths;
        widths.reserve(groups.size());
        for (const CommandGroup& g : groups) widths.push_back(command_group_width(ctx, tab, g));
        const GroupFold fold = fold_command_groups(widths, area.max.x - start.x - 4.0f);
        for (std::size_t i = 0; i < fold.shown; ++i) {
            if (i > 0) {
                ImGui::SameLine(0.0f, 4.0f);
                command_bar_separator(ctx, palette.separator);
                ImGui::SameLine(0.0f, 4.0f);
            }
            draw_group(ctx, app, tab, groups[i], widths[i], palette, picked);
        }
        if (fold.more) {
            if (fold.shown > 0) {
                ImGui::SameLine(0.0f, 4.0f);
                command_bar_separator(ctx, palette.separator);
                ImGui::SameLine(0.0f, 4.0f);
            }
            more_menu(ctx, app, std::span(groups).subspan(fold.shown), picked);
        }
    }
    ImGui::PopStyleVar();

    tab_strip(ctx, app, area, palette);
    if (picked) dispatch_app_command(app, *picked);
}

}  // namespace cad::ui
