#pragma once
// The program's kernel, loaded from the kernel module (geometry/occt/kernel_module.h) on a thread
// of its own. The process starts, opens its window and draws its first frames while the loader
// binds the modelling library; an operation asked for before the module is in waits for it.
// When no candidate loads, every operation fails with an Io error that says why.

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "geometry/kernel.h"

namespace cad::app {

class ModuleKernel final : public GeometryKernel {
public:
    // `candidates`: the module files tried in order; `panic_log`: handed to the module.
    ModuleKernel(std::vector<std::filesystem::path> candidates, std::string panic_log);
    // Waits for a load under way; the module stays loaded for the life of the process.
    ~ModuleKernel() override;
    ModuleKernel(const ModuleKernel&) = delete;
    ModuleKernel& operator=(const ModuleKernel&) = delete;

    // Starts loading on a thread of its own; later calls, and operations, only wait for it.
    void start_loading();
    // Waits for the load; the error text when no candidate loaded, else empty.
    std::string load_error();

    // Answered without the module: the kernel it holds is OpenCASCADE's, which builds on
    // several threads at once.
    std::string_view kernel_name() const override { return "opencascade"; }
    bool supports_concurrent_builds() const override { return true; }
    void release_shape(ShapeHandle handle) override;
    KernelResult<ShapeHandle> extrude(const Profile& profile, const ExtrudeParams& params) override;
    KernelResult<ShapeHandle> extrude_up_to_next(const Profile& profile, ShapeHandle target, bool reverse) override;
    KernelResult<ShapeHandle> loft(const std::vector<Profile>& profiles, bool ruled) override;
    KernelResult<ShapeHandle> revolve(const Profile& profile, const Vec3& axis_origin, const Vec3& axis_direction,
                                      double angle) override;
    KernelResult<ShapeHandle> sweep(const Profile& profile, const Profile& path) override;
    KernelResult<ShapeHandle> sweep_along_wire(const Profile& profile, ShapeHandle spine) override;
    KernelResult<ShapeHandle> boolean(ShapeHandle body, ShapeHandle tool, BooleanOp op) override;
    KernelResult<std::optional<ShapeHandle>> intersect_solids(ShapeHandle first, ShapeHandle second) override;
    KernelResult<BooleanOutcome> boolean_with_report(ShapeHandle body, ShapeHandle tool, BooleanOp op) override;
    KernelResult<ShapeHandle> split_line_by_projection(ShapeHandle body, const IndexList& faces, const Profile& profile,
                                                       const Vec3& direction) override;
    KernelResult<ShapeHandle> split_line_by_plane(ShapeHandle body, const Plane& plane) override;
    KernelResult<ShapeHandle> split_line_by_silhouette(ShapeHandle body, const Vec3& view_direction) override;
    KernelResult<ShapeHandle> section_cut(ShapeHandle body, const Plane& plane, bool flip) override;
    KernelResult<std::optional<ShapeHandle>> section_cut_raw(ShapeHandle body, const Plane& plane, bool flip) override;
    KernelResult<BooleanOutcome> section_cut_with_report(ShapeHandle body, const Plane& plane, bool flip) override;
    KernelResult<ShapeHandle> stepped_section_cut(ShapeHandle body, const Plane& frame,
                                                  const std::vector<SectionStep>& steps, bool flip) override;
    KernelResult<std::optional<ShapeHandle>> stepped_section_cut_raw(ShapeHandle body, const Plane& frame,
                                                                     const std::vector<SectionStep>& steps,
                                                                     bool flip) override;
    KernelResult<ShapeHandle> fillet(ShapeHandle body, const IndexList& edges,
                                     const std::vector<double>& radii) override;
    KernelResult<ShapeHandle> variable_fillet(ShapeHandle body, const IndexList& edges,
                                              const std::vector<double>& start_radii,
                                              const std::vector<double>& end_radii) override;
    KernelResult<BooleanOutcome> draft(ShapeHandle body, const IndexList& faces, const Vec3& pull_direction,
                                       double angle, const Vec3& neutral_point, const Vec3& neutral_normal) override;
    KernelResult<ShapeHandle> chamfer(ShapeHandle body, const IndexList& edges, double distance) override;
    KernelResult<ShapeHandle> chamfer_distance_angle(ShapeHandle body, const IndexList& edges, double distance,
                                                     double angle) override;
    KernelResult<ShapeHandle> shell_inward(ShapeHandle body, const IndexList& faces, double thickness) override;
    KernelResult<ShapeHandle> shell_outward(ShapeHandle body, const IndexList& faces, double thickness) override;
    KernelResult<ShapeHandle> move_face(ShapeHandle body, std::uint32_t face, double distance) override;
    KernelResult<ShapeHandle> transform_shape(ShapeHandle shape, const Matrix4& placement) override;
    KernelResult<ShapeHandle> extrude_surface(const Profile& profile, const ExtrudeParams& params) override;
    KernelResult<ShapeHandle> revolve_surface(const Profile& profile, const Vec3& axis_origin,
                                              const Vec3& axis_direction, double angle) override;
    KernelResult<ShapeHandle> offset_surface(ShapeHandle body, std::uint32_t face, double distance) override;
    KernelResult<ShapeHandle> knit(const std::vector<ShapeHandle>& bodies, double tolerance) override;
    KernelResult<ShapeHandle> thicken(ShapeHandle body, double thickness, bool symmetric) override;
    KernelResult<ShapeHandle> helix(const Plane& frame, double radius, double pitch, double revolutions,
                                    bool left_handed) override;
    KernelResult<ShapeBounds> conservative_bounds(ShapeHandle shape) override;
    KernelResult<ShapeBounds> exact_bounds(ShapeHandle shape) override;
    KernelResult<ShapeDistance> minimum_distance(ShapeHandle first, ShapeHandle second) override;
    KernelResult<double> point_face_distance(ShapeHandle body, std::uint32_t face, const Vec3& point) override;
    KernelResult<TopologyDescription> topology(ShapeHandle shape) override;
    KernelResult<std::shared_ptr<const TopologyDescription>> shared_topology(ShapeHandle shape) override;
    KernelResult<LazyTopology> lazy_topology(ShapeHandle shape) override;
    KernelResult<BodyMesh> tessellate(ShapeHandle shape, double deflection) override;
    KernelResult<std::optional<BodyMesh>> tessellate_draft(ShapeHandle shape, double deflection,
                                                           double edge_deflection) override;
    KernelResult<BodyMesh> tessellate_with_edge_deflection(ShapeHandle shape, double deflection,
                                                           double edge_deflection) override;
    KernelResult<BodyMesh> tessellate_faces(ShapeHandle shape, double deflection) override;
    KernelResult<std::vector<HlrPolyline>> hlr_project(ShapeHandle shape, const HlrView& view) override;
    KernelResult<std::vector<HlrPolyline>> hlr_project_many(const std::vector<ShapeHandle>& shapes,
                                                            const HlrView& view) override;
    KernelResult<std::vector<std::vector<HlrPolyline>>> hlr_project_views(const std::vector<ShapeHandle>& shapes,
                                                                          const std::vector<HlrView>& views) override;
    KernelResult<MassProperties> mass_properties(ShapeHandle shape) override;
    KernelResult<std::uint32_t> solid_count(ShapeHandle shape) override;
    KernelStatus check_body(ShapeHandle shape, std::optional<ShapeHandle> since) override;
    KernelResult<std::vector<ShapeHandle>> import_step(const std::filesystem::path& path) override;
    KernelStatus export_step(const std::vector<ShapeHandle>& shapes, const std::filesystem::path& path) override;
    KernelStatus export_step_with_metadata(const std::vector<StepExportBody>& bodies,
                                           const std::filesystem::path& path) override;
    KernelResult<StepImport> import_step_with_metadata(const std::filesystem::path& path) override;
    KernelResult<std::vector<ShapeHandle>> import_step_bodies(const std::filesystem::path& path) override;
    KernelResult<std::vector<ShapeHandle>> import_step_text(std::string_view step_text) override;
    KernelStatus export_stl(ShapeHandle shape, const std::filesystem::path& path, double deflection) override;
    KernelResult<BooleanOutcome> boolean_many_with_report(ShapeHandle body, const std::vector<ShapeHandle>& tools,
                                                          BooleanOp op) override;
    KernelResult<ShapeHandle> boolean_with_united_tools(ShapeHandle body, const std::vector<ShapeHandle>& tools,
                                                        BooleanOp op) override;
    std::vector<KernelResult<bool>> shapes_may_touch(const std::vector<std::pair<ShapeHandle, ShapeHandle>>& pairs,
                                                     double relative_deflection) override;
    std::vector<KernelResult<std::optional<ShapeHandle>>> intersect_solids_many(
        const std::vector<std::pair<ShapeHandle, ShapeHandle>>& pairs) override;

private:
    void load();
    // The loaded kernel once the load ended, null when it failed; starts the load if no one did.
    GeometryKernel* inner();
    KernelError unavailable() const { return KernelError::io("the geometry kernel could not be loaded: " + error_); }
    // `op` on the loaded kernel, or the load's failure as the operation's error.
    template <class Op>
    auto forward(Op&& op) -> decltype(op(std::declval<GeometryKernel&>())) {
        GeometryKernel* k = inner();
        if (!k) return std::unexpected(unavailable());
        return op(*k);
    }

    const std::vector<std::filesystem::path> candidates_;
    const std::string panic_log_;
    std::once_flag started_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable loaded_;
    bool done_ = false;               // under mutex_ until ready_ is set
    std::atomic<bool> ready_{false};  // done_ seen without the lock
    std::shared_ptr<GeometryKernel> kernel_;
    std::string error_;
};

// The module candidates of the program: the lib folder beside its bin folder, then the file this
// build made.
std::vector<std::filesystem::path> kernel_module_candidates();

}  // namespace cad::app
