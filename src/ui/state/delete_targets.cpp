/*
 * Reads the selection against the live part to list what can be deleted, lets a tree row's Delete
 * widen to that list, and queues requests in the session without deleting anything itself.
 */
#include "ui/state/delete_targets.h"

#include <algorithm>

#include "document/history.h"
#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

bool contains_target(std::span<const DeleteTarget> list, const DeleteTarget& t) {
    return std::ranges::any_of(list, [&](const DeleteTarget& x) { return same_delete_target(x, t); });
}

}  // namespace

std::vector<DeleteTarget> part_delete_targets(const DocumentSession& session) {
    const Document& part = session.part;
    std::vector<DeleteTarget> targets;
    const auto add = [&](const DeleteTarget& t) {
        if (!contains_target(targets, t)) targets.push_back(t);
    };
    for (const SelectionItem& item : session.selection) {
        if (item.kind == SelectionKind::Sketch) {
            // Both sketch kinds share one selection kind, so the id is tried in each container; an
            // id found in neither adds nothing.
            const SketchId id(item.id);
            if (part.sketches.contains(id)) add(DeleteTarget::sketch(id));
            else if (part.sketches_3d.contains(id)) add(DeleteTarget::sketch_3d(id));
        } else if (item.kind == SelectionKind::Feature) {
            if (find_feature(part, FeatureId(item.id))) add(DeleteTarget::feature(FeatureId(item.id)));
        }
    }
    return targets;
}

std::vector<DeleteTarget> tree_item_delete_targets(const DocumentSession& session, const DeleteTarget& clicked) {
    std::vector<DeleteTarget> selected = part_delete_targets(session);
    // With A and B selected, clicking A returns both, while clicking C returns C alone.
    if (selected.size() > 1 && contains_target(selected, clicked)) return selected;
    return {clicked};
}

void request_delete(DocumentSession& session, std::span<const DeleteTarget> targets) {
    if (targets.empty() || session.pending_delete()) return;
    // The targets are copied, so the caller's span need not outlive the call.
    session.delete_requests().push_back({{targets.begin(), targets.end()}});
}

}  // namespace cad::ui
