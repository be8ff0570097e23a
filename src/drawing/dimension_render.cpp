/*
 * Turns one dimension, or a page of them, into lines, arcs, arrowheads and texts plus the measured
 * numbers. The entry points build a RenderContext, and the dispatcher sends each kind to a pair,
 * leader, angle, overall or set renderer. Straight dimensions of both single and set kinds end in
 * the same frame-and-text step, but only the single ones look for room outside the view. Page
 * drawing shares one context and one list of occupied text boxes across its dimensions, so their
 * order decides which texts move. Within a dimension, texts are lifted first and lines are cut
 * afterwards, because the cuts must sit where the texts finally stand.
 */
#include "drawing/dimension_render.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <limits>
#include <map>
#include <numbers>
#include <numeric>
#include <optional>

#include "drawing/dimension_measure.h"
#include "drawing/dimension_render_context.h"
#include "drawing/dimension_text.h"
#include "drawing/drawing_sheets.h"

namespace cad {

using namespace sheet2d;
namespace de = drawing_entity;
namespace dk = dimension_kind;

// Fills the cache on first use even though the method is const, so one context must not be used
// from several threads at once. A view that is not found is stored as an empty result too, which
// spares later calls the search.
const std::optional<SheetBox>& RenderContext::extents(ViewId id) const {
    auto it = cache.find(id);
    if (it != cache.end()) return it->second;
    const DrawingView* view = find_view(views, id);
    return cache.emplace(id, view ? view_extents(*view) : std::nullopt).first->second;
}

// The direction must have unit length for the corners to lie 0.6 from the base. Tip (0,0), base
// (2.5,0) and direction (1,0) give corners (2.5,0.6) and (2.5,-0.6); reversing the direction only
// swaps them.
de::Polyline arrowhead(Point2 tip, Point2 base, Point2 a) {
    const Point2 side = Point2{-a.y, a.x} * 0.6;
    return de::Polyline{{tip, base + side, base - side}, true, std::nullopt, {}};
}

std::vector<DrawingEntity> linear_frame_entities(const LinearDimensionFrame& f, std::vector<DrawingEntity> texts) {
    std::vector<DrawingEntity> out;
    // Five covers the three lines and two arrowheads pushed below.
    out.reserve(5 + texts.size());
    out.push_back(de::Line{f.extension_1_start, f.extension_1_end});
    out.push_back(de::Line{f.extension_2_start, f.extension_2_end});
    out.push_back(de::Line{f.line_start, f.line_end});
    out.push_back(arrowhead(f.dimension_start, f.arrow_1_base, f.arrow_1_direction));
    out.push_back(arrowhead(f.dimension_end, f.arrow_2_base, f.arrow_2_direction));
    for (auto& t : texts) out.push_back(std::move(t));
    return out;
}

namespace {

// Arrowhead length in sheet units; unlike the text sizes it is not divided by the paper scale.
constexpr double kArrow = 2.5;

// Direction for the text along the drawn line, not normalized. A line of no length falls back to
// horizontal, so the text still gets a usable direction.
Point2 along_direction(const LinearDimensionFrame& f) {
    const Point2 d = f.dimension_end - f.dimension_start;
    return length(d) > 1e-12 ? d : Point2{1, 0};
}

std::vector<DrawingEntity> frame_with_texts(const LinearDimensionFrame& frame, const Dimension& dimension, double value,
                                            Point2 direction, double s) {
    std::vector<DrawingEntity> texts;
    dimension_text_entities(texts, frame.text_anchor, dimension_value_text(dimension, value),
                            displayed_dimension_value(dimension, value), dimension.tolerance, dimension.precision, s,
                            TextPlacement{TextPlacement::Kind::Along, direction});
    return linear_frame_entities(frame, std::move(texts));
}

// The straight dimension of a single record with its offset pushed clear of the view.
std::vector<DrawingEntity> straight_dimension(const RenderContext& ctx, ViewId view, std::uint8_t mode, Point2 p1,
                                              Point2 p2, Point2 direction, Point2 normal, const Dimension& dimension,
                                              double value) {
    // The offset search needs the size of the label before the frame exists, so the characters are
    // counted here from the same string that frame_with_texts draws later.
    const double s = ctx.paper_scale;
    const Point2 mid = midpoint(p1, p2);
    const std::size_t characters = text_char_count(dimension_value_text(dimension, value));
    const TextPlacement along{TextPlacement::Kind::Along, direction};
    double offset = dimension.offset;
    if (const auto& box = ctx.extents(view)) {
        // Lays out a trial frame at offset h and returns the corner its text would reach. Using
        // the same frame function, mode and arrow size as the final drawing keeps the search in
        // step with what is drawn. With no extents for the view, the dimension's own offset is
        // used unchanged.
        auto corner = [&](double h) {
            const auto f = linear_dimension_frame(mode, p1, p2, mid + normal * h, kArrow);
            return dimension_text_corner(f.text_anchor, characters, s, along);
        };
        offset = clear_text_offset(*box, dimension.offset, characters, s, normal, corner);
    }
    const auto frame = linear_dimension_frame(mode, p1, p2, mid + normal * offset, kArrow);
    return frame_with_texts(frame, dimension, value, direction, s);
}

std::expected<RenderedDimension, std::string> render_pair(const RenderContext& ctx, const Dimension& dimension,
                                                          const EdgePoint& a, const EdgePoint& b, int axis) {
    // Measuring comes first, so a dimension that cannot be measured reports that error before any
    // about resolving its ends.
    auto value = dimension_value(ctx.views, dimension);
    if (!value) return std::unexpected(value.error());
    auto p1 = resolve_edge_point(ctx.views, a);
    if (!p1) return std::unexpected(p1.error());
    auto p2 = resolve_edge_point(ctx.views, b);
    if (!p2) return std::unexpected(p2.error());
    // Aligned: the normal is the direction turned a quarter left. From (0,0) to (3,4) the
    // direction is (0.6,0.8) and the normal (-0.8,0.6), so swapping the ends moves a positive
    // offset to the other side. Coincident ends are treated as horizontal, which avoids dividing
    // by zero.
    if (axis == 2) {
        const Point2 d = *p2 - *p1;
        const double len = length(d);
        const Point2 u = len > 1e-12 ? d * (1 / len) : Point2{1, 0};
        return RenderedDimension{*value,
                                 straight_dimension(ctx, a.view, 0, *p1, *p2, u, {-u.y, u.x}, dimension, *value)};
    }
    // For axis 0 a positive offset moves the line up, for axis 1 to the right, whatever the order
    // of the ends. The frame modes are one above the axis numbers, since mode 0 is the aligned
    // one.
    const Point2 v = axis == 0 ? Point2{1, 0} : Point2{0, 1};
    const Point2 n = axis == 0 ? Point2{0, 1} : Point2{1, 0};
    return RenderedDimension{*value, straight_dimension(ctx, a.view, static_cast<std::uint8_t>(axis + 1), *p1, *p2, v,
                                                        n, dimension, *value)};
}

std::expected<RenderedDimension, std::string> render_leader(const RenderContext& ctx, const Dimension& dimension,
                                                            const EdgePoint& edge, bool diameter) {
    auto circle = edge_circle(ctx.views, edge.view, edge.edge);
    if (!circle) return std::unexpected(circle.error());
    const DrawingView* view = find_view(ctx.views, edge.view);
    const double scale = view ? usable_view_scale(*view) : 1.0;
    // The circle is in sheet units, so dividing by the view scale gives back the model size: a
    // drawn radius of 10 at scale 2 reads 5, or 10 as a diameter. The geometry below keeps the
    // undivided radius.
    const double value = (diameter ? 2 : 1) * circle->radius / scale;
    const double s = ctx.paper_scale;
    const Point2 c = circle->center;
    const double r = circle->radius;
    // The leader runs up and to the right at 45 degrees. A negative offset counts as zero, so the
    // text anchor never falls inside the circle.
    double reach = std::max(dimension.offset, 0.0) + r;
    if (const auto& box = ctx.extents(edge.view)) {
        // Distance along the 45 degree ray to the box's right or top side, whichever it meets
        // first. With the centre at (0,0) and the box corner at (20,10) that is 10 / 0.7071 =
        // 14.14, so at paper scale 1 the anchor lies at least 19.14 out. A centre beyond the
        // corner gives 0, and a distance that is not finite is ignored.
        const double dd = std::max(std::min(box->max.x - c.x, box->max.y - c.y) / 0.7071067811865476, 0.0);
        if (std::isfinite(dd)) reach = std::max(reach, 5 / s + dd);
    }
    const Point2 anchor = c + Point2{reach * 0.7071067811865476, reach * 0.7071067811865476};
    const double len = length(anchor - c);
    // The anchor can coincide with the centre when radius and offset are both zero and the view
    // has no box; the fixed direction then stands in for a division by zero.
    const Point2 u = len >= 1e-12 ? (anchor - c) * (1 / len) : Point2{1, 0};
    // The head touches the circle from outside and the line starts at the base of the head, so it
    // does not run through the triangle.
    const Point2 tip = c + u * std::max(r, 0.0);
    const Point2 base = tip + u * kArrow;
    std::vector<DrawingEntity> out;
    out.push_back(de::Line{base, anchor});
    out.push_back(arrowhead(tip, base, u));
    dimension_text_entities(out, anchor, dimension_value_text(dimension, value),
                            displayed_dimension_value(dimension, value), dimension.tolerance, dimension.precision, s,
                            TextPlacement{TextPlacement::Kind::LeftAligned, {}});
    return RenderedDimension{value, std::move(out)};
}

std::expected<RenderedDimension, std::string> render_angle(const RenderContext& ctx, const Dimension& dimension,
                                                           const EdgePoint& a, const EdgePoint& b) {
    auto g = angular_geometry(ctx.views, a, b);
    if (!g) return std::unexpected(g.error());
    // Rounding can push the dot product of two unit vectors just past 1, where acos returns NaN;
    // the clamp prevents that. The factor converts radians to degrees.
    const double value = std::acos(std::clamp(dot(g->u1, g->u2), -1.0, 1.0)) * 57.29577951308232;
    const double two_pi = 2 * std::numbers::pi;
    const double a1 = std::atan2(g->u1.y, g->u1.x);
    const double a2 = std::atan2(g->u2.y, g->u2.x);
    // fmod keeps the sign of its first argument, so a negative turn is brought into the range from
    // 0 to 2 pi. A turn above pi is drawn from the other ray instead, so the arc spans the
    // measured angle: rays at 0 and -90 degrees give f = 270, hence an arc from -90 to 0.
    double f = std::fmod(a2 - a1, two_pi);
    if (f < 0) f += two_pi;
    double start = a1, end = a1 + f;
    if (f > std::numbers::pi) {
        start = a2;
        end = a2 + two_pi - f;
    }
    const double radius = std::max(dimension.offset, 0.0);
    std::vector<DrawingEntity> out;
    out.push_back(de::Arc{g->vertex, radius, start, end, false});
    const double mid = (start + end) / 2;
    dimension_text_entities(out, g->vertex + Point2{std::cos(mid), std::sin(mid)} * radius,
                            dimension_value_text(dimension, value), displayed_dimension_value(dimension, value),
                            dimension.tolerance, dimension.precision, ctx.paper_scale,
                            TextPlacement{TextPlacement::Kind::Centered, {}});
    return RenderedDimension{value, std::move(out)};
}

// Declared early because render_dimension_in and render_set call each other. The first passes on
// kinds it has no branch for, the second hands back kinds that are not sets; a new kind must be
// handled in one of them, or the two would call each other without end.
std::expected<RenderedDimensionValues, std::string> render_set(const RenderContext& ctx, const Dimension& dimension);

}  // namespace

std::vector<DrawingEntity> render_linear_dimension(Point2 p1, Point2 p2, int axis, Point2 q, double h, double value,
                                                   const Dimension& dimension, double s) {
    // For axes 0 and 1 the line's position depends on the reference and not on the measured
    // points, which lets the members of a set line up. The aligned case ignores the reference:
    // from (0,0) to (3,4) with h = 5 the placement is (1.5,2) + (-4,3) = (-2.5,5).
    const Point2 mid = midpoint(p1, p2);
    Point2 placement;
    std::uint8_t mode = 0;
    if (axis == 0) {
        placement = {mid.x, q.y + h};
        mode = 1;
    } else if (axis == 1) {
        placement = {q.x + h, mid.y};
        mode = 2;
    } else {
        const Point2 d = p2 - p1;
        const double len = length(d);
        placement = len <= 1e-12 ? mid + Point2{0, h} : mid + Point2{-d.y, d.x} * (h / len);
    }
    const auto frame = linear_dimension_frame(mode, p1, p2, placement, kArrow);
    return frame_with_texts(frame, dimension, value, along_direction(frame), s);
}

std::expected<RenderedDimension, std::string> render_dimension_in(const RenderContext& ctx,
                                                                  const Dimension& dimension) {
    // Tested before validation, so an unresolved dimension gives 0 and draws nothing instead of
    // failing, and on a page it still holds its place among the values.
    if (dimension.unresolved) return RenderedDimension{0, {}};
    if (auto ok = validate_dimension_kind(dimension.kind); !ok) return std::unexpected(ok.error());
    return std::visit(
        [&]<class K>(const K& d) -> std::expected<RenderedDimension, std::string> {
            if constexpr (std::is_same_v<K, dk::Linear>) {
                return render_pair(ctx, dimension, d.a, d.b, 2);
            } else if constexpr (std::is_same_v<K, dk::Horizontal>) {
                return render_pair(ctx, dimension, d.a, d.b, 0);
            } else if constexpr (std::is_same_v<K, dk::Vertical>) {
                return render_pair(ctx, dimension, d.a, d.b, 1);
            } else if constexpr (std::is_same_v<K, dk::Radial>) {
                return render_leader(ctx, dimension, d.edge, false);
            } else if constexpr (std::is_same_v<K, dk::Diameter>) {
                return render_leader(ctx, dimension, d.edge, true);
            } else if constexpr (std::is_same_v<K, dk::Angular>) {
                return render_angle(ctx, dimension, d.a, d.b);
            } else if constexpr (std::is_same_v<K, dk::Overall>) {
                auto e = overall_extent(ctx.views, d.view, d.axis);
                if (!e) return std::unexpected(e.error());
                const bool width = d.axis == OverallAxis::Width;
                const Point2 v = width ? Point2{1, 0} : Point2{0, 1};
                const Point2 n = width ? Point2{0, 1} : Point2{1, 0};
                return RenderedDimension{e->value, straight_dimension(ctx, d.view, width ? 1 : 2, e->start, e->end, v,
                                                                      n, dimension, e->value)};
            } else {
                // A set draws all of its members, but only the first target's value fits this
                // return type. The emptiness test must precede front().
                auto set = render_set(ctx, dimension);
                if (!set) return std::unexpected(set.error());
                if (set->first.empty()) return std::unexpected("dimension: set has no targets");
                return RenderedDimension{set->first.front(), std::move(set->second)};
            }
        },
        dimension.kind);
}

std::vector<double> spread_positions(std::span<const double> positions, double gap) {
    std::vector<std::size_t> order(positions.size());
    std::iota(order.begin(), order.end(), 0);
    // Indices are sorted so that results can go back to their input places. strong_order is a
    // total order even with NaN, where a plain less-than would break the sort's requirements;
    // equal positions keep input order.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return std::strong_order(positions[a], positions[b]) < 0; });
    std::vector<double> out(positions.begin(), positions.end());
    // Starting at minus infinity leaves the lowest position where it is; later ones only ever move
    // up. Positions {10, 0, 1} with gap 5 become {10, 0, 5}.
    double b = -std::numeric_limits<double>::infinity();
    for (std::size_t i : order) {
        b = std::max(positions[i], b + gap);
        out[i] = b;
    }
    return out;
}

namespace {

// Gives each value its place in ascending order, by inverting the sorted index list: {30, 10, 20}
// gives {2, 0, 1}. Equal values get different ranks in input order, so no two baseline lines share
// a level.
std::vector<std::size_t> ranks_by_value(const std::vector<double>& values) {
    std::vector<std::size_t> order(values.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return std::strong_order(values[a], values[b]) < 0; });
    std::vector<std::size_t> rank(values.size());
    for (std::size_t r = 0; r < order.size(); ++r) rank[order[r]] = r;
    return rank;
}

std::expected<std::vector<Point2>, std::string> resolve_all(const RenderContext& ctx, const EdgePoint& origin,
                                                            const std::vector<EdgePoint>& targets) {
    // The origin is at index 0 and target i at i + 1, an offset the callers rely on. On success
    // the list is never empty, so front() may be used without a test.
    std::vector<Point2> points;
    points.reserve(targets.size() + 1);
    auto o = resolve_edge_point(ctx.views, origin);
    if (!o) return std::unexpected(o.error());
    points.push_back(*o);
    for (const auto& t : targets) {
        auto p = resolve_edge_point(ctx.views, t);
        if (!p) return std::unexpected(p.error());
        points.push_back(*p);
    }
    return points;
}

std::vector<DrawingEntity> ordinate_entities(const RenderContext& ctx, const Dimension& dimension,
                                             const dk::Ordinate& d, const std::vector<Point2>& points,
                                             const std::vector<double>& values) {
    // The first pass measures the texts, since the spacing of the labels depends on the widest and
    // tallest of them; only then are leaders and labels placed.
    const double s = ctx.paper_scale;
    const std::size_t n = values.size();
    std::vector<std::vector<std::string>> tolerance_lines(n);
    std::vector<std::optional<double>> shown(n);
    double tw = 0;
    std::size_t most = 0;
    for (std::size_t i = 0; i < n; ++i) {
        shown[i] = displayed_dimension_value(dimension, values[i]);
        tolerance_lines[i] = tolerance_texts(dimension.tolerance, shown[i], dimension.precision);
        for (const auto& line : tolerance_lines[i])
            tw = std::max(tw, static_cast<double>(text_char_count(line)) * 1.75 * 0.6);
        most = std::max(most, tolerance_lines[i].size());
    }
    // Height of a label together with its tolerance lines. Two lines give 2 * 1.9 + 0.25 + 2.5 =
    // 6.55; with none it is the 2.5 of the label alone.
    const double block = n > 0 && most > 0 ? static_cast<double>(most) * 1.9 + 0.25 + 2.5 : 2.5;
    std::vector<std::string> labels;
    // Label 0 is the origin's zero, so labels and widths are indexed like the points while shown
    // and values are one behind. The origin carries no tolerance, hence its width leaves out tw.
    labels.push_back(format_dimension_number(dimension, 0));
    for (double v : values) labels.push_back(format_dimension_number(dimension, v));
    std::vector<double> widths;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const double w = static_cast<double>(text_char_count(labels[i])) * 2.5 * 0.6;
        widths.push_back(i == 0 ? w : std::max(w, tw));
    }
    const bool x_axis = d.axis == OrdinateAxis::X;
    std::vector<double> along;
    for (const auto& p : points) along.push_back(x_axis ? p.x : p.y);
    // Labels of the X axis stand side by side and need the widest width between them; those of the
    // Y axis are stacked and need the block height. Both add 1 of space.
    const double gap = x_axis ? *std::max_element(widths.begin(), widths.end()) + 1 : block + 1;
    const auto q = spread_positions(along, gap);
    const Point2 o = points.front();
    // beta is the coordinate where leaders end and jog the bend 3 before it, on the points' side.
    // Origin y 10 with offset 20 gives 30 and 27; offset -20 gives -10 and -7. On the negative
    // side the text is lowered by the block height so that it hangs away from the leader end.
    const double beta = dimension.offset + (x_axis ? o.y : o.x);
    const double sigma = dimension.offset < 0 ? -1 : 1;
    const double jog = beta - 3 * sigma;
    const double text_y = sigma > 0 ? beta + 2.25 : beta - block + 0.25;
    std::vector<DrawingEntity> out;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Point2 p = points[i];
        Point2 at;
        if (x_axis) {
            // The leader stays straight at the point's own coordinate up to the bend, then slants
            // to the spread position, so a moved label still leads back to its point.
            out.push_back(de::Line{p, {p.x, jog}});
            out.push_back(de::Line{{p.x, jog}, {q[i], beta}});
            at = {q[i], text_y};
        } else {
            out.push_back(de::Line{p, {jog, p.y}});
            out.push_back(de::Line{{jog, p.y}, {beta, q[i]}});
            at = {beta + sigma * (widths[i] / 2 + 1), q[i]};
        }
        if (i == 0) {
            out.push_back(de::Text{at, labels[0], 2.5, 0, TextRole::Auto});
        } else {
            dimension_text_entities(out, at, labels[i], shown[i - 1], dimension.tolerance, dimension.precision, s,
                                    TextPlacement{TextPlacement::Kind::LeftAligned, {}});
        }
    }
    return out;
}

