// The CPU side of silhouettes: candidate edges of a mesh (cube diagonals, third triangles, edges
// between faces, welded seams, folds a sharp edge draws), their layout for the GPU (rows, zero
// point, ascending point lists), the cluster bounds never culling a cluster that holds a
// silhouette edge while culling most of a sphere, the per-candidate quads of the kept clusters
// (never dropping a silhouette, dropping most of the rest), the per-instance state that recomputes
// only on a changed mesh-space view, the view vector under placements, and the padded sizes of the
// GPU buffers. What the GPU draws from them is checked in renderer_test.cpp.

#include "viewport/silhouette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <random>

#include "scene_fixtures.h"
#include "viewport/silhouette_gpu.h"

namespace cad {
namespace {

// A UV sphere of radius 50 with n rings of n quads, one face.
BodyMesh sphere(std::uint32_t n) {
    BodyMesh m;
    for (std::uint32_t i = 0; i <= n; ++i) {
        const double theta = std::numbers::pi * i / n;
        for (std::uint32_t j = 0; j < n; ++j) {
            const double phi = 2 * std::numbers::pi * j / n;
            m.positions.push_back({static_cast<float>(50 * std::sin(theta) * std::cos(phi)),
                                   static_cast<float>(50 * std::sin(theta) * std::sin(phi)),
                                   static_cast<float>(50 * std::cos(theta))});
        }
    }
    for (std::uint32_t i = 0; i < n; ++i) {
        for (std::uint32_t j = 0; j < n; ++j) {
            std::uint32_t a = i * n + j, b = i * n + (j + 1) % n, c = a + n, d = b + n;
            m.indices.insert(m.indices.end(), {a, c, d, a, d, b});
            m.face_ids.insert(m.face_ids.end(), {0, 0});
        }
    }
    return m;
}

Vec3 to_vec3(const Vec3f& v) { return {v[0], v[1], v[2]}; }

// The candidate test as the silhouette program runs it, in f32.
bool is_silhouette(const SilhouetteLayout& l, const std::array<std::uint32_t, 4>& c, const Vec3f& view, bool ortho) {
    auto p = [&](std::uint32_t row) { return Vec3f{l.points[row][0], l.points[row][1], l.points[row][2]}; };
    Vec3f pa = p(c[0]), pb = p(c[1]), d = view;
    if (!ortho) d = {(pa[0] + pb[0]) / 2 - view[0], (pa[1] + pb[1]) / 2 - view[1], (pa[2] + pb[2]) / 2 - view[2]};
    auto dot = [&](const Vec3f& n) { return n[0] * d[0] + n[1] * d[1] + n[2] * d[2]; };
    return dot(p(c[2])) * dot(p(c[3])) < 0;
}

TEST(SilhouetteCandidates, CubeDiagonalsOnly) {
    auto cube = test::box_mesh({0, 0, 0}, {10, 10, 10});
    SilhouetteData d = build_silhouette_data(*cube);
    ASSERT_EQ(d.candidates.size(), 6u);
    for (const auto& c : d.candidates) {
        EXPECT_EQ(cube->face_ids[c[2]], cube->face_ids[c[3]]);
        EXPECT_LT(c[0], c[1]);
    }
}

TEST(SilhouetteCandidates, ThirdTrianglesAndOtherFacesAreNotPaired) {
    BodyMesh m;
    m.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1}, {0, -1, 0}};
    // Triangles 0 and 1 share (0, 1); triangle 2 is a third one on it.
    m.indices = {0, 1, 2, 1, 0, 3, 0, 1, 4};
    m.face_ids = {1, 1, 1};
    SilhouetteData d = build_silhouette_data(m);
    ASSERT_EQ(d.candidates.size(), 1u);
    EXPECT_EQ(d.candidates[0], (std::array<std::uint32_t, 4>{0, 1, 0, 1}));
    ASSERT_EQ(d.triangle_normals.size(), 3u);
    EXPECT_EQ(d.triangle_normals[0], (Vec3f{0, 0, 1}));

