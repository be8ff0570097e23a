/*
 * Turns each committed click of a drawing tool into stored progress or a finished edit of the
 * sketch. sketch_tool_commit notes the click in the sketch mode state and dispatches on the active
 * tool; tools that need several clicks keep the earlier ones in that same state, in first_point or
 * in a point list of their own, and act when the last one arrives. A finished shape goes to an
 * undo function first and to request_rebuild second. Where a handler refuses a click, it writes
 * status_text and keeps or puts back the earlier clicks that still hold, so the user repeats just
 * the bad one.
 */
#include "ui/sketch/sketch_tools.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "document/sketch_draw_edits.h"
#include "document/sketch_facts.h"
#include "document/sketch_node_edits.h"
#include "document/undo.h"
#include "sketch/chains.h"
#include "sketch/curve_edit.h"
#include "sketch/edit.h"
#include "sketch/point_keys.h"
#include "sketch/shapes.h"
#include "ui/sketch/sketch_hit.h"
#include "ui/sketch/sketch_point_keys.h"
#include "ui/state/app_state.h"
#include "ui/state/edit_target.h"
#include "ui/state/part_mode_state.h"
#include "ui/state/requests.h"

namespace cad::ui {

// The vector operators, hidden here by those of GUI points.
using cad::operator+;
using cad::operator-;
using cad::operator*;

namespace {

using sketch::PointRoleKind;
using sketch::SnapAxis;

// The Hole Wizard's positions page is the open page, placing the centres in this sketch.
bool hole_positions_open_on(ConstSketchContext context, const SketchId& sketch) {
    const std::optional<EditTarget> target = current_edit_target(context);
    // The kind is tested before the id is turned into a SketchId, because the id of another kind
    // of target does not name a sketch.
    return context.part_mode.hole_positions_step && target && target->kind == EditTargetKind::HolePositionSketch &&
           SketchId(target->id) == sketch;
}

// The point of an existing entity the pick snapped onto.
std::optional<PointRef> snapped_point(const PointPick& pick) {
    const auto& p = pick.snap.pick;
    // A PointRef needs both the entity and the role, so a snap that picked nothing, or picked
    // something without a point role, gives none and the shape is committed without an end join.
    if (!p || !p->role || !p->entity) return std::nullopt;
    return PointRef{*p->entity, *p->role};
}

// Offset, Mirror, Fillet and Chamfer: a click picks a corner of two lines (Fillet and Chamfer)
// or toggles the entity under it in the sketch selection.
void selection_tool_click(SketchContext context, const sketch::Sketch& sk, SketchPoint click, double tolerance) {
    // A point within tolerance wins over any curve under the click; the search by curve distance
    // further down runs only when there is none.
    const std::optional<PointRef> p = nearest_point_ref(sk, click, tolerance);
    auto& selection = sketch_mode(context).sketch_selection;
    const bool corner_tool = sketch_mode(context.session).active_tool == SketchTool::Fillet ||
                             sketch_mode(context.session).active_tool == SketchTool::Chamfer;
    if (corner_tool && p) {
        // Both at() and the dereference rely on p naming a point of this same sk, so the two must
        // not come from different sketches.
        const SketchPoint at = *sketch::entity_point_by_role(sk.entities.at(p->entity).geo, p->role);
        std::vector<SketchEntityId> lines;
        for (const auto& [id, entity] : sk.entities) {
            auto* l = std::get_if<sketch::Line>(&entity.geo);
            // Lines that meet in a corner each store their own endpoint, so the corner is found by
            // position, within 1e-7, and either end of a line may lie there.
            if (l && (norm(l->start - at) <= 1e-7 || norm(l->end - at) <= 1e-7)) lines.push_back(id);
        }
        // Just an exact pair makes a corner. With three lines meeting at the point the choice
        // would be ambiguous, so the click falls through and toggles one entity instead.
        if (lines.size() == 2 && lines_share_endpoint(sk, lines[0], lines[1])) {
            // A corner replaces the whole selection, unlike the toggle below, which changes one
            // item.
            selection = {lines[0], lines[1]};
            return;
        }
    }
    std::optional<SketchEntityId> target;
    if (p) {
        target = p->entity;
    } else {
        double best = tolerance;
        for (const auto& [id, entity] : sk.entities) {
            // Point entities are skipped because the point search above has already had its chance
            // at them.
            if (std::holds_alternative<sketch::Point>(entity.geo)) continue;
            const double d = sketch_entity_distance(entity.geo, click[0], click[1]);
            // The strict comparison means a curve exactly at the tolerance is missed, and of two
            // equally near curves the first one visited is kept.
            if (d < best) {
                best = d;
                target = id;
            }
        }
    }
    if (!target) return;
    // A selection item names either a whole entity or one of its points, and both count as a
    // match. Clicking a line whose endpoint is selected therefore removes that endpoint item
    // rather than adding the line. A third kind of item would make std::get throw here.
    auto names_target = [&](const SketchSelectionItem& item) {
        if (auto* e = std::get_if<SketchEntityId>(&item)) return *e == *target;
        return std::get<PointRef>(item).entity == *target;
    };
    if (auto it = std::find_if(selection.begin(), selection.end(), names_target); it != selection.end())
        selection.erase(it);
    else selection.push_back(*target);
}

// Tools without a case become a circle. That holds because sketch_tool_commit sends just four
// tools to two_click_tool; another tool routed there needs its own case here, or it would draw
// circles.
TwoPointShape two_point_shape(SketchTool tool) {
    switch (tool) {
        case SketchTool::MidpointLine: return TwoPointShape::MidpointLine;
        case SketchTool::Rectangle: return TwoPointShape::Rectangle;
        case SketchTool::CenterRectangle: return TwoPointShape::CenterRectangle;
        default: return TwoPointShape::Circle;
    }
}

void two_click_tool(SketchContext context, const SketchId& id, const PointPick& pick, double tolerance) {
    const SketchPoint click = pick.position();
    if (!sketch_mode(context.session).first_point) {
        sketch_mode(context.session).first_point = click;
        return;
    }
    // Taking the first point out at once leaves the tool ready for a new shape after a commit.
    // Each refusal below must therefore put it back.
    const SketchPoint first = *std::exchange(sketch_mode(context.session).first_point, std::nullopt);
    const SketchTool tool = sketch_mode(context.session).active_tool;
    // Sharing a row or column means no width or no height: a first corner (2, 3) and a click at
    // (2, 7) differ by 0 in x, so the rectangle would collapse to a line.
    const bool on_row_or_column = std::abs(click[0] - first[0]) <= 1e-9 || std::abs(click[1] - first[1]) <= 1e-9;
    if (tool == SketchTool::Rectangle && on_row_or_column) {
        sketch_mode(context.session).first_point = first;
        context.status_text = "Rectangle: pick an opposite corner off the first corner's row and column";
        return;
    }
    if (tool == SketchTool::CenterRectangle && on_row_or_column) {
        sketch_mode(context.session).first_point = first;
        context.status_text = "Center rectangle: pick a corner off the center's row and column";
        return;
    }
    // A line through its midpoint at the midpoint has no length: refused as the Line tool does.
    if (tool == SketchTool::MidpointLine && norm(click - first) <= 1e-7) {
        sketch_mode(context.session).first_point = first;
        context.status_text = "Midpoint line: zero-length line ignored";
        return;
    }
    undo_add_sketch_geometry(context.session.part_history(), context.session.part, id, two_point_shape(tool), first,
                             click, tolerance, pick.snap.relations);
    request_rebuild(context.session);
}

// A negative count cast straight to unsigned would wrap, -1 becoming 4294967295; the clamp hands
// it on as 0, and the polygon trial judges it.
std::uint32_t side_count(std::int32_t sides) { return static_cast<std::uint32_t>(std::max(sides, 0)); }

void slot_or_polygon(SketchContext context, const SketchId& id, const sketch::Sketch& sk, const PointPick& pick) {
    const SketchPoint click = pick.position();
    if (!sketch_mode(context.session).first_point) {
        sketch_mode(context.session).first_point = click;
        return;
    }
    // The options are looked at on the second click, while first_point is still in place, so this
    // refusal has nothing to restore.
    if (sketch_mode(context).option_refusal) {
        context.status_text = *sketch_mode(context).option_refusal;
        return;
    }
    const SketchPoint first = *std::exchange(sketch_mode(context.session).first_point, std::nullopt);
    const bool slot = sketch_mode(context.session).active_tool == SketchTool::Slot;
    const double width = sketch_mode(context).slot_width;
    const std::uint32_t sides = side_count(sketch_mode(context).polygon_sides);
    // The shape is tried before anything is recorded. The slot outline is computed from plain
    // numbers, while the polygon is built into a copy of the sketch, so neither trial touches the
    // document.
    std::optional<CadError> refusal;
    if (slot) {
        if (auto ok = sketch::slot_outline_geometry(first, click, width); !ok) refusal = ok.error();
    } else {
        sketch::Sketch scratch = sk;
        if (auto ok = sketch::polygon_entities(scratch, first, click, sides); !ok) refusal = ok.error();
    }
    if (refusal) {
        sketch_mode(context.session).first_point = first;
        context.status_text = refusal->text();
        return;
    }
    // Only the position of the first click was stored, not its snap, so the point it may join is
    // looked up again by position. The second click still has its pick, and its join is read from
    // there.
    const std::optional<PointRef> centre_join = sketch_point_at(sk, first);
    const std::optional<PointRef> end_join = snapped_point(pick);
    // A slot takes an orientation only when the second click snapped to an axis; a polygon does
    // not use this value.
    SlotOrientation orientation = SlotOrientation::Free;
    if (pick.snap.axis == SnapAxis::Horizontal) orientation = SlotOrientation::Horizontal;
    if (pick.snap.axis == SnapAxis::Vertical) orientation = SlotOrientation::Vertical;
    std::variant<PolygonShape, SlotShape> shape = PolygonShape{sides};
    if (slot) shape = SlotShape{width, orientation};
    undo_add_polygon_or_slot(context.session.part_history(), context.session.part, id, shape, first, click, centre_join,
                             end_join);
    request_rebuild(context.session);
}

void three_point_rectangle_click(SketchContext context, const SketchId& id, SketchPoint click) {
    auto& points = sketch_mode(context).three_point_rect_points;
    // Only the second click is tested here. The third is judged by commit_sketch_geometry, which
    // tries the whole rectangle.
    if (points.size() == 1 && norm(click - points[0]) <= 1e-9) {
        context.status_text = "3-point rectangle: pick a second corner away from the first";
        return;
    }
    points.push_back(click);
    if (points.size() < 3) return;
    const auto taken = std::exchange(points, {});
    // The list was emptied before the commit, so on a refusal the first two corners go back and
    // only the third click has to be repeated.
    if (!commit_sketch_geometry(context, id, taken[0], taken[1], taken[2])) points = {taken[0], taken[1]};
}

void ellipse_click(SketchContext context, const SketchId& id, SketchPoint click) {
    auto& points = sketch_mode(context).ellipse_points;
    points.push_back(click);
    if (points.size() < 3) return;
    // The clicks are the center, the end of the major axis, and a point that sets the minor
    // radius.
    const SketchPoint c = points[0], a = points[1], q = points[2];
    points.clear();
    const SketchPoint major = a - c;
    const double length = norm(major);
    // This test has to come before the division by length below. Only the center survives it,
    // since the axis end was the bad click.
    if (length < 1e-6) {
        context.status_text = "Ellipse: major axis endpoint coincides with the center";
        points = {c};
        return;
    }
    // The minor radius is the distance of the third click from the major axis line, on either
    // side. With center (0, 0), axis end (4, 0) and click (3, 2) the cross product is -8, so the
    // radius is 8 / 4 = 2. The click itself need not lie on the ellipse.
    const double minor = std::abs(cross(q - c, major)) / length;
    if (minor < 1e-6) {
        context.status_text = "Ellipse: minor radius point is on the major axis";
        points = {c, a};
        return;
    }
    undo_add_ellipse(context.session.part_history(), context.session.part, id, c, major, minor);
    request_rebuild(context.session);
}

void conic_click(SketchContext context, const SketchId& id, const PointPick& pick) {
    auto& points = sketch_mode(context).conic_points;
    points.push_back(pick.position());
    if (points.size() < 3) return;
    // The click order is start, middle, end, but undo_add_conic takes start, end, middle. Keep the
    // swap in mind when touching either side.
    const SketchPoint s0 = points[0], k = points[1], e = points[2];
    points.clear();
    if (norm(e - s0) < 1e-6) {
        context.status_text = "Conic: start and end coincide";
        points = {s0, k};
        return;
    }
    const double weight = sketch_mode(context).conic_weight;
    // Only the relations of the last click, the one that places the end, are passed on.
    undo_add_conic(context.session.part_history(), context.session.part, id, s0, e, k, weight, pick.snap.relations);
    request_rebuild(context.session);
}

}  // namespace

// The pointer leads into the part's own sketch container, so callers look it up afresh for each
// click and do not keep it across edits that could remove the sketch.
const sketch::Sketch* tool_sketch(ConstSketchContext context, const SketchId& sketch) {
    auto it = context.session.part.sketches.find(sketch);
    return it == context.session.part.sketches.end() ? nullptr : &it->second.sketch;
}

// These tools all keep their first click in first_point, and two_click_tool_preview has a case for
// each. A tool added here needs both.
bool is_two_click_tool(SketchTool tool) {
    switch (tool) {
        case SketchTool::Line:
        case SketchTool::Centerline:
        case SketchTool::MidpointLine:
        case SketchTool::Rectangle:
        case SketchTool::CenterRectangle:
        case SketchTool::Circle:
        case SketchTool::Slot:
        case SketchTool::Polygon: return true;
        default: return false;
    }
}

void sketch_tool_commit(SketchContext context, const SketchId& sketch, const PointPick& pick, double tolerance) {
    auto& mode = sketch_mode(context);
    // This bookkeeping happens for every tool, including those that return at once below, and
    // before it is known whether the sketch still exists.
    mode.anchor_points.clear();
    mode.last_click = pick.position();
    // With minus infinity as its time, this click lies infinitely long ago for any later time
    // comparison.
    mode.last_click_time = -std::numeric_limits<double>::infinity();
    mode.pending_sketch = sketch;
    const SketchTool tool = sketch_mode(context.session).active_tool;
    // The first switch takes the tools that need nothing further and those whose handlers look the
    // sketch up themselves. The second takes the tools that rely on the lookup between the two.
    switch (tool) {
        case SketchTool::Select:
        case SketchTool::Dimension:
        case SketchTool::Trim:
        case SketchTool::Extend: return;
        case SketchTool::Line:
        case SketchTool::Centerline: line_tool_click(context, sketch, pick); return;
        case SketchTool::Arc: arc_tool_click(context, sketch, pick); return;
        case SketchTool::Polyline: polyline_tool_click(context, sketch, pick, tolerance); return;
        case SketchTool::Spline: spline_tool_click(context, sketch, pick); return;
        default: break;
    }
    const sketch::Sketch* sk = tool_sketch(context, sketch);
    if (!sk) return;
    switch (tool) {
        case SketchTool::MidpointLine:
        case SketchTool::Rectangle:
        case SketchTool::CenterRectangle:
        case SketchTool::Circle: two_click_tool(context, sketch, pick, tolerance); return;
        case SketchTool::ThreePointRectangle: three_point_rectangle_click(context, sketch, pick.position()); return;
        case SketchTool::Point:
            undo_add_point(context.session.part_history(), context.session.part, sketch, pick.position(),
                           pick.snap.relations);
            request_rebuild(context.session);
            // The count is read after the point was added, so it includes the new one: with two
            // points before the click, the message says 3.
            if (hole_positions_open_on(context, sketch)) {
                context.status_text =
                    fmt::format("Hole center {} placed; add another or Smart Dimension it from the Origin",
                                count_sketch_points(context.session.part, sketch));
            }
            return;
        case SketchTool::Slot:
        case SketchTool::Polygon: slot_or_polygon(context, sketch, *sk, pick); return;
        case SketchTool::Ellipse: ellipse_click(context, sketch, pick.position()); return;
        case SketchTool::Conic: conic_click(context, sketch, pick); return;
        case SketchTool::Offset:
        case SketchTool::Mirror:
        case SketchTool::Fillet:
        case SketchTool::Chamfer: selection_tool_click(context, *sk, pick.position(), tolerance); return;
        default: return;
    }
}

bool commit_sketch_geometry(SketchContext context, const SketchId& sketch, SketchPoint p1, SketchPoint p2,
                            SketchPoint p3) {
    const sketch::Sketch* sk = tool_sketch(context, sketch);
    if (!sk) return false;
    // The trial result is thrown away; the undo function gets the three corners and builds the
    // rectangle itself. Trying first means a refusal opens no undo step.
    sketch::Sketch scratch = *sk;
    if (auto tried = sketch::three_point_rectangle(scratch, p1, p2, p3); !tried) {
        context.status_text = tried.error().text();
        return false;
    }
    undo_add_sketch_geometry_2(context.session.part_history(), context.session.part, sketch, p1, p2, p3);
    request_rebuild(context.session);
    return true;
}

std::optional<std::string> edit_conic_weight(SketchContext context, const SketchId& sketch, const SketchEntityId& conic,
                                             double weight) {
    // A missing sketch also returns none, so an empty result tells the caller that there is no
    // refusal to show, not that a weight was changed.
    if (!tool_sketch(context, sketch)) return std::nullopt;
    // The edit tries the weight on a copy and records nothing when it is refused.
    std::optional<std::string> refusal;
    undo_edit_conic_weight(context.session.part_history(), context.session.part, sketch, conic, weight, refusal);
    // A refused weight left the sketch as it was, so there is nothing to rebuild.
    if (!refusal) request_rebuild(context.session);
    return refusal;
}

}  // namespace cad::ui
