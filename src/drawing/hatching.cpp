/*
 * Cuts closed outlines into parallel hatch segments, and later thins hatching already drawn on a
 * sheet where it would print too dense. Both halves work in a frame turned by the hatch angle,
 * where each hatch line has one constant offset across the hatch direction. Generation scans the
 * turned loops, pairs the crossings and turns the results back. Thinning takes the lines inside
 * each view, reduces them to offsets, flags the surplus by entity index and removes the flagged
 * entities once after the last view.
 */
#include "drawing/hatching.h"
#include "drawing/dimension_text.h"
#include "drawing/drawing_layout.h"
#include "drawing/sheet_layer_filters.h"

#include <algorithm>
#include <cmath>
#include <compare>

namespace cad {

// Even-odd filling: a loop inside another becomes a hole whatever its winding. Errors are returned
// for bad input and for results that overflow; an outline too thin to meet a scan line gives an
// empty list, not an error.
std::expected<std::vector<HatchSegment>, std::string> section_hatch_lines(std::span<const std::vector<Point2>> loops,
                                                                          double spacing, double angle,
                                                                          std::optional<double> base) {
    bool valid = !loops.empty() && std::isfinite(angle) && std::isfinite(spacing) && spacing > 1e-9;
    for (const auto& loop : loops) {
        if (loop.size() < 3) valid = false;
        for (const Point2& p : loop)
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) valid = false;
    }
    if (!valid) return std::unexpected("section hatch: invalid loops, spacing or angle");
    for (const auto& loop : loops) {
        double twice = 0;
        const Point2 p0 = loop[0];
        for (std::size_t i = 0; i < loop.size(); ++i) {
            const Point2 a = loop[i];
            const Point2 b = loop[(i + 1) % loop.size()];
            // Twice the signed area, measured from the loop's first point so that a small loop far
            // from the origin keeps its precision. Either winding passes, since only the magnitude
            // is tested.
            twice += (a.x - p0.x) * (b.y - p0.y) - (a.y - p0.y) * (b.x - p0.x);
        }
        if (!std::isfinite(twice) || !(std::abs(twice) > 1e-12))
            return std::unexpected("section hatch: degenerate or overflowing loop area");
    }
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    std::vector<std::vector<Point2>> turned;
    turned.reserve(loops.size());
    double ymin = INFINITY;
    double ymax = -INFINITY;
    std::size_t points = 0;
    for (const auto& loop : loops) {
        std::vector<Point2> t;
        t.reserve(loop.size());
        for (const Point2& p : loop) {
            // Turning by minus the angle makes the hatch lines horizontal, so each is a single y
            // value.
            const Point2 q{p.x * c + p.y * s, -p.x * s + p.y * c};
            if (!std::isfinite(q.x) || !std::isfinite(q.y))
                return std::unexpected("section hatch: projection overflowed");
            ymin = std::min(ymin, q.y);
            ymax = std::max(ymax, q.y);
            t.push_back(q);
        }
        points += loop.size();
        turned.push_back(std::move(t));
    }
    if (!std::isfinite(ymin) || !std::isfinite(ymax) || !(ymin < ymax))
        return std::unexpected("section hatch: degenerate or overflowing bounds");
    // The grid's first line at or above the lowest point: the first line itself without a base.
    const double from = base && *base <= ymin ? *base : ymin;
    // Lines sit at half steps, from + (n + 0.5) × spacing, and first is the lowest n not below the
    // outline. With from 0, spacing 3 and an outline from 4 to 10, first is ceil(0.83) = 1 and the
    // count is 2 - 1 + 1 = 2, giving y = 4.5 and 7.5. Outlines sharing a base therefore share one
    // grid.
    const double first = std::ceil((ymin - from) / spacing - 0.5);
    const double lines = std::floor((ymax - from) / spacing - 0.5) - first + 1;
    // Must precede the cast below, because converting a non-finite or too large double to an
    // integer is undefined.
    if (!std::isfinite(lines) || lines > 100000)
        return std::unexpected("section hatch: more than 100000 scan lines; increase spacing");
    const std::size_t m = lines > 0 ? static_cast<std::size_t>(lines) : 0;
    // Bounds the edge tests, which are points times lines; multiplied as doubles so the product
    // cannot wrap.
    if (static_cast<double>(points) * static_cast<double>(m) > 5000000)
        return std::unexpected("section hatch: complexity limit exceeded; increase spacing");

