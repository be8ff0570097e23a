#pragma once
// Sketch planes for the flat-pattern development. Without rebuild results a sketch's plane is
// worked out from its plane reference alone: the standard planes and offset chains of them.
// With the part's rebuild state the development resolves through the rebuild's own plane
// resolution instead, which also places sketches on faces and datum planes; the steps take the
// resolver as a parameter so both run the same code.

#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <string_view>

#include "cad_core/error.h"
#include "document/document.h"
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

// Whether a SketchedBend's sketch normal, reversed when the bend reverses its direction, points
// against `base_frame`'s normal. The sketch's plane goes through `resolve` and its basis option and
// must pass `finite_frame`. Absent when `def` is no SketchedBend, its sketch is not in `sketches`,
// or the sketch's frame fails; the caller decides what an unknown side means.
std::optional<bool> sketched_bend_flips(const FeatureDef& def, const std::map<SketchId, SketchNode>& sketches,
                                        const PlaneFrame& base_frame, const PlaneResolver& resolve);

// Whether v is a finite, non-zero direction lying in the frame's plane: |n . v| <= 1e-7 |v|.
bool vector_in_plane(const PlaneFrame& frame, const Vec3& v);

// The refusals several development steps share, each a CadError carrying only its text.
inline constexpr std::string_view kFlatBaseSketchMissing = "flat pattern base sketch is missing";
inline constexpr std::string_view kFlatBendFeatureMissing = "flat pattern bend feature is missing";
inline constexpr std::string_view kFlatBendEdgeMismatch = "flat pattern bend edge no longer matches the base outline";
inline constexpr std::string_view kFlatCutSketchMissing = "flat pattern cut sketch is missing";
inline constexpr std::string_view kFlatReliefTooWide = "total relief width must be less than bend edge length";
inline constexpr std::string_view kFlatJogSketchMissing = "flat pattern jog sketch is missing";
inline constexpr std::string_view kFlatWallCutEdgeUnresolved = "flat pattern flange-wall cut bend edge is unresolved";
inline constexpr std::string_view kFlatBendRecordMissing = "flat pattern bend record is missing";
// "flat pattern jog '{jog}': {reason}" and "flat pattern hem '{hem}': {reason}".
CadError flat_pattern_jog_error(std::string_view jog, std::string_view reason);
CadError flat_pattern_hem_error(std::string_view hem, std::string_view reason);

// The resolver of a development from the document alone (plane_ref_frame), and the resolver
// over a rebuild's plane resolution.
PlaneResolver document_plane_resolver();
PlaneResolver rebuild_plane_resolver(PlaneResolution resolution);

}  // namespace cad
