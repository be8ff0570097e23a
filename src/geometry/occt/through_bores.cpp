// Plugs for the through bores of a cut; see through_bores.h.

#include "geometry/occt/through_bores.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <ElCLib.hxx>
#include <ElSLib.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom2d_Line.hxx>
#include <Geom_Circle.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <Precision.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Cylinder.hxx>
#include <gp_Lin.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace cad {

namespace {

// Boxes closer than this may touch.
constexpr double kGap = 1e-6;
// Directions whose cosine is this close to one are taken as parallel.
constexpr double kParallel = 1e-12;
// Positions along an axis closer than this are the same.
constexpr double kSamePlace = 1e-9;

// A tool read as a straight bore: its side face (forward in the tool) on a right-handed cylinder,
// that face's seam and rims, and where its end faces lie along the cylinder's axis.
struct Bore {
    TopoDS_Face side;
    Handle(Geom_CylindricalSurface) surface;
    gp_Ax1 axis;
    double radius = 0;
    TopoDS_Edge seam;
    double low = 0;   // along the axis, the end whose rim runs forward in the side face
    double high = 0;  // and the end whose rim runs reversed
    Bnd_Box whole;    // of the whole tool
    Bnd_Box box;      // of its part within the body's reach along the axis
};

double along(const gp_Ax1& axis, const gp_Pnt& p) { return gp_Vec(axis.Location(), p).Dot(gp_Vec(axis.Direction())); }

bool parallel(const gp_Dir& a, const gp_Dir& b) { return 1 - std::abs(a.Dot(b)) < kParallel; }

// The box of the cylinder of `axis` and `radius` from `low` to `high` along it.
Bnd_Box cylinder_box(const gp_Ax1& axis, double radius, double low, double high) {
    const gp_Dir& d = axis.Direction();
    const gp_Pnt a = axis.Location().Translated(gp_Vec(d) * low);
    const gp_Pnt b = axis.Location().Translated(gp_Vec(d) * high);
    const double rx = radius * std::sqrt(std::max(0.0, 1 - d.X() * d.X()));
    const double ry = radius * std::sqrt(std::max(0.0, 1 - d.Y() * d.Y()));
    const double rz = radius * std::sqrt(std::max(0.0, 1 - d.Z() * d.Z()));
    Bnd_Box box;
    box.Update(std::min(a.X(), b.X()) - rx, std::min(a.Y(), b.Y()) - ry, std::min(a.Z(), b.Z()) - rz,
               std::max(a.X(), b.X()) + rx, std::max(a.Y(), b.Y()) + ry, std::max(a.Z(), b.Z()) + rz);
    box.Enlarge(kGap);
    return box;
}

std::optional<Bore> read_bore(const TopoDS_Shape& tool) {
    if (tool.IsNull() || tool.ShapeType() != TopAbs_SOLID || !tool.Location().IsIdentity()) return std::nullopt;
    Bore bore;
    std::vector<gp_Pln> ends;
    int faces = 0;
    for (TopExp_Explorer ex(tool, TopAbs_FACE); ex.More(); ex.Next(), ++faces) {
        const TopoDS_Face& face = TopoDS::Face(ex.Current());
        const BRepAdaptor_Surface surface(face, Standard_False);
        if (surface.GetType() == GeomAbs_Plane) {
            ends.push_back(surface.Plane());
            continue;
        }
        if (surface.GetType() != GeomAbs_Cylinder || !bore.side.IsNull() || face.Orientation() != TopAbs_FORWARD) {
            return std::nullopt;
        }
        TopLoc_Location location;
        bore.surface = Handle(Geom_CylindricalSurface)::DownCast(BRep_Tool::Surface(face, location));
        if (bore.surface.IsNull() || !location.IsIdentity() || !bore.surface->Position().Direct()) return std::nullopt;
        bore.side = face;
    }
    if (faces != 3 || bore.side.IsNull() || ends.size() != 2) return std::nullopt;
    const gp_Cylinder cylinder = bore.surface->Cylinder();
    bore.axis = cylinder.Axis();
    bore.radius = cylinder.Radius();
    if (!(bore.radius > 0)) return std::nullopt;

    // The side face's boundary: a seam at u = 0 and two rims across the axis, the lower one
    // forward, the upper one reversed, as a prism of a disc leaves them.
    std::optional<double> forward_rim, reversed_rim;
    int edges = 0;
    for (TopExp_Explorer ex(bore.side, TopAbs_EDGE); ex.More(); ex.Next(), ++edges) {
        const TopoDS_Edge& edge = TopoDS::Edge(ex.Current());
        // A prism's far rim is its near rim's edge moved there.
        double first = 0, last = 0;
        const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, first, last);
        if (curve.IsNull()) return std::nullopt;
        if (BRep_Tool::IsClosed(edge, bore.side)) {
            if (!edge.Location().IsIdentity() || (!bore.seam.IsNull() && !bore.seam.IsSame(edge))) {
                return std::nullopt;
            }
            // The prism's seam runs against the axis, from the swept profile, and its forward
            // use lies at u = 0.
            const Handle(Geom_Line) line = Handle(Geom_Line)::DownCast(curve);
            if (line.IsNull() || !parallel(line->Lin().Direction(), bore.axis.Direction()) ||
                line->Lin().Direction().Dot(bore.axis.Direction()) > 0) {
                return std::nullopt;
            }
            if (edge.Orientation() == TopAbs_FORWARD) {
                double f = 0, l = 0;
                const Handle(Geom2d_Curve) pcurve = BRep_Tool::CurveOnSurface(edge, bore.side, f, l);
                if (pcurve.IsNull() || std::abs(pcurve->Value(f).X()) > kSamePlace) return std::nullopt;
            }
            bore.seam = edge;
            continue;
        }
        // A rim runs with u, about the axis.
        const Handle(Geom_Circle) circle = Handle(Geom_Circle)::DownCast(curve);
        if (circle.IsNull() || !parallel(circle->Axis().Direction(), bore.axis.Direction()) ||
            circle->Axis().Direction().Dot(bore.axis.Direction()) < 0) {
            return std::nullopt;
        }
        const double at = along(bore.axis, circle->Location());
        auto& slot = edge.Orientation() == TopAbs_FORWARD ? forward_rim : reversed_rim;
        if (slot) return std::nullopt;
        slot = at;
    }
    // The seam is met twice, once each way.
    if (edges != 4 || bore.seam.IsNull() || !forward_rim || !reversed_rim || !(*forward_rim < *reversed_rim)) {
        return std::nullopt;
    }
    bore.low = *forward_rim;
    bore.high = *reversed_rim;
    for (const gp_Pln& end : ends) {
        if (!parallel(end.Axis().Direction(), bore.axis.Direction())) return std::nullopt;
    }
    const double e0 = along(bore.axis, ends[0].Location());
    const double e1 = along(bore.axis, ends[1].Location());
    if (std::abs(std::min(e0, e1) - bore.low) > kSamePlace || std::abs(std::max(e0, e1) - bore.high) > kSamePlace) {
        return std::nullopt;
    }
    bore.whole = cylinder_box(bore.axis, bore.radius, bore.low, bore.high);
    return bore;
}

