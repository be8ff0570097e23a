#include "viewport/mesh_vertices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "scene_fixtures.h"

namespace cad {
namespace {

Vec3f v3(const float (&a)[3]) { return {a[0], a[1], a[2]}; }

// The indexed vertices as a soup, three vertices per whole triangle: what the renderer draws
// through the index list.
std::vector<FaceVertex> build_face_vertices(const BodyMesh& mesh) {
    const FaceVertices indexed = build_indexed_face_vertices(mesh);
    std::vector<FaceVertex> out;
    out.reserve(indexed.indices.size());
    for (std::uint32_t i : indexed.indices) out.push_back(indexed.vertices[i]);
    return out;
}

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

    // The indexed form's level 0 draws exactly the soup's corners, each distinct corner stored once.
    const EdgeVertices indexed = build_indexed_edge_vertices(m);
    ASSERT_FALSE(indexed.levels.empty());
    EXPECT_EQ(indexed.levels[0].first_index, 0u);
    ASSERT_EQ(indexed.levels[0].index_count, out.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        ASSERT_LT(indexed.indices[i], indexed.vertices.size());
        EXPECT_EQ(std::memcmp(&indexed.vertices[indexed.indices[i]], &out[i], sizeof(EdgeVertex)), 0) << "corner " << i;
    }

