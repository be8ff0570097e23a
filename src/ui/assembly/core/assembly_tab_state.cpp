/*
 * Both overloads reach into the session's assembly slot for the same type, so read-only and
 * changing callers see one state.
 */
#include "ui/assembly/core/assembly_tab_state.h"

#include "ui/state/document_session.h"

namespace cad::ui {

AssemblyTabState& assembly_tab_state(DocumentSession& session) {
    return session.wings[Wing::Assembly].get<AssemblyTabState>();
}
const AssemblyTabState& assembly_tab_state(const DocumentSession& session) {
    return session.wings[Wing::Assembly].get<AssemblyTabState>();
}

}  // namespace cad::ui