std::expected<RenderedDimensionValues, std::string> render_set(const RenderContext& ctx, const Dimension& dimension) {
    auto values = dimension_values(ctx.views, dimension);
    if (!values) return std::unexpected(values.error());
    const double s = ctx.paper_scale;
    std::vector<DrawingEntity> out;
    if (const auto* d = std::get_if<dk::Baseline>(&dimension.kind)) {
        auto points = resolve_all(ctx, d->origin, d->targets);
        if (!points) return std::unexpected(points.error());
        const auto rank = ranks_by_value(*values);
        const double sigma = dimension.offset < 0 ? -1 : 1;
        const Point2 o = points->front();
        for (std::size_t i = 0; i < d->targets.size(); ++i) {
            // Ranking puts the smallest value on the innermost line, and sigma stacks the rest
            // away from the origin for either sign. Offset 10, spacing 8 and values {30, 10, 20}
            // give 26, 10 and 18. The axis enumerators must match the 0, 1, 2 that
            // render_linear_dimension expects.
            const double h = dimension.offset + sigma * static_cast<double>(rank[i]) * d->spacing;
            auto e = render_linear_dimension(o, (*points)[i + 1], static_cast<int>(d->axis), o, h, (*values)[i],
                                             dimension, s);
            out.insert(out.end(), std::make_move_iterator(e.begin()), std::make_move_iterator(e.end()));
        }
    } else if (const auto* d = std::get_if<dk::Chained>(&dimension.kind)) {
        auto points = resolve_all(ctx, d->origin, d->targets);
        if (!points) return std::unexpected(points.error());
        const Point2 o = points->front();
        for (std::size_t i = 0; i < d->targets.size(); ++i) {
            // Each link runs from the previous point to the next. All pass the origin as
            // reference, so horizontal or vertical links share one line; aligned links are offset
            // from their own midpoints.
            auto e = render_linear_dimension((*points)[i], (*points)[i + 1], static_cast<int>(d->axis), o,
                                             dimension.offset, (*values)[i], dimension, s);
            out.insert(out.end(), std::make_move_iterator(e.begin()), std::make_move_iterator(e.end()));
        }
    } else if (const auto* d = std::get_if<dk::Ordinate>(&dimension.kind)) {
        auto points = resolve_all(ctx, d->origin, d->targets);
        if (!points) return std::unexpected(points.error());
        out = ordinate_entities(ctx, dimension, *d, *points, *values);
    } else {
        // A kind that is not a set is wrapped as a list of one value.
        auto single = render_dimension_in(ctx, dimension);
        if (!single) return std::unexpected(single.error());
        return RenderedDimensionValues{{single->first}, std::move(single->second)};
    }
    return RenderedDimensionValues{std::move(*values), std::move(out)};
}

