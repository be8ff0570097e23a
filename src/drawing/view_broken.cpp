/*
 * Cuts intervals out of a view's edges, closes them up to small gaps and undoes this again,
 * keeping the sheet's layers and the view's dependants in step. apply_view_break does the
 * geometry: it checks the definition, clips, shifts and makes the marks, and hands back a result
 * without touching the view. Add, edit and remove run such geometry first, then edit a copy of the
 * sheet, move its layers back, and build a BreakChange before they overwrite the view. That change
 * record, with its edge map and both definitions, drives the re-anchoring of whatever refers to
 * the view by edge index or by position.
 */
#include "drawing/view_broken.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "drawing/drawing_pens.h"
#include "drawing/drawing_views.h"
#include "drawing/sheet_layer_filters.h"
#include "drawing/sheet_point_checks.h"
#include "drawing/view_detail.h"
#include "drawing/view_labels.h"

namespace cad {

namespace {

// A horizontal break shortens x, so `along` reads x and `across` reads y; a vertical one swaps
// them. Shifts alter the `along` coordinate alone, which is why the extent across the break is the
// same before and after.
double along(const Point2& p, BreakAxis axis) { return axis == BreakAxis::Horizontal ? p.x : p.y; }
double& along(Point2& p, BreakAxis axis) { return axis == BreakAxis::Horizontal ? p.x : p.y; }
double across(const Point2& p, BreakAxis axis) { return axis == BreakAxis::Horizontal ? p.y : p.x; }
// Inverse of along and across: (20, 5) gives the point (20, 5) for a horizontal break and (5, 20)
// for a vertical one.
Point2 from_axes(double a, double c, BreakAxis axis) {
    return axis == BreakAxis::Horizontal ? Point2{a, c} : Point2{c, a};
}

const char* const kRemovedByBreak = "its edge was removed by a break";

// The pointer goes into the vector, so it holds only while no view is added or removed.
DrawingView* find_view(std::vector<DrawingView>& views, ViewId id) {
    for (DrawingView& v : views)
        if (v.id == id) return &v;
    return nullptr;
}

// Removes every entity equal to one of `gone` from the first layer called "BREAK_LINE".
void remove_marks(std::vector<Layer>& layers, const std::vector<DrawingEntity>& gone) {
    for (Layer& layer : layers) {
        if (layer.name != "BREAK_LINE") continue;
        // Marks are found by equality, so callers must rebuild them from the same extent across
        // the break and the same definition they were drawn with.
        remove_equal_entities(layer.entities, gone);
        return;
    }
}

double polyline_length(const std::vector<Point2>& points) {
    // Below zero, so that in new_piece a piece without any segment loses even to one of zero
    // length.
    if (points.size() < 2) return -1;
    double total = 0;
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        total += std::hypot(points[i + 1].x - points[i].x, points[i + 1].y - points[i].y);
    return total;
}

// The longest new edge cut from old edge k, the lowest index among equals.
std::optional<std::size_t> new_piece(const BreakChange& change, std::uint64_t k) {
    std::optional<std::size_t> best;
    double best_length = 0;
    for (std::size_t i = 0; i < change.edge_map.size() && i < change.new_edges.size(); ++i) {
        if (change.edge_map[i] != k) continue;
        const double length = polyline_length(change.new_edges[i].points);
        // The first match is taken whatever its length; after that the comparison is strict, so an
        // equal later piece does not replace it.
        if (!best || length > best_length) {
            best = i;
            best_length = length;
        }
    }
    return best;
}

// Forward mapping of one coordinate, the inverse of unbreak_coordinate. With a break 20 to 60 and
// gap 4, w = 100 loses 40 - 4 = 36 and becomes 64; w = 40 lies halfway through the cut, loses 20 -
// 2 = 18 and becomes 22, halfway through the gap.
double break_coordinate(double w, const BrokenViewSpec& break_def) {
    double removed = 0;
    for (const auto& [s, e] : break_def.breaks) {
        if (w >= e) removed += (e - s) - break_def.gap;
        else if (w > s) removed += (w - s) - (w - s) / (e - s) * break_def.gap;
    }
    return w - removed;
}

// Takes over the layers alone; whatever else the edited copy holds is not carried back to the
// sheet.
void apply_edits(std::vector<Layer>&& layers, DrawingSheet& sheet) { sheet.layers = std::move(layers); }

}  // namespace

double unbreak_coordinate(double w, const BrokenViewSpec& break_def) {
    double sum = 0;
    for (const auto& [s, e] : break_def.breaks) {
        // Start of this break in broken coordinates, given what earlier breaks removed; this needs
        // the breaks in ascending order. With breaks 20 to 60 and 80 to 100 and gap 4, the second
        // starts at 80 - 36 = 44.
        const double d = s - sum;
        if (w < d) return w + sum;
        // Inside the gap the cut interval is spread back linearly: for a break 20 to 60 with gap
        // 4, w = 22 gives 20 + 40 * 2 / 4 = 40. A gap of zero cannot reach the division, because w
        // is already at least d here.
        if (w < d + break_def.gap) return s + (e - s) * (w - d) / break_def.gap;
        sum += (e - s) - break_def.gap;
    }
    return w + sum;
}

std::vector<std::vector<Point2>> clip_polyline_half_plane(std::span<const Point2> points, ClipAxis axis, ClipSide side,
                                                          double t) {
    std::vector<std::vector<Point2>> runs;
    if (points.empty()) return runs;
    auto coord = [axis](const Point2& p) { return axis == ClipAxis::X ? p.x : p.y; };
    // The threshold belongs to both sides, so a point exactly on t is kept by a Low clip and by a
    // High clip.
    auto inside = [&](const Point2& p) { return side == ClipSide::Low ? coord(p) <= t : coord(p) >= t; };
    std::vector<Point2> run;
    auto close_run = [&] {
        if (run.size() >= 2) runs.push_back(std::move(run));
        // A moved-from vector has no guaranteed contents, so it is cleared before the next run is
        // collected in it.
        run.clear();
    };
    if (inside(points[0])) run.push_back(points[0]);
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const Point2 w = points[i];
        const Point2 p = points[i + 1];
        const bool in_w = inside(w);
        const bool in_p = inside(p);
        if (in_w && in_p) {
            run.push_back(p);
            continue;
        }
        // A half plane is convex, so a segment with both ends outside cannot pass through it and
        // adds nothing.
        if (!in_w && !in_p) continue;
        // One end is inside and the other is not, so their coordinates differ and the divisor is
        // not zero. From (0, 0) to (10, 20) with t = 4 on X, a is 0.4 and the crossing is (4, 8).
        const double a = std::clamp((t - coord(w)) / (coord(p) - coord(w)), 0.0, 1.0);
        Point2 b{w.x + a * (p.x - w.x), w.y + a * (p.y - w.y)};
        // The crossing sits on the threshold itself: rounded one unit off, it would fall on the
        // other side of a break and be shifted differently from its run.
        (axis == ClipAxis::X ? b.x : b.y) = t;
        if (in_w) {
            run.push_back(b);
            close_run();
        } else {
            close_run();
            run.push_back(b);
            run.push_back(p);
        }
    }
    close_run();
    return runs;
}

