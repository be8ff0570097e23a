// The residual rows of every relation, hold row, arc and drag pull (see sketch/solver_rows.h),
// and the row counts and entity sizes that the rest of the solver reads.

#include "sketch/solver_rows.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

#include "cad_core/variant.h"
#include "sketch/entities.h"

namespace cad::sketch {

namespace detail {

// A missing entity, or a role the entity does not have, reads as the origin, so a row built on it
// still gets a finite number. A caller cannot tell that from a real point at (0, 0).
Vec2 point_or_zero(const EntityGeo* g, const PointRole& role) {
    if (!g) return {0.0, 0.0};
    // Lines are most of what a sketch solves: their ends are read without the visit over every kind.
    if (const Line* l = std::get_if<Line>(g)) {
        if (role.kind() == PointRoleKind::Start) return l->start;
        if (role.kind() == PointRoleKind::End) return l->end;
        return {0.0, 0.0};
    }
    return entity_point_by_role(*g, role).value_or(Vec2{0.0, 0.0});
}

}  // namespace detail

namespace {

using detail::point_or_zero;

// ---- geometry reading ---------------------------------------------------------------------

struct LineSd {
    // The zero defaults are what line_sd returns for a missing entity or one that is not a line.
    // With d zero, the cross and dot products taken with it vanish, so a parallel or perpendicular
    // row then reads as satisfied.
    Vec2 s{0.0, 0.0};
    Vec2 d{0.0, 0.0};
};
LineSd line_sd(const EntityGeo* g) {
    if (g)
        if (const Line* l = std::get_if<Line>(g)) return {l->start, l->end - l->start};
    return {};
}

// Guards the concentric rows: center_of answers the origin for other kinds, which would otherwise
// be compared as if it were a real centre.
bool has_center(const EntityGeo* g) {
    return g && (std::holds_alternative<Circle>(*g) || std::holds_alternative<Arc>(*g) ||
                 std::holds_alternative<Ellipse>(*g));
}
Vec2 center_of(const EntityGeo* g) {
    if (!g) return {0.0, 0.0};
    if (const Circle* c = std::get_if<Circle>(g)) return c->center;
    if (const Arc* a = std::get_if<Arc>(g)) return a->center;
    if (const Ellipse* e = std::get_if<Ellipse>(g)) return e->center;
    return {0.0, 0.0};
}
// An arc stores no radius, so it is measured from the centre to the start point alone. That holds
// for the end point too only as far as arc_row is driven to zero. An ellipse gives 0.
double radius_of(const EntityGeo* g) {
    if (!g) return 0.0;
    if (const Circle* c = std::get_if<Circle>(g)) return c->radius;
    if (const Arc* a = std::get_if<Arc>(g)) return norm(a->start - a->center);
    return 0.0;
}
// The one length that Equal compares, so kinds can be mixed: a line's length may be set equal to a
// circle's radius. Kinds not handled here give 0.
double size_of(const EntityGeo* g) {
    if (!g) return 0.0;
    if (const Line* l = std::get_if<Line>(g)) return norm(l->end - l->start);
    if (const Circle* c = std::get_if<Circle>(g)) return c->radius;
    if (const Arc* a = std::get_if<Arc>(g)) return norm(a->start - a->center);
    if (const Spline* s = std::get_if<Spline>(g)) {
        double total = 0.0;
        // Sums the control polygon, not the curve's own arc length. Starting at 1 makes a spline
        // with no control point or a single one measure 0.
        for (std::size_t i = 1; i < s->control.size(); ++i) total += norm(s->control[i] - s->control[i - 1]);
        return total;
    }
    return 0.0;
}

// Distance from the centre to the line less the radius.
double line_circle_row(const LineSd& l, Vec2 c, double r) {
    // For a line from (0, 0) along (4, 0), centre (1, 3) and radius 2, the cross product has size
    // 12, so the distance is 12 / 4 = 3 and the row is 1. The floor avoids a division by zero: a
    // line of no length gives distance 0 and the row -r.
    return std::abs(cross(c - l.s, l.d)) / std::max(norm(l.d), 1e-12) - r;
}

double line_ellipse_row(const LineSd& l, const Ellipse& e) {
    const double A = norm(e.major_axis);
    // Without a usable major axis the x axis stands in for its direction. A is then near zero, so
    // the choice hardly affects the result.
    const Vec2 u = A > 1e-12 ? e.major_axis * (1.0 / A) : Vec2{1.0, 0.0};
    const Vec2 v{-u[1], u[0]};
    const double B = e.minor_radius;
    const Vec2 n = Vec2{-l.d[1], l.d[0]} * (1.0 / std::max(norm(l.d), 1e-12));
    const double ea = A * dot(n, u);
    const double eb = B * dot(n, v);
    return std::abs(dot(e.center - l.s, n)) - std::sqrt(ea * ea + eb * eb);
}

double tangent_row(const EntityGeo* ga, const EntityGeo* gb, const std::optional<PointRole>& contact) {
    if (!ga || !gb) return 0.0;
    auto is_line = [](const EntityGeo* g) { return std::holds_alternative<Line>(*g); };
    auto is_round = [](const EntityGeo* g) {
        return std::holds_alternative<Circle>(*g) || std::holds_alternative<Arc>(*g);
    };
    // Puts the line first whichever way round the relation names the pair, so the cases below need
    // only one order. Two lines match none of them and give 0.
    if (is_line(ga) || is_line(gb)) {
        const EntityGeo* line = is_line(ga) ? ga : gb;
        const EntityGeo* other = is_line(ga) ? gb : ga;
        const LineSd l = line_sd(line);
        if (const Circle* c = std::get_if<Circle>(other)) return line_circle_row(l, c->center, c->radius);
        if (const Arc* a = std::get_if<Arc>(other)) {
            if (contact) {
                // With a known contact end, the row is the part of the radius to that end that
                // runs along the line, zero when the two are perpendicular. It is signed and has
                // no kink at zero, unlike the distance form. It does not check that the end lies
                // on the line. A role other than Start reads the arc's end.
                const Vec2 p = contact->kind() == PointRoleKind::Start ? a->start : a->end;
                return dot(l.d, p - a->center) / std::max(norm(l.d), 1e-12);
            }
            return line_circle_row(l, a->center, norm(a->start - a->center));
        }
        if (const Ellipse* e = std::get_if<Ellipse>(other)) return line_ellipse_row(l, *e);
        return 0.0;
    }
    if (is_round(ga) && is_round(gb)) {
        const double D = norm(center_of(ga) - center_of(gb));
        const double ra = radius_of(ga);
        const double rb = radius_of(gb);
        // e is zero when the circles touch from outside, i when one touches inside the other, and
        // the row nearer zero wins. With radii 3 and 1, D = 5 gives e = 1 and i = 3, so outside; D
        // = 2.5 gives e = -1.5 and i = 0.5, so inside. The choice is made afresh on each call, so
        // it can change as the solve moves the circles.
        const double e = D - (ra + rb);
        const double i = D - std::abs(ra - rb);
        return std::abs(i) < std::abs(e) ? i : e;
    }
    return 0.0;
}

double point_on_curve_row(Vec2 p, const EntityGeo* g) {
    if (!g) return 0.0;
    if (const Ellipse* el = std::get_if<Ellipse>(g)) {
        const Vec2 q = p - el->center;
        const double A = norm(el->major_axis);
        const double B = std::abs(el->minor_radius);
        // A flattened ellipse would divide by zero below, so it is treated as a circle with its
        // larger half-axis.
        if (A < 1e-12 || B < 1e-12) return norm(q) - std::max(A, B);
        const Vec2 u = el->major_axis * (1.0 / A);
        const Vec2 v{-u[1], u[0]};
        const double qa = dot(q, u) / A;
        const double qb = dot(q, v) / B;
        const double rho = std::sqrt(qa * qa + qb * qb);
        // At the centre there is no ray to measure along and the formula below would be 0 / 0. The
        // finite value says the point is inside by the minor radius.
        if (rho < 1e-12) return -B;
        // rho is 1 on the curve, so this is the distance to it along the ray from the centre,
        // negative inside, not the shortest distance. With half-axes 4 and 2 and q = (0, 3), rho
        // is 1.5 and the row is 0.5 * 3 / 1.5 = 1.
        return (rho - 1.0) * norm(q) / rho;
    }
    if (const Conic* cn = std::get_if<Conic>(g)) {
        const Vec2 s = cn->start, k = cn->control, e = cn->end;
        const double w = cn->weight;
        const double M = std::max({dot(k - s, k - s), dot(e - s, e - s), dot(e - k, e - k)});
        // M is the largest squared side of the control triangle, which makes the test independent
        // of the sketch's scale. A flat triangle has no usable implicit equation, so the signed
        // distance to the chord's line replaces it, or the distance to the start when the chord
        // has no length either.
        if (std::abs(cross(k - s, e - s)) <= 1e-12 * M) {
            const double chord = norm(e - s);
            if (chord > 1e-12) return cross(e - s, p - s) / chord;
            return norm(p - s);
        }
        const Vec2 S = s - p, K = k - p, E = e - p;
        // These are twice the signed areas of the triangles p makes with the control triangle's
        // sides. A point of the conic satisfies t1² = 4 w² t0 t2, and so do points beyond its
        // start and end. For (0, 0), (1, 2), (2, 0) with w = 1, p = (1, 1) gives -1, -2, -1 and F
        // = 4 - 4 = 0.
        const double t0 = cross(K, E), t1 = cross(E, S), t2 = cross(S, K);
        const double w2 = w * w;
        const double F = t1 * t1 - 4.0 * w2 * t0 * t2;
        // G is the gradient of F with respect to p. Dividing F by its length turns a fourth power
        // of length into a distance, correct to first order near the curve.
        const Vec2 G = Vec2{e[1] - s[1], s[0] - e[0]} * (2.0 * t1) -
                       (Vec2{k[1] - e[1], e[0] - k[0]} * t2 + Vec2{s[1] - k[1], k[0] - s[0]} * t0) * (4.0 * w2);
        // The floor covers points where the gradient vanishes. M to the power 1.5 is a cubed
        // length like G, so the floor scales with the sketch.
        return F / std::max(norm(G), 1e-12 * std::pow(M, 1.5));
    }
    return 0.0;
}

}  // namespace

namespace detail {

// These must stay the kinds that have a signed form in relation_rows and a value in
// signed_measure. The iteration negates one Jacobian row for such a dimension, so a kind added
// here must also have a single row.
bool is_guarded(const Constraint& c) {
    return std::holds_alternative<HorizontalDistance>(c) || std::holds_alternative<VerticalDistance>(c) ||
           std::holds_alternative<Angle>(c);
}

// Writes as many values to out as constraint_row_count gives for the kind, and the caller provides
// the room. The entries of g follow the order in which the relation names its entities; Symmetric
// also reads g[2], its axis.
void relation_rows(const Constraint& c, const EntityGeo* const* g, bool signed_form,
                   const std::optional<PointRole>& contact, double* out) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, Coincident>) {
                const Vec2 a = point_or_zero(g[0], v.a.role), b = point_or_zero(g[1], v.b.role);
                out[0] = a[0] - b[0];
                out[1] = a[1] - b[1];
            } else if constexpr (std::is_same_v<T, Horizontal>) {
                out[0] = point_or_zero(g[0], v.a.role)[1] - point_or_zero(g[1], v.b.role)[1];
            } else if constexpr (std::is_same_v<T, Vertical>) {
                out[0] = point_or_zero(g[0], v.a.role)[0] - point_or_zero(g[1], v.b.role)[0];
            } else if constexpr (std::is_same_v<T, Parallel>) {
                // Not divided by the lengths, so the row grows with both lines: the same angular
                // error weighs more on long lines than on short ones.
                out[0] = cross(line_sd(g[0]).d, line_sd(g[1]).d);
            } else if constexpr (std::is_same_v<T, Perpendicular>) {
                out[0] = dot(line_sd(g[0]).d, line_sd(g[1]).d);
            } else if constexpr (std::is_same_v<T, Tangent>) {
                out[0] = tangent_row(g[0], g[1], contact);
            } else if constexpr (std::is_same_v<T, Equal>) {
                out[0] = size_of(g[0]) - size_of(g[1]);
            } else if constexpr (std::is_same_v<T, Concentric>) {
                if (has_center(g[0]) && has_center(g[1])) {
                    const Vec2 d = center_of(g[0]) - center_of(g[1]);
                    out[0] = d[0];
                    out[1] = d[1];
                } else {
                    // Both rows are counted whatever the entities are, so both must be written.
                    out[0] = out[1] = 0.0;
                }
            } else if constexpr (std::is_same_v<T, PointOnCircle>) {
                const Vec2 p = point_or_zero(g[0], v.point.role);
                out[0] = norm(p - center_of(g[1])) - radius_of(g[1]);
            } else if constexpr (std::is_same_v<T, PointOnCurve>) {
                out[0] = point_on_curve_row(point_or_zero(g[0], v.point.role), g[1]);
            } else if constexpr (std::is_same_v<T, PointOnLine>) {
                const Vec2 p = point_or_zero(g[0], v.point.role);
                const LineSd l = line_sd(g[1]);
                const double len = norm(l.d);
                // Signed by the side of the line the point is on. A line too short to have a
                // direction is treated as its start point.
                out[0] = len > 1e-12 ? cross(l.d, p - l.s) / len : norm(p - l.s);
            } else if constexpr (std::is_same_v<T, Midpoint>) {
                const Vec2 p = point_or_zero(g[0], v.point.role);
                Vec2 m{0.0, 0.0};
                if (g[1])
                    if (const Line* l = std::get_if<Line>(g[1])) m = (l->start + l->end) * 0.5;
                out[0] = p[0] - m[0];
                out[1] = p[1] - m[1];
            } else if constexpr (std::is_same_v<T, Collinear>) {
                const LineSd a = line_sd(g[0]), b = line_sd(g[1]);
                out[0] = cross(a.d, b.d);
                // The first row only makes the lines parallel; this one brings the second line's
                // start onto the first line.
                out[1] = cross(a.d, b.s - a.s);
            } else if constexpr (std::is_same_v<T, Symmetric>) {
                Vec2 a = point_or_zero(g[0], v.a.role);
                const Vec2 b = point_or_zero(g[1], v.b.role);
                if (g[2] && std::holds_alternative<Line>(*g[2])) {
                    const LineSd l = line_sd(g[2]);
                    const double len = norm(l.d);
                    // Without a usable axis, a stays unreflected and the rows ask for the two
                    // points to coincide. The negated test lets a NaN length through to the
                    // reflection, so it shows up in the rows instead of being hidden.
                    if (!(len < 1e-12)) {
                        const Vec2 n = Vec2{-l.d[1], l.d[0]} * (1.0 / len);
                        // Mirrors a across the axis. For an axis from (0, 0) to (0, 2), n is (-1,
                        // 0), so a = (3, 1) has the offset -3 and lands on (-3, 1).
                        a = a - n * (2.0 * dot(a - l.s, n));
                    }
                }
                out[0] = a[0] - b[0];
                out[1] = a[1] - b[1];
            } else if constexpr (std::is_same_v<T, LineDistance>) {
                const LineSd a = line_sd(g[0]);
                Vec2 m{0.0, 0.0};
                if (g[1])
                    if (const Line* l = std::get_if<Line>(g[1])) m = (l->start + l->end) * 0.5;
                // Measures from the first line to the midpoint of the second, on either side. A
                // first line of zero length makes inv infinite, and the row then falls back to a
                // distance of 0.
                const double inv = 1.0 / norm(a.d);
                if (std::isfinite(inv) && inv > 0.0) out[0] = std::abs(cross(a.d * inv, m - a.s)) - v.value;
                else out[0] = -v.value;
            } else if constexpr (std::is_same_v<T, Distance>) {
                out[0] = norm(point_or_zero(g[1], v.b.role) - point_or_zero(g[0], v.a.role)) - v.value;
            } else if constexpr (std::is_same_v<T, HorizontalDistance>) {
                const double h = point_or_zero(g[1], v.b.role)[0] - point_or_zero(g[0], v.a.role)[0];
                // The absolute form is the residual to be solved, the signed one is used for
                // differencing because it has no kink at zero. At h = -5 the signed slope is +1,
                // and apply_orientation_signs turns it into the -1 that the absolute form has
                // there.
                out[0] = (signed_form ? h : std::abs(h)) - v.value;
            } else if constexpr (std::is_same_v<T, VerticalDistance>) {
                const double h = point_or_zero(g[1], v.b.role)[1] - point_or_zero(g[0], v.a.role)[1];
                out[0] = (signed_form ? h : std::abs(h)) - v.value;
            } else if constexpr (std::is_same_v<T, Radius>) {
                out[0] = radius_of(g[0]) - v.value;
            } else if constexpr (std::is_same_v<T, Diameter>) {
                out[0] = 2.0 * radius_of(g[0]) - v.value;
            } else {
                static_assert(std::is_same_v<T, Angle>);
                const Vec2 da = line_sd(g[0]).d, db = line_sd(g[1]).d;
                // The angle from the first line to the second, between -pi and pi; the lengths
                // cancel, so no normalising is needed. Directions (1, 0) and (0, -1) give -pi/2,
                // or pi/2 in the absolute form.
                const double theta = std::atan2(cross(da, db), dot(da, db));
                out[0] = (signed_form ? theta : std::abs(theta)) - v.value;
            }
        },
        c);
}

