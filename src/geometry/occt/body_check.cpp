// The soundness check of a feature's result (GeometryKernel::check_body): the solids it must
// hold, their shells closed, no solid turned inside out, the library's own check of each face the
// feature made, each of those faces of some area and none of them running into another face of
// the body. Faces taken over unchanged from the body the feature started from are not checked
// again, so a cut on a body of many holes checks the few faces it made, not the whole body.

#include <BOPAlgo_CheckerSI.hxx>
#include <BOPDS_DS.hxx>
#include <BOPTools_AlgoTools.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepCheck_Shell.hxx>
#include <BRepGProp.hxx>
#include <BRep_Builder.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>

#include <string>
#include <vector>

#include "geometry/occt/booleans.h"
#include "geometry/occt/occt_kernel.h"
#include "geometry/occt/occt_store.h"
#include "geometry/occt/op_support.h"

namespace cad {

namespace {

const std::string kNotSolid = "the result is not a solid";
const std::string kOpen = "the result is not a closed solid: its faces leave a gap";
const std::string kBadFace = "the result is not a valid solid: one of its faces is malformed";
const std::string kCrossing =
    "the result is not a valid solid: its faces would run into one another; this size is infeasible here";
const std::string kInsideOut =
    "the result is not a valid solid: it would turn inside out; this size is infeasible here";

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

// Whether the interference the library found between the sub-shapes `first` and `second` of the
// faces checked is only a face's boundary touching itself: a vertex on another edge of a face it
// bounds, or two edges of one face lying along each other. A round ending on a face at the edge
// between two faces of one plane, which the Boolean that made them left in place, makes such a
// fold: its end edge runs back along that edge for the width of the round, a seam of no width
// where no face of the body passes through another. Anything a face takes part in, and edges
// crossing at a point, are crossings.
bool folds(BOPDS_DS& ds, int first, int second, const TopTools_IndexedDataMapOfShapeListOfShape& bounded) {
    if (first >= ds.NbSourceShapes() || second >= ds.NbSourceShapes()) return false;
    const TopoDS_Shape& a = ds.Shape(first);
    const TopoDS_Shape& b = ds.Shape(second);
    if (a.ShapeType() == TopAbs_FACE || b.ShapeType() == TopAbs_FACE) return false;
    if (!bounded.Contains(a) || !bounded.Contains(b)) return false;
    if (a.ShapeType() == TopAbs_EDGE && b.ShapeType() == TopAbs_EDGE) {
        bool along = false;
        const BOPDS_VectorOfInterfEE& edges = ds.InterfEE();
        for (int k = 0; k < edges.Length() && !along; ++k) {
            int i = 0, j = 0;
            edges(k).Indices(i, j);
            along = ((i == first && j == second) || (i == second && j == first)) &&
                    edges(k).CommonPart().Type() == TopAbs_EDGE;
        }
        if (!along) return false;
    }
    for (const TopoDS_Shape& face : bounded.FindFromKey(a))
        for (const TopoDS_Shape& other : bounded.FindFromKey(b))
            if (face.IsSame(other)) return true;
    return false;
}

// Whether one of the faces `fresh` names (indices into `faces`) crosses or overlaps another face
// of the body. Only the fresh faces and the faces whose boxes meet theirs go to the library's
// check of interferences: the faces far from what the feature made cannot meet it, and were
// checked when they were made. A fresh face of many wires (a plate's top around its holes) is a
// Boolean's, whose faces meet only along the edges the Boolean made: it is looked at beside the
// others but does not draw in the faces around it, which on a body of many holes is all of them.
bool faces_cross(const TopTools_IndexedMapOfShape& faces, const std::vector<int>& fresh) {
    std::vector<Bnd_Box> boxes(static_cast<std::size_t>(faces.Extent()) + 1);
    for (int i = 1; i <= faces.Extent(); ++i) BRepBndLib::Add(faces(i), boxes[static_cast<std::size_t>(i)]);
    std::vector<int> drawing;
    for (int i : fresh)
        if (wire_count(TopoDS::Face(faces(i))) <= kGeometricWires) drawing.push_back(i);
    if (drawing.empty()) return false;
    std::vector<bool> taken(boxes.size(), false);
    for (int i : fresh) taken[static_cast<std::size_t>(i)] = true;
    for (int j = 1; j <= faces.Extent(); ++j) {
        if (taken[static_cast<std::size_t>(j)]) continue;
        for (int i : drawing) {
            if (!boxes[static_cast<std::size_t>(i)].IsOut(boxes[static_cast<std::size_t>(j)])) {
                taken[static_cast<std::size_t>(j)] = true;
                break;
            }
        }
    }
    BRep_Builder builder;
    TopoDS_Compound near;
    builder.MakeCompound(near);
    for (int j = 1; j <= faces.Extent(); ++j)
        if (taken[static_cast<std::size_t>(j)]) builder.Add(near, faces(j));
    BOPAlgo_CheckerSI checker;
    TopTools_ListOfShape arguments;
    arguments.Append(near);
    checker.SetArguments(arguments);
    checker.SetNonDestructive(Standard_True);
    checker.SetRunParallel(Standard_False);
    checker.Perform();
    // A check the library could not finish is no proof of soundness either.
    if (checker.HasErrors()) return true;
    const BOPDS_PDS& ds = checker.PDS();
    if (ds->Interferences().IsEmpty()) return false;
    TopTools_IndexedDataMapOfShapeListOfShape bounded;
    TopExp::MapShapesAndAncestors(near, TopAbs_VERTEX, TopAbs_FACE, bounded);
    TopExp::MapShapesAndAncestors(near, TopAbs_EDGE, TopAbs_FACE, bounded);
    for (BOPDS_MapIteratorOfMapOfPair pair(ds->Interferences()); pair.More(); pair.Next()) {
        int first = 0, second = 0;
        pair.Value().Indices(first, second);
        if (!folds(*ds, first, second, bounded)) return true;
    }
    return false;
}

// `twin`: the copy of `before` a Boolean took in its place, whose faces the result took over.
// `inverted`: whether the result holds an inverted solid, asked once it has faces to check.
// `boolean`: the result is a Boolean's, whose faces are bounded the right way round and meet only
// where it found them to meet; on a body of hundreds of holes, looking again would cost more than
// the cut.
template <class Inverted>
KernelStatus check_shape(const TopoDS_Shape& body, const TopoDS_Shape* before, const TopoDS_Shape* twin, bool boolean,
                         Inverted&& inverted) {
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
    if (twin) {
        for (TopExp_Explorer face(*twin, TopAbs_FACE); face.More(); face.Next()) kept.Add(face.Current());
    }
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(body, TopAbs_FACE, faces);
    std::vector<int> fresh;
    for (int i = 1; i <= faces.Extent(); ++i) {
        if (kept.Contains(faces(i))) continue;
        fresh.push_back(i);
        const TopoDS_Face& face = TopoDS::Face(faces(i));
        // The library's controls sample every edge's curves against the surface and test every
        // pair of a face's wires: for the hundreds of bores one Hole cuts, or the top face of a
        // plate of hundreds of holes, that would be most of a rebuild. Faces on planes,
        // cylinders, cones, spheres and tori, which Booleans make exactly, and faces of many wires
        // are left to the closure of their shells; the free-form faces blends, sweeps and lofts
        // make get the controls.
        if (!elementary(face) && wire_count(face) <= kGeometricWires && !BRepCheck_Analyzer(face).IsValid())
            return refuse(kBadFace);
        if (boolean) continue;
        // A face of no area or less: its bounds run the wrong way round, as when a taper or an
        // offset carries a face past its neighbours.
        GProp_GProps area;
        BRepGProp::SurfaceProperties(face, area);
        if (!(area.Mass() > 0)) return refuse(kInsideOut);
    }
    if (boolean) return {};
    if (!fresh.empty() && inverted()) return refuse(kInsideOut);
    if (faces_cross(faces, fresh)) return refuse(kCrossing);
    return {};
}

}  // namespace

KernelStatus OcctKernel::check_body(ShapeHandle shape, std::optional<ShapeHandle> since) {
    PoisonGuard occt(impl_->occt_lock);
    StoreView store(*impl_);
    auto body = store.get(shape);
    if (!body) return std::unexpected(body.error());
    const TopoDS_Shape* before = nullptr;
    const TopoDS_Shape* twin = nullptr;
    if (since) {
        if (auto found = store.get(*since)) before = *found;
        twin = boolean_twin_shape(*impl_, *since);
    }
    const auto facts = impl_->facts.find(shape.raw());
    const bool boolean = facts != impl_->facts.end() && facts->second.boolean_result;
    // Kept as the shape's fact: the next Boolean on the result asks the same.
    const auto inverted = [&] {
        return kept_fact(*impl_, shape, &OcctKernel::Impl::ShapeFacts::inverted_solid, [&] {
            for (TopExp_Explorer solid(**body, TopAbs_SOLID); solid.More(); solid.Next())
                if (BOPTools_AlgoTools::IsInvertedSolid(TopoDS::Solid(solid.Current()))) return true;
            return false;
        });
    };
    // A check the library cannot finish says nothing sure of the body: it is not taken as sound.
    return occt_guarded_text("the result could not be checked",
                             [&] { return check_shape(**body, before, twin, boolean, inverted); });
}

}  // namespace cad
