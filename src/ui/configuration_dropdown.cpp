/*
 * Draws the configuration chooser and the two inline rows that create and rename configurations.
 * The dropdown lists the entries built from the document and passes a pick to
 * cmd_switch_to_base_configuration. Its new-configuration button only flips a flag in the feature
 * tree state; configuration_popups reads that flag, and the rename request beside it, to decide
 * which rows to draw. The typed names live in the same state, so they last from frame to frame.
 */
#include "ui/configuration_dropdown.h"

#include <imgui.h>

#include "ui/access_writers.h"
#include "ui/app_state.h"
#include "ui/part_commands.h"
#include "ui/tree_menus.h"
#include "ui/widgets.h"

namespace cad::ui {

// Default comes first, has no name and is active when the document names no active configuration.
// With configurations A and B and B active, the rows are Default, A, B and only B is marked.
std::vector<ConfigurationEntry> configuration_entries(const Document& document) {
    std::vector<ConfigurationEntry> entries{{"Default", std::nullopt, !document.active_config}};
    for (const auto& [name, config] : document.configurations)
        entries.push_back({name, name, document.active_config == name});
    return entries;
}

void configuration_dropdown(UiContext& ctx, AppState& state) {
    // The rows are copies, so the loop below does not walk the document's own configurations while
    // a row's menu may act on them.
    const std::vector<ConfigurationEntry> entries = configuration_entries(state.part);
    const std::string shown = state.part.active_config.value_or("Default");
    // The outer optional tells whether a row was clicked, the inner one which: an empty inner
    // value is a click on Default, which an ordinary optional could not tell from no click.
    std::optional<std::optional<std::string>> switch_to;
    ImGui::PushID("config_dropdown");
    ImGui::SetNextItemWidth(160);
    if (combo_begin(ctx, "Configuration##config_dropdown", shown)) {
        for (const ConfigurationEntry& e : entries) {
            // Each row's menu uses the same popup name, so the label on the ID stack is what keeps
            // the menus apart.
            ImGui::PushID(e.label.c_str());
            if (selectable(ctx, e.label, e.active).clicked) switch_to = e.name;
            // The popup attaches to the last item drawn, so this has to follow the selectable
            // directly. Default has no name and therefore no menu.
            if (e.name && ImGui::BeginPopupContextItem("configuration-menu")) {
                configuration_row_menu(ctx, state, *e.name);
                ImGui::EndPopup();
            }
            ImGui::PopID();
        }
        combo_end();
    }
    ImGui::SameLine();
    if (button(ctx, "+New configuration").clicked) {
        FeatureTreeState& tree = state.tree;
        tree.new_configuration_open = !tree.new_configuration_open;
        tree.new_configuration_name.clear();
    }
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("New configuration");
    ImGui::PopID();
    // Runs after the combo is closed and the ID stack is back in balance.
    if (switch_to) cmd_switch_to_base_configuration(state, *switch_to);
}

void configuration_popups(UiContext& ctx, AppState& state) {
    FeatureTreeState& tree = state.tree;
    if (tree.new_configuration_open) {
        ImGui::PushID("new-configuration-row");
        ImGui::SetNextItemWidth(140);
        const Response name =
            text_field(ctx, "##new-configuration-name", tree.new_configuration_name, "Configuration name");
        label_new_configuration_name_node(ctx, name.id);
        ImGui::SameLine();
        if (button(ctx, "Create").clicked) {
            tree.new_configuration_open = false;
            new_configuration_command(state, tree.new_configuration_name);
        }
        ImGui::SameLine();
        if (button(ctx, "Cancel").clicked) tree.new_configuration_open = false;
        ImGui::PopID();
    }
    if (tree.configuration_rename) {
        // Copied because OK resets the optional before the rename command uses the old name.
        const std::string old_name = *tree.configuration_rename;
        ImGui::PushID("rename-configuration-row");
        label(ctx, "Rename '" + old_name + "' to:");
        ImGui::SameLine();
        ImGui::SetNextItemWidth(140);
        text_field(ctx, "##rename-configuration", tree.configuration_rename_buffer);
        ImGui::SameLine();
        if (button(ctx, "OK").clicked) {
            tree.configuration_rename.reset();
            rename_configuration_command(state, old_name, tree.configuration_rename_buffer);
        }
        ImGui::SameLine();
        if (button(ctx, "Cancel").clicked) tree.configuration_rename.reset();
        ImGui::PopID();
    }
}

}  // namespace cad::ui
