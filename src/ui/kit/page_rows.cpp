/*
 * Draws the small rows and buttons of the panes and reports what the user did, leaving the change
 * itself to the caller. A widget is drawn first; its response or the toolkit's last item then
 * drives the tooltip, and the response's id finds the accessibility node that receives the same
 * text. Refused field entries reach the build button through a mark taken earlier, and a sketch's
 * state passes through a text, icon and kind triple to its coloured label.
 */
#include "ui/kit/page_rows.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

#include <fmt/format.h>

#include "ui/kit/access_descriptions.h"
#include "ui/kit/accessibility.h"
#include "ui/kit/context.h"
#include "ui/kit/draw_list_painter.h"
#include "ui/kit/menu_items.h"
#include "ui/kit/symbol_assets.h"

namespace cad::ui {

// An empty name keeps the node's label, while the description is overwritten even by an empty
// hover text. The "%s" keeps percent signs in the text from being read as a format.
void widget_hover_text(UiContext& ctx, const Response& r, const std::string& hover, std::string_view name) {
    if (r.hovered && !hover.empty()) ImGui::SetTooltip("%s", hover.c_str());
    if (AccessNode* n = ctx.access().active() ? ctx.access().find(r.id) : nullptr) {
        if (!name.empty()) n->label = std::string(name);
        n->description = hover;
    }
}

Response button_with_hover(UiContext& ctx, std::string_view text, bool enabled, std::string_view hover) {
    const Response r = button(ctx, text, enabled);
    // This asks about the last item added, so nothing may be drawn between the button and this
    // test; the flag lets a greyed button still explain itself.
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) show_hover_text(hover);
    if (AccessNode* n = ctx.access().active() ? ctx.access().find(r.id) : nullptr) n->description = std::string(hover);
    return r;
}

std::optional<std::string> pane_fields_hold(const UiContext& ctx, std::uint64_t mark) {
    std::optional<std::string> held = ctx.field_refusals().hold_since(mark);
    if (held) held->insert(0, "Cannot apply: ");
    return held;
}

// A refusal held since `mark` greys the button even when `enabled` is true, and its reason takes
// the place of `hover` in both the tooltip and the node.
Response pane_build_button(UiContext& ctx, std::string_view text, std::uint64_t mark, bool enabled,
                           std::string_view hover) {
    const std::optional<std::string> held = pane_fields_hold(ctx, mark);
    const Response r = button(ctx, text, enabled && !held);
    // `shown` only views the text of `held`, which therefore has to live until the node is filled.
    const std::string_view shown = held ? std::string_view(*held) : hover;
    if (!shown.empty() && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) show_hover_text(shown);
    if (AccessNode* n = ctx.access().active() ? ctx.access().find(r.id) : nullptr) {
        if (!shown.empty()) n->description = std::string(shown);
        n->disabled = !(enabled && !held);
    }
    return r;
}

// ---- a listed entry -----------------------------------------------------------------------------

std::optional<RowAction> selection_list_row(UiContext& ctx, const ListRowContext& row) {
    std::optional<RowAction> action;
    // Rows repeat the same button texts, so the index keeps their ids apart.
    ImGui::PushID(static_cast<int>(row.index));
    // A long entry wraps short of the row's buttons, which would otherwise be pushed past the
    // panel's edge out of reach.
    const ImGuiStyle& style = ImGui::GetStyle();
    // Sums the width the buttons will take: with a spacing of 8, padding of 4 and a text 40 wide,
    // one button adds 8 + 40 + 8 = 56. A list that cannot be reordered counts Remove alone.
    float buttons = 0;
    for (const char* text : {"Up", "Down", "Remove"}) {
        if (!row.reorderable && std::string_view(text) != "Remove") continue;
        buttons += style.ItemSpacing.x + ImGui::CalcTextSize(text).x + 2 * style.FramePadding.x;
    }
    const float wrap = ImGui::GetCursorPosX() + ImGui::GetContentRegionAvail().x - buttons;
    // The toolkit reads a wrap position of 0 as the window's edge and a negative one as no
    // wrapping, so a very narrow panel falls back to one unit past the cursor.
    ImGui::PushTextWrapPos(std::max(wrap, ImGui::GetCursorPosX() + 1.0f));
    if (row.entry.note) {
        ImGui::PushStyleColor(ImGuiCol_Text, to_imgui_vec4(row.note_color));
        const Response text = label(ctx, row.entry.label);
        ImGui::PopStyleColor();
        widget_hover_text(ctx, text, *row.entry.note);
    } else {
        label(ctx, row.entry.label);
    }
    ImGui::PopTextWrapPos();
    const auto row_button = [&](std::string_view text, bool enabled, const WidgetDescription& d) {
        ImGui::SameLine();
        const Response r = small_button(ctx, text, enabled);
        describe_widget(ctx, r, [&] { return d; });
        // The button's name doubles as its hover text, so each description passed in must have a
        // name.
        widget_hover_text(ctx, r, *d.name);
        return r.clicked;
    };
    if (row.reorderable) {
        // In a list of three, index 2 gives 2 + 1 >= 3 and is last; a single entry is both first
        // and last, which greys both moves.
        const bool first = row.index == 0, last = row.index + 1 >= row.count;
        if (row_button("Up", !first, describe_list_move_up(row.entry.label, row.list_title, first)))
            action = RowAction{RowAction::Kind::Move, row.index, MoveDirection::Up};
        if (row_button("Down", !last, describe_list_move_down(row.entry.label, row.list_title, last)))
            action = RowAction{RowAction::Kind::Move, row.index, MoveDirection::Down};
    }
    if (row_button("Remove", true, describe_list_remove(row.entry.label, row.list_title)))
        action = RowAction{RowAction::Kind::Remove, row.index};
    ImGui::PopID();
    return action;
}

