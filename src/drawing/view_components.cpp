/*
 * Ties projected view edges to components, then uses that tie for hit tests and balloons.
 * assign_view_edge_components writes the component onto an edge; the hit test and the balloon
 * functions read it, so they find nothing on a view where it was not set. For new balloons,
 * auto_balloon_target picks a view, auto_balloons collects the items that already have one there,
 * auto_balloon_layout spaces the rest along a ring and perimeter_points turns distances along that
 * ring into points. After views are projected again, follow_component_balloons compares the old
 * and new views and edits the annotations in place.
 */
#include "drawing/view_components.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <limits>
#include <numeric>

#include "drawing/box_grid.h"
#include "drawing/dimension_text.h"
#include "drawing/drawing_layout.h"

namespace cad {

using namespace sheet2d;

namespace {

// A list of fewer than two points gives negative zero, which compares equal to 0. A one-point edge
// can bring it into auto_balloon_layout, where `l > length` then treats it as plain zero.
double polyline_length(std::span<const Point2> points) {
    if (points.size() < 2) return -0.0;
    double total = 0;
    for (std::size_t k = 0; k + 1 < points.size(); ++k) total += length(points[k + 1] - points[k]);
    return total;
}

// One polyline of an outline with its box. `component` is an index into the caller's outlines, not
// an id, and `points` owns nothing, so the data it views must last as long as the list of boxes.
struct OutlineBox {
    std::size_t component = 0;
    std::span<const Point2> points;
    Point2 min;
    Point2 max;
};

}  // namespace

// Drops a perpendicular onto each segment in turn and keeps the nearest foot. Callers may pass an
// edge without points and must test the result before reading it.
std::optional<PolylinePoint> closest_point_on_polyline(std::span<const Point2> points, Point2 point) {
    if (points.empty()) return std::nullopt;
    if (points.size() == 1) return PolylinePoint{points[0], length(point - points[0])};
    std::optional<PolylinePoint> best;
    for (std::size_t k = 0; k + 1 < points.size(); ++k) {
        const Point2 a = points[k];
        const Point2 ab = points[k + 1] - a;
        const double ab2 = dot(ab, ab);
        // `t` is the foot's place along the segment, held to 0..1 so that it cannot leave the
        // ends. From (0,0) to (10,0) with the point (13,4), 130 / 100 = 1.3 becomes 1, the foot is
        // (10,0) and the distance 5. The limit 1e-18 is compared with a squared length, so it
        // stands for a length of 1e-9 and keeps the division away from zero.
        const double t = ab2 > 1e-18 ? std::clamp(dot(point - a, ab) / ab2, 0.0, 1.0) : 0.0;
        const Point2 foot = a + ab * t;
        const double d = length(point - foot);
        if (!best || d < best->distance) best = PolylinePoint{foot, d};
    }
    return best;
}

// Measures the whole length first, then walks the segments again until half of it is used up.
std::optional<Point2> polyline_midpoint(std::span<const Point2> points) {
    if (points.empty()) return std::nullopt;
    if (points.size() == 1) return points[0];
    const double total = polyline_length(points);
    if (!std::isfinite(total)) return std::nullopt;
    if (total <= 0) return points[0];
    // `h` is the length still to walk. For (0,0), (4,0), (4,6) the total is 10 and h starts at 5;
    // the first segment takes 4, leaving 1, and the second gives (4,1).
    double h = total / 2;
    for (std::size_t k = 0; k + 1 < points.size(); ++k) {
        const Point2 d = points[k + 1] - points[k];
        const double l = length(d);
        // A segment without length is passed over, so h / l does not divide by zero.
        if (dot(d, d) > 0 && l >= h) return points[k] + d * (h / l);
        h -= l;
    }
    // Reached when rounding in the subtractions leaves h a little longer than the last segment.
    return points.back();
}

// Gives one entry per outline in the same order, also for an outline without polylines.
// assign_view_edge_components needs this, because it uses the position in the result as an index
// into the outlines.
std::vector<ComponentOutlineBoxes> grouped_point_list_boxes(std::span<const ComponentOutline> outlines) {
    std::vector<ComponentOutlineBoxes> out;
    out.reserve(outlines.size());
    for (const ComponentOutline& outline : outlines)
        out.push_back({outline.component, point_list_boxes(outline.polylines)});
    return out;
}

// Finds candidate polylines through the grid, checks their boxes exactly and measures the distance
// only for those that remain. Working from the midpoint keeps an edge from being claimed by a
// neighbour that merely touches one of its ends.
void assign_view_edge_components(std::span<ViewEdge> edges, std::span<const ComponentOutline> outlines, double tol) {
    std::vector<OutlineBox> boxes;
    const std::vector<ComponentOutlineBoxes> groups = grouped_point_list_boxes(outlines);
    // The boxes are laid out flat in outline order, so a lower index in `boxes` means an earlier
    // outline or an earlier polyline of the same one. The sort of `near` further down relies on
    // this.
    for (std::size_t c = 0; c < groups.size(); ++c)
        for (const PointListBox& box : groups[c].boxes) boxes.push_back({c, box.points, box.min, box.max});
    // Only the outlines whose grown box holds an edge's midpoint can match it: a grid over those
    // boxes keeps a large assembly from testing every edge against every outline.
    std::vector<GridExtent> grown;
    grown.reserve(boxes.size());
    for (const OutlineBox& box : boxes) grown.push_back(GridExtent{box.min, box.max}.grown(tol));
    BoxGrid grid(grown);
    // The number stored in the grid is the index into `boxes`; `grown` and `boxes` must therefore
    // keep the same order and length.
    for (std::size_t i = 0; i < grown.size(); ++i) grid.insert(grown[i], static_cast<std::uint32_t>(i));
    std::vector<std::uint32_t> near;
    for (ViewEdge& edge : edges) {
        const auto m = polyline_midpoint(edge.points);
        if (!m) continue;
        // The query extent is the midpoint itself, with no size: the tolerance is already in the
        // grown boxes and must not be added twice.
        grid.query({*m, *m}, near);
        // In outline order, so that the first of equal distances still wins.
        std::ranges::sort(near);
        const OutlineBox* best = nullptr;
        double best_distance = 0;
        for (const std::uint32_t i : near) {
            const OutlineBox& box = boxes[i];
            // This test holds whatever the grid hands back. It cannot lose a match, since a
            // polyline lies inside its box: with max.x = 10 and tol = 0.1, a midpoint at x = 10.2
            // is at least 0.2 away from it.
            if (m->x < box.min.x - tol || m->y < box.min.y - tol || m->x > box.max.x + tol || m->y > box.max.y + tol)
                continue;
            const auto hit = closest_point_on_polyline(box.points, *m);
            if (!hit) continue;
            const double d = hit->distance;
            if (d <= tol && (!best || d < best_distance)) {
                best = &box;
                best_distance = d;
            }
        }
        // The stored index leads back to the outline and its id. Without a match the old component
        // is cleared, so a repeated run leaves no stale one on an edge that has a midpoint.
        edge.component = best ? std::optional(outlines[best->component].component) : std::nullopt;
    }
}

bool view_edges_have_components(std::span<const DrawingView> views) {
    return std::ranges::any_of(views, [](const DrawingView& view) {
        return std::ranges::any_of(view.edges, [](const ViewEdge& edge) { return edge.component.has_value(); });
    });
}

std::optional<ComponentEdgeHit> nearest_component_edge_point(std::span<const DrawingView> views, Point2 point,
                                                             double max_distance) {
    std::optional<ComponentEdgeHit> best;
    double best_distance = 0;
    for (const DrawingView& view : views)
        for (const ViewEdge& edge : view.edges) {
            // Hidden edges cannot be hit, and the test for a component must come before the
            // dereference where the hit is built.
            if (!edge.visible || !edge.component || edge.points.empty()) continue;
            const auto hit = closest_point_on_polyline(edge.points, point);
            // The limit is inclusive, while the comparison with the best so far is strict; that
            // strictness is what lets the earlier view and edge keep a tie.
            if (hit && hit->distance <= max_distance && (!best || hit->distance < best_distance)) {
                best = ComponentEdgeHit{*edge.component, view.id, hit->point};
                best_distance = hit->distance;
            }
        }
    return best;
}

namespace {

// The box of a component's visible edges in a view; none when it has none there.
std::optional<SheetRect> component_box(const DrawingView& view, const ComponentId& component) {
    std::optional<SheetRect> box;
    for (const ViewEdge& edge : view.edges) {
        // `edge.component` is optional, and an empty one is unequal to every id, so edges without
        // a component drop out here as well.
        if (!edge.visible || edge.component != component) continue;
        for (const Point2& p : edge.points) {
            // The first point starts the box. A box started at zero would always take in the
            // sheet's origin.
            if (!box) box = SheetRect{p.x, p.y, p.x, p.y};
            box->min_x = std::min(box->min_x, p.x);
            box->min_y = std::min(box->min_y, p.y);
            box->max_x = std::max(box->max_x, p.x);
            box->max_y = std::max(box->max_y, p.y);
        }
    }
    return box;
}

// The point of the component's visible edges in the view nearest `point`.
std::optional<PolylinePoint> nearest_on_component(const DrawingView& view, const ComponentId& component, Point2 point) {
    std::optional<PolylinePoint> best;
    for (const ViewEdge& edge : view.edges) {
        if (!edge.visible || edge.component != component) continue;
        // An edge without points gives no hit and is passed over.
        const auto hit = closest_point_on_polyline(edge.points, point);
        if (hit && (!best || hit->distance < best->distance)) best = hit;
    }
    return best;
}

// The pointer leads into the caller's views and is good only while that storage stays in place; an
// unknown id gives null.
const DrawingView* view_with_id(std::span<const DrawingView> views, ViewId id) {
    const auto it = std::ranges::find(views, id, &DrawingView::id);
    return it == views.end() ? nullptr : &*it;
}

// The balloon's view before the views were projected again.
const DrawingView* balloon_view(std::span<const DrawingView> before, const drawing_annotation::Balloon& balloon) {
    // A recorded view is final: when it is not among `before`, the result is null and the search
    // by distance is not tried.
    if (balloon.view) return view_with_id(before, *balloon.view);
    const DrawingView* found = nullptr;
    double nearest = 0;
    for (const DrawingView& view : before) {
        const auto hit = nearest_on_component(view, balloon.component, {balloon.position.x, balloon.position.y});
        // Without a recorded view, the view whose edges of this component pass nearest the
        // balloon's point is taken, the earlier one on a tie. Views that do not show the component
        // give no hit.
        if (hit && (!found || hit->distance < nearest)) {
            found = &view;
            nearest = hit->distance;
        }
    }
    return found;
}

}  // namespace

// Works in two passes: first it erases balloons whose component has no item, then it moves those
// that remain. Annotations of other kinds pass through both untouched.
BalloonsFollowed follow_component_balloons(std::vector<DrawingAnnotation>& annotations,
                                           std::span<const DrawingView> before, std::span<const DrawingView> after,
                                           const std::map<ComponentId, std::uint64_t>& items) {
    BalloonsFollowed out;
    std::erase_if(annotations, [&](const DrawingAnnotation& annotation) {
        const auto* balloon = std::get_if<drawing_annotation::Balloon>(&annotation);
        if (!balloon || items.contains(balloon->component)) return false;
        // Counting inside the predicate is exact because std::erase_if on a vector calls it once
        // per element.
        ++out.removed;
        return true;
    });
    for (DrawingAnnotation& annotation : annotations) {
        auto* balloon = std::get_if<drawing_annotation::Balloon>(&annotation);
        if (!balloon) continue;
        // The old view tells where the component was, and the view with the same id in `after`
        // tells where it is now. If either view is missing, or the component has no visible points
        // in one of them, the balloon stays as it was.
        const DrawingView* old_view = balloon_view(before, *balloon);
        const DrawingView* new_view = old_view ? view_with_id(after, old_view->id) : nullptr;
        if (!new_view) continue;
        const auto old_box = component_box(*old_view, balloon->component);
        const auto new_box = component_box(*new_view, balloon->component);
        if (!old_box || !new_box) continue;
        // Half the difference of the sums of the sides is the shift of the box's centre. If the
        // box went from 10..20 to 30..44 in x, the shift is (74 - 30) / 2 = 22, and a balloon
        // point at x = 12 goes to 34.
        const Point2 shifted{
            balloon->position.x + (new_box->min_x + new_box->max_x - old_box->min_x - old_box->max_x) / 2,
            balloon->position.y + (new_box->min_y + new_box->max_y - old_box->min_y - old_box->max_y) / 2};
        // The shift alone may miss the edges when the component changed shape or turned, so the
        // point is then pulled onto the nearest visible edge. Shifting first keeps it near the
        // same part of the component.
        const auto landed = nearest_on_component(*new_view, balloon->component, shifted);
        if (!landed) continue;
        // Differences up to 1e-9 count as rounding and not as a move, though the position is still
        // written.
        if (std::hypot(landed->point.x - balloon->position.x, landed->point.y - balloon->position.y) > 1e-9)
            ++out.moved;
        balloon->position = {landed->point.x, landed->point.y};
    }
    return out;
}

// Reduces each parameter to one turn of the ring, then finds the side it falls on: bottom, right,
// top, left.
std::vector<BalloonPlacement> perimeter_points(std::span<const BalloonAnchor> items, std::span<const double> parameters,
                                               const SheetRect& rect) {
    const double w = rect.max_x - rect.min_x;
    const double h = rect.max_y - rect.min_y;
    // A rectangle without size would make the divisor zero and std::fmod would return NaN; the
    // smallest normal double avoids that.
    const double perimeter = std::max(2 * (w + h), std::numeric_limits<double>::min());
    const std::size_t n = std::min(items.size(), parameters.size());
    std::vector<BalloonPlacement> out;
    out.reserve(n);
    for (std::size_t k = 0; k < n; ++k) {
        double o = std::fmod(parameters[k], perimeter);
        // std::fmod keeps the sign of its first argument, so a negative rest is brought up by one
        // turn. On a rectangle 10 wide and 4 high the perimeter is 28: 31 becomes 3, on the bottom
        // side, and -2 becomes 26, on the left side 2 below the top.
        if (o < 0) o += perimeter;
        Point2 p;
        if (o < w) p = {rect.min_x + o, rect.min_y};
        else if (o < w + h) p = {rect.max_x, rect.min_y + (o - w)};
        else if (o < 2 * w + h) p = {rect.max_x - (o - w - h), rect.max_y};
        else p = {rect.min_x, rect.max_y - (o - 2 * w - h)};
        out.push_back({items[k].component, items[k].anchor, p});
    }
    return out;
}

// Picks one edge per item, sizes a ring that has room for the balloons, asks for the wanted
// positions and then pushes crowded balloons apart. Empty items, a view without extents or nothing
// left to balloon give an empty result.
std::vector<BalloonPlacement> auto_balloon_layout(const DrawingView& view,
                                                  const std::map<ComponentId, std::uint64_t>& items,
                                                  const std::set<std::uint64_t>& skip, double paper_scale) {
    if (items.empty()) return {};
    const auto box = view_extents(view);
    if (!box) return {};
    const Point2 centre = midpoint(box->min, box->max);
    const double width = box->max.x - box->min.x;
    const double height = box->max.y - box->min.y;

    struct Kept {
        ComponentId component;
        Point2 anchor;
        double length = 0;
    };
    // Keyed by item number, so several components that share an item get one balloon between them,
    // and the walk over the map runs in ascending item order.
    std::map<std::uint64_t, Kept> kept;
    for (const ViewEdge& edge : view.edges) {
        if (!edge.visible || !edge.component) continue;
        const auto item = items.find(*edge.component);
        if (item == items.end() || skip.contains(item->second)) continue;
        const auto anchor = polyline_midpoint(edge.points);
        if (!anchor) continue;
        const double l = polyline_length(edge.points);
        // try_emplace leaves an existing entry alone, so a later edge replaces it only when
        // strictly longer; of equally long edges the first one stays.
        const auto [it, inserted] = kept.try_emplace(item->second, Kept{*edge.component, *anchor, l});
        if (!inserted && l > it->second.length) it->second = Kept{*edge.component, *anchor, l};
    }
    if (kept.empty()) return {};
    const std::size_t n = kept.size();

    // Paper sizes: balloons 8 mm across with 2 mm between them, measured along the diagonal; the
    // ring starts a leader's 12 mm and a balloon's radius beyond the view. Callers pass a usable
    // scale already; one that is not would put every balloon at infinity.
    const double s = require_paper_scale(paper_scale);
    // Dividing by the scale turns paper sizes into sheet sizes. At scale 1 the spacing is 10 *
    // sqrt(2), about 14.14, and the margin starts at 16. The diagonal is used because two balloons
    // on either side of a corner are closer in a straight line than along the ring.
    const double spacing = (2 / s + 2 * (4 / s)) * std::sqrt(2.0);
    double margin = 12 / s + 4 / s;
    const double needed = static_cast<double>(n) * spacing;
    // Widens the ring until its perimeter has room for n spacings. A view of 20 by 10 at scale 1
    // starts with 2 * (52 + 42) = 188; 14 balloons need about 198, so the margin grows once to
    // about 30.14 and the perimeter to about 301.
    while (2 * ((width + 2 * margin) + (height + 2 * margin)) < needed) {
        const double grown = margin + spacing;
        // With a very large margin the added spacing can vanish in rounding; without this exit the
        // loop would not end.
        if (grown == margin) break;
        margin = grown;
    }
    const Point2 lo{box->min.x - margin, box->min.y - margin};
    const Point2 hi{box->max.x + margin, box->max.y + margin};
    const double perimeter = 2 * ((hi.x - lo.x) + (hi.y - lo.y));

    std::map<std::uint64_t, BalloonCandidate> candidates;
    for (const auto& [item, entry] : kept)
        candidates.emplace(item, BalloonCandidate{entry.component.bytes(), entry.anchor});
    // The code below indexes `wanted` up to n, so it counts on one position for each candidate.
    const auto wanted = balloon_perimeter_positions(lo, hi, centre, candidates);

    // Walk the ring in parameter order, each balloon at least one spacing past the one before.
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::ranges::stable_sort(order, [&](std::size_t a, std::size_t b) {
        // std::strong_order orders all doubles, even NaN, where a plain `<` could break the rules
        // the sort needs. Equal positions fall back to the key, so the layout is the same on each
        // run.
        const auto c = std::strong_order(wanted[a].position, wanted[b].position);
        return c < 0 || (c == 0 && wanted[a].key < wanted[b].key);
    });
    std::vector<double> along(n);
    along[order[0]] = wanted[order[0]].position;
    // With a spacing of 14.14, the wanted positions 0, 5 and 40 become 0, 14.14 and 40: a balloon
    // moves only as far as the one before it demands.
    for (std::size_t k = 1; k < n; ++k)
        along[order[k]] = std::max(along[order[k - 1]] + spacing, wanted[order[k]].position);
    // When they would run round the corner where the ring closes onto the first one, they are
    // spread evenly over the whole ring instead.
    if (along[order[n - 1]] - along[order[0]] > perimeter - spacing) {
        // Parameters may run past the perimeter here; perimeter_points wraps them back.
        const double first = along[order[0]];
        for (std::size_t k = 0; k < n; ++k)
            along[order[k]] = first + static_cast<double>(k) * (perimeter / static_cast<double>(n));
    }

    std::vector<BalloonAnchor> anchors;
    anchors.reserve(n);
    // Filled in the order of `wanted`, so that anchors[k] belongs to along[k] when
    // perimeter_points pairs them.
    for (const auto& w : wanted) anchors.push_back({ComponentId(w.identifier), w.anchor});
    return perimeter_points(anchors, along, SheetRect{lo.x, lo.y, hi.x, hi.y});
}

std::optional<std::uint64_t> bom_item_of(const DrawingBom& bom, const ComponentId& component) {
    const auto found = bom.component_items.find(component);
    if (found == bom.component_items.end()) return std::nullopt;
    return found->second;
}

bool view_knows_components(const DrawingView& view) {
    return std::ranges::any_of(view.edges, [](const ViewEdge& edge) { return edge.component.has_value(); });
}

// The three choices are tried in order, and one that is missing or has no components falls through
// to the next. The result points into page.views, so it lasts only as long as those views stay in
// place.
const DrawingView* auto_balloon_target(const DrawingSheetPage& page, std::optional<ViewId> selected_view) {
    const std::vector<DrawingView>& views = page.views;
    const auto usable = [](const DrawingView* view) { return view && view_knows_components(*view); };
    if (selected_view) {
        const DrawingView* selected = find_view(views, *selected_view);
        if (usable(selected)) return selected;
    }
    if (page.standard_views) {
        const auto& standard = page.standard_views->views;
        const auto iso = standard.find(StandardViewOrientation::Isometric);
        if (iso != standard.end()) {
            const DrawingView* view = find_view(views, iso->second);
            if (usable(view)) return view;
        }
    }
    for (const DrawingView& view : views)
        if (view_knows_components(view)) return &view;
    return nullptr;
}

// Only reads the page and returns the new balloons; adding them is left to the caller.
std::vector<DrawingAnnotation> auto_balloons(const DrawingSheetPage& page, const DrawingView& view,
                                             double paper_scale) {
    if (!page.bom) return {};
    const DrawingBom& bom = *page.bom;
    std::set<std::uint64_t> ballooned;
    for (const DrawingAnnotation& annotation : page.annotations.annotations) {
        const auto* balloon = std::get_if<drawing_annotation::Balloon>(&annotation);
        // The recorded view is optional, and an empty one differs from view.id, so a balloon
        // without a view does not count as already placed here.
        if (!balloon || balloon->view != view.id) continue;
        // Collects item numbers and not components: one balloon on a part covers the other parts
        // with the same item. A balloon whose component has no item adds nothing.
        if (const auto item = bom_item_of(bom, balloon->component)) ballooned.insert(*item);
    }
    std::vector<DrawingAnnotation> balloons;
    for (const BalloonPlacement& placement : auto_balloon_layout(view, bom.component_items, ballooned, paper_scale))
        balloons.emplace_back(
            drawing_annotation::Balloon{DrawingPoint{placement.anchor.x, placement.anchor.y}, placement.component,
                                        DrawingPoint{placement.position.x, placement.position.y}, view.id});
    return balloons;
}

}  // namespace cad
