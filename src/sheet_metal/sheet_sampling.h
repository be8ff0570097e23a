#pragma once
// Point sampling of the curves in sheet-metal outlines: contour arcs and relief corners, full
// circles of cut-outs, tear reliefs, runs across a bend and flange panel sides. Each operation
// returns one point per index of its range, in ascending index order, in a list allocated once
// with its final size. The segment counts are fixed per operation; the caller picks the range.
// Radii, extents, lengths and angles are not checked here: the sheet-metal callers check them.
//
// These live in their own namespace because drawing code samples circles too, with another step.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "cad_core/error.h"
#include "cad_core/vec.h"

namespace cad::sheet {

// Segments per sweep of an arc: 32 for contour arcs (indices 0 to 32), 8 for the rounded corner of
// an obround relief (indices 0 to 8).
enum class ArcSegments { Eight = 8, ThirtyTwo = 32 };

// centre + radius * (cos t, sin t) with t = start_angle + k * sweep / segments, for k in
// [first, last] (none when last < first). Index 0 is the start, index `segments` the end of the
// sweep. Angles in radians.
std::vector<Vec2> arc_points(Vec2 centre, double radius, double start_angle, double sweep, ArcSegments segments,
                             std::int32_t first, std::int32_t last);

// centre + radius * (cos t, sin t) with t = k * 2pi / 64, for k in [first, last) (none when
// last <= first). Indices 0 to 64 give the 64-point polygon of a circle, counter-clockwise from
// centre + (radius, 0), the start not repeated.
std::vector<Vec2> circle_points(Vec2 centre, double radius, std::int32_t first, std::int32_t last);

// The circle of a tear relief: the relief rectangle has its corner at `corner` and extends
// u_extent along the unit u and v_extent along the unit v; the circle of `radius` (half the smaller
// extent, passed by the caller) touches its two far sides. k * 2pi / 32 for k in [first, last);
// indices 0 to 32 give its 32 points.
std::vector<Vec2> tear_relief_points(Vec2 corner, Vec2 u, double u_extent, Vec2 v, double v_extent, double radius,
                                     std::int32_t first, std::int32_t last);

// base + across_offset * across + (i * run_length / 4) * along for i in [first, last] (none when
// last < first); indices 0 to 4 give the quarters of the run, both ends included.
std::vector<Vec2> bend_crossing_points(Vec2 base, Vec2 across, Vec2 along, double across_offset, double run_length,
                                       std::uint64_t first, std::uint64_t last);

// A flange panel side next to a bend: its developed length, the bend angle (radians) and the sheet
// thickness.
struct FlangeSide {
    double developed_length = 0;
    double bend_angle = 0;
    double thickness = 0;
};

// The side sampled at f = i * L / 24 for i in [first, last] (none when last < first); indices 0 to
// 24 give 25 points. Without a second normal the side is straight: start + direction * f. With
// one (the side runs along a bend) each point is pushed along the first normal so that it stays
// on the inner edge of the bent sheet.
std::vector<Vec2> flange_side_points(const FlangeSide& side, Vec2 start, Vec2 direction, Vec2 normal,
                                     std::optional<Vec2> second_normal, std::uint64_t first, std::uint64_t last);

// The centre of each developed circular cut-out, paired with `value`: the midpoint of its points 0
// and 32, which are opposite each other on a 64-point circle polygon. A list of fewer than 33
// points has no such pair; rather than skip it (which would shift every later centre against
// its cut-out) the call fails with "flat pattern cut-out {} has fewer than 33 points", the
// placeholder holding the list's index.
std::expected<std::vector<std::pair<Vec2, double>>, CadError> cutout_centres(std::span<const std::vector<Vec2>> cutouts,
                                                                             double value);

}  // namespace cad::sheet
