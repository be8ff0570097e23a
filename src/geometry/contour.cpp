/*
 * Flattens sketch contours into polylines and derives an area and centroid from each, the
 * fingerprint by which a contour is found again. Lone circles and ellipses get theirs from exact
 * formulas instead. Nesting depth counts the larger contours whose polyline holds a contour's
 * centroid, and resolve_selected_contours compares stored fingerprints with fresh ones to keep the
 * chosen contours. Contour polylines are closed implicitly: the first point is not repeated at the
 * end, and the loops over them wrap from the last point to the first.
 */
#include "geometry/contour.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "cad_core/format.h"

namespace cad {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

double dist(Vec2 a, Vec2 b) { return norm(a - b); }

// Compares with the last point alone, so the joint where one segment ends and the next begins is
// stored once, while a later return to an earlier point is kept.
void append_point(std::vector<Vec2>& out, Vec2 p) {
    if (out.empty() || dist(out.back(), p) > 1e-10) out.push_back(p);
}

// Runs counter-clockwise from start to end. The points lie on the circle through the start, so the
// end supplies just its angle.
void append_arc(std::vector<Vec2>& out, const CurveSeg::Arc& arc) {
    append_point(out, arc.start);
    const Vec2 rs = arc.start - arc.center;
    const double r = norm(rs);
    // With no radius the start has no angle to sweep from, so the arc shrinks to its two end
    // points.
    if (r <= 1e-12) {
        append_point(out, arc.end);
        return;
    }
    const double a0 = std::atan2(rs[1], rs[0]);
    const Vec2 re = arc.end - arc.center;
    // Brings the difference of the two angles into one positive turn. From 90 to 0 degrees it is
    // -90, which becomes 270; equal angles give no sweep and are read as a full circle.
    double sweep = std::fmod(std::atan2(re[1], re[0]) - a0, kTwoPi);
    if (sweep < 0) sweep += kTwoPi;
    if (sweep <= 1e-12) sweep = kTwoPi;
    // 32 steps to a full turn, and at least 4 however short the arc: 100 degrees gives 8.9, so 9
    // steps, and 10 degrees gives 1, raised to 4.
    int k = static_cast<int>(std::ceil(sweep / kTwoPi * 32.0));
    if (k < 5) k = 4;
    if (k > 64) k = 64;
    // Starts at 1 because the start point is already in; the last turn lands on the end's angle.
    for (int j = 1; j <= k; ++j) {
        const double a = a0 + j * sweep / k;
        append_point(out, arc.center + Vec2{std::cos(a), std::sin(a)} * r);
    }
}

}  // namespace

// Evaluates the rational quadratic Bezier form at even steps of t. Weight 1 gives a parabola,
// whose middle point is (start + 2 control + end) / 4; a larger weight pulls the curve towards the
// control point.
std::vector<Vec2> conic_polyline(Vec2 start, Vec2 control, Vec2 end, double weight, std::size_t n) {
    // At least two points, or the division by count - 1 below would be by zero.
    const std::size_t count = std::max<std::size_t>(n, 2);
    std::vector<Vec2> out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(count - 1);
        const double s = 1.0 - t;
        const double b0 = s * s;
        const double b1 = 2.0 * s * t * weight;
        const double b2 = t * t;
        const double den = b0 + b1 + b2;
        out.push_back((start * b0 + control * b1 + end * b2) * (1.0 / den));
    }
    // The ends are exact whatever the rounding of the weights above.
    out.front() = start;
    out.back() = end;
    return out;
}

// Walks counter-clockwise from the tip of the major axis. Dividing by count rather than count - 1
// leaves out the closing point: four points lie at 0, 90, 180 and 270 degrees.
std::vector<Vec2> ellipse_polyline(Vec2 center, Vec2 major_axis, double minor_radius, std::size_t n) {
    const std::size_t count = std::max<std::size_t>(n, 3);
    const double inv = 1.0 / norm(major_axis);
    Vec2 minor{0.0, 0.0};
    // The major axis turned a quarter turn left and scaled to the minor radius. A zero-length axis
    // makes inv infinite; minor then stays zero and every point falls on the centre.
    if (std::isfinite(inv) && inv > 0.0) minor = Vec2{-major_axis[1], major_axis[0]} * (minor_radius * inv);
    std::vector<Vec2> out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double theta = kTwoPi * static_cast<double>(i) / static_cast<double>(count);
        out.push_back(center + major_axis * std::cos(theta) + minor * std::sin(theta));
    }
    return out;
}

