/*
 * Recomputes from the current geometry the value a dimension relation stands for, without reading
 * the value stored in the relation. The relation is looked up by id and visited by kind, and small
 * helpers fetch the lines, points or radii it refers to. No value comes back when the relation or
 * a subject is missing, when a subject has the wrong shape, or when the relation is not a
 * dimension.
 */
#include "sketch/measure.h"

#include <cmath>
#include <type_traits>

#include "cad_core/variant.h"

namespace cad::sketch {

namespace {

// The pointer refers into the sketch's own entity, so it must not outlive a change to the sketch.
// Null covers both a missing id and an entity that is not a line.
const Line* line_of(const Sketch& s, const SketchEntityId& id) {
    auto it = s.entities.find(id);
    return it == s.entities.end() ? nullptr : std::get_if<Line>(&it->second.geo);
}

std::optional<Vec2> point_of(const Sketch& s, const PointRef& p) {
    auto it = s.entities.find(p.entity);
    if (it == s.entities.end()) return std::nullopt;
    return entity_point_by_role(it->second.geo, p.role);
}

std::optional<double> radius_of(const Sketch& s, const SketchEntityId& id) {
    auto it = s.entities.find(id);
    if (it == s.entities.end()) return std::nullopt;
    if (const Circle* c = std::get_if<Circle>(&it->second.geo)) return c->radius;
    // An arc stores no radius; it is taken from the start point, and the end point plays no part.
    if (const Arc* a = std::get_if<Arc>(&it->second.geo)) return norm(a->start - a->center);
    return std::nullopt;
}

template <class F>
std::optional<double> between(const Sketch& s, const PointRef& a, const PointRef& b, F f) {
    auto pa = point_of(s, a);
    auto pb = point_of(s, b);
    if (!pa || !pb) return std::nullopt;
    return f(*pa, *pb);
}

// Also turns away infinite and NaN lengths, so the division by la below is never by zero.
bool usable_length(double len) { return std::isfinite(len) && len > 0.0; }

}  // namespace

std::optional<double> measured_dimension_value(const Sketch& sketch, const ConstraintId& id) {
    auto it = sketch.constraints.find(id);
    if (it == sketch.constraints.end()) return std::nullopt;
    return std::visit(
        [&](const auto& v) -> std::optional<double> {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, LineDistance>) {
                const Line* a = line_of(sketch, v.a);
                const Line* b = line_of(sketch, v.b);
                if (!a || !b) return std::nullopt;
                const double la = norm(a->end - a->start);
                const double lb = norm(b->end - b->start);
                if (!usable_length(la) || !usable_length(lb)) return std::nullopt;
                // Distance from the middle of b to the infinite line through a. For a from (0,0)
                // to (10,0) and b from (20,3) to (30,5), mid is (25,4), foot is (25,0) and the
                // value is 4. If the lines are not parallel, swapping a and b can change the
                // result.
                const Vec2 u = (a->end - a->start) * (1.0 / la);
                const Vec2 mid = (b->start + b->end) * 0.5;
                const Vec2 foot = a->start + u * dot(mid - a->start, u);
                return norm(mid - foot);
            } else if constexpr (std::is_same_v<T, Distance>) {
                return between(sketch, v.a, v.b, [](Vec2 p, Vec2 q) { return norm(q - p); });
            } else if constexpr (std::is_same_v<T, HorizontalDistance>) {
                return between(sketch, v.a, v.b, [](Vec2 p, Vec2 q) { return std::abs(q[0] - p[0]); });
            } else if constexpr (std::is_same_v<T, VerticalDistance>) {
                return between(sketch, v.a, v.b, [](Vec2 p, Vec2 q) { return std::abs(q[1] - p[1]); });
            } else if constexpr (std::is_same_v<T, Radius>) {
                return radius_of(sketch, v.entity);
            } else if constexpr (std::is_same_v<T, Diameter>) {
                auto r = radius_of(sketch, v.entity);
                if (!r) return std::nullopt;
                return 2.0 * *r;
            } else if constexpr (std::is_same_v<T, Angle>) {
                const Line* a = line_of(sketch, v.a);
                const Line* b = line_of(sketch, v.b);
                if (!a || !b) return std::nullopt;
                const Vec2 da = a->end - a->start;
                const Vec2 db = b->end - b->start;
                // In [0, pi], and dependent on the direction each line is drawn: directions (1,0)
                // and (-1,1) give 3pi/4, while reversing the second gives pi/4.
                return std::abs(std::atan2(cross(da, db), dot(da, db)));
            } else {
                // The geometric relations measure nothing.
                static_assert(
                    is_one_of<T, Coincident, Horizontal, Vertical, Parallel, Perpendicular, Tangent, Equal, Concentric,
                              PointOnCircle, PointOnCurve, PointOnLine, Midpoint, Collinear, Symmetric>,
                    "decide what the new relation kind measures");
                return std::nullopt;
            }
        },
        it->second);
}

}  // namespace cad::sketch
