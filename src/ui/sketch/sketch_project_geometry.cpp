#include "ui/sketch/sketch_project_geometry.h"

#include <algorithm>

#include <fmt/format.h>

#include "document/history.h"
#include "document/sketch_draw_edits.h"
#include "document/sketch_node_edits.h"
#include "document/sketch_projection.h"
#include "document/undo.h"
#include "sketch/edit.h"
#include "sketch/projected.h"
#include "sketch/solve_entry.h"
#include "ui/sketch/sketch_hit.h"
#include "ui/sketch/sketch_paint.h"
#include "ui/state/app_state.h"
#include "ui/state/part_mode_state.h"
#include "ui/state/requests.h"
#include "ui/state/selection.h"
#include "ui/state/session_results.h"
#include "ui/view3d/normal_to.h"

namespace cad::ui {

namespace {

constexpr std::string_view kSelectEdges = "Select one or more model edges or faces";
constexpr std::string_view kAllProjected = "All selected edges are already projected";

void select_sketch_only(SketchContext state, const SketchId& sketch) {
    state.session.selection.assign(1, SelectionItem::sketch(sketch));
}

// The session and the page that shows it end together.
void close_session(SketchContext state) {
    sketch_mode(state).project_geometry.reset();
    state.part_mode.panel_edit.project_geometry.reset();
}

// The text of a refusal in both places the user looks: the page and the status line.
bool refuse(SketchContext state, std::string text, std::string_view status_prefix) {
    state.status_text = fmt::format("{}{}", status_prefix, text);
    if (sketch_mode(state).project_geometry) sketch_mode(state).project_geometry->message = std::move(text);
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
            const TopologyDescription* topology =
                feature_topology(state.session.rebuild_result().feature_results, feature);
            if (!topology || item.index >= topology->faces.size()) continue;
            for (const std::uint32_t edge : topology->faces[item.index].edges) out.push_back({feature, edge});
        }
    }
    sort_picked_edges(out);
    return out;
}

ProjectionPlan plan_projection(ConstSketchContext state, const SketchId& sketch_id) {
    return cad::plan_projection(state.session.part, state.session.rebuild_result().feature_results, sketch_id,
                                sketch_plane_frame(state.session, sketch_id), collect_picked_edges(state));
}

std::expected<RepairPlan, std::string> plan_edge_repair(ConstSketchContext state, const SketchId& sketch_id,
                                                        const SketchEntityId& entity) {
    return cad::plan_edge_repair(state.session.part, state.session.rebuild_result().feature_results, sketch_id,
                                 sketch_plane_frame(state.session, sketch_id), collect_picked_edges(state), entity);
}

std::optional<std::string> project_geometry_problem(ConstSketchContext state, const SketchId& sketch) {
    const auto& session = sketch_mode(state).project_geometry;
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
    const auto& session = sketch_mode(state).project_geometry;
    if (!session || session->sketch != sketch_id) return false;
    const sketch::Sketch* sketch = find_part_sketch(state, sketch_id);
    if (session && session->mode == 1) {
        auto plan = session->projected ? plan_edge_repair(state, sketch_id, *session->projected)
                                       : std::unexpected(std::string("the projected entity no longer exists"));
        if (!plan) {
            if (sketch_mode(state).project_geometry)
                sketch_mode(state).project_geometry->message = "Cannot relink: " + plan.error();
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

void project_geometry_pick(SketchContext state, std::span<const SelectionItem> items, bool shift, bool ctrl,
                           bool repairing) {
    state.session.last_face_pick.reset();
    if (items.empty() && (repairing || (!shift && !ctrl))) {
        state.session.selection.clear();
        state.session.hovered.reset();
        state.status_text =
            repairing ? "Reselect projected edge: selection cleared" : "Project Geometry: selection cleared";
        return;
    }
    update_selection(state.session.selection, items, shift, ctrl);
    if (!state.session.selection.empty()) state.status_text = "Project Geometry: source selected; Apply when ready";
}

void cancel_project_geometry(SketchContext state) {
    auto& session = sketch_mode(state).project_geometry;
    if (!session) return;
    const SketchId sketch = session->sketch;
    const bool repair = session->mode == 1;
    close_session(state);
    select_sketch_only(state, sketch);
    state.session.hovered.reset();
    state.status_text = repair ? "Projected edge repair cancelled" : "Project Geometry cancelled";
}

void paint_project_geometry_preview(Painter& painter, ConstSketchContext state, const Rect& view, const Plane& frame) {
    const auto& session = sketch_mode(state).project_geometry;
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
