// Up to Next: the material of a target that a profile sweeps through, from the profile plane to
// the nearest target face whose patches inside the sweep cover the whole profile and enclose
// target material between themselves and the plane.

#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepBndLib.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRepLib.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRep_Builder.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Ax2.hxx>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "geometry/occt/build_steps.h"
#include "geometry/occt/occt_kernel.h"
#include "geometry/occt/occt_store.h"
#include "geometry/occt/op_support.h"

namespace cad {

namespace {

using ToolResult = std::expected<TopoDS_Shape, std::string>;

// Integrates over the exact surfaces, not a mesh. The sign depends on the shape's orientation, so
// it is dropped.
double volume_of(const TopoDS_Shape& shape) {
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props, Standard_False, Standard_False, Standard_False);
    return std::abs(props.Mass());
}

// Non-destructive because the body, sweep and seed go into many of these calls. Shapes that do not
// meet are no error: the result is then empty and its volume 0.
ToolResult up_to_next_common(const TopoDS_Shape& a, const TopoDS_Shape& b) {
    TopTools_ListOfShape arguments, tools;
    arguments.Append(a);
    tools.Append(b);
    BRepAlgoAPI_Common common;
    common.SetArguments(arguments);
    common.SetTools(tools);
    common.SetNonDestructive(Standard_True);
    common.Build();
    if (!common.IsDone()) return std::unexpected(std::string("Up to Next intersection failed"));
    return common.Shape();
}

// Here v runs backwards, from the far end of the sweep to the profile plane, and p lies in that
// plane. Each target face is cut to its patches inside the sweep, and these are swept back by v
// through the plane. The solids so made are tested for covering the profile and clipped to the
// forward side, and the smallest that still holds target material is returned.
ToolResult build_tool(const TopoDS_Shape& body, const TopoDS_Shape& sweep, const TopoDS_Shape& seed, const Vec3& v,
                      const Vec3& p) {
    const double length = norm(v);
    const Vec3 u = v * (1.0 / length);
    const Vec3 n = -u;
    // The reference must not be near parallel to u, or the cross product would shrink towards
    // zero. With the limit at 0.8 its length is never below about 0.6.
    const Vec3 reference = std::abs(u[0]) < 0.8 ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    const Vec3 a = normalized(cross(n, reference));
    const Vec3 b = cross(n, a);
    const Vec3 corner = p - a * length - b * length;
    // A box that starts at the profile plane and runs forward by twice the sweep length, reaching
    // one sweep length to each side of p. Intersecting with it removes what the backward sweep
    // leaves behind the plane.
    const TopoDS_Shape forward =
        BRepPrimAPI_MakeBox(gp_Ax2(to_pnt(corner), gp_Dir(n[0], n[1], n[2]), gp_Dir(a[0], a[1], a[2])), 2 * length,
                            2 * length, 2 * length)
            .Shape();
    const double seed_volume = volume_of(seed);
    // Written as a negation so that a volume that is not a number is refused too.
    if (!(seed_volume > 0.0)) return std::unexpected(std::string("Up to Next requires a closed profile"));

    std::optional<TopoDS_Shape> best;
    double best_volume = std::numeric_limits<double>::infinity();
    BRep_Builder builder;
    for (TopExp_Explorer faces(body, TopAbs_FACE); faces.More(); faces.Next()) {
        auto patches = up_to_next_common(faces.Current(), sweep);
        if (!patches) return patches;
        // A face can be crossed twice: a profile through a cylinder meets a near and a far wall,
        // whose surface normals lie opposite ways along the sweep. Keeping the two apart lets each
        // wall stand as the end by itself.
        TopoDS_Compound groups[2];
        bool filled[2] = {false, false};
        builder.MakeCompound(groups[0]);
        builder.MakeCompound(groups[1]);
        for (TopExp_Explorer ex(*patches, TopAbs_FACE); ex.More(); ex.Next()) {
            const TopoDS_Face& patch = TopoDS::Face(ex.Current());
            BRepAdaptor_Surface surface(patch, Standard_True);
            switch (surface.GetType()) {
                case GeomAbs_Plane: {
                    const gp_Dir axis = surface.Plane().Axis().Direction();
                    // A plane along the sweep would sweep into no volume and cannot end it, so the
                    // loop goes on to the next patch.
                    if (std::abs(u[0] * axis.X() + u[1] * axis.Y() + u[2] * axis.Z()) < 1e-9) continue;
                    break;
                }
                case GeomAbs_Cylinder:
                case GeomAbs_Cone:
                case GeomAbs_Sphere: break;
                // Any other surface inside the sweep ends the whole search, even when an earlier
                // face has already given a candidate.
                default:
                    return std::unexpected(
                        std::string("Up to Next cannot resolve this complex terminating surface; select an explicit "
                                    "end condition"));
            }
            gp_Pnt point;
            gp_Vec du, dv;
            // The adaptor is limited to the patch, so this is the middle of the patch's own
            // parameter range. Only the sign of the normal along v is used, to choose the group.
            surface.D1((surface.FirstUParameter() + surface.LastUParameter()) / 2.0,
                       (surface.FirstVParameter() + surface.LastVParameter()) / 2.0, point, du, dv);
            const double t = dot(to_vec3(du.Crossed(dv)), v);
            if (std::abs(t) < 1e-12) return std::unexpected(std::string("Up to Next has a folded terminating patch"));
            // Sweeps a copy of the patch, so the solids share no topology with the target. No
            // patch lies farther than the sweep length from the plane, so the sweep back by that
            // length reaches the plane or passes it.
            BRepPrimAPI_MakePrism prism(patch, to_gp_vec(v), Standard_True, Standard_True);
            prism.Build();
            if (!prism.IsDone()) return std::unexpected(std::string("Up to Next cannot sweep a terminating surface"));
            TopoDS_Compound solids;
            builder.MakeCompound(solids);
            bool any = false;
            for (TopExp_Explorer s(prism.Shape(), TopAbs_SOLID); s.More(); s.Next()) {
                TopoDS_Solid solid = TopoDS::Solid(s.Current());
                // Turns the solid so that it encloses a finite volume; this works only when its
                // shell is closed.
                if (!BRepLib::OrientClosedSolid(solid)) {
                    return std::unexpected(std::string("Up to Next has an open terminating surface"));
                }
                builder.Add(solids, solid);
                any = true;
            }
            if (!any || !BRepCheck_Analyzer(solids, Standard_True).IsValid()) {
                // extrude_up_to_next looks for the words "ambiguous terminating surface" in this
                // text to choose its fallback, so the two must change together.
                return std::unexpected(std::string("Up to Next has an ambiguous terminating surface"));
            }
            const int group = t <= 0 ? 1 : 0;
            builder.Add(groups[group], solids);
            filled[group] = true;
        }
        for (int g = 0; g < 2; ++g) {
            if (!filled[g]) continue;
            auto c1 = up_to_next_common(groups[g], seed);
            if (!c1) return c1;
            // The group covers the profile when it contains the whole thin seed. A profile of area
            // 100 has a seed of volume 0.01, so up to 1e-7 may be missing; a group over half the
            // profile gives 0.005 and is passed over.
            if (std::abs(volume_of(*c1) - seed_volume) > 1e-5 * seed_volume) continue;
            auto c2 = up_to_next_common(groups[g], forward);
            if (!c2) return c2;
            const double v2 = volume_of(*c2);
            // Under the same profile the smaller volume means the nearer end: walls at 10 and 30
            // over an area of 100 give 1000 and 3000, and the first wins in whatever order the
            // faces come.
            if (v2 <= 1e-9 || v2 >= best_volume) continue;
            auto c3 = up_to_next_common(*c2, body);
            if (!c3) return c3;
            // An end with nothing but empty space before it does not count. For a block from 5 to
            // 10 ahead of the plane, the face at 5 encloses no material and is passed over, so the
            // face at 10 becomes the end.
            if (volume_of(*c3) <= 1e-9) continue;
            if (!BRepCheck_Analyzer(*c2, Standard_True).IsValid()) {
                return std::unexpected(std::string("Up to Next produced an invalid cutting tool"));
            }
            // The clipped sweep is kept, not its intersection with the body, so the tool may still
            // hold empty space; up_to_next_material intersects it with the target again.
            best = *c2;
            best_volume = v2;
        }
    }
    if (!best) return std::unexpected(std::string("Up to Next: no forward surface covers the complete profile"));
    return *best;
}

// Turns the library's exceptions into the same text errors build_tool returns, so the caller has
// one kind of failure to handle.
ToolResult up_to_next_tool(const TopoDS_Shape& body, const TopoDS_Shape& sweep, const TopoDS_Shape& seed, const Vec3& v,
                           const Vec3& p) {
    try {
        OCC_CATCH_SIGNALS
        return build_tool(body, sweep, seed, v, p);
    } catch (const Standard_Failure& failure) {
        return std::unexpected("Up to Next: " + occt_failure_text(failure));
    }
}

// Cuts the target to the region and keeps the solids that begin nearest the profile plane. The
// region is the tool from build_tool or, in the fallback, the whole sweep.
KernelResult<TopoDS_Shape> up_to_next_material(const TopoDS_Shape& region, const TopoDS_Shape& target,
                                               const Vec3& origin, const Vec3& e, bool fallback) {
    BRepAlgoAPI_Common common(region, target);
    if (!common.IsDone()) return std::unexpected(KernelError::step_failed("Up to Next material intersection"));
    TopTools_IndexedMapOfShape solids;
    TopExp::MapShapes(common.Shape(), TopAbs_SOLID, solids);
    if (solids.IsEmpty()) {
        return std::unexpected(KernelError::operation_failed("Up to Next: no forward material intersects the profile"));
    }
    // In the fallback only a gap between pieces shows where the next material ends. A single piece
    // has no such gap, so it is reported as having no end rather than taken whole.
    if (fallback && solids.Extent() == 1) {
        return std::unexpected(
            KernelError::operation_failed("Up to Next: no forward surface covers the complete profile"));
    }
    const Vec3 eh = normalized(e);
    struct Piece {
        double near;
        int index;
    };
    std::vector<Piece> pieces;
    for (int i = 1; i <= solids.Extent(); ++i) {
        const auto box = edge_sampled_bounds(solids(i));
        if (!box) continue;
        // h is half the box's extent along the direction and m the signed distance of its centre
        // from the origin, so the piece spans m - h to m + h. A box from 5 to 10 along the
        // direction gives h = 2.5 and m = 7.5, hence a near value of 5.
        double h = 0.0, m = 0.0;
        for (int k = 0; k < 3; ++k) {
            h += (box->max[k] - box->min[k]) / 2.0 * std::abs(eh[k]);
            m += ((box->max[k] + box->min[k]) / 2.0 - origin[k]) * eh[k];
        }
        // Drops pieces that lie behind the plane or just touch it from behind.
        if (h + m <= 1e-7) continue;
        // A piece that straddles the plane counts as starting on it, so all such pieces tie at 0.
        pieces.push_back({std::max(m - h, 0.0), i});
    }
    if (pieces.empty()) {
        return std::unexpected(
            KernelError::operation_failed("Up to Next: no target material lies in the requested direction"));
    }
    double nearest = pieces.front().near;
    for (const Piece& piece : pieces) {
        if (piece.near < nearest) nearest = piece.near;
    }
    // A starting value only: the nearest piece passes its own distance test, so the loop replaces
    // it.
    KernelResult<TopoDS_Shape> result = std::unexpected(KernelError::step_failed("Up to Next material intersection"));
    bool first = true;
    for (const Piece& piece : pieces) {
        // Pieces that start level belong together. With near values of 5, 5.0000005 and 8 the
        // first two are fused and the third is left out.
        if (std::abs(piece.near - nearest) > 1e-6) continue;
        if (first) {
            result = solids(piece.index);
            first = false;
        } else {
            result = fuse_shapes(*result, solids(piece.index));
            if (!result) return result;
        }
    }
    return result;
}

}  // namespace

