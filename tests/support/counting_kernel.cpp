/*
 * Puts the wrapped kernel's operations between two shared steps: enter counts the call and may
 * answer with an injected error, and track adds the elapsed time and records the shape handles
 * found in the result. Operations that return only a status, and those that work on lists of
 * pairs, handle the second step differently. Counters, injections and handle lists share one
 * mutex, which is not held while the wrapped kernel runs, so calls from several threads can
 * overlap there. The start time goes from enter to track through a thread-local variable, so both
 * must run on the same thread with no other enter between them.
 */
#include "support/counting_kernel.h"

#include <type_traits>

namespace cad::test {

namespace {
// When the current thread's call entered the wrapped kernel: calls do not nest, since the
// wrapped kernel never calls back into its decorator.
thread_local std::chrono::steady_clock::time_point call_started;
}  // namespace

// The wrapped kernel is shared with the caller and must not be null: the operations dereference it
// without a check.
CountingKernel::CountingKernel(std::shared_ptr<GeometryKernel> inner) : inner_(std::move(inner)) {}

// The map compares with std::less<>, so the string_view is looked up without building a string. A
// name that was not called yet, or that no operation uses, gives 0.
std::size_t CountingKernel::calls(std::string_view operation) const {
    std::lock_guard lock(mutex_);
    auto it = calls_.find(operation);
    return it == calls_.end() ? 0 : it->second;
}

// Calls that ended in an injected error and calls of release_shape are part of the sum. The lock
// covers the whole loop, because enter on another thread may insert a new name meanwhile.
std::size_t CountingKernel::total_calls() const {
    std::lock_guard lock(mutex_);
    std::size_t total = 0;
    for (const auto& [name, count] : calls_) total += count;
    return total;
}

// Releases are not in this count: only enter adds to the per-thread map, and release_shape does
// not go through it. One extrude followed by one release gives 1 here and 2 in total_calls.
std::size_t CountingKernel::calls_on_this_thread() const {
    std::lock_guard lock(mutex_);
    const auto found = calls_by_thread_.find(std::this_thread::get_id());
    return found == calls_by_thread_.end() ? 0 : found->second;
}

// The live handles are a set, so a handle value returned twice counts once, and one release
// removes it.
std::size_t CountingKernel::live_shapes() const {
    std::lock_guard lock(mutex_);
    return live_.size();
}

// A copy in the set's ascending order, not in the order of issue; it does not follow later
// changes.
std::vector<ShapeHandle> CountingKernel::live_handles() const {
    std::lock_guard lock(mutex_);
    return {live_.begin(), live_.end()};
}

// Released handles stay in this list, and a handle value returned twice appears twice. The copy is
// made under the lock because another thread may be growing the vector.
std::vector<ShapeHandle> CountingKernel::issued_handles() const {
    std::lock_guard lock(mutex_);
    return issued_;
}

// An operation has one injection at a time: a new one replaces the old, with whatever passes and
// failures it had left. The name is not checked, so one that enter never receives is stored
// without effect.
void CountingKernel::fail_next(std::string_view operation, KernelError error, std::size_t times) {
    std::lock_guard lock(mutex_);
    failures_.insert_or_assign(std::string(operation), Injection{std::move(error), times, 0});
}

// With passes 2 and times 1, the first two calls go through, the third returns the error and the
// fourth goes through again. With times 0, every call from the third on fails.
void CountingKernel::fail_after(std::string_view operation, std::size_t passes, KernelError error, std::size_t times) {
    std::lock_guard lock(mutex_);
    failures_.insert_or_assign(std::string(operation), Injection{std::move(error), times, passes});
}

// Counts, summed time and handle records stay as they are; only the pending errors go.
void CountingKernel::clear_failures() {
    std::lock_guard lock(mutex_);
    failures_.clear();
}

// Must run before the wrapped kernel is touched, since a returned error means that the kernel is
// not called at all. The call is counted before the injection is looked up, so a failed call
// counts like any other. The name given here is the key of both the counters and the injections.
std::optional<KernelError> CountingKernel::enter(std::string_view operation) {
    call_started = std::chrono::steady_clock::now();
    std::lock_guard lock(mutex_);
    auto counted = calls_.find(operation);
    // The key string is built only on the first call of a name; later calls find the entry by
    // string_view.
    if (counted == calls_.end()) counted = calls_.emplace(std::string(operation), 0).first;
    ++counted->second;
    ++calls_by_thread_[std::this_thread::get_id()];
    auto it = failures_.find(operation);
    if (it == failures_.end()) return std::nullopt;
    if (it->second.passes > 0) {
        // A call let through leaves the remaining failures alone, so passes do not use them up.
        --it->second.passes;
        return std::nullopt;
    }
    // A copy, not a reference, because the erase below may destroy the entry that holds the error.
    KernelError error = it->second.error;
    // With times 2, the first failure leaves 1 and the second reaches 0 and drops the entry, so
    // the third call goes through. A value of 0 stops at the first test: it is not decremented,
    // which would wrap the unsigned count, and the entry stays until it is replaced or cleared.
    if (it->second.remaining > 0 && --it->second.remaining == 0) failures_.erase(it);
    return error;
}

// Takes the mutex itself, and std::mutex is not recursive, so no caller may hold it already.
void CountingKernel::issued(ShapeHandle handle) {
    std::lock_guard lock(mutex_);
    live_.insert(handle);
    issued_.push_back(handle);
}

// The wrapped call is evaluated as the argument, so it is over before the clock is read here, and
// its result goes back unchanged. A result type without a branch below adds only its time. A new
// operation that returns handles inside another type therefore needs a branch here, or its shapes
// stay out of live_shapes and issued_handles.
template <class T>
KernelResult<T> CountingKernel::track(KernelResult<T> result) {
    // Added before the error check, so a call that failed inside the wrapped kernel counts too.
    // The sum is atomic and needs no lock. Overlapping calls each add their full time: two of 10
    // ms on two threads give 20 ms.
    inner_ns_ +=
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - call_started).count();
    if (!result) return result;
    // Chosen at compile time, because the body of a branch has to compile only for its own result
    // type.
    if constexpr (std::is_same_v<T, ShapeHandle>) {
        issued(*result);
    } else if constexpr (std::is_same_v<T, std::optional<ShapeHandle>>) {
        // An empty optional is a success without a shape, so there is nothing to record.
        if (result->has_value()) issued(**result);
    } else if constexpr (std::is_same_v<T, BooleanOutcome>) {
        // Only this handle is recorded; whatever else the outcome carries goes back to the caller
        // untouched.
        issued(result->result);
    } else if constexpr (std::is_same_v<T, std::vector<ShapeHandle>>) {
        // The lock is taken anew for each handle, so handles issued on another thread can land
        // between those of one result in issued_handles.
        for (ShapeHandle h : *result) issued(h);
    } else if constexpr (std::is_same_v<T, StepImport>) {
        for (ShapeHandle h : result->handles) issued(h);
    }
    return result;
}

