#pragma once
// A kernel without geometry, for code that needs a kernel object where no solid can or need be
// built. Every geometric operation answers Unsupported without looking at its arguments.

#include "geometry/kernel.h"

namespace cad {

class NullKernel : public GeometryKernel {
public:
    std::string_view kernel_name() const override { return "null"; }
    // False, so rebuilds on it run one feature build at a time.
    bool supports_concurrent_builds() const override { return false; }
    void release_shape(ShapeHandle) override {}

    KernelResult<ShapeHandle> extrude(const Profile&, const ExtrudeParams&) override;
    KernelResult<ShapeHandle> loft(const std::vector<Profile>&, bool) override;
    KernelResult<ShapeHandle> revolve(const Profile&, const Vec3&, const Vec3&, double) override;
    KernelResult<ShapeHandle> sweep(const Profile&, const Profile&) override;
    KernelResult<ShapeHandle> boolean(ShapeHandle, ShapeHandle, BooleanOp) override;
    KernelResult<ShapeHandle> fillet(ShapeHandle, const IndexList&, const std::vector<double>&) override;
    KernelResult<BooleanOutcome> draft(ShapeHandle, const IndexList&, const Vec3&, double, const Vec3&,
                                       const Vec3&) override;
    KernelResult<ShapeHandle> chamfer(ShapeHandle, const IndexList&, double) override;
    KernelResult<ShapeHandle> shell_inward(ShapeHandle, const IndexList&, double) override;
    KernelResult<ShapeHandle> transform_shape(ShapeHandle, const Matrix4&) override;
    KernelResult<TopologyDescription> topology(ShapeHandle) override;
    KernelResult<BodyMesh> tessellate(ShapeHandle, double) override;
    KernelResult<MassProperties> mass_properties(ShapeHandle) override;
    KernelResult<std::vector<ShapeHandle>> import_step(const std::filesystem::path&) override;
    KernelStatus export_step(const std::vector<ShapeHandle>&, const std::filesystem::path&) override;
    KernelStatus export_stl(ShapeHandle, const std::filesystem::path&, double) override;
};

}  // namespace cad
