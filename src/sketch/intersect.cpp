/*
 * Finds angles about a centre, tests directions against arcs and intersects circles and segments.
 * The arc tests share one convention: the end angle is raised past the start, and a tested angle
 * is unwrapped from that same start, so the two compare as plain numbers. The intersections solve
 * for parameters or offsets and give an empty result when nothing meets.
 */
#include "sketch/intersect.h"

#include <algorithm>
#include <cmath>
#include <compare>

namespace cad::sketch {

double point_angle(Vec2 point, Vec2 centre) {
    double a = std::atan2(point[1] - centre[1], point[0] - centre[0]);
    if (a < 0.0) a += kTwoPi;
    return a;
}

double unwrapped_angle(Vec2 point, Vec2 centre, double start) {
    double a = point_angle(point, centre);
    while (a < start - 1e-9) a += kTwoPi;
    return a;
}

std::pair<double, double> arc_angle_range(Vec2 centre, Vec2 start_point, Vec2 end_point) {
    const double s = point_angle(start_point, centre);
    double e = point_angle(end_point, centre);
    // An arc from 270 to 90 degrees becomes 270 to 450; a direction of 0 then unwraps to 360 and
    // is inside, one of 180 unwraps to 540 and is not.
    if (e <= s + 1e-9) e += kTwoPi;
    return {s, e};
}

bool arc_contains_angle(Vec2 point, Vec2 centre, Vec2 start_point, Vec2 end_point) {
    const auto [s, e] = arc_angle_range(centre, start_point, end_point);
    return unwrapped_angle(point, centre, s) <= e + 1e-9;
}

std::vector<Vec2> circle_circle_intersections(Vec2 c1, double r1, Vec2 c2, double r2) {
    const Vec2 v = c2 - c1;
    const double d = norm(v);
    if (d < 1e-12 || d > r1 + r2 + 1e-7 || d < std::abs(r1 - r2) - 1e-7) return {};
    // Signed distance from c1 to the common chord: radii 5 and 5 at distance 6 give a = 3 and h =
    // 4.
    const double a = (d * d + r1 * r1 - r2 * r2) / (2.0 * d);
    // The distance check lets circles through that miss by up to 1e-7; the clamp keeps the root
    // real for them.
    const double h = std::sqrt(std::max(r1 * r1 - a * a, 0.0));
    const Vec2 base = c1 + v * (a / d);
    if (h < 1e-7) return {base};
    const Vec2 n{-v[1] / d, v[0] / d};
    return {base + n * h, base - n * h};
}

std::vector<Vec2> segment_circle_intersections(Vec2 start, Vec2 end, Vec2 centre, double radius) {
    const Vec2 d = end - start;
    const Vec2 f = start - centre;
    const double a = dot(d, d);
    if (a < 1e-18) return {};
    const double b = 2.0 * dot(d, f);
    const double c = dot(f, f) - radius * radius;
    const double disc = b * b - 4.0 * a * c;
    if (disc < 0.0) return {};
    const double root = std::sqrt(disc);
    const double t1 = (-b - root) / (2.0 * a);
    const double t2 = (root - b) / (2.0 * a);
    auto accepted = [](double t) { return t >= -1e-9 && t <= 1.000000001; };
    std::vector<Vec2> out;
    if (accepted(t1)) out.push_back(start + d * t1);
    if (accepted(t2)) {
        const Vec2 p = start + d * t2;
        // Near tangency both roots give one point. The first test also guards out.front(), which
        // exists only when t1 was accepted.
        if (!(accepted(t1) && norm(p - out.front()) < 1e-7)) out.push_back(p);
    }
    return out;
}

std::optional<Vec2> segment_segment_intersection(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    const Vec2 r = b - a;
    const Vec2 s = d - c;
    const double den = r[0] * s[1] - r[1] * s[0];
    if (std::abs(den) < 1e-12) return std::nullopt;
    const Vec2 q = c - a;
    // Crossing a + r t = c + s u with s removes u, and crossing it with r removes t.
    const double t = (q[0] * s[1] - q[1] * s[0]) / den;
    const double u = (q[0] * r[1] - q[1] * r[0]) / den;
    auto inside = [](double x) { return x >= -1e-9 && x <= 1.000000001; };
    if (!inside(t) || !inside(u)) return std::nullopt;
    return a + r * t;
}

std::vector<Vec2> point_on_segment_parameter(Vec2 a, Vec2 b, Vec2 p, Vec2 q) {
    const Vec2 r = b - a;
    const double len = norm(r);
    if (len < 1e-12) return {};
    // Only p is measured, since pq is parallel to ab by precondition.
    const double dist = std::abs((p[1] - a[1]) * r[0] - (p[0] - a[0]) * r[1]) / len;
    if (dist > std::max(len, 1.0) * 1e-8) return {};
    std::vector<Vec2> out;
    for (const Vec2& x : {p, q}) {
        const double t = dot(x - a, r) / (len * len);
        if (t > 1e-6 && t < 0.999999) out.push_back(x);
    }
    if (out.size() == 2) {
        auto less = [](const Vec2& l, const Vec2& m) {
            if (l[0] != m[0]) return std::strong_order(l[0], m[0]) < 0;
            return std::strong_order(l[1], m[1]) < 0;
        };
        if (less(out[1], out[0])) std::swap(out[0], out[1]);
        if (norm(out[1] - out[0]) < 1e-9) out.pop_back();
    }
    return out;
}

}  // namespace cad::sketch