    m.edges = {{{a, b}, 1, EdgeClass::Smooth}, {{a, b, a}, 2, EdgeClass::Seam}};
    EXPECT_TRUE(build_edge_vertices(m).empty());
    EXPECT_TRUE(build_indexed_edge_vertices(m).indices.empty());
    EXPECT_TRUE(build_indexed_edge_vertices(m).levels.empty());
}

// The polylines one level draws, read back from its quads: each segment's A and B corners,
// joined where one segment's end is the next one's start.
std::vector<std::vector<Vec3f>> level_polylines(const EdgeVertices& e, const EdgeLevel& level) {
    std::vector<std::vector<Vec3f>> lines;
    for (std::uint32_t i = level.first_index; i + 6 <= level.first_index + level.index_count; i += 6) {
        const EdgeVertex& a = e.vertices[e.indices[i]];
        const EdgeVertex& b = e.vertices[e.indices[i + 5]];
        if (lines.empty() || lines.back().back() != v3(a.position)) lines.push_back({v3(a.position)});
        lines.back().push_back(v3(b.position));
    }
    return lines;
}

float distance_to_polyline(const Vec3f& p, const std::vector<Vec3f>& line) {
    float best = INFINITY;
    for (std::size_t k = 0; k + 1 < line.size(); ++k) {
        const Vec3f& a = line[k];
        const Vec3f& b = line[k + 1];
        float ab2 = 0, t = 0;
        for (int i = 0; i < 3; ++i) ab2 += (b[i] - a[i]) * (b[i] - a[i]), t += (p[i] - a[i]) * (b[i] - a[i]);
        t = ab2 > 0 ? std::clamp(t / ab2, 0.0f, 1.0f) : 0.0f;
        float d2 = 0;
        for (int i = 0; i < 3; ++i) d2 += (p[i] - a[i] - t * (b[i] - a[i])) * (p[i] - a[i] - t * (b[i] - a[i]));
        best = std::min(best, std::sqrt(d2));
    }
    return best;
}

TEST(EdgeVertices, CoarserLevelsStayWithinTheirToleranceKeepEndsAndLoopsClosed) {
    // A finely meshed circle of radius 10 (closed, 720 segments), a straight open line of many
    // collinear points, and a plain two-point segment.
    BodyMesh m;
    EdgePolyline circle{{}, 4, EdgeClass::Sharp};
    for (int k = 0; k <= 720; ++k) {
        const double t = 2 * std::numbers::pi * (k % 720) / 720;
        circle.points.push_back({static_cast<float>(10 * std::cos(t)), static_cast<float>(10 * std::sin(t)), 5});
    }
    EdgePolyline straight{{}, 5, EdgeClass::Sharp};
    for (int k = 0; k <= 50; ++k) straight.points.push_back({-10, static_cast<float>(k) * 0.2f - 5, 0});
    m.edges = {circle, straight, {{{0, 0, 0}, {3, 0, 0}}, 6, EdgeClass::Sharp}};
    const EdgeVertices e = build_indexed_edge_vertices(m);
    ASSERT_GE(e.levels.size(), 4u);
    EXPECT_EQ(e.levels[0].tolerance, 0.0f);
    EXPECT_EQ(e.levels[0].index_count, 6u * (720 + 50 + 1));
    // Every original point within the radius of the centre.
    for (const EdgePolyline& line : m.edges)
        for (const Vec3f& p : line.points) {
            float d2 = 0;
            for (int i = 0; i < 3; ++i) d2 += (p[i] - e.center[i]) * (p[i] - e.center[i]);
            EXPECT_LE(std::sqrt(d2), e.radius);
        }
    for (std::size_t l = 1; l < e.levels.size(); ++l) {
        const EdgeLevel& level = e.levels[l];
        SCOPED_TRACE(l);
        EXPECT_GT(level.tolerance, e.levels[l - 1].tolerance);
        EXPECT_LE(4 * level.index_count, 3 * e.levels[l - 1].index_count);  // a quarter fewer at least
        const auto lines = level_polylines(e, level);
        ASSERT_EQ(lines.size(), 3u);
        // The straight line is one segment from the first level on; its ends and the segment's stay.
        EXPECT_EQ(lines[1], (std::vector<Vec3f>{straight.points.front(), straight.points.back()}));
        EXPECT_EQ(lines[2], m.edges[2].points);
        // The loop still closes on its first point and mitres there.
        EXPECT_EQ(lines[0].front(), circle.points.front());
        EXPECT_EQ(lines[0].back(), circle.points.front());
        if (lines[0].size() >= 4) {
            const EdgeVertex& first = e.vertices[e.indices[level.first_index]];
            EXPECT_EQ(v3(first.prev), lines[0][lines[0].size() - 2]);
        }
        for (const Vec3f& p : circle.points) ASSERT_LE(distance_to_polyline(p, lines[0]), level.tolerance);
        for (const Vec3f& q : lines[0]) EXPECT_NE(std::ranges::find(circle.points, q), circle.points.end());
    }
    // The coarsest level is the loop at its fewest points.
    EXPECT_LE(e.levels.back().index_count, 6u * (4 + 1 + 1));

    // Only two-point segments: nothing to leave out, no coarser level.
    BodyMesh box;
    box.edges = {{{{0, 0, 0}, {1, 0, 0}}, 1, EdgeClass::Sharp}, {{{0, 0, 0}, {0, 1, 0}}, 2, EdgeClass::Sharp}};
    EXPECT_EQ(build_indexed_edge_vertices(box).levels.size(), 1u);
}

TEST(EdgeVertices, LevelChosenKeepsWithinAnEighthOfAPixelInTheSphere) {
    const std::vector<EdgeLevel> levels{{0, 60, 0}, {60, 30, 0.1f}, {90, 18, 0.2f}, {108, 12, 0.4f}, {120, 6, 0.8f}};
    const float target[3] = {0, 0, 0}, size[2] = {200, 100};
    // Orthographic, 2 units a pixel both ways in 200 x 100 pixels: an eighth of a pixel is 0.25.
    const float ortho[16] = {0.005f, 0, 0, 0, 0, 0.01f, 0, 0, 0, 0, -0.001f, 0, 0, 0, 0.5f, 1};
    // Perspective down -z from z = 100 (w = 100 - z), focal lengths 1 across and 2 up: off the
    // centre a unit moves a point by up to 200 / w pixels.
    const float persp[16] = {1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, -1, 0, 0, 0, 100};
    const float none[16] = {};
    Matrix4 doubled = Matrix4::identity();
    doubled.m[0] = doubled.m[5] = doubled.m[10] = 2;
    struct Case {
        const char* what;
        const float (*view_proj)[16];
        Matrix4 placement;
        float radius;
        std::size_t level;
    };
    const Case cases[] = {
        {"orthographic: up to 0.25", &ortho, Matrix4::identity(), 10, 2},
        {"orthographic, the body drawn twice its size", &ortho, doubled, 10, 1},
        {"perspective, near: 200 / 90 pixels a unit", &persp, Matrix4::identity(), 10, 0},
        {"perspective, 999 away: 0.2 pixels a unit", &persp, test::translation(0, 0, -900), 1, 3},
        {"perspective, the sphere reaching past the eye", &persp, test::translation(0, 0, 95), 10, 0},
        {"perspective, behind the eye", &persp, test::translation(0, 0, 300), 1, 0},
        {"a degenerate view", &none, Matrix4::identity(), 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(edge_level_for(levels, {0, 0, 0}, c.radius, c.placement, *c.view_proj, target, size), c.level)
            << c.what;
    }
    EXPECT_EQ(edge_level_for(std::span(levels).first(1), {0, 0, 0}, 1, Matrix4::identity(), ortho, target, size), 0u);
    // The camera target is subtracted first: the same view of a body 1000 to the right.
    const float moved[3] = {1000, 0, 0};
    EXPECT_EQ(edge_level_for(levels, {0, 0, 0}, 1, test::translation(1000, 0, -900), persp, moved, size), 3u);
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
