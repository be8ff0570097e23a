/*
 * Supplies the fallback behaviour of a modelling kernel for operations that an implementation
 * leaves alone. Some fallbacks fail with a fixed Unsupported label, some succeed with a neutral
 * value such as an empty list, and the rest build their answer from other operations of the same
 * object. Those inner calls are virtual, so overriding boolean, topology, tessellate or
 * hlr_project also changes what is built on it. Nothing is stored between calls, but the chained
 * Booleans create temporary shapes and must release exactly those, never the caller's.
 */
#include "geometry/kernel.h"

#include "geometry/reference_resolve.h"

namespace cad {

namespace {

// Returns a bare std::unexpected, which converts to a KernelResult of whatever value type, so one
// helper serves all the signatures below.
std::unexpected<KernelError> unsupported(const char* label) { return std::unexpected(KernelError::unsupported(label)); }

}  // namespace

KernelResult<ShapeHandle> GeometryKernel::extrude_up_to_next(const Profile&, ShapeHandle, bool) {
    return unsupported("Up to Next");
}

KernelResult<ShapeHandle> GeometryKernel::sweep_along_wire(const Profile&, ShapeHandle) {
    return unsupported("sweep along wire");
}

// Answers with an error and not with an empty optional, because an empty optional would claim that
// the two solids share no volume.
KernelResult<std::optional<ShapeHandle>> GeometryKernel::intersect_solids(ShapeHandle, ShapeHandle) {
    return unsupported("typed empty intersection");
}

// Runs the plain boolean and wraps its handle. Only `result` is filled in, so the histories stay
// as a new BooleanOutcome has them.
KernelResult<BooleanOutcome> GeometryKernel::boolean_with_report(ShapeHandle body, ShapeHandle tool, BooleanOp op) {
    auto result = boolean(body, tool, op);
    if (!result) return std::unexpected(result.error());
    BooleanOutcome outcome;
    outcome.result = *result;
    return outcome;
}

KernelResult<ShapeHandle> GeometryKernel::split_line_by_projection(ShapeHandle, const IndexList&, const Profile&,
                                                                   const Vec3&) {
    return unsupported("split-line projection");
}

KernelResult<ShapeHandle> GeometryKernel::split_line_by_plane(ShapeHandle, const Plane&) {
    return unsupported("split-line intersection");
}

KernelResult<ShapeHandle> GeometryKernel::split_line_by_silhouette(ShapeHandle, const Vec3&) {
    return unsupported("split-line silhouette");
}

// Overriding section_cut_raw is enough to make this work, since the cut itself happens there.
KernelResult<ShapeHandle> GeometryKernel::section_cut(ShapeHandle body, const Plane& plane, bool flip) {
    auto raw = section_cut_raw(body, plane, flip);
    if (!raw) return std::unexpected(raw.error());
    // Two layers are tested in turn: the expected says whether the cut ran, the optional inside it
    // whether anything was left.
    if (!raw->has_value()) return std::unexpected(KernelError::operation_failed("section removed the entire body"));
    // The first dereference opens the expected, the second the optional; both are known to hold a
    // value only after the two checks above.
    return **raw;
}

KernelResult<std::optional<ShapeHandle>> GeometryKernel::section_cut_raw(ShapeHandle, const Plane&, bool) {
    return unsupported("section view");
}

// Unlike boolean_with_report, this does not fall back on the plain cut with blank histories, so a
// caller can tell a missing history from an empty one.
KernelResult<BooleanOutcome> GeometryKernel::section_cut_with_report(ShapeHandle, const Plane&, bool) {
    return unsupported("section view");
}

// Follows the same pattern as section_cut: an error of the raw cut passes through unchanged, and
// an empty result becomes OperationFailed.
KernelResult<ShapeHandle> GeometryKernel::stepped_section_cut(ShapeHandle body, const Plane& frame,
                                                              const std::vector<SectionStep>& steps, bool flip) {
    auto raw = stepped_section_cut_raw(body, frame, steps, flip);
    if (!raw) return std::unexpected(raw.error());
    if (!raw->has_value()) {
        return std::unexpected(KernelError::operation_failed("stepped section removed the entire body"));
    }
    return **raw;
}

KernelResult<std::optional<ShapeHandle>> GeometryKernel::stepped_section_cut_raw(ShapeHandle, const Plane&,
                                                                                 const std::vector<SectionStep>&,
                                                                                 bool) {
    return unsupported("stepped section view");
}

KernelResult<ShapeHandle> GeometryKernel::variable_fillet(ShapeHandle, const IndexList&, const std::vector<double>&,
                                                          const std::vector<double>&) {
    return unsupported("variable-radius fillet");
}

KernelResult<ShapeHandle> GeometryKernel::chamfer_distance_angle(ShapeHandle, const IndexList&, double, double) {
    return unsupported("distance-angle chamfer");
}

KernelResult<ShapeHandle> GeometryKernel::shell_outward(ShapeHandle, const IndexList&, double) {
    return unsupported("shell outward");
}

KernelResult<ShapeHandle> GeometryKernel::move_face(ShapeHandle, std::uint32_t, double) {
    return unsupported("move face");
}

KernelResult<ShapeHandle> GeometryKernel::extrude_surface(const Profile&, const ExtrudeParams&) {
    return unsupported("extrude surface");
}

KernelResult<ShapeHandle> GeometryKernel::revolve_surface(const Profile&, const Vec3&, const Vec3&, double) {
    return unsupported("revolve surface");
}

KernelResult<ShapeHandle> GeometryKernel::offset_surface(ShapeHandle, std::uint32_t, double) {
    return unsupported("offset surface");
}

KernelResult<ShapeHandle> GeometryKernel::knit(const std::vector<ShapeHandle>&, double) { return unsupported("knit"); }

KernelResult<ShapeHandle> GeometryKernel::thicken(ShapeHandle, double, bool) { return unsupported("thicken"); }

KernelResult<ShapeHandle> GeometryKernel::helix(const Plane&, double, double, double, bool) {
    return unsupported("helix");
}

KernelResult<ShapeBounds> GeometryKernel::conservative_bounds(ShapeHandle) {
    return unsupported("conservative shape bounds");
}

KernelResult<ShapeBounds> GeometryKernel::exact_bounds(ShapeHandle) { return unsupported("exact shape bounds"); }

KernelResult<ShapeDistance> GeometryKernel::minimum_distance(ShapeHandle, ShapeHandle) {
    return unsupported("minimum distance");
}

KernelResult<double> GeometryKernel::point_face_distance(ShapeHandle, std::uint32_t, const Vec3&) {
    return unsupported("point to face distance");
}

// The edge deflection is dropped, so edges come out as finely as tessellate makes them for the one
// deflection.
KernelResult<BodyMesh> GeometryKernel::tessellate_with_edge_deflection(ShapeHandle shape, double deflection, double) {
    return tessellate(shape, deflection);
}

// This is a success holding no mesh, so callers must test the optional as well as the expected.
KernelResult<std::optional<BodyMesh>> GeometryKernel::tessellate_draft(ShapeHandle, double, double) {
    return std::optional<BodyMesh>{};
}

KernelResult<BodyMesh> GeometryKernel::tessellate_faces(ShapeHandle shape, double deflection) {
    return tessellate(shape, deflection);
}

// Reports success with no lines, which a caller cannot tell from a view in which nothing is drawn.
KernelResult<std::vector<HlrPolyline>> GeometryKernel::hlr_project(ShapeHandle, const HlrView&) {
    return std::vector<HlrPolyline>{};
}

KernelResult<std::vector<HlrPolyline>> GeometryKernel::hlr_project_many(const std::vector<ShapeHandle>& shapes,
                                                                        const HlrView& view) {
    if (shapes.empty()) return std::vector<HlrPolyline>{};
    if (shapes.size() == 1) return hlr_project(shapes.front(), view);
    // Projecting each body alone and joining the lines would not do, because edges that one body
    // hides on another would still show as visible.
    return unsupported("multi-body hidden-line projection");
}

// Each call describes the shape again and wraps the description in a new shared pointer; two calls
// share nothing unless a kernel overrides this.
KernelResult<std::shared_ptr<const TopologyDescription>> GeometryKernel::shared_topology(ShapeHandle shape) {
    auto described = topology(shape);
    if (!described) return std::unexpected(described.error());
    return std::make_shared<const TopologyDescription>(std::move(*described));
}

KernelResult<LazyTopology> GeometryKernel::lazy_topology(ShapeHandle shape) {
    // Going through shared_topology rather than topology means that a kernel which keeps its
    // descriptions hands out the kept one here too.
    auto described = shared_topology(shape);
    if (!described) return std::unexpected(described.error());
    return LazyTopology(std::move(*described));
}

// A constant that does not depend on the handle, so no error arises for a stale one.
KernelResult<std::uint32_t> GeometryKernel::solid_count(ShapeHandle) { return 1u; }

// The empty braces make a KernelStatus in its success state.
KernelStatus GeometryKernel::check_body(ShapeHandle, std::optional<ShapeHandle>) { return {}; }

// An empty list of views succeeds with an empty result, whatever the shapes. Otherwise the limits
// of hlr_project_many apply to each view.
KernelResult<std::vector<std::vector<HlrPolyline>>> GeometryKernel::hlr_project_views(
    const std::vector<ShapeHandle>& shapes, const std::vector<HlrView>& views) {
    std::vector<std::vector<HlrPolyline>> out;
    out.reserve(views.size());
    for (const HlrView& view : views) {
        auto lines = hlr_project_many(shapes, view);
        // The lines already gathered for earlier views are discarded with `out`; there is no
        // partial result.
        if (!lines) return std::unexpected(std::move(lines.error()));
        out.push_back(std::move(*lines));
    }
    return out;
}

// Only the handles go on to export_step, in the order of the bodies; whatever else a
// StepExportBody carries is not written.
KernelStatus GeometryKernel::export_step_with_metadata(const std::vector<StepExportBody>& bodies,
                                                       const std::filesystem::path& path) {
    std::vector<ShapeHandle> handles;
    handles.reserve(bodies.size());
    for (const auto& body : bodies) handles.push_back(body.handle);
    return export_step(handles, path);
}

KernelResult<StepImport> GeometryKernel::import_step_with_metadata(const std::filesystem::path& path) {
    auto handles = import_step(path);
    if (!handles) return std::unexpected(handles.error());
    // Only the handles are filled in; the other fields stay as a new StepImport has them.
    StepImport result;
    result.handles = std::move(*handles);
    return result;
}

KernelResult<std::vector<ShapeHandle>> GeometryKernel::import_step_bodies(const std::filesystem::path& path) {
    return import_step(path);
}

KernelResult<std::vector<ShapeHandle>> GeometryKernel::import_step_text(std::string_view) {
    return unsupported("import_step_text");
}

KernelResult<BooleanOutcome> GeometryKernel::boolean_many_with_report(ShapeHandle body,
                                                                      const std::vector<ShapeHandle>& tools,
                                                                      BooleanOp op) {
    // Without this check the loop would not run and a default-constructed outcome would be
    // returned as a success.
    if (tools.empty()) return std::unexpected(KernelError::invalid_input("a boolean needs at least one tool"));
    BooleanOutcome composed;
    // With tools A, B and C, the body meets A to give R1, R1 meets B to give R2, and R2 meets C to
    // give R3. R1 and R2 are released on the way, and R3 goes to the caller.
    for (std::size_t i = 0; i < tools.size(); ++i) {
        const ShapeHandle current = i == 0 ? body : composed.result;
        auto step = boolean_with_report(current, tools[i], op);
        // Intermediate results belong to this operation, the body to the caller.
        if (i > 0) release_shape(current);
        // Tested only after the release above, so that a failing step does not leave the previous
        // intermediate shape behind.
        if (!step) return std::unexpected(step.error());
        // The first step's history already starts at the body. Later ones start at an intermediate
        // shape, so they are joined to the map so far to keep its keys those of the original body.
        composed.body = i == 0 ? std::move(step->body) : compose_histories(composed.body, step->body);
        composed.result = step->result;
    }
    return composed;
}

KernelResult<ShapeHandle> GeometryKernel::boolean_with_united_tools(ShapeHandle body,
                                                                    const std::vector<ShapeHandle>& tools,
                                                                    BooleanOp op) {
    if (tools.empty()) return std::unexpected(KernelError::invalid_input("a boolean needs at least one tool"));
    // Uniting the tools first would change an Intersect: the body's common part with A or B is not
    // its common part with both.
    if (op == BooleanOp::Intersect) return std::unexpected(KernelError::invalid_input("united tools cut or unite"));
    // Each level's unions belong to this operation; the tools themselves to the caller.
    std::vector<ShapeHandle> level = tools;
    // Runs parallel to `level` and marks the handles made here. It starts all false because the
    // first level holds the caller's tools.
    std::vector<bool> owned(level.size(), false);
    const auto release_owned = [&] {
        for (std::size_t i = 0; i < level.size(); ++i)
            if (owned[i]) release_shape(level[i]);
    };
    // Five tools shrink to three, two and then one shape. A single tool skips the loop and is
    // never marked as owned.
    while (level.size() > 1) {
        std::vector<ShapeHandle> next;
        std::vector<bool> next_owned;
        for (std::size_t i = 0; i + 1 < level.size(); i += 2) {
            auto united = boolean(level[i], level[i + 1], BooleanOp::Union);
            if (!united) {
                // Unions finished in this round are not in `level` yet, so release_owned would
                // miss them; they are released separately.
                for (std::size_t k = 0; k < next.size(); ++k)
                    if (next_owned[k]) release_shape(next[k]);
                release_owned();
                return std::unexpected(united.error());
            }
            next.push_back(*united);
            next_owned.push_back(true);
        }
        // An odd shape out moves up unchanged, together with its ownership flag.
        if (level.size() % 2 == 1) {
            next.push_back(level.back());
            next_owned.push_back(owned.back());
            // Ownership has passed to `next`; were the flag left set, release_owned would free a
            // shape that the next round still needs.
            owned.back() = false;
        }
        // Must run before `level` is replaced, while the handles of the consumed unions are still
        // known.
        release_owned();
        level = std::move(next);
        owned = std::move(next_owned);
    }
    auto result = boolean(body, level.front(), op);
    // The final union is released whether or not the last Boolean succeeded, and `result` carries
    // either outcome back.
    release_owned();
    return result;
}

std::vector<KernelResult<bool>> GeometryKernel::shapes_may_touch(
    const std::vector<std::pair<ShapeHandle, ShapeHandle>>& pairs, double) {
    // True is the cautious answer: it rules out no pair, so a caller goes on to the real Boolean.
    return std::vector<KernelResult<bool>>(pairs.size(), true);
}

std::vector<KernelResult<std::optional<ShapeHandle>>> GeometryKernel::intersect_solids_many(
    const std::vector<std::pair<ShapeHandle, ShapeHandle>>& pairs) {
    std::vector<KernelResult<std::optional<ShapeHandle>>> results;
    results.reserve(pairs.size());
    // A failed pair keeps its error in its own slot and the remaining pairs still run.
    for (const auto& [first, second] : pairs) results.push_back(intersect_solids(first, second));
    return results;
}

}  // namespace cad
