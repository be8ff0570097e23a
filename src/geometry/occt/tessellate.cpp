// Tessellation into body meshes: one block of positions per face (so normals may differ on the
// two sides of an edge), a face index per triangle and one polyline per edge, all in the
// numbering of the topology description.

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepMesh_Context.hxx>
#include <BRepMesh_DelabellaMeshAlgoFactory.hxx>
#include <BRepMesh_FaceDiscret.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepMesh_MeshAlgoFactory.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <ElSLib.hxx>
#include <GCPnts_TangentialDeflection.hxx>
#include <GeomAbs_CurveType.hxx>
#include <GeomLib.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_Surface.hxx>
#include <IMeshTools_Parameters.hxx>
#include <OSD_Parallel.hxx>
#include <Poly_PolygonOnTriangulation.hxx>
#include <Poly_Triangulation.hxx>
#include <Precision.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <gp_Pnt2d.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <unordered_map>
#include <utility>

#include "geometry/mesh_mend.h"
#include "geometry/occt/occt_kernel.h"
#include "geometry/occt/occt_store.h"
#include "geometry/occt/tessellation.h"
#include "geometry/occt/topology.h"
#include "geometry/polygon.h"

namespace cad {

namespace {

// Plane faces triangulated by the library's Delabella algorithm, every other surface by its default
// (Watson) one; used when the mesher is handed a plane of many holes (has_plane_with_many_holes), one
// whose boundary the clipping did not triangulate. A plane needs no nodes inside
// its boundary, so both algorithms give the same nodes and the same number of triangles there, with the same
// deflection; but the default's insertion of the boundary nodes looks up circumcircles in a cell grid, which on a face
// with a few hundred holes takes seconds where Delabella's sweep takes milliseconds. On curved surfaces the default's
// node insertion stays, as it was.
class PlanesByDelabella : public IMeshTools_MeshAlgoFactory {
public:
    Handle(IMeshTools_MeshAlgo)
        GetAlgo(const GeomAbs_SurfaceType type, const IMeshTools_Parameters& parameters) const override {
        return type == GeomAbs_Plane ? planes_->GetAlgo(type, parameters) : others_->GetAlgo(type, parameters);
    }
    DEFINE_STANDARD_RTTI_INLINE(PlanesByDelabella, IMeshTools_MeshAlgoFactory)

private:
    Handle(IMeshTools_MeshAlgoFactory) planes_ = new BRepMesh_DelabellaMeshAlgoFactory();
    Handle(IMeshTools_MeshAlgoFactory) others_ = new BRepMesh_MeshAlgoFactory();
};

// Whether a planar face of the shape has so many holes that the default triangulator's time
// shows: only such shapes have faces triangulated other than by the mesher's default algorithm, so
// that a part of a few holes keeps the very triangles it always had (picks and tests that aim at a
// shared edge of two triangles land where they did).
bool is_plane_with_many_holes(const TopoDS_Face& face) {
    constexpr int kManyWires = 17;
    int wires = 0;
    for (TopExp_Explorer w(face, TopAbs_WIRE); w.More() && wires < kManyWires; w.Next()) ++wires;
    return wires >= kManyWires && BRepAdaptor_Surface(face, Standard_False).GetType() == GeomAbs_Plane;
}

bool has_plane_with_many_holes(const TopoDS_Shape& shape) {
    for (TopExp_Explorer f(shape, TopAbs_FACE); f.More(); f.Next()) {
        if (is_plane_with_many_holes(TopoDS::Face(f.Current()))) return true;
    }
    return false;
}

Vec3f to_f(const Vec3& v) { return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])}; }

// Averages the (area-weighted) normals of the triangles around each node, in the surface's
// natural orientation; (0, 0, 1) for a node no triangle spans.
std::vector<Vec3> averaged_triangle_normals(const Handle(Poly_Triangulation) & tri) {
    std::vector<Vec3> sums(static_cast<std::size_t>(tri->NbNodes()), Vec3{0, 0, 0});
    for (int t = 1; t <= tri->NbTriangles(); ++t) {
        int n1 = 0, n2 = 0, n3 = 0;
        tri->Triangle(t).Get(n1, n2, n3);
        const gp_Pnt a = tri->Node(n1);
        const gp_Pnt b = tri->Node(n2);
        const gp_Pnt c = tri->Node(n3);
        const Vec3 n =
            cross(Vec3{b.X() - a.X(), b.Y() - a.Y(), b.Z() - a.Z()}, Vec3{c.X() - a.X(), c.Y() - a.Y(), c.Z() - a.Z()});
        for (int node : {n1, n2, n3})
            sums[static_cast<std::size_t>(node - 1)] = sums[static_cast<std::size_t>(node - 1)] + n;
    }
    for (Vec3& s : sums) {
        const double len = norm(s);
        s = len > 0.0 ? s * (1.0 / len) : Vec3{0, 0, 1};
    }
    return sums;
}

}  // namespace