// Boxes must overlap by more than 1e-9 in both directions, so texts that merely touch do not count
// as colliding.
bool conflicts(const SheetBox& a, const SheetBox& b) {
    return a.max.x - 1e-9 > b.min.x && a.min.x < b.max.x - 1e-9 && a.min.y < b.max.y - 1e-9 && a.max.y - 1e-9 > b.min.y;
}

// Treats the text position as the lower left corner and divides the height by the paper scale:
// height 2.5 at scale 0.5 takes 5 sheet units. The lift lets a move be tried without changing the
// text.
SheetBox text_box_of(const de::Text& t, double s, double lift) {
    const double w = estimate_text_width(s, t.value, t.height);
    return SheetBox{{t.position.x, t.position.y + lift}, {t.position.x + w, t.position.y + lift + t.height / s}};
}

}  // namespace

std::expected<RenderedDimensionValues, std::string> render_dimension_values_in(const RenderContext& ctx,
                                                                               const Dimension& dimension) {
    if (auto ok = validate_dimension_kind(dimension.kind); !ok) return std::unexpected(ok.error());
    return render_set(ctx, dimension);
}

std::expected<RenderedDimension, std::string> render_dimension(std::span<const DrawingView> views,
                                                               const Dimension& dimension, double s) {
    // This context, with its cached extents, lasts for one call; drawing a page keeps one context
    // for all its dimensions.
    return render_dimension_in(RenderContext{views, s}, dimension);
}

