/*
 * Looks up the assembly tab's selected id and returns that component's translation. The id can
 * outlast its component, so a failed lookup gives none as well.
 */
#include "support/selected_component_origin.h"

#include "document/assembly_doc.h"
#include "ui/assembly/core/assembly_tab_state.h"

namespace cad::test {

std::optional<Vec3> selected_component_origin(const ui::DocumentSession& session) {
    const std::optional<ComponentId>& selected = assembly_tab_state(session).selected_component;
    if (!selected) return std::nullopt;
    const ComponentInstance* component = find_component(session.assembly(), *selected);
    if (!component) return std::nullopt;
    return component->transform.translation;
}

}  // namespace cad::test