std::vector<Vec3> triangulation_node_normals(const TopoDS_Face& face, const Handle(Poly_Triangulation) & tri) {
    const auto count = static_cast<std::size_t>(tri->NbNodes());
    std::vector<Vec3> normals(count);
    std::vector<bool> found(count, false);
    TopLoc_Location location;
    Handle(Geom_Surface) surface = BRep_Tool::Surface(face, location);
    bool all = true;
    if (!surface.IsNull() && tri->HasUVNodes()) {
        for (std::size_t k = 0; k < count; ++k) {
            gp_Dir dir;
            try {
                // 0: from the first derivatives; 1: estimated from higher derivatives at a
                // singular point; anything else: no normal at this node.
                if (GeomLib::NormEstim(surface, tri->UVNode(static_cast<int>(k) + 1), 1e-7, dir) <= 1) {
                    normals[k] = {dir.X(), dir.Y(), dir.Z()};
                    found[k] = true;
                    continue;
                }
            } catch (const Standard_Failure&) {}
            all = false;
        }
    } else {
        all = false;
    }
    if (!all) {
        const std::vector<Vec3> averaged = averaged_triangle_normals(tri);
        for (std::size_t k = 0; k < count; ++k) {
            if (!found[k]) normals[k] = averaged[k];
        }
    }
    return normals;
}

std::vector<Vec3f> decimate_polyline(const std::vector<Vec3f>& points) {
    const std::size_t n = points.size();
    const std::size_t s = (n + 1999) / 2000;
    const std::size_t z = std::max<std::size_t>(s, 1);
    if (z == 1) return points;
    std::vector<Vec3f> kept;
    kept.reserve(n / z + 2);
    for (std::size_t i = 0; i < n; i += z) kept.push_back(points[i]);
    if ((n - 1) % z != 0) kept.push_back(points.back());
    return kept;
}

MeshDeflections mesh_deflections(double face_deflection, double edge_deflection) {
    MeshDeflections d;
    d.linear = face_deflection > 0.0 ? face_deflection : 0.1;
    d.angular = std::min(0.5, std::max(0.1, 0.5 * std::sqrt(d.linear)));
    d.edge = edge_deflection > 0.0 ? std::min(edge_deflection, d.linear) : d.linear;
    d.edge = std::max(d.edge, 1e-5);
    return d;
}

