/*
 * Walks the history once, replaying each feature's cached outcome or building it, and keeps a list
 * of the bodies alive at that point. A build takes its input shape from that list and writes its
 * result both there and into state.outcomes, which later builds read through their context. Once a
 * feature is built, or an excluded one loses its outcome, nothing after it is reused. The list
 * moves into state.bodies when the loop has ended, and finish_rebuild_pass relies on that.
 */
#include "document/rebuild_sequential.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "cad_core/log.h"
#include "document/configurations.h"
#include "document/rebuild_bends.h"
#include "document/rebuild_bookkeeping.h"
#include "document/rebuild_plan.h"
#include "document/rebuild_planes.h"

namespace cad {

namespace {

// Finds where the feature that created a body stands in the history; none when that feature is no
// longer there, which callers treat as a reason not to reuse or restore the body.
std::optional<std::size_t> position_in(const std::unordered_map<FeatureId, std::size_t>& positions,
                                       const BodyId& body) {
    auto it = positions.find(feature_id_of(body));
    if (it == positions.end()) return std::nullopt;
    return it->second;
}

// Tries the expected position first and scans only when the id there differs. The pointer leads
// into document.features, so it holds only as long as that vector is not resized.
FeatureNode* node_with_id(Document& document, std::size_t hint, const FeatureId& id) {
    if (hint < document.features.size() && document.features[hint].id == id) return &document.features[hint];
    for (auto& node : document.features)
        if (node.id == id) return &node;
    return nullptr;
}

// Stores a failed feature's outcome and drops its mesh unless the shape stayed the same.
void store_failed_outcome(RebuildState& state, const FeatureId& id, const std::optional<FeatureOutcome>& previous,
                          std::optional<ShapeHandle> shape, std::optional<BodyId> body) {
    // Without an earlier outcome, the failure counts as unchanged only if it has no shape. Going
    // from shape 7 to 7 keeps the mesh; from 7 to 4, or from 7 to none, erases it.
    const bool unchanged = previous ? previous->body == shape : !shape.has_value();
    FeatureOutcome failed;
    failed.body = shape;
    failed.body_id = body;
    state.outcomes[id] = std::move(failed);
    if (!unchanged) state.meshes.erase(id);
}

UuidBytes new_key(const LiveBodies& live) { return live.fresh_keys ? next_uuid() : UuidBytes{}; }

}  // namespace

std::vector<BodyId> LiveBodies::body_ids() const {
    std::vector<BodyId> out;
    out.reserve(entries.size());
    for (const auto& entry : entries) out.push_back(entry.body);
    return out;
}

std::optional<ShapeHandle> LiveBodies::shape_of(const BodyId& body) const {
    auto it = index.find(body);
    if (it == index.end()) return std::nullopt;
    return entries[it->second].shape;
}

void upsert_live_body(LiveBodies& live, const BodyId& body, ShapeHandle shape) {
    if (auto it = live.index.find(body); it != live.index.end()) {
        // Only the shape changes, so a body that a later feature modifies keeps its place:
        // updating A in [A, B] leaves A first.
        live.entries[it->second].shape = shape;
        return;
    }
    // The size before the append is the position the new entry will get, so the index is filled
    // first.
    live.index.emplace(body, live.entries.size());
    live.entries.push_back(BodyEntry{.key = new_key(live), .body = body, .shape = shape});
}

void add_extra_live_bodies(LiveBodies& live, const FeatureNode& node, std::span<const ShapeHandle> shapes) {
    // The position k within the shapes determines the id, so the same feature must deliver its
    // extra shapes in a stable order for the ids to stay the same.
    for (std::size_t k = 0; k < shapes.size(); ++k) upsert_live_body(live, extra_shape_body_id(node, k), shapes[k]);
}

void remove_live_body(LiveBodies& live, const BodyId& body) {
    auto it = live.index.find(body);
    if (it == live.index.end()) return;
    // Erasing shifts every later entry down by one, which makes their indexed positions wrong; the
    // index is therefore built anew.
    live.entries.erase(live.entries.begin() + static_cast<std::ptrdiff_t>(it->second));
    live.index.clear();
    for (std::size_t i = 0; i < live.entries.size(); ++i) live.index.insert_or_assign(live.entries[i].body, i);
}

void restore_outcome_bodies(LiveBodies& live, const FeatureNode& node, const FeatureOutcome& outcome,
                            std::size_t position, std::optional<std::size_t> creator_position) {
    // A body whose creator stands later is left out: with the creator at 5 and this feature at 3,
    // only the extra shapes are restored.
    if (outcome.body && outcome.body_id && creator_position && *creator_position <= position)
        upsert_live_body(live, *outcome.body_id, *outcome.body);
    add_extra_live_bodies(live, node, outcome.extra_shapes);
}

void finish_rebuild_pass(const Document& document, const FeatureBuilder& builder, RebuildState& state,
                         RebuildReport& report, std::chrono::steady_clock::time_point start) {
    // body_shapes runs parallel to state.bodies, in the same order. The thread rings are computed
    // from state.outcomes, so the outcomes must be final before this is called.
    state.body_shapes.clear();
    state.body_shapes.reserve(state.bodies.size());
    for (const auto& entry : state.bodies) state.body_shapes.push_back(entry.shape);
    state.cosmetic_thread_rings = cosmetic_thread_rings(document, builder.plane_resolution(state.outcomes));
    report.ms = elapsed_ms(start);
    log_target("document::rebuild")
        ->info("rebuild complete executed={} skipped={} errors={} ms={} bodies={}", report.executed, report.skipped,
               report.errors.size(), report.ms, state.bodies.size());
}

double elapsed_ms(std::chrono::steady_clock::time_point start) {
    const auto now = std::chrono::steady_clock::now();
    if (now < start) return 0.0;
    return std::chrono::duration<double>(now - start).count() * 1000.0;
}

RebuildReport rebuild_sequential(Document& document, GeometryKernel& kernel, const FeatureBuilder& builder,
                                 RebuildState& state, std::chrono::steady_clock::time_point start) {
    const auto log = log_target("document::rebuild");
    std::vector<FeatureId> ids;
    ids.reserve(document.features.size());
    for (const auto& node : document.features) ids.push_back(node.id);
    // The pass never adds, removes or moves a node, so positions hold for the whole pass.
    const auto positions = first_positions(document);

    LiveBodies live;
    // Turns true at the first build or dropped outcome and stays true, since any later feature may
    // rest on what changed.
    bool changed = false;
    RebuildReport report;

    for (std::size_t i = 0; i < ids.size(); ++i) {
        const FeatureId id = ids[i];
        FeatureNode* node = node_with_id(document, i, id);
        if (node == nullptr) continue;
        // Configuration overrides go into this copy, so the document keeps its own parameters. The
        // status is written through `node`, as a change to the copy would be lost.
        FeatureNode copy = *node;
        apply_config_param_overrides(document, id, copy.def);

        if (feature_excluded(copy, i, document.rollback_index)) {
            drop_own_body_kind(document, copy);
            drop_bend_records(document, id);
            node->status = feature_status::Suppressed{};
            // Only losing an outcome ends the reuse. A feature that was already excluded in the
            // last pass has none, so the features after it can still come from the cache.
            if (state.outcomes.erase(id) > 0) {
                state.meshes.erase(id);
                changed = true;
            }
            continue;
        }

        if (!changed && !document.features_to_rebuild.contains(id)) {
            auto cached = state.outcomes.find(id);
            if (cached != state.outcomes.end()) {
                const FeatureOutcome& u = cached->second;
                const std::optional<std::size_t> creator =
                    u.body_id ? position_in(positions, *u.body_id) : std::optional<std::size_t>{};
                // An outcome without a body id is reusable as it is. One with a body needs its
                // creator at or before this position: if the feature now stands at 2 and the
                // creator at 4, it is built again.
                if (!u.body_id || (creator && *creator <= i)) {
                    restore_outcome_bodies(live, copy, u, i, creator);
                    report.skipped += 1;
                    continue;
                }
            }
        }

        // Build.
        changed = true;
        const std::vector<BodyId> live_ids = live.body_ids();
        const TargetBody target = resolve_target_body(document, copy, live_ids, outcome_body_lookup(state.outcomes));
        if (!target) {
            fail_unresolved_target(document, state, report, *node, copy, target.error().to_string());
            continue;
        }

        const std::optional<BodyId> target_body = *target;
        // Empty both when the feature has no target and when its target is not in the live list.
        const std::optional<ShapeHandle> input =
            target_body ? live.shape_of(*target_body) : std::optional<ShapeHandle>{};
        const auto t0 = std::chrono::steady_clock::now();
        const FeatureBuildContext context{.target_body = input,
                                          .kernel = kernel,
                                          .document = document,
                                          .results = state.outcomes,
                                          .part_folder = &state.part_folder,
                                          .shape_memo = state.shape_memo.get(),
                                          .builder = &builder};
        FeatureBuildResult result = builder.evaluate_feature(context, copy);

        if (!result) {
            const std::string text = result.error().to_string();
            drop_bend_records(document, id);
            log->warn("feature failed feature={} error={}", copy.name, text);
            drop_own_body_kind(document, copy);
            node->status = feature_status::Error{text};
            report.errors.push_back(FeatureError{id, text});
            // Copied out before store_failed_outcome overwrites the entry, because the fallback
            // body and the mesh decision both depend on it.
            std::optional<FeatureOutcome> previous;
            if (auto it = state.outcomes.find(id); it != state.outcomes.end())
                previous = clone_feature_outcome(it->second);
            const FailedBody passed = failed_feature_body(copy, previous, input, target_body);
            const std::optional<ShapeHandle> shape = passed.body;
            const std::optional<BodyId> body = passed.body_id;
            // Puts the last good body back for later features, but not ahead of its creator.
            // Otherwise the list stays untouched, and later features find the target with the
            // shape it had before this one.
            if (passed.kept_last && shape && body) {
                const auto creator = position_in(positions, *body);
                if (creator && *creator <= i) upsert_live_body(live, *body, *shape);
            }
            store_failed_outcome(state, id, previous, shape, body);
            continue;
        }

        FeatureBuildOutput& b = *result;
        // A feature that makes no body passes its input on: with input 5 and no result, its
        // outcome holds 5 as well. Several outcomes can thus share one handle.
        const std::optional<ShapeHandle> shape = b.body ? b.body : input;
        const std::optional<BodyId> body = result_body_id(copy, target_body);
        record_sheet_metal_bends(document, builder, copy, state.outcomes);
        record_body_kind(document, copy, body);
        // Removals come last, so a body reported as removed is gone even if it was just put in.
        // For a target A that absorbs B, [A, B] first gets A's new shape and then shrinks to [A].
        if (body && shape) upsert_live_body(live, *body, *shape);
        add_extra_live_bodies(live, copy, b.extra_bodies);
        for (const BodyId& c : b.removed_bodies) remove_live_body(live, c);
        forget_consumed_bodies(document, state, b.removed_bodies);
        // A failed topology query does not fail the feature; its outcome then carries an empty
        // LazyTopology.
        LazyTopology topology;
        if (shape) {
            auto described = kernel.lazy_topology(*shape);
            if (described) topology = std::move(*described);
        }
        // Moves extra_bodies out of the result, so the live list must have read them by now.
        state.outcomes[id] = FeatureOutcome{.body = shape,
                                            .axis = b.reference_axis,
                                            .plane = b.reference_plane,
                                            .point = b.reference_point,
                                            .frame = b.coordinate_system,
                                            .extra_shapes = std::move(b.extra_bodies),
                                            .topology = std::move(topology),
                                            .history = std::move(b.face_history),
                                            .refs_direct = b.direct_matches,
                                            .refs_matched = b.rematched,
                                            .body_id = body};
        state.meshes.erase(id);
        node->status = feature_status::Ok{};
        // Only a successful build takes the mark off here. A marked feature that failed keeps it
        // and so cannot pass the reuse test above.
        document.features_to_rebuild.erase(id);
        report.executed += 1;
        log->debug("rebuilt feature={} ms={}", copy.name, elapsed_ms(t0));
    }

    // Leaves live.index pointing at nothing, so `live` must not be used after this.
    state.bodies = std::move(live.entries);
    finish_rebuild_pass(document, builder, state, report, start);
    return report;
}

}  // namespace cad
