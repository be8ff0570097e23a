/*
 * Shows a length in the display unit, lets the user type over it and stores the result in
 * millimetres. Formatting and parsing are plain functions without ImGui; the widget joins them
 * through a text buffer kept per widget id between frames. Typed text and accessibility requests
 * go through the same commit step, so both are parsed, converted and clamped alike.
 */
#include "ui/unit_field.h"

#include <fmt/format.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace cad::ui {

std::string format_trimmed(double value, int decimals) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    // A negative digit count is treated as zero.
    std::string s = fmt::format("{:.{}f}", value, std::max(0, decimals));
    // Without a point the zeros belong to the number: 100 with no decimals must stay "100" and not
    // become "1".
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0') s.pop_back();
        while (!s.empty() && s.back() == '.') s.pop_back();
    }
    return s;
}

std::optional<double> parse_unit_number(std::string_view text, UnitSystem units) {
    auto trim = [](std::string_view& s) {
        while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
        while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    };
    trim(text);
    // Leading spaces of the suffix are dropped so that "12.5mm" matches as well as "12.5 mm".
    std::string_view suffix = unit_suffix(units);
    while (!suffix.empty() && suffix.front() == ' ') suffix.remove_prefix(1);
    if (!suffix.empty() && text.ends_with(suffix)) {
        text.remove_suffix(suffix.size());
        trim(text);
    }
    // std::from_chars does not accept a leading plus sign.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The number must use up the whole text, so "12abc" fails. The finite test is needed because
    // from_chars also reads "inf" and "nan".
    if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::string unit_field_text(double value_mm, const UnitFieldOptions& o) {
    return format_trimmed(value_mm / mm_per_unit(o.units), o.decimals) + std::string(unit_suffix(o.units));
}

std::optional<double> unit_field_commit(std::string_view text, const UnitFieldOptions& o) {
    const auto v = parse_unit_number(text, o.units);
    if (!v) return std::nullopt;
    const double mm = *v * mm_per_unit(o.units);
    // A finite number can still overflow when scaled to millimetres.
    if (!std::isfinite(mm)) return std::nullopt;
    // std::clamp requires min_mm not to exceed max_mm.
    return std::clamp(mm, o.min_mm, o.max_mm);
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
    // Text that does not parse, or that gives the value already held, leaves both the value and
    // `changed` alone.
    auto commit = [&](std::string_view text) {
        if (auto mm = unit_field_commit(text, o); mm && *mm != value_mm) {
            value_mm = *mm;
            changed = true;
        }
    };
    if (auto v = ctx.access().take_set_value_text(id)) {
        // An active ImGui text field works on its own copy of the text, so it is released before
        // the requested value replaces what was being typed.
        if (ImGui::GetActiveID() == id) ImGui::ClearActiveID();
        commit(*v);
        buf.editing = false;
    }
    // Applies to the next widget submitted, so it has to precede the InputText call.
    if (ctx.access().take_request(id, AccessAction::Focus)) ImGui::SetKeyboardFocusHere();
    // Outside editing the text is rebuilt each frame, which shows outside changes and the clamped
    // result; during editing that would overwrite the typing.
    if (!buf.editing) buf.text = unit_field_text(value_mm, o);
    if (o.width > 0) ImGui::SetNextItemWidth(o.width);
    const bool enter = ImGui::InputText(l.c_str(), &buf.text,
                                        ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_AutoSelectAll);
    const bool active = ImGui::IsItemActive();
    const bool deactivated = ImGui::IsItemDeactivated();
    Response r = last_item_response(ctx, true, true);
    if (enter || deactivated) {
        commit(buf.text);
        buf.editing = false;
    } else {
        buf.editing = active;
    }
    r.changed = changed;
    ctx.record_widget({r.id, current_window_id(), r.rect, r.rect, true});
    if (ctx.access().active()) {
        AccessNode& n = ctx.access().node(r.id, current_window_id());
        n.role = AccessRole::TextInput;
        n.label = std::string(visible_label(label));
        // Taken after the commit, so the node reports the new value in the same frame.
        n.value = unit_field_text(value_mm, o);
        n.bounds = AccessBounds::from(r.rect);
        n.add_action(AccessAction::Focus);
        n.add_action(AccessAction::SetValue);
        n.focused = r.has_focus;
    }
    return r;
}

}  // namespace cad::ui