// Marks reach 3 mm past the geometry on both sides and depend on the edges only through their
// extent across the break. That lets the edit and remove operations rebuild the marks already on
// the sheet and find them by equality.
std::vector<DrawingEntity> break_marks(std::span<const ViewEdge> edges, const BrokenViewSpec& break_def) {
    double lo = INFINITY;
    double hi = -INFINITY;
    for (const ViewEdge& edge : edges)
        for (const Point2& p : edge.points) {
            lo = std::min(lo, across(p, break_def.axis));
            hi = std::max(hi, across(p, break_def.axis));
        }
    std::vector<DrawingEntity> marks;
    // Without any point lo stays above hi, and there is nothing to mark.
    if (!(lo <= hi)) return marks;
    const double e = lo - 3;
    const double f = hi + 3;
    const double m = (e + f) / 2;
    const double l = std::max(f - e, 1e-6);
    // The zigzag swings by a quarter of the mark's length, at most 2.5 mm. Edges from 0 to 14
    // across give a mark from -3 to 17, so l = 20, m = 7 and amp = 2.5, with the bends at 4, 7 and
    // 10.
    const double amp = std::max(std::min(0.25 * l, 2.5), 1e-6);
    for (const auto& [first, second] : break_gap_positions(break_def))
        for (const double n : {first, second}) {
            if (break_def.style == BreakStyle::Straight) {
                marks.emplace_back(
                    drawing_entity::Line{from_axes(n, e, break_def.axis), from_axes(n, f, break_def.axis)});
            } else {
                marks.emplace_back(drawing_entity::Polyline{
                    {from_axes(n, e, break_def.axis), from_axes(n - amp, m - 0.15 * l, break_def.axis),
                     from_axes(n + amp, m, break_def.axis), from_axes(n - amp, m + 0.15 * l, break_def.axis),
                     from_axes(n, f, break_def.axis)},
                    false,
                    std::nullopt,
                    {}});
            }
        }
    return marks;
}