    m.face_ids = {1, 2, 1};  // between different faces: left to the model edges
    EXPECT_TRUE(build_silhouette_data(m).candidates.empty());
    m.indices = {0, 1};
    d = build_silhouette_data(m);
    EXPECT_TRUE(d.positions.empty() && d.triangle_normals.empty() && d.candidates.empty());
    EXPECT_TRUE(silhouette_layout(d).clusters.empty());
}

TEST(SilhouetteCandidates, RepeatedVerticesOfOneFaceJoinAcrossItsSeam) {
    // Two triangles of one face that meet through repeated vertices (3 and 4 sit where 0 and 1
    // are), as along the seam of a cylinder's triangulation; under another face id they stay apart.
    BodyMesh m;
    m.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 1}, {0, 0, 0}, {1, 0, 0}, {0, -1, 1}};
    m.indices = {0, 1, 2, 4, 3, 5};
    m.face_ids = {6, 6};
    SilhouetteData d = build_silhouette_data(m);
    ASSERT_EQ(d.candidates.size(), 1u);
    EXPECT_EQ(d.candidates[0], (std::array<std::uint32_t, 4>{0, 1, 0, 1}));
    // Normals (0, -1, 1) and (0, 1, 1): along Z both face one way, along Y opposite ways. The
    // cluster's cone (45 degrees about +Z) says as much before the GPU looks.
    SilhouetteLayout l = silhouette_layout(d);
    ASSERT_EQ(l.clusters.size(), 1u);
    EXPECT_NEAR(l.clusters[0].spread, std::numbers::pi / 4, 1e-9);
    EXPECT_FALSE(silhouette_cluster_may_hold(l.clusters[0], {0, 0, 1}, true));
    EXPECT_FALSE(silhouette_cluster_may_hold(l.clusters[0], {0, 0.5f, -1}, true));
    EXPECT_TRUE(silhouette_cluster_may_hold(l.clusters[0], {0, 1, 0}, true));
    EXPECT_TRUE(silhouette_cluster_may_hold(l.clusters[0], {0, 0, -0.5f}, false));  // the eye at the points
    m.face_ids = {6, 7};
    EXPECT_TRUE(build_silhouette_data(m).candidates.empty());
}

TEST(SilhouetteCandidates, AFoldThatASharpEdgeDrawsIsNoCandidate) {
    // Two triangles of one face folded along (0,0,0)-(1,0,0), each with corners of its own, as a
    // wall drawn with its corner edges: the edge line stands for the fold in every view. Only a
    // sharp polyline covering that very segment, either way round, takes the candidate away.
    BodyMesh m;
    m.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 1}, {1, 0, 0}, {0, 0, 0}, {0, -1, 1}};
    m.indices = {0, 1, 2, 3, 4, 5};
    m.face_ids = {3, 3};
    struct Case {
        const char* what;
        std::vector<Vec3f> line;
        EdgeClass kind;
        bool candidate;
    };
    const Case cases[] = {
        {"the fold, drawn", {{0, 0, 0}, {1, 0, 0}}, EdgeClass::Sharp, false},
        {"the fold, drawn the other way", {{1, 0, 0}, {0, 0, 0}}, EdgeClass::Sharp, false},
        {"a polyline through the fold", {{0, 1, 1}, {0, 0, 0}, {1, 0, 0}, {1, 1, 1}}, EdgeClass::Sharp, false},
        {"the fold as a seam, not drawn", {{0, 0, 0}, {1, 0, 0}}, EdgeClass::Seam, true},
        {"half the fold", {{0, 0, 0}, {0.5f, 0, 0}}, EdgeClass::Sharp, true},
        {"another segment", {{0, 0, 0}, {0, 1, 1}}, EdgeClass::Sharp, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m.edges = {EdgePolyline{c.line, 0, c.kind}};
        EXPECT_EQ(build_silhouette_data(m).candidates.size(), c.candidate ? 1u : 0u);
    }
}

