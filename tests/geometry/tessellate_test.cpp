#include <gtest/gtest.h>

#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "fixtures.h"
#include "geometry/occt/occt_kernel.h"
#include "geometry/occt/occt_store.h"
#include "geometry/occt/tessellation.h"
#include "support/special_values.h"

namespace cad {
namespace {

using test::circle_contour;
using test::distance;
using test::ok;
using test::profile_of;
using test::rect_contour;

using cad::test::kNaN;

TEST(MeshDeflectionsTest, Table) {
    struct Case {
        double face, edge;
        double linear, angular, edge_used;
    };
    const Case cases[] = {
        {0, 0, 0.1, 0.5 * std::sqrt(0.1), 0.1},
        {-1, 0.05, 0.1, 0.5 * std::sqrt(0.1), 0.05},
        {kNaN, kNaN, 0.1, 0.5 * std::sqrt(0.1), 0.1},
        {0.01, 0.01, 0.01, 0.1, 0.01},
        {4, 4, 4, 0.5, 4},
        {0.25, 0.25, 0.25, 0.25, 0.25},
        {0.1, 1.0, 0.1, 0.5 * std::sqrt(0.1), 0.1},  // edges never coarser than faces
        {0.1, -1, 0.1, 0.5 * std::sqrt(0.1), 0.1},
        {0.1, 1e-9, 0.1, 0.5 * std::sqrt(0.1), 1e-5},
    };
    for (const Case& c : cases) {
        MeshDeflections d = mesh_deflections(c.face, c.edge);
        EXPECT_DOUBLE_EQ(d.linear, c.linear) << c.face;
        EXPECT_DOUBLE_EQ(d.angular, c.angular) << c.face;
        EXPECT_DOUBLE_EQ(d.edge, c.edge_used) << c.face << " " << c.edge;
    }
}

TEST(DecimatePolylineTest, KeepsEveryStrideAndTheLastPoint) {
    auto line = [](std::size_t n) {
        std::vector<Vec3f> pts(n);
        for (std::size_t i = 0; i < n; ++i) pts[i] = {static_cast<float>(i + 1), 0, 0};
        return pts;
    };
    auto kept = decimate_polyline(line(4001));
    ASSERT_EQ(kept.size(), 1335u);
    EXPECT_EQ(kept[0][0], 1.0f);
    EXPECT_EQ(kept[1][0], 4.0f);
    EXPECT_EQ(kept[1333][0], 4000.0f);
    EXPECT_EQ(kept[1334][0], 4001.0f);
    EXPECT_EQ(decimate_polyline(line(2000)).size(), 2000u);
    EXPECT_EQ(decimate_polyline(line(4001)).size(), 1335u);
    // 4000 points, stride 2: the last point (4000) is not on the stride and is added.
    auto even = decimate_polyline(line(4000));
    EXPECT_EQ(even.size(), 2001u);
    EXPECT_EQ(even.back()[0], 4000.0f);
    EXPECT_TRUE(decimate_polyline({}).empty());
}

void expect_valid_mesh(const BodyMesh& m, std::size_t faces, std::size_t edges) {
    ASSERT_EQ(m.normals.size(), m.positions.size());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    ASSERT_EQ(m.face_ids.size(), m.indices.size() / 3);
    for (std::uint32_t i : m.indices) ASSERT_LT(i, m.positions.size());
    for (std::uint32_t f : m.face_ids) ASSERT_LT(f, faces);
    ASSERT_EQ(m.edges.size(), edges);
    for (std::size_t e = 0; e < m.edges.size(); ++e) EXPECT_EQ(m.edges[e].edge_id, e);
    EXPECT_TRUE(m.cap_face_ids.empty());
    for (const Vec3f& n : m.normals) EXPECT_NEAR(std::hypot(n[0], n[1], n[2]), 1.0, 1e-5);
}

// Every triangle's winding agrees with the normals at its corners, and both point out of the
// solid (away from the given interior point).
void expect_outward(const BodyMesh& m, const Vec3& inside) {
    for (std::size_t t = 0; t < m.indices.size() / 3; ++t) {
        auto p = [&](int k) {
            const Vec3f& v = m.positions[m.indices[3 * t + k]];
            return Vec3{v[0], v[1], v[2]};
        };
        const Vec3 a = p(0), b = p(1), c = p(2);
        const Vec3 wind = cross(b - a, c - a);
        if (norm(wind) < 1e-12) continue;
        const Vec3 centre = (a + b + c) * (1.0 / 3.0);
        EXPECT_GT(dot(wind, centre - inside), 0) << "triangle " << t;
        const Vec3f& nf = m.normals[m.indices[3 * t]];
        EXPECT_GT(dot(Vec3{nf[0], nf[1], nf[2]}, wind), 0) << "triangle " << t;
    }
}

TEST(TessellateTest, BoxMeshMatchesTopology) {
    OcctKernel k;
    ShapeHandle h = ok(k.extrude(profile_of({rect_contour(0, 0, 2, 3)}), distance(4)));
    BodyMesh m = ok(k.tessellate(h, 0.1));
    expect_valid_mesh(m, 6, 12);
    EXPECT_EQ(m.deflection, 0.1);
    TopologyDescription t = ok(k.topology(h));
    for (const EdgePolyline& e : m.edges) {
        EXPECT_EQ(e.points.size(), 2u);
        EXPECT_EQ(e.edge_class, EdgeClass::Sharp);
        EXPECT_EQ(e.edge_class, t.edges[e.edge_id].edge_class);
    }
    // Each triangle lies on the plane of the topology face it names.
    for (std::size_t tri = 0; tri < m.face_ids.size(); ++tri) {
        const FaceInfo& f = t.faces[m.face_ids[tri]];
        for (int c = 0; c < 3; ++c) {
            const Vec3f& v = m.positions[m.indices[3 * tri + c]];
            EXPECT_NEAR(dot(Vec3{v[0], v[1], v[2]} - f.centroid, f.normal), 0.0, 1e-5);
        }
    }
    expect_outward(m, {1, 1.5, 2});
}

TEST(TessellateTest, CylinderNormalsComeFromTheSurface) {
    OcctKernel k;
    ShapeHandle h = ok(k.extrude(profile_of({circle_contour(0, 0, 5)}), distance(10)));
    BodyMesh m = ok(k.tessellate(h, 0.05));
    expect_valid_mesh(m, 3, 3);
    TopologyDescription t = ok(k.topology(h));
    std::uint32_t side = 0;
    while (t.faces[side].surface != SurfaceKind::Cylinder) ++side;
    // On the side face every node normal is the exact radial direction, not an average.
    for (std::size_t tri = 0; tri < m.face_ids.size(); ++tri) {
        if (m.face_ids[tri] != side) continue;
        for (int c = 0; c < 3; ++c) {
            const std::uint32_t i = m.indices[3 * tri + c];
            const Vec3f& p = m.positions[i];
            const Vec3f& n = m.normals[i];
            const double r = std::hypot(p[0], p[1]);
            EXPECT_NEAR(n[0], p[0] / r, 1e-5);
            EXPECT_NEAR(n[1], p[1] / r, 1e-5);
            EXPECT_NEAR(n[2], 0.0, 1e-6);
        }
    }
    std::size_t seams = 0;
    for (const EdgePolyline& e : m.edges) {
        EXPECT_EQ(e.edge_class, t.edges[e.edge_id].edge_class);
        if (e.edge_class == EdgeClass::Seam) ++seams;
        EXPECT_GE(e.points.size(), 2u);
    }
    EXPECT_EQ(seams, 1u);
    expect_outward(m, {0, 0, 5});
}

// A face reversed in its solid (the hole's wall) still gets triangles and normals facing out of
// the material.
TEST(TessellateTest, ReversedFacesPointOutOfTheSolid) {
    OcctKernel k;
    ShapeHandle h = ok(k.extrude(profile_of({rect_contour(-10, -10, 10, 10), circle_contour(0, 0, 4)}), distance(2)));
    BodyMesh m = ok(k.tessellate(h, 0.05));
    TopologyDescription t = ok(k.topology(h));
    expect_valid_mesh(m, t.faces.size(), t.edges.size());
    std::uint32_t hole = 0;
    while (t.faces[hole].surface != SurfaceKind::Cylinder) ++hole;
    std::size_t checked = 0;
    for (std::size_t tri = 0; tri < m.face_ids.size(); ++tri) {
        if (m.face_ids[tri] != hole) continue;
        const std::uint32_t i = m.indices[3 * tri];
        const Vec3f& p = m.positions[i];
        const Vec3f& n = m.normals[i];
        // Out of the material means towards the hole's axis.
        EXPECT_LT(n[0] * p[0] + n[1] * p[1], 0);
        const Vec3f& a = m.positions[m.indices[3 * tri]];
        const Vec3f& b = m.positions[m.indices[3 * tri + 1]];
        const Vec3f& c = m.positions[m.indices[3 * tri + 2]];
        const Vec3 wind =
            cross(Vec3{b[0] - a[0], b[1] - a[1], b[2] - a[2]}, Vec3{c[0] - a[0], c[1] - a[1], c[2] - a[2]});
        EXPECT_GT(dot(wind, Vec3{n[0], n[1], n[2]}), 0);
        ++checked;
    }
    EXPECT_GT(checked, 0u);
}

TEST(TessellateTest, DeflectionAskedIsDeflectionGiven) {
    OcctKernel k;
    ShapeHandle h = ok(k.extrude(profile_of({circle_contour(0, 0, 20)}), distance(10)));
    const std::size_t coarse = ok(k.tessellate(h, 0.5)).triangle_count();
    const std::size_t fine = ok(k.tessellate(h, 0.01)).triangle_count();
    EXPECT_GT(fine, coarse);
    // After the fine mesh, a coarse request gives the coarse mesh again, not the finer one kept
    // on the shape.
    BodyMesh again = ok(k.tessellate(h, 0.5));
    EXPECT_EQ(again.triangle_count(), coarse);
    EXPECT_EQ(again.deflection, 0.5);
    BodyMesh defaulted = ok(k.tessellate(h, -3));
    EXPECT_EQ(defaulted.deflection, 0.1);
}

TEST(TessellateTest, EdgeDeflectionRefinesPolylinesOnly) {
    OcctKernel k;
    ShapeHandle h = ok(k.extrude(profile_of({circle_contour(0, 0, 20)}), distance(10)));
    BodyMesh plain = ok(k.tessellate(h, 0.5));
    BodyMesh fine_edges = ok(k.tessellate_with_edge_deflection(h, 0.5, 0.001));
    EXPECT_EQ(plain.triangle_count(), fine_edges.triangle_count());
    std::size_t a = 0, b = 0;
    for (const auto& e : plain.edges) a += e.points.size();
    for (const auto& e : fine_edges.edges) b += e.points.size();
    EXPECT_GT(b, a);
}

// Poles are singular points of the sphere's parameterisation: their normals still point out.
TEST(TessellateTest, SphereNormalsIncludingPoles) {
    OcctKernel k;
    ShapeHandle h;
    {
        PoisonGuard lock(occt_process_lock());
        h = OcctKernelAccess::insert_shape(k, BRepPrimAPI_MakeSphere(4).Shape());
    }
    TopologyDescription t = ok(k.topology(h));
    BodyMesh m = ok(k.tessellate(h, 0.05));
    expect_valid_mesh(m, t.faces.size(), t.edges.size());
    for (std::size_t i = 0; i < m.positions.size(); ++i) {
        const Vec3f& p = m.positions[i];
        const Vec3f& n = m.normals[i];
        EXPECT_GT((p[0] * n[0] + p[1] * n[1] + p[2] * n[2]) / 4.0, 0.99) << i;
    }
    expect_outward(m, {0, 0, 0});
}

// The mesher's parallel mode must not change the mesh: the same triangles, in the same order,
// on solids with many faces of different kinds. The shape is cleaned before each run, or the
// second run would only read back the triangulation the first one left on the faces.
TEST(TessellateTest, ParallelMeshEqualsSequentialMesh) {
    OcctKernel k;
    Profile plate = profile_of({rect_contour(0, 0, 80, 40)});
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 2; ++j) plate.contours.push_back(circle_contour(10.0 + 20.0 * i, 10.0 + 20.0 * j, 4));
    }
    const ShapeHandle holed = ok(k.extrude(plate, distance(6)));
    const auto edge_count = static_cast<std::uint32_t>(ok(k.topology(holed)).edges.size());
    IndexList all_edges;
    for (std::uint32_t e = 0; e < edge_count; ++e) all_edges.push_back(e);
    const ShapeHandle rounded = ok(k.fillet(holed, all_edges, std::vector<double>(all_edges.size(), 1.0)));
    ShapeHandle sphere;
    {
        PoisonGuard lock(occt_process_lock());
        sphere = OcctKernelAccess::insert_shape(k, BRepPrimAPI_MakeSphere(7).Shape());
    }
    struct Case {
        ShapeHandle shape;
        double deflection;
    };
    // A plate of many holes, whose planes and walls are triangulated from their boundaries.
    Profile dense = profile_of({rect_contour(0, 0, 80, 40)});
    for (int i = 0; i < 40; ++i) dense.contours.push_back(circle_contour(5.0 + 10.0 * (i % 8), 5.0 + 7.5 * (i / 8), 2));
    const ShapeHandle many = ok(k.extrude(dense, distance(6)));
    for (const Case& c : {Case{rounded, 0.05}, Case{rounded, 0.5}, Case{sphere, 0.01}, Case{many, 0.1}}) {
        const TopoDS_Shape shape = *OcctKernelAccess::stored_shape(k, c.shape);
        PoisonGuard lock(occt_process_lock());
        BRepTools::Clean(shape);
        const BodyMesh sequential = ok(tessellate_shape(shape, c.deflection, c.deflection, MeshThreads::Sequential));
        BRepTools::Clean(shape);
        const BodyMesh parallel = ok(tessellate_shape(shape, c.deflection, c.deflection, MeshThreads::Parallel));
        ASSERT_GT(sequential.triangle_count(), 1000u);
        EXPECT_EQ(parallel.triangle_count(), sequential.triangle_count()) << c.deflection;
        EXPECT_EQ(parallel.face_ids, sequential.face_ids) << c.deflection;
        EXPECT_EQ(parallel.indices, sequential.indices) << c.deflection;
        EXPECT_EQ(parallel.positions, sequential.positions) << c.deflection;
        EXPECT_EQ(parallel.normals, sequential.normals) << c.deflection;
        EXPECT_TRUE(parallel == sequential) << c.deflection;
    }
}