// The same quantity as the signed form in relation_rows, before the value is subtracted. The two
// must agree, since its sign decides which Jacobian rows are negated and where a step is cut.
SignedMeasure signed_measure(const Constraint& c, const EntityGeo* const* g) {
    if (std::holds_alternative<Angle>(c)) {
        const Vec2 da = line_sd(g[0]).d, db = line_sd(g[1]).d;
        return {true, std::atan2(cross(da, db), dot(da, db))};
    }
    if (const auto* v = std::get_if<HorizontalDistance>(&c))
        return {true, point_or_zero(g[1], v->b.role)[0] - point_or_zero(g[0], v->a.role)[0]};
    if (const auto* v = std::get_if<VerticalDistance>(&c))
        return {true, point_or_zero(g[1], v->b.role)[1] - point_or_zero(g[0], v->a.role)[1]};
    return {false, 0.0};
}

// Zero, NaN and relations without a signed measure all count as positive.
double orientation_sign(const SignedMeasure& m) { return m.applies && m.value < 0.0 ? -1.0 : 1.0; }

// Must match what hold_rows writes: two values for a point, one for the other kinds.
std::size_t hold_row_count(const HoldRow& h) { return std::holds_alternative<HoldPoint>(h) ? 2 : 1; }

void hold_rows(const HoldRow& h, const EntityGeo* const* g, double* out) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, HoldPoint>) {
                const Vec2 p = point_or_zero(g[0], v.point.role);
                out[0] = p[0] - v.target[0];
                out[1] = p[1] - v.target[1];
            } else if constexpr (std::is_same_v<T, HoldDistance>) {
                out[0] = norm(point_or_zero(g[0], v.a.role) - point_or_zero(g[1], v.b.role)) - v.value;
            } else if constexpr (std::is_same_v<T, HoldParam>) {
                // Set first so that a missing entity or an index past its parameters leaves a
                // satisfied row, not an unwritten one.
                out[0] = 0.0;
                if (g[0]) {
                    std::vector<double> p;
                    entity_parameters(*g[0], p);
                    if (v.index < p.size()) out[0] = p[v.index] - v.value;
                }
            } else {
                static_assert(std::is_same_v<T, HoldOnLine>);
                const Vec2 p = point_or_zero(g[0], v.point.role);
                // The offset from the anchor along the normal. It is not normalised here, so it is
                // a true distance only for a normal of unit length.
                out[0] = v.normal[0] * (p[0] - v.anchor[0]) + v.normal[1] * (p[1] - v.anchor[1]);
            }
        },
        h);
}

