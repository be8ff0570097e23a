/*
 * Moves a chain of lines and arcs sideways by a signed distance, where a positive distance lies to
 * the left of travel along a line. A segment first becomes an unbounded line or a circle that
 * remembers the source arc's span; neighbouring primitives are then crossed to find their common
 * corner, while the free ends of an open chain are shifted directly. Finished copies can be
 * checked for degenerate shapes and for crossings away from their joins. Direction comes from each
 * item's `reversed` flag, so a segment can be followed against its stored order. The sketch is
 * only read, no state is kept between calls, and geometric failures come back as `CadError`
 * values.
 */
#include "sketch/offset_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "cad_core/vec_checks.h"
#include "sketch/intersect.h"

namespace cad::sketch {
namespace {

std::unexpected<CadError> fail(const char* text) { return std::unexpected(CadError::other(text)); }

// Turns the direction by a quarter turn counter-clockwise and makes it unit length: (3, 4) gives
// (-0.8, 0.6). The floor on the length turns a zero vector into a zero normal instead of a
// division by zero.
Vec2 left_normal(Vec2 direction) {
    const double len = std::max(norm(direction), 1e-12);
    return {-direction[1] / len, direction[0] / len};
}

// For an arc this would be the chord, not a tangent, so the functions below use it for lines only.
Vec2 travel(const Sketch& sketch, const ChainItem& item) {
    return chain_item_point(sketch, item, ChainEnd::Exit) - chain_item_point(sketch, item, ChainEnd::Entry);
}

// `std::get` throws for anything but an arc, so callers must have ruled out a line first.
const Arc& source_arc(const Sketch& sketch, const ChainItem& item) {
    return std::get<Arc>(sketch.entities.at(item.segment).geo);
}

// Of the candidates, the first nearest to `target`.
std::optional<Vec2> nearest_to(const std::vector<Vec2>& candidates, Vec2 target) {
    std::optional<Vec2> best;
    double best_distance = 0.0;
    for (const Vec2& p : candidates) {
        const double distance = norm(p - target);
        // The strict comparison keeps the earlier candidate on a tie. An empty list leaves the
        // result empty, which is why callers test their list before dereferencing.
        if (!best || distance < best_distance) {
            best = p;
            best_distance = distance;
        }
    }
    return best;
}

// Solves |h + t m|² = radius² for the position t along the unbounded line. With the line through
// (0, 3) along (1, 0) and a circle of radius 5 about (0, 0), the discriminant is 64 and t = -4 or
// 4, giving (-4, 3) and (4, 3). Roots outside the angular span of the source arc are dropped.
std::expected<Vec2, CadError> join_line_arc(const OffsetLine& line, const OffsetArc& arc, Vec2 corner) {
    const Vec2 h = line.point - arc.center;
    const Vec2 m = line.direction;
    const double qa = dot(m, m);
    const double qb = 2.0 * dot(h, m);
    const double qc = dot(h, h) - arc.radius * arc.radius;
    const double disc = qb * qb - 4.0 * qa * qc;
    // Where the chain runs tangentially from a line into an arc, the offset line touches the
    // offset circle, and rounding in the solved geometry can leave it a hair outside. A miss by
    // no more than the tangency tolerance of the circle crossings (1e-7) still touches, at one
    // point.
    const double slack = 4.0 * qa * (2.0 * arc.radius * 1e-7 + 1e-14);
    std::vector<Vec2> on_span;
    if (disc >= -slack && qa > 0.0) {
        // A slightly negative discriminant within the slack counts as zero, so both roots fall on
        // the touching point and the distance test below keeps one.
        const double root = std::sqrt(std::max(disc, 0.0));
        const Vec2 first = line.point + m * ((-qb - root) / (2.0 * qa));
        const Vec2 second = line.point + m * ((-qb + root) / (2.0 * qa));
        std::vector<Vec2> roots{first};
        if (norm(second - first) > 1e-7) roots.push_back(second);
        for (const Vec2& p : roots)
            if (arc_contains_angle(p, arc.center, arc.start, arc.end)) on_span.push_back(p);
    }
    if (on_span.empty()) return fail("offset: offset curves do not meet (try a smaller distance)");
    const Vec2 radial = corner - arc.center;
    // The old corner is pushed radially onto the offset circle to serve as target, so that of two
    // crossings the one on the corner's side is chosen.
    const Vec2 projected = arc.center + radial * (arc.radius / std::max(norm(radial), 1e-12));
    return *nearest_to(on_span, projected);
}

// The crossings of two finished copies (lines and arcs).
std::vector<Vec2> copy_crossings(const EntityGeo& a, const EntityGeo& b) {
    std::vector<Vec2> out;
    const Line* la = std::get_if<Line>(&a);
    const Line* lb = std::get_if<Line>(&b);
    const Arc* aa = std::get_if<Arc>(&a);
    const Arc* ab = std::get_if<Arc>(&b);
    if (la && lb) {
        if (const auto p = segment_segment_intersection(la->start, la->end, lb->start, lb->end)) out.push_back(*p);
        const Vec2 r = la->end - la->start;
        const double len = norm(r);
        if (len > 1e-9) {
            const double tol = std::max(len, 1.0) * 1e-7;
            auto off_line = [&](Vec2 p) { return std::abs(cross(r, p - la->start)) / len; };
            // Both ends of the second segment lie on the first one's line, so the two may overlap
            // along a stretch, not just at a point.
            if (off_line(lb->start) <= tol && off_line(lb->end) <= tol) {
                const double p = dot(lb->start - la->start, r) / (len * len);
                const double q = dot(lb->end - la->start, r) / (len * len);
                const double lo = std::min(p, q);
                const double hi = std::max(p, q);
                // Positions run from 0 to 1 along the first segment, and segments that only touch
                // end to end do not count. For (0, 0)-(4, 0) and (3, 0)-(6, 0) they are 0.75 and
                // 1.5, so the overlap is reported by the single point (3.5, 0).
                if (lo < 0.999999999 && hi > 1e-9 && hi - lo > 1e-9) out.push_back((la->end + lb->start) * 0.5);
            }
        }
        return out;
    }
    if ((la && ab) || (aa && lb)) {
        const Line& l = la ? *la : *lb;
        const Arc& c = aa ? *aa : *ab;
        // The crossings are taken with the full circle, so those outside the arc's span have to be
        // filtered out.
        for (const Vec2& p : segment_circle_intersections(l.start, l.end, c.center, norm(c.start - c.center)))
            if (arc_contains_angle(p, c.center, c.start, c.end)) out.push_back(p);
        return out;
    }
    if (aa && ab) {
        for (const Vec2& p : circle_circle_intersections(aa->center, norm(aa->start - aa->center), ab->center,
                                                         norm(ab->start - ab->center)))
            if (arc_contains_angle(p, aa->center, aa->start, aa->end) &&
                arc_contains_angle(p, ab->center, ab->start, ab->end))
                out.push_back(p);
    }
    return out;
}

// The axis-aligned bounds of a copy (an arc by its whole circle), widened by more than any
// tolerance the crossing tests allow, so that copies whose bounds are apart cannot cross.
struct Bounds {
    Vec2 lo{};
    Vec2 hi{};
};
Bounds bounds_of(const EntityGeo& geo) {
    Bounds b;
    if (const Line* l = std::get_if<Line>(&geo)) {
        b = {{std::min(l->start[0], l->end[0]), std::min(l->start[1], l->end[1])},
             {std::max(l->start[0], l->end[0]), std::max(l->start[1], l->end[1])}};
    } else if (const Arc* a = std::get_if<Arc>(&geo)) {
        const double r = std::max(norm(a->start - a->center), norm(a->end - a->center));
        b = {{a->center[0] - r, a->center[1] - r}, {a->center[0] + r, a->center[1] + r}};
    } else {
        // Infinite bounds meet any others, so a copy of another kind is not skipped by the bounds
        // test.
        return {{-INFINITY, -INFINITY}, {INFINITY, INFINITY}};
    }
    // The margin grows with the larger side: 2e-6 for a copy up to 1 across, 1.1e-5 for one 10
    // across. It also gives a horizontal or vertical line, whose box is flat, some thickness.
    const double margin = 1e-6 + 1e-6 * std::max({b.hi[0] - b.lo[0], b.hi[1] - b.lo[1], 1.0});
    return {{b.lo[0] - margin, b.lo[1] - margin}, {b.hi[0] + margin, b.hi[1] + margin}};
}
bool bounds_meet(const Bounds& a, const Bounds& b) {
    return a.lo[0] <= b.hi[0] && b.lo[0] <= a.hi[0] && a.lo[1] <= b.hi[1] && b.lo[1] <= a.hi[1];
}

}  // namespace

Vec2 chain_item_point(const Sketch& sketch, const ChainItem& item, ChainEnd which) {
    const EntityGeo& geo = sketch.entities.at(item.segment).geo;
    // Reversal swaps the two ends: the exit of a forward item is its stored end, that of a
    // reversed item its stored start.
    const bool at_end = (which == ChainEnd::Exit) != item.reversed;
    if (const Line* l = std::get_if<Line>(&geo)) return at_end ? l->end : l->start;
    const Arc& a = std::get<Arc>(geo);
    return at_end ? a.end : a.start;
}

// The arc result keeps the start and end of the source arc, not of the offset one; they serve as
// angular limits when joins are sought. A line from (0, 0) to (4, 0) with d = 1 becomes the point
// (4, 1) with direction (1, 0).
std::expected<OffsetPrimitive, CadError> offset_chain_segment(const Sketch& sketch, const ChainItem& item, double d) {
    const EntityGeo& geo = sketch.entities.at(item.segment).geo;
    if (const Arc* a = std::get_if<Arc>(&geo)) {
        const double r = norm(a->start - a->center);
        if (r < 1e-9) return fail("offset: zero-radius arc in chain");
        // Left of a counter-clockwise arc is towards its centre, so a forward arc shrinks and a
        // reversed one grows: radius 5 with d = 2 becomes 3 or 7. A negative d does the opposite.
        const double radius = item.reversed ? r + d : r - d;
        if (radius <= 1e-9) return fail("offset: distance exceeds an arc's radius");
        return OffsetArc{radius, a->center, a->start, a->end};
    }
    if (!std::holds_alternative<Line>(geo)) std::abort();  // the chain holds only lines and arcs
    const Vec2 direction = travel(sketch, item);
    const double len = norm(direction);
    if (len < 1e-9) return fail("offset: zero-length line in chain");
    const Vec2 exit = chain_item_point(sketch, item, ChainEnd::Exit);
    return OffsetLine{exit + left_normal(direction) * d, direction * (1.0 / len)};
}

// `a` must be the offset of `previous`, and `corner` the point where the two source segments meet.
// The corner settles cases with several crossings, or with none that is unique.
std::expected<Vec2, CadError> offset_join_point(const Sketch& sketch, const ChainItem& previous,
                                                const OffsetPrimitive& a, const OffsetPrimitive& b, Vec2 corner,
                                                double d) {
    const OffsetLine* la = std::get_if<OffsetLine>(&a);
    const OffsetLine* lb = std::get_if<OffsetLine>(&b);
    const OffsetArc* ca = std::get_if<OffsetArc>(&a);
    const OffsetArc* cb = std::get_if<OffsetArc>(&b);
    if (la && lb) {
        // For unit directions this is the sine of the angle between the lines, so values near zero
        // mean parallel.
        const double den = cross(la->direction, lb->direction);
        if (std::abs(den) < 1e-9) {
            const double apart =
                std::abs(cross(lb->point - la->point, la->direction)) / std::max(norm(la->direction), 1e-12);
            // Both offsets lie on one line and have no single crossing, so the corner itself is
            // shifted. A hairpin, where travel turns back on itself, leaves them 2|d| apart and
            // fails instead.
            if (apart < 1e-6) return corner + left_normal(travel(sketch, previous)) * d;
            return fail("offset: adjacent lines are parallel; the offset chain opens up");
        }
        // With (4, 1) along (1, 0) and (3, 4) along (0, 1), the denominator is 1 and the numerator
        // -1, so the join is (3, 1).
        return la->point + la->direction * (cross(lb->point - la->point, lb->direction) / den);
    }
    if (ca && cb) {
        // Arcs about one centre lie on the same offset circle when their radii agree. The join is
        // then the corner moved radially onto that circle.
        if (norm(ca->center - cb->center) < 1e-9) {
            if (std::abs(ca->radius - cb->radius) > 1e-6)
                return fail("offset: adjacent concentric arcs have different radii");
            const Vec2 radial = corner - ca->center;
            return ca->center + radial * (ca->radius / norm(radial));
        }
        std::vector<Vec2> on_spans;
        for (const Vec2& p : circle_circle_intersections(ca->center, ca->radius, cb->center, cb->radius))
            if (arc_contains_angle(p, ca->center, ca->start, ca->end) &&
                arc_contains_angle(p, cb->center, cb->start, cb->end))
                on_spans.push_back(p);
        if (on_spans.empty()) return fail("offset: offset curves do not meet (try a smaller distance)");
        return *nearest_to(on_spans, corner);
    }
    // Exactly one of the two is a line here, and the crossing does not depend on which comes
    // first.
    return la ? join_line_arc(*la, *cb, corner) : join_line_arc(*lb, *ca, corner);
}

Vec2 offset_free_end_point(const Sketch& sketch, const ChainItem& item, ChainEnd which, double d) {
    const Vec2 p = chain_item_point(sketch, item, which);
    const EntityGeo& geo = sketch.entities.at(item.segment).geo;
    if (std::holds_alternative<Line>(geo)) return p + left_normal(travel(sketch, item)) * d;
    const Arc& a = source_arc(sketch, item);
    const double r = std::max(norm(a.start - a.center), 1e-12);
    const double radius = item.reversed ? r + d : r - d;
    // Scaling about the centre keeps the end at its angle, on the circle given by
    // `offset_chain_segment`. With radius 5 and d = 2 on a forward arc, an end 5 from the centre
    // lands 3 from it.
    return a.center + (p - a.center) * (radius / r);
}

std::expected<void, CadError> validate_offset_geometry(const EntityGeo& geo) {
    // Starting from false rejects kinds without a branch below.
    bool ok = false;
    if (const Line* l = std::get_if<Line>(&geo)) {
        ok = finite(l->start) && finite(l->end) && norm(l->end - l->start) > 1e-9;
    } else if (const Circle* c = std::get_if<Circle>(&geo)) {
        ok = finite(c->center) && std::isfinite(c->radius) && c->radius > 1e-9;
    } else if (const Arc* a = std::get_if<Arc>(&geo)) {
        const double rs = norm(a->start - a->center);
        const double re = norm(a->end - a->center);
        // An arc stores its radius twice, as the distances of its start and end from the centre.
        // They may differ by one part in a million, so by 1e-4 at radius 100.
        ok = finite(a->center) && finite(a->start) && finite(a->end) && rs > 1e-9 && re > 1e-9 &&
             std::abs(rs - re) <= 1e-6 * std::max(rs, re);
    }
    if (!ok) return fail("offset: degenerate or non-finite geometry");
    return {};
}

// `vertices[j]` must be the join between copies j - 1 and j, and in a closed chain `vertices[0]`
// the join between the last copy and the first. Copies may meet only at a join they share.
std::expected<void, CadError> check_offset_self_intersection(const std::vector<EntityGeo>& copies,
                                                             const std::vector<Vec2>& vertices, bool closed) {
    const std::size_t n = copies.size();
    std::vector<Bounds> bounds;
    bounds.reserve(n);
    for (const EntityGeo& g : copies) bounds.push_back(bounds_of(g));
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            if (!bounds_meet(bounds[i], bounds[j])) continue;
            const std::vector<Vec2> crossings = copy_crossings(copies[i], copies[j]);
            if (crossings.empty()) continue;
            std::vector<Vec2> shared;
            if (j == i + 1 && j < vertices.size()) shared.push_back(vertices[j]);
            // In a closed chain of two segments the same pair shares both joins, so this adds to
            // the one above instead of replacing it.
            if (closed && i == 0 && j == n - 1 && !vertices.empty()) shared.push_back(vertices[0]);
            // Copies that are not neighbours share no join, so even a touch between them is an
            // error.
            if (shared.empty()) return fail("offset: result self-intersects");
            for (const Vec2& p : crossings) {
                const bool at_join = std::ranges::any_of(shared, [&](const Vec2& v) { return norm(p - v) <= 1e-6; });
                if (!at_join) return fail("offset: result self-intersects at a chain join");
            }
        }
    }
    return {};
}

}  // namespace cad::sketch