// The bore's box, of its part along the axis that the body's box reaches: the rest of it cannot
// meet the body.
bool box_within(Bore& bore, const Bnd_Box& body) {
    double xmin = 0, ymin = 0, zmin = 0, xmax = 0, ymax = 0, zmax = 0;
    body.Get(xmin, ymin, zmin, xmax, ymax, zmax);
    double from = bore.high;
    double to = bore.low;
    for (const double x : {xmin, xmax}) {
        for (const double y : {ymin, ymax}) {
            for (const double z : {zmin, zmax}) {
                const double at = along(bore.axis, gp_Pnt(x, y, z));
                from = std::min(from, at);
                to = std::max(to, at);
            }
        }
    }
    from = std::max(from, bore.low);
    to = std::min(to, bore.high);
    if (!(from < to)) return false;
    bore.box = cylinder_box(bore.axis, bore.radius, from, to);
    return true;
}

// The faces and edges of the body with their boxes.
struct BodyParts {
    Bnd_Box box;
    std::vector<TopoDS_Face> faces;
    std::vector<Bnd_Box> face_boxes;
    std::vector<TopoDS_Edge> edges;
    std::vector<Bnd_Box> edge_boxes;
};

std::optional<BodyParts> body_parts(const TopoDS_Shape& body) {
    int solids = 0;
    for (TopExp_Explorer ex(body, TopAbs_SOLID); ex.More(); ex.Next()) ++solids;
    if (solids != 1) return std::nullopt;
    BodyParts parts;
    TopTools_IndexedMapOfShape faces, edges;
    TopExp::MapShapes(body, TopAbs_FACE, faces);
    TopExp::MapShapes(body, TopAbs_EDGE, edges);
    for (int i = 1; i <= faces.Extent(); ++i) {
        parts.faces.push_back(TopoDS::Face(faces(i)));
        Bnd_Box& box = parts.face_boxes.emplace_back();
        BRepBndLib::Add(faces(i), box, Standard_False);
        if (box.IsVoid()) return std::nullopt;
        parts.box.Add(box);
    }
    for (int i = 1; i <= edges.Extent(); ++i) {
        parts.edges.push_back(TopoDS::Edge(edges(i)));
        Bnd_Box& box = parts.edge_boxes.emplace_back();
        BRepBndLib::Add(edges(i), box, Standard_False);
        if (box.IsVoid() && !BRep_Tool::Degenerated(TopoDS::Edge(edges(i)))) return std::nullopt;
    }
    return parts;
}

