#include <gtest/gtest.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepGProp_Face.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <GeomAPI_PointsToBSpline.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Surface.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Circ.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <cstring>
#include <numbers>
#include <random>

#include "fixtures.h"
#include "geometry/occt/occt_kernel.h"
#include "geometry/occt/occt_store.h"
#include "geometry/occt/topology.h"
#include "support/special_values.h"

namespace cad {
namespace {

using test::circle_contour;
using test::distance;
using test::ok;
using test::profile_of;
using test::rect_contour;

using cad::test::kPi;

TEST(TopologyTest, Box) {
    OcctKernel k;
    ShapeHandle h = ok(k.extrude(profile_of({rect_contour(0, 0, 2, 3)}), distance(4)));
    TopologyDescription t = ok(k.topology(h));
    ASSERT_EQ(t.faces.size(), 6u);
    ASSERT_EQ(t.edges.size(), 12u);
    ASSERT_EQ(t.vertices.size(), 8u);
    std::vector<double> areas;
    for (const FaceInfo& f : t.faces) {
        EXPECT_EQ(f.surface, SurfaceKind::Plane);
        EXPECT_EQ(f.edges.size(), 4u);
        areas.push_back(std::round(f.area * 1e6) / 1e6);
        // Outward normals: the centroid moved along the normal leaves the box.
        const Vec3 out = f.centroid + f.normal * 0.5;
        const bool outside = out[0] < 0 || out[0] > 2 || out[1] < 0 || out[1] > 3 || out[2] < 0 || out[2] > 4;
        EXPECT_TRUE(outside);
    }
    std::sort(areas.begin(), areas.end());
    EXPECT_EQ(areas, (std::vector<double>{6, 6, 8, 8, 12, 12}));
    for (std::size_t e = 0; e < t.edges.size(); ++e) {
        const EdgeInfo& edge = t.edges[e];
        EXPECT_EQ(edge.curve, CurveKind::Line);
        EXPECT_FALSE(edge.circle);
        EXPECT_EQ(edge.vertices.size(), 2u);
        EXPECT_EQ(edge.faces.size(), 2u);
        EXPECT_TRUE(std::is_sorted(edge.faces.begin(), edge.faces.end()));
        EXPECT_EQ(edge.edge_class, EdgeClass::Sharp);
        // Each face listing the edge is among its adjacent faces.
        for (std::uint32_t f : edge.faces) {
            const auto& fe = t.faces[f].edges;
            EXPECT_NE(std::find(fe.begin(), fe.end(), static_cast<std::uint32_t>(e)), fe.end());
        }
    }
}

TEST(TopologyTest, ExtrudedCircle) {
    OcctKernel k;
    ShapeHandle h = ok(k.extrude(profile_of({circle_contour(0, 0, 5)}), distance(10)));
    TopologyDescription t = ok(k.topology(h));
    ASSERT_EQ(t.faces.size(), 3u);
    ASSERT_EQ(t.edges.size(), 3u);
    EXPECT_EQ(t.vertices.size(), 2u);
    EXPECT_EQ(std::count_if(t.faces.begin(), t.faces.end(),
                            [](const FaceInfo& f) { return f.surface == SurfaceKind::Cylinder; }),
              1);
    int circles = 0, seams = 0;
    for (const EdgeInfo& e : t.edges) {
        if (e.curve == CurveKind::Circle) {
            ++circles;
            ASSERT_TRUE(e.circle);
            EXPECT_TRUE(e.circle->full);
            EXPECT_NEAR(e.circle->radius, 5, 1e-9);
            EXPECT_NEAR(std::abs(e.circle->axis[2]), 1, 1e-9);
            EXPECT_EQ(e.vertices.size(), 1u);
            EXPECT_NEAR(e.length, 10 * kPi, 1e-6);
        } else {
            EXPECT_EQ(e.curve, CurveKind::Line);
            EXPECT_EQ(e.faces.size(), 1u);
            EXPECT_EQ(e.edge_class, EdgeClass::Seam);
            EXPECT_EQ(e.vertices.size(), 2u);
            ++seams;
        }
    }
    EXPECT_EQ(circles, 2);
    EXPECT_EQ(seams, 1);
}

TEST(TopologyTest, EdgeKindsOfArcsAndSplines) {
    // A quarter arc, an arc just short of a full turn, and a wavy B-spline.
    gp_Ax2 axis(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1));
    gp_Circ circ(axis, 2);
    BRep_Builder b;
    TopoDS_Compound c;
    b.MakeCompound(c);
    b.Add(c, BRepBuilderAPI_MakeEdge(circ, 0, kPi / 2).Edge());
    b.Add(c, BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(gp_Pnt(10, 0, 0), gp_Dir(0, 0, 1)), 1), 0, 2 * kPi - 1e-6).Edge());
    TColgp_Array1OfPnt pts(1, 5);
    pts.SetValue(1, gp_Pnt(20, 0, 0));
    pts.SetValue(2, gp_Pnt(21, 1, 0));
    pts.SetValue(3, gp_Pnt(22, 0, 0));
    pts.SetValue(4, gp_Pnt(23, 3, 0));
    pts.SetValue(5, gp_Pnt(24, 0, 0));
    b.Add(c, BRepBuilderAPI_MakeEdge(GeomAPI_PointsToBSpline(pts).Curve()).Edge());
    TopologyDescription t = describe_topology(c);
    ASSERT_EQ(t.edges.size(), 3u);
    ASSERT_TRUE(t.edges[0].circle);
    EXPECT_EQ(t.edges[0].curve, CurveKind::Circle);
    EXPECT_FALSE(t.edges[0].circle->full);
    EXPECT_NEAR(t.edges[0].circle->radius, 2, 1e-9);
    EXPECT_NEAR(t.edges[0].circle->axis[2], 1, 1e-9);
    ASSERT_TRUE(t.edges[1].circle);
    EXPECT_TRUE(t.edges[1].circle->full);
    EXPECT_EQ(t.edges[2].curve, CurveKind::Other);
    EXPECT_FALSE(t.edges[2].circle);
    // Edges of no face have no faces and stay Sharp.
    EXPECT_TRUE(t.edges[2].faces.empty());
    EXPECT_EQ(t.edges[2].edge_class, EdgeClass::Sharp);
}

