// Vertex references made from and resolved against topology descriptions, both real kernel
// results and small hand-made descriptions that isolate one rule.

#include <gtest/gtest.h>

#include <BRepBuilderAPI_Transform.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>

#include <cmath>
#include <numbers>

#include "fixtures.h"
#include "geometry/vertex_ref_resolve.h"
#include "kernel_shapes.h"

namespace cad::test {
namespace {

constexpr double kDeg = std::numbers::pi / 180;

// Returns the index of the first vertex within 1e-6 of `p`. A function with a return value cannot
// use a fatal assertion, so a miss records a failure and returns 0. The test then runs on with
// vertex 0, and later failures may only follow from that.
std::uint32_t vertex_near(const TopologyDescription& d, const Vec3& p) {
    for (std::uint32_t i = 0; i < d.vertices.size(); ++i) {
        if (norm(d.vertices[i] - p) < 1e-6) return i;
    }
    ADD_FAILURE() << "no vertex there";
    return 0;
}

// The box has a corner at the origin and is turned about the z axis through that corner. Top and
// bottom normals and the vertical edges therefore keep their directions, while the side normals
// and the horizontal edges turn by the full angle.
TopologyDescription box_description(OcctKernel& kernel, Vec3 size, double rotation_deg = 0) {
    TopoDS_Shape box = BRepPrimAPI_MakeBox(size[0], size[1], size[2]).Shape();
    if (rotation_deg != 0) {
        gp_Trsf turn;
        turn.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), rotation_deg * kDeg);
        box = BRepBuilderAPI_Transform(box, turn, true).Shape();
    }
    return ok(kernel.topology(store_shape(kernel, box)));
}

// Growing the box moves the corner but keeps the directions of its faces and edges. In the longer
// box (0, 10, 10) is only 10 from the old corner and the right one is 20 away, so choosing by
// distance alone would give the wrong vertex.
TEST(VertexRef, BoxCornerIsFoundAfterTheBoxGrowsAndLostWhenItsFacesTurnTooFar) {
    OcctKernel kernel;
    const auto before = box_description(kernel, {10, 10, 10});
    const std::uint32_t corner = vertex_near(before, {10, 10, 10});
    const auto ref = make_vertex_ref(FeatureId::new_id(), before, corner);
    ASSERT_TRUE(ref.has_value());
    EXPECT_EQ(ref->faces.size(), 3u);
    EXPECT_EQ(ref->edges.size(), 3u);
    for (const auto& e : ref->edges) ASSERT_TRUE(e.direction.has_value());
    for (const auto& f : ref->faces) ASSERT_TRUE(f.normal.has_value());

    const auto longer = box_description(kernel, {30, 10, 10});
    EXPECT_EQ(resolve_vertex_ref(*ref, longer), vertex_near(longer, {30, 10, 10}));

    // Turned by 15 degrees the corner still matches; by 25 degrees nothing does.
    const auto turned = box_description(kernel, {10, 10, 10}, 15);
    const auto found = resolve_vertex_ref(*ref, turned);
    ASSERT_TRUE(found.has_value());
    // The corner (10, 10) rotated about the origin by 15 degrees, which comes to about (7.07,
    // 12.25).
    const Vec3 expected{10 * std::cos(15 * kDeg) - 10 * std::sin(15 * kDeg),
                        10 * std::sin(15 * kDeg) + 10 * std::cos(15 * kDeg), 10};
    EXPECT_LT(norm(turned.vertices[*found] - expected), 1e-6);
    EXPECT_EQ(resolve_vertex_ref(*ref, box_description(kernel, {10, 10, 10}, 25)),
              std::unexpected(VertexRefError::Missing));
}

