#include "viewport/mesh_vertices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "scene_fixtures.h"

namespace cad {
namespace {

Vec3f v3(const float (&a)[3]) { return {a[0], a[1], a[2]}; }

TEST(FaceVertices, TriangleSoupWithDefaultsForShortLists) {
    BodyMesh m;
    m.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    m.normals = {{1, 0, 0}, {0, 1, 0}};    // shorter than the positions
    m.indices = {0, 1, 2, 2, 1, 3, 0, 1};  // two whole triangles and two trailing indices
    m.face_ids = {7};                      // shorter than the triangles
    auto out = build_face_vertices(m);
    ASSERT_EQ(out.size(), 6u);
    EXPECT_EQ(v3(out[1].normal), (Vec3f{0, 1, 0}));
    EXPECT_EQ(v3(out[2].normal), (Vec3f{0, 0, 1}));
    EXPECT_EQ(v3(out[5].position), (Vec3f{1, 1, 0}));
    EXPECT_EQ(out[0].face_id, 7u);
    EXPECT_EQ(out[3].face_id, 0u);

    m.indices = {0, 1};
    EXPECT_TRUE(build_face_vertices(m).empty());
    m.indices = {0, 1, 99, 0, 1, 2};  // a triangle reaching past the positions is left out
    out = build_face_vertices(m);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].face_id, 0u);
}

TEST(FaceVertices, IndexedCornersAreSharedWithinAFaceAndSplitBetweenFaces) {
    // Two triangles of face 3 share an edge; a third, of face 4, reuses one of its positions and
    // then face 3 meets that position again.
    BodyMesh m;
    m.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}};
    m.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {1, 0, 0}};
    m.indices = {0, 1, 2, 2, 1, 3, 3, 1, 4, 1, 9, 0, 4, 3, 1};
    m.face_ids = {3, 3, 4, 3, 3};
    const FaceVertices out = build_indexed_face_vertices(m);
    // The fourth triangle reaches past the positions and is left out.
    EXPECT_EQ(out.indices, (std::vector<std::uint32_t>{0, 1, 2, 2, 1, 3, 4, 5, 6, 7, 3, 1}));
    ASSERT_EQ(out.vertices.size(), 8u);
    EXPECT_EQ(v3(out.vertices[4].position), (Vec3f{1, 1, 0}));  // position 3 again, for face 4
    EXPECT_EQ(out.vertices[4].face_id, 4u);
    EXPECT_EQ(out.vertices[3].face_id, 3u);
    EXPECT_EQ(v3(out.vertices[7].normal), (Vec3f{1, 0, 0}));  // position 4 for face 3: its own vertex
}

