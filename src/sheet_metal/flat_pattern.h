#pragma once
// The developed sheet and the wall record the development steps hand one another. Plain
// records, copied and compared member by member. Lengths are millimetres and angles radians
// unless a name ends in _deg; "flat" values are 2D in the base sketch's plane (after its plane
// options), the others 3D in the part's coordinates.

#include <cstddef>
#include <vector>

#include "cad_core/vec.h"

namespace cad {

// One closed loop of the pattern; the first point is not repeated at the end.
struct FlatLoop {
    std::vector<Vec2> points;
    bool closed = true;
    friend bool operator==(const FlatLoop&, const FlatLoop&) = default;
};

// A straight piece of an outline or edge in the flat, from `start` to `end`.
struct FlatSegment {
    Vec2 start{};
    Vec2 end{};
    friend bool operator==(const FlatSegment&, const FlatSegment&) = default;
};

// A developed bend. `down` false: the sheet turns toward the side the base sketch's normal points
// to; true: toward the other side.
struct BendLine {
    Vec2 start{};
    Vec2 end{};
    double angle_deg = 0;
    double radius_mm = 0;
    bool down = false;
    friend bool operator==(const BendLine&, const BendLine&) = default;
};

// A round hole among the cut-outs; its 64-point loop is loops[loop_index].
struct FlatHole {
    Vec2 center{};
    std::size_t loop_index = 0;
    double radius_mm = 0;
    friend bool operator==(const FlatHole&, const FlatHole&) = default;
};

// A slot hole among the cut-outs; `angle` is the direction of its long axis.
struct FlatSlot {
    Vec2 center{};
    std::size_t loop_index = 0;
    double width_mm = 0;
    double length_mm = 0;
    double angle = 0;
    friend bool operator==(const FlatSlot&, const FlatSlot&) = default;
};

// The developed sheet. The first `outline_loop_count` loops are the outline (even-odd); those
// named in `cutout_loops` are cut out of it; every other loop is a tab added to it. The loops of
// one extruded cut form one entry of `cut_groups` and combine even-odd among themselves.
struct FlatPattern {
    std::vector<FlatLoop> loops;
    std::vector<BendLine> bend_lines;  // in development order
    std::vector<std::size_t> cutout_loops;
    std::vector<std::vector<std::size_t>> cut_groups;
    std::vector<FlatHole> holes;
    std::vector<FlatSlot> slots;
    std::size_t outline_loop_count = 0;
    friend bool operator==(const FlatPattern&, const FlatPattern&) = default;
};

// One bend zone for stretching geometry drawn in the model's plane into the flat. With
// o = (p - origin)·direction, a point moves along `direction` by 0 up to `start`, by
// developed_width - model_width beyond start + model_width, and in proportion in between.
struct OutlineStretch {
    Vec2 origin{};
    Vec2 direction{};  // unit, across the zone from the fixed side into the moved side
    double start = 0;
    double model_width = 0;
    double developed_width = 0;
    friend bool operator==(const OutlineStretch&, const OutlineStretch&) = default;
};

// One developed edge-flange wall, kept so that a later flange can stand on its tip.
struct WallFrame {
    Vec2 flat_origin{};     // the point of the bend edge's line nearest the bend record's hint
    Vec2 flat_along{};      // unit, along the bend edge
    Vec2 flat_out{};        // unit, across the bend edge into the developed wall
    double span_start = 0;  // the bend edge's ends, from flat_origin along flat_along
    double span_end = 0;
    std::size_t owner_index = 0;  // the flange's position in the feature list
    Vec3 origin{};                // the bend edge's point on the sheet face the wall rises from
    Vec3 edge_dir{};              // flat_along in the part
    Vec3 out_dir{};               // flat_out in the part
    Vec3 normal{};                // unit normal of that face, toward the side the wall bends to
    Vec3 up{};                    // the flat's top side, carried along a chain of flanges
    double bend_allowance = 0;
    double sin_angle = 0;
    double cos_angle = 0;
    double radius_mm = 0;
    double wall_length = 0;  // flat length of the straight wall
    double setback = 0;      // of the wall's bend from its edge
    bool can_carry = false;  // whether a flange may stand on this wall's tip
    bool down = false;       // the `down` of the wall's bend line
    friend bool operator==(const WallFrame&, const WallFrame&) = default;
};

}  // namespace cad