TEST(TopologyTest, CoplanarNeighboursMeetAtSmoothEdges) {
    // Two boxes side by side, fused without merging their top faces.
    TopoDS_Shape fused =
        BRepAlgoAPI_Fuse(BRepPrimAPI_MakeBox(1, 1, 1).Shape(), BRepPrimAPI_MakeBox(gp_Pnt(1, 0, 0), 1, 1, 1).Shape())
            .Shape();
    TopologyDescription t = describe_topology(fused);
    const auto smooth = std::count_if(t.edges.begin(), t.edges.end(),
                                      [](const EdgeInfo& e) { return e.edge_class == EdgeClass::Smooth; });
    EXPECT_EQ(smooth, 4);  // the seam line around the joint: top, bottom, front and back
}

// Edge classes use one normal per face, taken at the face's first vertex: a fillet face's normal
// there equals one neighbour's, so only one of its two tangent edges reads as Smooth.
TEST(TopologyTest, FilletFaceUsesItsSampledNormal) {
    TopoDS_Shape box = BRepPrimAPI_MakeBox(10, 10, 10).Shape();
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(box, TopAbs_EDGE, edges);
    BRepFilletAPI_MakeFillet fillet(box);
    fillet.Add(2.0, TopoDS::Edge(edges(1)));
    fillet.Build();
    ASSERT_TRUE(fillet.IsDone());
    TopologyDescription t = describe_topology(fillet.Shape());
    std::uint32_t round = 0;
    while (t.faces[round].surface != SurfaceKind::Cylinder) ++round;
    int smooth = 0, sharp = 0;
    for (std::uint32_t e : t.faces[round].edges) {
        if (t.edges[e].curve != CurveKind::Line || t.edges[e].faces.size() != 2) continue;
        (t.edges[e].edge_class == EdgeClass::Smooth ? smooth : sharp) += 1;
    }
    EXPECT_EQ(smooth, 1);
    EXPECT_EQ(sharp, 1);
}

TEST(TopologyTest, SphereFace) {
    TopoDS_Shape sphere = BRepPrimAPI_MakeSphere(3).Shape();
    TopologyDescription t = describe_topology(sphere);
    ASSERT_EQ(t.faces.size(), 1u);
    EXPECT_EQ(t.faces[0].surface, SurfaceKind::Sphere);
    EXPECT_NEAR(t.faces[0].area, 4 * kPi * 9, 1e-6);
    EXPECT_NEAR(norm(t.faces[0].normal), 1.0, 1e-9);
}