// The seam vertex touches a curved face and a circular edge, which carry no normal or direction,
// so the plane and the seam line must do the telling. When the height goes from 10 to 25 the
// bottom vertex is 10 from the old position and the top one 15, so the nearest vertex is again the
// wrong answer.
TEST(VertexRef, CylinderSeamVertexIsConstrainedByItsTopFaceAndSeam) {
    OcctKernel kernel;
    auto cylinder = [&](double height) {
        return ok(kernel.topology(store_shape(
            kernel, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 5, height).Shape())));
    };
    const auto before = cylinder(10);
    const std::uint32_t top = vertex_near(before, {5, 0, 10});
    const auto ref = make_vertex_ref(FeatureId::new_id(), before, top);
    ASSERT_TRUE(ref.has_value());
    for (const auto& f : ref->faces) EXPECT_EQ(f.normal.has_value(), f.surface == SurfaceKind::Plane);
    for (const auto& e : ref->edges) EXPECT_EQ(e.direction.has_value(), e.curve == CurveKind::Line);

    const auto taller = cylinder(25);
    EXPECT_EQ(resolve_vertex_ref(*ref, taller), vertex_near(taller, {5, 0, 25}));
}

TEST(VertexRef, OutOfRangeOrNonFiniteVerticesMakeNoReference) {
    TopologyDescription d;
    d.vertices = {{0, 0, 0}, {std::nan(""), 0, 0}};
    // A vertex without edges or faces still makes a reference. Index 1 has a NaN coordinate and
    // index 2 is one past the end.
    EXPECT_TRUE(make_vertex_ref(FeatureId::new_id(), d, 0).has_value());
    EXPECT_FALSE(make_vertex_ref(FeatureId::new_id(), d, 1).has_value());
    EXPECT_FALSE(make_vertex_ref(FeatureId::new_id(), d, 2).has_value());
    VertexRef ref;
    EXPECT_EQ(resolve_vertex_ref(ref, TopologyDescription{}), std::unexpected(VertexRefError::Missing));
}

// With no faces or edges stored, distance decides, and `index_at_creation` only settles a tie. The
// distances from the origin are 5, 1, 1 and 1.00005. Index 0 names an existing vertex, but not one
// of the tied ones, so that case stays ambiguous.
TEST(VertexRef, BareReferenceResolvesByDistanceThenByIndexAtCreation) {
    TopologyDescription d;
    d.vertices = {{5, 0, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 1.00005, 0}};
    VertexRef ref;
    ref.position = {0, 0, 0};
    struct Case {
        std::uint32_t index_at_creation;
        std::expected<std::uint32_t, VertexRefError> result;
    };
    // Vertices 1, 2 and 3 are equally near within 1e-4.
    for (const Case& c : {Case{2, 2u}, Case{3, 3u}, Case{1, 1u}, Case{0, std::unexpected(VertexRefError::Ambiguous)}}) {
        ref.index_at_creation = c.index_at_creation;
        EXPECT_EQ(resolve_vertex_ref(ref, d), c.result) << c.index_at_creation;
    }
    // From here vertex 0 is 1 away and the next nearest 3 away. Without a tie the stored index 2
    // has no say.
    ref.position = {4, 0, 0};
    ref.index_at_creation = 2;
    EXPECT_EQ(resolve_vertex_ref(ref, d), 0u);
}

// Vertex 0 at the origin with one edge towards each of the other vertices, edge i bounding face
// i alone, the faces planar with the given normals.
TopologyDescription fan(const std::vector<Vec3>& normals) {
    TopologyDescription d;
    d.vertices.push_back({0, 0, 0});
    for (std::size_t i = 0; i < normals.size(); ++i) {
        // Steps of one radian at height 1 keep the outer vertices apart from each other and from
        // the origin.
        d.vertices.push_back({std::cos(static_cast<double>(i)), std::sin(static_cast<double>(i)), 1});
        EdgeInfo edge;
        edge.vertices = {0, static_cast<std::uint32_t>(i + 1)};
        // Edge i names face i alone, so vertex 0 gathers all the faces while each outer vertex has
        // just one.
        edge.faces = {static_cast<std::uint32_t>(i)};
        // No direction is filled in for the edge, which leaves the face normals as the part that
        // differs between two fans of the same size.
        edge.curve = CurveKind::Other;
        d.edges.push_back(edge);
        FaceInfo face;
        face.surface = SurfaceKind::Plane;
        face.normal = normals[i];
        d.faces.push_back(face);
    }
    return d;
}