std::expected<RenderedDimensionValues, std::string> render_dimension_values(std::span<const DrawingView> views,
                                                                            const Dimension& dimension, double s) {
    return render_dimension_values_in(RenderContext{views, s}, dimension);
}

void nudge_dimension_texts(std::vector<DrawingEntity>& entities, std::vector<SheetBox>& occupied, double s) {
    std::vector<de::Text*> texts;
    for (auto& e : entities)
        if (auto* t = std::get_if<de::Text>(&e)) texts.push_back(t);
    if (texts.empty()) return;
    const double step = 3.4 / s;
    // The texts move as a group, so a label and its tolerance lines stay together. Try 0 is the
    // present position and the last try lifts by 7 * 3.4 = 23.8 at scale 1. If none is clear the
    // texts stay where they are.
    if (!occupied.empty()) {
        for (int i = 0; i < 8; ++i) {
            const double lift = i * step;
            bool clear = true;
            for (const auto* t : texts) {
                const SheetBox box = text_box_of(*t, s, lift);
                for (const auto& o : occupied)
                    if (conflicts(box, o)) {
                        clear = false;
                        break;
                    }
                if (!clear) break;
            }
            if (clear) {
                for (auto* t : texts) t->position.y += lift;
                break;
            }
        }
    }
    // The positions already include any lift, so the boxes are taken with lift 0. They are
    // recorded even when they still overlap, so later dimensions avoid them as well.
    for (const auto* t : texts) occupied.push_back(text_box_of(*t, s, 0));
}

