#pragma once
// Where a 3D sketch's points can go: the working planes through the origin, the point a line of
// sight meets one at, and the existing points a pick may land on. The view's placement tool
// turns the pointer into the line of sight and picks among these. Pure; any thread.

#include <map>
#include <optional>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "sketch/sketch.h"

namespace cad {

// The working planes all pass through the origin: XY with normal +Z, YZ with +X, XZ with -Y.
Vec3 sketch3d_plane_normal(sketch::ActivePlane plane);

// Where the line from `origin` along `direction` meets the plane through the origin with normal
// `n`; none when the line runs along the plane (|n·d| at most 1e-9) or the point is not finite.
std::optional<Vec3> ray_plane_point(const Vec3& origin, const Vec3& direction, const Vec3& n);

// The points a pick may land on: a point yields its position, a line its start and then its end;
// entities in id order.
std::vector<Vec3> sketch3d_candidate_points(const std::map<SketchEntityId, sketch::Entity3d>& entities);

}  // namespace cad