// The planar faces of a plate with many holes and the holes' walls, triangulated from their
// boundaries rather than by the mesher: each plane covers its face exactly (the rectangle less the
// holes' polygons), no triangle lies in a hole or is turned over, and every face has the very nodes
// and as many triangles as the library's default mesher gives it.
TEST(TessellateTest, PlanarFacesWithManyHolesCoverTheirFaceAsTheDefaultMesherDoes) {
    OcctKernel k;
    constexpr double pitch = 16.0 / 3, radius = 2, width = 20 + 9 * pitch, height = 20 + 5 * pitch;
    Profile plate = profile_of({rect_contour(0, 0, width, height)});
    std::vector<Vec3> centres;
    for (int i = 0; i < 60; ++i) {
        centres.push_back({10 + pitch * (i % 10), 10 + pitch * (i / 10), 0});
        plate.contours.push_back(circle_contour(centres.back()[0], centres.back()[1], radius));
    }
    const ShapeHandle holed = ok(k.extrude(plate, distance(10)));
    const TopoDS_Shape shape = *OcctKernelAccess::stored_shape(k, holed);
    const TopologyDescription topology = ok(k.topology(holed));
    PoisonGuard lock(occt_process_lock());

    BRepTools::Clean(shape);
    const BodyMesh mesh = ok(tessellate_shape(shape, 0.1, 1.0 / 24.0));
    expect_valid_mesh(mesh, topology.faces.size(), topology.edges.size());

    // Per face: triangles and signed area (seen along the face's outward normal).
    std::vector<std::size_t> triangles(topology.faces.size(), 0);
    std::vector<double> area(topology.faces.size(), 0);
    for (std::size_t t = 0; t < mesh.face_ids.size(); ++t) {
        auto p = [&](int c) {
            const Vec3f& v = mesh.positions[mesh.indices[3 * t + c]];
            return Vec3{v[0], v[1], v[2]};
        };
        const std::uint32_t f = mesh.face_ids[t];
        ++triangles[f];
        const double signed_area = 0.5 * dot(cross(p(1) - p(0), p(2) - p(0)), topology.faces[f].normal);
        area[f] += signed_area;
        if (topology.faces[f].surface != SurfaceKind::Plane) continue;
        ASSERT_GT(signed_area, 0) << "triangle " << t;
        const Vec3 centre = (p(0) + p(1) + p(2)) * (1.0 / 3.0);
        for (const Vec3& c : centres) {
            ASSERT_GT(std::hypot(centre[0] - c[0], centre[1] - c[1]), radius * 0.9) << "triangle " << t;
        }
    }
    int caps = 0;
    for (std::size_t f = 0; f < topology.faces.size(); ++f) {
        if (topology.faces[f].surface != SurfaceKind::Plane || std::abs(topology.faces[f].normal[2]) < 0.5) continue;
        ++caps;
        // The holes' polygons have at most the whole circle's area and lose at most the deflection's
        // sliver per side: between the rectangle less the circles and a little more.
        const double full = width * height - 60 * std::numbers::pi * radius * radius;
        EXPECT_GT(area[f], full - 1e-6) << "face " << f;
        EXPECT_LT(area[f], full + 60 * 2 * std::numbers::pi * radius * 0.1) << "face " << f;
    }
    EXPECT_EQ(caps, 2);

    // The display mesh is made on a copy: the part's own faces carry no triangulation whose
    // edges' polygons a later run of the mesher would not find.
    for (TopExp_Explorer f(shape, TopAbs_FACE); f.More(); f.Next()) {
        TopLoc_Location location;
        ASSERT_TRUE(BRep_Tool::Triangulation(TopoDS::Face(f.Current()), location).IsNull());
    }
    // Each face's nodes.
    using Points = std::vector<std::array<float, 3>>;
    std::vector<std::set<std::uint32_t>> used(topology.faces.size());
    for (std::size_t t = 0; t < mesh.face_ids.size(); ++t) {
        for (int c = 0; c < 3; ++c) used[mesh.face_ids[t]].insert(mesh.indices[3 * t + c]);
    }
    std::vector<Points> nodes(topology.faces.size());
    for (std::size_t f = 0; f < used.size(); ++f) {
        for (std::uint32_t i : used[f])
            nodes[f].push_back({mesh.positions[i][0], mesh.positions[i][1], mesh.positions[i][2]});
    }

    // The same shape meshed by the library's default algorithm for every face.
    BRepTools::Clean(shape);
    BRepMesh_IncrementalMesh reference(shape, 0.1, Standard_False, mesh_deflections(0.1, 0.1).angular, Standard_False);
    ASSERT_TRUE(reference.IsDone());
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(shape, TopAbs_FACE, faces);
    ASSERT_EQ(static_cast<std::size_t>(faces.Extent()), topology.faces.size());
    for (int f = 1; f <= faces.Extent(); ++f) {
        TopLoc_Location location;
        const Handle(Poly_Triangulation) tri = BRep_Tool::Triangulation(TopoDS::Face(faces(f)), location);
        ASSERT_FALSE(tri.IsNull());
        EXPECT_EQ(static_cast<std::size_t>(tri->NbTriangles()), triangles[static_cast<std::size_t>(f - 1)])
            << "face " << f - 1;
        // The very nodes the mesher gives every face: the same points on each edge, from the
        // same deflections.
        Points expected;
        for (int n = 1; n <= tri->NbNodes(); ++n) {
            const gp_Pnt q = tri->Node(n).Transformed(location.Transformation());
            expected.push_back({static_cast<float>(q.X()), static_cast<float>(q.Y()), static_cast<float>(q.Z())});
        }
        // (The mesher keeps a node of its own on each side of a cylinder's seam.)
        const auto farthest = [](const Points& from, const Points& to) {
            double most = 0;
            for (const auto& a : from) {
                double nearest = std::numeric_limits<double>::infinity();
                for (const auto& b : to)
                    nearest = std::min<double>(nearest, std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]));
                most = std::max(most, nearest);
            }
            return most;
        };
        const Points& got = nodes[static_cast<std::size_t>(f - 1)];
        EXPECT_LT(farthest(got, expected), 1e-5) << "face " << f - 1;
        EXPECT_LT(farthest(expected, got), 1e-5) << "face " << f - 1;
        // A plane keeps the same boundary nodes: the same area, up to the display mesh's floats.
        if (topology.faces[static_cast<std::size_t>(f - 1)].surface != SurfaceKind::Plane) continue;
        double reference_area = 0;
        for (int t = 1; t <= tri->NbTriangles(); ++t) {
            int a = 0, b = 0, c = 0;
            tri->Triangle(t).Get(a, b, c);
            const gp_Vec ab(tri->Node(a), tri->Node(b)), ac(tri->Node(a), tri->Node(c));
            reference_area += 0.5 * ab.Crossed(ac).Magnitude();
        }
        EXPECT_NEAR(std::abs(area[static_cast<std::size_t>(f - 1)]), reference_area, 1e-5 * reference_area)
            << "face " << f - 1;
    }
}