// Segments are joined in list order and each is walked from its own start, so the outline is right
// only when they follow one another head to tail.
std::vector<Vec2> contour_polyline(const Contour& contour) {
    std::vector<Vec2> out;
    for (const CurveSeg& seg : contour.segments) {
        std::visit(
            [&](const auto& s) {
                using T = std::decay_t<decltype(s)>;
                if constexpr (std::is_same_v<T, CurveSeg::Spline>) {
                    for (const Vec2& p : s.points) append_point(out, p);
                } else if constexpr (std::is_same_v<T, CurveSeg::Line>) {
                    append_point(out, s.start);
                    append_point(out, s.end);
                } else if constexpr (std::is_same_v<T, CurveSeg::Arc>) {
                    append_arc(out, s);
                } else if constexpr (std::is_same_v<T, CurveSeg::Circle>) {
                    for (int j = 0; j < 64; ++j) {
                        const double a = kTwoPi * j / 64.0;
                        append_point(out, s.center + Vec2{std::cos(a), std::sin(a)} * s.radius);
                    }
                } else if constexpr (std::is_same_v<T, CurveSeg::Ellipse>) {
                    for (const Vec2& p : ellipse_polyline(s.center, s.major_axis, s.minor_radius, 64)) {
                        append_point(out, p);
                    }
                } else {
                    for (const Vec2& p : conic_polyline(s.start, s.control, s.end, s.weight, 32)) append_point(out, p);
                }
            },
            seg.geo);
    }
    // The last segment usually ends where the first began. The tolerance is wider than
    // append_point's, to absorb rounding gathered around the loop.
    if (out.size() >= 2 && dist(out.back(), out.front()) <= 1e-8) out.pop_back();
    return out;
}

ContourFingerprint contour_fingerprint(const Contour& contour) {
    // A 64-sided polygon has about 0.16 percent less area than its circle, far beyond the
    // tolerance of fingerprints_match, so the exact value matters when prints are compared.
    if (contour.segments.size() == 1) {
        if (const auto* c = contour.segments.front().as<CurveSeg::Circle>()) {
            const double r = std::abs(c->radius);
            return {c->center, std::numbers::pi * r * r};
        }
        if (const auto* e = contour.segments.front().as<CurveSeg::Ellipse>()) {
            return {e->center, std::numbers::pi * norm(e->major_axis) * std::abs(e->minor_radius)};
        }
    }
    const std::vector<Vec2> p = contour_polyline(contour);
    Vec2 mean{0.0, 0.0};
    for (const Vec2& q : p) mean = mean + q;
    if (!p.empty()) mean = mean * (1.0 / static_cast<double>(p.size()));
    // Two points or fewer enclose nothing; an empty contour gives the origin and area 0.
    if (p.size() <= 2) return {mean, 0.0};
    double s = 0.0;
    Vec2 m{0.0, 0.0};
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Vec2& a = p[i];
        const Vec2& b = p[(i + 1) % p.size()];
        // Shoelace sum: s becomes twice the signed area and m six times the area-weighted
        // centroid. The unit square from the origin gives s = 2 and m = (3, 3), so area 1 and
        // centroid (0.5, 0.5).
        const double c = a[0] * b[1] - b[0] * a[1];
        s += c;
        m = m + (a + b) * c;
    }
    // Direction of travel does not matter: s and m change sign together, and the area takes the
    // absolute value. A sliver with almost no area falls back to the mean of its points, avoiding
    // a division by nearly zero.
    const Vec2 centroid = std::abs(s) > 1e-12 ? m * (1.0 / (3.0 * s)) : mean;
    return {centroid, std::abs(s) / 2.0};
}

std::vector<ContourFingerprint> profile_fingerprints(const Profile& profile) {
    std::vector<ContourFingerprint> out;
    out.reserve(profile.contours.size());
    for (const Contour& c : profile.contours) out.push_back(contour_fingerprint(c));
    return out;
}

