#pragma once
// The unfolded sheet as a mesh the 3D view can draw in place of the folded part: the material
// standing its thickness tall, its outline and corner edges, the bend lines dashed on top.
// Pure computation over the flat pattern, on any thread.

#include <expected>
#include <span>
#include <utility>
#include <vector>

#include "cad_core/error.h"
#include "cad_core/vec.h"
#include "geometry/kernel_values.h"
#include "sheet_metal/flat_pattern.h"

namespace cad {

// The display mesh of an unfolded pattern: the material extruded by `thickness_mm` (a value that
// is not a positive finite number gives the top face alone), its outline, corner edges and the
// bend lines dashed on the top face with `bend_dashes` (dash_segment). Fails only when the
// material cannot be triangulated or outlined.
std::expected<BodyMesh, CadError> flat_pattern_display_mesh(const FlatPattern& pattern, double thickness_mm,
                                                            std::span<const double> bend_dashes);

// The dashes of the segment a to b for a dash/gap pattern in millimetres (starting with a dash).
// The pattern is stretched so the line starts and ends with a full dash; an empty pattern, or a
// line no longer than the first dash, is one piece.
std::vector<std::pair<Vec2, Vec2>> dash_segment(Vec2 a, Vec2 b, std::span<const double> pattern);

}  // namespace cad
