#pragma once
// The Miter Flange: one flange run along a chain of straight sheet edges. Each edge gets its own
// bend and straight wall; where two edges meet at a right angle both walls run past the corner
// and are trimmed at the miter plane, and a round relief is cut through the corner; where they
// meet in a line the walls simply continue one another.

#include <expected>
#include <optional>
#include <span>

#include "cad_core/error.h"
#include "cad_core/vec.h"
#include "document/document.h"
#include "document/feature_sheet_metal.h"
#include "document/rebuild_records.h"
#include "features/sheet_edges.h"
#include "geometry/kernel.h"

namespace cad {

// The plane a segment's wall is trimmed at: material on the normal's side of it is cut away.
struct MiterCornerCut {
    Vec3 point{};
    Vec3 normal{};  // unit
    friend bool operator==(const MiterCornerCut&, const MiterCornerCut&) = default;
};

// The new body of the flange, which replaces the target body; every intermediate shape is
// released on every path and the target body is never released.
std::expected<ShapeHandle, CadError> miter_flange_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                                          std::span<const GeometryRef> edges, double angle_deg,
                                                          double length_mm, FlangeLengthReference length_reference,
                                                          FlangeRelief relief, EdgeFlangePosition position,
                                                          std::optional<double> radius_mm);

// The bend and wall of one segment, from its frame moved to the bend line: the bend by
// `angle` (radians) at inside radius `radius`, the wall `wall` long and `thickness` thick, both
// lengthened by the extensions before the start and past the end, then trimmed by each cut
// (0.05 mm short of its plane, so that mitred walls leave a gap). The caller owns the result.
std::expected<ShapeHandle, CadError> miter_segment_solid(GeometryKernel& kernel, const FeatureNode& node,
                                                         const FlangeEdgeFrame& frame, double angle, double wall,
                                                         double radius, double thickness, double start_extension,
                                                         double end_extension, std::span<const MiterCornerCut> cuts);

}  // namespace cad
