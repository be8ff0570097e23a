// Surface bodies: profiles swept into faces without caps, faces sewn together into shells (and
// solids where a shell closes), and surfaces grown into solids by a thickness.

#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepGProp.hxx>
#include <BRepLib.hxx>
#include <BRepOffset_MakeOffset.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>

#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "cad_core/format.h"
#include "geometry/occt/build_steps.h"
#include "geometry/occt/occt_kernel.h"
#include "geometry/occt/occt_store.h"
#include "geometry/occt/op_support.h"
#include "geometry/occt/profile_build.h"

namespace cad {

namespace {

std::unexpected<KernelError> invalid(std::string text) {
    return std::unexpected(KernelError::invalid_input(std::move(text)));
}

std::unexpected<KernelError> failed(std::string text) {
    return std::unexpected(KernelError::operation_failed(std::move(text)));
}

// One shape for a list of components: the component itself when there is one, else their compound.
TopoDS_Shape single_or_compound(const std::vector<TopoDS_Shape>& components) {
    if (components.size() == 1) return components.front();
    BRep_Builder builder;
    TopoDS_Compound compound;
    builder.MakeCompound(compound);
    for (const TopoDS_Shape& component : components) builder.Add(compound, component);
    return compound;
}

bool has_sub_shape(const TopoDS_Shape& shape, TopAbs_ShapeEnum kind) { return TopExp_Explorer(shape, kind).More(); }

// The connected components of a sewn result: every shell (a closed one made a solid, oriented so
// that its volume is positive when `close_shells`), then every face left outside a shell.
std::vector<TopoDS_Shape> sewn_components(const TopoDS_Shape& sewn, bool close_shells) {
    std::vector<TopoDS_Shape> components;
    for (TopExp_Explorer ex(sewn, TopAbs_SHELL); ex.More(); ex.Next()) {
        const TopoDS_Shell& shell = TopoDS::Shell(ex.Current());
        if (close_shells && BRep_Tool::IsClosed(shell)) {
            BRepBuilderAPI_MakeSolid make(shell);
            if (make.IsDone()) {
                TopoDS_Solid solid = make.Solid();
                BRepLib::OrientClosedSolid(solid);
                components.push_back(solid);
                continue;
            }
        }
        components.push_back(shell);
    }
    for (TopExp_Explorer ex(sewn, TopAbs_FACE, TopAbs_SHELL); ex.More(); ex.Next()) components.push_back(ex.Current());
    return components;
}

// The offset algorithm on one connected surface: its copy moved along the normals by `distance`
// (`thicken` false) or the solid between the surface and that copy (`thicken` true). Sharp
// edges between faces are joined by intersecting the offset faces, so corners stay square.
KernelResult<TopoDS_Shape> offset_component(const TopoDS_Shape& component, double distance, bool thicken) {
    BRepOffset_MakeOffset offset;
    offset.Initialize(component, distance, 1e-7, BRepOffset_Skin, Standard_False, Standard_False, GeomAbs_Intersection,
                      thicken ? Standard_True : Standard_False);
    offset.MakeOffsetShape();
    if (!offset.IsDone() || offset.Shape().IsNull()) {
        return failed(
            fmt::format("thicken could not offset the surface by {} mm (it may be too curved for that "
                        "thickness)",
                        num(distance)));
    }
    return offset.Shape();
}

KernelResult<TopoDS_Shape> thicken_component(const TopoDS_Shape& component, double thickness, bool symmetric) {
    // Neighbouring faces on one surface (a split or knitted plane) meet without a crease, where
    // the offset algorithm finds no edge to join: they are merged into one face first.
    ShapeUpgrade_UnifySameDomain unify(component, Standard_True, Standard_True, Standard_False);
    unify.Build();
    TopoDS_Shape start = unify.Shape().IsNull() ? component : unify.Shape();
    if (symmetric) {
        // Half the thickness to each side: grow the whole thickness from a copy moved back by half.
        auto moved = offset_component(start, -thickness / 2, false);
        if (!moved) return moved;
        start = *moved;
    }
    auto solid = offset_component(start, thickness, true);
    if (!solid) return solid;
    std::vector<TopoDS_Shape> solids;
    for (TopExp_Explorer ex(*solid, TopAbs_SOLID); ex.More(); ex.Next()) {
        TopoDS_Solid s = TopoDS::Solid(ex.Current());
        BRepLib::OrientClosedSolid(s);
        GProp_GProps props;
        BRepGProp::VolumeProperties(s, props);
        if (!(props.Mass() > 0)) return failed("thicken produced a solid without volume");
        solids.push_back(s);
    }
    if (solids.empty()) return failed("thicken produced no solid");
    return single_or_compound(solids);
}

}  // namespace

KernelResult<ShapeHandle> OcctKernel::extrude_surface(const Profile& profile, const ExtrudeParams& params) {
    PoisonGuard occt(impl_->occt_lock);
    if (profile.contours.empty()) return invalid("profile has no contours");
    if (!std::isfinite(params.distance) || !(params.distance > 0.0)) {
        return invalid("extrude surface distance must be positive");
    }
    const Vec3 raw_normal = cross(profile.plane.x_axis, profile.plane.y_axis);
    const double normal_length = norm(raw_normal);
    if (!(normal_length > 1e-12) || !std::isfinite(normal_length)) return invalid("profile plane axes are parallel");
    const double sense = params.reverse ? -1.0 : 1.0;
    const Vec3 v = raw_normal * (params.distance * sense / normal_length);
    // Symmetric: the sweep starts half the distance behind the profile plane.
    const Vec3 start = params.symmetric ? v * -0.5 : Vec3{0, 0, 0};

    // Every contour, open or closed, is swept on its own: a closed one gives a tube without caps.
    std::vector<TopoDS_Wire> wires;
    wires.reserve(profile.contours.size());
    for (const Contour& contour : profile.contours) {
        auto wire = build_contour_wire(profile.plane, contour);
        if (!wire) return std::unexpected(wire.error());
        wires.push_back(*wire);
    }
    auto result = occt_guarded("extrude surface", [&]() -> KernelResult<TopoDS_Shape> {
        std::vector<TopoDS_Shape> sheets;
        sheets.reserve(wires.size());
        for (const TopoDS_Wire& wire : wires) {
            TopoDS_Shape placed = wire;
            if (params.symmetric) {
                gp_Trsf shift;
                shift.SetTranslation(to_gp_vec(start));
                auto moved = apply_transform(wire, shift);
                if (!moved) return moved;
                placed = *moved;
            }
            BRepPrimAPI_MakePrism prism(placed, to_gp_vec(v), Standard_True, Standard_True);
            prism.Build();
            if (!prism.IsDone()) return std::unexpected(KernelError::step_failed("extrude surface"));
            sheets.push_back(prism.Shape());
        }
        return single_or_compound(sheets);
    });
    if (!result) return std::unexpected(result.error());
    return OcctKernelAccess::insert_shape(*this, std::move(*result));
}

KernelResult<ShapeHandle> OcctKernel::knit(const std::vector<ShapeHandle>& bodies, double tolerance) {
    PoisonGuard occt(impl_->occt_lock);
    if (bodies.size() < 2) return invalid("knit needs at least two bodies");
    if (!std::isfinite(tolerance) || !(tolerance > 0)) return invalid("knit tolerance must be finite and positive");
    StoreView store(*impl_);
    std::vector<TopoDS_Shape> shapes;
    shapes.reserve(bodies.size());
    for (const ShapeHandle handle : bodies) {
        auto stored = store.get(handle);
        if (!stored) return std::unexpected(stored.error());
        shapes.push_back(**stored);
    }
    auto result = occt_guarded("knit", [&]() -> KernelResult<TopoDS_Shape> {
        BRepBuilderAPI_Sewing sewing(tolerance);
        for (const TopoDS_Shape& shape : shapes) sewing.Add(shape);
        sewing.Perform();
        const TopoDS_Shape sewn = sewing.SewedShape();
        if (sewn.IsNull() || !has_sub_shape(sewn, TopAbs_FACE)) return failed("knit found no faces to join");
        // Nothing joined: the faces came back one by one, none in a shell.
        if (!has_sub_shape(sewn, TopAbs_SHELL)) {
            return failed(fmt::format("knit found no edges to join within {} mm", num(tolerance)));
        }
        return single_or_compound(sewn_components(sewn, true));
    });
    if (!result) return std::unexpected(result.error());
    store.release();
    return OcctKernelAccess::insert_shape(*this, std::move(*result));
}

KernelResult<ShapeHandle> OcctKernel::thicken(ShapeHandle body_handle, double thickness, bool symmetric) {
    PoisonGuard occt(impl_->occt_lock);
    if (!std::isfinite(thickness) || !(std::abs(thickness) > 1e-9)) {
        return invalid("thicken thickness must be finite and non-zero");
    }
    StoreView store(*impl_);
    auto stored = store.get(body_handle);
    if (!stored) return std::unexpected(stored.error());
    const TopoDS_Shape& body = **stored;
    auto result = occt_guarded("thicken", [&]() -> KernelResult<TopoDS_Shape> {
        if (has_sub_shape(body, TopAbs_SOLID)) return invalid("thicken requires a surface body, not a solid");
        if (!has_sub_shape(body, TopAbs_FACE)) return invalid("thicken requires a surface body with faces");
        // Loose faces that meet (a revolved or knitted surface handed over as a compound) are
        // sewn first so that they thicken as one component with closed corners.
        std::vector<TopoDS_Shape> components;
        if (body.ShapeType() == TopAbs_FACE || body.ShapeType() == TopAbs_SHELL) {
            components.push_back(body);
        } else {
            BRepBuilderAPI_Sewing sewing(1e-6);
            sewing.Add(body);
            sewing.Perform();
            components = sewn_components(sewing.SewedShape(), false);
        }
        std::vector<TopoDS_Shape> solids;
        solids.reserve(components.size());
        for (const TopoDS_Shape& component : components) {
            auto solid = thicken_component(component, thickness, symmetric);
            if (!solid) return solid;
            solids.push_back(*solid);
        }
        return single_or_compound(solids);
    });
    if (!result) return std::unexpected(result.error());
    store.release();
    return OcctKernelAccess::insert_shape(*this, std::move(*result));
}

}  // namespace cad