std::string_view CountingKernel::kernel_name() const { return inner_->kernel_name(); }

// The wrapped kernel's answer is passed on as it is, without being counted. The mutex and the
// atomic sum let this class keep its own records when several threads build at once.
bool CountingKernel::supports_concurrent_builds() const { return inner_->supports_concurrent_builds(); }

// Counts the call itself instead of using enter: it returns nothing, so an injected error could
// not be reported, and one set for this name stays unused. Its time is not measured either.
void CountingKernel::release_shape(ShapeHandle handle) {
    {
        std::lock_guard lock(mutex_);
        auto counted = calls_.find(std::string_view("release_shape"));
        if (counted == calls_.end()) counted = calls_.emplace("release_shape", 0).first;
        ++counted->second;
        // Erased before the wrapped kernel gets the handle: if that kernel then gives the same
        // value to a new shape on another thread, this release cannot remove the new entry. A
        // handle that is not in the set changes nothing here but is still forwarded.
        live_.erase(handle);
    }
    inner_->release_shape(handle);
}

// The pattern of the operations below that return a shape. An injected error leaves before the
// wrapped kernel and track are reached, so it adds one to the count but no time and no handle.
KernelResult<ShapeHandle> CountingKernel::extrude(const Profile& profile, const ExtrudeParams& params) {
    if (auto e = enter("extrude")) return std::unexpected(*e);
    return track(inner_->extrude(profile, params));
}

KernelResult<ShapeHandle> CountingKernel::extrude_up_to_next(const Profile& profile, ShapeHandle target, bool reverse) {
    if (auto e = enter("extrude_up_to_next")) return std::unexpected(*e);
    return track(inner_->extrude_up_to_next(profile, target, reverse));
}

KernelResult<ShapeHandle> CountingKernel::loft(const std::vector<Profile>& profiles, bool ruled) {
    if (auto e = enter("loft")) return std::unexpected(*e);
    return track(inner_->loft(profiles, ruled));
}

