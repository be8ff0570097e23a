/*
 * Finds the corner geometry of flanged panel edges in a flat pattern and tests whether developed
 * tabs overlap the base panel. For the corners, each hint of a chain is matched to an outline edge
 * and trimmed to the part it covers; chain neighbours that meet at a right angle then supply the
 * normals, and the outline's winding decides which side is inward. The overlap test instead
 * combines whole outlines with polygon set operations. Nothing is kept between calls, and failures
 * return as CadError, except an outline index out of range, which is fatal.
 */
#include "document/flat_pattern_corners.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "cad_core/fatal.h"
#include "geometry/polygon.h"

namespace cad {

namespace {

using Segment = std::pair<Vec2, Vec2>;

bool finite(const Vec2& p) { return std::isfinite(p[0]) && std::isfinite(p[1]); }
Vec2 flat(const Vec3& v) { return {v[0], v[1]}; }
// Needs a vector of non-zero length; a zero vector gives NaN components.
Vec2 unit(const Vec2& v) { return v * (1.0 / norm(v)); }

// ---- STAND-IN: outline_signed_area, find_outline_edge, edge_span, miter_chain_corners ----------
// The flat-pattern geometry helpers (outline edges found from hints, the corners of a miter chain)
// are not built yet; these private copies follow their rules and go when the helpers arrive.

// Shoelace area, counter-clockwise positive.
double outline_signed_area(const std::vector<Vec2>& p) {
    // The unit square (0,0), (1,0), (1,1), (0,1) sums to 0 + 1 + 1 + 0 = 2, so its area is 1;
    // walked the other way it is -1. An empty outline gives 0.
    double sum = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Vec2& a = p[i];
        // The modulo joins the last point to the first, so the ring closes without repeating its
        // first point.
        const Vec2& b = p[(i + 1) % p.size()];
        sum += a[0] * b[1] - b[0] * a[1];
    }
    return 0.5 * sum;
}

// The outline edge that an edge of `length`, centred at `point` and along `direction` (when its
// x, y part is not zero), lies on; the best fitting one when several do.
std::optional<Segment> find_outline_edge(const std::vector<Vec2>& outline, Vec2 point, double length,
                                         const std::optional<Vec3>& direction) {
    if (!finite(point) || !std::isfinite(length) || !(length > 0)) return std::nullopt;
    std::optional<Vec2> filter;
    if (direction) {
        const Vec3& d = *direction;
        if (!std::isfinite(d[0]) || !std::isfinite(d[1]) || !std::isfinite(d[2]) || !(dot(d, d) > 1e-12))
            return std::nullopt;
        const Vec2 xy = flat(d);
        // A direction along z, such as (0,0,1), is valid but has no part in the plane; the filter
        // then stays empty and edges are judged by position and length alone.
        if (dot(xy, xy) > 1e-12) filter = unit(xy);
    }
    std::optional<Segment> kept;
    double kept_score = 0;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const Vec2& a = outline[i];
        const Vec2& b = outline[(i + 1) % outline.size()];
        const double l = norm(b - a);
        // Coinciding neighbour points give an edge with no usable direction, and dividing by its
        // length would spoil the tests below.
        if (!std::isfinite(l) || l <= 1e-9) continue;
        const Vec2 e = (b - a) * (1.0 / l);
        const double t = dot(point - a, e);
        const double off_line = std::fabs(cross(e, point - a));
        // The hint's whole span must lie on the edge, within 1e-6. On an edge from (0,0) to
        // (10,0), length 4 centred at (5,0) covers 3 to 7 and fits; centred at (9,0) it would
        // reach 11 and is passed over.
        if (!(t - length / 2 >= -1e-6 && off_line <= 1e-6 && t + length / 2 <= l + 1e-6)) continue;
        // The absolute value accepts an edge running opposite to the hint; 0.9 allows about 25.8
        // degrees between the two.
        if (filter && !(std::fabs(dot(e, *filter)) >= 0.9)) continue;
        // Length mismatch plus distance between midpoints, lower being better: length 4 at (3,0)
        // on the edge from (0,0) to (10,0) scores 6 + 2 = 8. On equal scores the earlier edge
        // stays.
        const double score = std::fabs(l - length) + norm((a + b) * 0.5 - point);
        if (!kept || score < kept_score) {
            kept = Segment{a, b};
            kept_score = score;
        }
    }
    return kept;
}

// The part of the segment that the hint's edge covers.
Segment edge_span(const Segment& segment, const TopoHint& hint) {
    const auto& [s, e] = segment;
    const double l = norm(e - s);
    if (!std::isfinite(l) || l <= 1e-9) return segment;
    const Vec2 u = (e - s) * (1.0 / l);
    const double h = dot(flat(hint.point) - s, u);
    // Half the measure is held between zero and half the edge, and the ends are clamped to the
    // edge. With an edge from (0,0) to (10,0), point (3,0) and measure 4, the span is (1,0) to
    // (5,0). It keeps the outline's direction, not the hint's, which inward_normal relies on.
    const double half = std::min(std::max(hint.measure / 2, 0.0), l / 2);
    return {s + u * std::clamp(h - half, 0.0, l), s + u * std::clamp(h + half, 0.0, l)};
}