TEST(SilhouetteCandidates, ALargeMeshSearchedFaceByFaceGivesTheCandidatesOfOneSearch) {
    // Four spheres of 8,192 triangles, each a face of its own vertices, are searched a run of
    // faces to a thread. The same mesh with one more triangle of the first face at its end (its
    // own corners, no edge shared) keeps that face in two places and is searched in one go: both
    // must give the very candidates in the very order, the last triangle adding none.
    BodyMesh m;
    for (std::uint32_t f = 0; f < 4; ++f) {
        const BodyMesh s = sphere(64);
        const auto base = static_cast<std::uint32_t>(m.positions.size());
        for (const Vec3f& p : s.positions) m.positions.push_back({p[0] + 120.0f * f, p[1], p[2]});
        for (std::uint32_t i : s.indices) m.indices.push_back(base + i);
        m.face_ids.insert(m.face_ids.end(), s.face_ids.size(), f);
    }
    const SilhouetteData apart = build_silhouette_data(m);
    ASSERT_GT(apart.candidates.size(), 4u * 8000u);

    const auto base = static_cast<std::uint32_t>(m.positions.size());
    m.positions.insert(m.positions.end(), {{0, 0, 200}, {1, 0, 200}, {0, 1, 200}});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
    m.face_ids.push_back(0);
    const SilhouetteData whole = build_silhouette_data(m);
    EXPECT_EQ(whole.candidates, apart.candidates);
}

TEST(SilhouetteLayout, RowsPointListsAndTheZeroPoint) {
    SilhouetteData d = build_silhouette_data(*test::prism_side_mesh(40, 10, 0, 20));
    d.candidates.push_back({3, 99, 0, 1});  // an end beyond the positions reads the zero point
    SilhouetteLayout l = silhouette_layout(d);
    const auto count = static_cast<std::uint32_t>(d.positions.size());
    ASSERT_EQ(l.points.size(), count + 1 + d.triangle_normals.size());
    EXPECT_EQ(l.points[count], (std::array<float, 4>{0, 0, 0, 0}));
    EXPECT_EQ(l.points[count + 1 + 5][1], d.triangle_normals[5][1]);
    ASSERT_EQ(l.candidates.size(), d.candidates.size());
    ASSERT_EQ(l.clusters.size(), (l.candidates.size() + kSilhouetteClusterSize - 1) / kSilhouetteClusterSize);

    // Every candidate once in the list of each of its ends, lists ascending; the reordering keeps
    // each candidate's ends and triangles.
    std::vector<int> listed(l.candidates.size(), 0);
    for (std::uint32_t row = 0; row <= count; ++row) {
        for (std::uint32_t r = l.adjacency[row]; r < l.adjacency[row + 1]; ++r) {
            const std::uint32_t c = l.adjacency[r];
            EXPECT_TRUE(l.candidates[c][0] == row || l.candidates[c][1] == row);
            if (r > l.adjacency[row]) {
                EXPECT_LT(l.adjacency[r - 1], c);
            }
            ++listed[c];
        }
    }
    for (int n : listed) EXPECT_EQ(n, 2);
    EXPECT_EQ(l.adjacency[count + 1], l.adjacency.size());
    int beyond = 0;
    for (const auto& c : l.candidates) {
        beyond += c[1] == count ? 1 : 0;
        EXPECT_GT(c[2], count);
        EXPECT_LT(c[0], c[1]);
    }
    EXPECT_EQ(beyond, 1);
}

TEST(SilhouetteClusters, NeverCullASilhouetteAndCullMostOfASphere) {
    SilhouetteLayout l = silhouette_layout(build_silhouette_data(sphere(120)));
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(-1, 1);
    std::size_t kept_far = 0, total_far = 0;
    for (int trial = 0; trial < 60; ++trial) {
        Vec3f dir{unit(rng), unit(rng), unit(rng)};
        // Orthographic, then eyes from far away to just outside the surface, and one inside.
        struct View {
            Vec3f v;
            bool ortho;
            bool far;
        } views[] = {{dir, true, true},
                     {{dir[0] * 900, dir[1] * 900, dir[2] * 900}, false, true},
                     {{dir[0] * 80, dir[1] * 80, dir[2] * 80}, false, false},
                     {{dir[0] * 52, dir[1] * 52, dir[2] * 52}, false, false},
                     {{dir[0] * 10, dir[1] * 10, dir[2] * 10}, false, false}};
        for (const View& view : views) {
            std::size_t silhouettes = 0;
            for (std::size_t k = 0; k < l.clusters.size(); ++k) {
                const bool kept = silhouette_cluster_may_hold(l.clusters[k], view.v, view.ortho);
                const std::size_t first = k * kSilhouetteClusterSize;
                const std::size_t last = std::min(first + kSilhouetteClusterSize, l.candidates.size());
                for (std::size_t c = first; c < last; ++c) {
                    if (!is_silhouette(l, l.candidates[c], view.v, view.ortho)) continue;
                    ++silhouettes;
                    ASSERT_TRUE(kept) << "trial " << trial << " cluster " << k << " view " << view.v[0] << ","
                                      << view.v[1] << "," << view.v[2] << (view.ortho ? " ortho" : " eye");
                }
                if (view.far) {
                    kept_far += kept ? last - first : 0;
                    total_far += last - first;
                }
            }
            if (view.ortho || norm(to_vec3(view.v)) > 50) {
                EXPECT_GT(silhouettes, 0u);
            }
        }
    }
    // From outside, the outline's clusters are a small share of the sphere.
    EXPECT_LT(static_cast<double>(kept_far), 0.3 * static_cast<double>(total_far));
}