KernelResult<ShapeHandle> CountingKernel::revolve(const Profile& profile, const Vec3& axis_origin,
                                                  const Vec3& axis_direction, double angle) {
    if (auto e = enter("revolve")) return std::unexpected(*e);
    return track(inner_->revolve(profile, axis_origin, axis_direction, angle));
}

KernelResult<ShapeHandle> CountingKernel::sweep(const Profile& profile, const Profile& path) {
    if (auto e = enter("sweep")) return std::unexpected(*e);
    return track(inner_->sweep(profile, path));
}

KernelResult<ShapeHandle> CountingKernel::sweep_along_wire(const Profile& profile, ShapeHandle spine) {
    if (auto e = enter("sweep_along_wire")) return std::unexpected(*e);
    return track(inner_->sweep_along_wire(profile, spine));
}

// Body and tool both stay in the live set, whatever the wrapped kernel does with them: only
// release_shape takes handles out. A success with a new handle therefore raises live_shapes by
// one.
KernelResult<ShapeHandle> CountingKernel::boolean(ShapeHandle body, ShapeHandle tool, BooleanOp op) {
    if (auto e = enter("boolean")) return std::unexpected(*e);
    return track(inner_->boolean(body, tool, op));
}

KernelResult<std::optional<ShapeHandle>> CountingKernel::intersect_solids(ShapeHandle first, ShapeHandle second) {
    if (auto e = enter("intersect_solids")) return std::unexpected(*e);
    return track(inner_->intersect_solids(first, second));
}

// Has a counter and an injection of its own: a failure set for "boolean" does not stop this call.
KernelResult<BooleanOutcome> CountingKernel::boolean_with_report(ShapeHandle body, ShapeHandle tool, BooleanOp op) {
    if (auto e = enter("boolean_with_report")) return std::unexpected(*e);
    return track(inner_->boolean_with_report(body, tool, op));
}

KernelResult<ShapeHandle> CountingKernel::split_line_by_projection(ShapeHandle body, const IndexList& faces,
                                                                   const Profile& profile, const Vec3& direction) {
    if (auto e = enter("split_line_by_projection")) return std::unexpected(*e);
    return track(inner_->split_line_by_projection(body, faces, profile, direction));
}

KernelResult<ShapeHandle> CountingKernel::split_line_by_plane(ShapeHandle body, const Plane& plane) {
    if (auto e = enter("split_line_by_plane")) return std::unexpected(*e);
    return track(inner_->split_line_by_plane(body, plane));
}

KernelResult<ShapeHandle> CountingKernel::split_line_by_silhouette(ShapeHandle body, const Vec3& view_direction) {
    if (auto e = enter("split_line_by_silhouette")) return std::unexpected(*e);
    return track(inner_->split_line_by_silhouette(body, view_direction));
}

KernelResult<ShapeHandle> CountingKernel::section_cut(ShapeHandle body, const Plane& plane, bool flip) {
    if (auto e = enter("section_cut")) return std::unexpected(*e);
    return track(inner_->section_cut(body, plane, flip));
}

// May succeed without a shape; the call is then counted and timed, but live_shapes does not
// change.
KernelResult<std::optional<ShapeHandle>> CountingKernel::section_cut_raw(ShapeHandle body, const Plane& plane,
                                                                         bool flip) {
    if (auto e = enter("section_cut_raw")) return std::unexpected(*e);
    return track(inner_->section_cut_raw(body, plane, flip));
}

KernelResult<BooleanOutcome> CountingKernel::section_cut_with_report(ShapeHandle body, const Plane& plane, bool flip) {
    if (auto e = enter("section_cut_with_report")) return std::unexpected(*e);
    return track(inner_->section_cut_with_report(body, plane, flip));
}

KernelResult<ShapeHandle> CountingKernel::stepped_section_cut(ShapeHandle body, const Plane& frame,
                                                              const std::vector<SectionStep>& steps, bool flip) {
    if (auto e = enter("stepped_section_cut")) return std::unexpected(*e);
    return track(inner_->stepped_section_cut(body, frame, steps, flip));
}

KernelResult<std::optional<ShapeHandle>> CountingKernel::stepped_section_cut_raw(ShapeHandle body, const Plane& frame,
                                                                                 const std::vector<SectionStep>& steps,
                                                                                 bool flip) {
    if (auto e = enter("stepped_section_cut_raw")) return std::unexpected(*e);
    return track(inner_->stepped_section_cut_raw(body, frame, steps, flip));
}

