/*
 * Creates dimensions for drawing views without user input, in two independent ways. The first
 * measures a single view: its outermost points give a width and a height, and its visible
 * near-circular edges give diameters, placed beyond the dimensions already there. The second
 * treats the front, right and top views as a set and gives each model direction one overall
 * dimension, plus a step height where the right side stops short of the top. Both compare with the
 * existing dimensions before adding, so a repeated run does not pile up copies. Results come back
 * as new lists; append_auto_dimensions is the one function here that changes the caller's list.
 */
#include "drawing/dimension_auto.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <optional>

#include "cad_core/vec.h"
#include "drawing/dimension_measure.h"
#include "drawing/dimension_render.h"
#include "drawing/dimension_render_context.h"
#include "drawing/drawing_geometry.h"
#include "drawing/drawing_layout.h"
#include "drawing/drawing_sheets.h"
#include "drawing/view_bounds.h"

namespace cad {

namespace dk = dimension_kind;

namespace {

// A point of an edge together with its address (view, edge index, point index), so that the
// dimension made from it can refer to the geometry instead of to bare coordinates.
struct Candidate {
    Point2 p;
    EdgePoint at;
};

// A total order over doubles, unlike the built-in operators: -0.0 sorts before 0.0 and the two are
// not equal, so the choice of extreme points below is fully determined.
bool less(double a, double b) { return std::strong_order(a, b) < 0; }
bool equal(double a, double b) { return std::strong_order(a, b) == 0; }

// The ends may be stored in either order, so a dimension from b to a counts as the one from a to
// b.
bool same_pair(const EdgePoint& a, const EdgePoint& b, const EdgePoint& x, const EdgePoint& y) {
    return (a == x && b == y) || (a == y && b == x);
}

// Folds over the listed kinds, so one call can ask for, say, Linear or Horizontal between the same
// two points. Every kind named must have members a and b.
template <class... Kinds>
bool has_pair(std::span<const Dimension> dims, const EdgePoint& x, const EdgePoint& y) {
    for (const auto& d : dims) {
        bool found = false;
        ((found = found ||
                  [&] {
                      if (const auto* k = std::get_if<Kinds>(&d.kind)) return same_pair(k->a, k->b, x, y);
                      return false;
                  }()),
         ...);
        if (found) return true;
    }
    return false;
}

bool has_overall(std::span<const Dimension> dims, ViewId view, OverallAxis axis) {
    for (const auto& d : dims)
        if (const auto* o = std::get_if<dk::Overall>(&d.kind); o && o->view == view && o->axis == axis) return true;
    return false;
}

bool has_circle_dimension(std::span<const Dimension> dims, ViewId view, std::uint64_t edge) {
    for (const auto& d : dims) {
        if (const auto* r = std::get_if<dk::Radial>(&d.kind); r && r->edge.view == view && r->edge.edge == edge)
            return true;
        if (const auto* r = std::get_if<dk::Diameter>(&d.kind); r && r->edge.view == view && r->edge.edge == edge)
            return true;
    }
    return false;
}

// An overall dimension names its view directly. For the others every endpoint must lie in the
// view, so a dimension between two views belongs to neither, and one without endpoints belongs to
// none.
bool belongs_to(const Dimension& d, ViewId view) {
    if (const auto* o = std::get_if<dk::Overall>(&d.kind)) return o->view == view;
    const auto ends = dimension_endpoints(d.kind);
    return !ends.empty() && std::all_of(ends.begin(), ends.end(), [&](const EdgePoint& e) { return e.view == view; });
}

Dimension new_dimension(DimensionKind kind, double offset) {
    Dimension d;
    d.kind = std::move(kind);
    d.offset = offset;
    return d;
}

// Each side stays empty when no existing dimension lies wholly on it; the caller then uses its
// plain gap.
struct Room {
    std::optional<double> floor;  // lowest bottom of the dimensions below the view
    std::optional<double> wall;   // leftmost side of the dimensions left of it
};

// Finds the space used by rendering each dimension of the view and measuring the result. `yb` and
// `xl` are the view's lowest y and leftmost x. A dimension that cannot be rendered is skipped and
// takes no room.
Room room_taken(const DrawingView& view, std::span<const Dimension> existing, double s, double yb, double xl) {
    Room room;
    const RenderContext ctx{std::span<const DrawingView>(&view, 1), s};
    for (const auto& d : existing) {
        if (!belongs_to(d, view.id)) continue;
        auto rendered = render_dimension_in(ctx, d);
        if (!rendered) continue;
        const double below_level = yb + 1e-9;
        const double left_level = xl + 1e-9;
        bool any_below = false, all_below = true, any_left = false, all_left = true;
        double bottom = std::numeric_limits<double>::infinity();
        double left = std::numeric_limits<double>::infinity();
        for (const auto& e : rendered->second) {
            const auto box = entity_bounds(e, s);
            if (!box) continue;
            const bool line = std::holds_alternative<drawing_entity::Line>(e);
            // A line crossing the level, such as an extension line running from the geometry down
            // to the dimension line, is left out; otherwise it would make a dimension below the
            // view look as if it were not.
            if (!(line && box->min.y < below_level && box->max.y > below_level)) {
                any_below = true;
                if (box->max.y > below_level) all_below = false;
                bottom = std::min(bottom, box->min.y);
            }
            if (!(line && box->min.x < left_level && box->max.x > left_level)) {
                any_left = true;
                if (box->max.x > left_level) all_left = false;
                left = std::min(left, box->min.x);
            }
        }
        // Only a dimension with all its remaining parts past the level counts, and the farthest
        // one sets the limit: bottoms at -15 and -25 give a floor of -25.
        if (any_below && all_below) room.floor = room.floor ? std::min(*room.floor, bottom) : bottom;
        if (any_left && all_left) room.wall = room.wall ? std::min(*room.wall, left) : left;
    }
    return room;
}

}  // namespace

// Views without a caption (exploded and isometric ones) get no automatic dimensions either.
bool view_accepts_auto_dimensions(const DrawingView& view) { return view_is_labelled(view); }

std::expected<std::vector<Dimension>, std::string> auto_dimension_view(const DrawingView& view,
                                                                       std::span<const Dimension> existing,
                                                                       std::span<const DrawingView> /*views*/,
                                                                       double s) {
    // A view that takes no automatic dimensions, or has no edges or finite points, gives an empty
    // list, not an error.
    std::vector<Dimension> added;
    if (!view_accepts_auto_dimensions(view) || view.edges.empty()) return added;
    std::vector<Candidate> candidates;
    for (std::uint64_t e = 0; e < view.edges.size(); ++e) {
        const auto& pts = view.edges[e].points;
        for (std::uint64_t i = 0; i < pts.size(); ++i)
            if (std::isfinite(pts[i].x) && std::isfinite(pts[i].y)) candidates.push_back({pts[i], {view.id, e, i}});
    }
    if (candidates.empty()) return added;
    // At least 10, and more at small scales: s = 0.5 gives 24, s = 1 gives 12, s = 2 gives 10.
    const double gap = std::max(12 / s, 10.0);
    Candidate l = candidates[0], r = candidates[0], b = candidates[0], t = candidates[0];
    double yb = candidates[0].p.y, xl = candidates[0].p.x;
    for (const auto& c : candidates) {
        const Point2 p = c.p;
        // Ties matter on straight sides. Equal x picks the lower point for both width ends,
        // nearest the dimension placed below; equal y picks the left point for both height ends,
        // nearest the dimension placed on the left.
        if (less(p.x, l.p.x) || (equal(p.x, l.p.x) && less(p.y, l.p.y))) l = c;
        if (less(r.p.x, p.x) || (equal(p.x, r.p.x) && !less(r.p.y, p.y))) r = c;
        if (less(p.y, b.p.y) || (equal(p.y, b.p.y) && less(p.x, b.p.x))) b = c;
        if (less(t.p.y, p.y) || (equal(p.y, t.p.y) && !less(t.p.x, p.x))) t = c;
        if (less(p.y, yb)) yb = p.y;
        if (less(p.x, xl)) xl = p.x;
    }
    const Room room = room_taken(view, existing, s, yb, xl);

    if (std::abs(r.p.x - l.p.x) > 1e-9 && !has_overall(existing, view.id, OverallAxis::Width) &&
        !has_pair<dk::Linear, dk::Horizontal>(existing, l.at, r.at)) {
        double y = b.p.y - gap;
        if (room.floor) y = std::min(y, *room.floor - 8 / s);
        // The offset counts from the midpoint of the two ends, not from the view's bottom. With
        // ends at y 0 and 20, the bottom at 0 and a gap of 12, y is -12 and the offset -12 - 10 =
        // -22.
        added.push_back(new_dimension(dk::Horizontal{l.at, r.at}, y - (l.p.y + r.p.y) / 2));
    }
    if (std::abs(t.p.y - b.p.y) > 1e-9 && !has_overall(existing, view.id, OverallAxis::Height) &&
        !has_pair<dk::Linear, dk::Vertical>(existing, b.at, t.at)) {
        double x = l.p.x - gap;
        if (room.wall) x = std::min(x, *room.wall - 8 / s);
        // Same rule as for the width, measured in x: the offset is the distance from the midpoint
        // of the two ends to the chosen column.
        added.push_back(new_dimension(dk::Vertical{b.at, t.at}, x - (b.p.x + t.p.x) / 2));
    }
    for (std::uint64_t e = 0; e < view.edges.size(); ++e) {
        const auto& edge = view.edges[e];
        // Hidden circles get no diameter, although hidden edges do count towards the extreme
        // points above.
        if (!edge.visible || !edge_is_near_circle(edge)) continue;
        if (has_circle_dimension(existing, view.id, e) || has_circle_dimension(added, view.id, e)) continue;
        added.push_back(new_dimension(dk::Diameter{EdgePoint{view.id, e, 0}}, gap));
    }
    return added;
}

// Stops at the first view that fails and returns its error, dropping what earlier views produced.
std::expected<std::vector<Dimension>, std::string> auto_dimension_views(std::span<const DrawingView> views,
                                                                        std::span<const Dimension> existing, double s) {
    std::vector<Dimension> all;
    for (const auto& view : views) {
        auto added = auto_dimension_view(view, existing, views, s);
        if (!added) return std::unexpected(added.error());
        all.insert(all.end(), added->begin(), added->end());
    }
    return all;
}

std::expected<std::size_t, std::string> append_auto_dimensions(std::span<const DrawingView> views,
                                                               std::vector<Dimension>& dimensions, double s) {
    auto added = auto_dimension_views(views, dimensions, s);
    if (!added) return std::unexpected(added.error());
    // Inserting waits until the whole list is built, because the call above reads `dimensions`
    // through a span that growth would invalidate. On an error the list is unchanged.
    dimensions.insert(dimensions.end(), added->begin(), added->end());
    return added->size();
}

namespace {

struct CellAxes {
    Vec3 width;
    Vec3 height;
};

// The model directions that run across and up a cell. The frames flip only the sign of Y, which
// the parallel test in standard_drawing_dimensions ignores.
CellAxes cell_axes(StandardViewOrientation cell, ViewFrames frames) {
    const bool eye = frames == ViewFrames::Eye;
    switch (cell) {
        case StandardViewOrientation::Top: return {{1, 0, 0}, {0, eye ? 1.0 : -1.0, 0}};
        case StandardViewOrientation::Right: return {{0, eye ? 1.0 : -1.0, 0}, {0, 0, 1}};
        default: return {{1, 0, 0}, {0, 0, 1}};
    }
}

double dot3(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

std::vector<Dimension> standard_drawing_dimensions(std::span<const DrawingView> views, const StandardViews& standard,
                                                   std::span<const Dimension> existing, double s) {
    std::vector<Dimension> added;
    if (standard.views.empty()) return added;
    std::vector<Vec3> taken;
    // The order decides which view shows a direction. Front takes X and Z, Right then adds only Y,
    // and Top adds nothing; without a usable Front, Right takes Y and Z and Top adds X.
    for (const auto cell :
         {StandardViewOrientation::Front, StandardViewOrientation::Right, StandardViewOrientation::Top}) {
        const auto it = standard.views.find(cell);
        if (it == standard.views.end()) continue;
        const DrawingView* view = find_view(views, it->second);
        if (!view || !view_accepts_auto_dimensions(*view) || view->edges.empty()) continue;
        const auto box = view_extents(*view);
        if (!box) continue;
        const CellAxes axes = cell_axes(cell, standard.frames);
        bool height_taken = false;
        for (const auto axis : {OverallAxis::Width, OverallAxis::Height}) {
            const bool width = axis == OverallAxis::Width;
            const double extent = width ? box->max.x - box->min.x : box->max.y - box->min.y;
            if (!std::isfinite(extent) || extent <= 1e-9) continue;
            const Vec3 direction = width ? axes.width : axes.height;
            // Absolute value, so opposite directions count as one: (0, 1, 0) and (0, -1, 0) give
            // -1, hence 1.
            if (std::any_of(taken.begin(), taken.end(),
                            [&](const Vec3& d) { return std::abs(dot3(d, direction)) > 0.999999; }))
                continue;
            // Marked before looking for an existing dimension, so that one the user already has on
            // this view also keeps later views from repeating the direction.
            taken.push_back(direction);
            if (!width) height_taken = true;
            if (has_overall(existing, view->id, axis) || has_overall(added, view->id, axis)) continue;
            added.push_back(new_dimension(dk::Overall{view->id, cell, axis}, -10 / s));
        }
        if (!height_taken) continue;
        const double x0 = box->min.x, x1 = box->max.x, y0 = box->min.y, y1 = box->max.y;
        // Tolerance that grows with the view: a box of 300 by 400 has a diagonal of 500 and gives
        // 0.00005; the floor of 0.000001 applies below a diagonal of 10.
        const double e = std::max(1e-7 * std::hypot(x1 - x0, y1 - y0), 1e-6);
        std::optional<Candidate> lowest, highest;
        for (std::uint64_t i = 0; i < view->edges.size(); ++i) {
            const auto& edge = view->edges[i];
            if (!edge.visible || edge.points.size() != 2) continue;
            // Keeps straight two-point edges lying along the right side of the box.
            if (!(std::abs(edge.points[0].x - x1) <= e && std::abs(edge.points[1].x - x1) <= e)) continue;
            for (std::uint64_t k = 0; k < 2; ++k) {
                const Candidate c{edge.points[k], {view->id, i, k}};
                if (!lowest) {
                    lowest = highest = c;
                    continue;
                }
                if (c.p.y < lowest->p.y - e) lowest = c;
                if (c.p.y > highest->p.y + e) highest = c;
            }
        }
        // The right side must start at the bottom and end below the top. In a view from 0 to 50, a
        // side from 0 to 30 gets a step height of 30; one reaching 50 would only repeat the
        // overall height. `highest` is set whenever `lowest` is.
        if (!lowest || !(highest->p.y > lowest->p.y + e && highest->p.y < y1 - e && std::abs(lowest->p.y - y0) <= e))
            continue;
        if (has_pair<dk::Linear, dk::Vertical>(existing, lowest->at, highest->at)) continue;
        // The positive offset puts the step height to the right of the side it measures.
        added.push_back(new_dimension(dk::Vertical{lowest->at, highest->at}, 10 / s));
    }
    return added;
}

}  // namespace cad
