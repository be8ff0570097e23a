/*
 * Works on developed outlines in flat coordinates and keeps no state between calls. The overlap
 * check builds a panel region from scaled copies of the outlines and measures what each tab shares
 * with it. The two miter queries take the winding from the outline's signed area, resolve the edge
 * hints into segments, and pass those to one helper that finds the inward normals at joined ends.
 * The remaining functions turn a bend hint into a line and look up exact points.
 */
#include "sheet_metal/flat_pattern_corners.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "cad_core/fatal.h"
#include "geometry/polygon.h"
#include "sheet_metal/flat_pattern_geometry.h"

namespace cad {

namespace {

using Segment = FlatSegment;

Vec2 flat(const Vec3& v) { return {v[0], v[1]}; }
// There is no zero test here: a zero vector divides by zero and yields NaN components, so the
// input must have length.
Vec2 unit(const Vec2& v) { return v * (1.0 / norm(v)); }

// The tolerance is inclusive and absolute, in mm. A NaN coordinate is near nothing.
bool near(const Vec2& a, const Vec2& b) { return norm(a - b) <= 1e-6; }

// The interior lies to the left of travel on a counter-clockwise outline and to the right on a
// clockwise one. Direction (1, 0) gives (0, 1) in the first case and (0, -1) in the second, so d
// has to run the way the outline does.
Vec2 inward_normal(const Vec2& d, bool counter_clockwise) {
    return counter_clockwise ? Vec2{-d[1], d[0]} : Vec2{d[1], -d[0]};
}

// The inward normal of the first neighbour (i - 1, then i + 1) with an end point at `corner`.
std::optional<Vec2> neighbour_normal(const std::vector<Segment>& segments, std::size_t index, const Vec2& corner,
                                     bool counter_clockwise) {
    // Both ends are compared because the adjacent segment may touch the corner with either one.
    auto meets = [&](std::size_t k) { return near(segments[k].start, corner) || near(segments[k].end, corner); };
    std::optional<std::size_t> neighbour;
    // Testing index > 0 first keeps the unsigned subtraction from wrapping. The list is not
    // treated as a ring: segment 0 tries only segment 1, and the last tries only the one before
    // it.
    if (index > 0 && meets(index - 1)) {
        neighbour = index - 1;
    } else if (index + 1 < segments.size() && meets(index + 1)) {
        neighbour = index + 1;
    }
    if (!neighbour) return std::nullopt;
    const Segment& s = segments[*neighbour];
    return inward_normal(unit(s.end - s.start), counter_clockwise);
}

std::expected<EdgeEndNormals, CadError> end_normals(const std::vector<Segment>& segments, std::size_t index,
                                                    bool counter_clockwise) {
    // This call has to come before segments[index] is read, because it is what reports an index
    // past the chain.
    auto corners = miter_segment_info(segments, index);
    if (!corners) return std::unexpected(corners.error());
    EdgeEndNormals out;
    const auto& [start, end] = segments[index];
    // An end counts as joined only if the corner exists and a neighbour is found there. Otherwise
    // the flag stays false and the normal keeps its zero default.
    if (corners->start_corner.has_value()) {
        if (auto n = neighbour_normal(segments, index, start, counter_clockwise)) {
            out.start_joined = true;
            out.start_normal = *n;
        }
    }
    if (corners->end_corner.has_value()) {
        if (auto n = neighbour_normal(segments, index, end, counter_clockwise)) {
            out.end_joined = true;
            out.end_normal = *n;
        }
    }
    return out;
}

PolygonSet region_of(const FlatLoop& loop) { return {polygon_from_ring(loop.points)}; }

CadError tabs_overlap_error() {
    return CadError::other(
        "flat pattern developed tabs overlap the base panel; shorten or reposition the chained flanges before "
        "exporting");
}

// The outlines moved and scaled about the centre of their common box so that the box spans about
// 1e9 mm. The polygon grid's step is 1e-8 mm, so a tab lying over the panel by less than one step
// would round to no overlap at all; on the scaled copy the step is finer than a double resolves at
// the outlines' own size. Returns the factor the lengths were scaled by (1 when they were already
// that large or hold a coordinate that is not finite, which the polygon operations then refuse).
double scaled_for_overlap(std::span<const FlatLoop> outlines, std::vector<FlatLoop>& scaled) {
    // The copy is made before any early return, so a returned factor of 1 goes with unscaled
    // outlines of the same count and order.
    scaled.assign(outlines.begin(), outlines.end());
    Vec2 lo{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
    Vec2 hi{-lo[0], -lo[1]};
    for (const FlatLoop& loop : outlines) {
        for (const Vec2& p : loop.points) {
            if (!std::isfinite(p[0]) || !std::isfinite(p[1])) return 1.0;
            lo = {std::min(lo[0], p[0]), std::min(lo[1], p[1])};
            hi = {std::max(hi[0], p[0]), std::max(hi[1], p[1])};
        }
    }
    const double half = std::max(hi[0] - lo[0], hi[1] - lo[1]) / 2;
    // With no points the box stays inverted and half is minus infinity; with a single point it is
    // 0. Both leave here, before the division below.
    if (!(half > 0)) return 1.0;
    constexpr double kScaledHalfExtent = 1e9;
    // A box 200 mm wide and 100 mm high has half = 100 and a factor of 1e7. Below a half extent of
    // 10 mm the upper clamp of 1e8 applies.
    const double factor = std::clamp(kScaledHalfExtent / half, 1.0, 1e8);
    const Vec2 centre = (lo + hi) * 0.5;
    for (FlatLoop& loop : scaled) {
        // Subtracting the centre first keeps the scaled coordinates small even when the part lies
        // far from the origin. One centre and one factor for all loops preserve their relative
        // positions.
        for (Vec2& p : loop.points) p = (p - centre) * factor;
    }
    return factor;
}

}  // namespace

std::expected<void, CadError> check_tab_overlap(std::span<const FlatLoop> outlines, std::size_t base_count,
                                                std::span<const std::size_t> excluded,
                                                std::span<const std::size_t> tabs) {
    std::vector<FlatLoop> scaled;
    const double factor = scaled_for_overlap(outlines, scaled);
    // Area grows with the square of the length factor: at 1e7 the limit of 1e-12 mm^2 becomes 100
    // in scaled units.
    const double area_limit = 1e-12 * factor * factor;
    // A bad index in the excluded or tab list is a caller error and ends in fatal, not in a
    // refusal. The base loop below needs no such check because its count is capped.
    auto outline = [&](std::size_t index) -> const FlatLoop& {
        if (index >= outlines.size()) {
            fatal(fmt::format("tab overlap check given outline {} of {}", index, outlines.size()));
        }
        return scaled[index];
    };
    // The polygon operations refuse coordinates that are not finite or too large; such an outline
    // has no measurable overlap, which counts as an overlap.
    PolygonSet base;
    // Exclusive-or produces the even-odd result whatever order the outlines come in.
    for (std::size_t i = 0; i < std::min(base_count, outlines.size()); ++i) {
        auto next = polygon_xor(base, region_of(scaled[i]));
        if (!next) return std::unexpected(tabs_overlap_error());
        base = std::move(*next);
    }
    // Union is needed here: with exclusive-or, two excluded outlines that overlap would cancel and
    // put their common area back into the panel.
    PolygonSet removed;
    for (std::size_t j : excluded) {
        auto next = polygon_union(removed, region_of(outline(j)));
        if (!next) return std::unexpected(tabs_overlap_error());
        removed = std::move(*next);
    }
    auto panel = polygon_difference(base, removed);
    if (!panel) return std::unexpected(tabs_overlap_error());
    // Each tab is measured alone, so small overlaps are not summed, and tabs are not compared with
    // one another.
    for (std::size_t t : tabs) {
        auto tab = polygon_difference(region_of(outline(t)), removed);
        if (!tab) return std::unexpected(tabs_overlap_error());
        auto overlap = polygon_intersection(*panel, *tab);
        if (!overlap) return std::unexpected(tabs_overlap_error());
        auto area = polygon_set_area(*overlap);
        if (!area || !std::isfinite(*area) || *area > area_limit) return std::unexpected(tabs_overlap_error());
    }
    return {};
}

std::expected<EdgeEndNormals, CadError> panel_edge_end_normals(const FlatLoop& outline, std::span<const TopoHint> chain,
                                                               std::size_t index) {
    // One sign serves the whole chain; an outline of zero area is taken as counter-clockwise.
    const bool counter_clockwise = polygon_signed_area(outline.points) >= 0;
    auto segments = miter_chain_segments(outline.points, chain);
    if (!segments) return std::unexpected(segments.error());
    return end_normals(*segments, index, counter_clockwise);
}

std::expected<std::vector<Vec2>, CadError> panel_corner_insets(const FlatLoop& outline, std::span<const TopoHint> chain,
                                                               double distance) {
    const bool counter_clockwise = polygon_signed_area(outline.points) >= 0;
    std::vector<Vec2> out;
    // An empty chain returns before it is resolved, so it yields an empty list and not an error.
    if (chain.empty()) return out;
    auto segments = miter_chain_segments(outline.points, chain);
    if (!segments) return std::unexpected(segments.error());
    // A shared corner is computed twice, as the end of one segment and the start of the next.
    // Results within 1e-7 of each other are kept once.
    auto add = [&](const Vec2& candidate) {
        if (std::none_of(out.begin(), out.end(), [&](const Vec2& p) { return norm(p - candidate) <= 1e-7; })) {
            out.push_back(candidate);
        }
    };
    for (std::size_t i = 0; i < segments->size(); ++i) {
        const auto& [start, end] = (*segments)[i];
        const Vec2 n = inward_normal(unit(end - start), counter_clockwise);
        auto ends = end_normals(*segments, i, counter_clockwise);
        if (!ends) return std::unexpected(ends.error());
        // Adding both normals moves the point by the distance from each of two perpendicular
        // edges: corner (0, 0), normals (0, 1) and (1, 0), distance 2 give (2, 2).
        if (ends->start_joined) add(start + (n + ends->start_normal) * distance);
        if (ends->end_joined) add(end + (n + ends->end_normal) * distance);
    }
    return out;
}

std::expected<BendLineEnds, CadError> bend_line_endpoints(const TopoHint& hint) {
    if (!hint.direction) return std::unexpected(CadError::other("flat pattern sketched bend line has no direction"));
    const Vec2 d = flat(*hint.direction);
    // The negated comparison also catches NaN, and the test must precede unit, which divides by
    // the length. A purely vertical direction is refused here, since flat drops its third
    // coordinate.
    if (!(dot(d, d) >= 1e-12) || !std::isfinite(hint.measure) || !(hint.measure > 0)) {
        return std::unexpected(CadError::other("flat pattern sketched bend line is degenerate"));
    }
    const Vec2 u = unit(d);
    const Vec2 mid = flat(hint.point);
    // Point (10, 0), direction (2, 0) and measure 6 give a line from (7, 0) to (13, 0) with normal
    // (0, 1).
    const double h = hint.measure / 2;
    return BendLineEnds{mid - u * h, mid + u * h, Vec2{-u[1], u[0]}};
}

// No tolerance is applied, so a coordinate recomputed with a different last bit does not match.
bool holds_point_exactly(std::span<const Vec2> points, const Vec2& p) {
    return std::any_of(points.begin(), points.end(), [&](const Vec2& q) { return q[0] == p[0] && q[1] == p[1]; });
}

}  // namespace cad
