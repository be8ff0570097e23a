/*
 * Turns finished drawing gestures into sketch changes, each made inside record_undo_and_apply so
 * that it is one named step on the undo stack. An edit looks the sketch up in the document handed
 * to its lambda, adds or changes entities, ties them with constraints and only then solves,
 * because the solver must see the new constraints together with the new geometry. Points read back
 * for the caller are taken after that solve. A sketch id that is not in the document leaves the
 * sketches untouched, except in the transform edit, where it is fatal.
 */
#include "document/sketch_draw_edits.h"

#include <cmath>
#include <limits>

#include "cad_core/fatal.h"
#include "document/history.h"
#include "sketch/builders.h"
#include "sketch/edit.h"
#include "sketch/shapes.h"
#include "sketch/solve_entry.h"

namespace cad {

namespace {

using sketch::Constraint;
using sketch::Entity;
using sketch::PointRef;
using sketch::PointRoleKind;
using sketch::Sketch;

// The nearest entity point within the tolerance, which the click is tied to.
std::optional<PointRef> nearest_sketch_point(const Sketch& sketch, Vec2 position, double tolerance) {
    // Ties keep the ref that points_near lists first, since only a strictly smaller distance
    // replaces the best; a NaN distance never wins. The role lookup is dereferenced unchecked,
    // which relies on points_near giving only entities of this sketch with roles they have. Call
    // this before adding the new shape, or the shape's own points become candidates.
    std::optional<PointRef> best;
    double best_distance = std::numeric_limits<double>::infinity();
    for (const PointRef& ref : sketch::points_near(sketch, position, tolerance)) {
        const double d = norm(*sketch::entity_point_by_role(sketch.entities.at(ref.entity).geo, ref.role) - position);
        if (d < best_distance) {
            best_distance = d;
            best = ref;
        }
    }
    return best;
}

// Null when the id is unknown. The edits call it on the document passed to their lambda, and the
// pointer is good only while that sketch stays in the map.
sketch::Sketch* find_sketch(Document& document, const SketchId& id) {
    auto it = document.sketches.find(id);
    return it == document.sketches.end() ? nullptr : &it->second.sketch;
}

// The solver's result is dropped on purpose of the call form: added geometry and constraints stay
// in the sketch whatever the solve returns, and nothing here rolls them back.
void solve(Sketch& sketch) { (void)sketch::solve_sketch_after_edit(sketch); }

// Reads a point of an entity as it stands now, so it must follow solve() to give the solved
// position rather than the clicked one. A missing entity, or a role that the entity does not have,
// gives a default DrawnPoint.
DrawnPoint report_point(const Sketch& sketch, const SketchEntityId& id, const sketch::PointRole& role) {
    auto it = sketch.entities.find(id);
    if (it == sketch.entities.end()) return {};
    auto p = sketch::entity_point_by_role(it->second.geo, role);
    if (!p) return {};
    return DrawnPoint{true, id, *p};
}

// A level (or upright) midpoint line whose start is aligned with the origin is aligned at both
// ends: the start's alignment is repeated for the end, so the line stays centred on its midpoint.
SnapTemplate midpoint_line_template(const SnapTemplate& relations) {
    using sketch::NewPointRef;
    // The loop reads the caller's list and appends to this copy, so an added relation is never
    // examined itself and the iteration stays valid.
    SnapTemplate out = relations;
    for (sketch::SnapAxis axis : {sketch::SnapAxis::Horizontal, sketch::SnapAxis::Vertical}) {
        bool start_aligned = false, direction = false;
        for (const sketch::SnapRelation& r : relations) {
            if (const auto* o = std::get_if<sketch::snap::OriginAxis>(&r))
                start_aligned |= o->axis == axis && o->point == NewPointRef::role(PointRoleKind::Start);
            if (const auto* l = std::get_if<sketch::snap::LineAxis>(&r)) direction |= l->axis == axis;
        }
        // Both findings must concern the same axis: a start aligned on Horizontal plus a LineAxis
        // on Horizontal adds one End alignment on Horizontal, while the same start with a LineAxis
        // on Vertical adds nothing.
        if (start_aligned && direction)
            out.push_back(sketch::snap::OriginAxis{NewPointRef::role(PointRoleKind::End), axis});
    }
    return out;
}

// The lines of a polyline. One that is not closed but ends back on its start (there and back
// again) is joined at its turns only: joining it shut would make a loop of no area.
std::vector<SketchEntityId> polyline_lines(Sketch& sketch, const std::vector<Vec2>& points, bool closed) {
    // Three points are the least that can go out and come back: A, B, A. The 1e-7 tolerance treats
    // an end that differs from the start by rounding alone as a return.
    const bool returns = points.size() >= 3 && norm(points.back() - points.front()) <= 1e-7;
    if (closed || !returns) return sketch::entities_from_segments(sketch, points);
    // The last segment is built by a call of its own so that entities_from_segments never sees the
    // first and last point together. For A, B, C, A the calls get {A, B, C} and {C, A}; both
    // contain C, the turn where they must be joined.
    std::vector<SketchEntityId> lines = sketch::entities_from_segments(sketch, {points.begin(), points.end() - 1});
    const std::vector<SketchEntityId> back = sketch::entities_from_segments(sketch, {points.end() - 2, points.end()});
    // Restores the one joint that the split left out, the end of the outgoing lines to the start
    // of the last one. Both lie on the same point already, so the constraint moves nothing. The
    // emptiness tests guard back() and front().
    if (!lines.empty() && !back.empty())
        sketch::add_constraint(
            sketch, sketch::Coincident{{lines.back(), PointRoleKind::End}, {back.front(), PointRoleKind::Start}});
    lines.insert(lines.end(), back.begin(), back.end());
    return lines;
}

// The shared body of the three tool edits that report through a slot.
template <class T, class Tool>
SketchToolSlot<T> run_tool_edit(Document& document, const SketchId& id, Tool tool) {
    // The slot has three outcomes: empty when the sketch does not exist, the tool's result when it
    // succeeded, and the error as text when it refused. The solve runs only after a success.
    SketchToolSlot<T> slot;
    if (Sketch* s = find_sketch(document, id)) {
        auto done = tool(*s);
        if (done) {
            solve(*s);
            slot.emplace(std::move(*done));
        } else {
            slot.emplace(std::unexpected(done.error().to_string()));
        }
    }
    invalidate_features_using_sketch(document, id);
    return slot;
}

}  // namespace

DrawnPoint undo_add_arc(PartUndoStack& stack, Document& document, const SketchId& sketch, Vec2 center, Vec2 start,
                        Vec2 end, const SnapTemplate& relations, const std::optional<sketch::PointRef>& tangent_to,
                        sketch::PointRole tangent_role, sketch::PointRole report_role) {
    return record_undo_and_apply(stack, "add arc", document, [&](Document& d) -> DrawnPoint {
        Sketch* s = find_sketch(d, sketch);
        if (!s) return {};
        // The entity goes in before its relations because the template names points of the new
        // shape by role, without an id; the list {arc} supplies the id that add_entity has just
        // given.
        const SketchEntityId arc = sketch::add_entity(*s, Entity{sketch::Arc{center, start, end}, false, false});
        sketch::apply_snap_relations(*s, relations, {arc});
        // A tangent continuation takes two constraints: Coincident puts the arc's tangent_role
        // point on the given point, and Tangent then matches the direction with the entity owning
        // that point. Tangent alone names only the two entities, not where they meet.
        if (tangent_to) {
            sketch::add_constraint(*s, sketch::Coincident{*tangent_to, {arc, tangent_role}});
            sketch::add_constraint(*s, sketch::Tangent{tangent_to->entity, arc});
        }
        solve(*s);
        DrawnPoint out = report_point(*s, arc, report_role);
        invalidate_features_using_sketch(d, sketch);
        return out;
    });
}

void undo_add_conic(PartUndoStack& stack, Document& document, const SketchId& sketch, Vec2 start, Vec2 end,
                    Vec2 control, double weight, const SnapTemplate& relations) {
    record_undo_and_apply(stack, "add conic", document, [&](Document& d) {
        Sketch* s = find_sketch(d, sketch);
        if (!s) return;
        // Conic is filled as start, control, end, weight, whereas the parameters arrive as start,
        // end, control. Keep the reordering: all three are Vec2, so the compiler would accept a
        // mix-up.
        const SketchEntityId id =
            sketch::add_entity(*s, Entity{sketch::Conic{start, control, end, weight}, false, false});
        sketch::apply_snap_relations(*s, relations, {id});
        solve(*s);
    });
}

void undo_add_spline(PartUndoStack& stack, Document& document, const SketchId& sketch, std::vector<Vec2> control) {
    record_undo_and_apply(stack, "add spline", document, [&](Document& d) {
        if (Sketch* s = find_sketch(d, sketch)) {
            // The control points are moved out of the parameter, so this lambda can do its work
            // only once.
            sketch::add_entity(*s, Entity{sketch::Spline{std::move(control)}, false, false});
            solve(*s);
        }
        invalidate_features_using_sketch(d, sketch);
    });
}

void undo_add_ellipse(PartUndoStack& stack, Document& document, const SketchId& sketch, Vec2 center, Vec2 major_axis,
                      double minor_radius) {
    record_undo_and_apply(stack, "add ellipse", document, [&](Document& d) {
        Sketch* s = find_sketch(d, sketch);
        if (!s) return;
        // No snap template is taken here, so this edit adds no constraints of its own and the
        // ellipse enters the solve with the values as given.
        sketch::add_entity(*s, Entity{sketch::Ellipse{center, major_axis, minor_radius}, false, false});
        solve(*s);
    });
}

void undo_add_point(PartUndoStack& stack, Document& document, const SketchId& sketch, Vec2 position,
                    const SnapTemplate& relations) {
    record_undo_and_apply(stack, "add point", document, [&](Document& d) {
        Sketch* s = find_sketch(d, sketch);
        if (!s) return;
        const SketchEntityId id = sketch::add_entity(*s, Entity{sketch::Point{position}, false, false});
        // A point has a single id to offer, so every relation in the template that refers to the
        // new shape refers to this entity.
        sketch::apply_snap_relations(*s, relations, {id});
        solve(*s);
    });
}

void undo_add_polyline(PartUndoStack& stack, Document& document, const SketchId& sketch,
                       const std::vector<Vec2>& points, const std::vector<sketch::SnapResult>& records, bool closed) {
    record_undo_and_apply(stack, "add polyline", document, [&](Document& d) {
        Sketch* s = find_sketch(d, sketch);
        if (!s) return;
        const std::vector<SketchEntityId> lines = polyline_lines(*s, points, closed);
        if (lines.empty()) return;
        // records[0] belongs to the start point, which ends no segment and is therefore handled
        // apart from the loop. It is tied only if the pick names both an entity and a role and
        // that entity is still in the sketch, so no constraint is left pointing at a missing id.
        if (!records.empty() && records[0].pick && records[0].pick->entity && records[0].pick->role &&
            s->entities.contains(*records[0].pick->entity)) {
            const PointRef snapped{*records[0].pick->entity, *records[0].pick->role};
            sketch::add_constraint(*s, sketch::Coincident{{lines.front(), PointRoleKind::Start}, snapped});
        }
        const std::size_t n = lines.size();
        // Segment i runs up to the point of records[i], hence lines[i - 1]. The second bound lets
        // the records be fewer than the lines: with 3 lines and 3 records only the first two
        // segments get inferences.
        for (std::size_t i = 1; i <= n && i < records.size(); ++i) {
            // The last segment of a closed outline also meets the first one, so it is given that
            // segment's record too. In a closed triangle with 4 records, i = 3 passes records[3]
            // together with records[1]; i = 1 and i = 2 pass null.
            const sketch::SnapResult* closing = closed && i == n && records.size() > 1 ? &records[1] : nullptr;
            sketch::polyline_segment_inferences(*s, lines[i - 1], records[i], closing, i == 1);
        }
        solve(*s);
        invalidate_features_using_sketch(d, sketch);
    });
}

void undo_add_sketch_geometry(PartUndoStack& stack, Document& document, const SketchId& sketch, TwoPointShape shape,
                              Vec2 first, Vec2 second, double snap_tolerance, const SnapTemplate& relations) {
    record_undo_and_apply(stack, "add sketch geometry", document, [&](Document& d) {
        Sketch* s = find_sketch(d, sketch);
        if (!s) return;
        switch (shape) {
            case TwoPointShape::MidpointLine: {
                // Looked up before the line is added, so that an end of the new line cannot be
                // found as the point to tie to.
                const std::optional<PointRef> at = nearest_sketch_point(*s, first, snap_tolerance);
                // The first click is the middle, so the start is the second click mirrored through
                // it: first (1, 1) and second (3, 2) give a start of (-1, 0), and the midpoint of
                // (-1, 0) and (3, 2) is (1, 1) again.
                const SketchEntityId line =
                    sketch::add_entity(*s, Entity{sketch::Line{2.0 * first - second, second}, false, false});
                sketch::apply_snap_relations(*s, midpoint_line_template(relations), {line});
                if (at) sketch::add_constraint(*s, sketch::Midpoint{*at, line});
                break;
            }
            case TwoPointShape::Rectangle:
                sketch::apply_snap_relations(*s, relations, sketch::add_corner_rectangle(*s, first, second));
                break;
            case TwoPointShape::CenterRectangle: {
                const std::optional<PointRef> at = nearest_sketch_point(*s, first, snap_tolerance);
                const auto ids = sketch::add_center_rectangle(*s, first, second);
                // Only the first four ids are offered to the snap relations. The fifth, ids[4], is
                // kept for the Midpoint constraint below, so the builder must give at least five
                // ids in this order.
                sketch::apply_snap_relations(*s, relations, {ids.begin(), ids.begin() + 4});
                // An existing point near the click becomes the centre; otherwise a new point is
                // made there, with the same flag set that undo_add_sketch_geometry_3 sets for a
                // centerline. Either way the rectangle has a point that holds its centre.
                const PointRef centre = at ? *at
                                           : PointRef{sketch::add_entity(*s, Entity{sketch::Point{first}, true, false}),
                                                      PointRoleKind::Position};
                sketch::add_constraint(*s, sketch::Midpoint{centre, ids[4]});
                break;
            }
            case TwoPointShape::Circle: {
                const double r = norm(second - first);
                const SketchEntityId id =
                    sketch::add_entity(*s, Entity{sketch::Circle{first, r > 0.01 ? r : 0.01}, false, false});
                sketch::apply_snap_relations(*s, relations, {id});
                break;
            }
        }
        solve(*s);
    });
}

void undo_add_sketch_geometry_2(PartUndoStack& stack, Document& document, const SketchId& sketch, Vec2 corner_a,
                                Vec2 corner_b, Vec2 side) {
    record_undo_and_apply(stack, "add sketch geometry", document, [&](Document& d) {
        Sketch* s = find_sketch(d, sketch);
        if (!s) return;
        (void)sketch::three_point_rectangle(*s, corner_a, corner_b, side);
        // Whatever three_point_rectangle returned is dropped, so the solve follows in every case
        // and the caller is told nothing about the shape.
        solve(*s);
    });
}

DrawnPoint undo_add_sketch_geometry_3(PartUndoStack& stack, Document& document, const SketchId& sketch, Vec2 start,
                                      Vec2 end, bool centerline, const SnapTemplate& relations,
                                      const std::optional<sketch::PointRef>& start_at,
                                      const std::optional<sketch::PointRef>& end_at) {
    return record_undo_and_apply(stack, "add sketch geometry", document, [&](Document& d) -> DrawnPoint {
        Sketch* s = find_sketch(d, sketch);
        if (!s) return {};
        const SketchEntityId line = sketch::add_entity(*s, Entity{sketch::Line{start, end}, centerline, false});
        sketch::apply_snap_relations(*s, relations, {line});
        // The two ties are independent, so a line may be held at neither end, one or both. They
        // come before the solve, which can then move the end; the returned End point includes that
        // move.
        if (start_at) sketch::add_constraint(*s, sketch::Coincident{*start_at, {line, PointRoleKind::Start}});
        if (end_at) sketch::add_constraint(*s, sketch::Coincident{{line, PointRoleKind::End}, *end_at});
        solve(*s);
        return report_point(*s, line, PointRoleKind::End);
    });
}

void undo_add_polygon_or_slot(PartUndoStack& stack, Document& document, const SketchId& sketch,
                              std::variant<PolygonShape, SlotShape> shape, Vec2 center, Vec2 second,
                              const std::optional<sketch::PointRef>& first_at,
                              const std::optional<sketch::PointRef>& second_at) {
    // Read before the transaction because the undo step's name is needed before the lambda runs.
    const bool slot = std::holds_alternative<SlotShape>(shape);
    record_undo_and_apply(stack, slot ? "add slot" : "add polygon", document, [&](Document& d) {
        if (Sketch* s = find_sketch(d, sketch)) {
            PointRef first_anchor, second_anchor;
            if (const auto* sl = std::get_if<SlotShape>(&shape)) {
                auto ids = sketch::slot_tool(*s, center, second, sl->width);
                // The caller must have checked the sizes against this same sketch beforehand: a
                // refusal at this stage is fatal instead of being reported, as the function has no
                // result to carry an error.
                if (!ids) fatal("slot was validated before the transaction");
                // The clicks are the centres of the end arcs, which the centerline joins.
                first_anchor = {ids->centerline, PointRoleKind::Start};
                second_anchor = {ids->centerline, PointRoleKind::End};
                // The orientation is imposed only when the second click is free. A click tied to
                // an existing point already fixes where the centerline ends, and a Horizontal or
                // Vertical on top could contradict it. Any other orientation adds no constraint.
                if (!second_at && sl->orientation == SlotOrientation::Horizontal)
                    sketch::add_constraint(*s, sketch::Horizontal{first_anchor, second_anchor});
                else if (!second_at && sl->orientation == SlotOrientation::Vertical)
                    sketch::add_constraint(*s, sketch::Vertical{first_anchor, second_anchor});
            } else {
                auto ids = sketch::polygon_tool(*s, center, second, std::get<PolygonShape>(shape).sides);
                if (!ids) fatal("polygon was validated before the transaction");
                // The first click is the polygon's centre, the second its first vertex.
                first_anchor = {ids->circle, PointRoleKind::Center};
                second_anchor = {ids->lines.front(), PointRoleKind::Start};
            }
            // Done after the branches so that slot and polygon share the ties: the anchors are the
            // points of the new shape that stand for the two clicks, whichever shape was built.
            if (first_at) sketch::add_constraint(*s, sketch::Coincident{first_anchor, *first_at});
            if (second_at) sketch::add_constraint(*s, sketch::Coincident{second_anchor, *second_at});
            solve(*s);
        }
        invalidate_features_using_sketch(d, sketch);
    });
}

SketchToolSlot<sketch::CornerEditResult> undo_fillet_corner(PartUndoStack& stack, Document& document,
                                                            const SketchId& sketch, const SketchEntityId& first,
                                                            const SketchEntityId& second, double radius) {
    // The slot comes back through both lambdas, so a corner that cannot be filleted reaches the
    // caller as text, and a missing sketch as an empty slot.
    return record_undo_and_apply(stack, "fillet corner", document, [&](Document& d) {
        return run_tool_edit<sketch::CornerEditResult>(
            d, sketch, [&](Sketch& s) { return sketch::sketch_fillet(s, first, second, radius); });
    });
}

SketchToolSlot<sketch::CornerEditResult> undo_chamfer_corner(PartUndoStack& stack, Document& document,
                                                             const SketchId& sketch, const SketchEntityId& first,
                                                             const SketchEntityId& second, double distance) {
    // Takes the same path as the fillet, with a distance in place of the radius; the solve after a
    // success is done by run_tool_edit and must not be repeated here.
    return record_undo_and_apply(stack, "chamfer corner", document, [&](Document& d) {
        return run_tool_edit<sketch::CornerEditResult>(
            d, sketch, [&](Sketch& s) { return sketch::sketch_chamfer(s, first, second, distance); });
    });
}

SketchToolSlot<sketch::MirrorResult> undo_mirror_entities(PartUndoStack& stack, Document& document,
                                                          const SketchId& sketch,
                                                          const std::vector<SketchEntityId>& entities,
                                                          const SketchEntityId& axis) {
    // The tool receives the sketch that run_tool_edit found, so the entity and axis ids must
    // belong to that sketch.
    return record_undo_and_apply(stack, "mirror entities", document, [&](Document& d) {
        return run_tool_edit<sketch::MirrorResult>(
            d, sketch, [&](Sketch& s) { return sketch::mirror_entities(s, entities, axis); });
    });
}

void undo_project_geometry(PartUndoStack& stack, Document& document, const SketchId& sketch,
                           std::vector<std::pair<sketch::Entity, GeometryRef>> entities) {
    record_undo_and_apply(stack, "project geometry", document, [&](Document& d) {
        if (Sketch* s = find_sketch(d, sketch)) {
            for (auto& [entity, source] : entities)
                sketch::add_projected_entity(*s, std::move(entity), std::move(source));
            // The solve state is cleared once, after all the projections are in, so the solve
            // starts without state kept from before they were added.
            sketch::clear_solve_state(*s);
            solve(*s);
        }
        invalidate_features_using_sketch(d, sketch);
    });
}

void undo_reselect_projected_entity_edge(PartUndoStack& stack, Document& document, const SketchId& sketch,
                                         const SketchEntityId& entity, sketch::Entity geometry, GeometryRef source) {
    record_undo_and_apply(stack, "reselect projected entity edge", document, [&](Document& d) {
        if (Sketch* s = find_sketch(d, sketch)) {
            // The source is replaced only where the entity already has one recorded; no new entry
            // is made for an entity without a source.
            if (auto it = s->projected_sources.find(entity); it != s->projected_sources.end())
                it->second = std::move(source);
            // The geometry is replaced under the same id, so constraints that name this entity
            // keep referring to it. An id that is not in the sketch would be inserted as a new
            // entity.
            s->entities.insert_or_assign(entity, std::move(geometry));
            sketch::clear_solve_state(*s);
            solve(*s);
        }
        invalidate_features_using_sketch(d, sketch);
    });
}

void undo_transform_sketch_entities(PartUndoStack& stack, Document& document, const SketchId& sketch,
                                    const std::vector<SketchEntityId>& entities,
                                    const sketch::SketchTransform& transform, bool copy) {
    record_undo_and_apply(stack, "transform sketch entities", document, [&](Document& d) {
        Sketch* s = find_sketch(d, sketch);
        // The caller must have validated the sketch id, the entities and the transform against
        // this document state. Both a missing sketch and a refused transform are fatal here, since
        // the function returns nothing.
        if (!s) fatal("transform validation checked sketch existence");
        if (!sketch::transform_sketch_entities(*s, entities, transform, copy))
            fatal("transform validation checked the draft");
        solve(*s);
        invalidate_features_using_sketch(d, sketch);
    });
}

}  // namespace cad
