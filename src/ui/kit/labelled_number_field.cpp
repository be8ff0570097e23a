/*
 * Draws number fields and names them for assistive technology. number_field has drag_field apply a
 * requested value, draw the field and fill its accessibility node, then writes the name onto that
 * same node. labelled_typed_field draws a label first and links the typed-value reader's field to
 * it by id. The accessibility steps are skipped while the table is inactive.
 */
#include "ui/kit/labelled_number_field.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "ui/kit/accessibility.h"
#include "ui/kit/context.h"
#include "ui/kit/page_widgets.h"

namespace cad::ui {

namespace {

// Prefix and suffix become part of a printf format, where a lone % would start a conversion: a
// suffix of "%" turns into "%%".
std::string printf_escaped(std::string_view text) {
    std::string out;
    for (char c : text) out += c == '%' ? std::string("%%") : std::string(1, c);
    return out;
}

// The field; its node is left for the caller to name.
Response drag_field(UiContext& ctx, const NumberField& field) {
    // A value sent by the test mode or an assistive client counts as typed.
    bool typed = false;
    // Handled before drawing, so the field shows the new number in this same frame. NaN and
    // infinities are refused, as clamping would pass NaN on and could turn infinity into a range
    // end.
    if (auto number = take_set_value_number(ctx, ImGui::GetID(field.id.c_str())); number && std::isfinite(*number)) {
        const double read = std::clamp(*number, field.min, field.max);
        // A request for the value already held does not count as a change.
        typed = read != *field.value;
        *field.value = read;
    }
    const std::string format = printf_escaped(field.prefix) + field.number_format + printf_escaped(field.suffix);
    const bool moved = ImGui::DragScalar(field.id.c_str(), ImGuiDataType_Double, field.value, field.speed, &field.min,
                                         &field.max, format.c_str(), ImGuiSliderFlags_AlwaysClamp);
    // A value typed past the range is held at its end.
    if (!std::isnan(*field.value)) *field.value = std::clamp(*field.value, field.min, field.max);
    // Has to follow DragScalar directly, since it describes the item drawn last.
    Response r = last_item_response(ctx, true, true);
    r.changed = moved || typed;
    if (ctx.access().active()) {
        AccessNode& n = ctx.access().node(r.id, current_window_id());
        n.role = AccessRole::Slider;
        n.value = fmt::format("{}{}{}", field.prefix, *field.value, field.suffix);
        n.bounds = AccessBounds::from(r.rect);
        n.add_action(AccessAction::Focus);
        n.add_action(AccessAction::SetValue);
        n.focused = r.has_focus;
    }
    return r;
}

}  // namespace

Response number_field(UiContext& ctx, std::string_view accessible_name, const NumberField& field) {
    Response r = drag_field(ctx, field);
    if (ctx.access().active()) ctx.access().node(r.id, current_window_id()).label = std::string(accessible_name);
    return r;
}

Response labelled_typed_field(UiContext& ctx, std::string_view label_text, double& value,
                              const NumberFieldOptions& options, bool label_beside) {
    const std::string owned(label_text);
    const Response named = label(ctx, owned);
    if (label_beside) ImGui::SameLine();
    NumberFieldOptions o = options;
    if (o.name.empty()) o.name = label_text;
    // The toolkit hides text after "##" but still builds the id from it, so two rows with the same
    // label need separate id scopes.
    Response r = number_field(ctx, "##" + owned, value, o);
    if (AccessNode* n = ctx.access().active() ? ctx.access().find(r.id) : nullptr) {
        // The name now comes from the label's node instead of the field's own text.
        n->has_label = false;
        n->labelled_by.push_back(named.id);
    }
    return r;
}

}  // namespace cad::ui
