#pragma once
// Planes, lines and points built from other model geometry: what reference planes, reference
// axes and the features placed on them stand on. The rebuild engine resolves the constructed
// plane references through these and the two-plane reference axis meets its planes here, so they
// sit beside the rebuild's plane resolution (rebuild_planes.h), below the feature evaluator that
// uses them. Every function is pure.
//
// Two error forms: the constructions from values answer a plain message (the caller decides how
// to wrap it), the resolutions against rebuild results answer a CadError (DanglingReference when
// the model no longer has what the reference names, Other for a reference of the wrong sort).

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "cad_core/error.h"
#include "cad_core/vec.h"
#include "document/feature_refs.h"
#include "document/rebuild_planes.h"
#include "document/rebuild_records.h"
#include "geometry/kernel_values.h"
#include "geometry/profile.h"

namespace cad {

// An infinite line: a point on it and a unit direction.
using AxisLine = ReferenceAxisValue;

// A direction turned so that its largest component (the first of x, y, z within 1e-9 of the
// largest, relative to the length) is positive, so that lines found two ways point the same way.
Vec3 canonical_direction(const Vec3& direction);

// The plane unchanged when all nine numbers are finite, else "the plane is out of range".
std::expected<Plane, std::string> validate_plane(const Plane& plane);

// ---- resolutions against the rebuild results ------------------------------------------------

// A face, edge or vertex of an already rebuilt feature.
struct ResolvedTopology {
    const TopologyDescription* topology = nullptr;  // borrowed from the outcomes
    std::uint32_t index = 0;
};

// Finds the reference in its owning feature's topology; `what` ("vertex", "edge") names it in
// the errors "the {what} has no rebuilt topology" and "the {what} no longer resolves on the model".
std::expected<ResolvedTopology, CadError> resolve_topology_ref(const FeatureOutcomes& outcomes, const GeometryRef& ref,
                                                               std::string_view what);

// A model vertex or a reference point's resolved point. Sketch points are refused: a plane
// placed on one would move with every sketch edit without the rebuild knowing.
std::expected<Vec3, CadError> resolve_point_ref(const FeatureOutcomes& outcomes, const ModelPointRef& point);

// A reference axis's resolved axis, or a straight edge as the line through its sample point
// along its first two usable vertices (in the edge's own vertex order). Curved edges of every
// kind are refused with "the selected edge is not straight".
std::expected<AxisLine, CadError> resolve_line_ref(const FeatureOutcomes& outcomes, const LineRef& line);

// ---- constructions from values --------------------------------------------------------------

// The line where two planes meet, canonical direction, through the point of the line nearest
// the midpoint of the two origins.
std::expected<AxisLine, std::string> plane_intersection_line(const Plane& first, const Plane& second);

// The plane through three points: origin p1, x towards p2, normal along (p2-p1) x (p3-p1).
std::expected<Plane, std::string> reference_plane_from_points(const Vec3& p1, const Vec3& p2, const Vec3& p3);

// The base plane turned by `angle_deg` (right-hand rule) about an axis lying parallel to it; the
// axis's sense follows `hint` when it has a usable length, else the canonical sense. At 0 degrees
// the result is the plane through the axis parallel to the base.
std::expected<Plane, std::string> plane_at_angle(const Plane& base, const AxisLine& axis, double angle_deg,
                                                 const std::optional<Vec3>& hint = std::nullopt);

// The base plane moved along its normal until it passes through the point; axes kept.
std::expected<Plane, std::string> plane_parallel_at_point(const Plane& base, const Vec3& point);

// The plane midway between two planes: for parallel planes halfway along the first normal with
// the first plane's axes, otherwise the bisector through their line that separates their origins.
std::expected<Plane, std::string> plane_from_two_planes(const Plane& first, const Plane& second);

// ---- plane references -----------------------------------------------------------------------

// The constructed plane references (AtAngle, ThreePoint, MidPlane, ParallelAtPoint) at nesting
// `depth`; their nested planes resolve through `nested` one level deeper. Plain refusals become
// Other errors, reference errors pass unchanged. Any other variant is refused.
std::expected<Plane, CadError> resolve_constructed_plane(const FeatureOutcomes& outcomes, const PlaneResolution& nested,
                                                         const PlaneRef& plane, std::size_t depth);

// The plane resolution of a rebuild's outcomes with the constructed planes included. The
// outcomes are borrowed: they must outlive the resolution.
PlaneResolution reference_plane_resolution(const FeatureOutcomes& outcomes);

}  // namespace cad