void break_lines_at_texts(std::vector<DrawingEntity>& entities, double s) {
    // The boxes are collected before the loop below moves entities out of the list.
    std::vector<SheetBox> boxes;
    const double grow = 0.5 / s;
    for (const auto& e : entities)
        if (const auto* t = std::get_if<de::Text>(&e)) {
            SheetBox b = text_box_of(*t, s, 0);
            boxes.push_back({{b.min.x - grow, b.min.y - grow}, {b.max.x + grow, b.max.y + grow}});
        }
    if (boxes.empty()) return;
    std::vector<DrawingEntity> out;
    out.reserve(entities.size());
    for (auto& e : entities) {
        const auto* line = std::get_if<de::Line>(&e);
        if (!line) {
            out.push_back(std::move(e));
            continue;
        }
        // Each box cuts the pieces left by the one before, so a line may end up as several pieces
        // or none. Arcs and the arrowhead polylines pass through whole.
        std::vector<Segment2> parts{{line->start, line->end}};
        for (const auto& b : boxes) parts = segments_outside_box(parts, b);
        for (const auto& p : parts) out.emplace_back(std::in_place_type<de::Line>, de::Line{p.start, p.end});
    }
    entities = std::move(out);
}

std::expected<std::vector<double>, std::string> render_page_dimensions(DrawingSheet& sheet,
                                                                       std::span<const DrawingView> views,
                                                                       std::span<const Dimension> dimensions,
                                                                       double s) {
    Layer& layer = sheet_layer_mut(sheet, "DIMENSIONS");
    const RenderContext ctx{views, s};
    // Starts empty and is filled only by this loop, so texts avoid those of earlier dimensions in
    // the same call and not other content of the sheet.
    std::vector<SheetBox> occupied;
    std::vector<double> values;
    values.reserve(dimensions.size());
    for (const auto& dimension : dimensions) {
        auto rendered = render_dimension_in(ctx, dimension);
        if (!rendered) return std::unexpected(rendered.error());
        // Lifting must come before cutting, or the gaps would be left at the old text positions.
        nudge_dimension_texts(rendered->second, occupied, s);
        break_lines_at_texts(rendered->second, s);
        for (auto& e : rendered->second) layer.entities.push_back(std::move(e));
        values.push_back(rendered->first);
    }
    return values;
}

std::expected<RenderedDimensionValues, std::string> render_dimension_values_cut(std::span<const DrawingView> views,
                                                                                const Dimension& dimension, double s) {
    auto rendered = render_dimension_values(views, dimension, s);
    // Cuts but does not lift, since a dimension drawn alone has no earlier texts to avoid.
    if (rendered) break_lines_at_texts(rendered->second, s);
    return rendered;
}

}  // namespace cad