// True when `line`, of the given direction through `at`, is the bore's axis.
bool on_axis(const Bore& bore, const gp_Pnt& at, const gp_Dir& direction) {
    return parallel(direction, bore.axis.Direction()) && gp_Lin(bore.axis).Distance(at) < kSamePlace;
}

// An edge near the bore that stays out of it: a circle about its axis, wider than the bore (the
// rim of a recess round it).
bool rim_round(const Bore& bore, const TopoDS_Edge& edge) {
    double first = 0, last = 0;
    const Handle(Geom_Circle) circle = Handle(Geom_Circle)::DownCast(BRep_Tool::Curve(edge, first, last));
    return !circle.IsNull() && on_axis(bore, circle->Location(), circle->Axis().Direction()) &&
           circle->Radius() > bore.radius + kGap;
}

// Where the bore enters and leaves the body along its axis. Of the body's faces and edges whose
// boxes meet the bore's, the edges and the curved faces must stay out of it (circles and
// cylinders about its axis, wider than the bore: a recess round it) and the rest be planes across
// the axis, each holding the point where the axis crosses it or not; as no edge comes into the
// bore, a plane then holds the whole disc of the bore there or none of it. Exactly two must hold
// it, facing away from each other within the bore's ends.
std::optional<std::pair<double, double>> crossing(const Bore& bore, const BodyParts& body) {
    for (std::size_t i = 0; i < body.edges.size(); ++i) {
        const Bnd_Box& box = body.edge_boxes[i];
        if (!box.IsVoid() && !box.IsOut(bore.box) && !rim_round(bore, body.edges[i])) return std::nullopt;
    }
    std::optional<double> below, above;  // the faces facing against and along the axis
    for (std::size_t i = 0; i < body.faces.size(); ++i) {
        if (body.face_boxes[i].IsOut(bore.box)) continue;
        const TopoDS_Face& face = body.faces[i];
        if (face.Orientation() != TopAbs_FORWARD && face.Orientation() != TopAbs_REVERSED) return std::nullopt;
        const BRepAdaptor_Surface surface(face, Standard_False);
        if (surface.GetType() == GeomAbs_Cylinder) {
            const gp_Cylinder wall = surface.Cylinder();
            if (on_axis(bore, wall.Location(), wall.Axis().Direction()) && wall.Radius() > bore.radius + kGap) {
                continue;
            }
            return std::nullopt;
        }
        if (surface.GetType() != GeomAbs_Plane) return std::nullopt;
        const gp_Pln plane = surface.Plane();
        if (!parallel(plane.Axis().Direction(), bore.axis.Direction())) return std::nullopt;
        const double at = along(bore.axis, plane.Location());
        const gp_Pnt point = bore.axis.Location().Translated(gp_Vec(bore.axis.Direction()) * at);
        double u = 0, v = 0;
        ElSLib::Parameters(plane, point, u, v);
        BRepClass_FaceClassifier classifier;
        classifier.Perform(TopoDS::Face(face.Oriented(TopAbs_FORWARD)), gp_Pnt2d(u, v), Precision::Confusion());
        if (classifier.State() == TopAbs_OUT) continue;
        if (classifier.State() != TopAbs_IN) return std::nullopt;
        double facing = plane.Axis().Direction().Dot(bore.axis.Direction());
        if (face.Orientation() == TopAbs_REVERSED) facing = -facing;
        auto& slot = facing > 0 ? above : below;
        if (slot) return std::nullopt;
        slot = at;
    }
    if (!below || !above || !(*below < *above)) return std::nullopt;
    if (!(bore.low < *below - kGap && *above + kGap < bore.high)) return std::nullopt;
    return std::pair{*below, *above};
}

