// The component records of the tabs, by session number (component_state.h).
#include "ui/state/component_state.h"

#include <unordered_map>

namespace cad::ui {

namespace {

// Session numbers are unique within the process, so no tab ever finds another tab's record.
std::unordered_map<std::uint64_t, ComponentSessionState>& records() {
    static std::unordered_map<std::uint64_t, ComponentSessionState> by_session;
    return by_session;
}

}  // namespace

ComponentSessionState& component_session(DocumentSession& session) { return records()[session.id]; }

const ComponentSessionState& component_session(const DocumentSession& session) {
    static const ComponentSessionState empty;
    const auto found = records().find(session.id);
    return found == records().end() ? empty : found->second;
}

void forget_component_session(const DocumentSession& session) { records().erase(session.id); }

}  // namespace cad::ui