std::expected<ViewBreakResult, std::string> apply_view_break(const DrawingView& view, const BrokenViewSpec& break_def) {
    const auto& breaks = break_def.breaks;
    if (breaks.empty()) return std::unexpected("broken view: at least one break is required");
    if (!std::isfinite(break_def.gap)) return std::unexpected("broken view: gap must be finite");
    constexpr const char* kEachBreak = "broken view: each break needs a finite start strictly before its end";
    constexpr const char* kGap = "broken view: gap must be positive and smaller than the break interval";
    auto sound = [](const std::pair<double, double>& b) {
        return std::isfinite(b.first) && std::isfinite(b.second) && b.first < b.second;
    };
    // A bad first interval is reported ahead of a gap that is not positive: 60 to 20 with gap 0
    // gets the message about start and end.
    if (break_def.gap <= 0) return std::unexpected(sound(breaks[0]) ? kGap : kEachBreak);
    for (const auto& b : breaks) {
        if (!sound(b)) return std::unexpected(kEachBreak);
        // A gap as long as the interval or longer would leave the view no shorter, or push the far
        // part outwards.
        if (!(break_def.gap < b.second - b.first)) return std::unexpected(kGap);
    }
    // Breaks must come in ascending order; 80 to 100 followed by 20 to 60 is refused as
    // overlapping. Breaks that share an end, such as 20 to 60 and 60 to 80, pass.
    for (std::size_t i = 1; i < breaks.size(); ++i)
        if (breaks[i].first < breaks[i - 1].second) return std::unexpected("broken view: breaks overlap");
    double lo = INFINITY;
    double hi = -INFINITY;
    for (const ViewEdge& edge : view.edges)
        for (const Point2& p : edge.points) {
            if (!finite(p)) return std::unexpected("broken view: view has invalid (non-finite) geometry");
            lo = std::min(lo, along(p, break_def.axis));
            hi = std::max(hi, along(p, break_def.axis));
        }
    // Also catches a view whose edges hold no points, since lo and hi then keep their starting
    // values.
    if (!(lo <= hi)) return std::unexpected("broken view: view has no projected geometry");
    for (const auto& [start, end] : breaks)
        if (!(lo <= start && end <= hi))
            return std::unexpected("broken view: break interval falls outside the view's extents");

    const ClipAxis axis = break_def.axis == BreakAxis::Horizontal ? ClipAxis::X : ClipAxis::Y;
    ViewBreakResult result;
    for (std::size_t k = 0; k < view.edges.size(); ++k) {
        std::vector<std::vector<Point2>> pieces{view.edges[k].points};
        // Each break splits the pieces left by the one before it, still in unshifted coordinates,
        // so the interval ends can be compared directly. An edge from x = 0 to 100 with a break 20
        // to 60 becomes 0 to 20 and 60 to 100; an edge strictly inside the break disappears.
        for (const auto& [start, end] : breaks) {
            std::vector<std::vector<Point2>> next;
            for (const auto& piece : pieces) {
                for (auto& run : clip_polyline_half_plane(piece, axis, ClipSide::Low, start))
                    next.push_back(std::move(run));
                for (auto& run : clip_polyline_half_plane(piece, axis, ClipSide::High, end))
                    next.push_back(std::move(run));
            }
            pieces = std::move(next);
        }
        for (auto& piece : pieces) {
            if (piece.size() < 2) continue;
            // Visibility and component carry over to each piece, but the source edge is cleared.
            // The map entry is pushed together with the edge, so both lists keep the same length
            // and order.
            result.edges.push_back(
                ViewEdge{std::move(piece), view.edges[k].visible, std::nullopt, view.edges[k].component});
            result.edge_map.push_back(k);
        }
    }
    if (result.edges.empty()) return std::unexpected("broken view: no geometry remains outside the break intervals");
    for (ViewEdge& edge : result.edges) {
        // The view's points were all finite, so a point the shift drops has overflowed.
        const std::size_t count = edge.points.size();
        edge.points = compress_break_points(edge.points, break_def);
        if (edge.points.size() != count) return std::unexpected("broken view: shifted geometry overflowed");
    }
    result.marks = break_marks(result.edges, break_def);
    return result;
}