TEST(TopologyTest, CoincidentEdgesReportTheLowerIndex) {
    // Two separate boxes sharing a face's position: their coincident edges are distinct shapes
    // but match geometrically, so faces of the second box list the first box's edges.
    BRep_Builder b;
    TopoDS_Compound c;
    b.MakeCompound(c);
    b.Add(c, BRepPrimAPI_MakeBox(1, 1, 1).Shape());
    b.Add(c, BRepPrimAPI_MakeBox(gp_Pnt(1, 0, 0), 1, 1, 1).Shape());
    TopologyDescription t = describe_topology(c);
    EXPECT_EQ(t.edges.size(), 24u);
    std::size_t listed_high = 0;
    std::vector<bool> listed(t.edges.size(), false);
    for (const FaceInfo& f : t.faces)
        for (std::uint32_t e : f.edges) listed[e] = true;
    for (std::size_t e = 12; e < 24; ++e) listed_high += listed[e] ? 1 : 0;
    EXPECT_EQ(listed_high, 8u);  // the four edges of the shared square map to box one's edges
    // The edges that only the second box has see no faces of the first.
    const auto four_faced =
        std::count_if(t.edges.begin(), t.edges.end(), [](const EdgeInfo& e) { return e.faces.size() == 4; });
    EXPECT_EQ(four_faced, 4);
}

TEST(TopologyTest, GridLookupAgreesWithLinearScan) {
    OcctKernel k;
    std::vector<Contour> contours{rect_contour(0, 0, 60, 60)};
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) contours.push_back(circle_contour(6 + 12 * i, 6 + 12 * j, 3));
    contours.push_back(rect_contour(70, 0, 71, 1));
    ShapeHandle h = ok(k.extrude(profile_of(contours), distance(5)));
    TopoDS_Shape shape = *OcctKernelAccess::stored_shape(k, h);
    TopologyMaps maps(shape);
    EdgeLookup lookup(maps.edges);
    for (int f = 1; f <= maps.faces.Extent(); ++f) {
        for (TopExp_Explorer ex(maps.faces(f), TopAbs_EDGE); ex.More(); ex.Next()) {
            const TopoDS_Edge& e = TopoDS::Edge(ex.Current());
            EXPECT_EQ(lookup.find(e), find_edge_index(maps.edges, e));
        }
    }
    VertexLookup vertices(maps.vertices);
    for (int v = 1; v <= maps.vertices.Extent(); ++v) {
        const TopoDS_Vertex& vx = TopoDS::Vertex(maps.vertices(v));
        EXPECT_EQ(vertices.find(vertex_point(vx)), find_vertex_index(maps.vertices, vx));
    }
    TopologyDescription t = ok(k.topology(h));
    EXPECT_EQ(t.faces.size(), 6u + 25u + 6u);  // plate, its holes, the separate block
}

// A description from the parts a Boolean made already equals the one made from the shape alone,
// vertex numbering included: on a solid whose vertices all lie on edges, and on shapes that also
// hold a vertex of their own (free in a compound, or inside a face).
TEST(TopologyTest, DescriptionFromPartsMatchesTheShapeAlone) {
    BRepAlgoAPI_Cut plate(BRepPrimAPI_MakeBox(60, 40, 8).Shape(),
                          BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(20, 20, -1), gp::DZ()), 4, 10).Shape());
    ASSERT_TRUE(plate.IsDone());
    BRep_Builder builder;
    TopoDS_Compound with_free_vertex;
    builder.MakeCompound(with_free_vertex);
    builder.Add(with_free_vertex, BRepBuilderAPI_MakeVertex(gp_Pnt(90, 0, 0)).Vertex());
    builder.Add(with_free_vertex, plate.Shape());
    TopoDS_Face square = BRepBuilderAPI_MakeFace(gp_Pln(gp::XOY()), 0, 10, 0, 10).Face();
    builder.Add(square, BRepBuilderAPI_MakeVertex(gp_Pnt(5, 5, 0)).Vertex().Oriented(TopAbs_INTERNAL));
    for (const TopoDS_Shape& shape : {plate.Shape(), TopoDS_Shape(with_free_vertex), TopoDS_Shape(square)}) {
        const TopologyMaps maps(shape);
        const EdgeLookup edges(maps.edges);
        const std::vector<AreaCentroid> figures = face_areas_and_centroids(maps.faces);
        const TopologyDescription alone = describe_topology(shape);
        EXPECT_EQ(alone.vertices.size(), static_cast<std::size_t>(maps.vertices.Extent()));
        EXPECT_EQ(describe_topology(shape, DescribedParts{maps.faces, maps.edges, figures, edges}), alone);
    }
}

