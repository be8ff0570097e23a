/*
 * Matches the edges of one projection of a view to those of another and carries stored edge points
 * and dimensions across the match. Edges are first reduced to a line, a circle or arc, or nothing;
 * reassociate_edge_refs compares those shapes in two passes and returns a map indexed by old edge.
 * The reattach functions look an edge up in that map, then place the point index on the new edge
 * with map_point. An ambiguous match is left empty, and callers see it as EdgeNotFound.
 */
#include "file_io/edge_reassociation.h"
#include "file_io/drawing_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "file_io/dimension_measure.h"
#include "file_io/drawing_sheets.h"

namespace cad {

namespace {

double dist(Point2 a, Point2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

struct Tolerances {
    double diag;
    double tol;
    double tol2;
};

// A view without extents counts as 0, so the tolerances derived from it drop to their 1e-6 floors.
double diagonal(const DrawingView& view) {
    const std::optional<SheetBox> box = view_extents(view);
    if (!box) return 0;
    return std::hypot(box->max.x - box->min.x, box->max.y - box->min.y);
}

// Looks only at the first and last points, so `p` must not be empty. The offset is the signed
// distance of the line from the origin. Ends that meet give None; the negated comparison also
// turns away a NaN length.
EdgeShape line_test(const std::vector<Point2>& p) {
    const Point2 v{p.back().x - p.front().x, p.back().y - p.front().y};
    const double len = std::hypot(v.x, v.y);
    if (!(len >= 1e-6)) return edge_shape::None{};
    Point2 u{v.x / len, v.y / len};
    // One sign per direction, so an edge drawn backwards gives the same line: (0,2) to (-3,2) has
    // u = (-1,0), flipped to (1,0), and offset 2, just as (-3,2) to (0,2) has.
    if (u.x < -1e-6 || (u.y < 0 && std::abs(u.x) <= 1e-6)) u = {-u.x, -u.y};
    return edge_shape::Line{u.x * p.front().y - u.y * p.front().x, u};
}

// Lower is better. `secondary` counts only when the primaries are practically equal.
struct Score {
    double primary;
    double secondary;
};

Score edge_shape_score(const ViewEdge& a, const EdgeShape& sa, const ViewEdge& b, const EdgeShape& sb) {
    const Point2 a0 = a.points.front(), a1 = a.points.back(), b0 = b.points.front(), b1 = b.points.back();
    // The smaller sum of the two end pairings, so the point order of either edge does not matter.
    const double ends = std::min(dist(a0, b0) + dist(a1, b1), dist(a0, b1) + dist(a1, b0));
    const auto* la = std::get_if<edge_shape::Line>(&sa);
    const auto* lb = std::get_if<edge_shape::Line>(&sb);
    if (la && lb) return {std::abs(la->offset - lb->offset), ends};
    const auto* ca = std::get_if<edge_shape::Circle>(&sa);
    const auto* cb = std::get_if<edge_shape::Circle>(&sb);
    // A closed circle may start anywhere on its rim, so its end points say nothing and are left
    // out.
    if (ca && cb) return {dist(ca->centre, cb->centre), std::abs(ca->radius - cb->radius) + (ca->closed ? 0 : ends)};
    return {INFINITY, INFINITY};
}

// Picks the candidate that beats every other one, or nothing. With tol 2, d is 0.002: primaries
// 0.1 and 0.5 give the first, since 0.1 < 0.125; 0.2 and 0.5 give nothing, as the gap is too large
// for the secondary to decide.
std::optional<std::size_t> pick_dominant_candidate(const std::vector<std::pair<std::size_t, Score>>& candidates,
                                                   double tol) {
    const double d = 0.001 * tol;
    auto beats = [d](const Score& p, const Score& q) {
        return (p.primary < 0.25 * q.primary && q.primary - p.primary > d) ||
               (p.secondary < 0.25 * q.secondary && std::abs(p.primary - q.primary) <= d &&
                q.secondary - p.secondary > d);
    };
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        bool all = true;
        for (std::size_t j = 0; j < candidates.size() && all; ++j)
            if (i != j && !beats(candidates[i].second, candidates[j].second)) all = false;
        if (all) return candidates[i].first;
    }
    return std::nullopt;
}

bool is_none(const EdgeShape& s) { return std::holds_alternative<edge_shape::None>(s); }

// The point index on the new edge keeping its relative place along the edge.
std::uint64_t map_point(const ViewEdge& a, const ViewEdge& b, std::uint64_t point) {
    const std::size_t na = a.points.size();
    const std::size_t nb = b.points.size();
    if (na < 2 || nb < 2) return 0;
    // A point past the end is clamped to the last one. Point 1 of 5 gives k = 0.25, which on a new
    // edge of 9 points is 2, or 6 when the edge runs the other way.
    const double k = static_cast<double>(std::min<std::uint64_t>(point, na - 1)) / static_cast<double>(na - 1);
    const auto x = static_cast<std::uint64_t>(std::round(static_cast<double>(nb - 1) * k));
    const bool reversed = dist(a.points.front(), b.points.front()) > dist(a.points.front(), b.points.back());
    return reversed ? nb - 1 - x : x;
}

// Returns a reference into `kind`, so writing to it moves that endpoint. The index must follow the
// order of dimension_endpoints: for a kind with an origin, 0 is the origin and i is target i - 1.
EdgePoint& endpoint_at(DimensionKind& kind, std::size_t i) {
    return std::visit(
        [i](auto& k) -> EdgePoint& {
            if constexpr (requires { k.a; }) {
                return i == 0 ? k.a : k.b;
            } else if constexpr (requires { k.edge; }) {
                return k.edge;
            } else if constexpr (requires { k.origin; }) {
                return i == 0 ? k.origin : k.targets[i - 1];
            } else {
                static EdgePoint none;
                return none;
            }
        },
        kind);
}

}  // namespace

std::string_view reattach_failure_text(ReattachReason reason) {
    switch (reason) {
        case ReattachReason::NotAttached: return "this dimension is not attached to view geometry";
        case ReattachReason::ViewMismatch: return "this item's saved view no longer matches this sheet";
        case ReattachReason::EdgeNotFound:
            return "the attached edge was not found after refresh; the geometry it was attached to may have been "
                   "deleted or changed too much to match";
    }
    return "";
}

// Tries a circle first and falls back to the straight line between the ends. Fewer than two points
// give None.
EdgeShape fit_circle_to_points(const ViewEdge& edge) {
    const std::vector<Point2>& p = edge.points;
    const std::size_t n = p.size();
    if (n < 2) return edge_shape::None{};
    if (n >= 3) {
        // Samples a third of the way apart rather than the two ends, because on a closed edge the
        // ends coincide and fix no circle.
        const auto circle = circle_through_points(p[0], p[n / 3], p[2 * n / 3]);
        if (circle && std::isfinite(circle->radius) && circle->radius >= 1e-6) {
            const Point2 c = circle->center;
            const double r = circle->radius;
            bool round = edge_is_near_circle(edge);
            // Second chance for edges that edge_is_near_circle turns down: all points must lie
            // within 3% of the radius from the circle. At least five points are needed, since
            // three of them define the circle and fit it by construction.
            if (!round && n >= 5) {
                const bool on_circle =
                    std::ranges::all_of(p, [&](const Point2& q) { return std::abs(dist(q, c) - r) <= 0.03 * r; });
                if (on_circle) {
                    const double l = dist(p[0], p[n - 1]);
                    if (l < 1e-6) {
                        round = true;
                    } else {
                        // An almost straight edge also fits some huge circle, so the points must
                        // bow away from the chord by at least 1% of its length. Radius 100 with
                        // chord 10 bows about 0.125 and is an arc; with chord 4 it bows about
                        // 0.02, under 0.04, and becomes a line.
                        const Point2 u{(p[n - 1].x - p[0].x) / l, (p[n - 1].y - p[0].y) / l};
                        double g = 0;
                        for (const Point2& q : p)
                            g = std::max(g, std::abs((q.x - p[0].x) * u.y - (q.y - p[0].y) * u.x));
                        round = g >= 0.01 * l;
                    }
                }
            }
            if (round) {
                // Closed if the gap between the ends is no more than 1.5 times the longest step.
                // This accepts loops that repeat their first point (gap 0) and loops that stop one
                // step short of it.
                double s = 0;
                for (std::size_t i = 0; i + 1 < n; ++i) s = std::max(s, dist(p[i], p[i + 1]));
                return edge_shape::Circle{dist(p[0], p[n - 1]) <= std::max(1.5 * s, 0.001 * r), c, r};
            }
        }
    }
    return line_test(p);
}

// The result has one entry per old edge. It need not be one-to-one: the first pass may give
// several old edges the same new edge.
EdgeMap reassociate_edge_refs(const DrawingView& a, const DrawingView& b) {
    const double diag = std::max(diagonal(a), diagonal(b));
    // For a diagonal of 500, tol is 10, the distance geometry may shift, and tol2 is 0.005, the
    // distance at which two ends count as touching.
    const double tol = std::max(0.02 * diag, 1e-6);
    const double tol2 = std::max(1e-5 * diag, 1e-6);
    std::vector<EdgeShape> sa, sb;
    for (const ViewEdge& e : b.edges) sb.push_back(fit_circle_to_points(e));
    for (const ViewEdge& e : a.edges) sa.push_back(fit_circle_to_points(e));

    EdgeMap map(a.edges.size());
    for (std::size_t i = 0; i < a.edges.size(); ++i) {
        const ViewEdge& old_edge = a.edges[i];
        // A source identifier found exactly once in the new view settles the match, whatever the
        // shape or visibility. One that is not found falls through to the shape comparison.
        if (old_edge.source_edge_id) {
            std::optional<std::size_t> first;
            bool twice = false;
            for (std::size_t j = 0; j < b.edges.size(); ++j)
                if (b.edges[j].source_edge_id == old_edge.source_edge_id) {
                    if (first) {
                        twice = true;
                        break;
                    }
                    first = j;
                }
            // Several new edges share the identifier, so the shape comparison is skipped; only the
            // second pass can still map this edge.
            if (twice) continue;
            if (first) {
                map[i] = first;
                continue;
            }
        }
        if (is_none(sa[i])) continue;
        std::vector<std::pair<std::size_t, Score>> candidates;
        for (std::size_t j = 0; j < b.edges.size(); ++j) {
            if (is_none(sb[j]) || b.edges[j].visible != old_edge.visible) continue;
            bool agree = false;
            if (const auto* ca = std::get_if<edge_shape::Circle>(&sa[i])) {
                const auto* cb = std::get_if<edge_shape::Circle>(&sb[j]);
                agree = cb && cb->closed == ca->closed && dist(ca->centre, cb->centre) <= tol;
            } else if (const auto* la = std::get_if<edge_shape::Line>(&sa[i])) {
                const auto* lb = std::get_if<edge_shape::Line>(&sb[j]);
                // A dot product of 0.95 allows about 18 degrees between the directions.
                agree = lb && la->direction.x * lb->direction.x + la->direction.y * lb->direction.y >= 0.95 &&
                        std::abs(la->offset - lb->offset) <= tol;
            }
            if (agree) candidates.emplace_back(j, edge_shape_score(old_edge, sa[i], b.edges[j], sb[j]));
        }
        // A lone candidate is taken as it is; among several, one must clearly dominate or the edge
        // stays unmapped for now.
        if (candidates.size() == 1) map[i] = candidates[0].first;
        else if (candidates.size() > 1) map[i] = pick_dominant_candidate(candidates, tol);
    }

    // The second pass reads neighbours from this frozen copy, so its matches cannot depend on one
    // another or on edge order. New edges already claimed are not offered again.
    const EdgeMap first_pass = map;
    std::vector<bool> claimed(b.edges.size(), false);
    for (const auto& m : first_pass)
        if (m) claimed[*m] = true;

    // Tests whether old end `p` can have become new end `q`. Every mapped edge that touched `p`
    // must now touch `q` through its new edge. The end may then have moved by more than tol, but
    // only if it has such a neighbour and the other end stayed within tol: with tol 10, a line
    // stretched by 30 at one end still passes.
    auto keeps_neighbours = [&](std::size_t ai, Point2 p, Point2 q, bool other_close) {
        std::vector<std::size_t> neighbours;
        for (std::size_t k = 0; k < a.edges.size(); ++k) {
            const ViewEdge& e = a.edges[k];
            if (k == ai || e.visible != a.edges[ai].visible || e.points.size() < 2 || !first_pass[k]) continue;
            if (dist(e.points.front(), p) <= tol2 || dist(e.points.back(), p) <= tol2)
                neighbours.push_back(*first_pass[k]);
        }
        for (const std::size_t j : neighbours) {
            const ViewEdge& e = b.edges[j];
            if (e.points.size() < 2 || !(dist(e.points.front(), q) <= tol2 || dist(e.points.back(), q) <= tol2))
                return false;
        }
        return dist(p, q) <= tol || (!neighbours.empty() && other_close);
    };
    // Tries the ends in the same order, then swapped. A pairing with both ends beyond tol could
    // not pass anyway, so that test comes first and spares the neighbour scans.
    auto line_ends_correspond = [&](std::size_t ai, std::size_t bj) {
        const Point2 a0 = a.edges[ai].points.front(), a1 = a.edges[ai].points.back();
        const Point2 b0 = b.edges[bj].points.front(), b1 = b.edges[bj].points.back();
        if ((dist(a0, b0) <= tol || dist(a1, b1) <= tol) && keeps_neighbours(ai, a0, b0, dist(a1, b1) <= tol) &&
            keeps_neighbours(ai, a1, b1, dist(a0, b0) <= tol))
            return true;
        return (dist(a0, b1) <= tol || dist(a1, b0) <= tol) && keeps_neighbours(ai, a0, b1, dist(a1, b0) <= tol) &&
               keeps_neighbours(ai, a1, b0, dist(a0, b1) <= tol);
    };
    // Second pass, for edges still unmapped. Matches are only proposed here, so that conflicts can
    // be seen before any is written.
    std::vector<std::optional<std::size_t>> proposals(a.edges.size());
    for (std::size_t i = 0; i < a.edges.size(); ++i) {
        if (first_pass[i] || is_none(sa[i])) continue;
        std::optional<std::size_t> found;
        int count = 0;
        // Stops at the second match, since two already make the edge ambiguous.
        for (std::size_t j = 0; j < b.edges.size() && count < 2; ++j) {
            if (is_none(sb[j]) || claimed[j] || b.edges[j].visible != a.edges[i].visible) continue;
            bool agree = false;
            if (const auto* ca = std::get_if<edge_shape::Circle>(&sa[i])) {
                const auto* cb = std::get_if<edge_shape::Circle>(&sb[j]);
                // Looser on position than the first pass but bounded on size: radius 5 may become
                // 7, but not 9, because 5 * 1.6 = 8.
                agree = cb && cb->closed == ca->closed &&
                        std::min(ca->radius, cb->radius) * 1.6 >= std::max(ca->radius, cb->radius) &&
                        dist(ca->centre, cb->centre) <= 0.1 * diag;
            } else if (std::holds_alternative<edge_shape::Line>(sa[i])) {
                agree = std::holds_alternative<edge_shape::Line>(sb[j]) && line_ends_correspond(i, j);
            }
            if (agree) {
                ++count;
                found = j;
            }
        }
        if (count == 1) proposals[i] = found;
    }
    for (std::size_t i = 0; i < proposals.size(); ++i) {
        if (!proposals[i]) continue;
        // When several old edges propose the same new edge, none of them gets it.
        const bool shared = std::ranges::count(proposals, proposals[i]) > 1;
        if (!shared) map[i] = proposals[i];
    }
    return map;
}

// Builds the whole map for one lookup; to move many edges, build it once with
// reassociate_edge_refs.
std::expected<std::size_t, ReattachFailure> map_edge_index(const DrawingView& a, const DrawingView& b,
                                                           std::uint64_t index) {
    const EdgeMap map = reassociate_edge_refs(a, b);
    if (index >= map.size() || !map[index])
        return std::unexpected(ReattachFailure{ReattachReason::EdgeNotFound, 0, 0, index});
    return *map[index];
}

// `map` must come from the same `a` and `b`, because its values index `b.edges` unchecked.
std::expected<EdgePoint, ReattachFailure> reattach_edge_point(const DrawingView& a, const DrawingView& b,
                                                              const EdgeMap& map, const EdgePoint& ep) {
    if (ep.view != a.id) return std::unexpected(ReattachFailure{ReattachReason::ViewMismatch, a.id, ep.view, 0});
    const ReattachFailure not_found{ReattachReason::EdgeNotFound, 0, 0, ep.edge};
    if (ep.edge >= map.size() || !map[ep.edge] || ep.edge >= a.edges.size()) return std::unexpected(not_found);
    const std::size_t j = *map[ep.edge];
    // The centre is a marker, not a point index, so it must not reach map_point. It survives only
    // if the new edge is still near a circle.
    if (ep.point == kEdgeCentre) {
        if (!edge_is_near_circle(b.edges[j])) return std::unexpected(not_found);
        return EdgePoint{b.id, j, kEdgeCentre};
    }
    return EdgePoint{b.id, j, map_point(a.edges[ep.edge], b.edges[j], ep.point)};
}

// Takes bare indices without a view id, so unlike reattach_edge_point it cannot report
// ViewMismatch.
std::expected<std::pair<std::uint64_t, std::uint64_t>, ReattachFailure> reattach_annotation_point(const DrawingView& a,
                                                                                                  const DrawingView& b,
                                                                                                  std::uint64_t edge,
                                                                                                  std::uint64_t point) {
    const EdgeMap map = reassociate_edge_refs(a, b);
    if (edge >= map.size() || !map[edge])
        return std::unexpected(ReattachFailure{ReattachReason::EdgeNotFound, 0, 0, edge});
    const std::size_t j = *map[edge];
    return std::pair<std::uint64_t, std::uint64_t>{j, map_point(a.edges[edge], b.edges[j], point)};
}

// Succeeds only if every endpoint moves. Otherwise the error carries the first failure and a copy
// in which the endpoints that could move have moved.
std::expected<Dimension, DimensionReattachFailure> reattach_dimension(const Dimension& dimension, const DrawingView& a,
                                                                      const DrawingView& b) {
    if (std::holds_alternative<dimension_kind::Overall>(dimension.kind))
        return std::unexpected(DimensionReattachFailure{ReattachFailure{ReattachReason::NotAttached}, dimension});
    const std::vector<EdgePoint> endpoints = dimension_endpoints(dimension.kind);
    // Endpoints given up earlier are not tried again: their index may date from an older view and
    // could now hit an unrelated edge. An unresolved dimension that lists no valid endpoint has
    // all of them given up.
    std::vector<bool> given_up(endpoints.size(), false);
    if (dimension.unresolved) {
        bool any = false;
        for (const std::uint64_t i : dimension.unresolved_endpoints)
            if (i < endpoints.size()) {
                given_up[i] = true;
                any = true;
            }
        if (!any) given_up.assign(endpoints.size(), true);
    }
    const EdgeMap map = reassociate_edge_refs(a, b);
    Dimension copy = dimension;
    std::vector<std::uint64_t> failed;
    std::optional<ReattachFailure> first;
    for (std::size_t i = 0; i < endpoints.size(); ++i) {
        std::expected<EdgePoint, ReattachFailure> moved =
            given_up[i] ? std::expected<EdgePoint, ReattachFailure>(
                              std::unexpected(ReattachFailure{ReattachReason::EdgeNotFound, 0, 0, endpoints[i].edge}))
                        : reattach_edge_point(a, b, map, endpoints[i]);
        if (moved) {
            endpoint_at(copy.kind, i) = *moved;
        } else {
            // The failed endpoint keeps its old reference in the copy.
            failed.push_back(i);
            if (!first) first = moved.error();
        }
    }
    if (!first) {
        copy.unresolved.reset();
        copy.unresolved_endpoints.clear();
        return copy;
    }
    copy.unresolved_endpoints = std::move(failed);
    return std::unexpected(DimensionReattachFailure{*first, std::move(copy)});
}

}  // namespace cad