// Whole shifts are enough here because the points of broken edges lie outside the gaps; a free
// point that may lie in a gap needs unbreak_coordinate.
std::vector<ViewEdge> unbreak_view_edges(std::span<const ViewEdge> edges, const BrokenViewSpec& break_def) {
    return expand_break_edges(edges, break_shift_list(break_def), break_def);
}

std::vector<Point2> compress_break_points(std::span<const Point2> points, const BrokenViewSpec& break_def) {
    std::vector<Point2> out;
    out.reserve(points.size());
    for (Point2 p : points) {
        const double c = along(p, break_def.axis);
        // The test uses the unshifted coordinate and includes the break's end. With a break 20 to
        // 60 and gap 4, a crossing cut at exactly 60 moves to 24 and one at 20 stays, which leaves
        // the gap open between them.
        double d = 0;
        for (const auto& [start, end] : break_def.breaks)
            if (c >= end) d += end - start - break_def.gap;
        along(p, break_def.axis) = c - d;
        if (finite(p)) out.push_back(p);
    }
    return out;
}

std::vector<BreakShift> break_shift_list(const BrokenViewSpec& break_def) {
    const auto gaps = break_gap_positions(break_def);
    std::vector<BreakShift> out;
    out.reserve(gaps.size());
    for (std::size_t i = 0; i < gaps.size() && i < break_def.breaks.size(); ++i) {
        const auto& [start, end] = break_def.breaks[i];
        // A break 20 to 60 with gap 4 gives the position 24 and the shift 36, the exact opposite
        // of what compress_break_points did to the points beyond it.
        out.push_back({gaps[i].second, end - start - break_def.gap});
    }
    return out;
}

std::vector<Point2> expand_break_points(std::span<const Point2> points, std::span<const BreakShift> shifts,
                                        const BrokenViewSpec& break_def) {
    std::vector<Point2> out;
    out.reserve(points.size());
    for (Point2 p : points) {
        const double c = along(p, break_def.axis);
        // Positions are in broken coordinates, so they are compared with the original c and not
        // with the growing sum. The small allowance absorbs rounding: a point stored a hair below
        // 24 is still taken as the far edge of the gap and returns to 60, not left behind at 24.
        const double f = c + 1e-9;
        double d = 0;
        for (const BreakShift& s : shifts)
            if (s.position <= f) d += s.shift;
        along(p, break_def.axis) = c + d;
        if (finite(p)) out.push_back(p);
    }
    return out;
}

