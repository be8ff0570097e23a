// The selection box's rows and frame: the remove and Clear buttons named after the box, an item's
// row with its warning colour while missing, the list with its minimum height, and the frame drawn
// behind what the box holds on a second draw-list channel.
#include "ui/kit/box_list_rows.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

#include <fmt/format.h>

#include "ui/kit/accessibility.h"
#include "ui/kit/dialog_rows.h"
#include "ui/kit/draw_list_painter.h"
#include "ui/kit/page_rows.h"
#include "ui/kit/symbol_assets.h"
#include "ui/kit/theme_visuals.h"

namespace cad::ui {

void selection_item_remove_button(UiContext& ctx, std::string_view item_label, SelectionBoxData& box,
                                  std::size_t index) {
    ImGui::PushID(static_cast<int>(index));
    const Response r = small_button(ctx, "x");
    ImGui::PopID();
    const std::string name = fmt::format("Remove {} from {}", item_label, box.title);
    widget_hover_text(ctx, r, name, name);
    if (r.clicked) box.remove_request = index;
}

void selection_box_clear_button(UiContext& ctx, SelectionBoxData& box) {
    const Response r = small_button(ctx, "Clear");
    const std::string hover = fmt::format("Clear {}", box.title);
    widget_hover_text(ctx, r, hover, hover);
    if (r.clicked) box.clear_requested = true;
}

std::string selection_box_item_text(const SelectionBoxItem& item) {
    return item.missing ? fmt::format("{} - missing, reselect", item.label) : item.label;
}

void selection_box_item_row(UiContext& ctx, const SelectionBoxItem& item, SelectionBoxData& box, std::size_t index) {
    const float right = ImGui::GetCursorPosX() + ImGui::GetContentRegionAvail().x;
    ImGui::PushID(static_cast<int>(index));
    if (item.missing) ImGui::PushStyleColor(ImGuiCol_Text, to_imgui_vec4(warning_text_color(is_dark_style(ctx))));
    label(ctx, selection_box_item_text(item));
    if (item.missing) ImGui::PopStyleColor();
    ImGui::PopID();
    // The remove button keeps to the right edge however long the label.
    const float button = ImGui::CalcTextSize("x").x + 2 * ImGui::GetStyle().FramePadding.x;
    ImGui::SameLine(std::max(right - button, ImGui::GetCursorPosX()));
    selection_item_remove_button(ctx, item.label, box, index);
}

void selection_box_list(UiContext& ctx, std::span<const SelectionBoxItem> items, SelectionBoxData& box,
                        std::string_view hint) {
    const float top = ImGui::GetCursorPosY();
    const float width = ImGui::GetContentRegionAvail().x;
    ImGui::BeginGroup();
    if (items.empty()) weak_label(ctx, hint);
    for (std::size_t i = 0; i < items.size(); ++i) selection_box_item_row(ctx, items[i], box, i);
    ImGui::EndGroup();
    const float used = ImGui::GetCursorPosY() - top - ImGui::GetStyle().ItemSpacing.y;
    // At least 22 points high and as wide as the room, even when empty.
    if (used < 22.0f) ImGui::Dummy(ImVec2(width, 22.0f - used - ImGui::GetStyle().ItemSpacing.y));
}

Rect selection_box_frame(UiContext& ctx, Color32 fill, Stroke stroke, std::string_view id,
                         const std::function<void()>& body) {
    (void)ctx;
    ImDrawList* list = ImGui::GetWindowDrawList();
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    list->ChannelsSplit(2);
    list->ChannelsSetCurrent(1);
    ImGui::PushID(std::string(id).c_str());
    ImGui::BeginGroup();
    ImGui::Dummy(ImVec2(width, 4.0f - ImGui::GetStyle().ItemSpacing.y));
    ImGui::Indent(6.0f);
    ImGui::PushItemWidth(width - 12.0f);
    // The right margin: what the body lays out against the right edge stops 6 points short.
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const float content_right = window->ContentRegionRect.Max.x, work_right = window->WorkRect.Max.x;
    window->ContentRegionRect.Max.x = start.x + width - 6.0f;
    window->WorkRect.Max.x = start.x + width - 6.0f;
    if (body) body();
    window->ContentRegionRect.Max.x = content_right;
    window->WorkRect.Max.x = work_right;
    ImGui::PopItemWidth();
    ImGui::Unindent(6.0f);
    ImGui::Dummy(ImVec2(width, 4.0f - ImGui::GetStyle().ItemSpacing.y));
    ImGui::EndGroup();
    ImGui::PopID();
    const ImVec2 end(start.x + width, ImGui::GetItemRectMax().y);
    list->ChannelsSetCurrent(0);
    list->AddRectFilled(start, end, to_imgui_color(fill), 2.0f);
    list->AddRect(start, end, to_imgui_color(stroke.color), 2.0f, 0, stroke.width);
    list->ChannelsMerge();
    return Rect{{start.x, start.y}, {end.x, end.y}};
}

}  // namespace cad::ui