// Ties the two ends to one circle, which lets the other rows take the radius from the start alone.
double arc_row(const Arc& a) { return norm(a.start - a.center) - norm(a.end - a.center); }

void drag_rows(const DragTarget& drag, const EntityGeo* g, double* out) {
    const Vec2 p = point_or_zero(g, drag.point.role);
    // The small factor keeps the pull weak beside the relations: a point 10 away from its target
    // gives a row of 0.01 and adds 0.0001 to the squared sum.
    out[0] = 0.001 * (p[0] - drag.target[0]);
    out[1] = 0.001 * (p[1] - drag.target[1]);
}

}  // namespace detail

// ---- row counts and sizes ----------------------------------------------------------------

std::size_t constraint_row_count(const Constraint& c) {
    // These counts must match what relation_rows writes, because negated_rows adds them up to find
    // where a relation's rows begin. A coincidence followed by an angle puts the angle at row 2. A
    // kind in neither list stops the build.
    return std::visit(
        [](const auto& v) -> std::size_t {
            using T = std::decay_t<decltype(v)>;
            if constexpr (is_one_of<T, Coincident, Concentric, Midpoint, Collinear, Symmetric>) {
                return 2;
            } else {
                static_assert(is_one_of<T, Horizontal, Vertical, Parallel, Perpendicular, Tangent, Equal, PointOnCircle,
                                        PointOnCurve, PointOnLine, LineDistance, Distance, HorizontalDistance,
                                        VerticalDistance, Radius, Diameter, Angle>,
                              "decide how many rows the new relation kind adds");
                return 1;
            }
        },
        c);
}

// An unknown id gives 0, the same answer as an entity whose kind has no size.
double entity_size(const EntityMap& entities, const SketchEntityId& id) {
    auto it = entities.find(id);
    return size_of(it == entities.end() ? nullptr : &it->second.geo);
}

}  // namespace cad::sketch
