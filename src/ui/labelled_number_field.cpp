/*
 * Draws a label and then a drag control editing the caller's double in place, and points the
 * control's accessibility node at the label's node for its name.
 */
#include "ui/labelled_number_field.h"

#include <imgui.h>

#include <fmt/format.h>

#include "ui/accessibility.h"
#include "ui/context.h"

namespace cad::ui {

Response labelled_number_field(UiContext& ctx, std::string_view label_text, const NumberField& field) {
    const std::string owned(label_text);
    const Response named = label(ctx, owned);
    std::string format = "%.3f";
    // The suffix joins a printf format, so each percent sign is doubled: "%" makes "%.3f%%", which
    // shows 12.5 as "12.500%".
    for (char c : field.suffix) format += c == '%' ? std::string("%%") : std::string(1, c);
    const bool changed = ImGui::DragScalar(field.id.c_str(), ImGuiDataType_Double, field.value, field.speed,
                                           &field.min, &field.max, format.c_str());
    // Must directly follow the drag, since it reads the item added last.
    Response r = last_item_response(ctx, true, true);
    r.changed = changed;
    if (ctx.access().active()) {
        AccessNode& n = ctx.access().node(r.id, current_window_id());
        n.role = AccessRole::Slider;
        n.has_label = false;
        n.labelled_by.push_back(named.id);
        n.value = fmt::format("{}{}", *field.value, field.suffix);
        n.bounds = AccessBounds::from(r.rect);
        n.add_action(AccessAction::Focus);
        n.focused = r.has_focus;
    }
    return r;
}

}  // namespace cad::ui
