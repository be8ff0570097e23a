#pragma once
// The hidden-line projection of a model's shapes for a drawing view: where the kernel's eye stands
// in front of the shapes, and the projection seen along a view's axes. The standard views, the
// views placed beside a parent and the re-projection of a sheet all project through here. Any
// thread; the shapes stay the caller's.

#include <span>
#include <vector>

#include "cad_core/vec.h"
#include "drawing/drawing_orientation_chain.h"
#include "geometry/kernel.h"

namespace cad {

// How far in front of a model the kernel's eye stands: the centre of the vertices' box and
// 4 x max(diagonal, 1) + 1. Coordinates that are not finite are ignored; without any, the
// centre is the origin and the distance 401.
struct ProjectionDepth {
    Vec3 centre{0, 0, 0};
    double distance = 401;
};
ProjectionDepth projection_depth(std::span<const Vec3> vertices);
// The same over every vertex of the shapes the kernel describes (a shape it cannot describe is
// left out).
ProjectionDepth projection_depth(GeometryKernel& kernel, std::span<const ShapeHandle> shapes);
// The eye on the line through the model origin along `sight`, the depth's distance short of the
// centre (so the 2D coordinates never depend on the model's extent).
Vec3 eye_position(const ProjectionDepth& depth, const Vec3& sight);

// The hidden-line projection of the shapes seen with `axes` (x along right), the eye placed from
// the shapes' vertices. A shape the kernel cannot describe is left out of the eye's placement
// only. The kernel's error as it is.
KernelResult<std::vector<HlrPolyline>> project_shapes_along(GeometryKernel& kernel, std::span<const ShapeHandle> shapes,
                                                            const ViewAxes& axes);

}  // namespace cad
