#pragma once
// The component half of the Properties panel's document and component group: the property
// overrides of the selected component of an assembly, each finished field edit one undo step
// "edit component property", and the hint shown while no component is selected.
// UI thread, inside the Properties panel.

#include <vector>

#include "cad_core/ids.h"
#include "document/title_block_rows.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;
class UiContext;

// The override rows of one component, filled from its own property map; empty when it is gone.
std::vector<PropertyRow> component_override_rows(const DocumentSession& session, const ComponentId& id);

// "Select a component to override its properties."
void component_override_hint(UiContext& ctx);
// The component's material, one of the stock materials (one undo step "set component material",
// none when it is the one it has); "From the part file" while it has none of its own.
void component_material_row(UiContext& ctx, DocumentSession& session, const ComponentId& id);
// The material row, "Blank fields inherit from the part file." and the rows. A field's text is
// committed when the field gives up the keyboard, so typing a word is one step, not one per
// keystroke; a row's Remove takes the component's own value away ("remove component property").
void component_override_body(UiContext& ctx, DocumentSession& session, const ComponentId& id);

// The collapsing section "Component properties" of assembly mode: the body for the selected
// component, else the hint.
void component_properties_section(UiContext& ctx, DocumentSession& session);

}  // namespace cad::ui
