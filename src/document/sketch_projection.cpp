/*
 * Plans how picked model edges become sketch geometry, either as new entities or as the
 * replacement for one linked entity. Both planners check that the edge's feature lies upstream,
 * that it has a rebuilt topology and that the edge index is in range, and only then convert the
 * edge on the sketch's plane. They return the result with a source reference and leave applying it
 * to the caller. To recognise edges that are already linked, stored references are matched against
 * the current topology instead of trusting their recorded index.
 */
#include "document/sketch_projection.h"

#include <algorithm>
#include <set>

#include <fmt/format.h>

#include "document/history.h"
#include "document/rebuild_bookkeeping.h"
#include "sketch/projected.h"

namespace cad {

namespace {

constexpr std::string_view kUnresolvedPlane = "the sketch plane could not be resolved";

// Null when the document has no such sketch. The pointer looks into the document, so it must not
// outlive the sketch's entry there.
const sketch::Sketch* part_sketch(const Document& document, const SketchId& id) {
    const auto it = document.sketches.find(id);
    return it == document.sketches.end() ? nullptr : &it->second.sketch;
}

// Feature ids compare as two big-endian halves, which is their byte order.
bool picked_before(const PickedEdge& a, const PickedEdge& b) {
    if (a.feature.bytes() != b.feature.bytes()) return a.feature.bytes() < b.feature.bytes();
    return a.index < b.index;
}

// The midpoint and length stored here are what a later match has to recognise the edge by, since
// its index can change with a rebuild.
GeometryRef edge_source(const FeatureId& feature, const EdgeInfo& edge, std::uint32_t index) {
    return GeometryRef{
        .owning_feature = feature,
        .kind = TopoKind::Edge,
        .hint = TopoHint{
            .point = edge.midpoint, .direction = std::nullopt, .measure = edge.length, .index_at_creation = index}};
}

// The edge of the topology a stored source names now, as the rebuild's edge matching finds it.
std::optional<std::uint32_t> resolve_edge_source(const TopologyDescription& topology, const GeometryRef& source,
                                                 bool circular) {
    if (source.kind != TopoKind::Edge) return std::nullopt;
    // Candidates keep the order of the topology's edges, so the chosen position is also the edge
    // index. The kind is 1 for a circle curve and 0 for anything else, and must agree with the
    // value passed to the scoring below.
    std::vector<EdgeCandidate> candidates;
    candidates.reserve(topology.edges.size());
    for (const EdgeInfo& e : topology.edges)
        candidates.push_back({e.curve == CurveKind::Circle ? std::uint8_t{1} : std::uint8_t{0}, e.midpoint, e.length});
    const auto scores = score_edge_candidates(candidates, circular ? 1 : 0, source);
    const auto chosen = choose_edge_candidate(scores);
    if (!chosen) return std::nullopt;
    return static_cast<std::uint32_t>(*chosen);
}

}  // namespace

// Null both when the feature has no outcome and when its outcome carries no topology. The results
// keep ownership.
const TopologyDescription* feature_topology(const FeatureOutcomes& results, const FeatureId& feature) {
    const auto it = results.find(feature);
    return it == results.end() ? nullptr : it->second.topology.get();
}

void sort_picked_edges(std::vector<PickedEdge>& edges) {
    std::ranges::sort(edges, picked_before);
    // Erasing duplicates relies on the sort, because unique drops only neighbours: picks 3, 1, 3
    // on one feature become 1, 3.
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
}

std::optional<std::string> check_source_upstream(const Document& document, const SketchId& sketch,
                                                 const FeatureId& source) {
    const std::optional<std::size_t> i = feature_position(document, source);
    if (!i) return std::nullopt;
    for (const FeatureId& consumer : features_using_sketch(document, sketch)) {
        const std::optional<std::size_t> j = feature_position(document, consumer);
        // Equality refuses too, as a feature cannot feed a sketch it consumes itself. With the
        // source at 4 and consumers at 6 and 3, the one at 3 refuses it. Consumers not found in
        // the history are ignored.
        if (j && *j <= *i) return std::string("the source is not upstream of every feature that consumes this sketch");
    }
    return std::nullopt;
}

// A refused edge adds an error and the loop goes on, so a plan can hold both entities and errors.
// Edges accepted in this call are not added to the set of projected ones, so `picked` should hold
// each edge once, as sort_picked_edges leaves it.
ProjectionPlan plan_projection(const Document& document, const FeatureOutcomes& results, const SketchId& sketch_id,
                               const std::optional<Plane>& plane, std::span<const PickedEdge> picked) {
    ProjectionPlan plan;
    plan.picked = picked.size();
    if (!plane) {
        plan.errors.emplace_back(kUnresolvedPlane);
        return plan;
    }
    // Holds the edges that existing links point to now, by feature and current index. Links whose
    // entity is gone, whose feature has no topology or whose match fails add nothing, so their
    // edges can be projected again.
    std::set<std::pair<FeatureId, std::uint32_t>> projected;
    if (const sketch::Sketch* sketch = part_sketch(document, sketch_id)) {
        for (const auto& [entity, source] : sketch->projected_sources) {
            const TopologyDescription* topology = feature_topology(results, source.owning_feature);
            const auto e = sketch->entities.find(entity);
            if (!topology || e == sketch->entities.end()) continue;
            const bool circular = !std::holds_alternative<sketch::Line>(e->second.geo);
            if (auto index = resolve_edge_source(*topology, source, circular))
                projected.insert({source.owning_feature, *index});
        }
    }
    for (const PickedEdge& edge : picked) {
        // Tested before the refusals, so an edge that is already linked is counted and never
        // reported as an error.
        if (projected.contains({edge.feature, edge.index})) {
            ++plan.already_projected;
            continue;
        }
        if (auto refusal = check_source_upstream(document, sketch_id, edge.feature)) {
            plan.errors.push_back(fmt::format("edge {}: {}", edge.index, *refusal));
            continue;
        }
        const TopologyDescription* topology = feature_topology(results, edge.feature);
        if (!topology) {
            plan.errors.push_back(fmt::format("edge {} has no rebuilt geometry", edge.index));
            continue;
        }
        // The index comes from the pick and may be past the end of the current edge list; this
        // test must precede the subscript below.
        if (edge.index >= topology->edges.size()) {
            plan.errors.push_back(fmt::format("edge {} no longer exists", edge.index));
            continue;
        }
        const EdgeInfo& info = topology->edges[edge.index];
        sketch::ProjectionResult made = sketch::project_edge_geometry(*plane, info, topology->vertices);
        if (const auto* refusal = std::get_if<sketch::ProjectionRefusal>(&made)) {
            plan.errors.push_back(fmt::format("edge {}: {}", edge.index, sketch::projection_refusal_text(*refusal)));
            continue;
        }
        plan.entities.emplace_back(std::get<sketch::Entity>(std::move(made)),
                                   edge_source(edge.feature, info, edge.index));
    }
    return plan;
}

// Unlike plan_projection, the first problem ends the call and is returned as the error, so a plan
// always describes a complete replacement.
std::expected<RepairPlan, std::string> plan_edge_repair(const Document& document, const FeatureOutcomes& results,
                                                        const SketchId& sketch_id, const std::optional<Plane>& plane,
                                                        std::span<const PickedEdge> picked,
                                                        const SketchEntityId& entity) {
    if (!plane) return std::unexpected(std::string(kUnresolvedPlane));
    if (picked.size() != 1) return std::unexpected(std::string("pick exactly one model edge"));
    const PickedEdge& edge = picked.front();
    if (auto refusal = check_source_upstream(document, sketch_id, edge.feature)) return std::unexpected(*refusal);
    const sketch::Sketch* sketch = part_sketch(document, sketch_id);
    // Without a sketch the iterator is only a placeholder; the null test in the next condition
    // comes first, so it is never compared or dereferenced.
    const auto it = sketch ? sketch->entities.find(entity) : decltype(sketch->entities.end()){};
    if (!sketch || it == sketch->entities.end())
        return std::unexpected(std::string("the projected entity no longer exists"));
    const TopologyDescription* topology = feature_topology(results, edge.feature);
    if (!topology) return std::unexpected(std::string(convert_no_rebuilt_geometry_text()));
    if (edge.index >= topology->edges.size()) return std::unexpected(std::string(convert_edge_missing_text()));
    const EdgeInfo& info = topology->edges[edge.index];
    // The entity's present geometry is passed along because the result has to be of the same kind;
    // an edge that cannot give that kind yields none and is refused.
    std::optional<sketch::EntityGeo> geo =
        sketch::project_source_edge(*plane, info, topology->vertices, it->second.geo);
    if (!geo) return std::unexpected(std::string(convert_kind_mismatch_text()));
    // Copying the whole entity and then overwriting its geometry carries everything else over. The
    // id in the plan is unchanged too, so whatever refers to the entity by id still finds it.
    sketch::Entity replacement = it->second;
    replacement.geo = std::move(*geo);
    return RepairPlan{entity, std::move(replacement), edge_source(edge.feature, info, edge.index)};
}

// These views refer to string literals, so they stay valid for the whole run.
std::string_view convert_no_rebuilt_geometry_text() { return "the picked feature has no rebuilt geometry"; }
std::string_view convert_edge_missing_text() { return "the picked edge no longer exists"; }
std::string_view convert_kind_mismatch_text() { return "the picked edge does not convert to the same kind of entity"; }

}  // namespace cad
