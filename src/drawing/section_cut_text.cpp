#include "drawing/section_cut_text.h"

#include <array>
#include <cstddef>

#include <fmt/format.h>

#include "cad_core/format.h"
#include "cad_core/vec.h"

namespace cad {

namespace {

struct AxisRow {
    char letter;
    double display_factor;
    Vec3 normal;  // the offset is the plane point projected on it
};

constexpr std::array<AxisRow, 3> kAxes{{
    {'Z', 1, {0, 0, 1}},
    {'X', 1, {1, 0, 0}},
    {'Y', -1, {0, -1, 0}},
}};

const AxisRow& axis_row(SectionAxis axis) { return kAxes[static_cast<std::size_t>(axis)]; }

}  // namespace

std::string section_cut_description(double offset, SectionAxis axis, bool flipped) {
    const AxisRow& row = axis_row(axis);
    const double kept = flipped ? -row.display_factor : row.display_factor;
    // + 0.0 shows a cut through the origin as 0, not -0.
    return fmt::format("Cuts at {} = {} mm, keeping the {}{} side", row.letter, num(offset * row.display_factor + 0.0),
                       kept < 0 ? '-' : '+', row.letter);
}

}  // namespace cad
