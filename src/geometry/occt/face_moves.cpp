// Face moves (a prism of the face added or removed), offset copies of planar faces, and
// surfaces of revolution from an open profile wire.

#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRep_Builder.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>

#include <cmath>

#include <fmt/format.h>

#include "cad_core/format.h"
#include "geometry/occt/build_steps.h"
#include "geometry/occt/occt_kernel.h"
#include "geometry/occt/occt_store.h"
#include "geometry/occt/op_support.h"
#include "geometry/occt/profile_build.h"
#include "geometry/occt/topology.h"

namespace cad {

namespace {

std::unexpected<KernelError> invalid(std::string text) {
    return std::unexpected(KernelError::invalid_input(std::move(text)));
}

std::unexpected<KernelError> face_out_of_range(std::uint32_t k, std::size_t n) {
    return invalid(fmt::format("face index {} out of range (shape has {} faces)", k, n));
}

}  // namespace

// Adds or removes a straight block at the face: a positive distance sweeps the face along its
// normal and fuses the block, a negative one sweeps it the other way and cuts it. Neighbouring
// faces are not extended, so on a body with tapered walls the added block still has sides parallel
// to the normal.
KernelResult<ShapeHandle> OcctKernel::move_face(ShapeHandle body_handle, std::uint32_t face_index, double distance) {
    PoisonGuard occt(impl_->occt_lock);
    if (!std::isfinite(distance) || std::abs(distance) < 1e-9) {
        return invalid("move face offset must be a finite non-zero distance");
    }
    StoreView store(*impl_);
    auto stored = store.get(body_handle);
    if (!stored) return std::unexpected(stored.error());
    const TopoDS_Shape& body = **stored;
    auto result = occt_guarded("move face", [&]() -> KernelResult<TopoDS_Shape> {
        TopTools_IndexedMapOfShape face_map;
        TopExp::MapShapes(body, TopAbs_FACE, face_map);
        const int n = face_map.Extent();
        if (face_index >= static_cast<std::uint32_t>(n))
            return face_out_of_range(face_index, static_cast<std::size_t>(n));
        const TopoDS_Face& face = TopoDS::Face(face_map(static_cast<int>(face_index) + 1));
        if (face_surface_kind(face) != SurfaceKind::Plane) {
            return invalid("move face requires a planar face (cylindrical/curved faces are not supported)");
        }
        GProp_GProps props;
        BRepGProp::SurfaceProperties(face, props, Standard_False, Standard_False);
        // The centre of mass of a ring-shaped face lies in its hole, so the point for the normal
        // is asked of face_sample_point instead of using the centre directly.
        const Vec3 p = face_sample_point(face, to_vec3(props.CentreOfMass()));
        const Vec3 m = face_normal_at(face, p);
        // The product keeps the sign. On a box 10 high, the top face moved by 2 gets a prism
        // upward and the box becomes 12 high; moved by -3, the prism runs down into the box and
        // the cut leaves 7.
        auto tool = make_prism(face, m * distance);
        if (!tool) return tool;
        return distance > 0 ? fuse_shapes(body, *tool) : cut_shapes(body, *tool);
    });
    if (!result) return std::unexpected(result.error());
    store.release();
    return OcctKernelAccess::insert_shape(*this, std::move(*result));
}

// Gives a free-standing copy of one planar face, shifted along its normal; the body itself is left
// as it is. A positive distance follows the normal, a negative one goes against it.
KernelResult<ShapeHandle> OcctKernel::offset_surface(ShapeHandle body_handle, std::uint32_t face_index,
                                                     double distance) {
    PoisonGuard occt(impl_->occt_lock);
    if (!std::isfinite(distance) || std::abs(distance) <= 1e-9) {
        return invalid("offset surface distance must be finite and non-zero");
    }
    StoreView store(*impl_);
    auto stored = store.get(body_handle);
    if (!stored) return std::unexpected(stored.error());
    const TopoDS_Shape& body = **stored;
    auto result = occt_guarded("offset surface", [&]() -> KernelResult<TopoDS_Shape> {
        const TopologyDescription topology = describe_topology(body);
        // The same index is used here and, plus 1, in face_map below, so describe_topology and
        // MapShapes must number the faces alike.
        if (face_index >= topology.faces.size()) return face_out_of_range(face_index, topology.faces.size());
        const FaceInfo& info = topology.faces[face_index];
        if (info.surface != SurfaceKind::Plane) {
            return std::unexpected(KernelError::unsupported("offset surface currently supports planar faces only"));
        }
        const double d = sampled_diagonal(edge_sampled_bounds(body));
        // The reach is limited to 1000 times the body's diagonal, with the diagonal taken as at
        // least 1: a diagonal of 50 allows 50000, one of 0.2 allows 1000. A body without edges has
        // an infinite diagonal and skips the test.
        if (std::isfinite(d) && std::abs(distance) > 1000.0 * std::max(d, 1.0)) {
            return std::unexpected(KernelError::operation_failed(fmt::format(
                "offset surface distance {} is infeasible: result would self-intersect or leave the valid model range",
                num(distance))));
        }
        // Written as a negated comparison so that NaN is refused too. 1e-18 is the square of a
        // length of 1e-9, and the division by the length below depends on it.
        if (!(dot(info.normal, info.normal) >= 1e-18)) {
            return std::unexpected(KernelError::operation_failed("offset surface selected face has no valid normal"));
        }
        TopTools_IndexedMapOfShape face_map;
        TopExp::MapShapes(body, TopAbs_FACE, face_map);
        const TopoDS_Face& face = TopoDS::Face(face_map(static_cast<int>(face_index) + 1));
        gp_Trsf shift;
        // A normal of length 2 and a distance of 5 give a factor of 2.5 and a shift of 5.
        shift.SetTranslationPart(to_gp_vec(info.normal * (distance / norm(info.normal))));
        auto copy = apply_transform(face, shift);
        if (!copy) return copy;
        TopTools_IndexedMapOfShape copied_faces;
        TopExp::MapShapes(*copy, TopAbs_FACE, copied_faces);
        if (copied_faces.IsEmpty()) {
            return std::unexpected(KernelError::operation_failed(
                "offset surface produced no surface; distance may cause self-intersection"));
        }
        return copy;
    });
    if (!result) return std::unexpected(result.error());
    store.release();
    return OcctKernelAccess::insert_shape(*this, std::move(*result));
}

// Sweeps only the first contour, as a wire and not a face, so the result is a skin of faces and
// not a solid. It reads no stored body and so needs no store view.
KernelResult<ShapeHandle> OcctKernel::revolve_surface(const Profile& profile, const Vec3& axis_origin,
                                                      const Vec3& axis_direction, double angle) {
    PoisonGuard occt(impl_->occt_lock);
    if (profile.contours.empty()) return invalid("profile has no contours");
    if (!(dot(axis_direction, axis_direction) >= 1e-18)) return invalid("revolve axis direction is degenerate");
    if (!std::isfinite(angle) || std::abs(angle) <= 1e-9) return invalid("revolve angle must be nonzero");
    auto result = occt_guarded("revolve surface", [&]() -> KernelResult<TopoDS_Shape> {
        auto wire = build_contour_wire(profile.plane, profile.contours[0]);
        if (!wire) return std::unexpected(wire.error());
        BRepPrimAPI_MakeRevol revol(*wire, make_axis(axis_origin, axis_direction), revolution_angle(angle),
                                    Standard_False);
        revol.Build();
        if (!revol.IsDone()) return std::unexpected(KernelError::step_failed("revolve surface"));
        BRep_Builder builder;
        TopoDS_Compound faces;
        builder.MakeCompound(faces);
        // The faces are gathered directly under one compound, whatever shells the builder arranged
        // them in.
        for (TopExp_Explorer ex(revol.Shape(), TopAbs_FACE); ex.More(); ex.Next()) builder.Add(faces, ex.Current());
        return TopoDS_Shape(faces);
    });
    if (!result) return std::unexpected(result.error());
    return OcctKernelAccess::insert_shape(*this, std::move(*result));
}

}  // namespace cad