namespace {

IMeshTools_Parameters mesher_parameters(const MeshDeflections& defl, MeshThreads threads) {
    IMeshTools_Parameters params;
    params.Deflection = defl.linear;
    params.Angle = defl.angular;
    params.Relative = Standard_False;
    // Each face (and each edge's discretisation) is meshed on its own, so the library's
    // parallel mode gives the same triangles as a sequential run, only sooner. The kernel
    // lock stays held by this thread for the whole call; the mesher's helper threads touch
    // only the shape being meshed.
    params.InParallel = threads == MeshThreads::Parallel ? Standard_True : Standard_False;
    // A finer mesh left on the shape by an earlier call would otherwise be kept, and the
    // mesh would not have the deflection it reports.
    params.AllowQualityDecrease = Standard_True;
    return params;
}

// Runs the library's mesher on the shape, leaving its triangulations on the faces.
KernelResult<void> run_mesher(const TopoDS_Shape& shape, const MeshDeflections& defl, MeshThreads threads) {
    JobRange job;
    BRepMesh_IncrementalMesh mesher;
    mesher.SetShape(shape);
    mesher.ChangeParameters() = mesher_parameters(defl, threads);
    if (has_plane_with_many_holes(shape)) {
        Handle(BRepMesh_Context) context = new BRepMesh_Context();
        context->SetFaceDiscret(new BRepMesh_FaceDiscret(new PlanesByDelabella()));
        mesher.Perform(context, job.range());
    } else {
        mesher.Perform(job.range());
    }
    if (job.stopped()) return std::unexpected(KernelError::stopped());
    if (!mesher.IsDone()) return std::unexpected(KernelError::step_failed("tessellate"));
    return {};
}

// Whether a body mesh is read with the polylines of its edges, which take a curve sampling each.
enum class EdgeLines : std::uint8_t { Read, Skipped };

// The body mesh of a shape whose faces carry their triangulations.
BodyMesh read_body_mesh(const TopoDS_Shape& meshed, const MeshDeflections& defl,
                        EdgeLines edge_lines = EdgeLines::Read) {
    BodyMesh mesh;
    mesh.deflection = defl.linear;
    TopTools_IndexedMapOfShape faces;
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(meshed, TopAbs_FACE, faces);
    TopExp::MapShapes(meshed, TopAbs_EDGE, edges);

    for (int k = 1; k <= faces.Extent(); ++k) {
        const TopoDS_Face face = TopoDS::Face(faces(k));
        TopLoc_Location location;
        Handle(Poly_Triangulation) tri = BRep_Tool::Triangulation(face, location);
        if (tri.IsNull() || tri->NbNodes() < 1) continue;
        const gp_Trsf trsf = location.Transformation();
        const bool reversed = face.Orientation() == TopAbs_REVERSED;
        const auto base = static_cast<std::uint32_t>(mesh.positions.size());
        const std::vector<Vec3> normals = triangulation_node_normals(face, tri);
        for (int n = 1; n <= tri->NbNodes(); ++n) {
            const gp_Pnt p = tri->Node(n).Transformed(trsf);
            mesh.positions.push_back(to_f(Vec3{p.X(), p.Y(), p.Z()}));
            const Vec3& raw = normals[static_cast<std::size_t>(n - 1)];
            gp_Vec v(raw[0], raw[1], raw[2]);
            v.Transform(trsf);
            Vec3 nv{v.X(), v.Y(), v.Z()};
            if (reversed) nv = -nv;
            mesh.normals.push_back(to_f(nv));
        }
        const auto face_index = static_cast<std::uint32_t>(k - 1);
        for (int t = 1; t <= tri->NbTriangles(); ++t) {
            int p = 0, q = 0, r = 0;
            tri->Triangle(t).Get(p, q, r);
            if (reversed) std::swap(q, r);
            mesh.indices.push_back(base + static_cast<std::uint32_t>(p - 1));
            mesh.indices.push_back(base + static_cast<std::uint32_t>(q - 1));
            mesh.indices.push_back(base + static_cast<std::uint32_t>(r - 1));
            mesh.face_ids.push_back(face_index);
        }
    }
    // The apex of a cone and the poles of a sphere come with triangles of no area, and so may a
    // plane of many holes; no writer could give them a normal.
    mend_degenerate_triangles(mesh);

    if (edge_lines == EdgeLines::Skipped) return mesh;
    const EdgeLookup lookup(edges);
    std::vector<std::vector<std::uint32_t>> adjacency(static_cast<std::size_t>(edges.Extent()));
    std::vector<Vec3> face_normals;
    std::vector<SurfaceKind> face_kinds;
    for (int k = 1; k <= faces.Extent(); ++k) {
        const TopoDS_Face face = TopoDS::Face(faces(k));
        // The centroid (a surface integration) is needed only for a face without vertices.
        const bool has_vertex = TopExp_Explorer(face, TopAbs_VERTEX).More();
        const Vec3 sample = has_vertex ? face_sample_point(face, Vec3{0, 0, 0}) : face_area_and_centroid(face).centroid;
        face_normals.push_back(face_normal_at(face, sample));
        face_kinds.push_back(face_surface_kind(face));
        const auto i = static_cast<std::uint32_t>(k - 1);
        for (TopExp_Explorer ex(face, TopAbs_EDGE); ex.More(); ex.Next()) {
            auto e = lookup.find(TopoDS::Edge(ex.Current()));
            if (!e) continue;
            auto& adj = adjacency[*e];
            if (std::find(adj.begin(), adj.end(), i) == adj.end()) adj.push_back(i);
        }
    }

    mesh.edges.reserve(static_cast<std::size_t>(edges.Extent()));
    for (int k = 1; k <= edges.Extent(); ++k) {
        EdgePolyline line;
        line.edge_id = static_cast<std::uint32_t>(k - 1);
        BRepAdaptor_Curve curve(TopoDS::Edge(edges(k)));
        GCPnts_TangentialDeflection sampler(curve, 0.35, defl.edge, 2, 1e-9, 1e-7);
        std::vector<Vec3f> points;
        points.reserve(static_cast<std::size_t>(std::max(sampler.NbPoints(), 0)));
        for (int i = 1; i <= sampler.NbPoints(); ++i) {
            const gp_Pnt p = sampler.Value(i);
            points.push_back(to_f(Vec3{p.X(), p.Y(), p.Z()}));
        }
        line.points = decimate_polyline(points);
        line.edge_class = classify_edge(adjacency[static_cast<std::size_t>(k - 1)], face_normals, face_kinds);
        mesh.edges.push_back(std::move(line));
    }
    return mesh;
}

// ---- draft meshes ----------------------------------------------------------------------------

// How the points of an edge that no triangulation reached are sampled along its curve: with the
// deflections asked (a draft's), or as the library's mesher samples an edge it meshes (half the
// deflections, at least four points on a conic, no step shorter than a tenth of the deflection),
// so that a display mesh made partly without the mesher has the nodes the mesher would give it.
enum class EdgeSampling : std::uint8_t { Asked, AsMesher };

// The points of an edge from first to last parameter: the polygon a triangulation of one of its
// faces left on it, so that a face triangulated from these points meets that face without a crack;
// else sampled along the curve. Global coordinates.
std::vector<gp_Pnt> edge_points(const TopoDS_Edge& edge, const MeshDeflections& defl, EdgeSampling sampling) {
    std::vector<gp_Pnt> points;
    Handle(Poly_PolygonOnTriangulation) polygon;
    Handle(Poly_Triangulation) tri;
    TopLoc_Location location;
    BRep_Tool::PolygonOnTriangulation(edge, polygon, tri, location);
    if (!polygon.IsNull() && !tri.IsNull() && polygon->NbNodes() >= 2) {
        const gp_Trsf trsf = location.Transformation();
        for (int i = 1; i <= polygon->NbNodes(); ++i) points.push_back(tri->Node(polygon->Node(i)).Transformed(trsf));
        if (polygon->HasParameters() && polygon->Parameter(1) > polygon->Parameter(polygon->NbNodes())) {
            std::reverse(points.begin(), points.end());
        }
        return points;
    }
    BRepAdaptor_Curve curve(edge);
    if (sampling == EdgeSampling::Asked) {
        GCPnts_TangentialDeflection sampler(curve, defl.angular, defl.linear, 2, 1e-9, 1e-7);
        for (int i = 1; i <= sampler.NbPoints(); ++i) points.push_back(sampler.Value(i));
        return points;
    }
    // The mesher widens an edge's deflection to reach vertices that lie off the curve's ends.
    double linear = defl.linear;
    TopoDS_Vertex first, last;
    TopExp::Vertices(edge, first, last);
    if (!first.IsNull()) linear = std::max(linear, BRep_Tool::Pnt(first).Distance(curve.Value(curve.FirstParameter())));
    if (!last.IsNull()) linear = std::max(linear, BRep_Tool::Pnt(last).Distance(curve.Value(curve.LastParameter())));
    const double precise_linear = std::max(0.5 * linear, Precision::Confusion());
    const double precise_angular = std::max(0.5 * defl.angular, Precision::Angular());
    const GeomAbs_CurveType type = curve.GetType();
    const bool conic =
        type == GeomAbs_Circle || type == GeomAbs_Ellipse || type == GeomAbs_Parabola || type == GeomAbs_Hyperbola;
    const double min_size = std::max(IMeshTools_Parameters::RelMinSize() * defl.linear, Precision::Confusion());
    GCPnts_TangentialDeflection sampler(curve, curve.FirstParameter(), curve.LastParameter(), precise_angular,
                                        precise_linear, conic ? 4 : 2, Precision::PConfusion(), min_size);
    for (int i = 1; i <= sampler.NbPoints(); ++i) points.push_back(sampler.Value(i));
    return points;
}

// A triangulation of a plane face straight from the points of its boundary: its wires as rings in
// the plane's parameters, cut into triangles by ear clipping. A plane needs no nodes inside, and
// the mesher's checks and refinement of a face with hundreds of holes take far longer than the
// clipping. Nothing when the face's boundary does not make a simple polygon with holes.
Handle(Poly_Triangulation)
    triangulate_plane_from_boundary(const TopoDS_Face& face, const MeshDeflections& defl, EdgeSampling sampling) {
    TopLoc_Location surface_location;
    Handle(Geom_Plane) plane = Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(face, surface_location));
    if (plane.IsNull()) return {};
    // The parameters on the plane where it lies; the nodes in the face's own frame, in which its
    // triangulation is read (the surface may be placed within the face besides).
    const gp_Pln pln = plane->Pln().Transformed(surface_location.Transformation());
    const gp_Trsf to_local = face.Location().Transformation().Inverted();

