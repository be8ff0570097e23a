// The operations of the kernel whose geometry is not built yet. Each answers Unsupported with
// its own label until its implementation replaces it here.

#include <fmt/format.h>

#include "geometry/occt/occt_kernel.h"

namespace cad {

namespace {

std::unexpected<KernelError> pending(const char* label) {
    return std::unexpected(KernelError::unsupported(fmt::format("{} (not available yet)", label)));
}

}  // namespace

KernelResult<ShapeHandle> OcctKernel::loft(const std::vector<Profile>&, bool) { return pending("loft"); }
KernelResult<ShapeHandle> OcctKernel::sweep(const Profile&, const Profile&) { return pending("sweep"); }
KernelResult<ShapeHandle> OcctKernel::boolean(ShapeHandle, ShapeHandle, BooleanOp) { return pending("boolean"); }
KernelResult<ShapeHandle> OcctKernel::fillet(ShapeHandle, const IndexList&, const std::vector<double>&) {
    return pending("fillet");
}
KernelResult<ShapeHandle> OcctKernel::draft(ShapeHandle, const IndexList&, const Vec3&, double, const Vec3&,
                                            const Vec3&) {
    return pending("draft");
}
KernelResult<ShapeHandle> OcctKernel::chamfer(ShapeHandle, const IndexList&, double) { return pending("chamfer"); }
KernelResult<ShapeHandle> OcctKernel::shell_inward(ShapeHandle, const IndexList&, double) { return pending("shell"); }
KernelResult<ShapeHandle> OcctKernel::transform_shape(ShapeHandle, const Matrix4&) { return pending("transform"); }
KernelResult<std::vector<ShapeHandle>> OcctKernel::import_step(const std::filesystem::path&) {
    return pending("STEP import");
}
KernelStatus OcctKernel::export_step(const std::vector<ShapeHandle>&, const std::filesystem::path&) {
    return pending("STEP export");
}
KernelStatus OcctKernel::export_stl(ShapeHandle, const std::filesystem::path&, double) { return pending("STL export"); }

}  // namespace cad
