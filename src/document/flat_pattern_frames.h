#pragma once
// Sketch planes for the flat-pattern development. Without rebuild results a sketch's plane is
// worked out from its plane reference alone: the standard planes and offset chains of them.
// With the part's rebuild state the development resolves through the rebuild's own plane
// resolution instead, which also places sketches on faces and datum planes; the steps take the
// resolver as a parameter so both run the same code.

#include <expected>
#include <functional>

#include "cad_core/error.h"
#include "document/feature_refs.h"
#include "document/rebuild_planes.h"
#include "geometry/profile.h"

namespace cad {

// A placed plane: origin and unit axes, normal x_axis x y_axis.
using PlaneFrame = Plane;

using PlaneResolver = std::function<std::expected<PlaneFrame, CadError>(const PlaneRef&)>;

// The frame of a standard plane, or of a chain of at most 64 offsets of one. A face, or any
// constructed or datum plane, needs rebuild results and is refused.
std::expected<PlaneFrame, CadError> plane_ref_frame(const PlaneRef& plane);

// The frame when all its coordinates are finite and its axes are unit and perpendicular
// within 1e-7, else "flat pattern requires a finite orthonormal support frame".
std::expected<PlaneFrame, CadError> finite_frame(const PlaneFrame& frame);

// The resolver of a development from the document alone (plane_ref_frame), and the resolver
// over a rebuild's plane resolution.
PlaneResolver document_plane_resolver();
PlaneResolver rebuild_plane_resolver(PlaneResolution resolution);

}  // namespace cad