Vec3 in_plane(double angle) { return {std::cos(angle), std::sin(angle), 0}; }

TEST(VertexRef, EightFacesAreAssignedGreedilySevenExhaustively) {
    // Stored A and B; candidates c1 (0.1 from A, 0.15 from B) and c2 (0.2 from A, beyond 20
    // degrees from B). Greedy takes A-c1 first and leaves B unmatched; the exhaustive search
    // finds A-c2, B-c1.
    const Vec3 a = in_plane(0), b = in_plane(0.25), c1 = in_plane(0.1), c2 = in_plane(-0.2);
    // Five or six extras on top of the first two normals give 7 and 8 faces. The two runs take
    // both branches below only while `kVertexExhaustiveLimit` is 8, so a change of the limit needs
    // new counts here.
    for (std::size_t extras : {5u, 6u}) {
        std::vector<Vec3> stored{a, b};
        std::vector<Vec3> candidate{c1, c2};
        for (std::size_t k = 0; k < extras; ++k) {
            const double az = static_cast<double>(k) * 60 * kDeg;
            // Unit normals 30 degrees off the z axis, 60 degrees apart in azimuth. Neighbours
            // differ by about 29 degrees, and each is at least 60 degrees from the in-plane
            // normals, so an extra can pair only with its own copy and the outcome rests on A and
            // B.
            const Vec3 n{0.5 * std::cos(az), 0.5 * std::sin(az), std::sqrt(0.75)};
            stored.push_back(n);
            candidate.push_back(n);
        }
        const auto ref = make_vertex_ref(FeatureId::new_id(), fan(stored), 0);
        ASSERT_TRUE(ref.has_value());
        ASSERT_EQ(ref->faces.size(), stored.size());
        const auto result = resolve_vertex_ref(*ref, fan(candidate));
        if (stored.size() < kVertexExhaustiveLimit) {
            EXPECT_EQ(result, 0u) << stored.size() << " faces";
        } else {
            EXPECT_EQ(result, std::unexpected(VertexRefError::Missing)) << stored.size() << " faces";
        }
    }
}

TEST(VertexRef, EqualMatchesAtTheSameDistanceAreAmbiguous) {
    // Two separate fans at the same distance from the stored position.
    TopologyDescription d = fan({in_plane(0)});
    TopologyDescription second = fan({in_plane(0)});
    d.vertices.push_back({0, 0, 2});
    d.vertices.push_back({0, 0, 3});
    EdgeInfo edge = second.edges[0];
    // The copied edge still counts within its own fan, so its vertices 0 and 1 become 2 and 3, and
    // its face 0 becomes 1.
    edge.vertices = {2, 3};
    edge.faces = {1};
    d.edges.push_back(edge);
    d.faces.push_back(second.faces[0]);
    // Vertices 0 and 2 both have one edge and one face matching exactly; so do 1 and 3.
    auto ref = make_vertex_ref(FeatureId::new_id(), d, 0);
    ASSERT_TRUE(ref.has_value());
    // From (0, 0, 1) vertices 0, 1 and 2 are each 1 away, and vertex 3 is 2 away, so distance
    // cannot part vertex 0 from vertex 2.
    ref->position = {0, 0, 1};
    // There are only four vertices, so 7 names none of them and cannot break the tie. Index 2
    // below does.
    ref->index_at_creation = 7;
    EXPECT_EQ(resolve_vertex_ref(*ref, d), std::unexpected(VertexRefError::Ambiguous));
    ref->index_at_creation = 2;
    EXPECT_EQ(resolve_vertex_ref(*ref, d), 2u);
    EXPECT_EQ(vertex_ref_error_text(VertexRefError::Ambiguous), "the vertex can no longer be told from another one");
}

}  // namespace
}  // namespace cad::test