bool boxes_apart(std::vector<const Bnd_Box*> boxes) {
    const auto low = [](const Bnd_Box* box) { return box->CornerMin().X(); };
    std::sort(boxes.begin(), boxes.end(), [&](const Bnd_Box* a, const Bnd_Box* b) { return low(a) < low(b); });
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            if (low(boxes[j]) > boxes[i]->CornerMax().X()) break;
            if (!boxes[i]->IsOut(*boxes[j])) return false;
        }
    }
    return true;
}

// The part of the bore from `below` to `above` along its axis, on the bore's own cylinder and
// seam line. Its side face's boundary runs as the Boolean leaves it on the long bore: the upper
// rim reversed, the seam reversed, the lower rim, the seam; each rim starts at the seam.
TopoDS_Shape plug(const Bore& bore, double below, double above) {
    const double tolerance = Precision::Confusion();
    BRep_Builder builder;
    const TopLoc_Location here;

    double seam_first = 0, seam_last = 0;
    const Handle(Geom_Line) line = Handle(Geom_Line)::DownCast(BRep_Tool::Curve(bore.seam, seam_first, seam_last));
    const gp_Pnt bottom = bore.axis.Location().Translated(gp_Vec(bore.axis.Direction()) * below);
    const gp_Pnt top = bore.axis.Location().Translated(gp_Vec(bore.axis.Direction()) * above);
    const gp_Lin seam_line = line->Lin();
    // The seam's parameters at the two planes, on the seam's own line.
    const double at_bottom = ElCLib::Parameter(seam_line, bore.surface->Value(0, below));
    const double at_top = ElCLib::Parameter(seam_line, bore.surface->Value(0, above));

    TopoDS_Vertex v_bottom, v_top;
    builder.MakeVertex(v_bottom, line->Value(at_bottom), tolerance);
    builder.MakeVertex(v_top, line->Value(at_top), tolerance);

    const auto rim = [&](double v, const TopoDS_Vertex& vertex) {
        TopoDS_Edge edge;
        builder.MakeEdge(edge, bore.surface->VIso(v), tolerance);
        builder.Add(edge, vertex.Oriented(TopAbs_FORWARD));
        builder.Add(edge, vertex.Oriented(TopAbs_REVERSED));
        builder.Range(edge, 0, 2 * std::numbers::pi);
        builder.UpdateEdge(edge, new Geom2d_Line(gp_Pnt2d(0, v), gp_Dir2d(1, 0)), bore.surface, here, tolerance);
        return edge;
    };
    const TopoDS_Edge rim_bottom = rim(below, v_bottom);
    const TopoDS_Edge rim_top = rim(above, v_top);

    TopoDS_Edge seam;
    builder.MakeEdge(seam, line, tolerance);
    const bool downward = at_top < at_bottom;
    builder.Add(seam, (downward ? v_top : v_bottom).Oriented(TopAbs_FORWARD));
    builder.Add(seam, (downward ? v_bottom : v_top).Oriented(TopAbs_REVERSED));
    double f = 0, l = 0;
    const Handle(Geom2d_Curve) forward =
        BRep_Tool::CurveOnSurface(TopoDS::Edge(bore.seam.Oriented(TopAbs_FORWARD)), bore.side, f, l);
    const Handle(Geom2d_Curve) reversed =
        BRep_Tool::CurveOnSurface(TopoDS::Edge(bore.seam.Oriented(TopAbs_REVERSED)), bore.side, f, l);
    builder.UpdateEdge(seam, forward, reversed, bore.surface, here, tolerance);
    builder.Range(seam, std::min(at_top, at_bottom), std::max(at_top, at_bottom));

    TopoDS_Wire side_wire;
    builder.MakeWire(side_wire);
    builder.Add(side_wire, rim_top.Oriented(TopAbs_REVERSED));
    builder.Add(side_wire, seam.Oriented(TopAbs_REVERSED));
    builder.Add(side_wire, rim_bottom.Oriented(TopAbs_FORWARD));
    builder.Add(side_wire, seam.Oriented(TopAbs_FORWARD));
    side_wire.Closed(Standard_True);
    TopoDS_Face side;
    builder.MakeFace(side, bore.surface, here, tolerance);
    builder.Add(side, side_wire);
    builder.NaturalRestriction(side, Standard_False);

    // The ends face out of the plug: along the axis at the top, against it at the bottom. A rim
    // runs counterclockwise about the axis (the cylinder is right-handed).
    const gp_Dir x = bore.surface->Position().XDirection();
    const auto end = [&](const gp_Pnt& at, const gp_Dir& out, const TopoDS_Edge& edge, TopAbs_Orientation along) {
        TopoDS_Wire wire;
        builder.MakeWire(wire);
        builder.Add(wire, edge.Oriented(along));
        wire.Closed(Standard_True);
        TopoDS_Face face;
        builder.MakeFace(face, new Geom_Plane(gp_Ax3(at, out, x)), tolerance);
        builder.Add(face, wire);
        return face;
    };
    const TopoDS_Face top_end = end(top, bore.axis.Direction(), rim_top, TopAbs_FORWARD);
    const TopoDS_Face bottom_end = end(bottom, bore.axis.Direction().Reversed(), rim_bottom, TopAbs_REVERSED);

    TopoDS_Shell shell;
    builder.MakeShell(shell);
    builder.Add(shell, side);
    builder.Add(shell, top_end);
    builder.Add(shell, bottom_end);
    shell.Closed(Standard_True);
    TopoDS_Solid solid;
    builder.MakeSolid(solid);
    builder.Add(solid, shell);
    return solid;
}

}  // namespace