KernelResult<ShapeHandle> CountingKernel::fillet(ShapeHandle body, const IndexList& edges,
                                                 const std::vector<double>& radii) {
    if (auto e = enter("fillet")) return std::unexpected(*e);
    return track(inner_->fillet(body, edges, radii));
}

KernelResult<ShapeHandle> CountingKernel::variable_fillet(ShapeHandle body, const IndexList& edges,
                                                          const std::vector<double>& start_radii,
                                                          const std::vector<double>& end_radii) {
    if (auto e = enter("variable_fillet")) return std::unexpected(*e);
    return track(inner_->variable_fillet(body, edges, start_radii, end_radii));
}

KernelResult<BooleanOutcome> CountingKernel::draft(ShapeHandle body, const IndexList& faces, const Vec3& pull_direction,
                                                   double angle, const Vec3& neutral_point,
                                                   const Vec3& neutral_normal) {
    if (auto e = enter("draft")) return std::unexpected(*e);
    return track(inner_->draft(body, faces, pull_direction, angle, neutral_point, neutral_normal));
}

KernelResult<ShapeHandle> CountingKernel::chamfer(ShapeHandle body, const IndexList& edges, double distance) {
    if (auto e = enter("chamfer")) return std::unexpected(*e);
    return track(inner_->chamfer(body, edges, distance));
}

KernelResult<ShapeHandle> CountingKernel::chamfer_distance_angle(ShapeHandle body, const IndexList& edges,
                                                                 double distance, double angle) {
    if (auto e = enter("chamfer_distance_angle")) return std::unexpected(*e);
    return track(inner_->chamfer_distance_angle(body, edges, distance, angle));
}

KernelResult<ShapeHandle> CountingKernel::shell_inward(ShapeHandle body, const IndexList& faces, double thickness) {
    if (auto e = enter("shell_inward")) return std::unexpected(*e);
    return track(inner_->shell_inward(body, faces, thickness));
}

KernelResult<ShapeHandle> CountingKernel::shell_outward(ShapeHandle body, const IndexList& faces, double thickness) {
    if (auto e = enter("shell_outward")) return std::unexpected(*e);
    return track(inner_->shell_outward(body, faces, thickness));
}

KernelResult<ShapeHandle> CountingKernel::move_face(ShapeHandle body, std::uint32_t face, double distance) {
    if (auto e = enter("move_face")) return std::unexpected(*e);
    return track(inner_->move_face(body, face, distance));
}

KernelResult<ShapeHandle> CountingKernel::transform_shape(ShapeHandle shape, const Matrix4& placement) {
    if (auto e = enter("transform_shape")) return std::unexpected(*e);
    return track(inner_->transform_shape(shape, placement));
}

KernelResult<ShapeHandle> CountingKernel::extrude_surface(const Profile& profile, const ExtrudeParams& params) {
    if (auto e = enter("extrude_surface")) return std::unexpected(*e);
    return track(inner_->extrude_surface(profile, params));
}

KernelResult<ShapeHandle> CountingKernel::revolve_surface(const Profile& profile, const Vec3& axis_origin,
                                                          const Vec3& axis_direction, double angle) {
    if (auto e = enter("revolve_surface")) return std::unexpected(*e);
    return track(inner_->revolve_surface(profile, axis_origin, axis_direction, angle));
}

KernelResult<ShapeHandle> CountingKernel::offset_surface(ShapeHandle body, std::uint32_t face, double distance) {
    if (auto e = enter("offset_surface")) return std::unexpected(*e);
    return track(inner_->offset_surface(body, face, distance));
}

// However many bodies go in, this is one call and one recorded handle; the inputs stay live until
// each is released.
KernelResult<ShapeHandle> CountingKernel::knit(const std::vector<ShapeHandle>& bodies, double tolerance) {
    if (auto e = enter("knit")) return std::unexpected(*e);
    return track(inner_->knit(bodies, tolerance));
}

KernelResult<ShapeHandle> CountingKernel::thicken(ShapeHandle body, double thickness, bool symmetric) {
    if (auto e = enter("thicken")) return std::unexpected(*e);
    return track(inner_->thicken(body, thickness, symmetric));
}

KernelResult<ShapeHandle> CountingKernel::helix(const Plane& frame, double radius, double pitch, double revolutions,
                                                bool left_handed) {
    if (auto e = enter("helix")) return std::unexpected(*e);
    return track(inner_->helix(frame, radius, pitch, revolutions, left_handed));
}

