/*
 * Turns the selected model edges and faces into a projection plan and carries the running session
 * from the picks to sketch entities. The problem text, the preview and the apply step each compute
 * the plan anew from the current selection and rebuild results, so no plan is kept between calls.
 * Session mode 1 relinks one existing projected entity; otherwise new linked entities are added.
 * Applying goes through the undo history, requests a rebuild, closes the session and selects just
 * the sketch; cancelling does only the last two and leaves the part alone.
 */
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

// Replaces the whole selection, so the edges and faces picked as sources do not stay selected once
// the session has ended.
void select_sketch_only(SketchContext context, const SketchId& sketch) {
    context.session.selection.assign(1, SelectionItem::sketch(sketch));
}

// The session and the page that shows it end together.
void close_session(SketchContext context) {
    sketch_mode(context).project_geometry.reset();
    context.part_mode.panel_edit.project_geometry.reset();
}

// The text of a refusal in both places the user looks: the page and the status line.
bool refuse(SketchContext context, std::string text, std::string_view status_prefix) {
    context.status_text = fmt::format("{}{}", status_prefix, text);
    if (sketch_mode(context).project_geometry) sketch_mode(context).project_geometry->message = std::move(text);
    return false;
}

}  // namespace

std::vector<PickedEdge> collect_picked_edges(ConstSketchContext context) {
    std::vector<PickedEdge> out;
    for (const SelectionItem& item : context.session.selection) {
        if (item.kind == SelectionKind::Edge) {
            out.push_back({FeatureId(item.id), item.index});
        } else if (item.kind == SelectionKind::Face) {
            const FeatureId feature(item.id);
            // A face picked before a rebuild may have lost its feature's topology or its index may
            // now be past the end; such a pick is skipped and contributes no edges. Edge picks are
            // passed on unchecked, for the planner to judge.
            const TopologyDescription* topology =
                feature_topology(context.session.rebuild_result().feature_results, feature);
            if (!topology || item.index >= topology->faces.size()) continue;
            for (const std::uint32_t edge : topology->faces[item.index].edges) out.push_back({feature, edge});
        }
    }
    // A picked edge and a picked face that borders it both add the same edge: edge 4 plus a face
    // with edges 4 and 5 puts three entries in the list and should leave two, 4 and 5.
    sort_picked_edges(out);
    return out;
}

ProjectionPlan plan_projection(ConstSketchContext context, const SketchId& sketch_id) {
    return cad::plan_projection(context.session.part, context.session.rebuild_result().feature_results, sketch_id,
                                sketch_plane_frame(context.session, sketch_id), collect_picked_edges(context));
}

std::expected<RepairPlan, std::string> plan_edge_repair(ConstSketchContext context, const SketchId& sketch_id,
                                                        const SketchEntityId& entity) {
    return cad::plan_edge_repair(context.session.part, context.session.rebuild_result().feature_results, sketch_id,
                                 sketch_plane_frame(context.session, sketch_id), collect_picked_edges(context), entity);
}

std::optional<std::string> project_geometry_problem(ConstSketchContext context, const SketchId& sketch) {
    const auto& session = sketch_mode(context).project_geometry;
    // A repair is judged by its own plan alone; the checks further down concern new projections.
    if (session && session->mode == 1) {
        if (!session->projected) return std::string("Cannot relink: the projected entity no longer exists");
        auto plan = plan_edge_repair(context, sketch, *session->projected);
        if (!plan) return "Cannot relink: " + plan.error();
        return std::nullopt;
    }
    const ProjectionPlan plan = plan_projection(context, sketch);
    // The order decides which text wins: an empty pick comes before errors, and one error blocks
    // the whole plan even when other edges gave entities. Only a pick without errors and without
    // new entities counts as already projected.
    if (plan.picked == 0) return std::string(kSelectEdges);
    if (!plan.errors.empty()) return "Cannot project: " + plan.errors.front();
    if (!plan.entities.empty()) return std::nullopt;
    return std::string(kAllProjected);
}