TEST(EdgeVertices, ClosedPolylineWrapsItsNeighboursOpenOneCapsBothEnds) {
    const Vec3f a{0, 0, 0}, b{1, 0, 0}, c{0.5f, 0.866f, 0};
    BodyMesh m;
    m.edges = {{{a, b, c, a}, 5, EdgeClass::Sharp},
               {{a, b}, 6, EdgeClass::Sharp},
               {{a, b, c}, 7, EdgeClass::Smooth},
               {{a, c}, 8, EdgeClass::Seam},
               {{a}, 9, EdgeClass::Sharp}};
    auto out = build_edge_vertices(m);
    ASSERT_EQ(out.size(), 6u * 3 + 6u);
    // Segment 0 of the closed triangle: its previous point is p[n-2] = c, not a itself.
    EXPECT_EQ(v3(out[0].prev), c);
    EXPECT_EQ(v3(out[0].next), b);
    // The last segment (c -> a): its end looks on to p[1] = b, so the join at a mitres too.
    EXPECT_EQ(v3(out[17].position), a);
    EXPECT_EQ(v3(out[17].next), b);
    EXPECT_EQ(v3(out[17].prev), c);
    // Corner order (A-, A+, B-), (B-, A+, B+).
    const float sides[6] = {-1, 1, -1, -1, 1, 1}, corners[6] = {0, 0, 1, 1, 0, 1};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(out[i].side, sides[i]);
        EXPECT_EQ(out[i].corner, corners[i]);
        EXPECT_EQ(out[i].edge_id, 5u);
    }
    // The open two-point polyline: prev equals its start and next its end (two round caps).
    const EdgeVertex* open = &out[18];
    EXPECT_EQ(v3(open[0].prev), a);
    EXPECT_EQ(v3(open[0].position), a);
    EXPECT_EQ(v3(open[5].next), b);
    EXPECT_EQ(v3(open[5].position), b);
    EXPECT_EQ(open[0].edge_id, 6u);

    // The indexed form draws exactly the soup's corners, each distinct corner stored once.
    const EdgeVertices indexed = build_indexed_edge_vertices(m);
    ASSERT_EQ(indexed.indices.size(), out.size());
    EXPECT_EQ(indexed.vertices.size(), out.size() / 6 * 4);
    for (std::size_t i = 0; i < out.size(); ++i) {
        ASSERT_LT(indexed.indices[i], indexed.vertices.size());
        EXPECT_EQ(std::memcmp(&indexed.vertices[indexed.indices[i]], &out[i], sizeof(EdgeVertex)), 0) << "corner " << i;
    }

    m.edges = {{{a, b}, 1, EdgeClass::Smooth}, {{a, b, a}, 2, EdgeClass::Seam}};
    EXPECT_TRUE(build_edge_vertices(m).empty());
    EXPECT_TRUE(build_indexed_edge_vertices(m).indices.empty());
}

TEST(EdgeVertices, NanPointKeepsAPolylineOpen) {
    const float nan = std::nanf("");
    std::vector<Vec3f> pts{{nan, 0, 0}, {1, 0, 0}, {1, 1, 0}, {nan, 0, 0}};
    std::vector<EdgeVertex> out;
    append_polyline_vertices(pts, 3, out);
    ASSERT_EQ(out.size(), 18u);
    EXPECT_TRUE(std::isnan(out[0].prev[0]));  // prev = A itself, an open start
    EXPECT_EQ(out[0].prev[1], 0.0f);
    EXPECT_TRUE(std::isnan(out[17].next[0]));  // next = B itself, an open end
}

TEST(LineVertices, GridTriadAndAnnotations) {
    auto g = grid_vertices();
    ASSERT_EQ(g.size(), kGridVertexCount);
    EXPECT_EQ(v3(g[0].position), (Vec3f{-200, -200, 0}));
    EXPECT_EQ(v3(g[1].position), (Vec3f{-200, 200, 0}));
    EXPECT_EQ(v3(g[2].position), (Vec3f{-200, -200, 0}));
    EXPECT_EQ(v3(g[3].position), (Vec3f{200, -200, 0}));
    EXPECT_EQ(v3(g[83].position), (Vec3f{200, 200, 0}));
    for (int i = 0; i < 84; ++i) EXPECT_EQ(g[i].grid, 1.0f);
    EXPECT_EQ(v3(g[85].position), (Vec3f{30, 0, 0}));
    EXPECT_EQ(v3(g[85].color), (Vec3f{0.863f, 0.314f, 0.314f}));
    EXPECT_EQ(v3(g[87].color), (Vec3f{0.353f, 0.784f, 0.353f}));
    EXPECT_EQ(v3(g[89].position), (Vec3f{0, 0, 30}));
    EXPECT_EQ(g[89].grid, 0.0f);

    std::vector<AnnotationSegment> segs{{{1, 2, 3}, {4, 5, 6}, {1, 0, 0}}, {{7, 8, 9}, {0, 0, 0}, {0, 1, 0}}};
    auto l = collect_line_vertices(segs);
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(v3(l[1].position), (Vec3f{4, 5, 6}));
    EXPECT_EQ(v3(l[2].color), (Vec3f{0, 1, 0}));
    EXPECT_EQ(l[3].grid, 0.0f);
}

}  // namespace
}  // namespace cad