    std::vector<PolygonRing> rings;
    std::vector<gp_Pnt> nodes;
    std::vector<gp_Pnt2d> uvs;
    std::unordered_map<std::uint64_t, std::vector<std::pair<Vec2, int>>> by_point;
    const auto key = [](const Vec2& uv) { return std::hash<double>{}(uv[0]) * 31 + std::hash<double>{}(uv[1]); };
    for (TopoDS_Iterator w(face); w.More(); w.Next()) {
        if (w.Value().ShapeType() != TopAbs_WIRE) continue;
        PolygonRing ring;
        for (BRepTools_WireExplorer e(TopoDS::Wire(w.Value()), face); e.More(); e.Next()) {
            const TopoDS_Edge& edge = e.Current();
            if (BRep_Tool::Degenerated(edge)) continue;
            std::vector<gp_Pnt> points = edge_points(edge, defl, sampling);
            if (e.Orientation() == TopAbs_REVERSED) std::reverse(points.begin(), points.end());
            // The last point is the next edge's first.
            for (std::size_t i = 0; i + 1 < points.size(); ++i) {
                double u = 0, v = 0;
                ElSLib::Parameters(pln, points[i], u, v);
                const Vec2 uv{u, v};
                ring.push_back(uv);
                by_point[key(uv)].emplace_back(uv, static_cast<int>(nodes.size()));
                nodes.push_back(points[i].Transformed(to_local));
                uvs.emplace_back(u, v);
            }
        }
        if (ring.size() >= 3) rings.push_back(std::move(ring));
    }
    if (rings.empty()) return {};
    // The exterior encloses the largest area.
    std::size_t outer = 0;
    double largest = -1;
    for (std::size_t i = 0; i < rings.size(); ++i) {
        auto area = ring_signed_area(rings[i]);
        if (!area) return {};
        if (std::fabs(*area) > largest) {
            largest = std::fabs(*area);
            outer = i;
        }
    }
    Polygon polygon;
    polygon.exterior = std::move(rings[outer]);
    for (std::size_t i = 0; i < rings.size(); ++i) {
        if (i != outer) polygon.holes.push_back(std::move(rings[i]));
    }
    auto triangles = triangulate_polygon(polygon);
    if (!triangles || triangles->empty()) return {};

