// Sweeps of a profile along a path contour or a stored wire, and lofts through planar sections.
//
// A multi-contour sweep profile is combined as extrude and revolve combine theirs: by nesting
// depth (smallest first, equal depths in profile order), an odd depth cut from the running
// result and an even depth fused to it. Cutting every contour after the first would make the
// profile order decide which contour is material and would lose islands inside holes.

#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepOffsetAPI_MakePipeShell.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "geometry/contour.h"
#include "geometry/occt/build_steps.h"
#include "geometry/occt/occt_kernel.h"
#include "geometry/occt/occt_store.h"
#include "geometry/occt/op_support.h"
#include "geometry/occt/profile_build.h"

namespace cad {

namespace {

std::unexpected<KernelError> invalid(const char* text) { return std::unexpected(KernelError::invalid_input(text)); }

// Turns the path's segments into one wire, edge by edge. An empty path or one with a circle
// segment anywhere is refused before an edge is built, and the first segment that gives no edge
// ends the work with its own error.
KernelResult<TopoDS_Wire> build_sweep_path_wire(const Plane& plane, const std::vector<CurveSeg>& segments) {
    if (segments.empty()) return invalid("sweep path has no segments");
    if (std::any_of(segments.begin(), segments.end(), [](const CurveSeg& s) { return s.is<CurveSeg::Circle>(); })) {
        return invalid("sweep path may not contain a circle segment");
    }
    std::vector<TopoDS_Edge> edges;
    for (const CurveSeg& segment : segments) {
        auto edge = build_segment_edge(plane, segment);
        if (!edge) return std::unexpected(edge.error());
        edges.push_back(*edge);
    }
    return occt_guarded("build sweep path wire", [&]() -> KernelResult<TopoDS_Wire> {
        BRepBuilderAPI_MakeWire make;
        // Each added edge has to meet the wire made so far, so the segments must come in path
        // order. A gap leaves the builder not done, which the check below turns into an error.
        for (const TopoDS_Edge& e : edges) make.Add(e);
        make.Build();
        if (!make.IsDone()) return std::unexpected(KernelError::step_failed("build sweep path wire"));
        return make.Wire();
    });
}

// One attempt at sweeping a closed wire along the spine. The same not_built text goes to the guard
// and to the IsDone failure, because pipe_shell_solid picks out this failure by its text.
KernelResult<TopoDS_Shape> pipe_once(const TopoDS_Wire& profile, const TopoDS_Wire& spine, bool frenet) {
    const std::string not_built = "sweep failed: the pipe shell could not be built along this path";
    return occt_guarded_text(not_built, [&]() -> KernelResult<TopoDS_Shape> {
        BRepOffsetAPI_MakePipeShell pipe(spine);
        if (frenet) pipe.SetMode(Standard_True);
        // At a corner of the path the neighbouring pieces are extended until they meet, which
        // gives a sharp mitre.
        pipe.SetTransitionMode(BRepBuilderAPI_RightCorner);
        // No contact, but with correction: the profile is not moved to touch the spine, yet it is
        // turned to stand perpendicular to the spine's tangent.
        pipe.Add(profile, Standard_False, Standard_True);
        pipe.Build();
        if (!pipe.IsDone()) return std::unexpected(KernelError::operation_failed(not_built));
        // Build gives only the swept skin; MakeSolid then caps its ends, so it must come after
        // Build. It fails when the profile is open.
        if (!pipe.MakeSolid()) {
            return std::unexpected(
                KernelError::operation_failed("sweep failed: the profile did not close into a solid along this path"));
        }
        return pipe.Shape();
    });
}

// The library's default frame law loses its way along spines of many turns (a coil of twenty
// turns is not built); the Frenet frame follows a helix exactly, so a pipe that could not be
// built is tried once more with it.
KernelResult<TopoDS_Shape> pipe_shell_solid(const TopoDS_Wire& profile, const TopoDS_Wire& spine) {
    auto pipe = pipe_once(profile, spine, false);
    // The literal must match not_built in pipe_once character for character, or the second attempt
    // never runs. A sweep that was built but did not close is returned at once, without a retry.
    if (pipe || pipe.error().text() != "sweep failed: the pipe shell could not be built along this path") return pipe;
    return pipe_once(profile, spine, true);
}

// One solid per contour by `solid_of`, combined by nesting depth.
template <class SolidOf>
KernelResult<TopoDS_Shape> sweep_contours(const Profile& profile, const SolidOf& solid_of) {
    // Example: contours given as island, outer, hole have depths 2, 0, 1, so order becomes 1, 2,
    // 0. The outer solid starts the result, the hole is cut from it, and the island is fused back
    // in.
    const std::vector<std::size_t> depths = contour_nesting_depths(profile);
    std::vector<std::size_t> order(profile.contours.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return depths[a] < depths[b]; });
    // This error is what comes back if the loop never runs; otherwise the first pass replaces it.
    KernelResult<TopoDS_Shape> result = std::unexpected(KernelError::invalid_input("profile has no contours"));
    for (std::size_t k = 0; k < order.size(); ++k) {
        const std::size_t i = order[k];
        auto wire = build_contour_wire(profile.plane, profile.contours[i]);
        if (!wire) return std::unexpected(wire.error());
        auto part = solid_of(*wire);
        if (!part) return part;
        if (k == 0) {
            // The smallest depth comes first, so an odd one here means that no contour could
            // supply the material to cut from.
            if (depths[i] % 2 == 1) return invalid("nested hole has no containing contour");
            result = std::move(part);
        } else {
            result = depths[i] % 2 == 1 ? cut_shapes(*result, *part) : fuse_shapes(*result, *part);
            if (!result) return result;
        }
    }
    return result;
}

}  // namespace