// A part whose planes have fewer than sixteen holes is shown with the library mesher's own
// triangles, left on its faces; from sixteen holes on, its display mesh is made on a copy.
TEST(TessellateTest, APlaneOfFewHolesKeepsTheMeshersOwnTriangles) {
    OcctKernel k;
    for (const int holes : {15, 16}) {
        SCOPED_TRACE(holes);
        Profile plate = profile_of({rect_contour(0, 0, 90, 20)});
        for (int i = 0; i < holes; ++i) plate.contours.push_back(circle_contour(4.0 + 5.5 * i, 10, 2));
        const ShapeHandle holed = ok(k.extrude(plate, distance(5)));
        const TopoDS_Shape shape = *OcctKernelAccess::stored_shape(k, holed);
        PoisonGuard lock(occt_process_lock());
        BRepTools::Clean(shape);
        const BodyMesh mesh = ok(tessellate_shape(shape, 0.1, 1.0 / 24.0));
        TopTools_IndexedMapOfShape faces;
        TopExp::MapShapes(shape, TopAbs_FACE, faces);
        int meshed = 0;
        for (int f = 1; f <= faces.Extent(); ++f) {
            TopLoc_Location location;
            meshed += BRep_Tool::Triangulation(TopoDS::Face(faces(f)), location).IsNull() ? 0 : 1;
        }
        if (holes == 16) {
            EXPECT_EQ(meshed, 0);
            continue;
        }
        EXPECT_EQ(meshed, faces.Extent());

        // The library's mesher alone, its triangles read face after face.
        BRepTools::Clean(shape);
        BRepMesh_IncrementalMesh reference(shape, 0.1, Standard_False, mesh_deflections(0.1, 0.1).angular,
                                           Standard_False);
        ASSERT_TRUE(reference.IsDone());
        std::vector<std::uint32_t> indices;
        std::vector<Vec3f> positions;
        for (int f = 1; f <= faces.Extent(); ++f) {
            const TopoDS_Face& face = TopoDS::Face(faces(f));
            TopLoc_Location location;
            const Handle(Poly_Triangulation) tri = BRep_Tool::Triangulation(face, location);
            ASSERT_FALSE(tri.IsNull());
            const auto base = static_cast<std::uint32_t>(positions.size());
            for (int n = 1; n <= tri->NbNodes(); ++n) {
                const gp_Pnt q = tri->Node(n).Transformed(location.Transformation());
                positions.push_back({static_cast<float>(q.X()), static_cast<float>(q.Y()), static_cast<float>(q.Z())});
            }
            for (int t = 1; t <= tri->NbTriangles(); ++t) {
                int a = 0, b = 0, c = 0;
                tri->Triangle(t).Get(a, b, c);
                if (face.Orientation() == TopAbs_REVERSED) std::swap(b, c);
                for (const int n : {a, b, c}) indices.push_back(base + static_cast<std::uint32_t>(n - 1));
            }
        }
        EXPECT_EQ(mesh.indices, indices);
        EXPECT_EQ(mesh.positions, positions);
    }
}

