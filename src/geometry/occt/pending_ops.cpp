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

KernelResult<std::vector<ShapeHandle>> OcctKernel::import_step(const std::filesystem::path&) {
    return pending("STEP import");
}
KernelStatus OcctKernel::export_step(const std::vector<ShapeHandle>&, const std::filesystem::path&) {
    return pending("STEP export");
}
KernelStatus OcctKernel::export_stl(ShapeHandle, const std::filesystem::path&, double) { return pending("STL export"); }

}  // namespace cad