// Bounds carry no shape handle, so track only adds the time here, as it does for the distance,
// topology, mesh, projection and mass queries below.
KernelResult<ShapeBounds> CountingKernel::conservative_bounds(ShapeHandle shape) {
    if (auto e = enter("conservative_bounds")) return std::unexpected(*e);
    return track(inner_->conservative_bounds(shape));
}

KernelResult<ShapeBounds> CountingKernel::exact_bounds(ShapeHandle shape) {
    if (auto e = enter("exact_bounds")) return std::unexpected(*e);
    return track(inner_->exact_bounds(shape));
}

KernelResult<ShapeDistance> CountingKernel::minimum_distance(ShapeHandle first, ShapeHandle second) {
    if (auto e = enter("minimum_distance")) return std::unexpected(*e);
    return track(inner_->minimum_distance(first, second));
}

KernelResult<double> CountingKernel::point_face_distance(ShapeHandle body, std::uint32_t face, const Vec3& point) {
    if (auto e = enter("point_face_distance")) return std::unexpected(*e);
    return track(inner_->point_face_distance(body, face, point));
}

KernelResult<TopologyDescription> CountingKernel::topology(ShapeHandle shape) {
    if (auto e = enter("topology")) return std::unexpected(*e);
    return track(inner_->topology(shape));
}

// Shares its key with topology and lazy_topology: after one call of each, calls("topology") is 3,
// and a single failure set for that name hits whichever comes first. A failure set for
// "shared_topology" never fires.
KernelResult<std::shared_ptr<const TopologyDescription>> CountingKernel::shared_topology(ShapeHandle shape) {
    if (auto e = enter("topology")) return std::unexpected(*e);
    return track(inner_->shared_topology(shape));
}

KernelResult<LazyTopology> CountingKernel::lazy_topology(ShapeHandle shape) {
    if (auto e = enter("topology")) return std::unexpected(*e);
    return track(inner_->lazy_topology(shape));
}

KernelResult<BodyMesh> CountingKernel::tessellate(ShapeHandle shape, double deflection) {
    if (auto e = enter("tessellate")) return std::unexpected(*e);
    return track(inner_->tessellate(shape, deflection));
}

// The optional holds a mesh, not a shape, so the optional branch of track does not apply, and an
// empty one is passed on as a success.
KernelResult<std::optional<BodyMesh>> CountingKernel::tessellate_draft(ShapeHandle shape, double deflection,
                                                                       double edge_deflection) {
    if (auto e = enter("tessellate_draft")) return std::unexpected(*e);
    return track(inner_->tessellate_draft(shape, deflection, edge_deflection));
}

// The four tessellations are counted and failed under separate names, so a test that wants no
// meshing at all has to check or fail each of them.
KernelResult<BodyMesh> CountingKernel::tessellate_faces(ShapeHandle shape, double deflection) {
    if (auto e = enter("tessellate_faces")) return std::unexpected(*e);
    return track(inner_->tessellate_faces(shape, deflection));
}

KernelResult<BodyMesh> CountingKernel::tessellate_with_edge_deflection(ShapeHandle shape, double deflection,
                                                                       double edge_deflection) {
    if (auto e = enter("tessellate_with_edge_deflection")) return std::unexpected(*e);
    return track(inner_->tessellate_with_edge_deflection(shape, deflection, edge_deflection));
}

KernelResult<std::vector<HlrPolyline>> CountingKernel::hlr_project(ShapeHandle shape, const HlrView& view) {
    if (auto e = enter("hlr_project")) return std::unexpected(*e);
    return track(inner_->hlr_project(shape, view));
}

// One call for the whole list of shapes, and not part of the count of hlr_project.
KernelResult<std::vector<HlrPolyline>> CountingKernel::hlr_project_many(const std::vector<ShapeHandle>& shapes,
                                                                        const HlrView& view) {
    if (auto e = enter("hlr_project_many")) return std::unexpected(*e);
    return track(inner_->hlr_project_many(shapes, view));
}

KernelResult<MassProperties> CountingKernel::mass_properties(ShapeHandle shape) {
    if (auto e = enter("mass_properties")) return std::unexpected(*e);
    return track(inner_->mass_properties(shape));
}

// A status has no shape to record, so it goes straight back without track, and the time spent is
// not added to inner_time. The exports below do the same.
KernelStatus CountingKernel::check_body(ShapeHandle shape, std::optional<ShapeHandle> since) {
    if (auto e = enter("check_body")) return std::unexpected(*e);
    return inner_->check_body(shape, since);
}

