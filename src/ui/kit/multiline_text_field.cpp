#include "ui/kit/multiline_text_field.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include "ui/kit/widget_records.h"
#include "ui/kit/widgets.h"

namespace cad::ui {

Response multiline_text_field(UiContext& ctx, std::string_view id_text, std::string_view name, std::string& text,
                              int rows, float width) {
    const std::string id_string(id_text);
    const WidgetId id = ImGui::GetID(id_string.c_str());
    bool replaced = false;
    if (auto requested = ctx.access().take_set_value_text(id)) {
        // The toolkit keeps its own copy of the text while the box is being edited.
        if (ImGui::GetActiveID() == id) ImGui::ClearActiveID();
        replaced = *requested != text;
        text = std::move(*requested);
    }
    const float height = ImGui::GetTextLineHeight() * static_cast<float>(rows) + ImGui::GetStyle().FramePadding.y * 2;
    const bool edited = ImGui::InputTextMultiline(id_string.c_str(), &text, ImVec2(width, height));
    Response r = last_item_response(ctx, true, true);
    r.id = id;
    r.changed = edited || replaced;
    record_drawn_widget(ctx, id, r.rect);
    if (ctx.access().active()) {
        AccessNode& n = ctx.access().node(id, current_window_id());
        n.role = AccessRole::MultilineTextInput;
        n.label = std::string(name);
        n.bounds = AccessBounds::from(r.rect);
        n.add_action(AccessAction::Focus);
        n.add_action(AccessAction::SetValue);
        n.focused = r.has_focus;
        n.value = text;
    }
    return r;
}

}  // namespace cad::ui
