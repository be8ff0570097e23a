/*
 * Draws the assembly panel's rows for display states and configurations and turns clicks in them
 * into commands. The drop-downs get their lists from named_entries, which puts "Default" ahead of
 * the stored names. A click is only noted while a list is being drawn, and the command runs once
 * the ImGui scopes of the list are closed, because it can change the assembly that the rows read.
 * Text typed into the name fields and a rename in progress stay in the tab's session, so they last
 * from one frame to the next.
 */
#include "ui/assembly/display_states_section.h"

#include <imgui.h>

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ui/assembly/component_display_pane.h"
#include "ui/assembly/component_look.h"
#include "ui/assembly/core/assembly_panel_sections.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/assembly/core/component_state.h"
#include "ui/kit/access_writers.h"
#include "ui/kit/widgets.h"
#include "ui/state/app_state.h"
#include "ui/state/assembly_context.h"

namespace cad::ui {

namespace {

// Lower limits in pixels: on a panel too narrow for the row, the width left over can fall to zero
// or below, and ImGui reads a negative item width as an offset from the right edge.
constexpr float kConfigurationComboMinWidth = 48.0f;
constexpr float kConfigurationNameMinWidth = 24.0f;

// Shared by display states and configurations, whose maps differ only in the value type. The map's
// key order gives the row order: with "Closed" and "Open" stored and "Open" active, the result is
// Default (not active), Closed (not active), Open (active).
template <class Variant>
std::vector<ConfigurationEntry> named_entries(const std::map<std::string, Variant>& variants,
                                              const std::optional<std::string>& active) {
    std::vector<ConfigurationEntry> entries{{"Default", std::nullopt, !active}};
    entries.reserve(variants.size() + 1);
    // An empty optional never equals a string, so with nothing active no named entry is marked and
    // Default is the one chosen.
    for (const auto& [name, variant] : variants) entries.push_back({name, name, active == name});
    return entries;
}

// Gives a field that shows only its hint a name assistive tools and tests can find it by.
void name_field_node(UiContext& ctx, const Response& field, std::string_view name) {
    // The node is looked up only while the access tree is being recorded, and the field may have
    // no node in it, hence the null test.
    if (AccessNode* n = ctx.access().active() ? ctx.access().find(field.id) : nullptr) n->label = std::string(name);
}

// What a click in the display-state drop-down or its menu asked for; run after the list is drawn.
struct DisplayStateChoice {
    // Two levels of optional: the outer one is empty when no entry was clicked, the inner one is
    // empty when the click was on Default.
    std::optional<std::optional<std::string>> activate;
    std::optional<std::string> rename;
    std::optional<std::string> remove;
};

void display_state_dropdown(UiContext& ctx, DocumentSession& session, DisplayStateChoice& choice) {
    const std::string closed = session.assembly().active_display_state.value_or("Default");
    // The drop-down takes the width the label leaves, so that its arrow stays inside the panel. The
    // label is the drop-down's accessible name rather than a node of its own.
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Display state:");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(std::max(ImGui::GetContentRegionAvail().x, kConfigurationComboMinWidth));
    Response combo;
    const bool open = combo_begin(ctx, "##assembly_display_state", closed, &combo);
    if (AccessNode* n = ctx.access().active() ? ctx.access().find(combo.id) : nullptr) n->label = "Display state:";
    // A closed combo must not reach combo_end, which pairs only with a combo that opened.
    if (!open) return;
    for (const ConfigurationEntry& entry : display_state_entries(session.assembly())) {
        // The entry's label scopes the IDs below, so that the menu, which has the same ID string
        // in every row, is a separate popup for each state.
        ImGui::PushID(entry.label.c_str());
        if (selectable(ctx, entry.label, entry.active).clicked) choice.activate = entry.name;
        // Default has no name and so gets no menu: it can be neither renamed nor deleted. The
        // popup attaches to the item drawn last, so this call has to follow the entry's selectable
        // directly.
        if (entry.name && ImGui::BeginPopupContextItem("display-state-menu")) {
            if (selectable(ctx, "Rename", false).clicked) {
                choice.rename = *entry.name;
                ImGui::CloseCurrentPopup();
            }
            if (selectable(ctx, "Delete", false).clicked) {
                choice.remove = *entry.name;
                ImGui::CloseCurrentPopup();
            }
            ImGui::EndPopup();
        }
        ImGui::PopID();
    }
    combo_end();
}

void new_display_state_row(UiContext& ctx, AssemblyContext context) {
    std::string& name = component_session(context.session).display_state_name_input;
    // With 200 px available, a 70 px button and 8 px spacing, the field gets 122 px; with 90 px
    // available the sum gives 12, and the field is held at 24.
    const float field =
        std::max(ImGui::GetContentRegionAvail().x - button_width("New state") - ImGui::GetStyle().ItemSpacing.x,
                 kConfigurationNameMinWidth);
    name_field_node(ctx, text_field(ctx, "##new_display_state", name, "New display state", field), "New display state");
    ImGui::SameLine();
    if (button(ctx, "New state").clicked) display_state_panel_action(context);
}

void rename_display_state_row(UiContext& ctx, AssemblyContext context) {
    // A reference into the session's record: typing edits new_name in place, and emptying the
    // optional ends the row.
    std::optional<DisplayStateRename>& rename =
        assembly_tab_state(context.session).display_states_state.display_state_rename;
    if (!rename) return;
    ImGui::PushID("rename_display_state");
    ImGui::AlignTextToFramePadding();
    label(ctx, fmt::format("Rename {}:", rename->old_name));
    ImGui::SameLine();
    // Three items on the line after the label, the field and two buttons, leave two gaps to
    // subtract.
    const float buttons = button_width("OK") + button_width("Cancel") + 2 * ImGui::GetStyle().ItemSpacing.x;
    const float field = std::max(ImGui::GetContentRegionAvail().x - buttons, kConfigurationNameMinWidth);
    name_field_node(ctx, text_field(ctx, "##new_name", rename->new_name, {}, field), "New display state name");
    ImGui::SameLine();
    const bool ok = button(ctx, "OK").clicked;
    ImGui::SameLine();
    const bool cancel = button(ctx, "Cancel").clicked;
    ImGui::PopID();
    // Acts only after both buttons are drawn and the ID is popped. The names are moved out and the
    // record emptied before the command runs, so the command works on its own copy.
    if (ok) {
        // The operation refuses a taken or empty name with its own message; the row ends anyway.
        const DisplayStateRename done = *std::exchange(rename, std::nullopt);
        rename_display_state_command(context, done.old_name, done.new_name);
    } else if (cancel) {
        rename.reset();
    }
}

}  // namespace

std::vector<ConfigurationEntry> display_state_entries(const AssemblyDoc& assembly) {
    return named_entries(assembly.display_states, assembly.active_display_state);
}

std::vector<ConfigurationEntry> assembly_configuration_entries(const AssemblyDoc& assembly) {
    return named_entries(assembly.configurations, assembly.active_configuration);
}

void display_states_section(UiContext& ctx, AssemblyContext context) {
    ImGui::PushID("display_states");
    DisplayStateChoice choice;
    display_state_dropdown(ctx, context.session, choice);
    new_display_state_row(ctx, context);
    rename_display_state_row(ctx, context);
    ImGui::PopID();

    // From here on the assembly may change; the drop-down, its popups and the ID scope are
    // finished. The rename row was drawn above, so a rename chosen now first appears in the next
    // frame.
    if (choice.activate) activate_display_state(context, *choice.activate);
    if (choice.rename)
        assembly_tab_state(context.session).display_states_state.display_state_rename =
            DisplayStateRename{*choice.rename, *choice.rename};
    if (choice.remove) delete_display_state_command(context, *choice.remove);

    // One row per component in the document's order; the ids are copied first, since a row's
    // edit may change the list.
    if (context.session.assembly().components.empty()) return;
    std::vector<ComponentId> ids;
    ids.reserve(context.session.assembly().components.size());
    for (const ComponentInstance& component : context.session.assembly().components) ids.push_back(component.id);
    component_display_pane(ctx, context.session, ids);
}

void configuration_row(UiContext& ctx, AssemblyContext context) {
    // Refers to the live document, so it is read for the last time before the switch at the end of
    // the function.
    const std::optional<std::string>& active = context.session.assembly().active_configuration;
    const std::string closed = active.value_or("Default");
    std::optional<std::optional<std::string>> chosen;
    ImGui::PushID("configuration_row");
    ImGui::AlignTextToFramePadding();
    label(ctx, "Configuration:");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(std::max(ImGui::GetContentRegionAvail().x, kConfigurationComboMinWidth));
    Response combo;
    const bool open = combo_begin(ctx, "##assembly_configuration", closed, &combo);
    if (open) {
        for (const ConfigurationEntry& entry : assembly_configuration_entries(context.session.assembly())) {
            ImGui::PushID(entry.label.c_str());
            if (selectable(ctx, entry.label, entry.active).clicked) chosen = entry.name;
            ImGui::PopID();
        }
        combo_end();
    }
    label_assembly_configuration_node(ctx, combo.id, active);
    // The combo can be as narrow as 48 px and cut the name off, so hovering shows it whole. The
    // "%s" keeps a percent sign in a name from being read as a format.
    if (combo.hovered) ImGui::SetTooltip("%s", closed.c_str());
    ImGui::PopID();
    if (chosen) switch_assembly_configuration_ui(context, *chosen);
}

void new_configuration_row(UiContext& ctx, AssemblyContext context) {
    // The button keeps to the right edge; the name field takes what is left before it.
    ImGui::PushID("new_configuration_row");
    // This local hides the button function, which is why the call below is written with its full
    // namespace.
    const float button = button_width("New configuration");
    const float field = std::max(ImGui::GetContentRegionAvail().x - button - ImGui::GetStyle().ItemSpacing.x,
                                 kConfigurationNameMinWidth);
    const Response name = text_field(ctx, "##new_configuration_name",
                                     assembly_tab_state(context.session).configuration_name_input, "Name", field);
    label_new_configuration_name_node(ctx, name.id);
    ImGui::SameLine();
    const bool create = ::cad::ui::button(ctx, "New configuration").clicked;
    ImGui::PopID();
    if (create) new_configuration_from_panel(context);
}

}  // namespace cad::ui