// ---- the panes' small rows ----------------------------------------------------------------------

void labelled_value_row(UiContext& ctx, std::string_view label_text, std::string_view value) {
    ImGui::PushID(std::string(label_text).c_str());
    label(ctx, label_text);
    ImGui::SameLine();
    label(ctx, value);
    ImGui::PopID();
}

// The kinds match those sketch_status_text returns: 1 fully constrained, 2 under-constrained, 3
// over-constrained. Kind 0 and unlisted values get the neutral grey.
Color32 sketch_status_color(std::uint8_t kind, bool dark) {
    switch (kind) {
        case 1: return dark ? Color32::opaque(134, 201, 154) : Color32::opaque(36, 102, 58);
        case 2: return dark ? Color32::opaque(230, 194, 122) : Color32::opaque(122, 80, 0);
        case 3: return dark ? Color32::opaque(244, 160, 151) : Color32::opaque(163, 38, 27);
        case 4: return dark ? Color32::opaque(169, 139, 255) : Color32::opaque(91, 31, 209);
        default: return dark ? Color32::opaque(147, 156, 171) : Color32::opaque(85, 94, 107);
    }
}

// Returns the text, icon cell and colour kind together; three degrees of freedom give
// "Under-constrained (3 DOF)", 30 and 2. Icon 255 means no icon, which sketch_status_label tests
// for.
SketchStatusText sketch_status_text(SketchStatusState state, std::uint32_t degrees_of_freedom) {
    switch (state) {
        case SketchStatusState::UnderConstrained:
            return {fmt::format("Under-constrained ({} DOF)", degrees_of_freedom), 30, 2};
        case SketchStatusState::Empty: return {"Under-constrained (empty sketch)", 30, 2};
        case SketchStatusState::FullyConstrained: return {"Fully constrained", 29, 1};
        case SketchStatusState::Redundant: return {"Over-constrained (redundant)", 31, 3};
        case SketchStatusState::Conflicting: return {"Over-constrained (conflicting)", 31, 3};
        case SketchStatusState::NotSolved: break;
    }
    return {"Not solved yet", 255, 0};
}

void sketch_status_label(UiContext& ctx, std::string_view text, std::uint8_t icon, std::uint8_t kind) {
    const bool dark = is_dark_style(ctx);
    if (icon != 255) {
        // The position is read before Dummy reserves the square and moves the cursor, so the icon
        // lands inside the reserved room.
        const ImVec2 at = ImGui::GetCursorScreenPos();
        ImGui::Dummy(ImVec2(16, 16));
        DrawListPainter painter(ctx, ImGui::GetWindowDrawList());
        paint_symbol_icon(ctx, painter, Rect::from_min_size({at.x, at.y}, {16, 16}), icon, dark ? 1 : 0,
                          Color32{255, 255, 255, 255});
        ImGui::SameLine();
    }
    ImGui::PushStyleColor(ImGuiCol_Text, to_imgui_vec4(sketch_status_color(kind, dark)));
    label(ctx, text);
    ImGui::PopStyleColor();
}

void sketch_plane_buttons(UiContext& ctx, std::optional<std::uint8_t>& pending_plane) {
    // The standard planes: 0 XY (Top), 1 YZ (Right), 2 XZ (Front).
    constexpr std::array<std::pair<const char*, std::uint8_t>, 3> planes{
        {{"Front Plane", 2}, {"Top Plane", 0}, {"Right Plane", 1}}};
    for (std::size_t i = 0; i < planes.size(); ++i) {
        if (i > 0) ImGui::SameLine();
        // Written only on a click, so a choice already pending survives frames without one.
        if (button(ctx, planes[i].first).clicked) pending_plane = planes[i].second;
    }
}

void tab_strip_scroll_area(UiContext& ctx, Color32 border, float height, const std::function<void()>& tabs) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    // Half a unit above the strip's bottom centres the line on the last pixel row: top 100 and
    // height 30 give 129.5. It goes into the parent's draw list, so the child's tabs are drawn
    // over it.
    const float y = at.y + height - 0.5f;
    ImGui::GetWindowDrawList()->AddLine(ImVec2(at.x, y), ImVec2(at.x + width, y), to_imgui_color(border), 1.0f);
    // No scroll bar: in a strip one tab high it would cover the lower half of the tabs. The
    // wheel over the strip scrolls it sideways instead.
    ImGui::BeginChild("##tab_strip", ImVec2(width, height), false,
                      ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
    if (tabs) tabs();
    if (ImGui::IsWindowHovered()) {
        const Pos2 wheel = ctx.input().scroll_delta();
        // Sideways wheel movement wins over vertical. A positive step scrolls back towards the
        // first tab: from 50, a step of 20 leads to 30.
        const float step = wheel.x != 0.0f ? wheel.x : wheel.y;
        if (step != 0.0f) ImGui::SetScrollX(ImGui::GetScrollX() - step);
    }
    // The toolkit requires this call whatever BeginChild returned, which is why its result is not
    // tested.
    ImGui::EndChild();
}

}  // namespace cad::ui