    // The clipping hands back the corners' coordinates: each is one of the boundary's nodes, or a
    // point of its own where the clipping had to cut the polygon apart.
    const auto node_of = [&](const Vec2& uv) {
        auto& bucket = by_point[key(uv)];
        for (const auto& [point, index] : bucket) {
            if (point == uv) return index;
        }
        const int index = static_cast<int>(nodes.size());
        nodes.push_back(ElSLib::Value(uv[0], uv[1], pln).Transformed(to_local));
        uvs.emplace_back(uv[0], uv[1]);
        bucket.emplace_back(uv, index);
        return index;
    };
    std::vector<std::array<int, 3>> corners;
    corners.reserve(triangles->size());
    for (const PolygonTriangle& t : *triangles) corners.push_back({node_of(t[0]), node_of(t[1]), node_of(t[2])});

    Handle(Poly_Triangulation) tri =
        new Poly_Triangulation(static_cast<int>(nodes.size()), static_cast<int>(corners.size()), Standard_True);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        tri->SetNode(static_cast<int>(i) + 1, nodes[i]);
        tri->SetUVNode(static_cast<int>(i) + 1, uvs[i]);
    }
    // Counter-clockwise in the plane's parameters: the plane's own normal, as the mesher orients.
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const auto& [a, b, c] = corners[i];
        tri->SetTriangle(static_cast<int>(i) + 1, Poly_Triangle(a + 1, b + 1, c + 1));
    }
    tri->Deflection(defl.linear);
    return tri;
}

