// The component property overrides of the Properties panel (component_overrides.h).
#include "ui/assembly/component_overrides.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/kit/property_row_fields.h"

#include <imgui.h>

#include "assembly/assembly_edits.h"
#include "assembly/assembly_undo.h"
#include "document/materials.h"
#include "document/properties.h"
#include "document/undo.h"
#include "ui/kit/dialog_rows.h"
#include "ui/kit/widgets.h"
#include "ui/sketch/relations_panel_widgets.h"
#include "ui/state/app_state.h"

namespace cad::ui {

std::vector<PropertyRow> component_override_rows(const DocumentSession& session, const ComponentId& id) {
    // Checked before the properties are read, so a stale id gives no rows.
    if (!find_component(session.assembly(), id)) return {};
    return property_rows(PropertyRowKind::ComponentOverride, component_custom_properties(session.assembly(), id));
}

void component_override_hint(UiContext& ctx) { weak_label(ctx, "Select a component to override its properties."); }

void component_material_row(UiContext& ctx, DocumentSession& session, const ComponentId& id) {
    // The map is a local copy, so the iterator into it stays valid for the whole function,
    // whatever happens to the document.
    const std::map<std::string, std::string> own = component_custom_properties(session.assembly(), id);
    const auto named = own.find(std::string(kMaterialProperty));
    // An empty stored value counts as no material of its own, just like a missing entry.
    const bool set = named != own.end() && !named->second.empty();
    std::optional<Material> chosen;
    ImGui::PushID("component_material");
    // The stored text is shown as it is, so a name outside the stock list still appears, with no
    // row highlighted.
    if (combo_begin(ctx, "Material", set ? std::string_view(named->second) : std::string_view("From the part file"))) {
        for (const MaterialRow& row : material_density_table({})) {
            if (selectable(ctx, row.name, set && named->second == row.name).clicked) chosen = row.material;
        }
        combo_end();
    }
    ImGui::PopID();
    // The edit goes straight to the undo wrapper, so this test is what keeps choosing the current
    // material from recording a step. It waits until the list is closed and the id popped.
    if (chosen && !(set && named->second == material_display_name(*chosen)))
        undo_set_component_material(session.assembly_history(), session.assembly(), id, *chosen);
}

void component_override_body(UiContext& ctx, DocumentSession& session, const ComponentId& id) {
    component_material_row(ctx, session, id);
    weak_label(ctx, "Blank fields inherit from the part file.");
    // Read after the material row, so a material chosen in this frame is already in these rows.
    const std::vector<PropertyRow> rows = component_override_rows(session, id);
    // The document's rows use the same keys: the component's get ids of their own.
    ImGui::PushID("component_overrides");
    // At most one edit comes back per frame, so one call records at most one property step.
    const std::optional<PropertyEdit> edit = property_row_fields(ctx, rows);
    ImGui::PopID();
    if (!edit) return;
    if (edit->remove) undo_remove_component_property(session.assembly_history(), session.assembly(), id, edit->key);
    else undo_edit_component_property(session.assembly_history(), session.assembly(), id, edit->key, edit->value);
}

void component_properties_section(UiContext& ctx, DocumentSession& session) {
    // While the section is closed, nothing below is looked up or drawn.
    if (!section_header(ctx, "Component properties", false)) return;
    // The selection can still hold an id whose component has gone; the lookup sends that case to
    // the hint as well.
    if (assembly_tab_state(session).selected_component &&
        find_component(session.assembly(), *assembly_tab_state(session).selected_component))
        component_override_body(ctx, session, *assembly_tab_state(session).selected_component);
    else component_override_hint(ctx);
}

}  // namespace cad::ui
