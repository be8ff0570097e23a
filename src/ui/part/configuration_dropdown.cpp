/*
 * Draws the controls for a part's configurations: the dropdown that switches between them, the
 * inline rows that name a new one or rename one, and the choice of how far a feature edit reaches.
 * The inline rows are shown while their state in the feature tree is set, and their text is kept
 * there between frames. Clicks are passed on to part commands, while the reach of edits is a flag
 * in the part tab state.
 */
#include "ui/part/configuration_dropdown.h"

#include <imgui.h>

#include <algorithm>

#include "document/configurations.h"
#include "ui/kit/access_writers.h"
#include "ui/kit/dialog_rows.h"
#include "ui/kit/menu_items.h"
#include "ui/kit/widgets.h"
#include "ui/part/part_commands.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/part_tab_state.h"
#include "ui/part/tree_menus.h"
#include "ui/state/app_state.h"
#include "ui/state/part_context.h"

namespace cad::ui {

namespace {

constexpr float kNarrowestField = 60.0f;

// Passes the end pointer because a `string_view` need not end in a null character.
float text_width(std::string_view text) { return ImGui::CalcTextSize(text.data(), text.data() + text.size()).x; }

// A field as wide as `preferred` where that leaves room for `beside` on its right, narrower
// where it does not.
float field_width(float preferred, float beside) {
    // The minimum is applied last and wins. With 160 preferred and 100 beside, 300 available gives
    // 160, 200 gives 100, and 120 gives 60 rather than 20.
    return std::max(std::min(preferred, ImGui::GetContentRegionAvail().x - beside), kNarrowestField);
}

}  // namespace

void configuration_dropdown(UiContext& ctx, PartContext context) {
    const std::vector<ConfigurationEntry> entries = configuration_entries(context.session.part);
    const std::string shown = context.session.part.active_config.value_or("Default");
    // The outer optional says whether a row was clicked, the inner one which configuration it
    // stands for. A click on the row without a name is therefore still a switch, to no named
    // configuration.
    std::optional<std::optional<std::string>> switch_to;
    ImGui::PushID("config_dropdown");
    ImGui::SetNextItemWidth(field_width(160, text_width("Configuration") + ImGui::GetStyle().ItemInnerSpacing.x));
    if (combo_begin(ctx, "Configuration##config_dropdown", shown)) {
        for (const ConfigurationEntry& e : entries) {
            ImGui::PushID(e.label.c_str());
            if (selectable(ctx, e.label, e.active).clicked) switch_to = e.name;
            // The popup attaches to the last item drawn, so this must directly follow the row. The
            // row without a name gets no menu.
            if (e.name && ImGui::BeginPopupContextItem("configuration-menu")) {
                configuration_row_menu(ctx, context, *e.name);
                ImGui::EndPopup();
            }
            ImGui::PopID();
        }
        combo_end();
    }
    ImGui::PopID();
    // Runs once the combo and its id scope are closed, so the part is not switched halfway through
    // drawing the list.
    if (switch_to) cmd_switch_to_base_configuration(context, *switch_to);
}

void configuration_popups(UiContext& ctx, PartContext context) {
    FeatureTreeState& tree = part_live_tab(context.session.wings).tree;
    if (tree.new_configuration_open) {
        ImGui::PushID("new-configuration-row");
        const float spacing = ImGui::GetStyle().ItemSpacing.x;
        // Reserves room for both buttons and the two gaps before them.
        ImGui::SetNextItemWidth(field_width(140, button_width("Create") + button_width("Cancel") + 2 * spacing));
        const Response name =
            text_field(ctx, "##new-configuration-name", tree.new_configuration_name, "Configuration name");
        // The field shows only its hint; assistive input and the test mode find it by this name.
        label_new_configuration_name_node(ctx, name.id);
        same_line_if_fits(button_width("Create"));
        if (button(ctx, "Create").clicked) {
            // Only the flag is cleared; the typed name stays in its buffer for the command to use.
            tree.new_configuration_open = false;
            new_configuration_command(context, tree.new_configuration_name);
        }
        same_line_if_fits(button_width("Cancel"));
        if (button(ctx, "Cancel").clicked) tree.new_configuration_open = false;
        ImGui::PopID();
    }
    if (tree.configuration_rename) {
        // A copy, because OK empties the optional before the old name is passed to the command.
        const std::string old_name = *tree.configuration_rename;
        ImGui::PushID("rename-configuration-row");
        const Response caption = label(ctx, "Rename '" + old_name + "' to:");
        same_line_if_fits(kNarrowestField);
        const float spacing = ImGui::GetStyle().ItemSpacing.x;
        ImGui::SetNextItemWidth(field_width(140, button_width("OK") + button_width("Cancel") + 2 * spacing));
        // The field has no visible label of its own, so the caption is linked to it as its name.
        label_control_by(ctx, text_field(ctx, "##rename-configuration", tree.configuration_rename_buffer).id,
                         caption.id);
        same_line_if_fits(button_width("OK"));
        if (button(ctx, "OK").clicked) {
            tree.configuration_rename.reset();
            rename_configuration_command(context, old_name, tree.configuration_rename_buffer);
        }
        same_line_if_fits(button_width("Cancel"));
        if (button(ctx, "Cancel").clicked) tree.configuration_rename.reset();
        ImGui::PopID();
    }
}

void configuration_scope_row(UiContext& ctx, PartContext context, const FeatureDef& definition) {
    const Document& part = context.session.part;
    // Draws nothing when the part has no configurations or the feature has no values that could
    // differ between them.
    if (part.configurations.empty() || !has_configurable_values(definition)) return;
    ImGui::PushID("configuration_scope");
    weak_label(ctx, "Configuration: " + part.active_config.value_or(std::string(kBaseConfigurationName)));
    // A reference into the tab state, so a click takes effect at once and the second button
    // already shows the result of the first.
    bool& all = part_tab_state(context.session).edits_reach_all_configurations;
    if (menu_radio(ctx, "This configuration", !all)) all = false;
    ImGui::SameLine();
    if (menu_radio(ctx, "All configurations", all)) all = true;
    ImGui::PopID();
}

}  // namespace cad::ui