std::vector<ViewEdge> expand_break_edges(std::span<const ViewEdge> edges, std::span<const BreakShift> shifts,
                                         const BrokenViewSpec& break_def) {
    std::vector<ViewEdge> out;
    out.reserve(edges.size());
    for (const ViewEdge& edge : edges)
        out.push_back(
            ViewEdge{expand_break_points(edge.points, shifts, break_def), edge.visible, std::nullopt, edge.component});
    return out;
}

std::pair<DrawingView, std::optional<BrokenViewSpec>> unbroken_view(const DrawingView& view) {
    DrawingView copy = view;
    std::optional<BrokenViewSpec> break_def = std::move(copy.broken);
    // Moving out of an optional leaves it engaged with a moved-from value, so it must be reset for
    // the copy to count as unbroken.
    copy.broken.reset();
    if (break_def) copy.edges = unbreak_view_edges(view.edges, *break_def);
    return {std::move(copy), std::move(break_def)};
}

// Dimensions block a change because nothing here re-points them: cutting renumbers the edges, and
// their stored references would then name other ones. Auxiliary views, detail circles and
// annotations are adjusted afterwards instead.
std::expected<void, std::string> check_view_break_allowed(std::span<const DrawingView> views,
                                                          std::span<const Dimension> dimensions, ViewId id) {
    const auto view = std::ranges::find_if(views, [id](const DrawingView& v) { return v.id == id; });
    if (view == views.end()) return std::unexpected("The view no longer exists");
    const auto count =
        std::ranges::count_if(dimensions, [&](const Dimension& d) { return dimension_references_view(d, id); });
    if (count > 0)
        return std::unexpected(
            fmt::format("Delete the {} dimension(s) on {} first; their edge references would not survive the break",
                        count, view->name));
    return {};
}

std::optional<std::string> break_edit_blocker(std::span<const DrawingView> views, std::span<const Dimension> dimensions,
                                              ViewId id) {
    auto allowed = check_view_break_allowed(views, dimensions, id);
    // A view that is missing also yields a text, not none, since the error is passed on as it is.
    if (allowed) return std::nullopt;
    return std::move(allowed.error());
}

// The sheet is not touched: the caller has to draw the new edges and hand the returned marks to
// add_break_marks.
std::expected<std::vector<DrawingEntity>, std::string> recut_view_break(DrawingView& view,
                                                                        const BrokenViewSpec& break_def) {
    auto broken = apply_view_break(view, break_def);
    if (!broken) return std::unexpected(std::move(broken.error()));
    view.edges = std::move(broken->edges);
    view.broken = break_def;
    return std::move(broken->marks);
}

void add_break_marks(DrawingSheet& sheet, std::vector<DrawingEntity> marks) {
    Layer& layer = ensure_sheet_layer(sheet, "BREAK_LINE");
    layer.entities.insert(layer.entities.end(), std::make_move_iterator(marks.begin()),
                          std::make_move_iterator(marks.end()));
}

std::expected<BreakChange, std::string> add_view_break(DrawingSheet& sheet, std::vector<DrawingView>& views,
                                                       std::span<const Dimension> dimensions, ViewId id,
                                                       const BrokenViewSpec& break_def) {
    if (auto ok = check_view_break_allowed(views, dimensions, id); !ok) return std::unexpected(ok.error());
    DrawingView* view = find_view(views, id);
    if (!view) return std::unexpected("broken view: view no longer exists");
    if (view->broken) return std::unexpected("broken view: view already has a break; edit or remove it instead");
    auto broken = apply_view_break(*view, break_def);
    if (!broken) return std::unexpected(std::move(broken.error()));
    // The edits are made on a copy, so the sheet keeps its old layers until the whole set of
    // removals and additions is done.
    DrawingSheet copy = sheet;
    remove_edge_polylines(copy, view->edges);
    add_edge_polylines(copy, broken->edges);
    add_break_marks(copy, std::move(broken->marks));
    apply_edits(std::move(copy.layers), sheet);
    // Built before the view is overwritten, because the record needs the old edges and the next
    // line moves the new ones away.
    BreakChange change{broken->edge_map, view->edges, broken->edges, std::nullopt, break_def, id};
    view->edges = std::move(broken->edges);
    view->broken = break_def;
    // Runs after the new layers are in place, since it rewrites callouts directly in the sheet's
    // layers.
    reanchor_after_break_change(change, sheet.layers, views);
    return change;
}