// A draft of a shape of many faces is coarser than its display mesh, names the same faces and
// edges, and leaves nothing on the shape: the display mesh made after it is the one made without
// it. A shape of few faces gets none.
TEST(TessellateTest, DraftMeshLeavesTheDisplayMeshAsItWas) {
    OcctKernel k;
    Profile plate = profile_of({rect_contour(0, 0, 120, 60)});
    for (int i = 0; i < 100; ++i)
        plate.contours.push_back(circle_contour(10.0 + 10.0 * (i % 10), 7.0 + 5.0 * (i / 10), 2));
    const ShapeHandle drafted = ok(k.extrude(plate, distance(6)));
    const ShapeHandle untouched = ok(k.extrude(plate, distance(6)));
    const TopologyDescription topology = ok(k.topology(drafted));
    ASSERT_EQ(topology.faces.size(), 106u);

    const std::optional<BodyMesh> draft = ok(k.tessellate_draft(drafted, 0.8, 8.0 / 24.0));
    ASSERT_TRUE(draft.has_value());
    {
        PoisonGuard lock(occt_process_lock());
        int meshed = 0;
        for (TopExp_Explorer f(*OcctKernelAccess::stored_shape(k, drafted), TopAbs_FACE); f.More(); f.Next()) {
            TopLoc_Location location;
            meshed += BRep_Tool::Triangulation(TopoDS::Face(f.Current()), location).IsNull() ? 0 : 1;
        }
        EXPECT_EQ(meshed, 0) << "faces of the shape keep the draft's triangles";
    }
    const BodyMesh reference = ok(k.tessellate_with_edge_deflection(untouched, 0.1, 1.0 / 24.0));
    const BodyMesh after_draft = ok(k.tessellate_with_edge_deflection(drafted, 0.1, 1.0 / 24.0));
    EXPECT_TRUE(after_draft == reference);
    EXPECT_LT(draft->triangle_count(), reference.triangle_count() * 3 / 4);
    EXPECT_EQ(std::set<std::uint32_t>(draft->face_ids.begin(), draft->face_ids.end()).size(), topology.faces.size());
    EXPECT_EQ(draft->edges.size(), topology.edges.size());

    const ShapeHandle box = ok(k.extrude(profile_of({rect_contour(0, 0, 1, 1)}), distance(1)));
    EXPECT_FALSE(ok(k.tessellate_draft(box, 0.8, 0.8)).has_value());
    k.release_shape(box);
    EXPECT_EQ(k.tessellate_draft(box, 0.8, 0.8).error().to_string(), "stale shape handle ShapeHandle(3)");
}