    std::vector<HatchSegment> segments;
    std::vector<double> crossings;
    for (std::size_t i = 0; i < m; ++i) {
        const double y = from + (first + static_cast<double>(i) + 0.5) * spacing;
        crossings.clear();
        for (const auto& loop : turned)
            for (std::size_t j = 0; j < loop.size(); ++j) {
                const Point2 a = loop[j];
                const Point2 b = loop[(j + 1) % loop.size()];
                // An end exactly on the scan line counts as above it, so a vertex shared by two
                // edges is not counted once too often and each closed loop gives an even number of
                // crossings. It also skips horizontal edges, which keeps the division below from
                // dividing by zero.
                if ((y >= a.y) == (y >= b.y)) continue;
                const double x = a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y);
                if (!std::isfinite(x)) return std::unexpected("section hatch: intersection overflowed");
                crossings.push_back(x);
            }
        std::ranges::stable_sort(crossings, [](double a, double b) { return std::strong_order(a, b) < 0; });
        // Sorted crossings alternate between entering and leaving the filled area, so each pair
        // bounds one segment and the space between pairs is left open.
        for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
            const double xa = crossings[k];
            const double xb = crossings[k + 1];
            const Point2 start{xa * c - y * s, xa * s + y * c};
            const Point2 end{xb * c - y * s, xb * s + y * c};
            if (!std::isfinite(start.x) || !std::isfinite(start.y) || !std::isfinite(end.x) || !std::isfinite(end.y))
                return std::unexpected("section hatch: line overflowed");
            const double dx = end.x - start.x;
            const double dy = end.y - start.y;
            // Drops segments no longer than 1e-9, such as where a scan line just touches a corner.
            if (dx * dx + dy * dy > 1e-18) segments.push_back({start, end});
        }
    }
    return segments;
}

// Lowest y of all groups in the same turned frame as section_hatch_lines. Passed there as the
// base, it puts separate regions on one common grid. Empty groups give nothing.
std::optional<double> hatch_frame_bottom(std::span<const std::vector<std::vector<Point2>>> groups, double angle) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    double bottom = INFINITY;
    for (const auto& loops : groups)
        for (const auto& loop : loops)
            for (const Point2& p : loop) {
                const double y = -p.x * s + p.y * c;
                if (!std::isfinite(y)) return std::nullopt;
                bottom = std::min(bottom, y);
            }
    if (!std::isfinite(bottom)) return std::nullopt;
    return bottom;
}

std::vector<HatchLine> hatch_lines_in_box(std::span<const DrawingEntity> entities, const std::vector<bool>& excluded,
                                          const SheetBox& box) {
    auto inside = [&](Point2 p) {
        return p.x >= box.min.x - 1e-6 && p.x <= box.max.x + 1e-6 && p.y >= box.min.y - 1e-6 && p.y <= box.max.y + 1e-6;
    };
    std::vector<HatchLine> out;
    for (std::size_t i = 0; i < entities.size(); ++i) {
        const auto* line = std::get_if<drawing_entity::Line>(&entities[i]);
        // Flags may be fewer than the entities; an index past their end counts as not excluded.
        // The index i is kept so that a line can be flagged later.
        if (line && !(i < excluded.size() && excluded[i]) && inside(line->start) && inside(line->end))
            out.push_back({line->start, i, line->end});
    }
    return out;
}