std::expected<BreakChange, std::string> edit_view_break(DrawingSheet& sheet, std::vector<DrawingView>& views,
                                                        std::span<const Dimension> dimensions, ViewId id,
                                                        const BrokenViewSpec& break_def) {
    if (auto ok = check_view_break_allowed(views, dimensions, id); !ok) return std::unexpected(ok.error());
    DrawingView* view = find_view(views, id);
    if (!view) return std::unexpected("broken view: view no longer exists");
    if (!view->broken) return std::unexpected("broken view: view has no break to edit");
    const BrokenViewSpec old_spec = *view->broken;
    // The new definition is given in unbroken coordinates, so the old break is undone first and
    // the new one is checked against the restored extents. Geometry the old break cut away stays
    // missing, even where the new break no longer covers it.
    const DrawingView whole = unbroken_view(*view).first;
    auto broken = apply_view_break(whole, break_def);
    if (!broken) return std::unexpected(std::move(broken.error()));
    const std::vector<DrawingEntity> old_marks = break_marks(view->edges, old_spec);
    DrawingSheet copy = sheet;
    remove_edge_polylines(copy, view->edges);
    // Old marks go before new ones are added. If just the second of two breaks changes, the first
    // one's new marks can equal its old ones, and removing afterwards would delete them too.
    remove_marks(copy.layers, old_marks);
    add_edge_polylines(copy, broken->edges);
    add_break_marks(copy, std::move(broken->marks));
    apply_edits(std::move(copy.layers), sheet);
    // The edge map was made from the unbroken copy, yet its indices also fit the view's old edges,
    // because undoing a break keeps the number and order of edges.
    BreakChange change{broken->edge_map, view->edges, broken->edges, old_spec, break_def, id};
    view->edges = std::move(broken->edges);
    view->broken = break_def;
    reanchor_after_break_change(change, sheet.layers, views);
    return change;
}

std::expected<BreakChange, std::string> remove_view_break(DrawingSheet& sheet, std::vector<DrawingView>& views,
                                                          std::span<const Dimension> dimensions, ViewId id) {
    if (auto ok = check_view_break_allowed(views, dimensions, id); !ok) return std::unexpected(ok.error());
    DrawingView* view = find_view(views, id);
    if (!view) return std::unexpected("broken view: view no longer exists");
    if (!view->broken) return std::unexpected("broken view: view has no break to remove");
    const BrokenViewSpec old_spec = *view->broken;
    std::vector<ViewEdge> restored = unbreak_view_edges(view->edges, old_spec);
    // Restoring moves points along the axis only, so the restored edges have the same extent
    // across it as the broken ones and give the marks that were drawn.
    const std::vector<DrawingEntity> old_marks = break_marks(restored, old_spec);
    DrawingSheet copy = sheet;
    remove_edge_polylines(copy, view->edges);
    remove_marks(copy.layers, old_marks);
    add_edge_polylines(copy, restored);
    apply_edits(std::move(copy.layers), sheet);
    // Each edge is restored in place, so new edge i comes from old edge i. Pieces are not joined
    // again: an edge the break cut in two remains two edges.
    std::vector<std::size_t> identity(restored.size());
    for (std::size_t i = 0; i < identity.size(); ++i) identity[i] = i;
    BreakChange change{std::move(identity), view->edges, restored, old_spec, std::nullopt, id};
    view->edges = std::move(restored);
    view->broken.reset();
    reanchor_after_break_change(change, sheet.layers, views);
    return change;
}

