#include "viewport/section_clip.h"

#include <gtest/gtest.h>

#include "scene_fixtures.h"

namespace cad {
namespace {

const Plane kXY{};  // normal +Z through the origin

// Triangle j of the input lies with all three corners at height z[j] (or spans heights when lo
// and hi differ); face id 100 + j.
BodyMesh triangles_at(const std::vector<std::pair<float, float>>& heights) {
    BodyMesh m;
    std::uint32_t j = 0;
    for (auto [lo, hi] : heights) {
        auto s = static_cast<std::uint32_t>(m.positions.size());
        m.positions.insert(m.positions.end(), {{0, 0, lo}, {1, 0, lo}, {0, 1, hi}});
        m.normals.insert(m.normals.end(), {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}});
        m.indices.insert(m.indices.end(), {s, s + 1, s + 2});
        m.face_ids.push_back(100 + j++);
    }
    m.deflection = 0.25;
    return m;
}

std::vector<std::uint32_t> face_ids(const BodyMesh& m) { return m.face_ids; }

TEST(SectionClip, KeepsWholeTrianglesOnTheKeptSideWithinTolerance) {
    BodyMesh in = triangles_at({{1, 1}, {-1e-10f, 1}, {-1e-8f, 1}, {-1, 1}, {-1, -1}, {0, 0}});
    in.cap_face_ids = {5, 6};
    BodyMesh pos = clip_mesh_by_plane(in, kXY, true);
    EXPECT_EQ(face_ids(pos), (std::vector<std::uint32_t>{100, 101, 105}));
    BodyMesh neg = clip_mesh_by_plane(in, kXY, false);
    EXPECT_EQ(face_ids(neg), (std::vector<std::uint32_t>{104, 105}));  // crossing ones in neither
    // A triangle soup: three fresh vertices per triangle, indices 0, 1, 2, 3, ...
    ASSERT_EQ(pos.positions.size(), 9u);
    EXPECT_EQ(pos.indices, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(pos.positions[3], in.positions[3]);
    EXPECT_EQ(pos.normals.size(), 9u);
    EXPECT_TRUE(pos.cap_face_ids.empty());
    EXPECT_EQ(pos.deflection, 0.25);
    EXPECT_EQ(in.face_ids.size(), 6u);  // input untouched
}

TEST(SectionClip, DropsDegenerateBrokenAndTrailingTriangles) {
    BodyMesh in = triangles_at({{1, 1}, {1, 1}, {1, 1}, {1, 1}});
    in.positions[4] = {2, 0, 1};  // triangle 1: three collinear corners
    in.positions[5] = {4, 0, 1};
    in.positions[7] = {5e-4f, 0, 1};  // triangle 2: doubled area 2.5e-7 mm^2, a sliver
    in.positions[8] = {0, 5e-4f, 1};
    in.positions[10] = {2e-3f, 0, 1};  // triangle 3: doubled area 4e-6 mm^2, kept
    in.positions[11] = {0, 2e-3f, 1};
    BodyMesh out = clip_mesh_by_plane(in, kXY, true);
    EXPECT_EQ(face_ids(out), (std::vector<std::uint32_t>{100, 103}));

    BodyMesh bad = triangles_at({{1, 1}, {1, 1}});
    bad.indices[4] = 99;    // out of range
    bad.normals.resize(1);  // fewer normals than positions
    bad.face_ids.clear();   // fewer face ids than triangles
    out = clip_mesh_by_plane(bad, kXY, true);
    ASSERT_EQ(out.face_ids, (std::vector<std::uint32_t>{0}));
    EXPECT_EQ(out.normals[0], (Vec3f{0, 0, 1}));
    EXPECT_EQ(out.normals[1], (Vec3f{0, 0, 1}));

    BodyMesh seven = triangles_at({{1, 1}, {1, 1}, {1, 1}});
    seven.indices.resize(7);
    EXPECT_EQ(clip_mesh_by_plane(seven, kXY, true).face_ids.size(), 2u);
    BodyMesh two = triangles_at({{1, 1}});
    two.indices.resize(2);
    two.edges.push_back({{{0, 0, 1}, {1, 0, 1}}, 3, EdgeClass::Sharp});
    out = clip_mesh_by_plane(two, kXY, true);
    EXPECT_TRUE(out.positions.empty() && out.indices.empty() && out.face_ids.empty() && out.normals.empty());
    EXPECT_EQ(out.edges.size(), 1u);  // polylines are still filtered
}

TEST(SectionClip, PolylinesSurviveOnlyWhollyOnTheKeptSide) {
    BodyMesh in;
    in.edges = {
        {{{0, 0, 1}, {1, 0, 2}}, 1, EdgeClass::Sharp},
        {{{0, 0, 1}, {1, 0, -0.5f}, {2, 0, 1}}, 2, EdgeClass::Sharp},  // dips below and comes back
        {{}, 3, EdgeClass::Sharp},
        {{{0, 0, 0}}, 4, EdgeClass::Seam},
    };
    BodyMesh out = clip_mesh_by_plane(in, kXY, true);
    ASSERT_EQ(out.edges.size(), 2u);
    EXPECT_EQ(out.edges[0], in.edges[0]);
    EXPECT_EQ(out.edges[1], in.edges[3]);
    EXPECT_EQ(clip_mesh_by_plane(in, kXY, false).edges.size(), 1u);
}

TEST(SectionClip, ParallelAxesKeepNothingAndOffsetPlanesWork) {
    BodyMesh in = triangles_at({{1, 1}, {-1, -1}});
    in.edges = {{{{0, 0, 1}, {1, 0, 1}}, 1, EdgeClass::Sharp}};
    Plane flat{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    for (bool keep : {true, false}) {
        BodyMesh out = clip_mesh_by_plane(in, flat, keep);
        EXPECT_TRUE(out.face_ids.empty());
        EXPECT_TRUE(out.edges.empty());
    }
    // A plane x = 0.5 with normal -X (y_axis x x_axis order reversed) keeps the x <= 0.5 side.
    Plane side{{0.5, 0, 0}, {0, 0, 1}, {0, 1, 0}};
    auto shared = std::make_shared<const BodyMesh>(in);
    EXPECT_TRUE(clip_mesh_by_plane(*shared, side, true).face_ids.empty());
    EXPECT_TRUE(clip_mesh_by_plane(*shared, side, false).face_ids.empty());
    Plane far_side{{5, 0, 0}, {0, 0, 1}, {0, 1, 0}};
    EXPECT_EQ(clip_mesh_by_plane(*shared, far_side, true).face_ids.size(), 2u);
}

}  // namespace
}  // namespace cad
