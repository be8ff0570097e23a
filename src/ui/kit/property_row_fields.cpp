#include "ui/kit/property_row_fields.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include "ui/kit/context.h"
#include "ui/kit/menu_items.h"
#include "ui/kit/widget_records.h"
#include "ui/kit/widgets.h"

namespace cad::ui {

namespace {

// What a row's field holds while it has the keyboard. The toolkit keeps only the active field's
// text and hands it back every frame; the row keeps its own copy so that the text survives the
// frame in which another widget takes the keyboard, and commits it then.
struct PendingRowText {
    std::string original;  // the stored value when typing began
    std::string typed;
    int frame = 0;  // the toolkit frame that last drew the field
};

struct FieldOutcome {
    std::optional<std::string> committed;
};

FieldOutcome row_field(UiContext& ctx, const PropertyRow& row) {
    const std::string id_text = "##property-" + row.key;
    const WidgetId id = ImGui::GetID(id_text.c_str());
    TypedStorage& storage = ctx.storage();
    const int frame = ImGui::GetFrameCount();
    PendingRowText* pending = storage.get<PendingRowText>(id);
    // Typing that lost its field (a closed section, another document, an undo underneath) is
    // dropped rather than written into what the field now shows.
    if (pending && (pending->original != row.value || pending->frame + 1 < frame)) {
        storage.remove<PendingRowText>(id);
        pending = nullptr;
    }
    FieldOutcome outcome;
    std::string text = pending ? pending->typed : row.value;
    if (auto requested = ctx.access().take_set_value_text(id)) {
        // A set-value request is a whole edit at once, as if typed and confirmed.
        if (ImGui::GetActiveID() == id) ImGui::ClearActiveID();
        storage.remove<PendingRowText>(id);
        pending = nullptr;
        text = std::move(*requested);
        if (text != row.value) outcome.committed = text;
    }
    ImGui::SetNextItemWidth(-1.0f);
    if (row.multi_line) {
        const float lines = 3.0f;
        ImGui::InputTextMultiline(
            id_text.c_str(), &text,
            ImVec2(-1.0f, ImGui::GetTextLineHeight() * lines + ImGui::GetStyle().FramePadding.y * 2));
    } else {
        ImGui::InputText(id_text.c_str(), &text);
    }
    Response r = last_item_response(ctx, true, true);
    r.id = id;
    if (row.help && ImGui::IsItemHovered()) show_hover_text(*row.help);
    record_drawn_widget(ctx, id, r.rect);
    if (ctx.access().active()) {
        AccessNode& n = ctx.access().node(id, current_window_id());
        n.role = row.multi_line ? AccessRole::MultilineTextInput : AccessRole::TextInput;
        n.label = row.label;
        n.bounds = AccessBounds::from(r.rect);
        n.add_action(AccessAction::Focus);
        n.add_action(AccessAction::SetValue);
        n.focused = r.has_focus;
        n.value = text;
        if (row.help) n.description = std::string(*row.help);
    }
    if (ImGui::IsItemActive()) {
        storage.insert(id, PendingRowText{pending ? pending->original : row.value, text, frame});
    } else if (pending || ImGui::IsItemDeactivatedAfterEdit()) {
        // The field gave up the keyboard this frame: Enter, Escape (the toolkit put the old
        // text back) or a click elsewhere.
        storage.remove<PendingRowText>(id);
        if (text != row.value) outcome.committed = text;
    }
    return outcome;
}

}  // namespace

std::optional<PropertyEdit> property_row_fields(UiContext& ctx, const std::vector<PropertyRow>& rows) {
    std::optional<PropertyEdit> edit;
    for (const PropertyRow& row : rows) {
        ImGui::PushID(row.key.c_str());
        // The label names the field rather than being a node of its own, so that a set-value
        // request by that name finds one control.
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(row.label.c_str());
        bool removed = false;
        if (row.removable) {
            ImGui::SameLine();
            removed = small_button(ctx, "Remove " + row.label).clicked;
        }
        const FieldOutcome outcome = row_field(ctx, row);
        if (outcome.committed) edit = PropertyEdit{row.key, *outcome.committed};
        if (removed) edit = PropertyEdit{row.key, {}, true};
        ImGui::PopID();
    }
    return edit;
}

}  // namespace cad::ui