KernelResult<ShapeHandle> OcctKernel::sweep(const Profile& profile, const Profile& path) {
    PoisonGuard occt(impl_->occt_lock);
    if (profile.contours.empty()) return invalid("profile has no contours");
    if (path.contours.size() != 1) return invalid("sweep path must be a single contour");
    const std::vector<CurveSeg>& segments = path.contours[0].segments;
    auto path_wire = build_sweep_path_wire(path.plane, segments);
    if (!path_wire) return std::unexpected(path_wire.error());
    // The path wire is built once and shared by the sweeps of all contours.
    auto solid = sweep_contours(profile, [&](const TopoDS_Wire& wire) { return pipe_shell_solid(wire, *path_wire); });
    if (!solid) return std::unexpected(solid.error());
    return OcctKernelAccess::insert_shape(*this, std::move(*solid));
}

KernelResult<ShapeHandle> OcctKernel::sweep_along_wire(const Profile& profile, ShapeHandle spine_handle) {
    PoisonGuard occt(impl_->occt_lock);
    if (profile.contours.empty()) return invalid("profile has no contours");
    StoreView store(*impl_);
    auto stored = store.get(spine_handle);
    if (!stored) return std::unexpected(stored.error());
    const TopoDS_Shape& spine = **stored;
    // Only a shape that is itself a wire passes; a lone edge, or a compound holding one wire, is
    // refused.
    if (spine.IsNull() || spine.ShapeType() != TopAbs_WIRE) return invalid("sweep path spine is not a single wire");
    const TopoDS_Wire& spine_wire = TopoDS::Wire(spine);
    auto solid = sweep_contours(profile, [&](const TopoDS_Wire& wire) { return pipe_shell_solid(wire, spine_wire); });
    if (!solid) return std::unexpected(solid.error());
    // spine and spine_wire are references obtained through the view, so the release has to stay
    // after the sweep that reads them.
    store.release();
    return OcctKernelAccess::insert_shape(*this, std::move(*solid));
}

// Sections are joined in the order the profiles are given. The input checks come first, then all
// wires are built before the loft starts.
KernelResult<ShapeHandle> OcctKernel::loft(const std::vector<Profile>& profiles, bool ruled) {
    PoisonGuard occt(impl_->occt_lock);
    if (profiles.size() < 2) return invalid("loft requires at least two profiles");
    for (const Profile& p : profiles) {
        if (p.contours.size() != 1) return invalid("loft requires exactly one contour per profile");
    }
    // Every pair is compared, not just neighbours, so a loft that returns to the plane of an
    // earlier section is refused too.
    for (std::size_t i = 0; i < profiles.size(); ++i) {
        const Vec3 ni = normalized(cross(profiles[i].plane.x_axis, profiles[i].plane.y_axis));
        for (std::size_t j = i + 1; j < profiles.size(); ++j) {
            const Vec3 nj = normalized(cross(profiles[j].plane.x_axis, profiles[j].plane.y_axis));
            // Two planes count as the same when their normals are parallel or opposite and the
            // origin offset along the normal is under 1e-6. With normal (0,0,1), origins (0,0,0)
            // and (10,0,0) give offset 0 and are refused, while (0,0,5) gives 5 and passes.
            if (std::abs(dot(ni, nj)) > 0.999999999 &&
                std::abs(dot(profiles[j].plane.origin - profiles[i].plane.origin, ni)) < 1e-6) {
                return invalid("loft profiles must not be coplanar (two sketches on the same plane)");
            }
        }
    }
    std::vector<TopoDS_Wire> wires;
    for (const Profile& p : profiles) {
        auto wire = build_contour_wire(p.plane, p.contours[0]);
        if (!wire) return std::unexpected(wire.error());
        wires.push_back(*wire);
    }
    auto solid = occt_guarded("loft", [&]() -> KernelResult<TopoDS_Shape> {
        // The first argument asks for a solid closed at the end sections; ruled picks straight
        // faces between neighbouring sections instead of one smooth surface through them.
        BRepOffsetAPI_ThruSections sections(Standard_True, ruled ? Standard_True : Standard_False, 1e-6);
        for (const TopoDS_Wire& w : wires) sections.AddWire(w);
        // Lets the library match the wires' edge counts, directions and start points, so that
        // sections with different numbers of segments can be joined without twisting. It must be
        // set before Build.
        sections.CheckCompatibility(Standard_True);
        sections.Build();
        if (!sections.IsDone()) return std::unexpected(KernelError::step_failed("loft"));
        return sections.Shape();
    });
    if (!solid) return std::unexpected(solid.error());
    return OcctKernelAccess::insert_shape(*this, std::move(*solid));
}

}  // namespace cad
