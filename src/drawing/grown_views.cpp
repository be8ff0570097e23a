#include "drawing/grown_views.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "drawing/dimension_text.h"
#include "drawing/drawing_geometry.h"
#include "drawing/drawing_layout.h"
#include "drawing/sheet_composer.h"
#include "drawing/view_bounds.h"
#include "drawing/view_edit.h"

namespace cad {

namespace {

using O = StandardViewOrientation;
constexpr std::array<O, 4> kGrid{O::Front, O::Top, O::Right, O::Isometric};
// The tables a sheet draws from its own records, which views are kept off.
constexpr std::array<std::string_view, 2> kTables{"BOM", "REVISION_TABLE"};

// What the four standard views draw on the sheet, and the tables.
struct Occupied {
    std::map<O, ViewId> ids;
    std::map<O, SheetBox> edges;
    std::array<std::optional<SheetBox>, kTables.size()> tables;
};

std::optional<Occupied> occupied(const DrawingSheetPage& page) {
    if (!page.standard_views) return std::nullopt;
    Occupied out;
    for (const O o : kGrid) {
        const auto id = page.standard_views->views.find(o);
        if (id == page.standard_views->views.end()) return std::nullopt;
        const DrawingView* view = find_view(page.views, id->second);
        if (!view) return std::nullopt;
        const auto edges = view_extents(*view);
        if (!edges) return std::nullopt;
        out.ids[o] = id->second;
        out.edges[o] = *edges;
    }
    // A sheet that does not compose has no tables to keep clear of; a table's box is its grid's.
    const auto composed = compose_sheet(page);
    if (!composed) return out;
    for (std::size_t t = 0; t < kTables.size(); ++t)
        out.tables[t] = united_sheet_box(layer_outline_boxes(*composed, kTables[t]));
    return out;
}

// A pair of views by their places in the grid, or a view and a table (the table's index past the
// views').
using Pair = std::pair<std::size_t, std::size_t>;

std::set<Pair> collisions(const Occupied& o) {
    std::set<Pair> out;
    for (std::size_t i = 0; i < kGrid.size(); ++i) {
        const SheetBox& a = o.edges.at(kGrid[i]);
        for (std::size_t j = i + 1; j < kGrid.size(); ++j)
            if (sheet_boxes_collide(a, o.edges.at(kGrid[j]))) out.emplace(i, j);
        for (std::size_t t = 0; t < o.tables.size(); ++t)
            if (o.tables[t] && sheet_boxes_collide(a, *o.tables[t])) out.emplace(i, kGrid.size() + t);
    }
    return out;
}

std::size_t place(O o) { return static_cast<std::size_t>(std::ranges::find(kGrid, o) - kGrid.begin()); }

SheetBox shifted(const SheetBox& box, Point2 d) {
    return {{box.min.x + d.x, box.min.y + d.y}, {box.max.x + d.x, box.max.y + d.y}};
}

// The gutter between the front view's row (or column) and the next one, `out` the way from the
// one to the other along the axis; none when they do not stand apart.
std::optional<double> gutter(const Occupied& o, std::array<O, 2> near, std::array<O, 2> far, bool along_x, double out) {
    const auto lo = [&](const SheetBox& b) { return along_x ? b.min.x : b.min.y; };
    const auto hi = [&](const SheetBox& b) { return along_x ? b.max.x : b.max.y; };
    double gap = INFINITY;
    for (const O a : near)
        for (const O b : far) {
            const SheetBox &n = o.edges.at(a), &f = o.edges.at(b);
            gap = std::min(gap, out > 0 ? lo(f) - hi(n) : lo(n) - hi(f));
        }
    if (!std::isfinite(gap) || !(gap > 0)) return std::nullopt;
    return gap;
}

}  // namespace

std::vector<std::string> move_grown_views_clear(const DrawingSheetPage& before, DrawingSheetPage& page) {
    const double s = require_paper_scale(page.pdf_options.scale);
    const auto was = occupied(before);
    const auto now = occupied(page);
    if (!now) return {};
    // Only what the refresh made collide: a sheet laid out with views over one another stays so.
    std::set<Pair> fresh;
    const std::set<Pair> was_colliding = was ? collisions(*was) : std::set<Pair>{};
    std::ranges::set_difference(collisions(*now), was_colliding, std::inserter(fresh, fresh.end()));
    if (fresh.empty()) return {};
    const auto newly = [&](O a, O b) { return fresh.contains(std::minmax(place(a), place(b))); };
    const auto newly_over_table = [&](O o, std::size_t t) { return fresh.contains({place(o), kGrid.size() + t}); };

    // The front view stays, and the others keep their alignment with it: the row above (or
    // below) it and the column beside it move away from it, each only when it now runs into the
    // front view's row or column, to the gutter it had (New Drawing's least, 15 mm, when it had
    // none); then past a table they would cover, by 3 mm.
    const Point2 front = now->edges.at(O::Front).min;
    const double out_x = now->edges.at(O::Right).min.x >= front.x ? 1.0 : -1.0;
    const double out_y = now->edges.at(O::Top).min.y >= front.y ? 1.0 : -1.0;
    const Occupied& kept = was ? *was : *now;
    const double row_gap = gutter(kept, {O::Front, O::Right}, {O::Top, O::Isometric}, false, out_y).value_or(15 / s);
    const double column_gap = gutter(kept, {O::Front, O::Top}, {O::Right, O::Isometric}, true, out_x).value_or(15 / s);
    const double table_gap = 3 / s;

    std::map<O, Point2> shift{{O::Front, {0, 0}}, {O::Top, {0, 0}}, {O::Right, {0, 0}}, {O::Isometric, {0, 0}}};
    const auto at = [&](O o) { return shifted(now->edges.at(o), shift.at(o)); };
    const auto move_row = [&](double dy) {
        for (const O o : {O::Top, O::Isometric}) shift[o].y += dy;
    };
    const auto move_column = [&](double dx) {
        for (const O o : {O::Right, O::Isometric}) shift[o].x += dx;
    };
    // How far a box must go, the way away from the front view, to stand `gap` clear of another.
    const auto clear_x = [&](const SheetBox& moving, const SheetBox& fixed, double gap) {
        return out_x > 0 ? fixed.max.x + gap - moving.min.x : fixed.min.x - gap - moving.max.x;
    };
    const auto clear_y = [&](const SheetBox& moving, const SheetBox& fixed, double gap) {
        return out_y > 0 ? fixed.max.y + gap - moving.min.y : fixed.min.y - gap - moving.max.y;
    };
    const auto farther = [](double so_far, double needed, double out) {
        return out > 0 ? std::max(so_far, needed) : std::min(so_far, needed);
    };
    double row_move = 0;
    for (const O a : {O::Front, O::Right})
        for (const O b : {O::Top, O::Isometric})
            if (newly(a, b)) row_move = farther(row_move, clear_y(at(b), at(a), row_gap), out_y);
    move_row(row_move);
    double column_move = 0;
    for (const O a : {O::Front, O::Top})
        for (const O b : {O::Right, O::Isometric})
            if (newly(a, b) && sheet_boxes_collide(at(a), at(b)))
                column_move = farther(column_move, clear_x(at(b), at(a), column_gap), out_x);
    move_column(column_move);
    // A table: the column or the row goes past it, whichever moves less; a view moved by the
    // steps above takes on the tables it now covers.
    for (int pass = 0; pass < 4; ++pass) {
        bool moved = false;
        for (std::size_t t = 0; t < now->tables.size(); ++t) {
            const auto& table = now->tables[t];
            if (!table) continue;
            for (const O o : {O::Right, O::Top, O::Isometric}) {
                const SheetBox box = at(o);
                const bool shifted_here = std::hypot(shift.at(o).x, shift.at(o).y) > 0;
                if (!(newly_over_table(o, t) || shifted_here) || !sheet_boxes_collide(box, *table)) continue;
                const double dx = clear_x(box, *table, table_gap), dy = clear_y(box, *table, table_gap);
                if (o == O::Right || (o == O::Isometric && std::abs(dx) <= std::abs(dy))) move_column(dx);
                else move_row(dy);
                moved = true;
            }
        }
        if (!moved) break;
    }

    ViewDeltas deltas;
    for (const O o : kGrid)
        if (std::hypot(shift.at(o).x, shift.at(o).y) > 1e-9) deltas[now->ids.at(o)] = shift.at(o);
    if (deltas.empty()) return {};
    apply_view_deltas(page, deltas);
    // The cells move with their views, and hold them as they are now.
    for (auto& [o, cell] : page.standard_views->layout.cells) {
        const auto moved = shift.find(o);
        if (moved == shift.end()) continue;
        const SheetBox& e = now->edges.at(o);
        cell.origin = {cell.origin.x + moved->second.x, cell.origin.y + moved->second.y};
        cell.max_width = std::max(cell.max_width, e.max.x - e.min.x);
        cell.max_height = std::max(cell.max_height, e.max.y - e.min.y);
    }
    std::vector<std::string> names;
    for (const DrawingView& view : page.views)
        if (deltas.contains(view.id)) names.push_back(view.name);
    return names;
}

}  // namespace cad
