/*
 * Changes a page's scale by moving or stretching its sheet coordinates so that coordinate times
 * scale, the place on paper, stays as it was. It first works out one shift per view from the old
 * view boxes, then applies those shifts to the layer entities, the view geometry, the standard
 * layout cells and the annotations. Whatever belongs to no shifted view is scaled about the sheet
 * origin instead. The boxes and shifts are computed before anything moves and serve every later
 * step, so their order matters.
 */
#include "drawing/sheet_rescale.h"

#include <cmath>
#include <compare>
#include <limits>
#include <map>
#include <type_traits>
#include <variant>
#include <vector>

#include "drawing/drawing_layout.h"
#include "drawing/view_edit.h"
#include "drawing/view_lookup.h"
#include "drawing/view_ownership.h"

namespace cad {

using namespace sheet2d;

namespace {

using ShiftMap = ViewDeltas;
using BoxMap = std::map<ViewId, SheetBox>;

// An empty answer covers both no owner and an owner without a shift; callers then fall back to
// scaling about the origin.
std::optional<Point2> shift_of(const ShiftMap& shifts, std::optional<ViewId> view) {
    if (!view) return std::nullopt;
    const auto it = shifts.find(*view);
    if (it == shifts.end()) return std::nullopt;
    return it->second;
}

DrawingPoint moved(DrawingPoint p, Point2 d) { return {p.x + d.x, p.y + d.y}; }
DrawingPoint scaled(DrawingPoint p, double r) { return {p.x * r, p.y * r}; }

// The last branch takes every remaining variant to have a centre and a radius, so a new entity
// kind without them needs its own branch.
void scale_about_origin(DrawingEntity& entity, double r) {
    std::visit(
        [&]<class E>(E& e) {
            if constexpr (std::is_same_v<E, drawing_entity::Line>) {
                e.start = e.start * r;
                e.end = e.end * r;
            } else if constexpr (std::is_same_v<E, drawing_entity::Polyline>) {
                for (auto& p : e.points) p = p * r;
            } else if constexpr (std::is_same_v<E, drawing_entity::Text>) {
                e.position = e.position * r;  // the height is fixed on paper already
            } else {
                e.center = e.center * r;
                e.radius *= r;
            }
        },
        entity);
}

}  // namespace

std::optional<ViewEdgeBox> view_edge_box(const DrawingView& view) {
    const auto box = view_extents(view);
    if (!box) return std::nullopt;
    return ViewEdgeBox{view.id, *box};
}

std::expected<void, std::string> rescale_sheet(DrawingSheetPage& page, double new_scale) {
    const double old_scale = page.pdf_options.scale;
    // Testing for the good case and negating it also refuses NaN. Nothing on the page has changed
    // yet, so a refusal leaves it whole.
    if (!(std::isfinite(new_scale) && new_scale > 0) || !(std::isfinite(old_scale) && old_scale > 0))
        return std::unexpected(std::string("sheet rescale: scales must be finite and positive"));
    // Going from scale 1 to 0.5 gives r = 2 and d = 1: a point at 50 must move to 100, a shift of
    // 50 * d, to stay 50 mm along the paper.
    const double r = old_scale / new_scale;
    const double d = r - 1;
    // Success with the page untouched: the stored scale keeps its old value too.
    if (std::abs(d) < 1e-12) return {};

    BoxMap boxes;
    for (const auto& v : page.views)
        if (auto b = view_edge_box(v)) boxes.emplace(b->view, b->box);

    // Standard views shift by their cell's origin and not by their box centre, so that view and
    // layout cell move by the same amount.
    ShiftMap shifts;
    if (page.standard_views)
        for (const auto& [orientation, id] : page.standard_views->views) {
            const auto& cells = page.standard_views->layout.cells;
            const auto cell = cells.find(orientation);
            if (cell != cells.end()) shifts[id] = cell->second.origin * d;
        }
    // The remaining views carry their box centre c to c * r by a plain shift, which leaves their
    // model size alone. A view without a box gets no shift here.
    for (const auto& v : page.views) {
        const auto box = boxes.find(v.id);
        if (shifts.contains(v.id) || box == boxes.end()) continue;
        shifts[v.id] = midpoint(box->second.min, box->second.max) * d;
    }
    // A projected view has to stay lined up with its parent, so it takes over the parent's shift
    // on the axis they share: x when above or below, y when beside it. Diagonal views keep their
    // own shift on both axes.
    for (const auto& v : page.views) {
        if (!v.projected) continue;
        const auto parent = shifts.find(v.projected->parent);
        const auto own = shifts.find(v.id);
        if (parent == shifts.end() || own == shifts.end()) continue;
        switch (v.projected->direction) {
            case ProjectionSide::Up:
            case ProjectionSide::Down: own->second.x = parent->second.x; break;
            case ProjectionSide::Left:
            case ProjectionSide::Right: own->second.y = parent->second.y; break;
            case ProjectionSide::Diagonal: break;
        }
    }

    // Section labels and the decorations of detail views belong to their views by what they are
    // rather than where they lie: a detail caption sits below its circle, outside the view's box,
    // and a callout letter can lie beside its parent's box; without this they would stay with the
    // paper and part from their views.
    const auto decorations = view_decorations(page.views);
    const auto moves = decoration_moves(page.views, shifts);
    for (auto& layer : page.sheet.layers)
        for (auto& entity : layer.entities) {
            std::optional<ViewId> owner;
            for (const auto& decoration : decorations)
                if (entities_equal(entity, decoration.entity)) {
                    owner = decoration.owner;
                    break;
                }
            // Anything that is no decoration goes by the centre of its bounds, looked up in the
            // boxes as they were before the move; its own coordinates are still the old ones here
            // as well.
            if (!owner)
                if (auto b = entity_bounds(entity, 1.0)) owner = view_box_at_point(boxes, midpoint(b->min, b->max));
            if (auto s = shift_of(shifts, owner)) move_owned_entity(entity, *owner, *s, moves);
            else scale_about_origin(entity, r);
        }

    // Views move as a drag moves them, with the projection origins and the flat-pattern origin,
    // or the next refresh would place the views back where they were.
    move_view_geometry(page, shifts);

    // The cell origin o becomes o + o * d = o * r, matching its view, so a later rescale starts
    // from the right place.
    if (page.standard_views)
        for (const auto& [orientation, id] : page.standard_views->views) {
            auto& cells = page.standard_views->layout.cells;
            const auto cell = cells.find(orientation);
            if (cell == cells.end()) continue;
            if (auto s = shift_of(shifts, id)) cell->second.origin = cell->second.origin + *s;
        }

    // An offset of 10 at scale 1 becomes 20 at scale 0.5, still 10 mm on paper.
    for (auto& dim : page.dimensions) {
        dim.offset *= r;
        if (auto* baseline = std::get_if<dimension_kind::Baseline>(&dim.kind)) baseline->spacing *= r;
    }

    const auto follow = [&](DrawingPoint p) {
        if (auto s = shift_of(shifts, view_box_at_point(boxes, {p.x, p.y}))) return moved(p, *s);
        return scaled(p, r);
    };
    for (auto& annotation : page.annotations.annotations)
        std::visit(
            [&]<class A>(A& a) {
                namespace da = drawing_annotation;
                if constexpr (std::is_same_v<A, da::Note> || std::is_same_v<A, da::Balloon>) {
                    // A balloon's bubble goes with its anchor: with its view when the anchor is on one.
                    if (auto s = shift_of(shifts, view_box_at_point(boxes, {a.position.x, a.position.y}))) {
                        translate_annotation(annotation, *s);
                    } else {
                        a.position = scaled(a.position, r);
                        if constexpr (std::is_same_v<A, da::Balloon>)
                            if (a.bubble) a.bubble = scaled(*a.bubble, r);
                    }
                } else if constexpr (std::is_same_v<A, da::CenterMark> || std::is_same_v<A, da::Centerline>) {
                    // tied to view edges
                } else {
                    // The anchor follows its view while the vector from anchor to text is
                    // stretched by r, keeping its paper length. With r = 2, an anchor moved from
                    // (10, 10) to (30, 10) takes a text at (15, 10) to (40, 10). The anchor is
                    // stored last because both lines above need its old value.
                    const DrawingPoint anchor = follow(a.anchor);
                    a.position = {(a.position.x - a.anchor.x) * r + anchor.x,
                                  (a.position.y - a.anchor.y) * r + anchor.y};
                    a.anchor = anchor;
                }
            },
            annotation);

    if (page.bom && page.bom->origin) page.bom->origin = *page.bom->origin * r;
    page.pdf_options.scale = new_scale;
    return {};
}

}  // namespace cad
