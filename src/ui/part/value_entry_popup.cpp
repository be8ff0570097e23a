#include "ui/part/value_entry_popup.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <utility>

#include <fmt/format.h>

#include "document/history.h"
#include "ui/kit/context.h"
#include "ui/kit/menu_items.h"
#include "ui/kit/widgets.h"
#include "ui/part/configuration_dropdown.h"
#include "ui/part/feature_edit.h"
#include "ui/part/feature_handles.h"
#include "ui/part/part_tab_state.h"
#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

constexpr const char* kFieldLabel = "##handle_value";
constexpr float kFieldWidth = 80.0f;

}  // namespace

std::string_view value_entry_label(std::uint8_t parameter) {
    return parameter < kFeatureDimensionNames.size() ? kFeatureDimensionNames[parameter] : std::string_view("value");
}

void value_entry_popup(UiContext& ctx, ValueEntryRequest& request) {
    const std::string_view prompt = value_entry_label(request.parameter);
    label(ctx, prompt);
    ImGui::SameLine();
    // The field keeps the keyboard so that the user types at once; asked only while it does not
    // hold it, since asking again would select the text under the user's typing, and never while
    // another widget is held: a button pressed on the page (its Cancel) would lose its click.
    const ImGuiID field_id = ImGui::GetID(kFieldLabel);
    // A field being typed into keeps its own copy of the text: a text replaced from outside is
    // shown by letting go of the field for this frame.
    if (request.replaced && ImGui::GetActiveID() == field_id) ImGui::ClearActiveID();
    const bool had_focus = ImGui::GetActiveID() == field_id;
    if (!had_focus && ImGui::GetActiveID() == 0) ImGui::SetKeyboardFocusHere();
    const Response field = text_field(ctx, kFieldLabel, request.text, {}, kFieldWidth);
    // The field is named by its prompt for assistive input.
    if (AccessNode* n = ctx.access().active() ? ctx.access().find(field.id) : nullptr) n->label = std::string(prompt);
    if (ctx.input().key_pressed(Key::Enter) && (had_focus || field.lost_focus)) request.apply = true;
    ImGui::SameLine();
    if (button(ctx, "Apply").clicked) request.apply = true;
    if (ImGui::IsItemHovered()) show_hover_text("Apply (Enter)");
    ImGui::SameLine();
    if (button(ctx, "Cancel").clicked) request.cancel = true;
    if (ImGui::IsItemHovered()) show_hover_text("Cancel (Esc)");
    if (ctx.input().key_pressed(Key::Escape)) request.cancel = true;
    // Why Apply refused the text stands under the row until the text changes.
    if (request.refusal) {
        const Color32 c = ctx.style().visuals.error_fg_color;
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + 320.0f);
        ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f));
        wrapped_label(ctx, fmt::format("{}: {}", prompt, *request.refusal));
        ImGui::PopStyleColor();
        ImGui::PopTextWrapPos();
    }
}

void handle_value_box(UiContext& ctx, PartContext context) {
    if (!part_tab_state(context.session).dimension_edit) return;
    // A box left behind by its handle would come back later, over a model it no longer matches,
    // and still commit to the feature it opened on.
    if (value_box_orphaned(ConstPartContext{context})) {
        drop_dimension_edit(context);
        return;
    }
    ValueEntryRequest request{part_tab_state(context.session).dimension_edit->dimension,
                              part_tab_state(context.session).dimension_edit->text,
                              std::exchange(part_tab_state(context.session).dimension_edit->replaced, false)};
    request.refusal = part_tab_state(context.session).dimension_edit->refusal;
    ImGui::SetNextWindowPos(
        ImVec2(part_tab_state(context.session).dimension_edit->x, part_tab_state(context.session).dimension_edit->y),
        ImGuiCond_Always);
    if (ImGui::Begin("##handle_value_box", nullptr,
                     ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize |
                         ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove)) {
        value_entry_popup(ctx, request);
        // A feature of the history (not a new feature's page) takes its values per configuration.
        if (const auto& target = part_tab_state(context.session).dimension_edit->target)
            if (const FeatureNode* node = find_feature(context.session.part, *target))
                configuration_scope_row(ctx, context, node->def);
    }
    ImGui::End();
    if (!part_tab_state(context.session).dimension_edit) return;
    if (request.cancel && !request.apply) {
        drop_dimension_edit(context);
        return;
    }
    if (request.text != part_tab_state(context.session).dimension_edit->text)
        part_tab_state(context.session).dimension_edit->refusal.reset();
    part_tab_state(context.session).dimension_edit->text = request.text;
    if (request.apply) edit_feature_from_viewport(context);
}

}  // namespace cad::ui
