/*
 * Changes a page's scale while everything keeps its place on the paper and the views keep their
 * model geometry. Coordinates times scale must stay the same, so a free point is multiplied by old
 * scale over new scale, while a view and what belongs to it is shifted as one piece. rescale_sheet
 * first works out the views' old boxes and one shift per view, then applies those shifts to the
 * sheet entities, views, stored origins and annotations. The ownership lookups depend on those old
 * positions, so they are gathered before anything moves.
 */
#include "file_io/sheet_rescale.h"

#include <cmath>
#include <compare>
#include <limits>
#include <map>
#include <type_traits>
#include <variant>
#include <vector>

#include "file_io/drawing_layout.h"
#include "file_io/view_detail.h"
#include "file_io/view_lookup.h"

namespace cad {

using namespace sheet2d;

namespace {

using ShiftMap = std::map<ViewId, Point2>;
using BoxMap = std::map<ViewId, SheetBox>;

// Takes an optional view so that the result of an ownership lookup can be passed straight in; no
// owner and an owner without a shift both give nullopt.
std::optional<Point2> shift_of(const ShiftMap& shifts, std::optional<ViewId> view) {
    if (!view) return std::nullopt;
    const auto it = shifts.find(*view);
    if (it == shifts.end()) return std::nullopt;
    return it->second;
}

DrawingPoint moved(DrawingPoint p, Point2 d) { return {p.x + d.x, p.y + d.y}; }
DrawingPoint scaled(DrawingPoint p, double r) { return {p.x * r, p.y * r}; }

// Moves an entity without changing its size, for geometry that belongs to a view. The last branch
// takes the remaining kinds, which are placed by a centre.
void translate(DrawingEntity& entity, Point2 d) {
    std::visit(
        [&]<class E>(E& e) {
            if constexpr (std::is_same_v<E, drawing_entity::Line>) {
                e.start = e.start + d;
                e.end = e.end + d;
            } else if constexpr (std::is_same_v<E, drawing_entity::Polyline>) {
                for (auto& p : e.points) p = p + d;
            } else if constexpr (std::is_same_v<E, drawing_entity::Text>) {
                e.position = e.position + d;
            } else {
                e.center = e.center + d;
            }
        },
        entity);
}

// For entities that belong to the paper, such as those outside all views: both position and size
// grow by r, which cancels the change of scale.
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

// Sheet entities that belong to a view by what they are rather than where they lie: section
// labels and the decorations of detail views. A detail caption sits below its circle, outside
// the view's box, and a callout letter can lie beside its parent's box; without this they would
// stay with the paper and part from their views.
std::vector<ViewLabelEntity> owned_decorations(const std::vector<DrawingView>& views) {
    std::vector<ViewLabelEntity> out = section_view_labels(views);
    for (const auto& v : views) {
        if (!v.detail) continue;
        const auto decorations = detail_decorations(*v.detail);
        const bool has_parent = find_view(views, v.detail->parent_view) != nullptr;
        for (std::size_t i = 0; i < decorations.size(); ++i) {
            // The first two decorations are drawn on the parent view, the rest at the detail view.
            // This relies on the order in which detail_decorations returns them.
            const bool on_parent = i < 2;
            // Without its parent in the list, a decoration has no view to follow here and is left
            // to the lookup by position.
            if (on_parent && !has_parent) continue;
            out.push_back({on_parent ? v.detail->parent_view : v.id, decorations[i]});
        }
    }
    return out;
}

}  // namespace

std::optional<ViewEdgeBox> view_edge_box(const DrawingView& view) {
    const auto box = view_extents(view);
    if (!box) return std::nullopt;
    return ViewEdgeBox{view.id, *box};
}

// The label is built from the section's placement alone. rescale_sheet finds the stored label by
// comparing entities, so a change to the offset, height or role here stops it from recognising
// labels already on a sheet.
std::optional<ViewLabelEntity> section_label_entity(const DrawingView& view) {
    if (!view.section) return std::nullopt;
    return ViewLabelEntity{
        view.id, drawing_entity::Text{view.section->placement + Point2{10, 3}, view.name, 3.0, 0.0, TextRole::Auto}};
}

std::vector<ViewLabelEntity> section_view_labels(std::span<const DrawingView> views) {
    std::vector<ViewLabelEntity> out;
    for (const auto& v : views)
        if (auto label = section_label_entity(v)) out.push_back(std::move(*label));
    return out;
}

std::expected<void, std::string> rescale_sheet(DrawingSheetPage& page, double new_scale) {
    const double old_scale = page.pdf_options.scale;
    // Written as negated conditions so that NaN fails as well; the page is still untouched when
    // the error returns.
    if (!(std::isfinite(new_scale) && new_scale > 0) || !(std::isfinite(old_scale) && old_scale > 0))
        return std::unexpected(std::string("sheet rescale: scales must be finite and positive"));
    // From scale 1 to 0.5, r is 2 and d is 1: a view centred at (100, 50) shifts by (100, 50) to
    // (200, 100), which at the new scale is (100, 50) again.
    const double r = old_scale / new_scale;
    const double d = r - 1;
    if (std::abs(d) < 1e-12) return {};

    // The boxes stay at the old positions throughout and serve as the map for finding the view
    // under a point.
    BoxMap boxes;
    for (const auto& v : page.views)
        if (auto b = view_edge_box(v)) boxes.emplace(b->view, b->box);

    // Standard views shift by their layout cell's origin, so that the origin keeps its paper
    // position. They go first because the next loop fills in only views that have no shift yet.
    ShiftMap shifts;
    if (page.standard_views)
        for (const auto& [orientation, id] : page.standard_views->views) {
            const auto& cells = page.standard_views->layout.cells;
            const auto cell = cells.find(orientation);
            if (cell != cells.end()) shifts[id] = cell->second.origin * d;
        }
    for (const auto& v : page.views) {
        const auto box = boxes.find(v.id);
        // A view with no extents and no layout cell gets no shift and stays where it is.
        if (shifts.contains(v.id) || box == boxes.end()) continue;
        shifts[v.id] = midpoint(box->second.min, box->second.max) * d;
    }
    // Shifts taken from box centres differ between views whose boxes differ, which would break the
    // alignment of a projection with its parent. Views above or below take the parent's x shift,
    // views to the sides its y shift; diagonal ones keep their own.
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

    // Built before the views move, since the stored entities can equal only decorations computed
    // from the old placements.
    const auto decorations = owned_decorations(page.views);
    for (auto& layer : page.sheet.layers)
        for (auto& entity : layer.entities) {
            std::optional<ViewId> owner;
            for (const auto& label : decorations)
                if (entities_equal(entity, label.entity)) {
                    owner = label.view;
                    break;
                }
            if (!owner)
                if (auto b = entity_bounds(entity, 1.0)) owner = view_box_at_point(boxes, midpoint(b->min, b->max));
            if (auto s = shift_of(shifts, owner)) translate(entity, *s);
            else scale_about_origin(entity, r);
        }

    ShiftMap detail_parent_shifts;
    for (const auto& v : page.views)
        if (v.detail)
            if (auto s = shift_of(shifts, v.detail->parent_view)) detail_parent_shifts[v.id] = *s;

    for (auto& v : page.views) {
        const auto s = shift_of(shifts, v.id);
        if (!s) continue;
        for (auto& edge : v.edges)
            for (auto& p : edge.points) p = p + *s;
        if (v.section) v.section->placement = v.section->placement + *s;
        if (v.detail) {
            v.detail->placement = v.detail->placement + *s;
            // The detail's centre marks a spot on the parent view, so it takes the parent's shift,
            // while the placement above takes the detail view's own.
            if (auto ps = shift_of(detail_parent_shifts, v.id)) v.detail->center = v.detail->center + *ps;
        }
        if (v.broken) {
            // Break positions are single coordinates along the break axis, so only that component
            // of the shift applies.
            const double along = v.broken->axis == BreakAxis::Vertical ? s->y : s->x;
            for (auto& [a, b] : v.broken->breaks) {
                a += along;
                b += along;
            }
        }
    }
    // The projection origins and the flat-pattern origin go with their views, or the next refresh
    // would place the views back where they were.
    for (auto& [id, origin] : page.view_origins)
        if (auto s = shift_of(shifts, id)) origin = origin + *s;
    if (page.flat_pattern_view)
        if (auto s = shift_of(shifts, page.flat_pattern_view->view_id))
            page.flat_pattern_view->origin = page.flat_pattern_view->origin + *s;

    // Runs after the shifts were computed from these same origins; moving the cells earlier would
    // feed new origins into that calculation.
    if (page.standard_views)
        for (const auto& [orientation, id] : page.standard_views->views) {
            auto& cells = page.standard_views->layout.cells;
            const auto cell = cells.find(orientation);
            if (cell == cells.end()) continue;
            if (auto s = shift_of(shifts, id)) cell->second.origin = cell->second.origin + *s;
        }

    for (auto& dim : page.dimensions) {
        // Offsets and spacings are distances on paper, not model lengths: an offset of 8 with r =
        // 2 becomes 16, which is the same gap at half the scale.
        dim.offset *= r;
        if (auto* baseline = std::get_if<dimension_kind::Baseline>(&dim.kind)) baseline->spacing *= r;
    }

    // Moves a point with the view whose old box contains it, and otherwise scales it about the
    // origin like the paper's own entities.
    const auto follow = [&](DrawingPoint p) {
        if (auto s = shift_of(shifts, view_box_at_point(boxes, {p.x, p.y}))) return moved(p, *s);
        return scaled(p, r);
    };
    for (auto& annotation : page.annotations.annotations)
        std::visit(
            [&]<class A>(A& a) {
                namespace da = drawing_annotation;
                if constexpr (std::is_same_v<A, da::Note>) {
                    a.position = follow(a.position);
                } else if constexpr (std::is_same_v<A, da::Balloon>) {
                    // The bubble goes with the anchor: with its view when the anchor is on one.
                    if (auto s = shift_of(shifts, view_box_at_point(boxes, {a.position.x, a.position.y}))) {
                        a.position = moved(a.position, *s);
                        if (a.bubble) a.bubble = moved(*a.bubble, *s);
                    } else {
                        a.position = scaled(a.position, r);
                        if (a.bubble) a.bubble = scaled(*a.bubble, r);
                    }
                } else if constexpr (std::is_same_v<A, da::CenterMark> || std::is_same_v<A, da::Centerline>) {
                    // tied to view edges
                } else {
                    const DrawingPoint anchor = follow(a.anchor);
                    // The distance from anchor to text is kept on paper, so it grows by r around
                    // the new anchor. Anchor (10, 10) with text at (14, 13) and r = 2, off all
                    // views, gives anchor (20, 20) and text (28, 26).
                    a.position = {(a.position.x - a.anchor.x) * r + anchor.x,
                                  (a.position.y - a.anchor.y) * r + anchor.y};
                    a.anchor = anchor;
                }
            },
            annotation);

    // The table belongs to the paper; without a stored origin there is nothing to adjust.
    if (page.bom && page.bom->origin) page.bom->origin = *page.bom->origin * r;
    // Stored after all the coordinates are converted, so that page and scale agree again; a second
    // call with the same scale then returns early.
    page.pdf_options.scale = new_scale;
    return {};
}

}  // namespace cad