// Adding a break uses just the second step and removing one just the first; an edit uses both,
// each with its own axis. Going from a break 20 to 60 to one of 30 to 50, both with gap 4, x = 64
// becomes 100 and then 84, while x = 22 becomes 40 and then 32.
Point2 map_point_through_breaks(const BreakChange& change, Point2 p) {
    if (change.old_spec)
        along(p, change.old_spec->axis) = unbreak_coordinate(along(p, change.old_spec->axis), *change.old_spec);
    if (change.new_spec)
        along(p, change.new_spec->axis) = break_coordinate(along(p, change.new_spec->axis), *change.new_spec);
    return p;
}

void reanchor_after_break_change(const BreakChange& change, std::vector<Layer>& layers,
                                 std::vector<DrawingView>& views) {
    for (DrawingView& view : views) {
        if (view.auxiliary && view.auxiliary->parent == change.view) {
            const auto piece = new_piece(change, view.auxiliary->edge_index);
            // The largest value stands for an edge that is gone. It matches no entry of the edge
            // map, so later changes leave it as it is.
            view.auxiliary->edge_index = piece ? *piece : std::numeric_limits<std::uint64_t>::max();
        }
        if (view.detail && view.detail->parent_view == change.view) {
            const Point2 old_centre = view.detail->center;
            const Point2 moved = map_point_through_breaks(change, old_centre);
            // A centre that would overflow, or that moves by less than 1e-12 mm, keeps its place
            // and its callout.
            if (!finite(moved) || std::hypot(moved.x - old_centre.x, moved.y - old_centre.y) < 0.000000000001) continue;
            // The callout has to be worked out before the centre changes, because its entities are
            // found on the layer by equality. Old and new entities are paired by index, so both
            // lists must have the same length and order.
            const auto before = detail_decorations(*view.detail);
            view.detail->center = moved;
            const auto after = detail_decorations(*view.detail);
            for (Layer& layer : layers) {
                if (layer.name != "DETAIL_CALLOUT") continue;
                for (std::size_t i = 0; i < before.size(); ++i) {
                    const auto it = std::ranges::find(layer.entities, before[i]);
                    // An entity no longer on the layer in its old form is skipped, and no new one
                    // is added for it.
                    if (it != layer.entities.end()) *it = after[i];
                }
                break;
            }
        }
    }
}

