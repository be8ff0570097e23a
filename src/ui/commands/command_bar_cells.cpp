// The cells of the command manager's rows and the small pieces drawn between and under them.
#include "ui/commands/command_bar_cells.h"

#include <imgui.h>

#include <algorithm>
#include <map>

#include "ui/commands/command_availability.h"
#include "ui/commands/command_manager_buttons.h"
#include "ui/kit/command_icons.h"
#include "ui/kit/context_services.h"
#include "ui/kit/draw_list_painter.h"
#include "ui/kit/widgets.h"
#include "ui/state/command_icon_ids.h"

namespace cad::ui {

namespace {

// Reserves an area of the layout that senses hover only; answers it and whether it is visible.
std::pair<Rect, bool> reserve_area(Pos2 size) {
    // The cursor is read before Dummy, which moves it past the reserved area; read afterwards, the
    // rectangle would lie outside its own slot. The space is taken even when the area is clipped,
    // so a caller that skips painting still leaves the layout unchanged.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(size.x, size.y));
    const Rect rect = Rect::from_min_size({at.x, at.y}, size);
    return {rect, ImGui::IsRectVisible(ImVec2(rect.min.x, rect.min.y), ImVec2(rect.max.x, rect.max.y))};
}

}  // namespace

std::vector<CommandBarEntry> group_command_entries(std::span<const CommandSpec* const> rows) {
    std::vector<CommandBarEntry> cells;
    std::map<std::string_view, std::size_t> flyout_cell;
    for (const CommandSpec* row : rows) {
        if (!row->flyout) {
            cells.push_back({{row}, false});
            continue;
        }
        // The map keeps an index, not a pointer, because a later push_back may reallocate the
        // cells. The size passed here is the index the new cell is about to get. Rows A, B (flyout
        // X), C, D (flyout X) give the cells A, {B, D}, C.
        const auto [it, inserted] = flyout_cell.try_emplace(*row->flyout, cells.size());
        if (inserted) {
            cells.push_back({{row}, true});
        } else {
            cells[it->second].rows.push_back(row);
        }
    }
    // This waits until all rows are seen: a flyout's second row may come long after its first, so
    // no cell can be judged while the rows are still being gathered.
    for (auto& cell : cells) {
        if (cell.flyout && cell.rows.size() == 1) cell.flyout = false;
    }
    return cells;
}

float bar_button_width(UiContext& ctx, std::string_view title, bool flyout) {
    // The drop-down allowance goes in before the minimum is applied. A plain title 30 wide gives
    // 46 and is raised to 56; a flyout title 50 wide gives 50 + 10 + 16 = 76.
    const float label = ctx_text_width(ctx, title, 11.0f) + (flyout ? 10.0f : 0.0f);
    return std::max(label + 16.0f, 56.0f);
}

float command_bar_entry_width(UiContext& ctx, const CommandBarEntry& entry) {
    const CommandSpec* first = entry.first();
    return first ? bar_button_width(ctx, first->title, entry.flyout) : 0.0f;
}

std::vector<float> bar_button_widths(UiContext& ctx, std::span<const CommandBarEntry> entries) {
    std::vector<float> widths;
    widths.reserve(entries.size());
    for (const CommandBarEntry& entry : entries) widths.push_back(command_bar_entry_width(ctx, entry));
    return widths;
}

float bar_row_width(std::span<const float> widths) {
    float total = 0.0f;
    // The gap here must equal the SameLine spacing in show_command_bar_entries, or the measured
    // width and the drawn row drift apart. Widths 56, 76 and 60 give 192 + 8 = 200.
    for (std::size_t i = 0; i < widths.size(); ++i) total += widths[i] + (i > 0 ? 4.0f : 0.0f);
    return total;
}

void show_command_bar_entries(UiContext& ctx, const AppState& app, std::span<const CommandBarEntry> entries,
                              std::optional<AppCommand>& picked) {
    // A flag rather than the index, so that an entry skipped for having no row does not count as
    // the first button drawn.
    bool first = true;
    for (const CommandBarEntry& entry : entries) {
        const CommandSpec* row = entry.first();
        if (!row) continue;
        if (!first) ImGui::SameLine(0.0f, 4.0f);
        first = false;
        // Without a click `picked` keeps its value, so one optional can be passed through several
        // rows of buttons.
        if (command_bar_button(ctx, app, *row, entry.flyout)) picked = row->command;
    }
}

void command_bar_separator(UiContext& ctx, Color32 color) {
    const auto [rect, visible] = reserve_area({8.0f, 64.0f});
    if (!visible) return;
    DrawListPainter painter(ctx, ImGui::GetWindowDrawList());
    const float x = rect.center().x;
    painter.line({x, rect.min.y + 6.0f}, {x, rect.max.y - 6.0f}, Stroke{1.0f, color});
}

void command_group_caption(UiContext& ctx, float width, std::string_view text, Color32 color) {
    const auto [rect, visible] = reserve_area({width, 14.0f});
    if (!visible) return;
    DrawListPainter painter(ctx, ImGui::GetWindowDrawList());
    painter.text(rect.center(), TextAlign::Center, text, FontRequest{11.0f, FontFamily::proportional()}, color);
}

}  // namespace cad::ui