KernelResult<std::uint32_t> CountingKernel::solid_count(ShapeHandle shape) {
    if (auto e = enter("solid_count")) return std::unexpected(*e);
    return track(inner_->solid_count(shape));
}

// A vector of three handles adds one to the call count and three to the issued list. Each handle
// has to be released on its own before it leaves the live set.
KernelResult<std::vector<ShapeHandle>> CountingKernel::import_step(const std::filesystem::path& path) {
    if (auto e = enter("import_step")) return std::unexpected(*e);
    return track(inner_->import_step(path));
}

KernelStatus CountingKernel::export_step(const std::vector<ShapeHandle>& shapes, const std::filesystem::path& path) {
    if (auto e = enter("export_step")) return std::unexpected(*e);
    return inner_->export_step(shapes, path);
}

KernelStatus CountingKernel::export_step_with_metadata(const std::vector<StepExportBody>& bodies,
                                                       const std::filesystem::path& path) {
    if (auto e = enter("export_step_with_metadata")) return std::unexpected(*e);
    return inner_->export_step_with_metadata(bodies, path);
}

KernelResult<StepImport> CountingKernel::import_step_with_metadata(const std::filesystem::path& path) {
    if (auto e = enter("import_step_with_metadata")) return std::unexpected(*e);
    return track(inner_->import_step_with_metadata(path));
}

KernelResult<std::vector<ShapeHandle>> CountingKernel::import_step_bodies(const std::filesystem::path& path) {
    if (auto e = enter("import_step_bodies")) return std::unexpected(*e);
    return track(inner_->import_step_bodies(path));
}

KernelResult<std::vector<ShapeHandle>> CountingKernel::import_step_text(std::string_view step_text) {
    if (auto e = enter("import_step_text")) return std::unexpected(*e);
    return track(inner_->import_step_text(step_text));
}

KernelStatus CountingKernel::export_stl(ShapeHandle shape, const std::filesystem::path& path, double deflection) {
    if (auto e = enter("export_stl")) return std::unexpected(*e);
    return inner_->export_stl(shape, path, deflection);
}

// One call whatever the number of tools, with the outcome's result as the one recorded handle.
KernelResult<BooleanOutcome> CountingKernel::boolean_many_with_report(ShapeHandle body,
                                                                      const std::vector<ShapeHandle>& tools,
                                                                      BooleanOp op) {
    if (auto e = enter("boolean_many_with_report")) return std::unexpected(*e);
    return track(inner_->boolean_many_with_report(body, tools, op));
}

KernelResult<ShapeHandle> CountingKernel::boolean_with_united_tools(ShapeHandle body,
                                                                    const std::vector<ShapeHandle>& tools,
                                                                    BooleanOp op) {
    if (auto e = enter("boolean_with_united_tools")) return std::unexpected(*e);
    return track(inner_->boolean_with_united_tools(body, tools, op));
}

// The returned vector has no error of its own, so an injected failure is repeated to keep one
// entry per pair: three pairs give three errors. With no pairs the failure is used up but the
// vector is empty, so the caller sees no error.
std::vector<KernelResult<bool>> CountingKernel::shapes_may_touch(
    const std::vector<std::pair<ShapeHandle, ShapeHandle>>& pairs, double relative_deflection) {
    if (auto e = enter("shapes_may_touch")) return std::vector<KernelResult<bool>>(pairs.size(), std::unexpected(*e));
    // Kept in a local so that the clock is read after the call. Since track cannot take a plain
    // vector, it is then given an empty success, just to add the time.
    auto results = inner_->shapes_may_touch(pairs, relative_deflection);
    (void)track(KernelStatus{});
    return results;
}

// One call for the whole list, though each pair has its own outcome: one may hold a shape, another
// be empty and a third hold an error.
std::vector<KernelResult<std::optional<ShapeHandle>>> CountingKernel::intersect_solids_many(
    const std::vector<std::pair<ShapeHandle, ShapeHandle>>& pairs) {
    using Result = KernelResult<std::optional<ShapeHandle>>;
    if (auto e = enter("intersect_solids_many")) return std::vector<Result>(pairs.size(), std::unexpected(*e));
    auto results = inner_->intersect_solids_many(pairs);
    (void)track(KernelStatus{});
    // The status given to track carries no handles, so the shapes are recorded here, in the order
    // of the results. For shape, empty, error, shape, two handles are added. The error test comes
    // first because an error has no optional to look into.
    for (const Result& result : results) {
        if (result && result->has_value()) issued(**result);
    }
    return results;
}

}  // namespace cad::test