// Adding, editing and removing a break do not call this, so the caller passes the returned change
// on together with the annotations. Those tied to an edge follow the edge map, while those tied to
// a place are mapped as points.
void reanchor_annotations_after_break_change(const BreakChange& change, std::vector<DrawingAnnotation>& annotations) {
    double min_x = INFINITY, min_y = INFINITY, max_x = -INFINITY, max_y = -INFINITY;
    for (const ViewEdge& edge : change.old_edges)
        for (const Point2& p : edge.points) {
            min_x = std::min(min_x, p.x);
            min_y = std::min(min_y, p.y);
            max_x = std::max(max_x, p.x);
            max_y = std::max(max_y, p.y);
        }
    const bool has_box = min_x <= max_x && min_y <= max_y;
    // For annotations that name no view: the position counts as part of the view when it lies
    // within 1 mm of the box of its old edges. Without any old point nothing is near.
    auto near_view = [&](const DrawingPoint& p) {
        return has_box && p.x >= min_x - 1 && p.x <= max_x + 1 && p.y >= min_y - 1 && p.y <= max_y + 1;
    };
    auto map = [&](const DrawingPoint& p) {
        const Point2 q = map_point_through_breaks(change, {p.x, p.y});
        return DrawingPoint{q.x, q.y};
    };
    // Re-points an edge reference on the changed view; false when its edge is gone.
    auto repoint = [&](DrawingEdgeRef& ref) {
        // A reference to another view is left alone and counts as intact.
        if (ref.view != change.view) return true;
        const auto piece = new_piece(change, ref.edge);
        if (!piece) return false;
        ref.edge = *piece;
        return true;
    };
    for (DrawingAnnotation& annotation : annotations) {
        std::visit(
            [&](auto& a) {
                using A = std::decay_t<decltype(a)>;
                if constexpr (std::is_same_v<A, drawing_annotation::Note>) {
                    if (!a.leader || a.leader->anchor.view != change.view) return;
                    const std::uint64_t k = a.leader->anchor.edge;
                    // The stored indices may not fit the old edges; such a leader is marked as
                    // unresolved before they are used to read a point.
                    if (k >= change.old_edges.size() || a.leader->point >= change.old_edges[k].points.size()) {
                        a.leader_unresolved = kRemovedByBreak;
                        return;
                    }
                    // The leader goes to the vertex nearest its mapped point, among the pieces of
                    // its own edge. For an edge from x = 0 to 100, cut 20 to 60 with gap 4, a
                    // vertex at 100 maps to 64 and is found again exactly; one at 50 maps to 23,
                    // inside the gap, and goes to the cut end at 24.
                    const Point2 target = map_point_through_breaks(change, change.old_edges[k].points[a.leader->point]);
                    std::optional<std::pair<std::size_t, std::size_t>> best;
                    double best_d = INFINITY;
                    for (std::size_t e = 0; e < change.edge_map.size() && e < change.new_edges.size(); ++e) {
                        if (change.edge_map[e] != k) continue;
                        const auto& pts = change.new_edges[e].points;
                        for (std::size_t i = 0; i < pts.size(); ++i) {
                            const double d = std::hypot(pts[i].x - target.x, pts[i].y - target.y);
                            // The first vertex is taken whatever its distance, so a leader is not
                            // lost when the mapped point is not finite. Among equal distances the
                            // earliest vertex stays.
                            if (!best || d < best_d) {
                                best = std::pair{e, i};
                                best_d = d;
                            }
                        }
                    }
                    if (!best) {
                        a.leader_unresolved = kRemovedByBreak;
                        return;
                    }
                    a.leader->anchor.edge = best->first;
                    a.leader->point = best->second;
                } else if constexpr (std::is_same_v<A, drawing_annotation::Balloon>) {
                    const bool moves = a.view ? *a.view == change.view : near_view(a.position);
                    if (!moves) return;
                    const DrawingPoint moved = map(a.position);
                    // The bubble moves by the same offset as the tip, so the balloon keeps its
                    // shape. This has to happen before the position is overwritten, as the offset
                    // is taken from the old one.
                    if (a.bubble) {
                        a.bubble->x += moved.x - a.position.x;
                        a.bubble->y += moved.y - a.position.y;
                    }
                    a.position = moved;
                } else if constexpr (std::is_same_v<A, drawing_annotation::CenterMark>) {
                    if (!repoint(a.edge)) a.unresolved = kRemovedByBreak;
                } else if constexpr (std::is_same_v<A, drawing_annotation::Centerline>) {
                    // Both calls are made before the results are tested, so the second reference
                    // is re-pointed even when the first edge is gone.
                    const bool first = repoint(a.first);
                    const bool second = repoint(a.second);
                    if (!first || !second) a.unresolved = kRemovedByBreak;
                } else {
                    if (!near_view(a.anchor)) return;
                    const DrawingPoint moved = map(a.anchor);
                    // The text position keeps its distance from the anchor, so it must be moved
                    // while the old anchor is still there to measure from.
                    a.position.x += moved.x - a.anchor.x;
                    a.position.y += moved.y - a.anchor.y;
                    a.anchor = moved;
                }
            },
            annotation);
    }
}

}  // namespace cad
