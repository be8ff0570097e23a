/*
 * Carries references to view edges from an old state of a drawing view to a new one.
 * `reassociate_edge_refs` builds a map from old to new edge indices in two passes: a strict one by
 * source identifier or by shape and place, then a looser one that leans on the neighbours the
 * first pass matched. The reattach functions read that map to move edge points, annotation points
 * and whole dimensions, so it must come from the same two views they are given. An old edge
 * without a match has an empty entry, which they report as `EdgeNotFound`.
 */
#include "drawing/edge_reassociation.h"
#include "drawing/drawing_layout.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <unordered_map>

#include "drawing/dimension_measure.h"
#include "drawing/drawing_sheets.h"

namespace cad {

namespace {

double dist(Point2 a, Point2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

struct Tolerances {
    double diag;
    double tol;
    double tol2;
};

// A view without extents counts as size 0, which leaves the tolerances at their fixed lower
// limits.
double diagonal(const DrawingView& view) {
    const std::optional<SheetBox> box = view_extents(view);
    if (!box) return 0;
    return std::hypot(box->max.x - box->min.x, box->max.y - box->min.y);
}

// Describes the straight line through the first and last point by a unit direction and a signed
// offset from the origin; points between them are not looked at. Ends closer than 1e-6 give no
// direction and so no shape.
EdgeShape line_test(const std::vector<Point2>& p) {
    const Point2 v{p.back().x - p.front().x, p.back().y - p.front().y};
    const double len = std::hypot(v.x, v.y);
    if (!(len >= 1e-6)) return edge_shape::None{};
    Point2 u{v.x / len, v.y / len};
    // Turns the direction to the right, or upwards when vertical, before the offset is taken, so
    // that drawing order does not matter: (0, 5) to (10, 5) and its reverse both give direction
    // (1, 0) and offset 5.
    if (u.x < -1e-6 || (u.y < 0 && std::abs(u.x) <= 1e-6)) u = {-u.x, -u.y};
    return edge_shape::Line{u.x * p.front().y - u.y * p.front().x, u};
}

// How far apart two shapes are, smaller being closer. `primary` compares where they lie (line
// offset or circle centre); `secondary` separates shapes that lie equally close, by their ends or
// radius.
struct Score {
    double primary;
    double secondary;
};

// Both edges need at least one point. The ends are paired both ways round and the smaller sum
// counts, since the new edge may run in reverse. A closed circle leaves its ends out, as its start
// can be anywhere on it; shapes of different kinds score infinitely far.
Score edge_shape_score(const ViewEdge& a, const EdgeShape& sa, const ViewEdge& b, const EdgeShape& sb) {
    const Point2 a0 = a.points.front(), a1 = a.points.back(), b0 = b.points.front(), b1 = b.points.back();
    const double ends = std::min(dist(a0, b0) + dist(a1, b1), dist(a0, b1) + dist(a1, b0));
    const auto* la = std::get_if<edge_shape::Line>(&sa);
    const auto* lb = std::get_if<edge_shape::Line>(&sb);
    if (la && lb) return {std::abs(la->offset - lb->offset), ends};
    const auto* ca = std::get_if<edge_shape::Circle>(&sa);
    const auto* cb = std::get_if<edge_shape::Circle>(&sb);
    if (ca && cb) return {dist(ca->centre, cb->centre), std::abs(ca->radius - cb->radius) + (ca->closed ? 0 : ends)};
    return {INFINITY, INFINITY};
}

// Returns the candidate that clearly beats every other one, or nothing. Beating takes less than a
// quarter of the other's primary score, or of its secondary score when the primaries are level.
// Primaries 0.1 and 0.5 give a winner (0.1 < 0.125); 0.2 and 0.5 do not. The margin `d` keeps
// rounding noise, such as 0 against 1e-12, from deciding.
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

// Two edges drawn over one another: the same points within `tol2`, in the same or the reverse
// order. A view often holds several (the hidden lines of holes in a row, seen from the side).
bool same_drawn_edge(const ViewEdge& a, const ViewEdge& b, double tol2) {
    if (a.visible != b.visible || a.points.size() != b.points.size()) return false;
    const std::size_t n = a.points.size();
    auto along = [&](bool reversed) {
        for (std::size_t k = 0; k < n; ++k)
            if (dist(a.points[k], b.points[reversed ? n - 1 - k : k]) > tol2) return false;
        return true;
    };
    return along(false) || along(true);
}

// When no candidate stands out because the best of them are drawn over one another, any of them
// is the line the attachment was on. The old edge's rank among the old edges drawn where it is
// picks the new edge of that rank, so that an unchanged view maps each edge to itself.
std::optional<std::size_t> pick_among_coincident(const DrawingView& a, std::size_t i, const DrawingView& b,
                                                 std::vector<std::pair<std::size_t, Score>> candidates, double tol,
                                                 double tol2) {
    // The same margin as in `pick_dominant_candidate`, so scores that were level there are level
    // here. `candidates` must not be empty, because the smallest one is dereferenced.
    const double d = 0.001 * tol;
    const auto best = std::ranges::min_element(
        candidates, {}, [](const auto& c) { return std::pair(c.second.primary, c.second.secondary); });
    // A copy, because `erase_if` moves the elements that `best` points into.
    const Score top = best->second;
    std::erase_if(candidates, [&](const auto& c) {
        return c.second.primary - top.primary > d || c.second.secondary - top.secondary > d;
    });
    std::vector<std::size_t> tied;
    for (const auto& c : candidates) tied.push_back(c.first);
    std::ranges::sort(tied);
    // Equal scores alone are not enough: if the remaining edges are drawn in different places, the
    // choice would be arbitrary, so none is made.
    for (const std::size_t j : tied)
        if (!same_drawn_edge(b.edges[tied.front()], b.edges[j], tol2)) return std::nullopt;
    std::size_t rank = 0;
    for (std::size_t k = 0; k < i; ++k)
        if (same_drawn_edge(a.edges[k], a.edges[i], tol2)) ++rank;
    // With old edges 4, 7 and 9 drawn over one another, edge 9 has rank 2. If only new edges 5 and
    // 6 are tied, the rank is cut to 1 and picks 6, so surplus old edges share the last new one.
    return tied[std::min(rank, tied.size() - 1)];
}

// The point index on the new edge keeping its relative place along the edge.
std::uint64_t map_point(const ViewEdge& a, const ViewEdge& b, std::uint64_t point) {
    const std::size_t na = a.points.size();
    const std::size_t nb = b.points.size();
    if (na < 2 || nb < 2) return 0;
    // Point 1 of 5 lies at 1/4 of the edge, which on a new edge of 9 points is index 2, or 8 - 2 =
    // 6 when it runs in reverse. An index past the end counts as the last point.
    const double k = static_cast<double>(std::min<std::uint64_t>(point, na - 1)) / static_cast<double>(na - 1);
    const auto x = static_cast<std::uint64_t>(std::round(static_cast<double>(nb - 1) * k));
    const bool reversed = dist(a.points.front(), b.points.front()) > dist(a.points.front(), b.points.back());
    return reversed ? nb - 1 - x : x;
}

// Gives write access to endpoint `i`, which must be counted as `dimension_endpoints` counts it,
// because `reattach_dimension` uses one index for both. The member names of each kind select the
// branch at compile time; for an origin with targets, 0 is the origin and `i` is target `i - 1`.
// The static object only gives kinds without endpoints something to return.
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

// Classifies an edge as circle or arc, line, or nothing. The circle goes through the points at the
// start, one third and two thirds; the last point is avoided because on a closed circle it can
// coincide with the first. What fails the round tests falls through to `line_test`, so an
// irregular curve is treated as its chord.
EdgeShape fit_circle_to_points(const ViewEdge& edge) {
    const std::vector<Point2>& p = edge.points;
    const std::size_t n = p.size();
    if (n < 2) return edge_shape::None{};
    if (n >= 3) {
        const auto circle = circle_through_points(p[0], p[n / 3], p[2 * n / 3]);
        if (circle && std::isfinite(circle->radius) && circle->radius >= 1e-6) {
            const Point2 c = circle->center;
            const double r = circle->radius;
            bool round = edge_is_near_circle(edge);
            // A second chance for arcs the first test rejects: with five points or more, all must
            // lie within 3 % of the radius from the fitted circle.
            if (!round && n >= 5) {
                const bool on_circle =
                    std::ranges::all_of(p, [&](const Point2& q) { return std::abs(dist(q, c) - r) <= 0.03 * r; });
                if (on_circle) {
                    const double l = dist(p[0], p[n - 1]);
                    if (l < 1e-6) {
                        round = true;
                    } else {
                        const Point2 u{(p[n - 1].x - p[0].x) / l, (p[n - 1].y - p[0].y) / l};
                        // `g` is the largest distance of a point from the chord. An arc bulging
                        // less than 1 % of its chord, such as 0.5 over a chord of 100, is taken as
                        // a line, since its centre and radius would swing widely with tiny
                        // changes.
                        double g = 0;
                        for (const Point2& q : p)
                            g = std::max(g, std::abs((q.x - p[0].x) * u.y - (q.y - p[0].y) * u.x));
                        round = g >= 0.01 * l;
                    }
                }
            }
            if (round) {
                double s = 0;
                for (std::size_t i = 0; i + 1 < n; ++i) s = std::max(s, dist(p[i], p[i + 1]));
                // The ends may be up to 1.5 times the longest segment apart in a closed circle, so
                // one that does not repeat its first point still counts: 12 even points on radius
                // 10 have segments and a gap of about 5.18, below 7.76.
                return edge_shape::Circle{dist(p[0], p[n - 1]) <= std::max(1.5 * s, 0.001 * r), c, r};
            }
        }
    }
    return line_test(p);
}

std::vector<std::uint64_t> present_ids(std::span<const std::optional<std::uint64_t>> ids) {
    std::vector<std::uint64_t> out;
    for (const auto& id : ids)
        if (id) out.push_back(*id);
    return out;
}

// Finds the old edges of the given visibility with an end at `anchor` and returns the new edges
// that `table` maps them to. Touching edges without a match are left out, so they neither support
// nor oppose a later decision. `table` is indexed like `edges`.
std::vector<std::size_t> reattach_candidates(std::span<const ViewEdge> edges, std::size_t excluded, bool visible,
                                             Point2 anchor, double tolerance, const EdgeMap& table) {
    std::vector<std::size_t> out;
    for (std::size_t k = 0; k < edges.size(); ++k) {
        const ViewEdge& e = edges[k];
        if (k == excluded || e.visible != visible || e.points.size() <= 1) continue;
        if (!(dist(e.points.front(), anchor) <= tolerance || dist(e.points.back(), anchor) <= tolerance)) continue;
        if (k < table.size() && table[k]) out.push_back(*table[k]);
    }
    return out;
}

namespace {

// How one end of an old line stands against one end of a new line: whether the new edges of the
// old edges meeting it there all meet the new end too, and whether there are any.
struct EndFollow {
    bool neighbours_meet = true;
    bool has_neighbours = false;
};

// Without neighbours the end passes the meeting test but reports that it has none;
// `edge_endpoints_match` needs the difference, since such an end may stay but has nothing to
// justify a move.
EndFollow end_follow(const DrawingView& b, std::span<const std::size_t> neighbours, Point2 q, double tol2) {
    EndFollow out{true, !neighbours.empty()};
    for (const std::size_t j : neighbours) {
        const ViewEdge& e = b.edges[j];
        if (e.points.size() < 2 || !(dist(e.points.front(), q) <= tol2 || dist(e.points.back(), q) <= tol2))
            out.neighbours_meet = false;
    }
    return out;
}

}  // namespace

// Collects for each end of old edge `i` the new counterparts of the edges meeting it. Only
// first-pass matches are used, so the outcome does not depend on the order in which the second
// pass visits edges.
LineEndNeighbours line_end_neighbours(const DrawingView& a, const EdgeMap& first_pass, std::size_t i, double tol2) {
    const ViewEdge& edge = a.edges[i];
    if (edge.points.empty()) return {};
    return {reattach_candidates(a.edges, i, edge.visible, edge.points.front(), tol2, first_pass),
            reattach_candidates(a.edges, i, edge.visible, edge.points.back(), tol2, first_pass)};
}

// Decides whether new edge `j` can continue old line `i`, trying the new edge in both directions.
// Staying in place is judged with the wide `tol`, sharing a vertex with the narrow `tol2`.
bool edge_endpoints_match(const DrawingView& a, const DrawingView& b, const LineEndNeighbours& ends, std::size_t i,
                          std::size_t j, double tol, double tol2) {
    const std::vector<Point2>& pa = a.edges[i].points;
    const std::vector<Point2>& pb = b.edges[j].points;
    if (pa.empty() || pb.empty()) return false;
    // Each end either stays, or moves with the vertex it shares: the old edges meeting it there
    // meet the new end. One end may move so while the other stays (the line grew, shrank or
    // turned about it); both may when both are held so and the line keeps its direction (an end
    // face of a part made wider: its edge moved across, between the two edges that grew to it).
    const auto ends_match = [&](Point2 q0, Point2 q1) {
        const Point2 p0 = pa.front(), p1 = pa.back();
        const EndFollow f0 = end_follow(b, ends.front, q0, tol2);
        const EndFollow f1 = end_follow(b, ends.back, q1, tol2);
        // Matched neighbours must follow even at an end that stays; one that has gone elsewhere
        // rules the pairing out.
        if (!f0.neighbours_meet || !f1.neighbours_meet) return false;
        const bool stays0 = dist(p0, q0) <= tol, stays1 = dist(p1, q1) <= tol;
        if (stays0 && stays1) return true;
        // A line from (0, 0) to (10, 0) that now ends at (15, 0) passes if, beyond `tol`, an edge
        // that met it at (10, 0) has a counterpart ending at (15, 0).
        if (stays0 || stays1) return (stays0 || f0.has_neighbours) && (stays1 || f1.has_neighbours);
        if (!f0.has_neighbours || !f1.has_neighbours) return false;
        const Point2 u{p1.x - p0.x, p1.y - p0.y}, v{q1.x - q0.x, q1.y - q0.y};
        const double lu = std::hypot(u.x, u.y), lv = std::hypot(v.x, v.y);
        // The cosine must be at least 0.95, about 18° of turn. Its sign counts, so the pairing
        // with swapped ends fails here. Zero lengths are excluded because they would satisfy the
        // comparison as 0 >= 0.
        return lu > 0 && lv > 0 && (u.x * v.x + u.y * v.y) >= 0.95 * lu * lv;
    };
    return ends_match(pb.front(), pb.back()) || ends_match(pb.back(), pb.front());
}

// The looser second pass: for each old edge with a shape but no first-pass match, proposes the one
// untaken new edge of the same visibility that fits. Both shape lists must run parallel to the
// edges of their views. Two old edges may propose the same new edge; the caller settles that.
std::vector<std::optional<std::size_t>> match_edges_by_shape(const DrawingView& a, const DrawingView& b,
                                                             std::span<const EdgeShape> old_shapes,
                                                             std::span<const EdgeShape> new_shapes,
                                                             const EdgeMap& first_pass, const std::vector<bool>& taken,
                                                             const ReassociationTolerances& t) {
    std::vector<std::optional<std::size_t>> out(a.edges.size());
    for (std::size_t i = 0; i < a.edges.size(); ++i) {
        if ((i < first_pass.size() && first_pass[i]) || is_none(old_shapes[i])) continue;
        std::optional<std::size_t> found;
        int count = 0;
        // What meets the old line's ends is the same for every new line tried against it.
        std::optional<LineEndNeighbours> ends;
        // A second fit already makes the old edge ambiguous, so the search stops there and nothing
        // is proposed.
        for (std::size_t j = 0; j < b.edges.size() && count < 2; ++j) {
            if (is_none(new_shapes[j]) || (j < taken.size() && taken[j]) || b.edges[j].visible != a.edges[i].visible)
                continue;
            bool agree = false;
            if (const auto* ca = std::get_if<edge_shape::Circle>(&old_shapes[i])) {
                const auto* cb = std::get_if<edge_shape::Circle>(&new_shapes[j]);
                // A circle may change size and move a little: radius 5 still matches 7 but not 9
                // (5 * 1.6 = 8), with the centre within a tenth of the diagonal.
                agree = cb && cb->closed == ca->closed &&
                        std::min(ca->radius, cb->radius) * 1.6 >= std::max(ca->radius, cb->radius) &&
                        dist(ca->centre, cb->centre) <= 0.1 * t.diag;
            } else {
                if (std::holds_alternative<edge_shape::Line>(new_shapes[j])) {
                    if (!ends) ends = line_end_neighbours(a, first_pass, i, t.tol2);
                    agree = edge_endpoints_match(a, b, *ends, i, j, t.tol, t.tol2);
                }
            }
            if (agree) {
                ++count;
                found = j;
            }
        }
        if (count == 1) out[i] = found;
    }
    return out;
}

// Returns one entry per old edge, holding the index of its new edge or nothing. The first pass may
// give several old edges the same new one; the second only adds edges nobody has claimed.
EdgeMap reassociate_edge_refs(const DrawingView& a, const DrawingView& b) {
    const double diag = std::max(diagonal(a), diagonal(b));
    // Both tolerances follow the larger view: a diagonal of 200 gives 4 for edges that shifted and
    // 0.002 for points that should coincide.
    const double tol = std::max(0.02 * diag, 1e-6);
    const double tol2 = std::max(1e-5 * diag, 1e-6);
    std::vector<EdgeShape> sa, sb;
    for (const ViewEdge& e : b.edges) sb.push_back(fit_circle_to_points(e));
    for (const ViewEdge& e : a.edges) sa.push_back(fit_circle_to_points(e));

    // New edges by source identifier: the first index, and whether a second edge has it too.
    std::unordered_map<std::uint64_t, std::pair<std::size_t, bool>> by_source;
    std::vector<std::optional<std::uint64_t>> old_sources;
    old_sources.reserve(a.edges.size());
    for (const ViewEdge& e : a.edges) old_sources.push_back(e.source_edge_id);
    if (!present_ids(old_sources).empty())
        for (std::size_t j = 0; j < b.edges.size(); ++j)
            if (const auto& id = b.edges[j].source_edge_id) {
                // `try_emplace` keeps the first index, so a repeated identifier only sets the
                // flag.
                const auto [it, inserted] = by_source.try_emplace(*id, j, false);
                if (!inserted) it->second.second = true;
            }

    EdgeMap map(a.edges.size());
    for (std::size_t i = 0; i < a.edges.size(); ++i) {
        const ViewEdge& old_edge = a.edges[i];
        if (old_edge.source_edge_id) {
            // An identifier still present in the new view settles this pass, even if the edge
            // changed shape or visibility. One that has disappeared falls through to the
            // comparison by shape.
            const auto it = by_source.find(*old_edge.source_edge_id);
            if (it != by_source.end()) {
                // Two new edges from one model edge: neither is trusted, and the shape is not
                // tried either.
                if (!it->second.second) map[i] = it->second.first;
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
                // Lines agree by direction and offset alone, so one that grew or slid along itself
                // still qualifies. Segments from (0, 0) to (10, 0) and from (50, 0) to (60, 0)
                // both have offset 0; only the secondary score tells them apart.
                agree = lb && la->direction.x * lb->direction.x + la->direction.y * lb->direction.y >= 0.95 &&
                        std::abs(la->offset - lb->offset) <= tol;
            }
            if (agree) candidates.emplace_back(j, edge_shape_score(old_edge, sa[i], b.edges[j], sb[j]));
        }
        if (candidates.size() == 1) map[i] = candidates[0].first;
        else if (candidates.size() > 1) {
            map[i] = pick_dominant_candidate(candidates, tol);
            if (!map[i]) map[i] = pick_among_coincident(a, i, b, std::move(candidates), tol, tol2);
        }
    }

    // A frozen copy: the neighbour tests and `taken` must see first-pass results only, while `map`
    // goes on to receive the proposals.
    const EdgeMap first_pass = map;
    std::vector<bool> taken(b.edges.size(), false);
    for (const auto& m : first_pass)
        if (m) taken[*m] = true;
    const std::vector<std::optional<std::size_t>> proposals =
        match_edges_by_shape(a, b, sa, sb, first_pass, taken, {diag, tol, tol2});
    // A new edge that two old edges propose is given to neither: the looser match cannot tell
    // which of them it continues.
    std::vector<int> proposed(b.edges.size(), 0);
    for (const auto& p : proposals)
        if (p) ++proposed[*p];
    // If old edges 2 and 5 both propose new edge 7, its count is 2 and both entries stay empty.
    for (std::size_t i = 0; i < proposals.size(); ++i)
        if (proposals[i] && proposed[*proposals[i]] == 1) map[i] = proposals[i];
    return map;
}

// Moves one endpoint from view `a` to view `b`, or says why it cannot. The view is checked first,
// because an edge index means nothing in another view.
std::expected<EdgePoint, ReattachFailure> reattach_edge_point(const DrawingView& a, const DrawingView& b,
                                                              const EdgeMap& map, const EdgePoint& ep) {
    if (ep.view != a.id) return std::unexpected(ReattachFailure{ReattachReason::ViewMismatch, a.id, ep.view, 0});
    const ReattachFailure not_found{ReattachReason::EdgeNotFound, 0, 0, ep.edge};
    if (ep.edge >= map.size() || !map[ep.edge] || ep.edge >= a.edges.size() || *map[ep.edge] >= b.edges.size())
        return std::unexpected(not_found);
    const std::size_t j = *map[ep.edge];
    // The centre is a marker, not a point index, so it must be handled before `map_point`, and it
    // survives only if the new edge is still round.
    if (ep.point == kEdgeCentre) {
        if (!edge_is_near_circle(b.edges[j])) return std::unexpected(not_found);
        return EdgePoint{b.id, j, kEdgeCentre};
    }
    return EdgePoint{b.id, j, map_point(a.edges[ep.edge], b.edges[j], ep.point)};
}

// Does the same for a bare edge and point index. No view identifier comes with them, so the caller
// must make sure that they belong to `a`.
std::expected<std::pair<std::uint64_t, std::uint64_t>, ReattachFailure> reattach_annotation_point(
    const DrawingView& a, const DrawingView& b, const EdgeMap& map, std::uint64_t edge, std::uint64_t point) {
    if (edge >= map.size() || !map[edge] || edge >= a.edges.size() || *map[edge] >= b.edges.size())
        return std::unexpected(ReattachFailure{ReattachReason::EdgeNotFound, 0, 0, edge});
    const std::size_t j = *map[edge];
    return std::pair<std::uint64_t, std::uint64_t>{j, map_point(a.edges[edge], b.edges[j], point)};
}

// Moves the endpoints of a dimension one by one; each may lie in a different view, which
// `views_of` looks up. On failure the error carries a copy in which the endpoints that could be
// moved are already updated and the others are listed, so partial progress is kept.
std::expected<Dimension, DimensionReattachFailure> reattach_dimension(const Dimension& dimension,
                                                                      const EndpointViews& views_of) {
    if (std::holds_alternative<dimension_kind::Overall>(dimension.kind))
        return std::unexpected(DimensionReattachFailure{ReattachFailure{ReattachReason::NotAttached}, dimension});
    const std::vector<EdgePoint> endpoints = dimension_endpoints(dimension.kind);
    // Endpoints lost in an earlier run are not tried again: their edge index was not moved along
    // with the view and may now name an unrelated edge.
    std::vector<bool> given_up(endpoints.size(), false);
    if (dimension.unresolved) {
        bool any = false;
        for (const std::uint64_t i : dimension.unresolved_endpoints)
            if (i < endpoints.size()) {
                given_up[i] = true;
                any = true;
            }
        // An unresolved dimension that lists no usable endpoint gives no hint which ones are good,
        // so all are given up.
        if (!any) given_up.assign(endpoints.size(), true);
    }
    Dimension copy = dimension;
    std::vector<std::uint64_t> failed;
    std::optional<ReattachFailure> first;
    for (std::size_t i = 0; i < endpoints.size(); ++i) {
        // Starts as the endpoint itself, which stays when `views_of` succeeds but has no view pair
        // to offer.
        std::expected<EdgePoint, ReattachFailure> moved = endpoints[i];
        if (given_up[i]) {
            moved = std::unexpected(ReattachFailure{ReattachReason::EdgeNotFound, 0, 0, endpoints[i].edge});
        } else if (const auto pair = views_of(endpoints[i].view); !pair) {
            moved = std::unexpected(pair.error());
        } else if (*pair) {
            moved = reattach_edge_point(*(*pair)->old_view, *(*pair)->new_view, *(*pair)->map, endpoints[i]);
        }
        if (moved) {
            endpoint_at(copy.kind, i) = *moved;
        } else {
            failed.push_back(i);
            // Only the first failure is reported as the reason; the later ones appear just in the
            // index list.
            if (!first) first = moved.error();
        }
    }
    if (!first) {
        // Reached only when every endpoint was moved or kept, so marks from an earlier failure no
        // longer apply.
        copy.unresolved.reset();
        copy.unresolved_endpoints.clear();
        return copy;
    }
    copy.unresolved_endpoints = std::move(failed);
    return std::unexpected(DimensionReattachFailure{*first, std::move(copy)});
}

}  // namespace cad