// A triangulation of a whole turn of a cylinder between two of its circles, as a hole's wall is: a
// strip zipped between the two circles' points, each side of its triangles along the cylinder's
// straight lines, which lie on it. Nothing for any other cylinder face (a part of a turn, a
// boundary that is not two circles at constant heights).
Handle(Poly_Triangulation)
    triangulate_cylinder_strip(const TopoDS_Face& face, const MeshDeflections& defl, EdgeSampling sampling) {
    TopLoc_Location surface_location;
    Handle(Geom_CylindricalSurface) surface =
        Handle(Geom_CylindricalSurface)::DownCast(BRep_Tool::Surface(face, surface_location));
    if (surface.IsNull()) return {};
    const gp_Cylinder cylinder = surface->Cylinder().Transformed(surface_location.Transformation());
    const gp_Trsf to_local = face.Location().Transformation().Inverted();
    struct Point {
        double u;
        gp_Pnt p;
    };
    struct Row {
        double v;
        std::vector<Point> points;
    };
    std::vector<Row> rows;
    bool seam = false;
    constexpr double kSameHeight = 1e-6;
    for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
        const TopoDS_Edge& edge = TopoDS::Edge(e.Current());
        if (BRep_Tool::Degenerated(edge)) continue;
        if (BRep_Tool::IsClosed(edge, face)) {
            seam = true;
            continue;
        }
        for (const gp_Pnt& p : edge_points(edge, defl, sampling)) {
            double u = 0, v = 0;
            ElSLib::Parameters(cylinder, p, u, v);
            auto row =
                std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return std::fabs(r.v - v) <= kSameHeight; });
            if (row == rows.end()) {
                if (rows.size() == 2) return {};
                rows.push_back({v, {}});
                row = rows.end() - 1;
            }
            row->points.push_back({u, p});
        }
    }
    if (!seam || rows.size() != 2) return {};
    if (rows[0].v > rows[1].v) std::swap(rows[0], rows[1]);
    constexpr double kTurn = 2 * std::numbers::pi;
    for (Row& row : rows) {
        std::sort(row.points.begin(), row.points.end(), [](const Point& a, const Point& b) { return a.u < b.u; });
        // The edges' shared ends, and a closed edge's end at its start, once.
        std::vector<Point> kept;
        for (const Point& point : row.points) {
            if (!kept.empty() && kept.back().p.Distance(point.p) <= Precision::Confusion()) continue;
            kept.push_back(point);
        }
        while (kept.size() > 1 && kept.back().p.Distance(kept.front().p) <= Precision::Confusion()) kept.pop_back();
        if (kept.size() < 3) return {};
        row.points = std::move(kept);
    }
    const std::vector<Point>& low = rows[0].points;
    const std::vector<Point>& high = rows[1].points;
    const std::size_t n = low.size(), m = high.size();
    Handle(Poly_Triangulation) tri =
        new Poly_Triangulation(static_cast<int>(n + m), static_cast<int>(n + m), Standard_True);
    for (std::size_t i = 0; i < n; ++i) {
        tri->SetNode(static_cast<int>(i) + 1, low[i].p.Transformed(to_local));
        tri->SetUVNode(static_cast<int>(i) + 1, gp_Pnt2d(low[i].u, rows[0].v));
    }
    for (std::size_t j = 0; j < m; ++j) {
        tri->SetNode(static_cast<int>(n + j) + 1, high[j].p.Transformed(to_local));
        tri->SetUVNode(static_cast<int>(n + j) + 1, gp_Pnt2d(high[j].u, rows[1].v));
    }
    // Round the turn, taking the next point from the row whose next point comes first: counter-
    // clockwise in the cylinder's parameters, its own normal as the mesher orients.
    const auto u_of = [&](const std::vector<Point>& row, std::size_t k) {
        return row[k % row.size()].u + (k >= row.size() ? kTurn : 0.0);
    };
    const auto low_node = [&](std::size_t i) { return static_cast<int>(i % n) + 1; };
    const auto high_node = [&](std::size_t j) { return static_cast<int>(n + j % m) + 1; };
    std::size_t i = 0, j = 0, t = 0;
    while (i < n || j < m) {
        const bool advance_low = j == m || (i < n && u_of(low, i + 1) <= u_of(high, j + 1));
        if (advance_low) {
            tri->SetTriangle(static_cast<int>(++t), Poly_Triangle(low_node(i), low_node(i + 1), high_node(j)));
            ++i;
        } else {
            tri->SetTriangle(static_cast<int>(++t), Poly_Triangle(low_node(i), high_node(j + 1), high_node(j)));
            ++j;
        }
    }
    tri->Deflection(defl.linear);
    return tri;
}