KernelResult<ShapeHandle> OcctKernel::extrude_up_to_next(const Profile& profile, ShapeHandle target, bool reverse) {
    double sweep_length = 0.0;
    {
        // The lock is held for reading the bounds only; extrude and release_shape are called
        // outside both locked blocks.
        PoisonGuard occt(impl_->occt_lock);
        StoreView store(*impl_);
        auto stored = store.get(target);
        if (!stored) return std::unexpected(stored.error());
        auto length = occt_guarded("Up to Next: empty target", [&]() -> KernelResult<double> {
            Bnd_Box box;
            BRepBndLib::Add(**stored, box, Standard_False);
            if (box.IsVoid()) return std::unexpected(KernelError::step_failed("Up to Next: empty target"));
            const Vec3 lo = to_vec3(box.CornerMin());
            const Vec3 hi = to_vec3(box.CornerMax());
            const double diagonal = norm(hi - lo);
            const double reach = std::max(norm(lo - profile.plane.origin), norm(hi - profile.plane.origin));
            // No point of the target is farther from the origin than diagonal plus reach, so the
            // sweep passes it whichever way it goes. A 2 by 3 by 6 box with the origin at its
            // lowest corner gives 2 * (7 + 7 + 1) = 30. The added 1 keeps the length well above
            // zero for a tiny target.
            return 2.0 * (diagonal + reach + 1.0);
        });
        if (!length) return std::unexpected(length.error());
        sweep_length = *length;
    }
    auto sweep = extrude(profile, ExtrudeParams{sweep_length, reverse, false});
    if (!sweep) return std::unexpected(sweep.error());
    // A thin slab of the profile on its plane, by which build_tool measures coverage. It and the
    // sweep are stored shapes owned by this method, so each way out from here has to release those
    // already made.
    auto seed = extrude(profile, ExtrudeParams{0.0001, reverse, false});
    if (!seed) {
        release_shape(*sweep);
        return std::unexpected(seed.error());
    }
    // Stands when a handle no longer resolves: the lock was given up in between, so the target is
    // looked up afresh below.
    KernelResult<ShapeHandle> outcome = std::unexpected(KernelError::stale_handle(target));
    {
        PoisonGuard occt(impl_->occt_lock);
        StoreView store(*impl_);
        auto body = store.get(target);
        auto s = store.get(*sweep);
        auto k = store.get(*seed);
        if (body && s && k) {
            const Vec3 raw = cross(profile.plane.x_axis, profile.plane.y_axis);
            const Vec3 e = raw * ((reverse ? -1.0 : 1.0) / norm(raw));
            // Points from the far end back to the profile plane, as build_tool expects, while e
            // points forward for up_to_next_material.
            const Vec3 v = e * -sweep_length;
            auto material = occt_guarded("Up to Next material intersection", [&]() -> KernelResult<TopoDS_Shape> {
                auto region = up_to_next_tool(**body, **s, **k, v, profile.plane.origin);
                if (!region) {
                    // Only an ambiguous end leads to the fallback, which takes the nearest
                    // separate piece of the whole sweep; other failures go to the caller as they
                    // are.
                    if (region.error().find("ambiguous terminating surface") != std::string::npos) {
                        return up_to_next_material(**s, **body, profile.plane.origin, e, true);
                    }
                    return std::unexpected(KernelError::operation_failed(region.error()));
                }
                return up_to_next_material(*region, **body, profile.plane.origin, e, false);
            });
            store.release();
            if (material) {
                outcome = OcctKernelAccess::insert_shape(*this, std::move(*material));
            } else {
                outcome = std::unexpected(material.error());
            }
        }
    }
    // Reached whether or not material was found, so both helper shapes leave the store on success
    // and on failure.
    release_shape(*seed);
    release_shape(*sweep);
    return outcome;
}

}  // namespace cad
