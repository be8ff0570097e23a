/*
 * Tells whether a body came from a sweep by following its key to the owning feature in the last
 * rebuild, then that feature to its node in the part.
 */
#include "ui/state/body_owners.h"

#include <variant>

#include "document/history.h"
#include "ui/state/app_state.h"
#include "ui/state/session_results.h"

namespace cad::ui {

bool body_built_by_sweep(const DocumentSession& session, const BodyEntry& body) {
    auto owner = session.rebuild_result().body_owners.find(body.key);
    if (owner == session.rebuild_result().body_owners.end()) return false;
    const FeatureNode* node = find_feature(session.part, owner->second);
    // An owner that find_feature does not find in the part answers false too.
    return node && std::holds_alternative<Sweep>(node->def);
}

}  // namespace cad::ui