// The library's mesher on every face but the planes of many holes and the whole turns of
// cylinders, which are triangulated from their boundaries' points after it (the points of edges the
// mesher reached come from the faces it meshed), on the mesher's threads face by face, the planes
// first: on a plate of many holes the mesher spends most of its time on those few faces, and its
// own bookkeeping on the many small walls. A face that does not triangulate so goes back to the
// mesher.
KernelResult<void> mesh_split(const TopoDS_Shape& shape, const MeshDeflections& defl, EdgeSampling sampling,
                              MeshThreads threads) {
    std::vector<TopoDS_Face> planes, cylinders;
    BRep_Builder builder;
    TopoDS_Compound others;
    builder.MakeCompound(others);
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(shape, TopAbs_FACE, faces);
    for (int k = 1; k <= faces.Extent(); ++k) {
        const TopoDS_Face& face = TopoDS::Face(faces(k));
        if (is_plane_with_many_holes(face)) {
            planes.push_back(face);
        } else if (BRepAdaptor_Surface(face, Standard_False).GetType() == GeomAbs_Cylinder) {
            cylinders.push_back(face);
        } else {
            builder.Add(others, face);
        }
    }
    if (planes.empty() && cylinders.empty()) return run_mesher(shape, defl, threads);
    if (auto meshed = run_mesher(others, defl, threads); !meshed) return meshed;
    std::vector<TopoDS_Face> direct = std::move(planes);
    const std::size_t plane_count = direct.size();
    direct.insert(direct.end(), cylinders.begin(), cylinders.end());
    // Each face reads only its own edges' points and the mesh the mesher left: the triangulations
    // are made side by side and put on the faces afterwards, on this thread.
    std::vector<Handle(Poly_Triangulation)> made(direct.size());
    OSD_Parallel::For(
        0, static_cast<int>(direct.size()),
        [&](int i) {
            const auto k = static_cast<std::size_t>(i);
            try {
                made[k] = k < plane_count ? triangulate_plane_from_boundary(direct[k], defl, sampling)
                                          : triangulate_cylinder_strip(direct[k], defl, sampling);
            } catch (const Standard_Failure&) {
                made[k].Nullify();
            }
        },
        threads == MeshThreads::Sequential);
    TopoDS_Compound left;
    builder.MakeCompound(left);
    bool any_left = false;
    for (std::size_t k = 0; k < direct.size(); ++k) {
        if (made[k].IsNull()) {
            builder.Add(left, direct[k]);
            any_left = true;
            continue;
        }
        builder.UpdateFace(direct[k], made[k]);
    }
    if (any_left) return run_mesher(left, defl, threads);
    return {};
}

// A copy of the topology (the geometry shared, no mesh taken along) meshed in parts, so that the
// shape's own faces and edges keep what they had: no coarse mesh for the display mesh to start
// from, the display triangles left in place under any other mesh, and no face left carrying a
// triangulation that its edges' polygons do not describe for a later run of the mesher.
KernelResult<TopoDS_Shape> split_meshed_copy(const TopoDS_Shape& source, const MeshDeflections& defl,
                                             EdgeSampling sampling, MeshThreads threads, const char* step) {
    BRepBuilderAPI_Copy copy(source, Standard_False, Standard_False);
    if (!copy.IsDone()) return std::unexpected(KernelError::step_failed(step));
    if (auto meshed = mesh_split(copy.Shape(), defl, sampling, threads); !meshed)
        return std::unexpected(meshed.error());
    return copy.Shape();
}

