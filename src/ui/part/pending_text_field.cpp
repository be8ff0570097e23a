#include "ui/part/pending_text_field.h"

#include <imgui.h>
#include <imgui_internal.h>

#include "ui/kit/widgets.h"

namespace cad::ui {

bool pending_text_field(UiContext& ctx, std::string_view id, std::string_view accessible_name, PendingText& pending,
                        float width) {
    const std::string key(id);
    const WidgetId widget = ImGui::GetID(key.c_str());
    // A value set through the accessibility tree is a whole edit: it commits as Enter would.
    std::optional<std::string> set_value = ctx.access().take_set_value_text(widget);
    if (set_value) {
        if (ImGui::GetActiveID() == widget) ImGui::ClearActiveID();  // else the field keeps its own copy
        pending.text = std::move(*set_value);
    }
    if (width != 0.0f) ImGui::SetNextItemWidth(width);
    const Response r = text_field(ctx, key, pending.text);
    if (AccessNode* n = ctx.access().active() ? ctx.access().find(r.id) : nullptr)
        n->label = std::string(accessible_name);
    // A single-line field gives up the keyboard on Enter in the same frame.
    return set_value.has_value() || (r.lost_focus && ctx.input().key_pressed(Key::Enter));
}

bool text_field_holds_keyboard() { return ImGui::GetIO().WantTextInput; }

}  // namespace cad::ui
