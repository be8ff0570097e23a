#pragma once
// Small units shared by the feature handlers: the rotation and profile moves of patterns, wraps
// and body moves; placing an axis in a sketch plane; flange segment and length rules; list
// building over sketches and topology descriptions; and the error wrappers every handler answers
// with. None keeps state, so the threads of a parallel rebuild call them freely.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cad_core/error.h"
#include "cad_core/mat4.h"
#include "cad_core/rotation.h"
#include "cad_core/vec.h"
#include "document/document.h"
#include "document/rebuild_records.h"
#include "geometry/kernel_values.h"
#include "geometry/profile.h"

namespace cad {

// ---- transforms and rotations (the arithmetic itself is cad_core/mat4.h and rotation.h) -------

// The shortest-arc rotation turning +x onto the unit vector v.
Quat rotation_from_x_axis(const Vec3& v);

// The profile with its plane moved by the matrix; contours (plane coordinates) unchanged.
Profile transform_profile(const Profile& profile, const Matrix4& m);
std::vector<Profile> transform_profiles(std::span<const Profile> profiles, const Matrix4& m);

// ---- planes and flanges ------------------------------------------------------------------

struct PlaneAxis {
    Vec2 origin{};
    Vec2 direction{};
    friend bool operator==(const PlaneAxis&, const PlaneAxis&) = default;
};

// Whether a picked face or edge still resolves on the model as the last rebuild left it (its
// classification is IndexValid). The pages accept a pick, or keep a stored one, only then.
bool reference_resolves(const Document& document, const FeatureOutcomes& outcomes, const GeometryRef& ref);

// A 3D axis in the plane's coordinates; refused when it is zero, leaves the plane or is not
// parallel to it.
std::expected<PlaneAxis, CadError> axis_in_sketch_plane(const Vec3& origin, const Vec3& direction, const Plane& plane);

// "hole depth must be finite and greater than zero (got {})".
std::expected<void, CadError> check_hole_depth(const FeatureNode& node, double depth);

// The part of an edge of length `width` centred on the projection of `centre`, clamped to the
// edge.
std::expected<std::pair<Vec3, Vec3>, CadError> flange_edge_segment(const Vec3& start, const Vec3& end,
                                                                   const Vec3& centre, double width);

// The straight wall of a flange of length `length` measured from `reference`, given the bend
// angle (degrees), bend radius and thickness; refusals are worded "{label}: {why}".
std::expected<double, CadError> flange_wall_length(double length, FlangeLengthReference reference,
                                                   const FeatureNode& node, double angle_deg, double radius,
                                                   double thickness);

// The node's feature error carrying `message`, as the failed answer of an evaluation.
std::unexpected<CadError> fail(const FeatureNode& node, std::string message);
// The node's feature error carrying the kernel error's display text, as a failed answer.
std::unexpected<CadError> kernel_failure(const FeatureNode& node, KernelError error);

// The answer whose only content is the feature's new body.
FeatureBuildResult body_answer(ShapeHandle body);
// The kernel's shape as the answer's body, or the kernel's refusal as the node's error.
FeatureBuildResult body_answer(const FeatureNode& node, KernelResult<ShapeHandle> made);

// Whether a cut's report shows a tool that took nothing: no tool face bounds the result and
// every face of the body is still there (a tool around a whole lump of the body takes that lump).
bool cut_removed_nothing(const BooleanOutcome& report);

// "{label}: {detail}" as the node's feature error.
CadError labelled_feature_error(const FeatureNode& node, std::string detail);
CadError jog_feature_error(const FeatureNode& node, std::string_view text);

// ---- lists over sketches and topology ------------------------------------------------------

// The positions of the non-construction points, in entity-id order.
std::vector<Vec2> sketch_point_positions(const std::map<SketchEntityId, sketch::Entity>& entities);

// c0 -> c1 -> c2 -> c3 -> c0.
Contour rectangle_contour(const Vec2& c0, const Vec2& c1, const Vec2& c2, const Vec2& c3);
// One closed rectangle on the plane through (ua, va), (ub, va), (ub, vb), (ua, vb), in that order.
Profile rectangle_profile(const Plane& plane, double ua, double ub, double va, double vb);

// point[i] +/- offset[i] for i in [first, last); the caller gives one offset per point.
std::vector<Vec2> points_plus_offsets(std::span<const Vec2> points, std::span<const Vec2> offsets, std::size_t first,
                                      std::size_t last);
std::vector<Vec2> points_minus_offsets(std::span<const Vec2> points, std::span<const Vec2> offsets, std::size_t first,
                                       std::size_t last);

// The circles among the listed edges with a radius above 1e-7; other indices are skipped.
std::vector<CircleInfo> circular_edge_curves(const TopologyDescription& topology, std::span<const std::uint32_t> edges);

// All edges of the listed faces, in stored order with repeats; indices past the table skipped.
std::vector<std::uint32_t> face_set_edges(std::span<const FaceInfo> faces, std::span<const std::uint32_t> face_ids);
// The same over the second set, keeping only edges found in `sorted_first` (binary search).
std::vector<std::uint32_t> shared_face_set_edges(std::span<const FaceInfo> faces,
                                                 std::span<const std::uint32_t> face_ids,
                                                 std::span<const std::uint32_t> sorted_first);

// Crossings paired from the front; pairs without length (or with a NaN) are dropped.
std::vector<std::pair<double, double>> scanline_spans(std::span<const double> sorted_crossings);

// One point per segment: a line's or arc's start, a circle's rightmost point, ...
std::vector<Vec2> segment_start_points(const Contour& contour);

}  // namespace cad
