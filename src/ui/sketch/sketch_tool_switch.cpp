/*
 * Ends what the sketch tools have under way and starts the next tool, a preselected dimension or a
 * Project Geometry session. The cancels are layered: sketch_cancel_transient first keeps a usable
 * polyline or spline and then calls cancel_transient_edits, which puts a live drag back and
 * empties the rest, while cancel_drag_edits goes straight to that second layer.
 * reset_sketch_tool_state clears much the same state without restoring anything. The state is
 * spread over the mode state, its session part and the tab state, so new tool input has to be
 * added both to the clearing code and to in_transient_interaction.
 */
#include "ui/sketch/sketch_tool_switch.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "ui/sketch/sketch_dimension_placement.h"
#include "ui/sketch/sketch_dimension_values.h"
#include "ui/sketch/sketch_drag.h"
#include "ui/sketch/sketch_hit.h"
#include "ui/sketch/sketch_input_steps.h"
#include "ui/sketch/sketch_mode_state.h"
#include "ui/sketch/sketch_tab_state.h"
#include "ui/sketch/sketch_tool_input.h"
#include "ui/state/app_state.h"
#include "ui/state/part_mode_state.h"
#include "ui/state/requests.h"

namespace cad::ui {

namespace {

using cad::operator+;
using cad::operator-;
using cad::operator*;

constexpr std::string_view kDimensionPrompt = "Smart Dimension: select one entity, two points or centers, or two lines";

// The point a selection item stands for when two items are dimensioned: a point item itself, the
// centre of a circle or arc, the position of a point entity.
std::optional<PointRef> dimension_point_of(const sketch::Sketch& sketch, const SketchSelectionItem& item) {
    // A selected point can outlast its entity or name a role the entity does not have; both cases
    // give no point instead of a reference that leads nowhere.
    if (const PointRef* p = std::get_if<PointRef>(&item)) {
        const auto it = sketch.entities.find(p->entity);
        if (it == sketch.entities.end() || !sketch::entity_point_by_role(it->second.geo, p->role)) return std::nullopt;
        return *p;
    }
    const SketchEntityId& id = std::get<SketchEntityId>(item);
    const auto it = sketch.entities.find(id);
    if (it == sketch.entities.end()) return std::nullopt;
    const sketch::EntityGeo& geo = it->second.geo;
    // Circles and arcs are measured from their centre. Lines and the other shapes fall through to
    // no point, so they cannot be one end of a point-to-point dimension.
    if (std::holds_alternative<sketch::Circle>(geo) || std::holds_alternative<sketch::Arc>(geo))
        return PointRef{id, sketch::PointRoleKind::Center};
    if (std::holds_alternative<sketch::Point>(geo)) return PointRef{id, sketch::PointRoleKind::Position};
    return std::nullopt;
}

// Smart Dimension chosen with something selected: the measurement waits for its label click.
void read_dimension_preselection(SketchContext context) {
    SketchModeState& m = sketch_mode(context);
    // Without an open sketch the pointer is null, no target is looked up, and the user gets the
    // general prompt.
    const sketch::Sketch* sketch =
        context.session.active_sketch ? find_part_sketch(context, *context.session.active_sketch) : nullptr;
    const std::optional<DimensionTarget> target =
        sketch ? preselected_dimension_target(*sketch, m.sketch_selection) : std::nullopt;
    if (!target) {
        context.status_text = std::string(kDimensionPrompt);
        return;
    }
    // A target from a single item can only come from an entity, because
    // preselected_dimension_target turns a lone point away; the std::get below therefore cannot
    // throw. A line is also recorded as the first pick, in addition to being the target.
    if (m.sketch_selection.size() == 1) {
        const SketchEntityId& id = std::get<SketchEntityId>(m.sketch_selection.front());
        if (std::holds_alternative<sketch::Line>(sketch->entities.at(id).geo)) m.dimension_first_pick = id;
    }
    m.dimension_target = target;
    context.status_text = "Smart Dimension: move the label, then click to place";
    request_rebuild(context.session);
}

// Drops the points and chains of the creation tools, the two-click tool's first point and the
// double-click memory; shared by cancelling and the reset.
void clear_tool_input(SketchContext context) {
    // The drag's entities and snapshot are left alone here: cancelling has to restore from them
    // first, and the reset drops them itself. Hover and selection also stay as they are.
    SketchModeState& m = sketch_mode(context);
    m.box_select_active = 0;
    m.drag_moved = false;
    m.line_chain = {};
    sketch_mode(context.session).first_point.reset();
    m.polyline_last_point.reset();
    m.polyline_points.clear();
    m.polyline_picks.clear();
    m.spline_points.clear();
    m.arc_points.clear();
    m.ellipse_points.clear();
    m.three_point_rect_points.clear();
    m.conic_points.clear();
    m.arc_chain.reset();
    m.dimension_first_pick = std::monostate{};
    m.dimension_target.reset();
    m.anchor_points.clear();
    m.last_click.reset();
}

}  // namespace

bool in_transient_interaction(ConstSketchContext context) {
    const SketchModeState& m = sketch_mode(context);
    const SketchTabState& tab = sketch_tab_state(context.session);
    // Anchor points, the last click and the drag-moved mark are cleared with the tool input but
    // not tested here: on their own they do not count as an interaction. An open Project Geometry
    // session does not count either.
    return sketch_mode(context.session).first_point || m.drag_entities || m.sketch_snapshot ||
           m.box_select_active != 0 || m.polyline_last_point || !m.polyline_points.empty() ||
           !m.spline_points.empty() || !m.arc_points.empty() || !m.ellipse_points.empty() ||
           !m.three_point_rect_points.empty() || !m.conic_points.empty() || m.arc_chain || m.line_chain.on ||
           !std::holds_alternative<std::monostate>(m.dimension_first_pick) || m.dimension_target ||
           tab.dimensions.editor || tab.dimensions.label_drag || modify_tool_in_progress(tab.modify);
}

std::optional<DimensionTarget> preselected_dimension_target(const sketch::Sketch& sketch,
                                                            const std::vector<SketchSelectionItem>& selection) {
    // One item must be an entity, and an empty selection or three and more items give nothing.
    if (selection.size() == 1) {
        const SketchEntityId* id = std::get_if<SketchEntityId>(&selection.front());
        return id ? entity_dimension_target(sketch, *id, std::nullopt) : std::nullopt;
    }
    if (selection.size() != 2) return std::nullopt;
    const SketchEntityId* ea = std::get_if<SketchEntityId>(&selection[0]);
    const SketchEntityId* eb = std::get_if<SketchEntityId>(&selection[1]);
    // A pair of entities is tried as two lines first. If that gives no target, the points they
    // stand for are used, so two circles are measured from centre to centre.
    if (ea && eb) {
        if (auto target = line_pair_target(sketch, *ea, *eb)) return target;
    }
    const std::optional<PointRef> a = dimension_point_of(sketch, selection[0]);
    const std::optional<PointRef> b = dimension_point_of(sketch, selection[1]);
    // Equal references compare their Control index too, so two control points of one spline pass.
    if (!a || !b || *a == *b) return std::nullopt;
    return dimension_target::Points{*a, *b};
}

void set_active_sketch_tool(SketchContext context, SketchTool tool) {
    // A Project Geometry session ends even when the tool chosen is the one already active, because
    // this comes before the comparison.
    if (sketch_mode(context).project_geometry) sketch_steps::cancel_project_geometry_session(context);
    if (tool == sketch_mode(context.session).active_tool) {
        // Choosing the active tool again returns before anything is cancelled, so a half-drawn
        // shape survives it. Smart Dimension goes on, to start afresh from the current selection.
        if (tool != SketchTool::Dimension) return;
        sketch_cancel_transient(context);
    } else {
        // The input is ended while the old tool is still the active one; the new tool is set only
        // afterwards.
        sketch_cancel_transient(context);
        sketch_mode(context.session).active_tool = tool;
        if (tool != SketchTool::Dimension) return;
    }
    read_dimension_preselection(context);
}

bool cancel_transient_edits(SketchContext context) {
    // The answer is taken first, since the steps below empty the very state it is read from.
    const bool answer = in_transient_interaction(context);
    const SketchModeState& m = sketch_mode(context);
    // Also read ahead of the cancel, because m refers to the live state and would show the drag as
    // already ended. The rebuild is asked for only when there was both a drag and a snapshot to go
    // back to.
    const bool dragged = m.drag_entities.has_value() && m.sketch_snapshot.has_value();
    cancel_sketch_drag(context);  // the sketch as it was before the drag
    if (dragged) request_rebuild(context.session);
    end_dimension_interactions(context);
    clear_tool_input(context);
    end_modify_transients(sketch_tab_state(context.session).modify);
    return answer;
}

bool sketch_cancel_transient(SketchContext context) {
    const bool answer = in_transient_interaction(context);
    SketchModeState& m = sketch_mode(context);
    // What was drawn in another sketch than the one open now is dropped, never kept.
    if (context.session.active_sketch && context.session.active_sketch == m.pending_sketch) {
        // The counts are copied before finish_multi_click_tool ends the chains, because the
        // messages below still need them. A single placed point makes no shape and is dropped with
        // the rest.
        const std::size_t polyline = m.polyline_points.size();
        const std::size_t spline = m.spline_points.size();
        if (polyline >= 2 || spline >= 2) finish_multi_click_tool(context, *context.session.active_sketch);
        if (polyline >= 2) {
            // Points placed one after another make one segment fewer: 4 points report 3 segments,
            // 2 points report "1 segment".
            const std::size_t n = polyline - 1;
            context.status_text = fmt::format("Polyline kept with {} segment{}", n, n == 1 ? "" : "s");
        }
        if (spline >= 2) context.status_text = "Spline kept through the points placed";
    }
    // Escape and a right click end a transform session as its Cancel button does.
    if (sketch_tab_state(context.session).modify.transform_session) context.status_text = "Transform canceled";
    cancel_transient_edits(context);
    return answer;
}

bool cancel_drag_edits(SketchContext context) {
    // Only these three states trigger the cancel, so a shape being drawn by clicks is left alone
    // when none of them is active. Once one is, every transient goes, not just that one.
    const SketchModeState& m = sketch_mode(context);
    if (!m.drag_entities && m.box_select_active == 0 && !sketch_tab_state(context.session).modify.offset_session)
        return false;
    cancel_transient_edits(context);
    return true;
}

void begin_convert_entities(SketchContext context, const SketchId& sketch) {
    sketch_cancel_transient(context);
    // An open feature page is kept, not closed: the session's panel stands in front of it and it
    // comes back with its draft after Apply or Cancel.
    sketch_mode(context).project_geometry = ProjectGeometrySession{sketch, 0, std::nullopt};
    // The session in the mode state and this panel mode describe the same work and are set
    // together. The flag is false for a normal projection and true when one edge is being picked
    // again.
    context.part_mode.panel_edit.project_geometry = PanelEditState::ProjectGeometryMode{sketch, false};
    context.status_text = "Project Geometry: select model edges or faces, then Apply";
}

void begin_reselect_projected_edge(SketchContext context, const SketchId& sketch, const SketchEntityId& projected) {
    sketch_cancel_transient(context);
    sketch_mode(context).project_geometry = ProjectGeometrySession{sketch, 1, projected};
    context.part_mode.panel_edit.project_geometry = PanelEditState::ProjectGeometryMode{sketch, true};
    // Emptied so that something selected or hovered earlier cannot pass for the replacement edge.
    // begin_convert_entities has no such step.
    context.session.selection.clear();
    context.session.hovered.reset();
    context.status_text = "Reselect projected edge: pick one replacement model edge, then Apply";
}

// Does not go through cancel_transient_edits, because that would write the sketch from before the
// drag over the state that undo or redo has just produced.
void reset_sketch_tool_state(SketchContext context) {
    SketchModeState& m = sketch_mode(context);
    clear_tool_input(context);
    end_dimension_interactions(context);
    sketch_tab_state(context.session).dimensions.last_label_click.reset();
    m.pending_sketch.reset();
    m.hover.reset();
    m.sketch_selection.clear();
    m.selected_dimension.reset();
    m.selected_relation.reset();
    // Dropped together, so that no later cancel finds a snapshot from before the reset and
    // restores it.
    m.drag_entities.reset();
    m.sketch_snapshot.reset();
    m.box_select_start.reset();
    end_modify_transients(sketch_tab_state(context.session).modify);
}

}  // namespace cad::ui