// Counts the edges crossed by a ray from q towards positive x; an odd number means inside. A point
// on the outline, within tolerance, counts as inside too.
bool point_in_contour(std::span<const Vec2> p, Vec2 q) {
    if (p.size() < 3) return false;
    bool inside = false;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Vec2& a = p[i];
        const Vec2& b = p[(i + 1) % p.size()];
        const Vec2 d = b - a;
        const double len = norm(d);
        const double crs = (q[1] - a[1]) * d[0] - (q[0] - a[0]) * d[1];
        // The cross product puts q on the edge's line, and the dot product, not positive between a
        // and b, keeps it within the edge's ends.
        if (std::abs(crs) <= 1e-8 * std::max(len, 1.0) && dot(q - a, q - b) <= 1e-8) return true;
        // An end level with q counts as above it, so a corner shared by two edges is not counted
        // twice. Level edges fail the first test, which keeps d[1] from being zero in the
        // division.
        if ((q[1] < a[1]) != (q[1] < b[1]) && q[0] < a[0] + (q[1] - a[1]) * d[0] / d[1]) inside = !inside;
    }
    return inside;
}

std::vector<std::size_t> contour_nesting_depths(const Profile& profile) {
    const std::size_t n = profile.contours.size();
    const std::vector<ContourFingerprint> prints = profile_fingerprints(profile);
    std::vector<std::vector<Vec2>> polylines;
    polylines.reserve(n);
    for (const Contour& c : profile.contours) polylines.push_back(contour_polyline(c));
    std::vector<std::size_t> depths(n, 0);
    for (std::size_t j = 0; j < n; ++j) {
        const ContourFingerprint print = prints[j];
        std::size_t depth = 0;
        for (std::size_t k = 0; k < n; ++k) {
            // Only a strictly larger contour can hold another, so two equal ones never nest in
            // each other. Concentric areas of 100, 25 and 4 get depths 0, 1 and 2.
            if (k == j || !(prints[k].area > print.area)) continue;
            if (point_in_contour(polylines[k], print.centroid)) ++depth;
        }
        depths[j] = depth;
    }
    return depths;
}

bool fingerprints_match(const ContourFingerprint& candidate, const ContourFingerprint& stored) {
    // Tolerances grow with size but never drop below those for area 1. The centroid is a length,
    // hence the square root: area 10000 allows 0.01 in area and 0.0001 in position.
    const double scale = std::max({std::abs(candidate.area), std::abs(stored.area), 1.0});
    const bool areas = std::abs(candidate.area - stored.area) <= 1e-6 * scale;
    const bool centroids = norm(candidate.centroid - stored.centroid) <= 1e-6 * std::sqrt(scale);
    return areas && centroids;
}

// No selection keeps the whole profile, whereas an empty one is an error. Each stored print must
// match exactly one contour, and the first that does not ends the call.
std::expected<Profile, CadError> resolve_selected_contours(
    Profile profile, const std::optional<std::vector<ContourFingerprint>>& selection) {
    if (!selection) return profile;
    if (selection->empty()) {
        return std::unexpected(CadError::other("extrude selected_contours is empty; select at least one contour"));
    }
    const std::vector<ContourFingerprint> prints = profile_fingerprints(profile);
    std::vector<bool> used(prints.size(), false);
    for (const ContourFingerprint& stored : *selection) {
        // A NaN area fails the first comparison, so it is refused as well.
        const bool valid = std::isfinite(stored.centroid[0]) && std::isfinite(stored.centroid[1]) &&
                           stored.area > 0.0 && stored.area < std::numeric_limits<double>::infinity();
        if (!valid) {
            return std::unexpected(
                CadError::other("extrude contour fingerprint must have a finite centroid and positive finite area"));
        }
        std::size_t matches = 0;
        std::size_t found = 0;
        for (std::size_t i = 0; i < prints.size(); ++i) {
            if (fingerprints_match(prints[i], stored)) {
                ++matches;
                found = i;
            }
        }
        if (matches == 1) {
            // A mark rather than a copy: a print listed twice still yields its contour once.
            used[found] = true;
            continue;
        }
        const char* what = matches == 0 ? "no longer matches the sketch" : "is ambiguous";
        return std::unexpected(
            CadError::other(fmt::format("extrude contour fingerprint ({:.6}, {:.6}, area {:.6}) {}",
                                        num(stored.centroid[0]), num(stored.centroid[1]), num(stored.area), what)));
    }
    Profile out;
    out.plane = profile.plane;
    // Contours come out in the profile's order, not the selection's.
    for (std::size_t i = 0; i < profile.contours.size(); ++i) {
        if (used[i]) out.contours.push_back(std::move(profile.contours[i]));
    }
    return out;
}

}  // namespace cad
