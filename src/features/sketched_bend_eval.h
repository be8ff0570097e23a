#pragma once
// The Sketched Bend: the panel beyond a sketched line is turned about an axis parallel to the
// line, the strip the bend consumes replaced by a cylindrical bend, with optional reliefs notched
// at both ends of the line. Built from the sketched jog's pieces (split, fuse, rotation).
//
// Called from the evaluator on the rebuild's worker threads; nothing here keeps state. The body
// handed in is never released or changed; every other shape made here is released on failure.

#include <expected>

#include "cad_core/error.h"
#include "cad_core/vec.h"
#include "document/feature_sheet_metal.h"
#include "document/rebuild_records.h"
#include "geometry/kernel.h"

namespace cad {

// How far along `normal` (unit) from `point` the sheet's `normal`-facing face lies, clamped to
// [0, thickness]: 0 for a sketch on that face, the thickness for one on the opposite face. The
// nearest such planar face within [−1e-6, thickness + 1e-6] counts; none: "sketched bend line
// must be sketched on a sheet face (or a plane through the sheet)".
std::expected<double, CadError> sheet_face_offset(GeometryKernel& kernel, const FeatureNode& node, ShapeHandle body,
                                                  const Vec3& point, const Vec3& normal, double thickness);

// The bent body, or the node's feature error.
std::expected<ShapeHandle, CadError> sketched_bend_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                                           const SketchedBend& def);

}  // namespace cad
