#pragma once
// Shapes put straight into a kernel's store, for operations that need solids the profile
// operations do not make conveniently.

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>

#include "geometry/occt/occt_kernel.h"
#include "geometry/occt/occt_store.h"

namespace cad::test {

inline ShapeHandle store_shape(OcctKernel& kernel, const TopoDS_Shape& shape) {
    PoisonGuard occt(OcctKernelAccess::impl(kernel).occt_lock);
    return OcctKernelAccess::insert_shape(kernel, shape);
}

inline ShapeHandle store_box(OcctKernel& kernel, Vec3 lo, Vec3 size) {
    return store_shape(kernel, BRepPrimAPI_MakeBox(gp_Pnt(lo[0], lo[1], lo[2]), size[0], size[1], size[2]).Shape());
}

inline ShapeHandle store_cube(OcctKernel& kernel, double edge = 10) {
    return store_box(kernel, {0, 0, 0}, {edge, edge, edge});
}

inline double volume(OcctKernel& kernel, ShapeHandle h) {
    auto mp = kernel.mass_properties(h);
    return mp ? mp->volume : -1.0;
}

}  // namespace cad::test
