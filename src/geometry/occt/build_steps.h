#pragma once
// The few steps many kernel operations are built from. They work on shapes, not handles, touch
// no store and take no lock: they run under the calling operation's OpenCASCADE lock.

#include <TopoDS_Shape.hxx>
#include <gp_Ax1.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <optional>
#include <thread>
#include <vector>

#include "cad_core/parallel.h"
#include "geometry/kernel.h"

namespace cad {

struct SampledBox {
    Vec3 min;
    Vec3 max;
    // |max - min|.
    double diagonal() const { return norm(max - min); }
};

// An axis-aligned box of 64 points sampled along each edge occurrence; absent for a shape
// without edges. Depends on the edges only, never on stored tolerances or triangulations.
std::optional<SampledBox> edge_sampled_bounds(const TopoDS_Shape& shape);
// The bounding diagonal, infinite when the box is absent.
double sampled_diagonal(const std::optional<SampledBox>& box);

// Prism of the shape along the vector (copy off, canonized); failure label "extrude".
KernelResult<TopoDS_Shape> make_prism(const TopoDS_Shape& shape, const Vec3& vector);
// Axis through origin along direction / |direction|; callers pass a tested direction.
gp_Ax1 make_axis(const Vec3& origin, const Vec3& direction);
// The turn a revolution is built with. The library turns a profile by more than a full turn
// only by the excess (a turn a hair past 360 degrees gives a sliver), so a turn beyond a full
// one either way is a full turn: the solid it sweeps.
double revolution_angle(double angle);
// a minus b; labels "boolean cut (hole)" (not done) and "boolean cut" (empty result).
KernelResult<TopoDS_Shape> cut_shapes(const TopoDS_Shape& a, const TopoDS_Shape& b);
// a and b united; labels "sweep: union of per-segment legs" (not done) and "boolean union"
// (empty result), whatever the caller.
KernelResult<TopoDS_Shape> fuse_shapes(const TopoDS_Shape& a, const TopoDS_Shape& b);
// A transformed copy; failure label "transform".
KernelResult<TopoDS_Shape> apply_transform(const TopoDS_Shape& shape, const gp_Trsf& transformation);

// parallel_items (cad_core/parallel.h) serves the kernel's per-shape work: each item must touch
// only shapes of its own, and the caller keeps the OpenCASCADE lock, so no other kernel call runs
// meanwhile.

}  // namespace cad
