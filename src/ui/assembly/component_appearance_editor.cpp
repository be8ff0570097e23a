// The component appearance and configuration editors (component_appearance_editor.h).
#include "ui/assembly/component_appearance_editor.h"

#include <imgui.h>

#include <algorithm>

#include <fmt/format.h>

#include "assembly/assembly_edits.h"
#include "assembly/assembly_undo.h"
#include "document/undo.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/component_commands.h"
#include "ui/assembly/component_look.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/kit/access_writers.h"
#include "ui/kit/appearance_rows.h"
#include "ui/kit/menu_items.h"
#include "ui/kit/widgets.h"
#include "ui/state/app_state.h"
#include "ui/state/assembly_context.h"
#include "ui/state/keyed_searches.h"

namespace cad::ui {

namespace {

// Edits a component's appearance override and the configuration it uses, keeping no state here
// between frames. The appearance panel reads the current look from the assembly, lets its rows
// change a local copy and passes that copy to the step function, which previews a difference and
// commits when the gesture ends. The configuration list is drawn from the cached part model, and a
// choice goes through the undo history before the assembly is refreshed. This helper decides
// whether a clear covers the whole selection; it asks two places because the primary component is
// stored apart from the others.
bool is_selected(const DocumentSession& session, const ComponentId& id) {
    return assembly_tab_state(session).selected_component == id ||
           assembly_tab_state(session).selected_components.contains(id);
}

}  // namespace

// ---- appearance

Appearance appearance_editor_value(const DocumentSession& session, const ComponentId& id) {
    const ComponentInstance* component = find_component(session.assembly(), id);
    if (component && component->appearance) return *component->appearance;
    return kDefaultComponentAppearance;
}

void appearance_editor_step(DocumentSession& session, const ComponentId& id, const Appearance& edited,
                            bool gesture_ended) {
    // The preview records the look before the gesture, and commits an edit still pending on
    // another component first: replacing it would leave that colour shown with no way to undo it.
    if (!(edited == appearance_editor_value(session, id))) preview_component_appearance(session, id, edited);
    // Runs after the preview, so a value changed in the very frame of the release still belongs to
    // the committed step.
    if (gesture_ended) set_selected_components_appearance(session);
}

void clear_component_appearance(DocumentSession& session, const ComponentId& id) {
    // With A as primary and B, C as the others, clearing from B's menu clears all three, while
    // clearing from an unselected D touches D alone.
    if (is_selected(session, id)) set_component_appearance(session, selected_component_ids(session), std::nullopt);
    else set_one_component_appearance(session, id, std::nullopt);
}

void component_appearance_editor(UiContext& ctx, DocumentSession& session, const ComponentId& id) {
    // The id in the salt keeps the ImGui state of one component's controls apart from another's.
    // The push needs its pop at the end, so an early return must not be added between them.
    const std::string salt = "component_appearance" + id.to_string();
    ImGui::PushID(salt.c_str());
    label(ctx, "Appearance");
    ImGui::Separator();
    // The rows write to this copy; the assembly changes through the step below, which compares the
    // copy with the stored look.
    Appearance edited = appearance_editor_value(session, id);
    const bool gesture_ended = appearance_rows(ctx, edited, "Component color");
    // Any pointer release counts as the end of the gesture, even one the rows did not report
    // themselves.
    appearance_editor_step(session, id, edited, ctx.input().any_released() || gesture_ended);
    ImGui::Separator();
    const Response clear = button(ctx, "Clear (use part colors)");
    const std::string_view hover = "Remove the component override and show the colors the part defines";
    // ImGui answers this for the last item submitted, so it has to follow the button directly.
    if (ImGui::IsItemHovered()) show_hover_text(hover);
    (void)describe_hover_node(ctx, clear.id, hover);
    // The step above has already run, so an edit ended by this frame's release is committed before
    // the override is removed.
    if (clear.clicked) {
        clear_component_appearance(session, id);
        ImGui::CloseCurrentPopup();
    }
    ImGui::PopID();
}

// ---- configuration

std::vector<std::string> component_configuration_choices(const DocumentSession& session, const ComponentId& id) {
    const ComponentInstance* component = find_component(session.assembly(), id);
    if (!component) return {};
    std::vector<std::string> names;
    const std::filesystem::path part = component_model_key(session.file_path, *component).path;
    // Any configuration's model holds the whole part document and so every configuration name.
    if (const auto keys = documents_with_path(assembly_tab_state(session).component_model_cache, part); !keys.empty()) {
        const ComponentModel& model = assembly_tab_state(session).component_model_cache.at(keys.front());
        for (const auto& [name, configuration] : model.document.configurations) names.push_back(name);
    }
    std::ranges::sort(names);
    // Appended after the sort, so a choice the part does not define stands last: "Long", "Short",
    // then "Old". With no cached model the list holds that choice alone, or nothing when the
    // component uses the default.
    if (component->configuration && std::ranges::find(names, *component->configuration) == names.end())
        names.push_back(*component->configuration);
    return names;
}

void choose_component_configuration(AssemblyContext context, const ComponentId& id,
                                    const std::optional<std::string>& configuration) {
    const ComponentInstance* component = find_component(context.session.assembly(), id);
    // The same choice again would leave an undo step that restores nothing.
    if (!component || component->configuration == configuration) return;
    if (!undo_set_component_configuration(context.session.assembly_history(), context.session.assembly(), id,
                                          configuration))
        return;
    // The report was made with the previous configuration, so it goes before the refresh.
    assembly_tab_state(context.session).mate_solve_report.reset();
    mark_assembly_changed(context.session);
    context.status_text = fmt::format("Changed component configuration to {}", configuration.value_or("Default"));
}

void component_configuration_editor(UiContext& ctx, AssemblyContext context, const ComponentId& id,
                                    const std::optional<std::string>& current) {
    const ComponentInstance* component = find_component(context.session.assembly(), id);
    if (!component) return;
    const std::string name = component->name;
    const std::vector<std::string> choices = component_configuration_choices(context.session, id);
    const std::string shown = current.value_or("Default");
    label(ctx, "Configuration:");
    ImGui::SameLine();
    const std::string combo_id = "##assembly_component_configuration" + id.to_string();
    Response combo;
    // The outer optional tells whether an entry was clicked, the inner one which: an empty inner
    // value means "Default". Assigning std::nullopt directly would clear the outer one and lose
    // the click, hence the explicitly typed empty value below.
    std::optional<std::optional<std::string>> chosen;
    const bool open = combo_begin(ctx, combo_id, shown, &combo);
    (void)label_component_configuration_node(ctx, combo.id, name, shown);
    if (open) {
        if (selectable(ctx, "Default", !current).clicked) chosen = std::optional<std::string>();
        for (const std::string& choice : choices)
            if (selectable(ctx, choice, current == choice).clicked) chosen = choice;
        combo_end();
    }
    // Applied once the list is closed, so the component does not change while its entries are
    // still being drawn.
    if (chosen) choose_component_configuration(context, id, *chosen);
}

}  // namespace cad::ui