// The faces' mesh of a plate of many holes, shown beforehand: every face meshed within the asked
// deflection, wound as the surface's normal at its corners points, no edge lines, and the display
// mesh left on the shape as it was.
TEST(TessellateTest, FacesMeshKeepsTheDisplayMeshAndCoversEveryFace) {
    OcctKernel k;
    constexpr double kRadius = 3, kThickness = 6, kDeflection = 0.05;
    constexpr int kHoles = 30;
    Profile plate = profile_of({rect_contour(0, 0, 120, 60)});
    for (int i = 0; i < kHoles; ++i)
        plate.contours.push_back(circle_contour(10.0 + 10.0 * (i % 10), 10.0 + 20.0 * (i / 10), kRadius));
    const ShapeHandle shape = ok(k.extrude(plate, distance(kThickness)));
    const TopologyDescription topology = ok(k.topology(shape));
    const BodyMesh display = ok(k.tessellate(shape, 0.1));
    const auto triangulations = [&] {
        PoisonGuard lock(occt_process_lock());
        std::vector<const Poly_Triangulation*> out;
        for (TopExp_Explorer f(*OcctKernelAccess::stored_shape(k, shape), TopAbs_FACE); f.More(); f.Next()) {
            TopLoc_Location location;
            out.push_back(BRep_Tool::Triangulation(TopoDS::Face(f.Current()), location).get());
        }
        return out;
    };
    const auto shown = triangulations();

    const BodyMesh faces = ok(k.tessellate_faces(shape, kDeflection));
    EXPECT_EQ(triangulations(), shown) << "the shape keeps its display triangles";
    EXPECT_TRUE(ok(k.tessellate(shape, 0.1)) == display);
    expect_valid_mesh(faces, topology.faces.size(), 0);
    EXPECT_EQ(faces.deflection, kDeflection);

    std::vector<double> area(topology.faces.size(), 0);
    for (std::size_t t = 0; t < faces.face_ids.size(); ++t) {
        const auto p = [&](int c) {
            const Vec3f& v = faces.positions[faces.indices[3 * t + c]];
            return Vec3{v[0], v[1], v[2]};
        };
        const Vec3 wind = cross(p(1) - p(0), p(2) - p(0));
        area[faces.face_ids[t]] += 0.5 * norm(wind);
        const Vec3f& n = faces.normals[faces.indices[3 * t]];
        ASSERT_GT(dot(Vec3{n[0], n[1], n[2]}, wind), 0) << "triangle " << t;
        if (topology.faces[faces.face_ids[t]].surface != SurfaceKind::Cylinder) continue;
        // A hole's wall: every corner on its cylinder, its normal across the axis.
        for (int c = 0; c < 3; ++c) {
            const Vec3 q = p(c);
            const double cx = 10.0 + 10.0 * std::round((q[0] - 10.0) / 10.0);
            const double cy = 10.0 + 20.0 * std::round((q[1] - 10.0) / 20.0);
            ASSERT_NEAR(std::hypot(q[0] - cx, q[1] - cy), kRadius, 1e-5) << "triangle " << t;
            ASSERT_NEAR(faces.normals[faces.indices[3 * t + c]][2], 0, 1e-6) << "triangle " << t;
        }
    }
    // Each face covered: a plane as its face less the holes' polygons, which lie within the
    // deflection inside their circles; a wall as its cylinder, short of it by its chords alone.
    const double circle = 2 * std::numbers::pi * kRadius;
    for (std::size_t f = 0; f < topology.faces.size(); ++f) {
        const FaceInfo& face = topology.faces[f];
        double exact = 0, sliver = 0;
        if (face.surface == SurfaceKind::Cylinder) {
            exact = circle * kThickness;
            sliver = -1e-3 * exact;
        } else if (std::abs(face.normal[2]) > 0.5) {
            exact = 120 * 60 - kHoles * std::numbers::pi * kRadius * kRadius;
            sliver = kHoles * circle * kDeflection;
        } else {
            exact = (std::abs(face.normal[0]) > 0.5 ? 60 : 120) * kThickness;
        }
        EXPECT_GE(area[f], std::min(exact, exact + sliver) - 1e-6) << "face " << f;
        EXPECT_LE(area[f], std::max(exact, exact + sliver) + 1e-6) << "face " << f;
    }

    k.release_shape(shape);
    EXPECT_EQ(k.tessellate_faces(shape, kDeflection).error().to_string(), "stale shape handle ShapeHandle(1)");
}