// Segment i belongs to hint i, so chain indices can be used on the result. One unmatched hint
// fails the whole chain.
std::expected<std::vector<Segment>, CadError> chain_segments(const std::vector<Vec2>& outline,
                                                             std::span<const TopoHint> chain) {
    std::vector<Segment> segments;
    segments.reserve(chain.size());
    for (const TopoHint& hint : chain) {
        auto edge = find_outline_edge(outline, flat(hint.point), hint.measure, hint.direction);
        if (!edge) return std::unexpected(CadError::other("flat pattern miter edge is unresolved"));
        segments.push_back(edge_span(*edge, hint));
    }
    return segments;
}

bool near(const Vec2& a, const Vec2& b) { return norm(a - b) <= 1e-6; }
// Compares ends in every pairing, since chain order need not follow the outline's direction.
bool shares_end(const Segment& s, const Segment& t) {
    return near(s.first, t.first) || near(s.first, t.second) || near(s.second, t.first) || near(s.second, t.second);
}

struct ChainCorners {
    bool start_corner = false;
    bool end_corner = false;
};

// Which ends of segment `index` are corners: a perpendicular neighbour meets them.
std::expected<ChainCorners, CadError> miter_chain_corners(const std::vector<Segment>& segments, std::size_t index) {
    if (index >= segments.size())
        return std::unexpected(CadError::other("flat pattern miter chain segment is missing"));
    // Only consecutive segments must touch. The last and the first are not compared, so a closed
    // chain is treated like an open one, and a single segment passes.
    for (std::size_t k = 0; k + 1 < segments.size(); ++k) {
        if (!shares_end(segments[k], segments[k + 1])) {
            return std::unexpected(CadError::other("flat pattern miter chain is not connected"));
        }
    }
    ChainCorners corners;
    const auto& [a, b] = segments[index];
    const Vec2 d = unit(b - a);
    auto examine = [&](const Segment& neighbour) {
        // Only a right angle makes a corner: the cosine must be within 1e-6 of zero. The negated
        // form also turns away the NaN that a zero-length neighbour gives.
        if (!(std::fabs(dot(d, unit(neighbour.second - neighbour.first))) <= 1e-6)) return;
        const bool at_start = near(neighbour.first, a) || near(neighbour.second, a);
        const bool at_end = near(neighbour.first, b) || near(neighbour.second, b);
        // A neighbour touching both ends is counted at the start only.
        if (at_start) {
            corners.start_corner = true;
        } else if (at_end) {
            corners.end_corner = true;
        }
    };
    if (index > 0) examine(segments[index - 1]);
    if (index + 1 < segments.size()) examine(segments[index + 1]);
    return corners;
}
// ---- end of STAND-IN -----------------------------------------------------------------------------

Vec2 inward_normal(const Vec2& d, bool counter_clockwise) {
    // Turns the direction a quarter turn to the left for a counter-clockwise outline, to the right
    // otherwise. The bottom edge of a counter-clockwise square runs along (1,0) and gets (0,1),
    // which points into the square. The direction must therefore follow the outline.
    return counter_clockwise ? Vec2{-d[1], d[0]} : Vec2{d[1], -d[0]};
}

// The inward normal of the first neighbour (i - 1, then i + 1) with an end point at `corner`.
std::optional<Vec2> neighbour_normal(const std::vector<Segment>& segments, std::size_t index, const Vec2& corner,
                                     bool counter_clockwise) {
    auto meets = [&](std::size_t k) { return near(segments[k].first, corner) || near(segments[k].second, corner); };
    std::optional<std::size_t> neighbour;
    if (index > 0 && meets(index - 1)) {
        neighbour = index - 1;
    } else if (index + 1 < segments.size() && meets(index + 1)) {
        neighbour = index + 1;
    }
    if (!neighbour) return std::nullopt;
    const Segment& s = segments[*neighbour];
    return inward_normal(unit(s.second - s.first), counter_clockwise);
}

// Joins the corner flags with the neighbours' normals. An end is marked joined only together with
// its normal; other ends keep the defaults of EdgeEndNormals.
std::expected<EdgeEndNormals, CadError> end_normals(const std::vector<Segment>& segments, std::size_t index,
                                                    bool counter_clockwise) {
    auto corners = miter_chain_corners(segments, index);
    if (!corners) return std::unexpected(corners.error());
    EdgeEndNormals out;
    const auto& [start, end] = segments[index];
    if (corners->start_corner) {
        if (auto n = neighbour_normal(segments, index, start, counter_clockwise)) {
            out.start_joined = true;
            out.start_normal = *n;
        }
    }
    if (corners->end_corner) {
        if (auto n = neighbour_normal(segments, index, end, counter_clockwise)) {
            out.end_joined = true;
            out.end_normal = *n;
        }
    }
    return out;
}

PolygonSet region_of(const FlatLoop& loop) { return {polygon_from_ring(loop.points)}; }

