// The drawing tools that go on from click to click: chained lines and tangent arcs, polylines
// and splines, their double-click finish, and the rubber band of the two-click tools.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "document/sketch_draw_edits.h"
#include "document/undo.h"
#include "sketch/arc_points.h"
#include "sketch/edit.h"
#include "sketch/intersect.h"
#include "sketch/point_keys.h"
#include "sketch/shapes.h"
#include "ui/sketch/sketch_snap.h"
#include "ui/sketch/sketch_tools.h"
#include "ui/state/app_state.h"
#include "ui/state/requests.h"

namespace cad::ui {

// The vector operators, hidden here by those of GUI points.
using cad::operator+;
using cad::operator-;
using cad::operator*;

namespace {

using sketch::NewPointRef;
using sketch::PointRoleKind;
using sketch::SnapRelation;

// spline_tool_click commits the spline as soon as it holds this many points, and finish_spline
// cuts off any beyond it.
constexpr std::size_t kMaxSplinePoints = 32;

// Reads a point from the sketch as it stands now, after any solve. None when the sketch or the
// entity is gone, or when the entity has no point in that role.
std::optional<SketchPoint> point_of(ConstSketchContext context, const SketchId& id, const SketchEntityId& entity,
                                    sketch::PointRole role) {
    const sketch::Sketch* sk = tool_sketch(context, id);
    if (!sk) return std::nullopt;
    auto it = sk->entities.find(entity);
    if (it == sk->entities.end()) return std::nullopt;
    return sketch::entity_point_by_role(it->second.geo, role);
}

}  // namespace

// ---- Line and Centerline ----------------------------------------------------------------------

void line_tool_click(SketchContext context, const SketchId& id, const PointPick& pick) {
    const sketch::Sketch* sk = tool_sketch(context, id);
    if (!sk) return;
    const bool centerline = sketch_mode(context.session).active_tool == SketchTool::Centerline;
    const char* tool = centerline ? "Centerline" : "Line";
    const SketchPoint click = pick.position();
    LineChain& chain = sketch_mode(context).line_chain;
    if (!sketch_mode(context.session).first_point) {
        sketch_mode(context.session).first_point = click;
        // Until a line has been drawn the chain is off, so a second click on the same spot is
        // ignored as zero-length rather than taken as the end of a chain.
        chain.on = false;
        return;
    }
    const SketchPoint first = *sketch_mode(context.session).first_point;
    // A click on the current start has two meanings: it ends a running chain, or it is ignored
    // while the first line still waits for its end.
    if (norm(click - first) <= 1e-7) {
        if (chain.on) {
            sketch_mode(context.session).first_point.reset();
            chain = LineChain{};
            context.status_text = fmt::format("{}: chain ended", tool);
        } else {
            context.status_text = fmt::format("{}: zero-length line ignored", tool);
        }
        return;
    }
    std::optional<PointRef> start_join, end_join;
    if (chain.on && chain.last_line) {
        // The join is made only if the last line still has an endpoint where this line starts. If
        // an edit has moved it away, the new line is drawn unjoined and counts as the start of a
        // new chain.
        if (auto role = endpoint_role_at(*sk, *chain.last_line, first)) {
            start_join = PointRef{*chain.last_line, *role};
            // Closing needs a first line different from the last one, since after a single line a
            // click on its start would only retrace it. After (0, 0) to (4, 0) and (4, 0) to (4,
            // 3), a click at (0, 0) joins the third line to the start of the first.
            if (chain.first_line && chain.first_line != chain.last_line) {
                auto start = point_of(context, id, *chain.first_line, PointRoleKind::Start);
                if (start && norm(*start - click) <= 1e-7) end_join = PointRef{*chain.first_line, PointRoleKind::Start};
            }
        }
    }
    // The relations are copied because the pick is const. An end that gets an explicit join goes
    // through drop_joined_end, so the snap does not tie that same end a second time.
    std::vector<SnapRelation> relations = pick.snap.relations;
    if (start_join) sketch::drop_joined_end(relations, PointRoleKind::Start, false);
    if (end_join) sketch::drop_joined_end(relations, PointRoleKind::End, false);
    // The sketch is changed and solved again here, so sk is not read after this call; what the
    // chain needs next comes from the returned end point.
    const DrawnPoint end = undo_add_sketch_geometry_3(context.session.part_history(), context.session.part, id, first,
                                                      click, centerline, relations, start_join, end_join);
    request_rebuild(context.session);
    // Without a known end there is nothing to continue from, so the next click starts afresh.
    if (!end.found) {
        sketch_mode(context.session).first_point.reset();
        chain = LineChain{};
        return;
    }
    if (end_join) {
        sketch_mode(context.session).first_point.reset();
        chain = LineChain{};
        context.status_text = fmt::format("{}: loop closed", tool);
        return;
    }
    // The next line starts from the end as the edit reports it, not from the click, because the
    // solve may have moved it.
    sketch_mode(context.session).first_point = end.point;
    // A joined line keeps the first line of its chain, an unjoined one becomes it. After A and
    // then B joined to A, the chain holds A as first and B as last, which is what the loop test
    // above compares.
    chain = LineChain{true, start_join ? chain.first_line : std::optional(end.entity), end.entity};
}

// ---- Arc --------------------------------------------------------------------------------------

void arc_tool_click(SketchContext context, const SketchId& id, const PointPick& pick) {
    const sketch::Sketch* sk = tool_sketch(context, id);
    if (!sk) return;
    auto& mode = sketch_mode(context);
    auto& points = mode.arc_points;
    const SketchPoint click = pick.position();
    // The list tells which click is next: none stored means the start, one the end, two the point
    // the arc passes through.
    if (points.empty()) {
        points.push_back(click);
        return;
    }
    if (points.size() == 1) {
        if (norm(click - points[0]) <= 1e-7) {
            context.status_text = "Arc: zero-length endpoint ignored";
            return;
        }
        points.push_back(click);
        return;
    }
    const SketchPoint p0 = points[0], p1 = points[1];
    const auto arc = three_point_arc(p0, p1, click);
    // Both ends stay stored, so only the third click has to be repeated.
    if (!arc) {
        context.status_text = "Arc: the three points are degenerate";
        return;
    }
    // The arc may come back with its ends swapped against the clicks, so the role lying at the
    // first click is found by distance. If p0 is (1, 0) and the arc starts at (-1, 0) and ends at
    // (1, 0), the distances are 2 and 0, so near is End and far is Start.
    const bool start_near = norm(arc->start - p0) <= norm(arc->end - p0);
    const sketch::PointRole near = start_near ? PointRoleKind::Start : PointRoleKind::End;
    const sketch::PointRole far = start_near ? PointRoleKind::End : PointRoleKind::Start;
    std::optional<PointRef> join;
    std::vector<SnapRelation> relations = pick.snap.relations;
    if (mode.arc_chain) {
        // Only the near end is joined to the previous arc, and only if that arc still has an
        // endpoint at p0.
        if (auto role = endpoint_role_at(*sk, mode.arc_chain->last_arc, p0)) {
            join = PointRef{mode.arc_chain->last_arc, *role};
            sketch::drop_joined_end(relations, near, true);
        }
    }
    const DrawnPoint far_point = undo_add_arc(context.session.part_history(), context.session.part, id, arc->center,
                                              arc->start, arc->end, relations, join, near, far);
    request_rebuild(context.session);
    if (!far_point.found) {
        points.clear();
        mode.arc_chain.reset();
        return;
    }
    // The chain's start is carried from arc to arc; for the first arc it is its own first click.
    const SketchPoint chain_start = mode.arc_chain ? mode.arc_chain->start : p0;
    // An end placed on the chain's start closes the loop and ends the chain. A first arc cannot
    // get here, as its two ends were already required to lie more than 1e-7 apart.
    if (norm(p1 - chain_start) <= 1e-7) {
        points.clear();
        mode.arc_chain.reset();
        return;
    }
    // The far end is stored as the first point of the next arc, so from the second arc on two
    // clicks are enough: the end, then a point to pass through.
    points = {far_point.point};
    mode.arc_chain = ArcChain{chain_start, far_point.entity};
}

// ---- Polyline ---------------------------------------------------------------------------------

void polyline_tool_click(SketchContext context, const SketchId& id, const PointPick& pick, double tolerance) {
    auto& mode = sketch_mode(context);
    const SketchPoint click = pick.position();
    if (!mode.polyline_last_point) {
        mode.polyline_last_point = click;
        mode.polyline_points = {click};
        // polyline_picks runs parallel to polyline_points, one snap per vertex, so the two must
        // grow and be cleared together.
        mode.polyline_picks = {pick.snap};
        return;
    }
    if (norm(click - *mode.polyline_last_point) <= 1e-7) {
        context.status_text = "Polyline: zero-length segment ignored";
        return;
    }
    // From its second vertex on, a click on the start closes the polyline at once (the first click
    // of a double click there too, so the double click cannot leave the loop open).
    const bool closes = mode.polyline_points.size() >= 2 && norm(click - mode.polyline_points.front()) <= tolerance;
    // A closing click may be off by up to the pick tolerance, but finish_polyline calls the line
    // closed only when its ends agree within 1e-7. Storing the start itself makes that test hold.
    const SketchPoint vertex = closes ? mode.polyline_points.front() : click;
    sketch::SnapResult placed = pick.snap;
    // The stored snap has to name the same position as the vertex, also when the click was pulled
    // onto the start.
    placed.point = vertex;
    mode.polyline_points.push_back(vertex);
    mode.polyline_picks.push_back(std::move(placed));
    mode.polyline_last_point = vertex;
    if (closes) finish_polyline(context, id);
}

// All three fields go together: polyline_last_point alone decides whether the next click starts a
// polyline, so a leftover value would make that click extend an empty one.
void clear_polyline(SketchContext context) {
    sketch_mode(context).polyline_points.clear();
    sketch_mode(context).polyline_picks.clear();
    sketch_mode(context).polyline_last_point.reset();
}

void finish_polyline(SketchContext context, const SketchId& id) {
    auto& mode = sketch_mode(context);
    // The state is emptied before any check, so the polyline in progress is gone whether or not a
    // step gets recorded.
    const std::vector<SketchPoint> points = std::exchange(mode.polyline_points, {});
    const std::vector<sketch::SnapResult> picks = std::exchange(mode.polyline_picks, {});
    mode.polyline_last_point.reset();
    // A sketch deleted under the tool leaves nothing to add to: no step.
    if (points.size() < 2 || !tool_sketch(context, id)) return;
    // The vertices (0, 0), (5, 0), (5, 4), (0, 0) count as closed. The repeated last vertex stays
    // in the list that is passed on.
    const bool closed = points.size() > 2 && norm(points.front() - points.back()) <= 1e-7;
    undo_add_polyline(context.session.part_history(), context.session.part, id, points, picks, closed);
    request_rebuild(context.session);
}

// ---- Spline -----------------------------------------------------------------------------------

void spline_tool_click(SketchContext context, const SketchId& id, const PointPick& pick) {
    auto& points = sketch_mode(context).spline_points;
    const SketchPoint click = pick.position();
    // A repeated click on the last point, such as the second half of a double click, is dropped
    // without a message.
    if (!points.empty() && norm(click - points.back()) < 1e-9) return;
    points.push_back(click);
    if (points.size() >= kMaxSplinePoints) finish_spline(context, id, std::nullopt);
}

void finish_spline(SketchContext context, const SketchId& id, std::optional<SketchPoint> extra) {
    auto& stored = sketch_mode(context).spline_points;
    std::vector<SketchPoint> points = std::exchange(stored, {});
    // The extra point is left out when it coincides with the last stored one, so a finishing click
    // does not add the same point twice.
    if (extra && (points.empty() || !(norm(*extra - points.back()) < 1e-9))) points.push_back(*extra);
    if (points.size() < 2) {
        // Too few points are no error: they go back, including an extra one just added, and the
        // user can go on clicking.
        stored = std::move(points);
        return;
    }
    // The points were already taken out of the state, so a spline whose sketch is gone is dropped
    // here.
    if (!tool_sketch(context, id)) return;
    if (points.size() > kMaxSplinePoints) points.resize(kMaxSplinePoints);
    undo_add_spline(context.session.part_history(), context.session.part, id, std::move(points));
    request_rebuild(context.session);
}

void finish_multi_click_tool(SketchContext context, const SketchId& sketch) {
    switch (sketch_mode(context.session).active_tool) {
        // Each arc was committed at its third point, so finishing only forgets the pending clicks
        // and the chain.
        case SketchTool::Arc:
            sketch_mode(context).arc_points.clear();
            sketch_mode(context).arc_chain.reset();
            return;
        case SketchTool::Polyline:
            // A lone start has no segment to commit, so it is dropped. A spline with one point, by
            // contrast, keeps it.
            if (sketch_mode(context).polyline_points.size() < 2) clear_polyline(context);
            else finish_polyline(context, sketch);
            return;
        case SketchTool::Spline: finish_spline(context, sketch, std::nullopt); return;
        default: return;
    }
}

// ---- rubber band --------------------------------------------------------------------------------

std::vector<sketch::EntityGeo> two_click_tool_preview(SketchTool tool, SketchPoint first, SketchPoint cursor,
                                                      double slot_width, int polygon_sides) {
    // With the cursor still on the first point there is no length or direction to draw from.
    if (norm(cursor - first) <= 1e-9) return {};
    auto box = [](SketchPoint a, SketchPoint b) {
        const std::array<sketch::Line, 4> sides = rectangle_preview_sides(a, b);
        return std::vector<sketch::EntityGeo>(sides.begin(), sides.end());
    };
    switch (tool) {
        case SketchTool::Line:
        case SketchTool::Centerline: return {sketch::Line{first, cursor}};
        // The far end is the cursor mirrored through the first point: with first (3, 2) and cursor
        // (5, 3) it is (1, 1). The center rectangle gets its opposite corner in the same way.
        case SketchTool::MidpointLine: return {sketch::Line{first * 2.0 - cursor, cursor}};
        case SketchTool::Rectangle: return box(first, cursor);
        case SketchTool::CenterRectangle: return box(first * 2.0 - cursor, cursor);
        case SketchTool::Circle: return {sketch::Circle{first, norm(cursor - first)}};
        case SketchTool::Slot: {
            auto outline = sketch::slot_outline_geometry(first, cursor, slot_width);
            // A slot that cannot be built shows no band; the reason appears once the second click
            // tries to commit it.
            if (!outline) return {};
            return {outline->begin(), outline->end()};
        }
        case SketchTool::Polygon: {
            // The clamp serves the drawing alone: a count of 2 is shown as a triangle, while the
            // commit hands the 2 on to its own trial.
            const int sides = std::clamp(polygon_sides, 3, static_cast<int>(sketch::kMaxPolygonSides));
            // The cursor sets both size and rotation: an offset of (3, 4) gives radius 5 and a
            // start angle of about 0.93 radians.
            const double start = std::atan2(cursor[1] - first[1], cursor[0] - first[0]);
            const std::vector<sketch::Line> lines = polygon_preview_sides(first, norm(cursor - first), start, sides);
            return std::vector<sketch::EntityGeo>(lines.begin(), lines.end());
        }
        default: return {};
    }
}

}  // namespace cad::ui
