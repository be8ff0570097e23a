#include "geometry/occt/step_curves.h"

#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom2d_Circle.hxx>
#include <Geom2d_Line.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Plane.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <NCollection_DataMap.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_DataMapOfShapeShape.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Ax22d.hxx>

#include <cmath>
#include <optional>
#include <vector>

namespace cad {

namespace {

// Parameters that agree this closely are the same end of an edge.
constexpr double kSameParameter = 1e-9;

bool counterclockwise(const gp_Ax22d& axes) { return axes.XDirection().Crossed(axes.YDirection()) > 0; }

// `p` traced the other way in the parameters of an edge turned by t → k − t: q(k − t) = p(t).
// None for curves other than lines and circles.
Handle(Geom2d_Curve) turned(const Handle(Geom2d_Curve) & p, double k) {
    if (const auto line = Handle(Geom2d_Line)::DownCast(p)) {
        const gp_Dir2d d = line->Direction();
        return new Geom2d_Line(line->Location().Translated(gp_Vec2d(d) * k), d.Reversed());
    }
    if (p->IsKind(STANDARD_TYPE(Geom2d_Circle))) {
        // A circle turned the other way has the parameters 2π − t.
        Handle(Geom2d_Curve) q = p->Reversed();
        if (std::abs(p->ReversedParameter(0) - k) <= kSameParameter) return q;
    }
    return {};
}

// A curve on a face as the writer takes it best: a trimmed line or circle as the whole line or
// circle, on the same parameters (the writer spells a trimmed curve as a B-spline).
Handle(Geom2d_Curve) untrimmed(const Handle(Geom2d_Curve) & curve) {
    if (const auto trimmed = Handle(Geom2d_TrimmedCurve)::DownCast(curve)) {
        const Handle(Geom2d_Curve)& basis = trimmed->BasisCurve();
        if (basis->IsKind(STANDARD_TYPE(Geom2d_Line)) || basis->IsKind(STANDARD_TYPE(Geom2d_Circle))) return basis;
    }
    return curve;
}

// The curves of one face for the new edge: the face, and its one curve or (on a seam) the
// curves for the edge's forward and reversed uses.
struct FaceCurves {
    TopoDS_Face face;
    Handle(Geom2d_Curve) forward;
    Handle(Geom2d_Curve) reversed;
};

// An edge made again for the writer, and whether it runs the other way round: each use of the
// old edge then becomes a use of the new one in the opposite orientation, so that every wire
// still runs the same way.
struct RewrittenEdge {
    TopoDS_Edge edge;
    bool turned = false;
};

// The edge made again when it is a circle that runs clockwise on a plane it bounds and on none
// counterclockwise (traced the other way round), or when a curve of it on a face is a trimmed
// line or circle (given whole); none otherwise.
std::optional<RewrittenEdge> rewritten_edge(const TopoDS_Edge& edge, const TopTools_ListOfShape& faces) {
    if (BRep_Tool::Degenerated(edge) || !BRep_Tool::SameParameter(edge) || !BRep_Tool::SameRange(edge))
        return std::nullopt;
    TopLoc_Location location;
    double first = 0;
    double last = 0;
    const Handle(Geom_Curve) stored = BRep_Tool::Curve(edge, location, first, last);
    if (stored.IsNull()) return std::nullopt;
    Handle(Geom_Curve) curve = stored;
    while (const auto trimmed = Handle(Geom_TrimmedCurve)::DownCast(curve)) curve = trimmed->BasisCurve();
    const bool circle = curve->IsKind(STANDARD_TYPE(Geom_Circle));

    const TopoDS_Edge forward = TopoDS::Edge(edge.Oriented(TopAbs_FORWARD));
    const TopoDS_Edge backward = TopoDS::Edge(edge.Oriented(TopAbs_REVERSED));
    bool trimmed = false;
    const auto curve_on = [&](const TopoDS_Edge& use, const TopoDS_Face& face) -> Handle(Geom2d_Curve) {
        double from = 0;
        double to = 0;
        const Handle(Geom2d_Curve) on = BRep_Tool::CurveOnSurface(use, face, from, to);
        if (on.IsNull() || std::abs(from - first) > kSameParameter || std::abs(to - last) > kSameParameter) return {};
        Handle(Geom2d_Curve) whole = untrimmed(on);
        trimmed = trimmed || whole != on;
        return whole;
    };
    bool clockwise = false;
    std::vector<FaceCurves> curves;
    for (const TopoDS_Shape& shape : faces) {
        // Taken from the face as its surface runs: on a reversed face the library hands a seam's
        // curves over the other way round.
        const TopoDS_Face face = TopoDS::Face(shape.Oriented(TopAbs_FORWARD));
        FaceCurves on{face, curve_on(forward, face), {}};
        if (on.forward.IsNull()) return std::nullopt;
        if (BRep_Tool::IsClosed(edge, face)) {
            on.reversed = curve_on(backward, face);
            if (on.reversed.IsNull()) return std::nullopt;
        }
        TopLoc_Location at;
        if (circle && BRep_Tool::Surface(face, at)->IsKind(STANDARD_TYPE(Geom_Plane)) &&
            on.forward->IsKind(STANDARD_TYPE(Geom2d_Circle))) {
            if (counterclockwise(Handle(Geom2d_Circle)::DownCast(on.forward)->Position())) return std::nullopt;
            clockwise = true;
        }
        curves.push_back(std::move(on));
    }
    bool turn = clockwise;
    if (turn) {
        const double k = curve->ReversedParameter(0);
        std::vector<FaceCurves> turned_curves;
        for (const FaceCurves& on : curves) {
            // On a seam the old forward use is the new reversed one, and the other way round.
            FaceCurves other_way{on.face, turned(on.reversed.IsNull() ? on.forward : on.reversed, k),
                                 on.reversed.IsNull() ? Handle(Geom2d_Curve)() : turned(on.forward, k)};
            if (other_way.forward.IsNull() || (!on.reversed.IsNull() && other_way.reversed.IsNull())) {
                turn = false;
                break;
            }
            turned_curves.push_back(std::move(other_way));
        }
        if (turn) curves = std::move(turned_curves);
    }
    if (!turn && !trimmed) return std::nullopt;

    // The new edge is made at the old one's place in the whole, so that its own geometry lies
    // where the old edge's does and it can take the old edge's place in its wires.
    BRep_Builder builder;
    TopoDS_Edge out;
    const double tolerance = BRep_Tool::Tolerance(edge);
    builder.MakeEdge(out);
    out.Location(edge.Location());
    builder.UpdateEdge(out, turn ? curve->Reversed() : stored, location, tolerance);
    for (const FaceCurves& on : curves) {
        if (on.reversed.IsNull()) {
            builder.UpdateEdge(out, on.forward, on.face, tolerance);
        } else {
            builder.UpdateEdge(out, on.forward, on.reversed, on.face, tolerance);
        }
    }
    TopoDS_Vertex start;
    TopoDS_Vertex end;
    TopExp::Vertices(forward, start, end);
    if (turn) {
        builder.Add(out, end.Oriented(TopAbs_FORWARD));
        builder.Add(out, start.Oriented(TopAbs_REVERSED));
        builder.Range(out, curve->ReversedParameter(last), curve->ReversedParameter(first));
    } else {
        builder.Add(out, start.Oriented(TopAbs_FORWARD));
        builder.Add(out, end.Oriented(TopAbs_REVERSED));
        builder.Range(out, first, last);
    }
    builder.SameParameter(out, Standard_True);
    builder.SameRange(out, Standard_True);
    return RewrittenEdge{TopoDS::Edge(out.Located(TopLoc_Location())), turn};
}

using EdgeMap = NCollection_DataMap<TopoDS_Shape, RewrittenEdge, TopTools_ShapeMapHasher>;

// Whether the writer would spell a curve of `edge` on `face` (both forward) as a B-spline: a
// trimmed line or circle, or a circle running clockwise on a plane. What rewritten_edge may make
// again passes this on at least one of its faces; most edges of most shapes do not.
bool may_need_making_again(const TopoDS_Edge& edge, const TopoDS_Face& face) {
    double from = 0;
    double to = 0;
    const auto suspect = [&](const Handle(Geom2d_Curve) & on) {
        if (on.IsNull()) return false;
        if (untrimmed(on) != on) return true;
        const auto circle = Handle(Geom2d_Circle)::DownCast(on);
        if (circle.IsNull() || counterclockwise(circle->Position())) return false;
        TopLoc_Location at;
        return BRep_Tool::Surface(face, at)->IsKind(STANDARD_TYPE(Geom_Plane));
    };
    if (suspect(BRep_Tool::CurveOnSurface(edge, face, from, to))) return true;
    return BRep_Tool::IsClosed(edge, face) &&
           suspect(BRep_Tool::CurveOnSurface(TopoDS::Edge(edge.Reversed()), face, from, to));
}

// `shape` (placed at `location` in the whole) with the new edges put in place of the old ones,
// every shape above one copied and everything else shared. `edges` holds each new edge under the
// old one as used forward at its place in the whole, `faces` every face holding one the same
// way (no other face is walked into); `copies` the copies made so far.
TopoDS_Shape substituted(const TopoDS_Shape& shape, const TopLoc_Location& location, const EdgeMap& edges,
                         const TopTools_MapOfShape& faces, TopTools_DataMapOfShapeShape& copies) {
    const TopLoc_Location here = location * shape.Location();
    const TopoDS_Shape placed = shape.Located(here).Oriented(TopAbs_FORWARD);
    if (shape.ShapeType() == TopAbs_EDGE) {
        const RewrittenEdge* edge = edges.Seek(placed);
        if (edge == nullptr) return shape;
        return edge->edge.Located(shape.Location())
            .Oriented(edge->turned ? TopAbs::Reverse(shape.Orientation()) : shape.Orientation());
    }
    if (shape.ShapeType() > TopAbs_EDGE) return shape;
    if (shape.ShapeType() == TopAbs_FACE && !faces.Contains(placed)) return shape;
    if (const TopoDS_Shape* copy = copies.Seek(placed)) {
        return copy->IsNull() ? shape : copy->Located(shape.Location()).Oriented(shape.Orientation());
    }
    BRep_Builder builder;
    TopoDS_Shape copy = shape.EmptyCopied().Located(TopLoc_Location()).Oriented(TopAbs_FORWARD);
    bool changed = false;
    for (TopoDS_Iterator it(shape, Standard_False, Standard_False); it.More(); it.Next()) {
        const TopoDS_Shape& child = it.Value();
        const TopoDS_Shape next = substituted(child, here, edges, faces, copies);
        changed = changed || !next.IsEqual(child);
        builder.Add(copy, next);
    }
    if (!changed) {
        copies.Bind(placed, TopoDS_Shape());
        return shape;
    }
    copy.Closed(shape.Closed());
    copy.Orientable(shape.Orientable());
    copy.Infinite(shape.Infinite());
    copy.Convex(shape.Convex());
    copies.Bind(placed, copy);
    return copy.Located(shape.Location()).Oriented(shape.Orientation());
}

}  // namespace

TopoDS_Shape prepared_for_step(const TopoDS_Shape& shape) {
    if (shape.IsNull()) return shape;
    // The edges worth a closer look, found face by face; then the faces of each of them.
    TopTools_IndexedDataMapOfShapeListOfShape edge_faces;
    for (TopExp_Explorer f(shape, TopAbs_FACE); f.More(); f.Next()) {
        const TopoDS_Face face = TopoDS::Face(f.Current().Oriented(TopAbs_FORWARD));
        for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
            const TopoDS_Edge edge = TopoDS::Edge(e.Current().Oriented(TopAbs_FORWARD));
            if (!edge_faces.Contains(edge) && may_need_making_again(edge, face)) {
                edge_faces.Add(edge, TopTools_ListOfShape());
            }
        }
    }
    if (edge_faces.IsEmpty()) return shape;
    TopTools_MapOfShape seen;
    for (TopExp_Explorer f(shape, TopAbs_FACE); f.More(); f.Next()) {
        const TopoDS_Shape& face = f.Current();
        if (!seen.Add(face)) continue;  // a face used twice is listed once
        for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
            const int i = edge_faces.FindIndex(e.Current());
            if (i == 0) continue;
            TopTools_ListOfShape& listed = edge_faces(i);
            if (listed.IsEmpty() || !listed.Last().IsSame(face)) listed.Append(face);
        }
    }
    EdgeMap edges;
    TopTools_MapOfShape touched;
    for (int i = 1; i <= edge_faces.Extent(); ++i) {
        const TopoDS_Edge edge = TopoDS::Edge(edge_faces.FindKey(i));
        auto made = rewritten_edge(edge, edge_faces(i));
        if (!made) continue;
        edges.Bind(edge.Oriented(TopAbs_FORWARD), *made);
        for (const TopoDS_Shape& face : edge_faces(i)) touched.Add(face);
    }
    if (edges.IsEmpty()) return shape;
    TopTools_DataMapOfShapeShape copies;
    return substituted(shape, TopLoc_Location(), edges, touched, copies);
}

}  // namespace cad
