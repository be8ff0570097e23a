#include "support/selected_component_origin.h"

#include "document/assembly_doc.h"
#include "ui/assembly/assembly_tab_state.h"

namespace cad::test {

std::optional<Vec3> selected_component_origin(const ui::DocumentSession& state) {
    const std::optional<ComponentId>& selected = assembly_tab_state(state).selected_component;
    if (!selected) return std::nullopt;
    const ComponentInstance* component = find_component(state.assembly(), *selected);
    if (!component) return std::nullopt;
    return component->transform.translation;
}

}  // namespace cad::test