TEST(SilhouetteQuads, KeepEverySilhouetteOfTheRunsAndDropMostOfTheRest) {
    SilhouetteLayout l = silhouette_layout(build_silhouette_data(sphere(120)));
    const auto n = static_cast<std::uint32_t>(l.candidates.size());
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> unit(-1, 1);
    std::size_t in_runs = 0, quads = 0;
    std::vector<std::uint32_t> indices;
    for (int trial = 0; trial < 40; ++trial) {
        const Vec3f dir{unit(rng), unit(rng), unit(rng)};
        // Eyes far, near and grazing the surface, and views along awkward directions: on an axis
        // and exactly edge-on to rings of the sphere.
        const std::pair<Vec3f, bool> views[] = {{dir, true},
                                                {{dir[0] * 900, dir[1] * 900, dir[2] * 900}, false},
                                                {{dir[0] * 50.01f, dir[1] * 50.01f, dir[2] * 50.01f}, false},
                                                {{0, 0, 1}, true},
                                                {{1, 0, 0}, true},
                                                {{0, -300, 0}, false}};
        for (const auto& [view, ortho] : views) {
            SilhouetteState s;
            update_silhouettes(s, l.clusters, n, 1, 16, view, ortho);
            silhouette_quad_indices(s, l.points, l.candidates, indices);
            ASSERT_EQ(indices.size() % kSilhouetteQuadVertices, 0u);
            std::vector<bool> drawn(n, false);
            for (std::size_t i = 0; i < indices.size(); i += kSilhouetteQuadVertices) {
                const std::uint32_t c = indices[i] / kSilhouetteQuadVertices;
                constexpr std::uint32_t kCorner[6] = {0, 1, 2, 2, 1, 5};
                for (std::uint32_t k = 0; k < kSilhouetteQuadVertices; ++k)
                    ASSERT_EQ(indices[i + k], c * 6 + kCorner[k]);
                if (i > 0) {
                    ASSERT_GT(indices[i], indices[i - 1]);
                }  // the order of the runs
                drawn[c] = true;
            }
            for (std::size_t r = 0; r < s.firsts.size(); ++r) {
                const std::uint32_t first = static_cast<std::uint32_t>(s.firsts[r]) / kSilhouetteQuadVertices;
                const std::uint32_t last = first + static_cast<std::uint32_t>(s.counts[r]) / kSilhouetteQuadVertices;
                for (std::uint32_t c = first; c < last; ++c) {
                    if (is_silhouette(l, l.candidates[c], view, ortho)) {
                        ASSERT_TRUE(drawn[c]) << "trial " << trial << " candidate " << c << " view " << view[0] << ","
                                              << view[1] << "," << view[2] << (ortho ? " ortho" : " eye");
                    }
                }
                in_runs += last - first;
            }
            for (std::uint32_t c = 0; c < n; ++c) quads += drawn[c] ? 1 : 0;
        }
    }
    // The quads left are the outline's neighbourhood, a small share of the clusters kept.
    EXPECT_LT(static_cast<double>(quads), 0.1 * static_cast<double>(in_runs)) << quads << " of " << in_runs;

    SilhouetteState never;
    silhouette_quad_indices(never, l.points, l.candidates, indices);
    EXPECT_TRUE(indices.empty());
}

