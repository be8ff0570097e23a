/*
 * Carries cut vertices from a sketch plane to the flat by placing each in space, measuring it
 * along the bend line and across it, testing those two numbers against the wall's limits and then
 * shifting them. The two bend-crossing mappings sort vertices to the base or flange side; the two
 * wall mappings accept only points on the straight wall and rebuild a 2D point. Nothing is shared
 * between calls, and a failing vertex discards the output gathered so far.
 */
#include "sheet_metal/flat_cut_mapping.h"

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "cad_core/vec_checks.h"

namespace cad {

namespace {

Vec3 placed(const SketchPlacement& sketch, const Vec2& p) { return sketch.origin + sketch.u * p[0] + sketch.v * p[1]; }

Vec2 panel_coordinates(const PanelFrame& panel, const Vec3& p) {
    const Vec3 d = p - panel.origin;
    return {dot(d, panel.x_axis), dot(d, panel.y_axis)};
}

// Strictly inside the bend extent less the clearance at both ends.
bool clear_along(double a, const WallCutLimits& limits) {
    // With clearance 0.5 and extent 20, 0.6 passes while 0.5 and 19.5 both fail. A NaN fails too,
    // since both comparisons are then false.
    return a > limits.clearance && a < limits.bend_extent - limits.clearance;
}

struct AlongAcross {
    Vec3 p;
    double along = 0;
    double across = 0;
};

// Along is measured in the panel's 2D coordinates, across directly in 3D against its own reference
// point. The placed point is returned as well because the leaning-wall test needs it.
AlongAcross along_across(const WallFrames& frames, const Vec2& vertex) {
    const Vec3 p = placed(frames.sketch, vertex);
    const double along = dot(panel_coordinates(frames.panel, p) - frames.bend.start, frames.bend.direction);
    const double across = dot(p - frames.across.point, frames.across.direction);
    return {p, along, across};
}

// Steps shared by the two bend-crossing mappings: the reason a vertex fails before the band
// test, or none.
const char* crossing_failure(const AlongAcross& v, const WallCutLimits& limits) {
    // Tested first so that an overflow gets its own message: a NaN across value would pass the tip
    // test below and be reported as lying in the bend zone.
    if (!std::isfinite(v.along) || !std::isfinite(v.across)) return "mapping overflowed";
    if (!clear_along(v.along, limits)) return "crosses a bend end or relief clearance";
    if (v.across >= limits.tip_distance - limits.clearance) return "crosses the flange tip";
    return nullptr;
}

CadError failure(std::string text) { return CadError::other(std::move(text)); }

}  // namespace

std::expected<std::vector<CrossingVertex>, CadError> map_flange_wall_cut_a(std::span<const Vec2> vertices,
                                                                           const WallFrames& frames,
                                                                           const WallCutLimits& limits,
                                                                           double flange_shift, double base_reference,
                                                                           double base_divisor) {
    std::vector<CrossingVertex> out;
    out.reserve(vertices.size());
    for (const Vec2& vertex : vertices) {
        const AlongAcross v = along_across(frames, vertex);
        const char* reason = crossing_failure(v, limits);
        if (!reason && v.across > limits.band_top) {
            out.push_back({v.along, v.across + flange_shift, 1});
        } else if (!reason && v.across < limits.band_bottom) {
            // The base side is mirrored about the reference and scaled: reference 2, across -3 and
            // divisor 0.5 give -(2 + 3) / 0.5 = -10.
            out.push_back({v.along, -(base_reference - v.across) / base_divisor, 0});
        } else {
            // With no earlier reason the vertex lies between the band's edges or exactly on one,
            // as both comparisons above are strict.
            if (!reason) reason = "has a vertex or an edge parallel to the bend line inside the bend zone";
            return std::unexpected(failure(fmt::format("flat pattern bend-crossing cut {}", reason)));
        }
    }
    return out;
}

std::expected<std::vector<CrossingVertex>, CadError> map_flange_wall_cut_b(std::span<const Vec2> vertices,
                                                                           const WallFrames& frames,
                                                                           const WallCutLimits& limits) {
    std::vector<CrossingVertex> out;
    out.reserve(vertices.size());
    for (const Vec2& vertex : vertices) {
        const AlongAcross v = along_across(frames, vertex);
        const char* reason = crossing_failure(v, limits);
        if (!reason && v.across > limits.band_top) {
            out.push_back({v.along, v.across, 1});
        } else if (!reason && v.across < limits.band_bottom) {
            // Both sides keep their across value, so the side number alone tells the caller which
            // side of the bend the vertex is on.
            out.push_back({v.along, v.across, 0});
        } else {
            if (!reason)
                reason =
                    "has a vertex inside the sheet band; the slot must cut the full base thickness and the whole bend";
            return std::unexpected(failure(fmt::format("flat pattern distance-limited bend-crossing cut {}", reason)));
        }
    }
    return out;
}

std::expected<std::vector<CarriedVertex>, CadError> map_flange_wall_cut_c(
    std::span<const CarriedVertex> vertices, const PanelFrame& panel, const SketchPlacement& sketch,
    const HemJogWall& wall, const WallCutLimits& limits, std::string_view cut_name, std::string_view wall_name) {
    auto fail = [&](std::string_view reason) {
        return std::unexpected(failure(fmt::format("flat pattern cut '{}' on '{}' {}", cut_name, wall_name, reason)));
    };
    std::vector<CarriedVertex> out;
    out.reserve(vertices.size());
    for (const CarriedVertex& vertex : vertices) {
        const Vec2 p = panel_coordinates(panel, placed(sketch, vertex.point)) - wall.flat_origin;
        const double a = dot(p, wall.along);
        // w is the height on the wall once the offset is taken off: an across value of 12 with
        // offset 5 gives 7, and it is w that the floor and tip limits apply to.
        const double w = dot(p, wall.across) - wall.across_offset;
        const bool inside = std::isfinite(a) && std::isfinite(w) && clear_along(a, limits) && w > limits.wall_floor &&
                            w < limits.tip_distance - limits.clearance;
        if (!inside) return fail("crosses a bend tangent, panel end, tip, or relief clearance");
        // The offset is not added back; flat_shift takes its place, so w = 7 with a shift of 3
        // lands 10 across from the flat origin.
        const Vec2 flat = wall.flat_origin + wall.along * a + wall.across * (w + wall.flat_shift);
        // Needed although a and w are finite, because adding the shift can still overflow or bring
        // in a NaN.
        if (!finite(flat)) return fail("mapping overflowed");
        out.push_back({flat, vertex.carried});
    }
    return out;
}

std::expected<std::vector<CarriedVertex>, CadError> map_flange_wall_cut_d(
    std::span<const CarriedVertex> vertices, const WallFrames& frames, const WallCutLimits& limits,
    const LeaningWall& leaning, Vec2 flat_direction, double first_shift, double second_shift) {
    std::vector<CarriedVertex> out;
    out.reserve(vertices.size());
    for (const CarriedVertex& vertex : vertices) {
        const AlongAcross v = along_across(frames, vertex.point);
        const bool inside = finite(v.p) && std::isfinite(v.along) && std::isfinite(v.across) &&
                            clear_along(v.along, limits) && v.across > limits.wall_floor &&
                            v.across < limits.tip_distance - limits.clearance;
        if (!inside) {
            return std::unexpected(
                failure("flat pattern flange-wall cut crosses a tangent, end, tip, or relief clearance"));
        }
        // The test divides by the lean, so a wall that is upright within 1e-9 skips it.
        if (std::abs(leaning.lean) > 1e-9) {
            const double k = dot(v.p - leaning.point, leaning.h);
            const double m = dot(v.p - leaning.point, leaning.g);
            // The vertex is slid along the slant to where its g coordinate is 0 and to where it is
            // -depth, giving two positions along h. For k 10, m 4, scale 1, lean 0.5 and depth 2
            // they are 2 and -2, and the smaller, -2, must exceed the clearance.
            const double first = k - m * leaning.scale / leaning.lean;
            const double second = k - (leaning.depth + m) * leaning.scale / leaning.lean;
            // An undefined comparison keeps the first position.
            const double nearest = second < first ? second : first;
            if (limits.clearance >= nearest) {
                return std::unexpected(
                    failure("flat pattern flange-wall cut through the leaning wall also pierces the base panel"));
            }
        }
        const Vec2 flat = (frames.bend.start + frames.bend.direction * v.along) +
                          flat_direction * (v.across + first_shift - second_shift);
        if (!finite(flat)) return std::unexpected(failure("flat pattern flange-wall cut mapping overflowed"));
        out.push_back({flat, vertex.carried});
    }
    return out;
}

}  // namespace cad
