#include "ui/kit/unit_field.h"

#include <fmt/format.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "ui/kit/widget_records.h"

namespace cad::ui {

std::string unit_field_edit_text(double value_mm, const UnitFieldOptions& o) {
    return format_display_length(value_mm, mm_per_unit(o.units), o.decimals);
}

std::string unit_field_text(double value_mm, const UnitFieldOptions& o) {
    return unit_field_edit_text(value_mm, o) + std::string(unit_suffix(o.units));
}

std::optional<double> unit_field_commit(std::string_view text, const UnitFieldOptions& o) {
    const auto mm = LengthEntry(o.units)(text);
    if (!mm) return std::nullopt;
    // A range wider than the widest any length may take is narrowed to it.
    const double lo = std::max(o.min_mm, -kLengthLimitMm);
    const double hi = std::max(lo, std::min(o.max_mm, kLengthLimitMm));
    return std::clamp(*mm, lo, hi);
}

namespace {
struct EditBuffer {
    std::string text;
    bool editing = false;
};
}  // namespace

Response unit_field(UiContext& ctx, std::string_view label, double& value_mm, const UnitFieldOptions& o) {
    const std::string l(label);
    const WidgetId id = ImGui::GetID(l.c_str());
    auto& buf = ctx.storage().get_or_insert<EditBuffer>(id);
    bool changed = false;
    auto commit = [&](std::string_view text) {
        if (auto mm = unit_field_commit(text, o); mm && *mm != value_mm) {
            value_mm = *mm;
            changed = true;
        }
    };
    if (auto v = ctx.access().take_set_value_text(id)) {
        if (ImGui::GetActiveID() == id) ImGui::ClearActiveID();
        commit(*v);
        buf.editing = false;
    }
    if (ctx.access().take_request(id, AccessAction::Focus)) ImGui::SetKeyboardFocusHere();
    if (!buf.editing) buf.text = unit_field_edit_text(value_mm, o);
    // Never wider than what the row leaves: a field after its label would otherwise run past the
    // panel's edge.
    const float room = std::max(1.0f, ImGui::GetContentRegionAvail().x);
    const float frame_width = std::min(o.width > 0 ? o.width : ImGui::CalcItemWidth(), room);
    ImGui::SetNextItemWidth(frame_width);
    const bool enter = ImGui::InputText(l.c_str(), &buf.text,
                                        ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_AutoSelectAll);
    const bool active = ImGui::IsItemActive();
    const bool deactivated = ImGui::IsItemDeactivated();
    Response r = last_item_response(ctx, true, true);
    if (!active) {
        // The suffix is drawn after the number rather than held in the text, so what the user
        // edits is the bare number the reader takes.
        const ImGuiStyle& style = ImGui::GetStyle();
        const ImVec2 min = ImGui::GetItemRectMin();
        const ImVec2 at(min.x + style.FramePadding.x + ImGui::CalcTextSize(buf.text.c_str()).x,
                        min.y + style.FramePadding.y);
        const std::string suffix(unit_suffix(o.units));
        ImDrawList* draw = ImGui::GetWindowDrawList();
        draw->PushClipRect(min, ImVec2(min.x + frame_width - style.FramePadding.x, min.y + ImGui::GetFrameHeight()),
                           true);
        draw->AddText(at, ImGui::GetColorU32(ImGuiCol_Text), suffix.c_str());
        draw->PopClipRect();
    }
    if (enter || deactivated) {
        commit(buf.text);
        buf.editing = false;
    } else {
        buf.editing = active;
    }
    r.changed = changed;
    record_drawn_widget(ctx, r.id, r.rect);
    if (ctx.access().active()) {
        AccessNode& n = ctx.access().node(r.id, current_window_id());
        n.role = AccessRole::TextInput;
        n.label = std::string(visible_label(label));
        n.value = unit_field_text(value_mm, o);
        n.bounds = AccessBounds::from(r.rect);
        n.add_action(AccessAction::Focus);
        n.add_action(AccessAction::SetValue);
        n.focused = r.has_focus;
    }
    return r;
}

}  // namespace cad::ui
