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
#include <BRep_Tool.hxx>
#include <GCPnts_TangentialDeflection.hxx>
#include <GeomLib.hxx>
#include <Geom_Surface.hxx>
#include <IMeshTools_Parameters.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <gp_Pnt2d.hxx>

#include <algorithm>
#include <cmath>

#include "geometry/occt/occt_kernel.h"
#include "geometry/occt/occt_store.h"
#include "geometry/occt/tessellation.h"
#include "geometry/occt/topology.h"

namespace cad {

namespace {

// Plane faces triangulated by the library's Delabella algorithm, every other surface by its default
// (Watson) one; used for shapes with a plane of many holes (has_plane_with_many_holes). A plane needs no nodes inside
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
// shows: only such shapes take the Delabella path, so that a part of a few holes keeps the very
// triangles it always had (picks and tests that aim at a shared edge of two triangles land
// where they did).
bool has_plane_with_many_holes(const TopoDS_Shape& shape) {
    constexpr int kManyWires = 17;
    for (TopExp_Explorer f(shape, TopAbs_FACE); f.More(); f.Next()) {
        int wires = 0;
        for (TopExp_Explorer w(f.Current(), TopAbs_WIRE); w.More() && wires < kManyWires; w.Next()) ++wires;
        if (wires < kManyWires) continue;
        if (BRepAdaptor_Surface(TopoDS::Face(f.Current()), Standard_False).GetType() == GeomAbs_Plane) return true;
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

KernelResult<BodyMesh> tessellate_shape(const TopoDS_Shape& shape, double face_deflection, double edge_deflection,
                                        MeshThreads threads) {
    const MeshDeflections defl = mesh_deflections(face_deflection, edge_deflection);
    return occt_guarded("tessellate", [&]() -> KernelResult<BodyMesh> {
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
        JobRange job;
        BRepMesh_IncrementalMesh mesher;
        mesher.SetShape(shape);
        mesher.ChangeParameters() = params;
        if (has_plane_with_many_holes(shape)) {
            Handle(BRepMesh_Context) context = new BRepMesh_Context();
            context->SetFaceDiscret(new BRepMesh_FaceDiscret(new PlanesByDelabella()));
            mesher.Perform(context, job.range());
        } else {
            mesher.Perform(job.range());
        }
        if (job.stopped()) return std::unexpected(KernelError::stopped());
        if (!mesher.IsDone()) return std::unexpected(KernelError::step_failed("tessellate"));
        const TopoDS_Shape& meshed = mesher.Shape();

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

        const EdgeLookup lookup(edges);
        std::vector<std::vector<std::uint32_t>> adjacency(static_cast<std::size_t>(edges.Extent()));
        std::vector<Vec3> face_normals;
        std::vector<SurfaceKind> face_kinds;
        for (int k = 1; k <= faces.Extent(); ++k) {
            const TopoDS_Face face = TopoDS::Face(faces(k));
            // The centroid (a surface integration) is needed only for a face without vertices.
            const bool has_vertex = TopExp_Explorer(face, TopAbs_VERTEX).More();
            const Vec3 sample =
                has_vertex ? face_sample_point(face, Vec3{0, 0, 0}) : face_area_and_centroid(face).centroid;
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
    });
}

KernelResult<std::optional<BodyMesh>> OcctKernel::tessellate_draft(ShapeHandle shape, double deflection,
                                                                   double edge_deflection) {
    // Below this many faces a shape's display mesh comes soon enough: a draft would only flash.
    constexpr int kDraftFaces = 100;
    PoisonGuard occt(impl_->occt_lock);
    TopoDS_Shape source;
    {
        StoreView store(*impl_);
        auto stored = store.get(shape);
        if (!stored) return std::unexpected(stored.error());
        source = **stored;
    }
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(source, TopAbs_FACE, faces);
    if (faces.Extent() < kDraftFaces) return std::optional<BodyMesh>{};
    return occt_guarded("tessellate draft", [&]() -> KernelResult<std::optional<BodyMesh>> {
        // Meshed on a copy of the topology (the geometry shared, no mesh taken along), so that the
        // shape's own faces and edges keep no coarse mesh for the display mesh to start from.
        BRepBuilderAPI_Copy copy(source, Standard_False, Standard_False);
        if (!copy.IsDone()) return std::unexpected(KernelError::step_failed("tessellate draft"));
        auto mesh = tessellate_shape(copy.Shape(), deflection, edge_deflection);
        if (!mesh) return std::unexpected(mesh.error());
        return std::optional<BodyMesh>(std::move(*mesh));
    });
}

KernelResult<BodyMesh> OcctKernel::tessellate(ShapeHandle shape, double deflection) {
    return tessellate_with_edge_deflection(shape, deflection, deflection);
}

KernelResult<BodyMesh> OcctKernel::tessellate_with_edge_deflection(ShapeHandle shape, double deflection,
                                                                   double edge_deflection) {
    PoisonGuard occt(impl_->occt_lock);
    // Meshed from a copy (sharing the topology) without the store lock, which releases and
    // described topologies on other threads would otherwise wait on for the whole mesh.
    TopoDS_Shape copy;
    {
        StoreView store(*impl_);
        auto stored = store.get(shape);
        if (!stored) return std::unexpected(stored.error());
        copy = **stored;
    }
    return tessellate_shape(copy, deflection, edge_deflection);
}

}  // namespace cad
