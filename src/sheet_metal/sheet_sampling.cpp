/*
 * Samples the curves and edges of a flat pattern at numbered positions. A point is computed from
 * its own index, not from the point before it, so a range may start anywhere and gives the same
 * points as a longer range holding it. Circles and tear reliefs take half-open ranges; arcs, bend
 * crossings and flange sides include the last index. cutout_centres goes the other way, from
 * sampled loops back to their centres.
 */
#include "sheet_metal/sheet_sampling.h"

#include <cmath>

#include <fmt/format.h>

namespace cad::sheet {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Index counts widened so that no range of 32-bit indices overflows.
std::size_t inclusive_count(std::int32_t first, std::int32_t last) {
    // Without the widening, a range from the lowest to the highest 32-bit index would overflow in
    // the subtraction.
    return last < first ? 0 : static_cast<std::size_t>(std::int64_t{last} - first + 1);
}
std::size_t half_open_count(std::int32_t first, std::int32_t last) {
    return last <= first ? 0 : static_cast<std::size_t>(std::int64_t{last} - first);
}
std::size_t inclusive_count(std::uint64_t first, std::uint64_t last) {
    return last < first ? 0 : static_cast<std::size_t>(last - first + 1);
}

Vec2 on_circle(Vec2 centre, double radius, double t) {
    return {centre[0] + radius * std::cos(t), centre[1] + radius * std::sin(t)};
}

}  // namespace

std::vector<Vec2> arc_points(Vec2 centre, double radius, double start_angle, double sweep, ArcSegments segments,
                             std::int32_t first, std::int32_t last) {
    // Dividing by 8 or 32 is exact; the multiplication gives the same bits.
    const double per_segment = segments == ArcSegments::Eight ? 0.125 : 0.03125;
    std::vector<Vec2> out(inclusive_count(first, last));
    for (std::size_t j = 0; j < out.size(); ++j) {
        const double k = static_cast<double>(std::int64_t{first} + static_cast<std::int64_t>(j));
        // Indices 0 to 8, or 0 to 32, cover the sweep with both ends. With eight segments and a
        // quarter-turn sweep, index 2 lies 22.5 degrees past the start.
        out[j] = on_circle(centre, radius, start_angle + (k * sweep) * per_segment);
    }
    return out;
}

std::vector<Vec2> circle_points(Vec2 centre, double radius, std::int32_t first, std::int32_t last) {
    std::vector<Vec2> out(half_open_count(first, last));
    for (std::size_t j = 0; j < out.size(); ++j) {
        const double k = static_cast<double>(std::int64_t{first} + static_cast<std::int64_t>(j));
        // One turn is 64 steps, so the range 0 to 64 gives a full circle without repeating its
        // first point; index 16 is a quarter turn.
        out[j] = on_circle(centre, radius, k * kTwoPi * 0.015625);
    }
    return out;
}

std::vector<Vec2> tear_relief_points(Vec2 corner, Vec2 u, double u_extent, Vec2 v, double v_extent, double radius,
                                     std::int32_t first, std::int32_t last) {
    // With u and v perpendicular unit vectors, the circle touches both extents from inside:
    // extents 5 and 4 with radius 1 put the centre 4 along u and 3 along v. A turn here is 32
    // steps.
    const Vec2 centre = corner + u * (u_extent - radius) + v * (v_extent - radius);
    std::vector<Vec2> out(half_open_count(first, last));
    for (std::size_t j = 0; j < out.size(); ++j) {
        const double k = static_cast<double>(std::int64_t{first} + static_cast<std::int64_t>(j));
        out[j] = on_circle(centre, radius, k * kTwoPi * 0.03125);
    }
    return out;
}

std::vector<Vec2> bend_crossing_points(Vec2 base, Vec2 across, Vec2 along, double across_offset, double run_length,
                                       std::uint64_t first, std::uint64_t last) {
    const Vec2 start = base + across * across_offset;
    std::vector<Vec2> out(inclusive_count(first, last));
    for (std::size_t j = 0; j < out.size(); ++j) {
        const double i = static_cast<double>(first + j);
        // Indices count quarters of the run, so 0 to 4 gives five points from end to end; with a
        // run of 8, index 1 lies 2 along.
        out[j] = start + along * (i * run_length * 0.25);
    }
    return out;
}

std::vector<Vec2> flange_side_points(const FlangeSide& side, Vec2 start, Vec2 direction, Vec2 normal,
                                     std::optional<Vec2> second_normal, std::uint64_t first, std::uint64_t last) {
    const double length = side.developed_length;
    const double angle = side.bend_angle;
    std::vector<Vec2> out(inclusive_count(first, last));
    // Constant over the side when it runs along a bend.
    const double radius = angle > 0 ? length / angle : 0;
    Vec2 m{0, 0};
    double m_length = 0, along_m = 0, normal_m = 0;
    if (second_normal) {
        m = normal + *second_normal;
        m_length = norm(m);
        along_m = dot(direction, m);
        normal_m = dot(normal, m);
    }
    for (std::size_t j = 0; j < out.size(); ++j) {
        // Index 24 is the end of the bend zone, and higher indices go on along the straight wall.
        const double f = static_cast<double>(first + j) * length / 24;
        Vec2 p = start + direction * f;
        if (second_normal) {
            double o = 0;
            // `o` is how far the point reaches along `direction` once the side is folded: the sine
            // of the angle turned so far within the bend, then the wall's cosine share. Both
            // branches give radius * sin(angle) at f = length.
            if (f <= length) {
                o = radius > 0 ? radius * std::sin(f / radius) : 0;
            } else {
                o = (f - length) * std::cos(angle) + radius * std::sin(angle);
            }
            // Solves for the shift that puts the folded point half a thickness behind the mitre
            // line, which runs through `start` square to `m`. With direction (1, 0), normals (0,
            // 1) and (1, 0) and thickness 2, o = 0 gives s of about -1.41 and o = 3 about -4.41.
            // Opposite normals would make the divisor zero.
            const double s = (-0.5 * side.thickness * m_length - along_m * o) / normal_m;
            p = p + normal * s;
        }
        out[j] = p;
    }
    return out;
}

std::expected<std::vector<std::pair<Vec2, double>>, CadError> cutout_centres(std::span<const std::vector<Vec2>> cutouts,
                                                                             double value) {
    std::vector<std::pair<Vec2, double>> out;
    out.reserve(cutouts.size());
    for (std::size_t i = 0; i < cutouts.size(); ++i) {
        const std::vector<Vec2>& points = cutouts[i];
        // Index 32 is read below, hence 33 points. In a loop of 64 even steps from circle_points
        // it lies opposite point 0, so their midpoint is the centre. One short loop fails the
        // whole call.
        if (points.size() < 33) {
            return std::unexpected(CadError::other(fmt::format("flat pattern cut-out {} has fewer than 33 points", i)));
        }
        out.emplace_back((points[0] + points[32]) * 0.5, value);
    }
    return out;
}

}  // namespace cad::sheet
