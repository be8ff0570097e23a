#pragma once
// Carrying a cut's contour from its sketch plane into flat-pattern coordinates when the cut was
// made on a bent wall. The unfold works out the frames and limits of each wall; these mappings
// take every vertex across and refuse the whole cut at the first vertex the flat pattern cannot
// represent (too near a bend end or relief, past the tip, inside the bend zone), saying why.

#include <cstdint>
#include <expected>
#include <span>
#include <string_view>
#include <vector>

#include "cad_core/error.h"
#include "cad_core/vec.h"

namespace cad {

// Where the cut's sketch lies: (x, y) is origin + x u + y v.
struct SketchPlacement {
    Vec3 origin{};
    Vec3 u{1, 0, 0};
    Vec3 v{0, 1, 0};
};

// The panel that holds the bend line: a point's panel coordinates are ((P - origin)·x,
// (P - origin)·y).
struct PanelFrame {
    Vec3 origin{};
    Vec3 x_axis{1, 0, 0};
    Vec3 y_axis{0, 1, 0};
};

// The bend line in panel coordinates; a vertex's along coordinate is (p - start)·direction.
struct PanelBendLine {
    Vec2 start{};
    Vec2 direction{1, 0};
};

// A vertex's across coordinate is (P - point)·direction.
struct AcrossReference {
    Vec3 point{};
    Vec3 direction{0, 1, 0};
};

struct WallFrames {
    SketchPlacement sketch;
    PanelFrame panel;
    PanelBendLine bend;
    AcrossReference across;
};

struct WallCutLimits {
    double clearance = 0;    // kept clear of bend ends, reliefs and the tip
    double bend_extent = 0;  // along coordinates lie strictly between clearance and extent - clearance
    double tip_distance = 0;
    double band_top = 0;  // the bend zone, across
    double band_bottom = 0;
    double wall_floor = 0;  // lowest across coordinate of a wall
};

// A vertex of a cut that crosses a bend: side 0 on the base side, 1 on the flange side.
struct CrossingVertex {
    double along = 0;
    double across = 0;
    std::uint8_t side = 0;
    friend bool operator==(const CrossingVertex&, const CrossingVertex&) = default;
};

// A contour vertex with the value the contour carries along with it (copied unchanged).
struct CarriedVertex {
    Vec2 point{};
    double carried = 0;
    friend bool operator==(const CarriedVertex&, const CarriedVertex&) = default;
};

// A cut across a bend: the flange side shifted by `flange_shift`, the base side measured from
// `base_reference` and divided by `base_divisor`; no vertex inside the bend zone.
std::expected<std::vector<CrossingVertex>, CadError> map_flange_wall_cut_a(std::span<const Vec2> vertices,
                                                                           const WallFrames& frames,
                                                                           const WallCutLimits& limits,
                                                                           double flange_shift, double base_reference,
                                                                           double base_divisor);

// A slot across a bend that cuts the whole sheet: across values kept, no vertex in the sheet band.
std::expected<std::vector<CrossingVertex>, CadError> map_flange_wall_cut_b(std::span<const Vec2> vertices,
                                                                           const WallFrames& frames,
                                                                           const WallCutLimits& limits);

// The flat frame of a hem or jog wall: the flat origin and the unit along and across directions
// (2-D, in panel coordinates), and the offset taken off the across coordinate.
struct HemJogWall {
    Vec2 flat_origin{};
    Vec2 along{1, 0};
    Vec2 across{0, 1};
    double across_offset = 0;
    double flat_shift = 0;
};

// A cut on a hem or jog wall; messages name the cut and the feature that made the wall.
std::expected<std::vector<CarriedVertex>, CadError> map_flange_wall_cut_c(
    std::span<const CarriedVertex> vertices, const PanelFrame& panel, const SketchPlacement& sketch,
    const HemJogWall& wall, const WallCutLimits& limits, std::string_view cut_name, std::string_view wall_name);

// An edge-flange wall that leans (lean above 1e-9 in size) is checked for cuts that would also
// reach through into the base panel.
struct LeaningWall {
    double lean = 0;
    Vec3 point{};
    Vec3 h{1, 0, 0};
    Vec3 g{0, 1, 0};
    double scale = 0;
    double depth = 0;
};

// A cut on an edge-flange wall, laid out along the bend line and across along the wall's flat
// direction, shifted by first_shift - second_shift.
std::expected<std::vector<CarriedVertex>, CadError> map_flange_wall_cut_d(
    std::span<const CarriedVertex> vertices, const WallFrames& frames, const WallCutLimits& limits,
    const LeaningWall& leaning, Vec2 flat_direction, double first_shift, double second_shift);

}  // namespace cad
