// The component records of the tabs, in the assembly wing's slot of each (component_state.h).
#include "ui/assembly/core/component_state.h"

#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/state/document_session.h"

namespace cad::ui {

ComponentSessionState& component_session(DocumentSession& session) { return assembly_tab_state(session).components; }

const ComponentSessionState& component_session(const DocumentSession& session) {
    return assembly_tab_state(session).components;
}

void forget_component_session(DocumentSession& session) {
    component_session(session) = {};
    assembly_tab_state(session).isolated_components.reset();
    assembly_tab_state(session).configuration_name_input.clear();
}

}  // namespace cad::ui
