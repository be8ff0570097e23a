// The component records of the tabs, by session number (component_state.h).
#include "ui/state/component_state.h"

#include <mutex>

#include "ui/state/session_records.h"

namespace cad::ui {

namespace {

// Shared with the private states an assembly refresh rebuilds on a job's thread.
using Records = SessionRecords<ComponentSessionState>;

Records& records() {
    static Records records;
    return records;
}

}  // namespace

ComponentSessionState& component_session(DocumentSession& session) {
    Records& all = records();
    std::lock_guard lock(all.mutex);
    return all.by_session[session.id];
}

const ComponentSessionState& component_session(const DocumentSession& session) {
    static const ComponentSessionState empty;
    Records& all = records();
    std::lock_guard lock(all.mutex);
    const auto found = all.by_session.find(session.id);
    return found == all.by_session.end() ? empty : found->second;
}

void forget_component_session(const DocumentSession& session) { records().take(session.id); }

}  // namespace cad::ui