TEST(SilhouetteQuads, KeepCandidatesTheProgramsRoundingMayTurnIntoSilhouettes) {
    // A ridge of two triangles, turned off the axes, seen from far away almost in the plane of
    // one of them: the f32 test's rounding decides which way that triangle faces, and whatever
    // it decides, the quad must be there to draw.
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> unit(-1, 1);
    int decided_by_rounding = 0;
    for (int trial = 0; trial < 400; ++trial) {
        const Vec3 axis = normalized(Vec3{unit(rng), unit(rng), unit(rng)});
        const double angle = 3 * unit(rng);
        auto turned = [&](const Vec3& p) {  // Rodrigues' rotation
            const Vec3 k = axis;
            return p * std::cos(angle) + cross(k, p) * std::sin(angle) + k * (dot(k, p) * (1 - std::cos(angle)));
        };
        auto f = [](const Vec3& p) { return Vec3f{float(p[0]), float(p[1]), float(p[2])}; };
        BodyMesh ridge;
        for (const Vec3& p : {Vec3{0, 0, 0}, Vec3{10, 0, 0}, Vec3{5, 10, 0}, Vec3{5, -10, 3}})
            ridge.positions.push_back(f(turned(p)));
        ridge.indices = {0, 1, 2, 1, 0, 3};
        ridge.face_ids = {0, 0};
        SilhouetteLayout l = silhouette_layout(build_silhouette_data(ridge));
        ASSERT_EQ(l.candidates.size(), 1u);
        const double reach = 1e5, off = 0.005 * unit(rng);
        const Vec3f eye = f(turned(Vec3{5 + reach * unit(rng), reach * (1 + unit(rng)), off}));
        SilhouetteState s;
        update_silhouettes(s, l.clusters, 1, 1, 4, eye, false);
        std::vector<std::uint32_t> indices;
        silhouette_quad_indices(s, l.points, l.candidates, indices);
        // The exact test, for counting the cases where rounding matters.
        const auto& c = l.candidates[0];
        auto row = [&](std::uint32_t r) { return Vec3{l.points[r][0], l.points[r][1], l.points[r][2]}; };
        const Vec3 d = (row(c[0]) + row(c[1])) * 0.5 - Vec3{eye[0], eye[1], eye[2]};
        const bool exact = dot(row(c[2]), d) * dot(row(c[3]), d) < 0;
        const bool rounded = is_silhouette(l, c, eye, false);
        decided_by_rounding += exact != rounded ? 1 : 0;
        if (rounded) {
            EXPECT_EQ(indices.size(), kSilhouetteQuadVertices) << "trial " << trial;
        }
    }
    EXPECT_GT(decided_by_rounding, 20);  // the fixture does reach the rounding
}

TEST(SilhouetteClusters, BoundsOfDegenerateClusters) {
    SilhouetteCluster flat;  // no normal at all: never a silhouette
    flat.spread = -1;
    EXPECT_FALSE(silhouette_cluster_may_hold(flat, {0, 0, 1}, true));
    SilhouetteCluster open;
    open.spread = std::numbers::pi;
    EXPECT_TRUE(silhouette_cluster_may_hold(open, {0, 0, 1}, true));
    SilhouetteCluster tight;
    tight.axis = {0, 0, 1};
    tight.spread = 0.1;
    tight.radius = 1;
    EXPECT_FALSE(silhouette_cluster_may_hold(tight, {0, 0, 0}, true));  // every dot product is zero
    EXPECT_TRUE(silhouette_cluster_may_hold(tight, {INFINITY, 0, 1}, true));
    EXPECT_TRUE(silhouette_cluster_may_hold(tight, {0.5f, 0, 0}, false));  // the eye inside the sphere
    EXPECT_FALSE(silhouette_cluster_may_hold(tight, {0, 0, 100}, false));
    EXPECT_TRUE(silhouette_cluster_may_hold(tight, {100, 0, 0}, false));
}

