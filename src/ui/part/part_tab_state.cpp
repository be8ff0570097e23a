/*
 * Both pairs of accessors reach the same object in the tab's part slot:
 * part_live_tab(session.wings) is the `live` member of part_tab_state(session).
 */
#include "ui/part/part_tab_state.h"

#include <cstdint>

#include "ui/state/document_session.h"

namespace cad::ui {

PartTabState& part_tab_state(DocumentSession& session) { return session.wings[Wing::Part].get<PartTabState>(); }
const PartTabState& part_tab_state(const DocumentSession& session) {
    return session.wings[Wing::Part].get<PartTabState>();
}

PartLiveTabState& part_live_tab(WingSlots& tab_wings) { return tab_wings[Wing::Part].get<PartTabState>().live; }
const PartLiveTabState& part_live_tab(const WingSlots& tab_wings) {
    return tab_wings[Wing::Part].get<PartTabState>().live;
}

void forget_typed_equations(DocumentSession& session) {
    EquationsEditState& typed = part_tab_state(session).equations_edit;
    // Set aside first because the assignment below resets the whole struct, its tab included.
    const std::uint64_t tab = typed.session;
    typed = EquationsEditState{};
    typed.session = tab;
}

}  // namespace cad::ui
