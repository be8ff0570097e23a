#include "document/rebuild_reuse.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <variant>

#include "document/history.h"
#include "document/rebuild_bookkeeping.h"
#include "document/rebuild_plan.h"

namespace cad {

namespace {

// The bodies whose creating features must be built again when the feature is: the bodies its
// build takes out of the part. Rebuilding it against a reused creator would find the creator's
// outcome already stripped of the body by the previous build.
std::vector<FeatureId> bodies_taken(const Document& document, const FeatureNode& node) {
    std::vector<FeatureId> out;
    if (const auto* combine = std::get_if<Combine>(&node.def)) {
        for (const auto& body : combine->tool_bodies) out.push_back(creator_feature_id(document, body));
    } else if (const auto* knit = std::get_if<Knit>(&node.def)) {
        for (std::size_t k = 1; k < knit->bodies.size(); ++k)
            out.push_back(creator_feature_id(document, knit->bodies[k]));
    } else if (const auto* remove = std::get_if<DeleteKeepBody>(&node.def)) {
        if (remove->keep) {
            for (const auto& other : document.features) out.push_back(other.id);
        } else {
            for (const auto& body : remove->bodies) out.push_back(feature_id_of(body));
        }
    }
    return out;
}

}  // namespace

std::vector<bool> reuse_and_invalidate(Document& document, RebuildState& state) {
    const std::size_t n = document.features.size();
    const auto positions = first_positions(document);

    // Bodies that come back because the feature that absorbed them is no longer built: the
    // features from the first of their creators on must be built again.
    std::optional<std::size_t> released_from;
    for (const FeatureId& body : released_body_ids(document, state.outcomes)) {
        auto it = positions.find(body);
        if (it == positions.end()) continue;
        released_from = released_from ? std::min(*released_from, it->second) : it->second;
    }
    if (released_from) invalidate_features_from_position(document, *released_from);

    std::vector<bool> needs_build(n, false);
    bool stale = false;
    for (std::size_t i = 0; i < n; ++i) {
        FeatureNode& node = document.features[i];
        if (feature_excluded(node, i, document.rollback_index)) {
            // The body it made no longer exists, whichever pass follows.
            drop_own_body_kind(document, node);
            drop_bend_records(document, node.id);
            if (state.outcomes.erase(node.id) > 0) {
                state.meshes.erase(node.id);
                stale = true;
                invalidate_features_from_position(document, i + 1);
            }
            node.status = feature_status::Suppressed{};
            continue;
        }
        if (stale) {
            needs_build[i] = true;
            continue;
        }
        bool build = document.features_to_rebuild.contains(node.id);
        if (!build) {
            auto cached = state.outcomes.find(node.id);
            if (cached == state.outcomes.end()) {
                build = true;
            } else if (const auto& body = cached->second.body_id) {
                auto creator = positions.find(feature_id_of(*body));
                build = creator == positions.end() || creator->second > i;
            }
        }
        if (build) {
            needs_build[i] = true;
            stale = true;
        }
    }

    // A feature that takes bodies out of the part and is built again needs those bodies back:
    // start the build at the earliest creator of a body it takes, so the creator is built and
    // not reused without its body. Starting earlier may take in more such features, so repeat.
    auto first = std::find(needs_build.begin(), needs_build.end(), true);
    if (first == needs_build.end()) return needs_build;
    const std::size_t first_built = static_cast<std::size_t>(first - needs_build.begin());
    std::size_t from = first_built;
    std::size_t scan_end = n;
    for (;;) {
        std::size_t earliest = from;
        for (std::size_t m = from; m < scan_end; ++m) {
            const FeatureNode& node = document.features[m];
            if (feature_excluded(node, m, document.rollback_index)) continue;
            for (const FeatureId& body : bodies_taken(document, node)) {
                auto creator = positions.find(body);
                if (creator != positions.end()) earliest = std::min(earliest, creator->second);
            }
        }
        if (earliest == from) break;
        scan_end = from;  // the features from `from` on were looked at already
        from = earliest;
    }
    if (from < first_built) {
        invalidate_features_from_position(document, from);
        for (std::size_t i = from; i < first_built; ++i)
            if (!feature_excluded(document.features[i], i, document.rollback_index)) needs_build[i] = true;
    }
    return needs_build;
}

}  // namespace cad
