/*
 * Decides what a click, a drag start or a box picks in a sketch and applies it to the selection
 * list in the sketch-mode state. The picking steps look up the sketch, turn a position into zero
 * or more items under the current pick filter, and hand them to sketch_select_entities, which
 * changes the list by the add, toggle and keep flags. An empty pick is passed on by clicks and
 * boxes, which is how a plain click on empty space deselects. Deleting a relation and remembering
 * clicked points are separate small steps that leave the list alone.
 */
#include "ui/sketch/sketch_selection.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include <fmt/format.h>

#include "ui/sketch/sketch_hit.h"
#include "ui/sketch/sketch_paint.h"
#include "ui/sketch/sketch_point_keys.h"
#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

using cad::operator+;
using cad::operator-;
using cad::operator*;

bool contains_item(const std::vector<SketchSelectionItem>& list, const SketchSelectionItem& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// The nearest entity point as a hover hit, with the distance the hover keeps.
std::optional<SketchHoverHit> nearest_point_hit(const sketch::Sketch& sketch, Vec2 p, double tolerance) {
    const auto hit = nearest_sketch_point(sketch, SketchId{}, p, tolerance, std::nullopt, PointCandidates::Basic);
    if (!hit) return std::nullopt;
    return SketchHoverHit{PointRef{hit->entity, hit->role}, hit->distance};
}

// Shared by the click, the box and the toolbar click, so that they agree on which filters reach
// points.
bool picks_points(PickFilter filter) { return filter == PickFilter::All || filter == PickFilter::Vertices; }

// The item at the point (or nothing: an empty list) applied to the selection.
void pick_and_select(SketchContext context, const SketchId& sketch, Vec2 point, double tolerance, bool add, bool toggle,
                     bool keep) {
    const sketch::Sketch* s = find_part_sketch(context, sketch);
    if (!s) return;
    const std::optional<SketchSelectionItem> item = pick_sketch_item(*s, context.pick_filter, point, tolerance);
    // The span views the local `item`, which is enough because the items are copied into the
    // selection during the call. With no item the span is empty: a plain click then clears the
    // selection, while one with add or toggle changes nothing.
    sketch_select_entities(context, item ? std::span(&*item, 1) : std::span<const SketchSelectionItem>{}, add, toggle,
                           keep);
}

}  // namespace

// `toggle` wins when `add` is set too. `items` must not view the selection itself, since the list
// is changed while `items` is being read.
void sketch_select_entities(SketchContext context, std::span<const SketchSelectionItem> items, bool add, bool toggle,
                            bool keep) {
    SketchModeState& m = sketch_mode(context);
    std::vector<SketchSelectionItem>& selection = m.sketch_selection;
    if (toggle) {
        // Items are handled one by one against the changing list, so one that occurs twice in
        // `items` ends up as it began: absent, appended, then erased again.
        for (const SketchSelectionItem& item : items) {
            const auto it = std::find(selection.begin(), selection.end(), item);
            if (it != selection.end()) {
                selection.erase(it);
            } else {
                selection.push_back(item);
            }
        }
    } else if (add) {
        // The check sees items appended earlier in this loop, so a duplicate within `items` is
        // added once.
        for (const SketchSelectionItem& item : items)
            if (!contains_item(selection, item)) selection.push_back(item);
    } else {
        selection.assign(items.begin(), items.end());
    }
    // `keep` protects only the selected relation and dimension; the item list has been replaced
    // above all the same.
    if (!add && !toggle && !keep) {
        m.selected_relation.reset();
        m.selected_dimension.reset();
    }
}

std::optional<SketchHoverHit> pick_sketch_hit(const sketch::Sketch& sketch, PickFilter filter, Vec2 point,
                                              double tolerance) {
    // A point within tolerance returns at once, even if a curve is nearer. Otherwise a line's end
    // point could hardly be picked, as the line itself passes through it.
    if (picks_points(filter)) {
        if (auto p = nearest_point_hit(sketch, point, tolerance)) return p;
    }
    if (filter == PickFilter::All) {
        if (auto e = nearest_sketch_curve(sketch, point, tolerance)) {
            // The curve search gives only an id, so the distance is measured here to fill the hit
            // in the same way as for a point.
            return SketchHoverHit{*e, sketch_entity_distance(sketch.entities.at(*e).geo, point[0], point[1])};
        }
    }
    return std::nullopt;
}

std::optional<SketchSelectionItem> pick_sketch_item(const sketch::Sketch& sketch, PickFilter filter, Vec2 point,
                                                    double tolerance) {
    const std::optional<SketchHoverHit> hit = pick_sketch_hit(sketch, filter, point, tolerance);
    if (!hit) return std::nullopt;
    return hit->item;
}

