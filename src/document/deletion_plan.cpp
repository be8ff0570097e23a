/*
 * Works out a deletion on sets and leaves the document as it is. The targets fill one set each for
 * features, 2D sketches and 3D sketches; children and absorbed sketches then widen them, and the
 * features that stay but fail follow from the result. Reference takeovers depend on the set of
 * deleted features, so they are worked out before dependants are sought and again once children
 * have joined. Only at the end are the sets turned into lists in a stable order.
 */
#include "document/deletion_plan.h"
#include "document/delete_target.h"

#include <algorithm>
#include <optional>
#include <set>
#include <unordered_set>

#include "document/feature_deps.h"
#include "document/history.h"
#include "document/rebuild_bookkeeping.h"
#include "document/rebuild_plan.h"

namespace cad {

// An id enters the list at its first use: features using sketches B, A, B with a free sketch C
// give B, A, C. Ids that are not 2D sketches of the document are skipped.
std::vector<SketchId> feature_tree_sketch_order(const Document& document) {
    std::vector<SketchId> order;
    std::set<SketchId> listed;
    for (const FeatureNode& node : document.features) {
        for (const SketchId& id : feature_sketch_ids(node.def)) {
            if (document.sketches.contains(id) && listed.insert(id).second) order.push_back(id);
        }
    }
    for (const auto& [id, node] : document.sketches) {
        if (listed.insert(id).second) order.push_back(id);
    }
    return order;
}

namespace {

// The order comes from `order` alone, which matters because a hash set has none of its own; a
// member missing from `order` is dropped.
template <class Id, class Set>
std::vector<Id> in_order(std::span<const Id> order, const Set& members) {
    std::vector<Id> out;
    for (const Id& id : order) {
        if (members.contains(id)) out.push_back(id);
    }
    return out;
}

std::vector<FeatureId> history_ids(const Document& document) {
    std::vector<FeatureId> ids;
    ids.reserve(document.features.size());
    for (const FeatureNode& node : document.features) ids.push_back(node.id);
    return ids;
}

}  // namespace

DeletePlan apply_confirmed_delete(const Document& document, const FeatureOutcomes& outcomes,
                                  std::span<const DeleteTarget> targets, bool delete_absorbed, bool delete_children) {
    std::unordered_set<FeatureId> f;
    std::set<SketchId> s;
    std::set<SketchId> s3;
    std::set<SketchId> released;
    std::unordered_set<FeatureId> failing;

    for (const DeleteTarget& t : targets) {
        switch (t.kind) {
            case DeleteTargetKind::Feature:
                // Targets that no longer exist are dropped here, so the later steps work only with
                // items the document holds.
                if (find_feature(document, FeatureId(t.id))) f.insert(FeatureId(t.id));
                break;
            case DeleteTargetKind::Sketch:
                if (document.sketches.contains(SketchId(t.id))) s.insert(SketchId(t.id));
                break;
            case DeleteTargetKind::Sketch3d:
                if (document.sketches_3d.contains(SketchId(t.id))) s3.insert(SketchId(t.id));
                break;
            default: break;  // not a part item
        }
    }

    // The features that use a deleted sketch, for the children and the failing features alike.
    const auto sketch_users = [&] {
        // May repeat a feature that uses two deleted sketches; the callers insert into sets.
        std::vector<FeatureId> users;
        for (const std::set<SketchId>* sketches : {&s, &s3}) {
            for (const SketchId& id : *sketches) {
                for (const FeatureId& user : features_using_sketch(document, id)) users.push_back(user);
            }
        }
        return users;
    };

    // The part as the rebuild after the deletion sees it: the references that an earlier feature
    // takes over no longer name a deleted one, so only what really loses a reference depends on
    // the deletion. A copy is made only when something is handed over.
    std::vector<ReferenceTakeover> takeovers;
    std::optional<Document> taken_over;
    const auto hand_over = [&] {
        takeovers = reference_takeovers(document, outcomes, f);
        // A copy from an earlier run must go first, or dependants would be read from outdated
        // takeovers.
        taken_over.reset();
        if (takeovers.empty()) return;
        taken_over.emplace(document);
        apply_reference_takeovers(*taken_over, takeovers);
    };
    const auto dependants_of = [&](const FeatureId& root) {
        return dependent_features(taken_over ? *taken_over : document, root);
    };
    hand_over();

    if (delete_children) {
        for (const FeatureId& user : sketch_users()) f.insert(user);
        // Copied because inserting into an unordered set can rehash it and invalidate the
        // iterators of a running loop.
        const std::vector<FeatureId> roots(f.begin(), f.end());
        for (const FeatureId& root : roots) {
            for (const FeatureId& dependant : dependants_of(root)) f.insert(dependant);
        }
        // The deleted set has grown: a feature that was to take over a reference may now be going
        // itself.
        hand_over();
    }

    // Absorbed sketches: those that only deleted features consumed.
    std::set<SketchId> absorbed;
    for (const FeatureNode& node : document.features) {
        if (!f.contains(node.id)) continue;
        for (const SketchId& id : feature_sketch_ids(node.def)) absorbed.insert(id);
    }
    for (const SketchId& id : absorbed) {
        if (s.contains(id) || s3.contains(id)) continue;
        const auto users = features_using_sketch(document, id);
        // One surviving user keeps the sketch as it is: with users A and B and only A deleted, it
        // is neither deleted nor released.
        if (!std::ranges::all_of(users, [&](const FeatureId& user) { return f.contains(user); })) continue;
        const bool is_2d = document.sketches.contains(id);
        const bool is_3d = !is_2d && document.sketches_3d.contains(id);
        if (delete_absorbed) {
            if (is_2d) s.insert(id);
            else if (is_3d) s3.insert(id);
        } else if (is_2d) {
            // Only 2D sketches are listed as released; an absorbed 3D sketch that stays appears
            // nowhere in the plan.
            released.insert(id);
        }
    }

    // Failing features: the users of deleted sketches and what depends on a deletion or on a
    // failing feature for more than what it passed on.
    for (const FeatureId& user : sketch_users()) {
        // Sketches added as absorbed bring in nothing new here, since all their users are already
        // being deleted.
        if (!f.contains(user)) failing.insert(user);
    }
    std::vector<FeatureId> failing_in_history =
        features_failing_after_deletion(taken_over ? *taken_over : document, outcomes, f, std::move(failing));

    const std::vector<FeatureId> history = history_ids(document);
    const std::vector<SketchId> tree = feature_tree_sketch_order(document);
    DeletePlan plan;
    plan.features = in_order<FeatureId>(history, f);
    plan.sketches = in_order<SketchId>(tree, s);
    plan.sketches_3d.assign(s3.begin(), s3.end());
    plan.released_sketches = in_order<SketchId>(tree, released);
    plan.failing_features = std::move(failing_in_history);
    plan.takeovers = std::move(takeovers);
    return plan;
}

}  // namespace cad