namespace {

std::optional<std::vector<TopoDS_Shape>> plugs_of(const TopoDS_Shape& body,
                                                  const std::vector<const TopoDS_Shape*>& tools) {
    if (tools.empty()) return std::nullopt;
    // The tools first: they are few and most cuts' tools are no bores.
    std::vector<Bore> bores;
    bores.reserve(tools.size());
    for (const TopoDS_Shape* tool : tools) {
        auto bore = read_bore(*tool);
        if (!bore) return std::nullopt;
        bores.push_back(std::move(*bore));
    }
    const auto parts = body_parts(body);
    if (!parts) return std::nullopt;
    for (Bore& bore : bores) {
        if (!box_within(bore, parts->box)) return std::nullopt;
    }
    std::vector<const Bnd_Box*> boxes;
    for (const Bore& bore : bores) boxes.push_back(&bore.whole);
    if (!boxes_apart(std::move(boxes))) return std::nullopt;
    std::vector<TopoDS_Shape> plugs;
    plugs.reserve(bores.size());
    for (const Bore& bore : bores) {
        const auto planes = crossing(bore, *parts);
        if (!planes) return std::nullopt;
        plugs.push_back(plug(bore, planes->first, planes->second));
    }
    return plugs;
}

}  // namespace

std::optional<std::vector<TopoDS_Shape>> through_bore_plugs(const TopoDS_Shape& body,
                                                            const std::vector<const TopoDS_Shape*>& tools) {
    // A shape the checks cannot read is not sure: the long bores are cut.
    try {
        OCC_CATCH_SIGNALS
        return plugs_of(body, tools);
    } catch (const Standard_Failure&) {
        return std::nullopt;
    }
}

}  // namespace cad
