/*
 * Builds one feature through a builder and folds the answer into the document and the rebuild
 * state, so that body kinds, bend records, cached outcomes, meshes and the report change together.
 * build_feature_locked turns a BuildItem into a BuiltFeature and leaves document and state alone;
 * record_feature_outcome then writes that result in, while a feature whose target body cannot be
 * resolved goes to fail_unresolved_target instead. Recording takes no lock, so it must not overlap
 * with another recording or with a build that reads the same document and outcomes. The lookups at
 * the end read the recorded outcomes back, by body or by feature.
 */
#include "document/rebuild_records.h"

#include <algorithm>
#include <exception>
#include <variant>

#include "cad_core/fatal.h"
#include "cad_core/log.h"
#include "document/rebuild_bends.h"
#include "document/rebuild_plan.h"

namespace cad {

bool operator==(const FeatureOutcome& a, const FeatureOutcome& b) {
    // Contents are compared when the first test fails and both sides have a topology, so equal
    // topologies taken separately still count as the same.
    const bool same_topology = a.topology == b.topology || (a.topology && b.topology && *a.topology == *b.topology);
    return same_topology && a.body == b.body && a.axis == b.axis && a.plane == b.plane && a.point == b.point &&
           a.frame == b.frame && a.extra_shapes == b.extra_shapes && a.history == b.history &&
           a.refs_direct == b.refs_direct && a.refs_matched == b.refs_matched && a.body_id == b.body_id;
}

FeatureOutcome clone_feature_outcome(const FeatureOutcome& outcome) { return outcome; }

namespace {

// Linear scan that answers the first node with the id, or null when the feature has left the
// history.
const FeatureNode* find_node(const Document& document, const FeatureId& id) {
    for (const auto& node : document.features)
        if (node.id == id) return &node;
    return nullptr;
}

// The mutable twin, for writing a status into the document's own node rather than into the
// rebuild's copy.
FeatureNode* find_node(Document& document, const FeatureId& id) {
    for (auto& node : document.features)
        if (node.id == id) return &node;
    return nullptr;
}

}  // namespace

RebuildState new_rebuild_state() { return {}; }

// The lock is dropped between a miss here and the later keep, so two threads may both miss and
// both build the shape; keep settles which one stays.
std::optional<ShapeHandle> RebuildShapeMemo::find(std::string_view key) const {
    std::lock_guard lock(mutex_);
    auto it = shapes_.find(std::string(key));
    if (it == shapes_.end()) return std::nullopt;
    return it->second;
}

ShapeHandle RebuildShapeMemo::keep(GeometryKernel& kernel, std::string key, ShapeHandle shape) {
    std::lock_guard lock(mutex_);
    // emplace leaves an existing entry alone. If the key already holds shape 5 and a second thread
    // brings shape 8, 8 is released and 5 is answered, so the caller must go on with the returned
    // handle and not with the one it passed in.
    auto [it, added] = shapes_.emplace(std::move(key), shape);
    if (!added) kernel.release_shape(shape);
    return it->second;
}

void RebuildShapeMemo::release_all(GeometryKernel& kernel) {
    std::lock_guard lock(mutex_);
    for (const auto& [key, shape] : shapes_) kernel.release_shape(shape);
    // Emptying the map keeps a second call from releasing the same handles again and find from
    // answering released ones.
    shapes_.clear();
}

std::unordered_map<FeatureId, std::size_t> first_positions(std::span<const FeatureNode> features) {
    std::unordered_map<FeatureId, std::size_t> out;
    out.reserve(features.size());
    // emplace ignores an id that is already present, so the first position wins: for ids A, B, A
    // the result is A at 0 and B at 1.
    for (std::size_t i = 0; i < features.size(); ++i) out.emplace(features[i].id, i);
    return out;
}

std::unordered_map<FeatureId, std::size_t> first_positions(const Document& document) {
    auto out = first_positions(document.features);
    for (const auto& [member, weldment] : weldment_member_creators(document)) {
        // A weldment that is not in the history adds nothing, and a member id that is already a
        // key keeps the position it has.
        if (auto at = out.find(weldment); at != out.end()) out.emplace(feature_id_of(member), at->second);
    }
    return out;
}

// The id comes from the caller and may name a body other than the feature's own, unlike in
// drop_own_body_kind. At most one set changes per call, and without a body none does.
void record_body_kind(Document& document, const FeatureNode& node, const std::optional<BodyId>& body) {
    if (!body) return;
    if (is_kind<BaseFlange>(node) || is_kind<ConvertToSheetMetal>(node) || is_kind<InsertBends>(node))
        document.sheet_bodies.insert(*body);
    else if (makes_surface_body(node)) document.surface_bodies.insert(*body);
    else if (is_kind<Helix>(node)) document.curve_bodies.insert(*body);
    else if (is_kind<Thicken>(node)) document.surface_bodies.erase(*body);
}

void forget_consumed_bodies(Document& document, RebuildState& state, std::span<const BodyId> consumed) {
    for (const BodyId& c : consumed) {
        document.sheet_bodies.erase(c);
        document.surface_bodies.erase(c);
        document.curve_bodies.erase(c);
        // Each consumed body is checked against all cached outcomes, since a body can show in
        // several of them. The loop edits outcomes in place and erases from the separate mesh map,
        // so its iterators stay valid.
        for (auto& [feature, outcome] : state.outcomes)
            if (auto touched = invalidate_cached_result(c, document, feature, outcome)) state.meshes.erase(*touched);
    }
}

void drop_own_body_kind(Document& document, const FeatureNode& node) {
    // Works from the id derived from the node, so a body the feature merely modified under another
    // id keeps its kind.
    const BodyId own = body_id_of(node.id);
    if (is_kind<BaseFlange>(node)) document.sheet_bodies.erase(own);
    else if (makes_surface_body(node)) document.surface_bodies.erase(own);
    else if (is_kind<Helix>(node)) document.curve_bodies.erase(own);
}

void drop_bend_records(Document& document, const FeatureId& feature) {
    std::erase_if(document.bends, [&](const BendRecord& record) { return record.feature == feature; });
}

void RebuildKernelLock::lock() {
    mutex_.lock();
    // The flag is read with the mutex held, so a poisoning by the previous holder is seen here
    // before any kernel call is made.
    if (poisoned_) {
        mutex_.unlock();
        fatal("rebuild kernel lock poisoned");
    }
}

void RebuildKernelLock::unlock(bool abnormal) {
    // Set before the mutex is released; the other way round, a waiting thread could enter the
    // kernel without seeing the flag.
    if (abnormal) poisoned_ = true;
    mutex_.unlock();
}

BuiltFeature build_feature_locked(const FeatureBuilder& builder, GeometryKernel& kernel, const Document& document,
                                  const RebuildState& state, const FeatureOutcomes& outcomes,
                                  RebuildKernelLock& kernel_lock, bool concurrent, BuildItem item) {
    BuiltFeature out;
    out.input = item.input;
    out.node = std::move(item.node);
    out.target = item.target;
    // The lock is held through the topology request as well as the build, because both go to the
    // kernel.
    if (!concurrent) kernel_lock.lock();
    try {
        const FeatureBuildContext context{.target_body = out.input,
                                          .kernel = kernel,
                                          .document = document,
                                          .results = outcomes,
                                          .part_folder = &state.part_folder,
                                          .shape_memo = state.shape_memo.get(),
                                          .builder = &builder};
        FeatureBuildResult result = builder.evaluate_feature(context, out.node);
        if (!result) {
            // An error the builder returns is an ordinary failure: it becomes text and the lock is
            // released normally. Only an exception poisons the lock.
            out.failure = result.error().to_string();
        } else {
            out.build = std::move(*result);
            // A build without a body leaves the target as it is, so the topology is then taken
            // from the input shape. With neither there is nothing to describe.
            const std::optional<ShapeHandle> described = out.build->body ? out.build->body : out.input;
            if (described) {
                auto topology = kernel.lazy_topology(*described);
                // When the topology cannot be had, the build still counts as a success and the
                // topology stays empty.
                if (topology) out.topology = std::move(*topology);
            }
        }
    } catch (...) {
        // Unlocks by hand before rethrowing, since no guard object does it; otherwise later builds
        // in the pass would block for good.
        if (!concurrent) kernel_lock.unlock(true);
        throw;
    }
    if (!concurrent) kernel_lock.unlock(false);
    return out;
}

BodyId extra_shape_body_id(const FeatureNode& node, std::size_t k) {
    // A weldment's first member is its body; extra shape k is member k + 1, under an id of its
    // own rather than the weldment's, so that a pick, a visibility or a material reaches one member.
    if (std::holds_alternative<Weldment>(node.def)) return weldment_member_body_id(node.id, k + 1);
    if (const auto* move = std::get_if<MoveCopyBody>(&node.def)) {
        // With copies, extra shape k takes the k-th copy id. Without copies, the extras are the
        // moved bodies after the first: for bodies A, B, C, extra 0 is B and extra 1 is C. An
        // index past either list falls through to the feature's own body id.
        if (move->copies != 0) {
            if (k < move->copy_body_ids.size()) return move->copy_body_ids[k];
        } else if (k + 1 < move->bodies.size()) {
            return move->bodies[k + 1];
        }
    }
    return body_id_of(node.id);
}

std::optional<FeatureId> invalidate_cached_result(const BodyId& consumed, const Document& document,
                                                  const FeatureId& feature, FeatureOutcome& outcome) {
    bool changed = false;
    const FeatureNode* node = find_node(document, feature);
    if (outcome.body_id == consumed) {
        outcome.body.reset();
        outcome.topology.reset();
        outcome.body_id.reset();
        changed = true;
        // Without the node there is no definition to tell which body each extra shape is, so the
        // extras are left unchecked.
        if (node == nullptr) return feature;
    } else if (node == nullptr) {
        return std::nullopt;
    }
    // Runs from the last shape to the first, so an erase does not shift the entries still to be
    // checked; the test before the decrement ends the unsigned count at 0.
    for (std::size_t k = outcome.extra_shapes.size(); k-- > 0;) {
        if (extra_shape_body_id(*node, k) == consumed) {
            outcome.extra_shapes.erase(outcome.extra_shapes.begin() + static_cast<std::ptrdiff_t>(k));
            changed = true;
        }
    }
    if (changed) return feature;
    return std::nullopt;
}

// A successful build replaces the outcome and clears the feature's error status and pending mark;
// a failed one records the error and passes on whatever body failed_feature_body chooses.
void record_feature_outcome(Document& document, const FeatureBuilder& builder, RebuildState& state,
                            RebuildReport& report,
                            std::unordered_map<FeatureId, std::vector<BodyId>>& consumed_by_feature,
                            BuiltFeature output) {
    const FeatureId id = output.node.id;
    if (output.build) {
        FeatureBuildOutput& b = *output.build;
        const std::optional<ShapeHandle> shape = b.body ? b.body : output.input;
        const std::optional<BodyId> body = result_body_id(output.node, output.target);
        // Runs before this feature's outcome is stored, so the bend code sees the features before
        // it as built and, under this id, at most what an earlier rebuild left.
        record_sheet_metal_bends(document, builder, output.node, state.outcomes);
        record_body_kind(document, output.node, body);
        // Must come before the new outcome is stored: a feature may list a body as removed and
        // also answer a shape under the same id, and the new outcome would then lose it. Coming
        // after record_body_kind, it also takes a removed body out of a set that step has just put
        // it in.
        forget_consumed_bodies(document, state, b.removed_bodies);
        consumed_by_feature[id] = b.removed_bodies;
        state.outcomes[id] = FeatureOutcome{.body = shape,
                                            .axis = b.reference_axis,
                                            .plane = b.reference_plane,
                                            .point = b.reference_point,
                                            .frame = b.coordinate_system,
                                            .extra_shapes = std::move(b.extra_bodies),
                                            .topology = std::move(output.topology),
                                            .history = std::move(b.face_history),
                                            .refs_direct = b.direct_matches,
                                            .refs_matched = b.rematched,
                                            .body_id = body};
        state.meshes.erase(id);
        if (FeatureNode* node = find_node(document, id)) node->status = feature_status::Ok{};
        // Done on success alone; the failure path below leaves the id in the set.
        document.features_to_rebuild.erase(id);
        report.executed += 1;
        return;
    }

    const std::string& text = output.failure;
    log_target("document::rebuild")->warn("feature failed feature={} error={}", output.node.name, text);
    drop_bend_records(document, id);
    drop_own_body_kind(document, output.node);
    if (FeatureNode* node = find_node(document, id)) node->status = feature_status::Error{text};
    report.errors.push_back(FeatureError{id, text});

    std::optional<FeatureOutcome> previous;
    // Copied, because the entry is overwritten below while the earlier body is still needed for
    // the comparison.
    if (auto it = state.outcomes.find(id); it != state.outcomes.end()) previous = it->second;
    const FailedBody passed = failed_feature_body(output.node, previous, output.input, output.target);
    // Carries just the body and its id. Axis, plane, point, topology and extra shapes stay empty,
    // so later features cannot refer to those of an earlier successful build.
    FeatureOutcome failed;
    failed.body = passed.body;
    failed.body_id = passed.body_id;
    consumed_by_feature[id] = {};
    // The mesh survives if the shape shown is the same as before: shape 7 earlier and 7 passed on
    // keeps it, 7 earlier and 4 now drops it. With no earlier outcome, it counts as unchanged when
    // no body is passed on.
    const bool shape_unchanged = previous ? previous->body == failed.body : !failed.body.has_value();
    state.outcomes[id] = std::move(failed);
    if (!shape_unchanged) state.meshes.erase(id);
}

FailedBody failed_feature_body(const FeatureNode& node, const std::optional<FeatureOutcome>& previous,
                               const std::optional<ShapeHandle>& input, const std::optional<BodyId>& target) {
    if (is_kind<OffsetSurface>(node)) return {};
    // Tested before the input, so a feature that keeps its last body does so even when it was also
    // given an input. With no earlier body it falls back to the input.
    if (previous && previous->body && keeps_last_body_on_failure(node, previous->body_id, target))
        return {.body = previous->body, .body_id = previous->body_id, .kept_last = true};
    if (input) return {.body = input, .body_id = target};
    return {};
}

void fail_unresolved_target(Document& document, RebuildState& state, RebuildReport& report, FeatureNode& node,
                            const FeatureNode& copy, const std::string& text) {
    const FeatureId& id = copy.id;
    drop_bend_records(document, id);
    log_target("document::rebuild")->warn("body target resolution failed feature={} error={}", copy.name, text);
    node.status = feature_status::Error{text};
    report.errors.push_back(FeatureError{id, text});
    drop_own_body_kind(document, copy);
    const auto it = state.outcomes.find(id);
    // Has to look at the old outcome before the next step empties it; a feature that showed no
    // body has its mesh entry left alone.
    if (it != state.outcomes.end() && it->second.body) state.meshes.erase(id);
    state.outcomes[id] = FeatureOutcome{};
}

// Answers none when the body is not in the live list or no outcome matches. Both id and shape must
// agree, because an id stays the same while successive features replace its shape.
std::optional<FeatureId> feature_owning_body(const RebuildState& state, const Document& document, const BodyId& body) {
    auto entry =
        std::find_if(state.bodies.begin(), state.bodies.end(), [&](const BodyEntry& e) { return e.body == body; });
    if (entry == state.bodies.end()) return std::nullopt;
    const ShapeHandle s = entry->shape;
    if (document.features.empty() || state.outcomes.empty()) return std::nullopt;
    // Walks from the newest feature back, so when several outcomes hold the same shape under the
    // same id, the latest in the history is answered.
    for (auto it = document.features.rbegin(); it != document.features.rend(); ++it) {
        const FeatureNode& n = *it;
        auto found = state.outcomes.find(n.id);
        if (found == state.outcomes.end()) continue;
        const FeatureOutcome& u = found->second;
        if (u.body_id == body && u.body == s) return n.id;
        if (u.extra_shapes.empty()) continue;
        // These two kinds can give each extra shape its own body id, so id and shape are compared
        // index by index. For other kinds the extras share the feature's own id, and one id test
        // with a search for the shape is enough.
        if (is_kind<MoveCopyBody>(n) || is_kind<Weldment>(n)) {
            for (std::size_t k = 0; k < u.extra_shapes.size(); ++k)
                if (u.extra_shapes[k] == s && extra_shape_body_id(n, k) == body) return n.id;
        } else if (body_id_of(n.id) == body &&
                   std::find(u.extra_shapes.begin(), u.extra_shapes.end(), s) != u.extra_shapes.end()) {
            return n.id;
        }
    }
    return std::nullopt;
}

// A snapshot: outcomes recorded later do not show in it. Features without a shape are kept, with
// has_shape false.
OutcomeBodies outcome_bodies(const FeatureOutcomes& outcomes) {
    OutcomeBodies out;
    out.reserve(outcomes.size());
    for (const auto& [id, outcome] : outcomes)
        out.emplace(id, OutcomeBody{.body_id = outcome.body_id, .has_shape = outcome.body.has_value()});
    return out;
}

PlaneResolution FeatureBuilder::plane_resolution(const FeatureOutcomes& outcomes) const {
    return PlaneResolution{.outcome = plane_outcome_lookup(outcomes), .constructed = {}};
}

std::vector<BendRecord> FeatureBuilder::converted_sheet_bends(const Document&, const FeatureOutcomes&, std::size_t,
                                                              const FeatureNode&, std::optional<double>) const {
    return {};
}

PlaneOutcomeLookup plane_outcome_lookup(const FeatureOutcomes& outcomes) {
    // Captures the map by reference, so it must outlive the lookup, and each call sees the
    // outcomes as they are at that moment.
    return [&outcomes](const FeatureId& id) -> std::optional<PlaneRefOutcome> {
        auto it = outcomes.find(id);
        if (it == outcomes.end()) return std::nullopt;
        // The topology pointer is borrowed from the outcome and must not be held across a step
        // that replaces or resets it. A feature that has an outcome but neither topology nor plane
        // still gives a value, with both absent.
        return PlaneRefOutcome{.topology = it->second.topology.get(), .plane = it->second.plane};
    };
}

}  // namespace cad