// Shared by a real overlap and by a polygon operation that fails, so callers cannot tell the two
// apart.
CadError tabs_overlap_error() {
    return CadError::other(
        "flat pattern developed tabs overlap the base panel; shorten or reposition the chained flanges before "
        "exporting");
}

}  // namespace

std::expected<void, CadError> check_tab_overlap(std::span<const FlatLoop> outlines, std::size_t base_count,
                                                std::span<const std::size_t> excluded,
                                                std::span<const std::size_t> tabs) {
    auto outline = [&](std::size_t index) -> const FlatLoop& {
        if (index >= outlines.size()) {
            // An index in the excluded or tab list must name an outline; a wrong one stops here,
            // while a base count that is too large is merely cut to the number of outlines.
            fatal(fmt::format("tab overlap check given outline {} of {}", index, outlines.size()));
        }
        return outlines[index];
    };
    // The polygon operations refuse coordinates that are not finite or too large; such an outline
    // has no measurable overlap, which counts as an overlap.
    PolygonSet base;
    for (std::size_t i = 0; i < std::min(base_count, outlines.size()); ++i) {
        // With exclusive or, an outline nested in another becomes a hole: a 2 by 2 loop inside a
        // 10 by 10 one leaves 96, where a union would give 100.
        auto next = polygon_xor(base, region_of(outlines[i]));
        if (!next) return std::unexpected(tabs_overlap_error());
        base = std::move(*next);
    }
    PolygonSet removed;
    for (std::size_t j : excluded) {
        auto next = polygon_union(removed, region_of(outline(j)));
        if (!next) return std::unexpected(tabs_overlap_error());
        removed = std::move(*next);
    }
    auto panel = polygon_difference(base, removed);
    if (!panel) return std::unexpected(tabs_overlap_error());
    for (std::size_t t : tabs) {
        // The excluded regions are taken from the tab as well as from the panel, so an overlap
        // lying inside them does not count.
        auto tab = polygon_difference(region_of(outline(t)), removed);
        if (!tab) return std::unexpected(tabs_overlap_error());
        auto overlap = polygon_intersection(*panel, *tab);
        if (!overlap) return std::unexpected(tabs_overlap_error());
        auto area = polygon_set_area(*overlap);
        // The small allowance lets a tab share an edge with the panel, since mere contact has no
        // area.
        if (!area || !std::isfinite(*area) || *area > 1e-12) return std::unexpected(tabs_overlap_error());
    }
    return {};
}

std::expected<EdgeEndNormals, CadError> panel_edge_end_normals(const FlatLoop& outline, std::span<const TopoHint> chain,
                                                               std::size_t index) {
    // An outline of zero area counts as counter-clockwise.
    const bool counter_clockwise = outline_signed_area(outline.points) >= 0;
    auto segments = chain_segments(outline.points, chain);
    if (!segments) return std::unexpected(segments.error());
    return end_normals(*segments, index, counter_clockwise);
}

std::expected<std::vector<Vec2>, CadError> panel_corner_insets(const FlatLoop& outline, std::span<const TopoHint> chain,
                                                               double distance) {
    const bool counter_clockwise = outline_signed_area(outline.points) >= 0;
    std::vector<Vec2> out;
    if (chain.empty()) return out;
    auto segments = chain_segments(outline.points, chain);
    if (!segments) return std::unexpected(segments.error());
    // A corner is usually reached from both segments that form it and gives the same point twice;
    // points within 1e-7 of one already held are dropped.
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
        // Adding both normals moves the corner inward from both edges at once. At corner (0,0) of
        // a counter-clockwise square, the bottom edge gives (0,1) and the left edge (1,0), so
        // distance 2 yields (2,2).
        if (ends->start_joined) add(start + (n + ends->start_normal) * distance);
        if (ends->end_joined) add(end + (n + ends->end_normal) * distance);
    }
    return out;
}

std::expected<BendLineEnds, CadError> bend_line_endpoints(const TopoHint& hint) {
    if (!hint.direction) return std::unexpected(CadError::other("flat pattern sketched bend line has no direction"));
    const Vec2 d = flat(*hint.direction);
    // The direction is judged by its x, y part alone, so a line along z is refused as degenerate.
    if (!(dot(d, d) >= 1e-12) || !std::isfinite(hint.measure) || !(hint.measure > 0)) {
        return std::unexpected(CadError::other("flat pattern sketched bend line is degenerate"));
    }
    const Vec2 u = unit(d);
    const Vec2 mid = flat(hint.point);
    const double h = hint.measure / 2;
    // The hint's point is the middle of the line, and the third value is the normal to the left of
    // its direction. Point (5,5), direction (2,0) and measure 4 give (3,5), (7,5) and (0,1).
    return BendLineEnds{mid - u * h, mid + u * h, Vec2{-u[1], u[0]}};
}

// Compares without tolerance, unlike near: 0.0 matches -0.0, and a NaN coordinate matches nothing.
bool holds_point_exactly(std::span<const Vec2> points, const Vec2& p) {
    return std::any_of(points.begin(), points.end(), [&](const Vec2& q) { return q[0] == p[0] && q[1] == p[1]; });
}

}  // namespace cad