KernelResult<TopoDS_Shape> draft_meshed_copy(const TopoDS_Shape& source, const MeshDeflections& defl,
                                             const char* step) {
    return split_meshed_copy(source, defl, EdgeSampling::Asked, MeshThreads::Parallel, step);
}

}  // namespace

KernelResult<BodyMesh> tessellate_shape(const TopoDS_Shape& shape, double face_deflection, double edge_deflection,
                                        MeshThreads threads) {
    const MeshDeflections defl = mesh_deflections(face_deflection, edge_deflection);
    return occt_guarded("tessellate", [&]() -> KernelResult<BodyMesh> {
        // A plane of many holes is what the mesher takes longest over, and the walls of its holes
        // cost mostly the mesher's bookkeeping: those faces are triangulated from their boundaries,
        // with the nodes the mesher would give them. A part of few holes keeps the mesher's own
        // triangles, on its own faces.
        if (has_plane_with_many_holes(shape)) {
            auto copy = split_meshed_copy(shape, defl, EdgeSampling::AsMesher, threads, "tessellate");
            if (!copy) return std::unexpected(copy.error());
            return read_body_mesh(*copy, defl);
        }
        if (auto meshed = run_mesher(shape, defl, threads); !meshed) return std::unexpected(meshed.error());
        return read_body_mesh(shape, defl);
    });
}

namespace {

// A copy of the stored shape (sharing its topology), taken under the store lock: it is meshed
// without that lock, which releases and described topologies on other threads would otherwise
// wait on for the whole mesh.
KernelResult<TopoDS_Shape> copy_of_stored(OcctKernel::Impl& impl, ShapeHandle shape) {
    StoreView store(impl);
    auto stored = store.get(shape);
    if (!stored) return std::unexpected(stored.error());
    return **stored;
}

}  // namespace

KernelResult<std::optional<BodyMesh>> OcctKernel::tessellate_draft(ShapeHandle shape, double deflection,
                                                                   double edge_deflection) {
    // Below this many faces a shape's display mesh comes soon enough: a draft would only flash.
    constexpr int kDraftFaces = 100;
    PoisonGuard occt(impl_->occt_lock);
    auto stored = copy_of_stored(*impl_, shape);
    if (!stored) return std::unexpected(stored.error());
    const TopoDS_Shape& source = *stored;
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(source, TopAbs_FACE, faces);
    if (faces.Extent() < kDraftFaces) return std::optional<BodyMesh>{};
    return occt_guarded("tessellate draft", [&]() -> KernelResult<std::optional<BodyMesh>> {
        const MeshDeflections defl = mesh_deflections(deflection, edge_deflection);
        auto copy = draft_meshed_copy(source, defl, "tessellate draft");
        if (!copy) return std::unexpected(copy.error());
        return std::optional<BodyMesh>(read_body_mesh(*copy, defl));
    });
}

KernelResult<BodyMesh> OcctKernel::tessellate_faces(ShapeHandle shape, double deflection) {
    PoisonGuard occt(impl_->occt_lock);
    auto stored = copy_of_stored(*impl_, shape);
    if (!stored) return std::unexpected(stored.error());
    const TopoDS_Shape& source = *stored;
    return occt_guarded("tessellate faces", [&]() -> KernelResult<BodyMesh> {
        // On a copy, as a draft is: the view does not mesh the body again after a picture of it.
        const MeshDeflections defl = mesh_deflections(deflection, deflection);
        auto copy = draft_meshed_copy(source, defl, "tessellate faces");
        if (!copy) return std::unexpected(copy.error());
        return read_body_mesh(*copy, defl, EdgeLines::Skipped);
    });
}

KernelResult<BodyMesh> OcctKernel::tessellate(ShapeHandle shape, double deflection) {
    return tessellate_with_edge_deflection(shape, deflection, deflection);
}

KernelResult<BodyMesh> OcctKernel::tessellate_with_edge_deflection(ShapeHandle shape, double deflection,
                                                                   double edge_deflection) {
    PoisonGuard occt(impl_->occt_lock);
    auto copy = copy_of_stored(*impl_, shape);
    if (!copy) return std::unexpected(copy.error());
    return tessellate_shape(*copy, deflection, edge_deflection);
}

}  // namespace cad
