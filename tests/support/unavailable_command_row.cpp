/*
 * Lays out one popup row: a square reserved by a dummy item and painted by hand as the icon, then
 * the title drawn as a disabled label. One command argument picks the icon and the other supplies
 * the reason, so the two may differ. The reason is looked up where it is needed, for the tooltip
 * and for the accessibility node.
 */
#include "support/unavailable_command_row.h"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "ui/commands/command_availability.h"
#include "ui/kit/command_icons.h"
#include "ui/kit/draw_list_painter.h"
#include "ui/kit/widgets.h"
#include "ui/state/command_icon_ids.h"

namespace cad::ui {

bool unavailable_command_row(UiContext& ctx, float icon_size, const AppCommand& icon_command, std::string_view title,
                             const AppCommand& command, const AppState& app) {
    const float height = std::max(icon_size, ImGui::GetFrameHeight());
    const ImVec2 start = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(icon_size, icon_size));
    const Rect icon_rect = Rect::from_min_size({start.x, start.y}, {icon_size, icon_size});
    const bool visible =
        ImGui::IsRectVisible(ImVec2(icon_rect.min.x, icon_rect.min.y), ImVec2(icon_rect.max.x, icon_rect.max.y));
    bool painted = false;
    if (visible) {
        DrawListPainter painter(ctx, ImGui::GetWindowDrawList());
        const ImVec4 text = ImGui::GetStyleColorVec4(ImGuiCol_Text);
        const float alpha = text.w * ImGui::GetStyle().DisabledAlpha;
        // Rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128. The clamp brings 1.0, which
        // gives 255.5, back to 255.
        const auto channel = [](float v) {
            return static_cast<std::uint8_t>(std::clamp(v * 255.0f + 0.5f, 0.0f, 255.0f));
        };
        const Color32 faded = Color32::from_straight(channel(text.x), channel(text.y), channel(text.z), channel(alpha));
        paint_command_icon(ctx, painter, icon_rect, command_icon_id(icon_command), faded);
        painted = true;
    }
    ImGui::SameLine();
    // Centres the title on the row: height 24 and a text line of 14 move it down by 5.
    ImGui::SetCursorScreenPos(
        ImVec2(ImGui::GetCursorScreenPos().x, start.y + (height - ImGui::GetTextLineHeight()) * 0.5f));
    ImGui::BeginDisabled();
    const Response r = label(ctx, title);
    ImGui::EndDisabled();
    // Without this flag ImGui reports a disabled item as not hovered.
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
        const std::string_view reason = command_unavailable_reason(app, command);
        ImGui::SetTooltip("%.*s", static_cast<int>(reason.size()), reason.data());
    }
    // The node is found by the label's id, so this must follow the label call.
    if (AccessNode* n = ctx.access().active() ? ctx.access().find(r.id) : nullptr) {
        n->disabled = true;
        n->description = std::string(command_unavailable_reason(app, command));
    }
    return painted;
}

}  // namespace cad::ui