// Matches lie within 1e-6 of a query, also across a cell border and far from the origin: the
// grid finds the lowest of them, as a scan of every point in index order does.
TEST(TopologyTest, PointGridFindsMatchesAcrossCellBorders) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(0, 4);
    const double offsets[] = {-9e-7, -3e-7, 0.0, 4e-7, 9.5e-7};
    std::vector<Vec3> points;
    for (double base : {0.0, 7e-3, -0.25, 123.456, -4.5e6, 2.5e9}) {
        for (int n = 0; n < 60; ++n) {
            Vec3 p;
            for (double& x : p) x = base + offsets[pick(random)];
            points.push_back(p);
        }
    }
    PointGrid grid;
    for (std::uint32_t i = 0; i < points.size(); ++i) grid.add(points[i], i);
    const auto near = [](const Vec3& a, const Vec3& b) { return norm(a - b) < 1e-6; };
    for (const Vec3& query : points) {
        std::optional<std::uint32_t> scanned;
        for (std::uint32_t i = 0; i < points.size() && !scanned; ++i)
            if (near(points[i], query)) scanned = i;
        EXPECT_EQ(grid.lowest(query, [&](std::uint32_t i) { return near(points[i], query); }), scanned);
    }
}

// The normal is the one of the surface's derivatives at the point's projection, to the bit,
// on every elementary surface, placed elsewhere and reversed.
TEST(TopologyTest, FaceNormalIsTheDerivativesAtTheProjection) {
    const auto projected = [](const TopoDS_Face& face, const Vec3& p) {
        GeomAPI_ProjectPointOnSurf projection(gp_Pnt(p[0], p[1], p[2]), BRep_Tool::Surface(face));
        double u = 0, v = 0;
        projection.LowerDistanceParameters(u, v);
        gp_Pnt point;
        gp_Vec normal;
        BRepGProp_Face(face).Normal(u, v, point, normal);
        const Vec3 n{normal.X(), normal.Y(), normal.Z()};
        return n * (1.0 / norm(n));
    };
    gp_Trsf placement;
    placement.SetRotation(gp_Ax1(gp_Pnt(1, 2, 3), gp_Dir(0.3, 0.5, 0.8)), 0.7);
    placement.SetTranslationPart(gp_Vec(3.3, -1.1, 7.7));
    int checked = 0;
    for (const TopoDS_Shape& solid :
         {BRepPrimAPI_MakeBox(3, 4, 5).Shape(), BRepPrimAPI_MakeCylinder(2.2, 8, 2.0).Shape(),
          BRepPrimAPI_MakeCone(3, 1.2, 5).Shape(), BRepPrimAPI_MakeSphere(gp_Pnt(1, 2, 3), 2.5, 0.3, 1.0, 4.0).Shape(),
          BRepPrimAPI_MakeTorus(9, 2.5).Shape()}) {
        for (const TopoDS_Shape& shape : {solid, solid.Moved(TopLoc_Location(placement)).Reversed()}) {
            for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) {
                const TopoDS_Face& face = TopoDS::Face(ex.Current());
                for (const Vec3& p : {face_sample_point(face, {0, 0, 0}), Vec3{1.5, -2.25, 3.125}}) {
                    const Vec3 expected = projected(face, p);
                    const Vec3 got = face_normal_at(face, p);
                    EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0)
                        << got[0] << " " << got[1] << " " << got[2] << " against " << expected[0] << " " << expected[1]
                        << " " << expected[2];
                    ++checked;
                }
            }
        }
    }
    EXPECT_GT(checked, 40);
}

TEST(TopologyTest, SeamPolylinesOfCylinder) {
    OcctKernel k;
    ShapeHandle h = ok(k.extrude(profile_of({circle_contour(0, 0, 5)}), distance(10)));
    auto seams = seam_polylines(*OcctKernelAccess::stored_shape(k, h));
    ASSERT_EQ(seams.size(), 1u);
    EXPECT_EQ(seams[0].points.size(), 65u);
    EXPECT_NEAR(std::abs(seams[0].normal[0]) + std::abs(seams[0].normal[1]), 1.0, 1e-9);
}

}  // namespace
}  // namespace cad
