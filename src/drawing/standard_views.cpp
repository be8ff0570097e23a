/*
 * Lays four projections of one model onto a sheet and checks the record that goes with them.
 * build_standard_views refuses unusable input, measures each view's box, shrinks the isometric
 * one, takes the cells from a fixed layout or computes them from the margins, and moves the edges
 * so that the lower left corner of each box lands on its cell's origin. validate_standard_views
 * then tests the finished record, and can also be run on its own against a page's views. Boxes,
 * cells and gaps are in units before the sheet scale, so paper margins are divided by that scale
 * before they are added.
 */
#include "drawing/standard_views.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "cad_core/unicode.h"
#include "drawing/drawing_sheets.h"
#include "drawing/drawing_tables_lists.h"
#include "drawing/drawing_view_utilities.h"
#include "drawing/view_bounds.h"
#include "drawing/view_labels.h"

namespace cad {

namespace {

using O = StandardViewOrientation;
constexpr std::array<O, 4> kOrientations{O::Front, O::Top, O::Right, O::Isometric};
// Absorbs rounding where cells and scales are compared: cells that just touch still count as
// apart, and a view scale off by no more than this still matches its layout.
constexpr double kTol = 1e-9;

std::unexpected<CadError> fail(const char* text) { return std::unexpected(CadError::other(text)); }

// Infinity and NaN are refused along with zero and negative values.
bool positive(double v) { return std::isfinite(v) && v > 0; }

struct ViewBox2 {
    Point2 min{};
    Point2 max{};
    [[nodiscard]] double width() const { return max.x - min.x; }
    [[nodiscard]] double height() const { return max.y - min.y; }
};

ViewBox2 scaled_box(const TypedView& view, double scale) {
    // The box starts inside out so that the first point sets both corners. A view without points
    // would keep it that way, with a width of minus infinity; build_standard_views turns such
    // views away before it measures them.
    ViewBox2 box{{INFINITY, INFINITY}, {-INFINITY, -INFINITY}};
    for (const TypedViewEdge& edge : view.edges)
        for (const Point2& p : edge.points) {
            const Point2 q{p.x * scale, p.y * scale};
            box.min = {std::min(box.min.x, q.x), std::min(box.min.y, q.y)};
            box.max = {std::max(box.max.x, q.x), std::max(box.max.y, q.y)};
        }
    return box;
}

// Cells of a fresh layout from the view boxes and margins.
std::map<O, StandardViewCell> computed_cells(const std::map<O, ViewBox2>& boxes, const std::map<O, ViewMargins>& m,
                                             bool first_angle, double sheet_scale) {
    const ViewBox2& front = boxes.at(O::Front);
    const ViewBox2& top = boxes.at(O::Top);
    const ViewBox2& right = boxes.at(O::Right);
    const ViewBox2& iso = boxes.at(O::Isometric);
    // Front and top share a column, as do right and isometric; front and right share a row, as do
    // top and isometric. Each column and row takes the size of its larger view, which keeps
    // neighbours aligned in both projection angles.
    const double c0 = std::max(front.width(), top.width());
    const double c1 = std::max(right.width(), iso.width());
    const double r0 = std::max(front.height(), right.height());
    const double r1 = std::max(top.height(), iso.height());
    const ViewMargins &mf = m.at(O::Front), &mt = m.at(O::Top), &mr = m.at(O::Right), &mi = m.at(O::Isometric);
    const double s = sheet_scale;
    double gap_x = 0;
    double gap_y = 0;
    if (!first_angle) {
        // A gap must hold the margins that face each other across it plus 3, in whichever row or
        // column needs more, and at least 15, all on paper. With a front right margin of 13.4 and
        // a right view's left margin of 4.875 the first term is 21.275; at a sheet scale of 0.5
        // that becomes 42.55 here.
        gap_x = std::max({(mr.left + mf.right + 3) / s, (mi.left + mt.right + 3) / s, 15 / s});
        gap_y = std::max({(mt.bottom + mf.top + 3) / s, (mi.bottom + mr.top + 3) / s, 15 / s});
    } else {
        // In first angle the right view stands left of the front and the top view below it, so the
        // opposite margins face each other.
        gap_x = std::max({(mf.left + mr.right + 3) / s, (mt.left + mi.right + 3) / s, 15 / s});
        gap_y = std::max({(mf.bottom + mt.top + 3) / s, (mr.bottom + mi.top + 3) / s, 15 / s});
    }
    // Cells are a little larger than their views, so a view can grow somewhat and still fit a
    // recorded layout. The pad may not exceed either gap, or neighbouring cells would overlap: a
    // front view 100 wide with a gap of 15 gets a cell from 10 to 120, and the next column starts
    // at 125.
    const double pad = std::min({gap_x, gap_y, 10.0});
    std::map<O, StandardViewCell> cells;
    if (!first_angle) {
        cells[O::Front] = {{10, 10}, c0 + pad, r0 + pad};
        cells[O::Right] = {{10 + c0 + gap_x, 10}, c1 + pad, r0 + pad};
        cells[O::Top] = {{10, 10 + r0 + gap_y}, c0 + pad, r1 + pad};
        // Sized by the isometric view itself, not by its column and row, because
        // build_standard_views later takes the view's fit from this cell less 10.
        cells[O::Isometric] = {{10 + c0 + gap_x, 10 + r0 + gap_y}, iso.width() + pad, iso.height() + pad};
    } else {
        cells[O::Front] = {{10 + c1 + gap_x, 10 + r1 + gap_y}, c0 + pad, r0 + pad};
        cells[O::Right] = {{10, 10 + r1 + gap_y}, c1 + pad, r0 + pad};
        cells[O::Top] = {{10 + c1 + gap_x, 10}, c0 + pad, r1 + pad};
        cells[O::Isometric] = {{10, 10}, iso.width() + pad, iso.height() + pad};
    }
    return cells;
}

bool valid_cell(const StandardViewCell& cell) {
    return std::isfinite(cell.origin.x) && std::isfinite(cell.origin.y) && positive(cell.max_width) &&
           positive(cell.max_height);
}

// One cell ends before the other begins along x (or y), in either order.
bool apart_x(const StandardViewCell& a, const StandardViewCell& b) {
    return a.origin.x + kTol >= b.origin.x + b.max_width || b.origin.x + kTol >= a.origin.x + a.max_width;
}
bool apart_y(const StandardViewCell& a, const StandardViewCell& b) {
    return a.origin.y + kTol >= b.origin.y + b.max_height || b.origin.y + kTol >= a.origin.y + a.max_height;
}

}  // namespace

ViewMargins default_view_margins(const TypedView& view, bool exploded) {
    const bool compact = exploded || ascii_iequals(view.name, "iso") || ascii_iequals(view.name, "isometric");
    const bool circles = has_circular_visible_edge(view.edges);
    // The values run left, right, bottom, top. sheet_geometry_bounds in view_bounds.cpp uses the
    // same figures for the room around a placed view, so a change here belongs there too.
    if (compact) return circles ? ViewMargins{0, 18.0, 8.5, 8.4} : ViewMargins{0, 0, 8.5, 0};
    return circles ? ViewMargins{15.4, 18.0, 20.5, 8.4} : ViewMargins{15.4, 4.875, 20.5, 3.4};
}

namespace {

// 13.4 when the front view's right edge, a visible two-point segment at its largest x, stops
// short of the view's top (the height dimension goes beside it); 4.875 otherwise.
double front_right_margin(const std::vector<TypedViewEdge>& edges) {
    Point2 lo{INFINITY, INFINITY};
    Point2 hi{-INFINITY, -INFINITY};
    for (const TypedViewEdge& edge : edges)
        for (const Point2& p : edge.points) {
            if (!std::isnan(p.x)) lo.x = std::min(lo.x, p.x), hi.x = std::max(hi.x, p.x);
            if (!std::isnan(p.y)) lo.y = std::min(lo.y, p.y), hi.y = std::max(hi.y, p.y);
        }
    if (!std::isfinite(lo.x) || !std::isfinite(lo.y) || !std::isfinite(hi.x) || !std::isfinite(hi.y)) return 4.875;
    // Relative to the view's diagonal, so that large models tolerate more rounding, with a floor
    // of 1e-6 for tiny ones.
    const double tol = std::max(1e-7 * std::hypot(hi.x - lo.x, hi.y - lo.y), 1e-6);
    double edge_top = -INFINITY;
    for (const TypedViewEdge& edge : edges) {
        // Hidden edges and polylines of more points cannot be the right edge, though they did
        // count towards the view's extent above.
        if (edge.hidden || edge.points.size() != 2) continue;
        if (!std::ranges::all_of(edge.points, [&](const Point2& p) { return std::abs(p.x - hi.x) <= tol; })) continue;
        for (const Point2& p : edge.points)
            if (!std::isnan(p.y)) edge_top = std::max(edge_top, p.y);
    }
    // In a view 100 wide and 50 high, a right edge from y = 0 to 30 gives 13.4 and one reaching 50
    // gives 4.875. Without any such edge edge_top stays at minus infinity, which also gives 4.875.
    return std::isfinite(edge_top) && edge_top < hi.y - tol ? 13.4 : 4.875;
}

}  // namespace

ViewMargins standard_view_margins(StandardViewOrientation orientation, const std::vector<TypedViewEdge>& edges) {
    ViewMargins m;
    switch (orientation) {
        case O::Front: m = {13.4, front_right_margin(edges), 18.5, 3.4}; break;
        case O::Right: m = {4.875, 4.875, 18.5, 0}; break;
        case O::Top:
        case O::Isometric: m = {0, 0, 8.5, 0}; break;
    }
    // Runs after the switch because it replaces the right and top margins set there; 18 and 8.4
    // exceed every value they can hold by then. An isometric view keeps its margins even with
    // circles, unlike in default_view_margins.
    if (orientation != O::Isometric && has_circular_visible_edge(edges)) {
        m.right = 18;
        m.top = 8.4;
    }
    return m;
}

std::expected<StandardDrawing, CadError> build_standard_views(const std::vector<TypedView>& views, bool exploded,
                                                              bool first_angle,
                                                              const std::optional<StandardViewLayout>& fixed_layout,
                                                              double sheet_scale, const ViewMarginFunction& margins) {
    if (views.size() != 4) return fail("standard drawing: expected four typed views");
    std::map<O, const TypedView*> by_orientation;
    for (const TypedView& view : views) {
        // Four views without a duplicate cover all of kOrientations as long as the enum has just
        // those four values; the at() calls below rely on it. The map points into the caller's
        // vector, which stays unchanged meanwhile.
        if (!by_orientation.emplace(view.orientation, &view).second)
            return fail("standard drawing: duplicate typed orientation");
        if (view.edges.empty()) return fail("standard drawing: each typed view needs projected geometry");
        for (const TypedViewEdge& edge : view.edges) {
            if (edge.points.size() < 2) return fail("standard drawing: projected edge needs at least two points");
            for (const Point2& p : edge.points)
                if (!std::isfinite(p.x) || !std::isfinite(p.y))
                    return fail("standard drawing: projected geometry contains a non-finite point");
        }
    }
    const double scale = fixed_layout ? fixed_layout->scale : 1.0;
    if (!positive(scale)) return fail("standard drawing: scale must be finite and positive");

    std::map<O, ViewBox2> boxes;
    for (O o : kOrientations) boxes[o] = scaled_box(*by_orientation.at(o), scale);
    ViewBox2& iso = boxes[O::Isometric];
    double fit = 1;
    if (fixed_layout) {
        // A computed isometric cell is its fitted view plus a pad of usually 10, so taking 10 off
        // gives the same fit when the same model is projected again: a view 100 wide fitted to 60
        // gets a cell of 70, and 60 / 100 is 0.6 once more. If the cell is missing, the fit stays
        // 1 and the placement loop fails.
        if (auto cell = fixed_layout->cells.find(O::Isometric); cell != fixed_layout->cells.end())
            fit = fit_scale(iso.width(), iso.height(), cell->second.max_width - 10, cell->second.max_height - 10);
    } else {
        // The isometric view shares its column with the right view and its row with the top one,
        // and is held to 85 % of both. At 120 x 100 beside a right view 80 wide and a top view 50
        // high, the limits are 68 and 42.5, so the fit is min(0.567, 0.425) = 0.425.
        fit = fit_scale(iso.width(), iso.height(), 0.85 * boxes[O::Right].width(), 0.85 * boxes[O::Top].height());
    }
    // Scaling both corners about the origin matches what view_scale does to the points later. It
    // must come before the cells are computed, since they are sized by the shrunken box.
    iso.min = {iso.min.x * fit, iso.min.y * fit};
    iso.max = {iso.max.x * fit, iso.max.y * fit};

    StandardViewLayout layout;
    if (fixed_layout) {
        layout = *fixed_layout;
    } else {
        std::map<O, ViewMargins> m;
        // The margin function is called only for a fresh layout; a fixed one already has its
        // cells.
        for (O o : kOrientations) m[o] = margins(*by_orientation.at(o));
        layout.cells = computed_cells(boxes, m, first_angle, sheet_scale);
        layout.scale = 1;
    }

    StandardDrawing out;
    out.sheet.layers = {Layer{"VISIBLE", {}}, Layer{"HIDDEN", {}}};
    out.standard_views.frames = ViewFrames::Eye;
    for (std::size_t i = 0; i < views.size(); ++i) {
        const TypedView& typed = views[i];
        const auto cell = layout.cells.find(typed.orientation);
        if (cell == layout.cells.end()) return fail("standard drawing: layout is missing a typed cell");
        const ViewBox2& box = boxes[typed.orientation];
        // This matters mostly for a fixed layout, where the model may have outgrown its recorded
        // cell. The comparison has no tolerance.
        if (!valid_cell(cell->second) || box.width() > cell->second.max_width || box.height() > cell->second.max_height)
            return fail("standard drawing: geometry does not fit the recorded fixed layout");
        const double view_scale = typed.orientation == O::Isometric ? layout.scale * fit : layout.scale;
        // The box is already scaled, so the offset is too. With a view scale of 0.5, a leftmost
        // point at -40 gives a box starting at -20; for a cell at 125 the offset is 145, and 0.5 x
        // -40 + 145 = 125.
        const Point2 offset{cell->second.origin.x - box.min.x, cell->second.origin.y - box.min.y};
        DrawingView view;
        // Ids follow the input order, not the orientation, so the orientation map filled below is
        // the way to find a given view.
        view.id = static_cast<ViewId>(i);
        view.name = typed.name;
        view.scale = view_scale;
        view.exploded = exploded;
        for (const TypedViewEdge& edge : typed.edges) {
            ViewEdge placed;
            placed.visible = !edge.hidden;
            placed.points = scale_offset_points(edge.points, view_scale, offset);
            out.sheet.layers[edge.hidden ? 1 : 0].entities.emplace_back(edge_polyline(placed));
            view.edges.push_back(std::move(placed));
        }
        out.standard_views.views[typed.orientation] = view.id;
        push_view(out.views, std::move(view));
    }
    // Keyed by the orientation's number, which is 3 for the isometric view the extents expect.
    static_assert(static_cast<std::uint32_t>(O::Isometric) == 3);
    std::map<std::uint32_t, Vec2> corners;
    for (O o : kOrientations) corners[static_cast<std::uint32_t>(o)] = {boxes[o].min.x, boxes[o].min.y};
    // The corners carry the layout scale, and the isometric one also the fit, so both factors go
    // along. This has to run before the layout is moved into the record.
    for (const auto& [key, corner] : standard_view_extents(corners, layout.scale, fit))
        out.standard_views.model_min[static_cast<O>(key)] = {corner[0], corner[1]};
    out.standard_views.layout = std::move(layout);
    if (auto valid = validate_standard_views(out.standard_views, out.views); !valid)
        return std::unexpected(valid.error());
    return out;
}

std::vector<Point2> scale_offset_points(std::span<const Point2> points, double scale, Point2 offset) {
    std::vector<Point2> out;
    out.reserve(points.size());
    for (const Point2& p : points) out.push_back({scale * p.x + offset.x, scale * p.y + offset.y});
    return out;
}

std::expected<StandardDrawing, CadError> create_standard_views(const std::vector<TypedView>& views, bool exploded,
                                                               bool first_angle,
                                                               const std::optional<StandardViewLayout>& fixed_layout,
                                                               double sheet_scale) {
    return build_standard_views(views, exploded, first_angle, fixed_layout, sheet_scale,
                                [exploded](const TypedView& view) { return default_view_margins(view, exploded); });
}

std::expected<void, CadError> validate_standard_views(const StandardViews& standard,
                                                      const std::vector<DrawingView>& views) {
    const StandardViewLayout& layout = standard.layout;
    if (!positive(layout.scale)) return fail("standard views: scale must be finite and positive");
    // The record may hold fewer than four orientations but not none, and each one it holds needs a
    // cell.
    if (standard.views.empty() ||
        !std::ranges::all_of(standard.views, [&](const auto& entry) { return layout.cells.contains(entry.first); }))
        return fail("standard views: expected typed orientations with their cells");
    std::set<ViewId> ids;
    for (const DrawingView& view : views)
        if (!ids.insert(view.id).second) return fail("standard views: drawing page contains duplicate view ids");
    std::set<ViewId> used;
    for (O o : kOrientations) {
        const auto mapped = standard.views.find(o);
        if (mapped == standard.views.end()) continue;
        if (!used.insert(mapped->second).second)
            return fail("standard views: orientations must have distinct view ids");
        const auto view = std::ranges::find(views, mapped->second, &DrawingView::id);
        if (view == views.end()) return fail("standard views: mapped view is absent from this page");
        // Only the isometric view may be smaller than the layout scale, because it alone is shrunk
        // to fit; the others must match it.
        const bool scale_ok =
            o == O::Isometric ? view->scale <= layout.scale + kTol : std::abs(view->scale - layout.scale) <= kTol;
        if (!positive(view->scale) || !scale_ok) return fail("standard views: mapped view scale does not match layout");
        const auto cell = layout.cells.find(o);
        if (cell == layout.cells.end()) return fail("standard views: missing fixed placement cell");
        if (!valid_cell(cell->second)) return fail("standard views: invalid fixed placement cell");
    }
    // A cell whose orientation has no view is treated as absent, so it takes no part in the grid
    // and overlap checks.
    auto cell_of = [&](O o) -> const StandardViewCell* {
        if (!standard.views.contains(o)) return nullptr;
        const auto cell = layout.cells.find(o);
        return cell == layout.cells.end() ? nullptr : &cell->second;
    };
    const StandardViewCell* front = cell_of(O::Front);
    const StandardViewCell* top = cell_of(O::Top);
    const StandardViewCell* right = cell_of(O::Right);
    const StandardViewCell* iso = cell_of(O::Isometric);
    auto same = [](double a, double b) { return std::abs(a - b) <= kTol; };
    // Only alignment is tested, not which view lies left or below, so third and first angle
    // layouts both pass.
    if ((front && top && !same(front->origin.x, top->origin.x)) ||
        (right && iso && !same(right->origin.x, iso->origin.x)) ||
        (front && right && !same(front->origin.y, right->origin.y)) ||
        (top && iso && !same(top->origin.y, iso->origin.y)))
        return fail("standard views: fixed cells do not form a standard grid");
    // Neighbours in a row must be apart along x and neighbours in a column along y.
    if ((front && right && !apart_x(*front, *right)) || (top && iso && !apart_x(*top, *iso)) ||
        (front && top && !apart_y(*front, *top)) || (right && iso && !apart_y(*right, *iso)))
        return fail("standard views: fixed cells overlap or lose the required gutter");
    return {};
}

}  // namespace cad
