/*
 * Gives callers a geometry kernel to hold before the module that contains it has been loaded, and
 * passes their calls on to the real one afterwards. A single background thread tries the candidate
 * modules in order and publishes either a kernel or an error text. It is started by
 * start_loading() or by the first call that reaches inner(), and inner() holds such a call back
 * until the outcome is known. Once published, the kernel pointer and the error text stay as they
 * are until destruction, which is what lets later calls read them without taking the lock.
 */
#include "app/module_kernel.h"

#include <utility>

#include "cad_core/log.h"
#include "geometry/occt/kernel_module.h"
#include "platform/modules.h"

namespace cad::app {

// The order matters: load() tries the paths from first to last and stops at the first one that
// makes a kernel, so a preferred module has to come earlier in the list.
std::vector<std::filesystem::path> kernel_module_candidates() {
    return platform::module_candidates(KORVEX_KERNEL_MODULE_NAME, KORVEX_KERNEL_MODULE);
}

// Only stores its arguments; no module is opened here. The load thread later reads both members
// without a lock, so they must not change once start_loading() has run.
ModuleKernel::ModuleKernel(std::vector<std::filesystem::path> candidates, std::string panic_log)
    : candidates_(std::move(candidates)), panic_log_(std::move(panic_log)) {}

ModuleKernel::~ModuleKernel() {
    // The load thread writes to this object's members, so it has to end before they go; destroying
    // a std::thread that is still joinable would also terminate the process. If loading was never
    // started, there is nothing to join.
    if (thread_.joinable()) thread_.join();
    // The kernel's shapes go while its module's code is still there: the module is never unloaded.
    kernel_.reset();
}

// May be called from several threads and more than once: call_once lets one caller create the
// thread, and the others return when thread_ is set. It does not wait for the kernel itself. The
// flag stays spent after a failed load too, so the modules are tried once in the life of this
// object.
void ModuleKernel::start_loading() {
    std::call_once(started_, [this] { thread_ = std::thread([this] { load(); }); });
}

// Runs on the load thread. It must not call inner(), directly or through a forwarded method: done_
// is set only near the end of this function, so the thread would wait for itself.
void ModuleKernel::load() {
    // The kernel is built in a local and without the lock, since opening a module can take long;
    // the members change in one short step at the end.
    std::shared_ptr<GeometryKernel> kernel;
    std::string errors;
    for (const std::filesystem::path& path : candidates_) {
        const auto address = platform::open_module_entry(path, kernel_module::kEntryName);
        if (!address) {
            // A module that cannot be opened is not final: its error is kept and the next path is
            // tried. The separator goes in only from the second error on.
            errors += (errors.empty() ? "" : "; ") + address.error();
            continue;
        }
        // The looked-up address carries no type, so the cast is taken on trust by the compiler:
        // the module's entry function must have exactly the signature of kernel_module::Entry. The
        // entry hands its kernel back through the first argument, and a pointer still null
        // afterwards counts as a failure.
        reinterpret_cast<kernel_module::Entry> (*address)(&kernel, panic_log_.c_str(), &current_job_place);
        if (kernel) break;
        // With two paths, the first not opening and the second making nothing, the text becomes
        // "<first error>; <second path> made no kernel". Had the second made a kernel, the loop
        // would have ended above and the first error would be dropped.
        errors += (errors.empty() ? "" : "; ") + path.string() + " made no kernel";
    }
    {
        // Kernel, error text and done_ change under one lock, so a waiter that sees done_ finds
        // the other two final. An empty candidate list leaves errors empty as well, hence the
        // fixed text: a failed load always has a message.
        std::lock_guard lock(mutex_);
        kernel_ = std::move(kernel);
        if (!kernel_) error_ = errors.empty() ? std::string("no module to load") : errors;
        done_ = true;
    }
    // Reading error_ without the lock is fine here: this thread is its only writer and has
    // finished writing.
    if (!error_.empty()) log_target("cad")->error("the geometry kernel could not be loaded: {}", error_);
    // Opens the lock-free path of inner(). The release pairs with the acquire there, so a thread
    // that reads true also sees the final kernel_ and error_; the store must therefore stay after
    // the block that sets them.
    ready_.store(true, std::memory_order_release);
    // Several threads may be waiting for the same load, so all of them are woken.
    loaded_.notify_all();
}

// Returns the real kernel, or null if no module made one. The first call may start the load, and
// any call made before the load ends blocks its thread until then; later calls cost one atomic
// read. The pointer is borrowed: it is good only while this object lives.
GeometryKernel* ModuleKernel::inner() {
    if (!ready_.load(std::memory_order_acquire)) {
        start_loading();
        std::unique_lock lock(mutex_);
        // Waiting on done_ rather than ready_ closes a gap. A caller arriving after the loader has
        // released the lock but before it sets ready_ finds done_ already true and does not sleep;
        // one that comes earlier is woken by the notify.
        loaded_.wait(lock, [this] { return done_; });
    }
    return kernel_.get();
}

// Waits for the load like any other call, and starts it if need be. After inner() returns, error_
// is no longer written, so it can be copied without the lock. An empty text means the kernel is
// there.
std::string ModuleKernel::load_error() {
    inner();
    return error_;
}

// There is no result to carry an error, so without a kernel the call does nothing. It goes through
// inner() and so can itself start the load and wait for it.
void ModuleKernel::release_shape(ShapeHandle handle) {
    if (GeometryKernel* k = inner()) k->release_shape(handle);
}

// The pattern for the single-result methods below. The lambda captures the arguments by reference,
// so it must run before the method returns and must not be stored for later. It has to call the
// method on k: the same name without k would call this object again and recurse without end.
KernelResult<ShapeHandle> ModuleKernel::extrude(const Profile& profile, const ExtrudeParams& params) {
    return forward([&](GeometryKernel& k) { return k.extrude(profile, params); });
}

KernelResult<ShapeHandle> ModuleKernel::extrude_up_to_next(const Profile& profile, ShapeHandle target, bool reverse) {
    return forward([&](GeometryKernel& k) { return k.extrude_up_to_next(profile, target, reverse); });
}

KernelResult<ShapeHandle> ModuleKernel::loft(const std::vector<Profile>& profiles, bool ruled) {
    return forward([&](GeometryKernel& k) { return k.loft(profiles, ruled); });
}

KernelResult<ShapeHandle> ModuleKernel::revolve(const Profile& profile, const Vec3& axis_origin,
                                                const Vec3& axis_direction, double angle) {
    return forward([&](GeometryKernel& k) { return k.revolve(profile, axis_origin, axis_direction, angle); });
}

KernelResult<ShapeHandle> ModuleKernel::sweep(const Profile& profile, const Profile& path) {
    return forward([&](GeometryKernel& k) { return k.sweep(profile, path); });
}

KernelResult<ShapeHandle> ModuleKernel::sweep_along_wire(const Profile& profile, ShapeHandle spine) {
    return forward([&](GeometryKernel& k) { return k.sweep_along_wire(profile, spine); });
}

KernelResult<ShapeHandle> ModuleKernel::boolean(ShapeHandle body, ShapeHandle tool, BooleanOp op) {
    return forward([&](GeometryKernel& k) { return k.boolean(body, tool, op); });
}

// Two levels of answer: an error, or a success whose optional may be empty. Callers have to test
// both before they use the handle.
KernelResult<std::optional<ShapeHandle>> ModuleKernel::intersect_solids(ShapeHandle first, ShapeHandle second) {
    return forward([&](GeometryKernel& k) { return k.intersect_solids(first, second); });
}

KernelResult<BooleanOutcome> ModuleKernel::boolean_with_report(ShapeHandle body, ShapeHandle tool, BooleanOp op) {
    return forward([&](GeometryKernel& k) { return k.boolean_with_report(body, tool, op); });
}

KernelResult<ShapeHandle> ModuleKernel::split_line_by_projection(ShapeHandle body, const IndexList& faces,
                                                                 const Profile& profile, const Vec3& direction) {
    return forward([&](GeometryKernel& k) { return k.split_line_by_projection(body, faces, profile, direction); });
}

KernelResult<ShapeHandle> ModuleKernel::split_line_by_plane(ShapeHandle body, const Plane& plane) {
    return forward([&](GeometryKernel& k) { return k.split_line_by_plane(body, plane); });
}

KernelResult<ShapeHandle> ModuleKernel::split_line_by_silhouette(ShapeHandle body, const Vec3& view_direction) {
    return forward([&](GeometryKernel& k) { return k.split_line_by_silhouette(body, view_direction); });
}

KernelResult<ShapeHandle> ModuleKernel::section_cut(ShapeHandle body, const Plane& plane, bool flip) {
    return forward([&](GeometryKernel& k) { return k.section_cut(body, plane, flip); });
}

// Unlike section_cut, the result type leaves room for a success without a shape, so the two cannot
// be exchanged without changing the caller's test.
KernelResult<std::optional<ShapeHandle>> ModuleKernel::section_cut_raw(ShapeHandle body, const Plane& plane,
                                                                       bool flip) {
    return forward([&](GeometryKernel& k) { return k.section_cut_raw(body, plane, flip); });
}

KernelResult<BooleanOutcome> ModuleKernel::section_cut_with_report(ShapeHandle body, const Plane& plane, bool flip) {
    return forward([&](GeometryKernel& k) { return k.section_cut_with_report(body, plane, flip); });
}

KernelResult<ShapeHandle> ModuleKernel::stepped_section_cut(ShapeHandle body, const Plane& frame,
                                                            const std::vector<SectionStep>& steps, bool flip) {
    return forward([&](GeometryKernel& k) { return k.stepped_section_cut(body, frame, steps, flip); });
}

KernelResult<std::optional<ShapeHandle>> ModuleKernel::stepped_section_cut_raw(ShapeHandle body, const Plane& frame,
                                                                               const std::vector<SectionStep>& steps,
                                                                               bool flip) {
    return forward([&](GeometryKernel& k) { return k.stepped_section_cut_raw(body, frame, steps, flip); });
}

// Arguments go through as given. The lengths of edges and radii are not compared here, so a
// mismatch reaches the kernel.
KernelResult<ShapeHandle> ModuleKernel::fillet(ShapeHandle body, const IndexList& edges,
                                               const std::vector<double>& radii) {
    return forward([&](GeometryKernel& k) { return k.fillet(body, edges, radii); });
}

KernelResult<ShapeHandle> ModuleKernel::variable_fillet(ShapeHandle body, const IndexList& edges,
                                                        const std::vector<double>& start_radii,
                                                        const std::vector<double>& end_radii) {
    return forward([&](GeometryKernel& k) { return k.variable_fillet(body, edges, start_radii, end_radii); });
}

// Three arguments share the type Vec3, so the compiler would accept them in the wrong order; keep
// the order of the kernel's own method.
KernelResult<BooleanOutcome> ModuleKernel::draft(ShapeHandle body, const IndexList& faces, const Vec3& pull_direction,
                                                 double angle, const Vec3& neutral_point, const Vec3& neutral_normal) {
    return forward(
        [&](GeometryKernel& k) { return k.draft(body, faces, pull_direction, angle, neutral_point, neutral_normal); });
}

KernelResult<ShapeHandle> ModuleKernel::chamfer(ShapeHandle body, const IndexList& edges, double distance) {
    return forward([&](GeometryKernel& k) { return k.chamfer(body, edges, distance); });
}

KernelResult<ShapeHandle> ModuleKernel::chamfer_distance_angle(ShapeHandle body, const IndexList& edges,
                                                               double distance, double angle) {
    return forward([&](GeometryKernel& k) { return k.chamfer_distance_angle(body, edges, distance, angle); });
}

KernelResult<ShapeHandle> ModuleKernel::shell_inward(ShapeHandle body, const IndexList& faces, double thickness) {
    return forward([&](GeometryKernel& k) { return k.shell_inward(body, faces, thickness); });
}

KernelResult<ShapeHandle> ModuleKernel::shell_outward(ShapeHandle body, const IndexList& faces, double thickness) {
    return forward([&](GeometryKernel& k) { return k.shell_outward(body, faces, thickness); });
}

KernelResult<ShapeHandle> ModuleKernel::move_face(ShapeHandle body, std::uint32_t face, double distance) {
    return forward([&](GeometryKernel& k) { return k.move_face(body, face, distance); });
}

KernelResult<ShapeHandle> ModuleKernel::transform_shape(ShapeHandle shape, const Matrix4& placement) {
    return forward([&](GeometryKernel& k) { return k.transform_shape(shape, placement); });
}

KernelResult<ShapeHandle> ModuleKernel::extrude_surface(const Profile& profile, const ExtrudeParams& params) {
    return forward([&](GeometryKernel& k) { return k.extrude_surface(profile, params); });
}

KernelResult<ShapeHandle> ModuleKernel::revolve_surface(const Profile& profile, const Vec3& axis_origin,
                                                        const Vec3& axis_direction, double angle) {
    return forward([&](GeometryKernel& k) { return k.revolve_surface(profile, axis_origin, axis_direction, angle); });
}

KernelResult<ShapeHandle> ModuleKernel::offset_surface(ShapeHandle body, std::uint32_t face, double distance) {
    return forward([&](GeometryKernel& k) { return k.offset_surface(body, face, distance); });
}

KernelResult<ShapeHandle> ModuleKernel::knit(const std::vector<ShapeHandle>& bodies, double tolerance) {
    return forward([&](GeometryKernel& k) { return k.knit(bodies, tolerance); });
}

KernelResult<ShapeHandle> ModuleKernel::thicken(ShapeHandle body, double thickness, bool symmetric) {
    return forward([&](GeometryKernel& k) { return k.thicken(body, thickness, symmetric); });
}

KernelResult<ShapeHandle> ModuleKernel::helix(const Plane& frame, double radius, double pitch, double revolutions,
                                              bool left_handed) {
    return forward([&](GeometryKernel& k) { return k.helix(frame, radius, pitch, revolutions, left_handed); });
}

KernelResult<ShapeBounds> ModuleKernel::conservative_bounds(ShapeHandle shape) {
    return forward([&](GeometryKernel& k) { return k.conservative_bounds(shape); });
}

KernelResult<ShapeBounds> ModuleKernel::exact_bounds(ShapeHandle shape) {
    return forward([&](GeometryKernel& k) { return k.exact_bounds(shape); });
}

KernelResult<ShapeDistance> ModuleKernel::minimum_distance(ShapeHandle first, ShapeHandle second) {
    return forward([&](GeometryKernel& k) { return k.minimum_distance(first, second); });
}

KernelResult<double> ModuleKernel::point_face_distance(ShapeHandle body, std::uint32_t face, const Vec3& point) {
    return forward([&](GeometryKernel& k) { return k.point_face_distance(body, face, point); });
}

KernelResult<TopologyDescription> ModuleKernel::topology(ShapeHandle shape) {
    return forward([&](GeometryKernel& k) { return k.topology(shape); });
}

// Hands out a shared pointer to constant data where topology() returns a description by value, so
// further holders cost no copy and cannot change it through the pointer.
KernelResult<std::shared_ptr<const TopologyDescription>> ModuleKernel::shared_topology(ShapeHandle shape) {
    return forward([&](GeometryKernel& k) { return k.shared_topology(shape); });
}

KernelResult<LazyTopology> ModuleKernel::lazy_topology(ShapeHandle shape) {
    return forward([&](GeometryKernel& k) { return k.lazy_topology(shape); });
}

KernelResult<BodyMesh> ModuleKernel::tessellate(ShapeHandle shape, double deflection) {
    return forward([&](GeometryKernel& k) { return k.tessellate(shape, deflection); });
}

KernelResult<std::optional<BodyMesh>> ModuleKernel::tessellate_draft(ShapeHandle shape, double deflection,
                                                                     double edge_deflection) {
    return forward([&](GeometryKernel& k) { return k.tessellate_draft(shape, deflection, edge_deflection); });
}

KernelResult<BodyMesh> ModuleKernel::tessellate_faces(ShapeHandle shape, double deflection) {
    return forward([&](GeometryKernel& k) { return k.tessellate_faces(shape, deflection); });
}

KernelResult<BodyMesh> ModuleKernel::tessellate_with_edge_deflection(ShapeHandle shape, double deflection,
                                                                     double edge_deflection) {
    return forward(
        [&](GeometryKernel& k) { return k.tessellate_with_edge_deflection(shape, deflection, edge_deflection); });
}

KernelResult<std::vector<HlrPolyline>> ModuleKernel::hlr_project(ShapeHandle shape, const HlrView& view) {
    return forward([&](GeometryKernel& k) { return k.hlr_project(shape, view); });
}

KernelResult<std::vector<HlrPolyline>> ModuleKernel::hlr_project_many(const std::vector<ShapeHandle>& shapes,
                                                                      const HlrView& view) {
    return forward([&](GeometryKernel& k) { return k.hlr_project_many(shapes, view); });
}

KernelResult<std::vector<std::vector<HlrPolyline>>> ModuleKernel::hlr_project_views(
    const std::vector<ShapeHandle>& shapes, const std::vector<HlrView>& views) {
    return forward([&](GeometryKernel& k) { return k.hlr_project_views(shapes, views); });
}

KernelResult<MassProperties> ModuleKernel::mass_properties(ShapeHandle shape) {
    return forward([&](GeometryKernel& k) { return k.mass_properties(shape); });
}

KernelResult<std::uint32_t> ModuleKernel::solid_count(ShapeHandle shape) {
    return forward([&](GeometryKernel& k) { return k.solid_count(shape); });
}

// A KernelStatus method uses the same forward() as those with a KernelResult. An absent since is
// passed on as absent, with no default put in its place.
KernelStatus ModuleKernel::check_body(ShapeHandle shape, std::optional<ShapeHandle> since) {
    return forward([&](GeometryKernel& k) { return k.check_body(shape, since); });
}

KernelResult<std::vector<ShapeHandle>> ModuleKernel::import_step(const std::filesystem::path& path) {
    return forward([&](GeometryKernel& k) { return k.import_step(path); });
}

KernelStatus ModuleKernel::export_step(const std::vector<ShapeHandle>& shapes, const std::filesystem::path& path) {
    return forward([&](GeometryKernel& k) { return k.export_step(shapes, path); });
}

KernelStatus ModuleKernel::export_step_with_metadata(const std::vector<StepExportBody>& bodies,
                                                     const std::filesystem::path& path) {
    return forward([&](GeometryKernel& k) { return k.export_step_with_metadata(bodies, path); });
}

KernelResult<StepImport> ModuleKernel::import_step_with_metadata(const std::filesystem::path& path) {
    return forward([&](GeometryKernel& k) { return k.import_step_with_metadata(path); });
}

KernelResult<std::vector<ShapeHandle>> ModuleKernel::import_step_bodies(const std::filesystem::path& path) {
    return forward([&](GeometryKernel& k) { return k.import_step_bodies(path); });
}

// The view does not own its text, and the call may first sit through the whole module load, so the
// caller's buffer has to stay alive and unchanged until this returns.
KernelResult<std::vector<ShapeHandle>> ModuleKernel::import_step_text(std::string_view step_text) {
    return forward([&](GeometryKernel& k) { return k.import_step_text(step_text); });
}

KernelStatus ModuleKernel::export_stl(ShapeHandle shape, const std::filesystem::path& path, double deflection) {
    return forward([&](GeometryKernel& k) { return k.export_stl(shape, path, deflection); });
}

// One outcome stands for the whole list of tools, so forward() fits here, unlike in the two batch
// methods at the end, which answer pair by pair.
KernelResult<BooleanOutcome> ModuleKernel::boolean_many_with_report(ShapeHandle body,
                                                                    const std::vector<ShapeHandle>& tools,
                                                                    BooleanOp op) {
    return forward([&](GeometryKernel& k) { return k.boolean_many_with_report(body, tools, op); });
}

KernelResult<ShapeHandle> ModuleKernel::boolean_with_united_tools(ShapeHandle body,
                                                                  const std::vector<ShapeHandle>& tools, BooleanOp op) {
    return forward([&](GeometryKernel& k) { return k.boolean_with_united_tools(body, tools, op); });
}

std::vector<KernelResult<bool>> ModuleKernel::shapes_may_touch(
    const std::vector<std::pair<ShapeHandle, ShapeHandle>>& pairs, double relative_deflection) {
    // Comes before any look at the pairs, so even an empty list waits for the load.
    GeometryKernel* k = inner();
    // Without a kernel each pair still gets its own answer, so callers can match results to pairs
    // by index: three pairs give three errors, and no pairs give an empty vector.
    if (!k) return std::vector<KernelResult<bool>>(pairs.size(), std::unexpected(unavailable()));
    return k->shapes_may_touch(pairs, relative_deflection);
}

std::vector<KernelResult<std::optional<ShapeHandle>>> ModuleKernel::intersect_solids_many(
    const std::vector<std::pair<ShapeHandle, ShapeHandle>>& pairs) {
    GeometryKernel* k = inner();
    // The missing kernel has to show as an error in every slot. An empty optional would read as a
    // success that found no shape.
    if (!k) return std::vector<KernelResult<std::optional<ShapeHandle>>>(pairs.size(), std::unexpected(unavailable()));
    return k->intersect_solids_many(pairs);
}

}  // namespace cad::app