bool apply_project_geometry(SketchContext context, const SketchId& sketch_id) {
    const auto& session = sketch_mode(context).project_geometry;
    // No session, or one for another sketch, returns false without a message; the refusals below
    // tell the user why.
    if (!session || session->sketch != sketch_id) return false;
    const sketch::Sketch* sketch = find_part_sketch(context, sketch_id);
    if (session && session->mode == 1) {
        // A missing entity is turned into the same kind of error a failed plan gives, so one
        // branch reports both.
        auto plan = session->projected ? plan_edge_repair(context, sketch_id, *session->projected)
                                       : std::unexpected(std::string("the projected entity no longer exists"));
        if (!plan) {
            // The page gets the "Cannot relink" wording that project_geometry_problem also shows,
            // while the status line names the command.
            if (sketch_mode(context).project_geometry)
                sketch_mode(context).project_geometry->message = "Cannot relink: " + plan.error();
            context.status_text = "Reselect edge: " + plan.error();
            return false;
        }
        undo_reselect_projected_entity_edge(context.session.part_history(), context.session.part, sketch_id,
                                            plan->entity, std::move(plan->replacement), std::move(plan->source));
        context.status_text = "Missing projected reference repaired: relinked to the picked edge";
    } else {
        ProjectionPlan plan = plan_projection(context, sketch_id);
        if (plan.picked == 0) return refuse(context, std::string(kSelectEdges), "Project Geometry: ");
        if (!plan.errors.empty())
            return refuse(context, "Cannot project: " + plan.errors.front(), "Project Geometry: ");
        if (plan.entities.empty() || !sketch) return refuse(context, std::string(kAllProjected), "Project Geometry: ");
        // Counted before the entities are moved into the undo step, since the status text needs
        // the number afterwards: 1 gives "entity", 3 gives "entities".
        const std::size_t n = plan.entities.size();
        undo_project_geometry(context.session.part_history(), context.session.part, sketch_id,
                              std::move(plan.entities));
        context.status_text = fmt::format("Projected {} linked sketch entit{}", n, n == 1 ? "y" : "ies");
    }
    // Reached by both modes only after the part was edited; the refusals have returned by now,
    // with the session still open.
    request_rebuild(context.session);
    close_session(context);
    select_sketch_only(context, sketch_id);
    return true;
}

void project_geometry_pick(SketchContext context, std::span<const SelectionItem> items, bool shift, bool ctrl,
                           bool repairing) {
    context.session.last_face_pick.reset();
    // During a repair a click on nothing clears the picks even with Shift or Ctrl held. When
    // projecting, those keys send the empty click on to update_selection instead.
    if (items.empty() && (repairing || (!shift && !ctrl))) {
        context.session.selection.clear();
        context.session.hovered.reset();
        context.status_text =
            repairing ? "Reselect projected edge: selection cleared" : "Project Geometry: selection cleared";
        return;
    }
    update_selection(context.session.selection, items, shift, ctrl);
    if (!context.session.selection.empty()) context.status_text = "Project Geometry: source selected; Apply when ready";
}

void cancel_project_geometry(SketchContext context) {
    auto& session = sketch_mode(context).project_geometry;
    if (!session) return;
    // Copied out before the session is closed, because the reference then leads to an empty
    // optional.
    const SketchId sketch = session->sketch;
    const bool repair = session->mode == 1;
    close_session(context);
    select_sketch_only(context, sketch);
    context.session.hovered.reset();
    context.status_text = repair ? "Projected edge repair cancelled" : "Project Geometry cancelled";
}

void paint_project_geometry_preview(Painter& painter, ConstSketchContext context, const Rect& view,
                                    const Plane& frame) {
    const auto& session = sketch_mode(context).project_geometry;
    if (!session) return;
    std::vector<sketch::EntityGeo> geos;
    if (session->mode == 1) {
        if (!session->projected) return;
        // A failed repair plan draws nothing here; its reason reaches the user through
        // project_geometry_problem.
        if (auto plan = plan_edge_repair(context, session->sketch, *session->projected))
            geos.push_back(plan->replacement.geo);
    } else {
        // The loop binds to a member of the returned plan, which keeps the temporary plan alive
        // until the loop ends. Entities are previewed even when errors on other edges would make
        // apply refuse.
        for (const auto& [entity, source] : plan_projection(context, session->sketch).entities)
            geos.push_back(entity.geo);
    }
    if (!geos.empty()) paint_sketch_preview(painter, context, view, frame, geos);
}

}  // namespace cad::ui
