#pragma once
// Profiles to OpenCASCADE topology: one edge per segment, one wire per contour, one planar face
// per wire. Degenerate or out-of-range segments are refused here with InvalidInput before the
// library sees them. Every builder maps 2D points into model space through the profile plane,
// runs under the caller's OpenCASCADE lock and keeps no state.

#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Ax2.hxx>

#include <vector>

#include "geometry/kernel.h"

namespace cad {

KernelResult<TopoDS_Edge> build_segment_edge(const Plane& plane, const CurveSeg& segment);
// The interpolating B-spline through the points (tolerance 1e-7); the callers check counts,
// finiteness and duplicates.
KernelResult<TopoDS_Edge> build_interpolated_edge(const Plane& plane, const std::vector<Vec2>& points, bool periodic);
KernelResult<TopoDS_Wire> build_contour_wire(const Plane& plane, const Contour& contour);
KernelResult<TopoDS_Face> build_face_from_wire(const TopoDS_Wire& wire);
// A placement at p with main direction d (divided by its length); the library picks the X
// direction. d must not be zero.
gp_Ax2 make_axis_placement(const Vec3& p, const Vec3& d);

}  // namespace cad
