#pragma once
// Cuts of a sheet-metal part in its flat pattern: the check that a cut mapped as a base-panel cut
// stays clear of every bend and the wall it raises, and the step that adds a developed cut's loops
// and holes to the pattern's lists. The flat-pattern development calls both on its own thread for
// each cut feature; everything is a pure function of its arguments, and the lists handed in are
// the only thing changed.

#include <expected>
#include <map>
#include <span>
#include <vector>

#include "cad_core/error.h"
#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "document/document.h"
#include "sheet_metal/flat_pattern.h"
#include "sheet_metal/flat_pattern_geometry.h"

namespace cad {

// One cut mapped into flat coordinates: its loops (closed, in the order and orientation of its
// sketch contours) and, when its contours are separate circles, one circle per loop.
struct DevelopedCut {
    std::vector<FlatLoop> loops;
    std::vector<CutCircle> circles;
    friend bool operator==(const DevelopedCut&, const DevelopedCut&) = default;
};

// The side of its edge a hem's or jog's folded panel lies on: +1 outward, beyond the edge; -1
// over the base panel. Hems and jogs whose side could not be proved have no entry.
using HemJogSides = std::map<FeatureId, double>;

// Refuses a cut whose mapped loops (flat coordinates) come near the footprint of any of `bends`
// (records with their hint in flat coordinates) on the base `outline`. Errors, in the order they
// are looked for, bend by bend: the message of the flange length lookup, "flat pattern hem '{}':
// {}", "flat pattern cut '{}' with '{}' requires bend-aware cut mapping", "flat pattern bend edge
// is unresolved", "flat pattern cut/bend envelope is invalid", "flat pattern cut contains
// nonfinite points", "flat pattern cut projection overflowed", "flat pattern cut bounds overflow",
// "flat pattern cut '{}' may intersect bend or wall '{}'; bend-aware cut mapping is not supported".
std::expected<void, CadError> check_cut_clear_of_bends(const Document& document, const FeatureNode& cut,
                                                       std::span<const BendRecord> bends, std::span<const Vec2> outline,
                                                       std::span<const FlatLoop> cut_loops,
                                                       const HemJogSides& hem_jog_sides);

// Appends the cut's loops to `loops` and their indices to `cutout_loops`; a cut with circles adds
// one hole per circle (the k-th circle is the k-th loop), any other cut one entry of `cut_groups`.
// A cut without loops is "flat pattern cut sketch has no closed contour" and appends nothing.
std::expected<void, CadError> append_cut_profile(std::vector<FlatLoop>& loops, std::vector<std::size_t>& cutout_loops,
                                                 std::vector<std::vector<std::size_t>>& cut_groups,
                                                 std::vector<FlatHole>& holes, DevelopedCut cut);

}  // namespace cad
