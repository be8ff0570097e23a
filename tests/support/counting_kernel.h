#pragma once
// A kernel decorator for tests: forwards every operation to a wrapped kernel, counts calls per
// operation, tracks the shapes handed out through it that were not released yet, and can make
// chosen operations fail with a given error instead of reaching the wrapped kernel.
//
// Every operation, defaulted ones included, is forwarded to the wrapped kernel as one call; an
// operation the wrapped kernel builds from its own operations counts once here.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "geometry/kernel.h"

namespace cad::test {

class CountingKernel final : public GeometryKernel {
public:
    explicit CountingKernel(std::shared_ptr<GeometryKernel> inner);

    // Calls of one operation by its name ("extrude", "tessellate", ...), and of all.
    std::size_t calls(std::string_view operation) const;
    std::size_t total_calls() const;
    // Calls made from the calling thread: what a frame asked of the kernel itself while jobs of
    // earlier frames may still be calling it from their own threads.
    std::size_t calls_on_this_thread() const;
    // Handles returned through this decorator and not yet released through it.
    std::size_t live_shapes() const;
    std::vector<ShapeHandle> live_handles() const;
    // Handles ever returned through this decorator, in order.
    std::vector<ShapeHandle> issued_handles() const;

    // The next `times` calls of the operation fail with the error (0: every call from now on).
    void fail_next(std::string_view operation, KernelError error, std::size_t times = 1);
    void fail_always(std::string_view operation, KernelError error) { fail_next(operation, std::move(error), 0); }
    // The next `passes` calls of the operation reach the wrapped kernel, then `times` calls fail
    // (0: every call from then on).
    void fail_after(std::string_view operation, std::size_t passes, KernelError error, std::size_t times = 1);
    void clear_failures();

    // Wall time spent inside the wrapped kernel's operations that hand back a result, summed
    // over every thread: what the same kernel calls cost when made directly.
    std::chrono::nanoseconds inner_time() const { return std::chrono::nanoseconds(inner_ns_.load()); }

    const std::shared_ptr<GeometryKernel>& inner() const { return inner_; }

    std::string_view kernel_name() const override;
    bool supports_concurrent_builds() const override;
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
    // Counted and failed as "topology": all three ask for the same description.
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
    // An injected failure fails every pair of the call.
    std::vector<KernelResult<std::optional<ShapeHandle>>> intersect_solids_many(
        const std::vector<std::pair<ShapeHandle, ShapeHandle>>& pairs) override;

private:
    struct Injection {
        KernelError error;
        std::size_t remaining;   // 0: forever
        std::size_t passes = 0;  // calls still let through before the failures start
    };

    // Counts the call and returns the injected error, if any.
    std::optional<KernelError> enter(std::string_view operation);
    void issued(ShapeHandle handle);
    template <class T>
    KernelResult<T> track(KernelResult<T> result);

    std::shared_ptr<GeometryKernel> inner_;
    mutable std::mutex mutex_;
    std::map<std::string, std::size_t, std::less<>> calls_;
    std::map<std::thread::id, std::size_t> calls_by_thread_;
    std::map<std::string, Injection, std::less<>> failures_;
    std::set<ShapeHandle> live_;
    std::vector<ShapeHandle> issued_;
    std::atomic<std::int64_t> inner_ns_{0};
};

}  // namespace cad::test