TEST(SilhouetteState, RecomputesOnlyWhenTheMeshSpaceViewChanges) {
    SilhouetteLayout l = silhouette_layout(build_silhouette_data(sphere(40)));
    const auto n = static_cast<std::uint32_t>(l.candidates.size());
    SilhouetteState s;
    Vec3f eye{0, -300, 10};
    EXPECT_TRUE(update_silhouettes(s, l.clusters, n, 1, 16, eye, false));
    EXPECT_EQ(s.projection, SilhouetteProjection::Perspective);
    ASSERT_FALSE(s.counts.empty());
    std::int64_t vertices = 0;
    for (std::size_t i = 0; i < s.counts.size(); ++i) {
        vertices += s.counts[i];
        EXPECT_EQ(s.firsts[i] % static_cast<std::int32_t>(kSilhouetteQuadVertices), 0);
        if (i > 0) {
            EXPECT_GT(s.firsts[i], s.firsts[i - 1] + s.counts[i - 1]);  // neighbouring runs merged
        }
    }
    EXPECT_EQ(vertices, std::int64_t{s.candidates_drawn} * kSilhouetteQuadVertices);
    EXPECT_LT(s.candidates_drawn, n);
    const auto drawn = s.candidates_drawn;

    EXPECT_FALSE(update_silhouettes(s, l.clusters, n, 1, 16, eye, false));
    EXPECT_TRUE(update_silhouettes(s, l.clusters, n, 1, 16, {0, -300, std::nextafter(10.0f, 11.0f)}, false));
    EXPECT_TRUE(update_silhouettes(s, l.clusters, n, 1, 16, {0, -300, 10}, false));
    EXPECT_EQ(s.candidates_drawn, drawn);
    EXPECT_TRUE(update_silhouettes(s, l.clusters, n, 2, 16, eye, false));  // another mesh entry
    EXPECT_TRUE(update_silhouettes(s, l.clusters, n, 2, 17, eye, false));
    EXPECT_TRUE(update_silhouettes(s, l.clusters, n, 2, 17, eye, true));
    EXPECT_EQ(s.projection, SilhouetteProjection::Orthographic);

    EXPECT_FALSE(update_silhouettes(s, {}, 0, 3, 4, eye, true));
    EXPECT_TRUE(s.counts.empty() && s.firsts.empty());
    EXPECT_EQ(s.candidates_drawn, 0u);
    EXPECT_EQ(s.mesh_identity, 2u);  // state left as it was
}

TEST(SilhouetteView, PlacementsGiveEachInstanceItsOwnView) {
    Matrix4 left = test::translation(-100, 0, 0), right = test::translation(100, 0, 0);
    Vec3 eye{0, -300, 10};
    EXPECT_EQ(mesh_space_view_vector(left, eye, false), (Vec3f{100, -300, 10}));
    EXPECT_EQ(mesh_space_view_vector(right, eye, false), (Vec3f{-100, -300, 10}));
    EXPECT_EQ(mesh_space_view_vector(right, {0, 1, 0}, true), (Vec3f{0, 1, 0}));  // no translation
}

// Every silhouette buffer gets a size of the one kind the software driver compiles the program
// for once: whole rows, at least the floor, no power of two, a bit set in its second byte; and
// little more than it holds.
TEST(SilhouetteBufferBytes, PaddedToOneKindOfSize) {
    struct Case {
        std::size_t bytes, row;
    };
    const Case cases[] = {{0, 16},      {16, 16},      {0x130, 16},   {0x200, 16},  {0x400, 4},  {0x1000, 16},
                          {0x10000, 4}, {0x10040, 16}, {0x100f0, 16}, {0x12344, 4}, {48000, 16}, {0x20000, 16}};
    for (const Case& c : cases) {
        const std::size_t size = silhouette_buffer_bytes(c.bytes, c.row);
        EXPECT_GE(size, std::max(c.bytes, kSilhouetteBufferFloor)) << c.bytes;
        EXPECT_EQ(size % c.row, 0u) << c.bytes;
        EXPECT_FALSE(std::has_single_bit(size)) << c.bytes << " -> " << size;
        EXPECT_NE(size & 0xff00, 0u) << c.bytes << " -> " << size;
        EXPECT_LE(size, std::max(c.bytes, kSilhouetteBufferFloor) + 0x100) << c.bytes;
    }
    // A size of that kind already stays.
    EXPECT_EQ(silhouette_buffer_bytes(0x1230, 16), 0x1230u);
}

}  // namespace
}  // namespace cad