// The draft and the display mesh of a plate of many holes, as made and placed elsewhere (turned and
// moved, as a pattern's instance is): each a closed surface, every triangle wound as the surface's
// normal at its corners points, each planar face covering its face less only the holes' slivers of
// its deflection, and each hole's wall its cylinder.
TEST(TessellateTest, DraftAndDisplayMeshOfAPlateOfManyHolesAreClosedAndCoverTheirFaces) {
    OcctKernel k;
    Profile plate = profile_of({rect_contour(0, 0, 120, 60)});
    constexpr int kHoles = 100;
    constexpr double kRadius = 2;
    for (int i = 0; i < kHoles; ++i)
        plate.contours.push_back(circle_contour(10.0 + 10.0 * (i % 10), 7.0 + 5.0 * (i / 10), kRadius));
    const ShapeHandle made = ok(k.extrude(plate, distance(6)));
    Matrix4 turn_and_move;  // a quarter turn about z, then (5, -3, 2)
    turn_and_move.m = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 5, -3, 2, 1};
    const ShapeHandle placed = ok(k.transform_shape(made, turn_and_move));

    struct Case {
        const char* name;
        ShapeHandle shape;
        bool draft;
        double deflection, edge_deflection;
    };
    for (const Case& c :
         {Case{"draft as made", made, true, 0.8, 8.0 / 24}, Case{"draft placed", placed, true, 0.8, 8.0 / 24},
          Case{"display as made", made, false, 0.1, 1.0 / 24}, Case{"display placed", placed, false, 0.1, 1.0 / 24}}) {
        SCOPED_TRACE(c.name);
        const TopologyDescription topology = ok(k.topology(c.shape));
        std::optional<BodyMesh> draft;
        if (c.draft) {
            draft = ok(k.tessellate_draft(c.shape, c.deflection, c.edge_deflection));
        } else {
            draft = ok(k.tessellate_with_edge_deflection(c.shape, c.deflection, c.edge_deflection));
        }
        ASSERT_TRUE(draft.has_value());
        expect_valid_mesh(*draft, topology.faces.size(), topology.edges.size());

        // Closed: with the corners welded, each side of a triangle is the reverse side of exactly
        // one other, so no crack runs where the planar faces meet the holes' walls.
        std::map<std::array<long, 3>, std::uint32_t> welded;
        const auto weld = [&](std::uint32_t i) {
            const Vec3f& p = draft->positions[i];
            const std::array<long, 3> key{std::lround(p[0] * 1e4), std::lround(p[1] * 1e4), std::lround(p[2] * 1e4)};
            return welded.try_emplace(key, static_cast<std::uint32_t>(welded.size())).first->second;
        };
        std::map<std::pair<std::uint32_t, std::uint32_t>, int> sides;
        const std::size_t triangles = draft->indices.size() / 3;
        for (std::size_t t = 0; t < triangles; ++t) {
            const std::uint32_t c[3] = {weld(draft->indices[3 * t]), weld(draft->indices[3 * t + 1]),
                                        weld(draft->indices[3 * t + 2])};
            for (int j = 0; j < 3; ++j) ++sides[{c[j], c[(j + 1) % 3]}];
        }
        int unmatched = 0;
        for (const auto& [side, count] : sides) {
            const auto reverse = sides.find({side.second, side.first});
            if (count != 1 || reverse == sides.end() || reverse->second != 1) ++unmatched;
        }
        EXPECT_EQ(unmatched, 0);

        std::vector<double> area(topology.faces.size(), 0.0);
        for (std::size_t t = 0; t < triangles; ++t) {
            auto p = [&](int j) {
                const Vec3f& v = draft->positions[draft->indices[3 * t + j]];
                return Vec3{v[0], v[1], v[2]};
            };
            const Vec3 wind = cross(p(1) - p(0), p(2) - p(0));
            // The clipping may leave triangles of three points in a line, which show nothing.
            if (norm(wind) < 1e-12) continue;
            const Vec3f& nf = draft->normals[draft->indices[3 * t]];
            EXPECT_GT(dot(Vec3{nf[0], nf[1], nf[2]}, wind), 0) << "triangle " << t;
            area[draft->face_ids[t]] += 0.5 * norm(wind);
        }
        int caps = 0, walls = 0;
        for (std::size_t f = 0; f < topology.faces.size(); ++f) {
            if (topology.faces[f].surface == SurfaceKind::Cylinder) {
                // A hole's wall: the polygons' perimeters are a little short of the circle's.
                ++walls;
                const double wall = 2 * std::numbers::pi * kRadius * 6;
                EXPECT_LT(area[f], wall) << "face " << f;
                EXPECT_GT(area[f], 0.95 * wall) << "face " << f;
                continue;
            }
            if (topology.faces[f].surface != SurfaceKind::Plane || area[f] < 1000) continue;
            ++caps;
            // A hole's polygon has at most the circle's area; each of its sides cuts off no more
            // than the deflection's sliver.
            const double full = 120.0 * 60.0 - kHoles * std::numbers::pi * kRadius * kRadius;
            EXPECT_GT(area[f], full - 1e-3) << "face " << f;
            EXPECT_LT(area[f], full + kHoles * 2 * std::numbers::pi * kRadius * c.deflection) << "face " << f;
        }
        EXPECT_EQ(caps, 2);
        EXPECT_EQ(walls, kHoles);
    }
}

TEST(TessellateTest, StaleHandleAndShapesWithoutFaces) {
    OcctKernel k;
    ShapeHandle h = ok(k.extrude(profile_of({rect_contour(0, 0, 1, 1)}), distance(1)));
    k.release_shape(h);
    EXPECT_EQ(k.tessellate(h, 0.1).error().to_string(), "stale shape handle ShapeHandle(1)");
    PoisonGuard lock(occt_process_lock());
    TopoDS_Compound empty;
    BRep_Builder().MakeCompound(empty);
    ShapeHandle e = OcctKernelAccess::insert_shape(k, empty);
    lock.unlock();
    BodyMesh m = ok(k.tessellate(e, 0.1));
    EXPECT_TRUE(m.positions.empty());
    EXPECT_TRUE(m.edges.empty());
}

}  // namespace
}  // namespace cad
