// The component records of the tabs, by session number (component_state.h).
#include "ui/state/component_state.h"

#include <mutex>
#include <unordered_map>

namespace cad::ui {

namespace {

// Session numbers are unique within the process, so no tab ever finds another tab's record, and
// a record found stays its session's (the map's nodes keep their place as it grows). The map is
// shared with the private states an assembly refresh rebuilds on a job's thread, so it is only
// searched or changed under the lock.
struct Records {
    std::mutex mutex;
    std::unordered_map<std::uint64_t, ComponentSessionState> by_session;
};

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

void forget_component_session(const DocumentSession& session) {
    std::optional<ComponentSessionState> dropped;
    Records& all = records();
    std::lock_guard lock(all.mutex);
    const auto found = all.by_session.find(session.id);
    if (found == all.by_session.end()) return;
    dropped.emplace(std::move(found->second));
    all.by_session.erase(found);
}

}  // namespace cad::ui
