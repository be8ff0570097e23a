#include "ui/sketch/sketch_project_geometry.h"

#include <algorithm>
#include <set>

#include <fmt/format.h>

#include "document/history.h"
#include "document/rebuild_bookkeeping.h"
#include "document/sketch_draw_edits.h"
#include "document/sketch_node_edits.h"
#include "document/undo.h"
#include "sketch/edit.h"
#include "sketch/projected.h"
#include "sketch/solve_entry.h"
#include "ui/sketch/sketch_hit.h"
#include "ui/sketch/sketch_paint.h"
#include "ui/sketch/sketch_pointer_services.h"
#include "ui/state/app_state.h"
#include "ui/state/part_mode_state.h"
#include "ui/state/requests.h"
#include "ui/state/session_results.h"
#include "ui/view3d/normal_to.h"

namespace cad::ui {

namespace {

constexpr std::string_view kUnresolvedPlane = "the sketch plane could not be resolved";
constexpr std::string_view kSelectEdges = "Select one or more model edges or faces";
constexpr std::string_view kAllProjected = "All selected edges are already projected";

const TopologyDescription* topology_of(ConstSketchContext state, const FeatureId& feature) {
    const auto it = state.session.rebuild_result().feature_results.find(feature);
    if (it == state.session.rebuild_result().feature_results.end()) return nullptr;
    return it->second.topology.get();
}

// Feature ids compare as two big-endian halves, which is their byte order.
bool picked_before(const PickedEdge& a, const PickedEdge& b) {
    if (a.feature.bytes() != b.feature.bytes()) return a.feature.bytes() < b.feature.bytes();
    return a.index < b.index;
}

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
    std::vector<EdgeCandidate> candidates;
    candidates.reserve(topology.edges.size());
    for (const EdgeInfo& e : topology.edges)
        candidates.push_back({e.curve == CurveKind::Circle ? std::uint8_t{1} : std::uint8_t{0}, e.midpoint, e.length});
    const auto scores = score_edge_candidates(candidates, circular ? 1 : 0, source);
    const auto chosen = choose_edge_candidate(scores);
    if (!chosen) return std::nullopt;
    return static_cast<std::uint32_t>(*chosen);
}

void select_sketch_only(SketchContext state, const SketchId& sketch) {
    state.session.selection.assign(1, SelectionItem::sketch(sketch));
}

// The session and the page that shows it end together.
void close_session(SketchContext state) {
    state.sketch_mode.project_geometry.reset();
    state.part_mode.panel_edit.project_geometry.reset();
}

// The text of a refusal in both places the user looks: the page and the status line.
bool refuse(SketchContext state, std::string text, std::string_view status_prefix) {
    state.status_text = fmt::format("{}{}", status_prefix, text);
    if (state.sketch_mode.project_geometry) state.sketch_mode.project_geometry->message = std::move(text);
    return false;
}

}  // namespace

