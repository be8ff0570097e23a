// Extrude and revolve: one solid from a planar profile. Contours are ordered by nesting depth
// (smallest first, equal depths in profile order); an odd depth is a hole cut from the running
// result, an even depth is material fused to it, so islands inside holes survive.

#include <BRepLib.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRep_Tool.hxx>
#include <Geom_Plane.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <optional>

#include "geometry/contour.h"
#include "geometry/occt/build_steps.h"
#include "geometry/occt/occt_kernel.h"
#include "geometry/occt/occt_store.h"
#include "geometry/occt/profile_build.h"

namespace cad {

namespace {

using SolidOfFace = std::function<KernelResult<TopoDS_Shape>(const TopoDS_Face&)>;

KernelResult<TopoDS_Shape> contour_solid(const Plane& plane, const Contour& contour, const SolidOfFace& solid_of) {
    auto wire = build_contour_wire(plane, contour);
    if (!wire) return std::unexpected(wire.error());
    auto face = build_face_from_wire(*wire);
    if (!face) return std::unexpected(face.error());
    return solid_of(*face);
}

KernelResult<TopoDS_Shape> combine_by_depth(const Profile& profile, const SolidOfFace& solid_of) {
    const std::vector<std::size_t> depths = contour_nesting_depths(profile);
    std::vector<std::size_t> order(profile.contours.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return depths[a] < depths[b]; });

    auto result = contour_solid(profile.plane, profile.contours[order.front()], solid_of);
    if (!result) return result;
    if (depths[order.front()] % 2 == 1) {
        return std::unexpected(KernelError::invalid_input("nested hole has no containing contour"));
    }
    for (std::size_t k = 1; k < order.size(); ++k) {
        const std::size_t i = order[k];
        auto part = contour_solid(profile.plane, profile.contours[i], solid_of);
        if (!part) return part;
        result = depths[i] % 2 == 1 ? cut_shapes(*result, *part) : fuse_shapes(*result, *part);
        if (!result) return result;
    }
    return result;
}

KernelResult<TopoDS_Shape> revolve_face(const TopoDS_Face& face, const Vec3& origin, const Vec3& direction,
                                        double angle) {
    return occt_guarded("revolve", [&]() -> KernelResult<TopoDS_Shape> {
        BRepPrimAPI_MakeRevol revol(face, make_axis(origin, direction), revolution_angle(angle), Standard_False);
        revol.Build();
        if (!revol.IsDone()) return std::unexpected(KernelError::step_failed("revolve"));
        return revol.Shape();
    });
}

// The library keeps no curves of edges on planar faces and computes them again on every request:
// a fillet or Boolean on the extrusion would project each edge onto its planes many times. They
// are stored once here, on the solid this call made and nothing else holds yet.
void store_curves_on_planes(const TopoDS_Shape& solid) {
    for (TopExp_Explorer faces(solid, TopAbs_FACE); faces.More(); faces.Next()) {
        const TopoDS_Face& face = TopoDS::Face(faces.Current());
        TopLoc_Location location;
        const Handle(Geom_Surface)& surface = BRep_Tool::Surface(face, location);
        if (surface.IsNull() || !surface->IsKind(STANDARD_TYPE(Geom_Plane))) continue;
        for (TopExp_Explorer edges(face, TopAbs_EDGE); edges.More(); edges.Next())
            BRepLib::BuildPCurveForEdgeOnPlane(TopoDS::Edge(edges.Current()), face);
    }
}

}  // namespace

KernelResult<ShapeHandle> OcctKernel::extrude(const Profile& profile, const ExtrudeParams& params) {
    PoisonGuard occt(impl_->occt_lock);
    if (profile.contours.empty()) return std::unexpected(KernelError::invalid_input("profile has no contours"));
    if (!std::isfinite(params.distance) || !(params.distance > 0.0)) {
        return std::unexpected(KernelError::invalid_input("extrude distance must be positive"));
    }
    const Vec3 raw_normal = cross(profile.plane.x_axis, profile.plane.y_axis);
    const double normal_length = norm(raw_normal);
    // Parallel plane axes give no extrusion direction at all.
    if (!(normal_length > 1e-12) || !std::isfinite(normal_length)) {
        return std::unexpected(KernelError::invalid_input("profile plane axes are parallel"));
    }
    const double sense = params.reverse ? -1.0 : 1.0;
    const Vec3 v = raw_normal * (params.distance * sense / normal_length);

    // A symmetric extrusion starts half its length back: its profile is laid on the plane moved
    // there, rather than the finished solid copied there.
    std::optional<Profile> moved;
    if (params.symmetric) {
        moved = profile;
        moved->plane.origin = profile.plane.origin - v * 0.5;
    }
    auto solid =
        combine_by_depth(moved ? *moved : profile, [&](const TopoDS_Face& face) { return make_prism(face, v); });
    if (!solid) return std::unexpected(solid.error());
    auto stored = occt_guarded("extrude", [&]() -> KernelStatus {
        store_curves_on_planes(*solid);
        return {};
    });
    if (!stored) return std::unexpected(stored.error());
    return OcctKernelAccess::insert_shape(*this, std::move(*solid));
}

// Contours are combined by nesting depth as in extrude. Cutting every contour after the first
// would remove islands and disjoint regions while reporting success.
KernelResult<ShapeHandle> OcctKernel::revolve(const Profile& profile, const Vec3& axis_origin,
                                              const Vec3& axis_direction, double angle) {
    PoisonGuard occt(impl_->occt_lock);
    if (profile.contours.empty()) return std::unexpected(KernelError::invalid_input("profile has no contours"));
    if (!(dot(axis_direction, axis_direction) >= 1e-18)) {
        return std::unexpected(KernelError::invalid_input("revolve axis direction is degenerate"));
    }
    if (!std::isfinite(angle) || std::abs(angle) <= 1e-9) {
        return std::unexpected(KernelError::invalid_input("revolve angle must be nonzero"));
    }
    auto solid = combine_by_depth(
        profile, [&](const TopoDS_Face& face) { return revolve_face(face, axis_origin, axis_direction, angle); });
    if (!solid) return std::unexpected(solid.error());
    return OcctKernelAccess::insert_shape(*this, std::move(*solid));
}

}  // namespace cad
