#pragma once
// The cut boxes of a Rip: each chosen corner edge of a thin-walled solid opens into a slab of
// the gap's width centred on the plane that bisects the corner, so that the solid can later be
// unfolded. The feature evaluator cuts the boxes out of the body and the Rip page previews them.
//
// Pure computation over a topology description the caller lends: no kernel, no document, no
// state kept between calls; runs on whichever thread calls it.

#include <cstdint>
#include <expected>
#include <span>
#include <vector>

#include "cad_core/error.h"
#include "cad_core/vec.h"
#include "geometry/kernel_values.h"

namespace cad {

// A box: the rectangle [u_min, u_max] x [v_min, v_max] on the plane through `origin` spanned by
// `u_axis` and `v_axis`, extruded by `depth_mm` along `w_axis`. The field order is fixed.
struct RipCut {
    double u_min = 0;
    double u_max = 0;
    double v_min = 0;
    double v_max = 0;
    Vec3 origin{0, 0, 0};  // half a gap before the bisecting plane
    Vec3 u_axis{1, 0, 0};  // along the rip edge
    Vec3 v_axis{0, 1, 0};  // in the bisecting plane, into the material
    Vec3 w_axis{0, 0, 1};  // normal of the bisecting plane
    double depth_mm = 0;   // the gap
    friend bool operator==(const RipCut&, const RipCut&) = default;
};

// The smallest gap a rip accepts, in millimetres.
inline constexpr double kMinRipGapMm = 0.001;

// One box per edge, in list order; the caller has resolved the edges and dropped duplicates.
// Edges are named "edge {}" by their 1-based position in the list. Refusals (plain messages,
// the first ends the call): "the rip gap must be at least 0.001 mm" (checked first, even for
// an empty list), "{} no longer exists", "{} is curved; rips need straight edges", "{} has no
// two end points", "{} is not between two faces", "{}: {}" with a face's panel message, "{} is
// not on the boundary of both of its faces", "{} is not a corner between two walls", "{} is
// not a corner of a thin-walled solid: a wall has no face behind it", "{} is not a corner of a
// thin-walled solid: its walls are {:.3f} and {:.3f} mm thick".
std::expected<std::vector<RipCut>, CadError> build_rip(const TopologyDescription& topology,
                                                       std::span<const std::uint32_t> edges, double gap_mm);

}  // namespace cad