std::vector<HatchOffset> hatch_lines_along(std::span<const HatchLine> lines, Point2 direction, Point2 normal) {
    std::vector<HatchOffset> out;
    for (const HatchLine& line : lines) {
        const double dx = line.end.x - line.start.x;
        const double dy = line.end.y - line.start.y;
        // The cross product is length times the sine of the angle between them, given a unit
        // direction, so opposite directions match too. Lines shorter than 1 get the absolute
        // tolerance 1e-6.
        if (std::abs(dx * direction.y - dy * direction.x) <= std::max(std::hypot(dx, dy), 1.0) * 1e-6)
            out.push_back({line.position, line.start.x * normal.x + line.start.y * normal.y});
    }
    return out;
}

void section_hatch_layer(DrawingSheet& sheet, std::span<const DrawingView> views, double paper_scale) {
    const double s = require_paper_scale(paper_scale);
    const auto layer_it = std::ranges::find(sheet.layers, std::string_view("SECTION_HATCH"), &Layer::name);
    if (layer_it == sheet.layers.end()) return;
    std::vector<DrawingEntity>& entities = layer_it->entities;
    // Shared by all views, so a line dropped for one view is not collected again for an
    // overlapping one.
    std::vector<bool> dropped(entities.size(), false);

    for (const DrawingView& view : views) {
        const std::optional<SheetBox> box = view_extents(view);
        if (!box) continue;
        const std::vector<HatchLine> collected = hatch_lines_in_box(entities, dropped, *box);
        Point2 d{0, 0};
        if (view.section && std::isfinite(view.section->hatch_angle)) {
            d = {std::cos(view.section->hatch_angle), std::sin(view.section->hatch_angle)};
        } else if (!collected.empty()) {
            const HatchLine& first = collected[0];
            const double dx = first.end.x - first.start.x;
            const double dy = first.end.y - first.start.y;
            const double len = std::hypot(dx, dy);
            if (len > 0 && std::isfinite(len)) d = {dx / len, dy / len};
        }
        // The direction is either a unit vector or still zero, so this skips views with no usable
        // direction.
        if (d.x * d.x + d.y * d.y < 0.5) continue;

        std::vector<HatchOffset> parallel = hatch_lines_along(collected, d, Point2{-d.y, d.x});
        std::ranges::stable_sort(parallel, [](const HatchOffset& a, const HatchOffset& b) {
            return std::strong_order(a.offset, b.offset) < 0;
        });
        // Offsets within 1e-6 of one another are one hatch line drawn twice.
        std::vector<double> distinct;
        distinct.reserve(parallel.size());
        for (const HatchOffset& line : parallel) distinct.push_back(line.offset);
        dedup_positions(distinct);
        double gap = INFINITY;
        for (std::size_t k = 1; k < distinct.size(); ++k) gap = std::min(gap, distinct[k] - distinct[k - 1]);
        gap += 1e-6;
        // 1 / s is one millimetre on paper in drawing units. Hatching at least that far apart
        // stays whole, as does a view with fewer than two distinct offsets, whose gap is infinite.
        if (1 / s <= gap) continue;
        bool any_kept = false;
        bool previous_kept = false;
        double last_kept = 0;
        for (std::size_t k = 0; k < parallel.size(); ++k) {
            bool keep;
            if (k > 0 && std::abs(parallel[k].offset - parallel[k - 1].offset) <= 1e-6) {
                // Pieces of one hatch line, as when a hole splits it, share an offset and must be
                // kept or dropped together.
                keep = previous_kept;
            } else {
                // Keeps lines at least 1.5 mm apart on paper. With s = 0.5 that is 3 units, so
                // offsets 0 to 6 in steps of 1 keep 0, 3 and 6.
                keep = !any_kept || parallel[k].offset >= last_kept + 1.5 / s - 1e-6;
                if (keep) {
                    any_kept = true;
                    last_kept = parallel[k].offset;
                }
            }
            previous_kept = keep;
            if (!keep) dropped[parallel[k].position] = true;
        }
    }
    // Removal waits until here because the flags and collected positions are indices into the
    // unchanged entity list.
    std::size_t cursor = 0;
    remove_flagged_entities(entities, dropped, cursor);
}

}  // namespace cad
