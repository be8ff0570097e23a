#include "geometry/occt/measure.h"

#include <BRepBndLib.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepGProp.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_BezierCurve.hxx>
#include <Geom_BezierSurface.hxx>
#include <Geom_OffsetCurve.hxx>
#include <Geom_OffsetSurface.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_SweptSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Ax1.hxx>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "geometry/occt/booleans.h"
#include "geometry/occt/occt_kernel.h"
#include "geometry/occt/occt_store.h"
#include "geometry/occt/topology.h"

namespace cad {

namespace {

Vec3 to_vec(const gp_Pnt& p) { return {p.X(), p.Y(), p.Z()}; }

std::string failure_text(const Standard_Failure& failure) {
    const char* message = failure.GetMessageString();
    return message ? std::string(message) : std::string(failure.DynamicType()->Name());
}

}  // namespace

std::expected<ShapeDistance, std::string> min_distance_with_points(const TopoDS_Shape& a, const TopoDS_Shape& b) {
    try {
        OCC_CATCH_SIGNALS
        BRepExtrema_DistShapeShape extrema(a, b);
        if (!extrema.IsDone() || extrema.NbSolution() <= 0) {
            return std::unexpected(std::string("minimum distance computation failed"));
        }
        return ShapeDistance{extrema.Value(), to_vec(extrema.PointOnShape1(1)), to_vec(extrema.PointOnShape2(1))};
    } catch (const Standard_Failure& failure) {
        return std::unexpected("minimum distance: " + failure_text(failure));
    }
}

std::expected<std::uint64_t, std::string> count_points_inside_solid(const TopoDS_Shape& solid,
                                                                    const std::vector<double>& values,
                                                                    double tolerance) {
    try {
        OCC_CATCH_SIGNALS
        BRepClass3d_SolidClassifier classifier;
        classifier.Load(solid);
        std::uint64_t inside = 0;
        for (std::size_t i = 2; i < values.size(); i += 3) {
            classifier.Perform(gp_Pnt(values[i - 2], values[i - 1], values[i]), tolerance);
            if (classifier.State() == TopAbs_IN) ++inside;
        }
        return inside;
    } catch (const Standard_Failure& failure) {
        return std::unexpected("point classification: " + failure_text(failure));
    }
}

namespace {

// The corners of a filled box, refused ("{label}: empty shape", "{label}: invalid or unbounded
// shape") when it is void, not finite or not ordered, or reaches 1e100 (where an open box puts
// its corners).
KernelResult<ShapeBounds> box_corners(const Bnd_Box& box, const std::string& label) {
    if (box.IsVoid()) return std::unexpected(KernelError::step_failed(label + ": empty shape"));
    const Vec3 mn = to_vec(box.CornerMin());
    const Vec3 mx = to_vec(box.CornerMax());
    bool ok = true;
    double max_min = 0.0;
    double max_max = 0.0;
    for (int k = 0; k < 3; ++k) {
        ok = ok && std::isfinite(mn[k]) && std::isfinite(mx[k]) && mn[k] <= mx[k];
        max_min = std::max(max_min, std::abs(mn[k]));
        max_max = std::max(max_max, std::abs(mx[k]));
    }
    if (!ok || !(max_min < 1e100) || !(max_max < 1e100))
        return std::unexpected(KernelError::step_failed(label + ": invalid or unbounded shape"));
    return ShapeBounds{mn, mx};
}

// One box of the stored shape, made once and kept: `fill` adds the shape to an empty box.
template <class Fill>
KernelResult<ShapeBounds> shape_box(OcctKernel::Impl& impl, ShapeHandle shape,
                                    std::optional<ShapeBounds> OcctKernel::Impl::ShapeFacts::*fact,
                                    const std::string& label, Fill fill) {
    PoisonGuard occt(impl.occt_lock);
    StoreView store(impl);
    auto stored = store.get(shape);
    if (!stored) return std::unexpected(stored.error());
    const TopoDS_Shape& s = **stored;
    if (s.IsNull()) return std::unexpected(KernelError::step_failed(label + ": null shape"));
    return kept_fact(impl, shape, fact, [&] {
        return occt_guarded(label, [&]() -> KernelResult<ShapeBounds> {
            Bnd_Box box;
            fill(s, box);
            return box_corners(box, label);
        });
    });
}

}  // namespace

KernelResult<ShapeBounds> OcctKernel::conservative_bounds(ShapeHandle shape) {
    return shape_box(*impl_, shape, &Impl::ShapeFacts::conservative_bounds, "conservative bounds",
                     [](const TopoDS_Shape& s, Bnd_Box& box) { BRepBndLib::Add(s, box, Standard_False); });
}

// The library's optimal box walks each face's and edge's exact geometry (no triangulation, no
// control polygon), and leaves the tolerances out: a torus of radius 35 reads 35, not the 37.9 of
// its control points.
KernelResult<ShapeBounds> OcctKernel::exact_bounds(ShapeHandle shape) {
    return shape_box(
        *impl_, shape, &Impl::ShapeFacts::exact_bounds, "exact bounds",
        [](const TopoDS_Shape& s, Bnd_Box& box) { BRepBndLib::AddOptimal(s, box, Standard_False, Standard_False); });
}

KernelResult<ShapeDistance> OcctKernel::minimum_distance(ShapeHandle first, ShapeHandle second) {
    PoisonGuard occt(impl_->occt_lock);
    StoreView store(*impl_);
    auto a = store.get(first);
    if (!a) return std::unexpected(a.error());
    auto b = store.get(second);
    if (!b) return std::unexpected(b.error());
    if ((*a)->IsNull() || (*b)->IsNull()) {
        return std::unexpected(KernelError::step_failed("minimum distance: null shape"));
    }
    auto result = min_distance_with_points(**a, **b);
    if (!result) return std::unexpected(KernelError::operation_failed(result.error()));
    return *result;
}

namespace {

bool free_form(const Handle(Standard_Type) & type) {
    return type == STANDARD_TYPE(Geom_BSplineSurface) || type == STANDARD_TYPE(Geom_BezierSurface) ||
           type == STANDARD_TYPE(Geom_OffsetSurface) || type == STANDARD_TYPE(Geom_BSplineCurve) ||
           type == STANDARD_TYPE(Geom_BezierCurve) || type == STANDARD_TYPE(Geom_OffsetCurve);
}

bool free_form_curve(Handle(Geom_Curve) curve) {
    while (const auto trimmed = Handle(Geom_TrimmedCurve)::DownCast(curve)) curve = trimmed->BasisCurve();
    return !curve.IsNull() && free_form(curve->DynamicType());
}

Handle(Geom_Surface) basis_surface(const TopoDS_Face& face) {
    TopLoc_Location location;
    Handle(Geom_Surface) surface = BRep_Tool::Surface(face, location);
    while (const auto trimmed = Handle(Geom_RectangularTrimmedSurface)::DownCast(surface))
        surface = trimmed->BasisSurface();
    return surface;
}

bool free_form_surface(const Handle(Geom_Surface) & surface) {
    if (surface.IsNull()) return false;
    if (free_form(surface->DynamicType())) return true;
    const auto swept = Handle(Geom_SweptSurface)::DownCast(surface);
    return !swept.IsNull() && free_form_curve(swept->BasisCurve());
}

bool has_free_form_edge(const TopoDS_Shape& shape) {
    for (TopExp_Explorer e(shape, TopAbs_EDGE); e.More(); e.Next()) {
        double first = 0;
        double last = 0;
        if (free_form_curve(BRep_Tool::Curve(TopoDS::Edge(e.Current()), first, last))) return true;
    }
    return false;
}

// Whether a face of the shape lies on a B-spline, Bezier or offset surface, or on a surface swept
// from such a curve, or is bounded by such an edge: the shapes whose volume the library's fixed
// Gauss rule takes with too few points for their many spans (an extruded ellipse, interpolated
// through its points, reads 0.5 % under its figure).
bool has_free_form_geometry(const TopoDS_Shape& shape) {
    for (TopExp_Explorer f(shape, TopAbs_FACE); f.More(); f.Next()) {
        if (free_form_surface(basis_surface(TopoDS::Face(f.Current())))) return true;
    }
    return has_free_form_edge(shape);
}

// The area of the faces: each by the library's Gauss rule, but a B-spline face, and a plane bounded
// by B-spline edges, by its adaptive integration to a relative error of 1e-6 (the fixed rule
// reads a sphere written as B-splines 0.4 % over). A surface swept from a B-spline keeps the
// fixed rule, which holds its figure there better than the adaptive one.
double surface_area(const TopoDS_Shape& shape) {
    if (!has_free_form_geometry(shape)) {
        GProp_GProps surface;
        BRepGProp::SurfaceProperties(shape, surface, Standard_False, Standard_False);
        return surface.Mass();
    }
    constexpr double kAreaError = 1e-6;
    double area = 0;
    for (TopExp_Explorer f(shape, TopAbs_FACE); f.More(); f.Next()) {
        const TopoDS_Face& face = TopoDS::Face(f.Current());
        const Handle(Geom_Surface) surface = basis_surface(face);
        const bool swept = !Handle(Geom_SweptSurface)::DownCast(surface).IsNull();
        GProp_GProps props;
        if (!swept && (free_form_surface(surface) || has_free_form_edge(face))) {
            BRepGProp::SurfaceProperties(face, props, kAreaError);
        } else {
            BRepGProp::SurfaceProperties(face, props, Standard_False, Standard_False);
        }
        area += props.Mass();
    }
    return area;
}

// The volume of the solids, with their centre and moments in `out`: by the library's Gauss rule,
// which integrates planes, quadrics, tori, lines and conics to their figures; where B-splines bound
// the body, the volume by its adaptive Gauss-Kronrod integration, span by span, to a relative
// error of 1e-6 (a millisecond or two on an extruded ellipse). The centre and moments stay with
// the fixed rule: the adaptive one takes seconds over them, and minutes where a centre coordinate
// is zero, which it cannot reach to a relative error.
double volume_properties(const TopoDS_Shape& solids, GProp_GProps& out) {
    BRepGProp::VolumeProperties(solids, out, Standard_False, Standard_False, Standard_False);
    if (!has_free_form_geometry(solids)) return out.Mass();
    constexpr double kVolumeError = 1e-6;
    GProp_GProps volume;
    BRepGProp::VolumePropertiesGK(solids, volume, kVolumeError, Standard_False, Standard_True, Standard_False,
                                  Standard_False);
    return volume.Mass();
}

}  // namespace

KernelResult<MassProperties> OcctKernel::mass_properties(ShapeHandle shape) {
    PoisonGuard occt(impl_->occt_lock);
    StoreView store(*impl_);
    auto stored = store.get(shape);
    if (!stored) return std::unexpected(stored.error());
    const TopoDS_Shape& s = **stored;
    return occt_guarded("mass properties", [&]() -> KernelResult<MassProperties> {
        GProp_GProps volume;
        MassProperties mp;
        if (!s.IsNull() && s.ShapeType() != TopAbs_SOLID && s.ShapeType() != TopAbs_COMPSOLID) {
            // Only solids carry volume: shells, faces and edges, alone or in a compound, add
            // nothing (an open shell would otherwise get the signed volume of its cone to the origin).
            BRep_Builder builder;
            TopoDS_Compound solids;
            builder.MakeCompound(solids);
            for (TopExp_Explorer ex(s, TopAbs_SOLID); ex.More(); ex.Next()) builder.Add(solids, ex.Current());
            mp.volume = volume_properties(solids, volume);
        } else {
            mp.volume = volume_properties(s, volume);
        }
        const gp_Pnt c = volume.CentreOfMass();
        mp.center = to_vec(c);
        const double h = 0.7071067811865475;
        auto moment = [&](double x, double y, double z) { return volume.MomentOfInertia(gp_Ax1(c, gp_Dir(x, y, z))); };
        const double ixx = moment(1, 0, 0);
        const double iyy = moment(0, 1, 0);
        const double izz = moment(0, 0, 1);
        const double ixy = moment(h, h, 0) - (ixx + iyy) / 2.0;
        const double ixz = moment(h, 0, h) - (ixx + izz) / 2.0;
        const double iyz = moment(0, h, h) - (iyy + izz) / 2.0;
        mp.inertia = {ixx, ixy, ixz, ixy, iyy, iyz, ixz, iyz, izz};
        mp.area = surface_area(s);
        return mp;
    });
}

KernelResult<std::uint32_t> OcctKernel::solid_count(ShapeHandle shape) {
    PoisonGuard occt(impl_->occt_lock);
    StoreView store(*impl_);
    auto stored = store.get(shape);
    if (!stored) return std::unexpected(stored.error());
    return occt_guarded("solid count", [&]() -> KernelResult<std::uint32_t> {
        TopTools_IndexedMapOfShape solids;
        TopExp::MapShapes(**stored, TopAbs_SOLID, solids);
        return static_cast<std::uint32_t>(std::max(solids.Extent(), 0));
    });
}

KernelResult<TopologyDescription> OcctKernel::topology(ShapeHandle shape) {
    auto described = shared_topology(shape);
    if (!described) return std::unexpected(described.error());
    return **described;
}

namespace {

// Describes one stored shape from a copy of it, so that the description can still be made after
// the shape left the store.
class StoredShapeTopology final : public TopologySource {
public:
    StoredShapeTopology(TopoDS_Shape shape, std::shared_ptr<const ResultIndex> index)
        : shape_(std::move(shape)), index_(std::move(index)) {}
    std::shared_ptr<const TopologyDescription> describe() override {
        PoisonGuard occt(occt_process_lock());
        auto described = occt_guarded("topology", [&]() -> KernelResult<std::shared_ptr<const TopologyDescription>> {
            return std::make_shared<const TopologyDescription>(index_ ? describe_topology(shape_, index_->parts())
                                                                      : describe_topology(shape_));
        });
        return described ? std::move(*described) : nullptr;
    }

private:
    TopoDS_Shape shape_;
    std::shared_ptr<const ResultIndex> index_;
};

}  // namespace

KernelResult<LazyTopology> OcctKernel::lazy_topology(ShapeHandle shape) {
    const std::uint64_t key = shape.raw();
    StoreView store(*impl_);
    if (auto it = impl_->descriptions.find(key); it != impl_->descriptions.end()) return it->second;
    auto stored = store.get(shape);
    if (!stored) return std::unexpected(stored.error());
    std::shared_ptr<const ResultIndex> index;
    if (auto it = impl_->result_indexes.find(key); it != impl_->result_indexes.end()) {
        index = std::move(it->second);
        impl_->result_indexes.erase(it);
    }
    // Copying the shape copies a handle to its topology, not the topology.
    LazyTopology lazy = LazyTopology::deferred(std::make_shared<StoredShapeTopology>(**stored, std::move(index)));
    impl_->descriptions.emplace(key, lazy);
    return lazy;
}

KernelResult<std::shared_ptr<const TopologyDescription>> OcctKernel::shared_topology(ShapeHandle shape) {
    // The recipe is taken under the store lock alone; the description is made outside it, under
    // the process-wide lock, and only when no one made it before.
    auto lazy = lazy_topology(shape);
    if (!lazy) return std::unexpected(lazy.error());
    std::shared_ptr<const TopologyDescription> described = lazy->shared();
    if (!described) return std::unexpected(KernelError::step_failed("topology"));
    return described;
}

}  // namespace cad
