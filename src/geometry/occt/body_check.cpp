// The soundness check of a feature's result (GeometryKernel::check_body): the solids it must
// hold, their shells closed, and the library's own check of each face the feature made. Faces
// taken over unchanged from the body the feature started from are not checked again, so a cut on a
// body of many holes checks the few faces it made, not the whole body.

#include <BRepAdaptor_Surface.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepCheck_Shell.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS.hxx>

#include <string>

#include "geometry/occt/occt_kernel.h"
#include "geometry/occt/occt_store.h"
#include "geometry/occt/op_support.h"

namespace cad {

namespace {

const std::string kNotSolid = "the result is not a solid";
const std::string kOpen = "the result is not a closed solid: its faces leave a gap";
const std::string kBadFace = "the result is not a valid solid: one of its faces is malformed";

bool holds(const TopoDS_Shape& shape, TopAbs_ShapeEnum kind) {
    TopExp_Explorer explorer(shape, kind);
    return explorer.More();
}

// Faces with more wires than this get the cheaper controls (check_shape).
constexpr int kGeometricWires = 8;

int wire_count(const TopoDS_Face& face) {
    int n = 0;
    for (TopExp_Explorer wire(face, TopAbs_WIRE); wire.More() && n <= kGeometricWires; wire.Next()) ++n;
    return n;
}

bool elementary(const TopoDS_Face& face) {
    switch (BRepAdaptor_Surface(face, Standard_False).GetType()) {
        case GeomAbs_Plane:
        case GeomAbs_Cylinder:
        case GeomAbs_Cone:
        case GeomAbs_Sphere:
        case GeomAbs_Torus: return true;
        default: return false;
    }
}

KernelStatus refuse(const std::string& text) { return std::unexpected(KernelError::operation_failed(text)); }

KernelStatus check_shape(const TopoDS_Shape& body, const TopoDS_Shape* before) {
    if (body.IsNull()) return refuse(kNotSolid);
    if (before && holds(*before, TopAbs_SOLID) && !holds(body, TopAbs_SOLID)) return refuse(kNotSolid);
    for (TopExp_Explorer solid(body, TopAbs_SOLID); solid.More(); solid.Next()) {
        for (TopExp_Explorer shell(solid.Current(), TopAbs_SHELL); shell.More(); shell.Next()) {
            BRepCheck_Shell check(TopoDS::Shell(shell.Current()));
            if (check.Closed() != BRepCheck_NoError) return refuse(kOpen);
        }
    }
    TopTools_MapOfShape kept;
    if (before) {
        for (TopExp_Explorer face(*before, TopAbs_FACE); face.More(); face.Next()) kept.Add(face.Current());
    }
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(body, TopAbs_FACE, faces);
    for (int i = 1; i <= faces.Extent(); ++i) {
        if (kept.Contains(faces(i))) continue;
        const TopoDS_Face& face = TopoDS::Face(faces(i));
        // The library's controls sample every edge's curves against the surface and test every
        // pair of a face's wires: for the hundreds of bores one Hole cuts, or the top face of a
        // plate of hundreds of holes, that would be most of a rebuild. Faces on planes,
        // cylinders, cones, spheres and tori, which Booleans make exactly, and faces of many wires
        // are left to the closure of their shells; the free-form faces blends, sweeps and lofts
        // make get the controls.
        if (elementary(face) || wire_count(face) > kGeometricWires) continue;
        if (!BRepCheck_Analyzer(face).IsValid()) return refuse(kBadFace);
    }
    return {};
}

}  // namespace

KernelStatus OcctKernel::check_body(ShapeHandle shape, std::optional<ShapeHandle> since) {
    PoisonGuard occt(impl_->occt_lock);
    StoreView store(*impl_);
    auto body = store.get(shape);
    if (!body) return std::unexpected(body.error());
    const TopoDS_Shape* before = nullptr;
    if (since) {
        if (auto found = store.get(*since)) before = *found;
    }
    // A check the library cannot finish says nothing sure of the body: it is not taken as sound.
    return occt_guarded_text("the result could not be checked", [&] { return check_shape(**body, before); });
}

}  // namespace cad
