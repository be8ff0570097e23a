/*
 * Answers each geometric request with an Unsupported error that names the operation. The method
 * bodies all go through one helper and differ only in the label they pass. No state is kept and no
 * shape handle is ever handed out, so calls may come in any order.
 */
#include "geometry/null_kernel.h"

namespace cad {

namespace {

// std::unexpected carries only the error, so this one return type converts to the results of every
// value type used below, and to KernelStatus. Keep passing string literals as labels: they outlive
// any error that might hold on to the pointer.
std::unexpected<KernelError> refuse(const char* label) { return std::unexpected(KernelError::unsupported(label)); }

}  // namespace

KernelResult<ShapeHandle> NullKernel::extrude(const Profile&, const ExtrudeParams&) {
    return refuse("extrude (null kernel)");
}
KernelResult<ShapeHandle> NullKernel::loft(const std::vector<Profile>&, bool) { return refuse("loft (null kernel)"); }
KernelResult<ShapeHandle> NullKernel::revolve(const Profile&, const Vec3&, const Vec3&, double) {
    return refuse("revolve (null kernel)");
}
KernelResult<ShapeHandle> NullKernel::sweep(const Profile&, const Profile&) { return refuse("sweep (null kernel)"); }
KernelResult<ShapeHandle> NullKernel::boolean(ShapeHandle, ShapeHandle, BooleanOp) {
    return refuse("boolean (null kernel)");
}
KernelResult<ShapeHandle> NullKernel::fillet(ShapeHandle, const IndexList&, const std::vector<double>&) {
    return refuse("fillet (null kernel)");
}
KernelResult<BooleanOutcome> NullKernel::draft(ShapeHandle, const IndexList&, const Vec3&, double, const Vec3&,
                                               const Vec3&) {
    return refuse("draft (null kernel)");
}
KernelResult<ShapeHandle> NullKernel::chamfer(ShapeHandle, const IndexList&, double) {
    return refuse("chamfer (null kernel)");
}
KernelResult<ShapeHandle> NullKernel::shell_inward(ShapeHandle, const IndexList&, double) {
    return refuse("shell (null kernel)");
}
KernelResult<ShapeHandle> NullKernel::transform_shape(ShapeHandle, const Matrix4&) {
    return refuse("transform (null kernel)");
}
// The handle is not looked up, so an unknown or released one also gets Unsupported, not a lookup
// error.
KernelResult<TopologyDescription> NullKernel::topology(ShapeHandle) { return refuse("topology (null kernel)"); }
KernelResult<BodyMesh> NullKernel::tessellate(ShapeHandle, double) { return refuse("tessellate (null kernel)"); }
KernelResult<MassProperties> NullKernel::mass_properties(ShapeHandle) {
    return refuse("mass properties (null kernel)");
}
KernelResult<std::vector<ShapeHandle>> NullKernel::import_step(const std::filesystem::path&) {
    return refuse("STEP import (null kernel)");
}
// Refused without touching the path: no file is created or overwritten.
KernelStatus NullKernel::export_step(const std::vector<ShapeHandle>&, const std::filesystem::path&) {
    return refuse("STEP export (null kernel)");
}
KernelStatus NullKernel::export_stl(ShapeHandle, const std::filesystem::path&, double) {
    return refuse("STL export (null kernel)");
}

}  // namespace cad