std::vector<PickedEdge> collect_picked_edges(ConstSketchContext state) {
    std::vector<PickedEdge> out;
    for (const SelectionItem& item : state.session.selection) {
        if (item.kind == SelectionKind::Edge) {
            out.push_back({FeatureId(item.id), item.index});
        } else if (item.kind == SelectionKind::Face) {
            const FeatureId feature(item.id);
            const TopologyDescription* topology = topology_of(state, feature);
            if (!topology || item.index >= topology->faces.size()) continue;
            for (const std::uint32_t edge : topology->faces[item.index].edges) out.push_back({feature, edge});
        }
    }
    std::ranges::sort(out, picked_before);
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::optional<std::string> check_source_upstream(const Document& document, const SketchId& sketch,
                                                 const FeatureId& source) {
    const std::optional<std::size_t> i = feature_position(document, source);
    if (!i) return std::nullopt;
    for (const FeatureId& consumer : features_using_sketch(document, sketch)) {
        const std::optional<std::size_t> j = feature_position(document, consumer);
        if (j && *j <= *i) return std::string("the source is not upstream of every feature that consumes this sketch");
    }
    return std::nullopt;
}

ProjectionPlan plan_projection(ConstSketchContext state, const SketchId& sketch_id) {
    ProjectionPlan plan;
    const std::vector<PickedEdge> picked = collect_picked_edges(state);
    plan.picked = picked.size();
    const std::optional<Plane> plane = sketch_plane_frame(state.session, sketch_id);
    if (!plane) {
        plan.errors.emplace_back(kUnresolvedPlane);
        return plan;
    }
    std::set<std::pair<FeatureId, std::uint32_t>> projected;
    if (const sketch::Sketch* sketch = find_part_sketch(state, sketch_id)) {
        for (const auto& [entity, source] : sketch->projected_sources) {
            const TopologyDescription* topology = topology_of(state, source.owning_feature);
            const auto e = sketch->entities.find(entity);
            if (!topology || e == sketch->entities.end()) continue;
            const bool circular = !std::holds_alternative<sketch::Line>(e->second.geo);
            if (auto index = resolve_edge_source(*topology, source, circular))
                projected.insert({source.owning_feature, *index});
        }
    }
    for (const PickedEdge& edge : picked) {
        if (projected.contains({edge.feature, edge.index})) {
            ++plan.already_projected;
            continue;
        }
        if (auto refusal = check_source_upstream(state.session.part, sketch_id, edge.feature)) {
            plan.errors.push_back(fmt::format("edge {}: {}", edge.index, *refusal));
            continue;
        }
        const TopologyDescription* topology = topology_of(state, edge.feature);
        if (!topology) {
            plan.errors.push_back(fmt::format("edge {} has no rebuilt geometry", edge.index));
            continue;
        }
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

std::expected<RepairPlan, std::string> plan_edge_repair(ConstSketchContext state, const SketchId& sketch_id,
                                                        const SketchEntityId& entity) {
    const std::optional<Plane> plane = sketch_plane_frame(state.session, sketch_id);
    if (!plane) return std::unexpected(std::string(kUnresolvedPlane));
    const std::vector<PickedEdge> picked = collect_picked_edges(state);
    if (picked.size() != 1) return std::unexpected(std::string("pick exactly one model edge"));
    const PickedEdge& edge = picked.front();
    if (auto refusal = check_source_upstream(state.session.part, sketch_id, edge.feature))
        return std::unexpected(*refusal);
    const sketch::Sketch* sketch = find_part_sketch(state, sketch_id);
    const auto it = sketch ? sketch->entities.find(entity) : decltype(sketch->entities.end()){};
    if (!sketch || it == sketch->entities.end())
        return std::unexpected(std::string("the projected entity no longer exists"));
    const TopologyDescription* topology = topology_of(state, edge.feature);
    if (!topology) return std::unexpected(std::string(convert_no_rebuilt_geometry_text()));
    if (edge.index >= topology->edges.size()) return std::unexpected(std::string(convert_edge_missing_text()));
    const EdgeInfo& info = topology->edges[edge.index];
    std::optional<sketch::EntityGeo> geo =
        sketch::project_source_edge(*plane, info, topology->vertices, it->second.geo);
    if (!geo) return std::unexpected(std::string(convert_kind_mismatch_text()));
    sketch::Entity replacement = it->second;
    replacement.geo = std::move(*geo);
    return RepairPlan{entity, std::move(replacement), edge_source(edge.feature, info, edge.index)};
}

std::optional<std::string> project_geometry_problem(ConstSketchContext state, const SketchId& sketch) {
    const auto& session = state.sketch_mode.project_geometry;
    if (session && session->mode == 1) {
        if (!session->projected) return std::string("Cannot relink: the projected entity no longer exists");
        auto plan = plan_edge_repair(state, sketch, *session->projected);
        if (!plan) return "Cannot relink: " + plan.error();
        return std::nullopt;
    }
    const ProjectionPlan plan = plan_projection(state, sketch);
    if (plan.picked == 0) return std::string(kSelectEdges);
    if (!plan.errors.empty()) return "Cannot project: " + plan.errors.front();
    if (!plan.entities.empty()) return std::nullopt;
    return std::string(kAllProjected);
}

bool apply_project_geometry(SketchContext state, const SketchId& sketch_id) {
    const auto& session = state.sketch_mode.project_geometry;
    if (!session || session->sketch != sketch_id) return false;
    const sketch::Sketch* sketch = find_part_sketch(state, sketch_id);
    if (session && session->mode == 1) {
        auto plan = session->projected ? plan_edge_repair(state, sketch_id, *session->projected)
                                       : std::unexpected(std::string("the projected entity no longer exists"));
        if (!plan) {
            if (state.sketch_mode.project_geometry)
                state.sketch_mode.project_geometry->message = "Cannot relink: " + plan.error();
            state.status_text = "Reselect edge: " + plan.error();
            return false;
        }
        undo_reselect_projected_entity_edge(state.session.part_history(), state.session.part, sketch_id, plan->entity,
                                            std::move(plan->replacement), std::move(plan->source));
        state.status_text = "Missing projected reference repaired: relinked to the picked edge";
    } else {
        ProjectionPlan plan = plan_projection(state, sketch_id);
        if (plan.picked == 0) return refuse(state, std::string(kSelectEdges), "Project Geometry: ");
        if (!plan.errors.empty()) return refuse(state, "Cannot project: " + plan.errors.front(), "Project Geometry: ");
        if (plan.entities.empty() || !sketch) return refuse(state, std::string(kAllProjected), "Project Geometry: ");
        const std::size_t n = plan.entities.size();
        undo_project_geometry(state.session.part_history(), state.session.part, sketch_id, std::move(plan.entities));
        state.status_text = fmt::format("Projected {} linked sketch entit{}", n, n == 1 ? "y" : "ies");
    }
    request_rebuild(state.session);
    close_session(state);
    select_sketch_only(state, sketch_id);
    return true;
}

void cancel_project_geometry(SketchContext state) {
    auto& session = state.sketch_mode.project_geometry;
    if (!session) return;
    const SketchId sketch = session->sketch;
    const bool repair = session->mode == 1;
    close_session(state);
    select_sketch_only(state, sketch);
    state.session.hovered.reset();
    state.status_text = repair ? "Projected edge repair cancelled" : "Project Geometry cancelled";
}

void paint_project_geometry_preview(Painter& painter, ConstSketchContext state, const Rect& view, const Plane& frame) {
    const auto& session = state.sketch_mode.project_geometry;
    if (!session) return;
    std::vector<sketch::EntityGeo> geos;
    if (session->mode == 1) {
        if (!session->projected) return;
        if (auto plan = plan_edge_repair(state, session->sketch, *session->projected))
            geos.push_back(plan->replacement.geo);
    } else {
        for (const auto& [entity, source] : plan_projection(state, session->sketch).entities)
            geos.push_back(entity.geo);
    }
    if (!geos.empty()) paint_sketch_preview(painter, state, view, frame, geos);
}

}  // namespace cad::ui
