/*
 * Places projected views beside their parents and works out from which side an auxiliary view
 * looks at its parent's edge. The direction comes from one geometric routine on a box and two edge
 * ends; the overload taking a view undoes the parent's break first and then calls it, and the
 * arrow is built on that overload. Building the arrow only reads views and yields a value, while
 * drawing it only appends to a sheet layer. Placing a view changes the page through a single move
 * at its end, after all checks have passed.
 */
#include "drawing/view_projected.h"

#include <algorithm>
#include <cmath>

#include "drawing/drawing_layout.h"
#include "drawing/drawing_pens.h"
#include "drawing/view_broken.h"
#include "drawing/view_edit.h"
#include "drawing/view_labels.h"
#include "drawing/view_section.h"

namespace cad {

namespace {

Point2 centre(const SheetBox& box) { return {(box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2}; }

// Zero and NaN both give -1, so callers compare with a tolerance first and pass neither.
double sign(double v) { return v > 0 ? 1.0 : -1.0; }

}  // namespace

std::optional<SheetBox> view_edge_bounds(std::span<const ViewEdge> edges) {
    std::optional<SheetBox> box;
    for (const ViewEdge& edge : edges)
        for (const Point2& p : edge.points) {
            // A point with one bad coordinate is dropped whole: an infinity would stretch the box
            // without limit, and a NaN in the first point would stay in it.
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
            if (!box) {
                box = SheetBox{p, p};
                continue;
            }
            box->min = {std::min(box->min.x, p.x), std::min(box->min.y, p.y)};
            box->max = {std::max(box->max.x, p.x), std::max(box->max.y, p.y)};
        }
    return box;
}

ProjectionSide click_side_of_view(const SheetBox& box, Point2 click) {
    const Point2 c = centre(box);
    // The floor keeps the divisions below from dividing by zero when the box is flat, such as that
    // of a single horizontal line.
    const double hx = std::max((box.max.x - box.min.x) / 2, 1e-6);
    const double hy = std::max((box.max.y - box.min.y) / 2, 1e-6);
    // In half sizes a wide box and a tall one are judged alike. For a box 100 wide and 20 high, a
    // click 60 right and 5 up from the centre gives 1.2 and 0.5, so Right; 60 right and 8 up gives
    // 1.2 and 0.8, so Diagonal.
    const double nx = (click.x - c.x) / hx;
    const double ny = (click.y - c.y) / hy;
    // Comparisons with a NaN are false, so such a click falls through to Diagonal.
    if (std::abs(nx) > 2 * std::abs(ny)) return nx >= 0 ? ProjectionSide::Right : ProjectionSide::Left;
    if (std::abs(ny) > 2 * std::abs(nx)) return ny >= 0 ? ProjectionSide::Up : ProjectionSide::Down;
    return ProjectionSide::Diagonal;
}

std::optional<Point2> auxiliary_view_direction(const SheetBox& box, Point2 start, Point2 end, Point2 click) {
    const Point2 u{end.x - start.x, end.y - start.y};
    const double len2 = u.x * u.x + u.y * u.y;
    if (!std::isfinite(u.x) || !std::isfinite(u.y) || len2 < 1e-18) return std::nullopt;
    const double len = std::sqrt(len2);
    const Point2 n{-u.y / len, u.x / len};
    const double size = std::max(std::hypot(box.max.x - box.min.x, box.max.y - box.min.y), 1e-9);
    const Point2 m{(start.x + end.x) / 2, (start.y + end.y) / 2};
    const Point2 c = centre(box);
    // Signed distance from the box's centre to the edge's line, measured along n. Swapping start
    // and end flips both n and this sign, so the resulting direction doesn't depend on which way
    // the edge was drawn.
    const double away = (m.x - c.x) * n.x + (m.y - c.y) * n.y;
    // The tolerance grows with the box, so rounding noise on an edge through the centre can't pick
    // a side by chance.
    if (std::abs(away) > 1e-6 * size) return Point2{n.x * sign(away), n.y * sign(away)};
    const double toward = (click.x - m.x) * n.x + (click.y - m.y) * n.y;
    if (std::abs(toward) > 1e-9 * size) return Point2{n.x * sign(toward), n.y * sign(toward)};
    return std::nullopt;
}

std::expected<void, std::string> place_projected_view(DrawingSheetPage& page, ViewId id, double distance) {
    if (!std::isfinite(distance) || distance < 0)
        return std::unexpected("projected view: distance must be finite and non-negative");
    std::vector<DrawingView>& views = page.views;
    const auto view = std::ranges::find_if(views, [id](const DrawingView& v) { return v.id == id; });
    if (view == views.end()) return std::unexpected("projected view: view no longer exists");
    if (!view->projected) return std::unexpected("projected view: view is not a projected view");
    const DrawingView* parent = find_view(views, view->projected->parent);
    if (!parent) return std::unexpected("projected view: parent view no longer exists");
    const auto parent_box = view_extents(*parent);
    if (!parent_box) return std::unexpected("projected view: parent view has no geometry");
    const auto own_box = view_extents(*view);
    if (!own_box) return std::unexpected("projected view: view has no geometry");

    const SheetBox& p = *parent_box;
    // With a parent box from (0, 0) to (100, 60), a view 40 wide projected Right and a distance of
    // 5, g is 25 and the target centre is (145, 30): the view's left side lands at 125.
    const double g = std::max(distance, 0.0) + 20;
    const double w = own_box->max.x - own_box->min.x;
    const double h = own_box->max.y - own_box->min.y;
    const Point2 mid = centre(p);
    Point2 target;
    switch (view->projected->direction) {
        case ProjectionSide::Up: target = {mid.x, p.max.y + g + h / 2}; break;
        case ProjectionSide::Down: target = {mid.x, p.min.y - g - h / 2}; break;
        case ProjectionSide::Left: target = {p.min.x - g - w / 2, mid.y}; break;
        case ProjectionSide::Right: target = {p.max.x + g + w / 2, mid.y}; break;
        case ProjectionSide::Diagonal: target = {p.max.x + g + w / 2, p.max.y + g + h / 2}; break;
    }
    const Point2 now = centre(*own_box);
    const Point2 t{target.x - now.x, target.y - now.y};
    // Already in place counts as success, and the page isn't touched.
    if (std::hypot(t.x, t.y) < 1e-9) return {};

    // Moved as a drag moves it, not only its edges: with its stored origin left behind the next
    // refresh would put the view back, and its breaks, break marks and detail circles would stay.
    apply_view_deltas(page, ViewDeltas{{id, t}});
    return {};
}

std::optional<Point2> auxiliary_view_direction(const DrawingView& parent, const AuxiliaryViewSpec& auxiliary_def,
                                               Point2 reference) {
    // A broken parent is measured as drawn before its breaks: the centre of the whole part, not of
    // what the breaks left of it.
    const auto [whole, break_def] = unbroken_view(parent);
    // The reference arrives in drawn coordinates while the box is measured unbroken, so its
    // coordinate along the break axis is converted too. It was passed by value, so the caller's
    // point stays as it was.
    if (break_def) {
        double& w = break_def->axis == BreakAxis::Horizontal ? reference.x : reference.y;
        w = unbreak_coordinate(w, *break_def);
    }
    const auto box = view_extents(whole);
    if (!box) return std::nullopt;
    if (auxiliary_def.edge_index >= whole.edges.size()) return std::nullopt;
    const std::vector<Point2>& points = whole.edges[auxiliary_def.edge_index].points;
    if (points.empty()) return std::nullopt;
    // Only the first and last points count, so a curved edge is taken as its chord, and a closed
    // one, whose ends coincide, gives no direction.
    return auxiliary_view_direction(*box, points.front(), points.back(), reference);
}

std::optional<AuxiliaryArrow> auxiliary_arrow(std::span<const DrawingView> views, ViewId id,
                                              const AuxiliaryViewSpec& auxiliary_def) {
    const DrawingView* view = find_view(views, id);
    const DrawingView* parent = find_view(views, auxiliary_def.parent);
    if (!view || !parent) return std::nullopt;
    if (auxiliary_def.edge_index >= parent->edges.size()) return std::nullopt;
    const std::vector<Point2>& points = parent->edges[auxiliary_def.edge_index].points;
    if (points.empty()) return std::nullopt;
    const Point2 a = points.front();
    const Point2 b = points.back();
    const double dx = b.x - a.x, dy = b.y - a.y;
    // Written as a negated comparison so that NaN is rejected along with edges shorter than 1e-6.
    if (!(dx * dx + dy * dy >= 1e-12)) return std::nullopt;
    const auto box = view_extents(*view);
    if (!box) return std::nullopt;
    // The view's own centre serves as the reference, so it decides the side only when the edge
    // runs through the parent's centre.
    const auto u = auxiliary_view_direction(*parent, auxiliary_def, centre(*box));
    if (!u) return std::nullopt;
    return AuxiliaryArrow{auxiliary_def.parent,
                          {(a.x + b.x) / 2 + 10 * u->x, (a.y + b.y) / 2 + 10 * u->y},
                          {-u->x, -u->y},
                          view_label_letter(view->name)};
}

void auxiliary_arrow_layer(DrawingSheet& sheet, const AuxiliaryArrow& arrow) {
    const Point2 d = arrow.direction;
    const Point2 p = arrow.start;
    // A start that is not a number would put lines of not-a-number on the page.
    if (!(d.x * d.x + d.y * d.y >= 1e-12) || !std::isfinite(p.x) || !std::isfinite(p.y)) return;
    Layer& layer = ensure_sheet_layer(sheet, "AUXILIARY_ARROW");
    const Point2 tip{p.x + 8 * d.x, p.y + 8 * d.y};
    layer.entities.emplace_back(drawing_entity::Line{p, tip});
    push_arrow_barbs(layer, tip, d);
    // The letter sits centred behind the start of the shaft, whichever way the arrow points.
    constexpr double height = 3.0;
    const double w = 1 * height * 0.65;
    // Distance from the shaft's start back to the letter's middle: half the letter's extent along
    // the arrow plus a gap of 1.5. A horizontal arrow gives 0.975 + 1.5 = 2.475, a vertical one
    // 1.5 + 1.5 = 3.
    const double k = (w / 2) * std::abs(d.x) + 1.5 * std::abs(d.y) + 1.5;
    layer.entities.emplace_back(label_text({p.x - k * d.x - w / 2, p.y - k * d.y - 1.5}, std::string(1, arrow.letter)));
}

}  // namespace cad