void sketch_click_select(SketchContext context, const SketchId& sketch, std::optional<Vec2> point, double tolerance,
                         bool add, bool toggle, bool keep) {
    // This branch doesn't look at `point`, so a plain click clears the list even when the pointer
    // missed the plane. With the other filters a missed plane leaves the selection untouched.
    if (context.pick_filter == PickFilter::Faces || context.pick_filter == PickFilter::Edges) {
        if (!add && !toggle) sketch_select_entities(context, {}, false, false, keep);
        return;
    }
    if (point) pick_and_select(context, sketch, *point, tolerance, add, toggle, keep);
}

void select_item_under_pointer(SketchContext context, const SketchId& sketch, Vec2 point, double tolerance, bool add,
                               bool toggle) {
    const sketch::Sketch* s = find_part_sketch(context, sketch);
    if (!s) return;
    const std::optional<SketchSelectionItem> item = pick_sketch_item(*s, context.pick_filter, point, tolerance);
    // Unlike a click, a drag that starts on empty space doesn't clear the selection. An item
    // already selected also returns here before the modifiers count, so a drag with toggle doesn't
    // deselect it.
    if (!item || contains_item(sketch_mode(context).sketch_selection, *item)) return;
    sketch_select_entities(context, std::span(&*item, 1), add, toggle, false);
}

// Sorting each axis lets the drag run in any direction. From (10, 20) to (4, NaN) the box spans x
// 4 to 10 and y 20 to 20, a box without height rather than one with a NaN bound, which no point
// would be inside.
Rect selection_box(Pos2 start, Pos2 current) {
    const float x = std::isnan(current.x) ? start.x : current.x;
    const float y = std::isnan(current.y) ? start.y : current.y;
    return {{std::min(start.x, x), std::min(start.y, y)}, {std::max(start.x, x), std::max(start.y, y)}};
}

void select_in_box(SketchContext context, const Rect& view, const Plane& frame, const SketchId& sketch, const Rect& box,
                   bool add, bool toggle) {
    using sketch::PointRoleKind;
    const sketch::Sketch* s = find_part_sketch(context, sketch);
    if (!s) return;
    const auto inside = [&](Vec2 p) {
        // The test is made in screen space, where the box was drawn. A point that has no screen
        // position counts as outside.
        const std::optional<Pos2> at = sketch_to_screen(context.session.camera, view, frame, p);
        return at && box.contains(*at);
    };
    std::vector<SketchSelectionItem> items;
    for (const auto& [id, entity] : s->entities) {
        if (picks_points(context.pick_filter)) {
            for (PointRoleKind role :
                 {PointRoleKind::Start, PointRoleKind::End, PointRoleKind::Center, PointRoleKind::Position}) {
                // Each kind of entity has only some of these roles; the others give no point and
                // are skipped.
                const std::optional<Vec2> p = sketch::entity_point_by_role(entity.geo, role);
                if (p && inside(*p)) items.emplace_back(PointRef{id, role});
            }
        }
        if (context.pick_filter == PickFilter::All) {
            const std::vector<Vec2> samples = entity_sample_points(entity.geo);
            // all_of is true for an empty range, so without the empty check an entity that has no
            // samples would be selected by any box. Only the samples are tested, so a curve that
            // bulges out of the box between two of them still counts as inside.
            if (!samples.empty() && std::all_of(samples.begin(), samples.end(), inside)) items.emplace_back(id);
        }
    }
    // A box that caught nothing clears the selection unless add or toggle is set.
    sketch_select_entities(context, items, add, toggle, false);
}

void paint_selection_box(Painter& painter, const Rect& box) {
    painter.rect_stroke(box, 0.0f, 0, Stroke{1.0f, Color32::opaque(255, 200, 80)});
}

void select_sketch_item_at(SketchContext context, const Rect& view, const Plane& frame, const SketchId& sketch,
                           double tolerance, Pos2 at, bool shift, bool ctrl) {
    // The Sketch filter gets through here but picks no item, so with it a plain click clears the
    // selection.
    if (!picks_points(context.pick_filter) && context.pick_filter != PickFilter::Sketch) return;
    const std::optional<Vec2> point = pointer_to_sketch_ray(context, view, frame, at);
    if (point) pick_and_select(context, sketch, *point, tolerance, shift, ctrl, false);
}

void relation_delete_lookup(SketchContext context, const SketchId&, const ConstraintId& relation) {
    // The relation's badge and the dimension label are the tool state that can name a relation
    // so far; the value editor and the reselection that also can arrive with dimension editing.
    SketchModeState& m = sketch_mode(context);
    // An empty optional never equals an id, so nothing selected needs no check of its own.
    if (m.selected_relation == relation) m.selected_relation.reset();
    if (m.selected_dimension == relation) m.selected_dimension.reset();
}

void push_unique_click_point(std::vector<SketchPoint>& points, SketchPoint p) {
    // A repeated point returns before the list changes, so it keeps its old place and isn't
    // renewed. With A, B, C, D stored, clicking A again changes nothing, and a new E then drops A
    // and leaves B, C, D, E.
    for (const SketchPoint& q : points)
        if (norm(q - p) <= 1e-9) return;
    if (points.size() >= 4) points.erase(points.begin());
    points.push_back(p);
}

}  // namespace cad::ui
