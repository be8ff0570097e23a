#pragma once
// Pure 2D computations on profiles: sampling of segments and contours into polylines, contour
// fingerprints, point containment, nesting depths and the narrowing of a profile to the
// contours a user picked. Coordinates are (u, v) in the profile's plane, in millimetres.

#include <cstddef>
#include <expected>
#include <optional>
#include <span>
#include <vector>

#include "cad_core/error.h"
#include "geometry/profile.h"

namespace cad {

// max(n, 2) points of the rational quadratic Bezier arc, from start to end exactly.
std::vector<Vec2> conic_polyline(Vec2 start, Vec2 control, Vec2 end, double weight, std::size_t n);
// max(n, 3) points around the ellipse starting at center + major_axis; the closing point is not
// repeated.
std::vector<Vec2> ellipse_polyline(Vec2 center, Vec2 major_axis, double minor_radius, std::size_t n);
// The closed polyline of a contour, the closing point not repeated.
std::vector<Vec2> contour_polyline(const Contour& contour);

ContourFingerprint contour_fingerprint(const Contour& contour);
std::vector<ContourFingerprint> profile_fingerprints(const Profile& profile);

// Whether q lies in the contour whose polyline (contour_polyline) is given, made once for all the
// points asked of it: even-odd rule; points on the boundary count as inside.
bool point_in_contour(std::span<const Vec2> polyline, Vec2 q);

// For each contour, how many other contours have a strictly larger area and contain its
// centroid. Even depth: material; odd depth: a hole.
std::vector<std::size_t> contour_nesting_depths(const Profile& profile);

bool fingerprints_match(const ContourFingerprint& candidate, const ContourFingerprint& stored);

// The profile narrowed to the contours the stored fingerprints name, in profile order; all
// contours when there is no selection.
std::expected<Profile, CadError> resolve_selected_contours(
    Profile profile, const std::optional<std::vector<ContourFingerprint>>& selection);

}  // namespace cad
