#include "viewport/pick_index.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "scene_fixtures.h"
#include "viewport/pick.h"

namespace cad {
namespace {

// A bumpy closed surface of about 2 x n x n triangles, one face id per band, with every tenth
// triangle repeated under another face id (equal distances, so the first must keep winning).
std::shared_ptr<BodyMesh> bumpy_mesh(std::uint32_t n, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> jitter(-2, 2);
    auto m = std::make_shared<BodyMesh>();
    for (std::uint32_t i = 0; i <= n; ++i) {
        double theta = std::numbers::pi * i / n;
        for (std::uint32_t j = 0; j < n; ++j) {
            double phi = 2 * std::numbers::pi * j / n;
            float r = 50 + jitter(rng);
            m->positions.push_back({static_cast<float>(r * std::sin(theta) * std::cos(phi)),
                                    static_cast<float>(r * std::sin(theta) * std::sin(phi)),
                                    static_cast<float>(r * std::cos(theta))});
        }
    }
    for (std::uint32_t i = 0; i < n; ++i) {
        for (std::uint32_t j = 0; j < n; ++j) {
            std::uint32_t a = i * n + j, b = i * n + (j + 1) % n, c = a + n, d = b + n;
            m->indices.insert(m->indices.end(), {a, c, d, a, d, b});
            m->face_ids.insert(m->face_ids.end(), {i, i});
            if ((i * n + j) % 10 == 0) {
                m->indices.insert(m->indices.end(), {a, c, d});
                m->face_ids.push_back(1000 + i);
            }
        }
    }
    return m;
}

class PickIndexTest : public ::testing::Test {
protected:
    void TearDown() override { set_triangle_index_threshold(saved_); }
    std::size_t saved_ = triangle_index_threshold();
};

TEST_F(PickIndexTest, IndexedPicksEqualThePlainPassIncludingTies) {
    auto mesh = bumpy_mesh(40, 7);
    SceneInstance a = test::instance_of(mesh, 1), b = test::instance_of(mesh, 2);
    // b: the same mesh turned about Z and moved, so the index's mesh-space ray is exercised.
    const double c = std::cos(0.7), s = std::sin(0.7);
    b.placement = {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 30, -10, 5, 1};
    SceneInstance twin = a;  // a second body at the same place: equal distances across bodies
    twin.key = test::key_of(3);
    std::vector<SceneInstance> scene{a, b, twin};

    set_triangle_index_threshold(1);
    ASSERT_NE(wait_for_triangle_index(mesh), nullptr);
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> px(0, 800), py(0, 600);
    int hits = 0;
    for (Projection proj : {Projection::Perspective, Projection::Orthographic}) {
        Camera cam = default_camera();
        cam.projection = proj;
        cam.distance = 250;
        for (int k = 0; k < 400; ++k) {
            double x = px(rng), y = py(rng);
            set_triangle_index_threshold(1);
            auto indexed = pick_filtered(scene, cam, x, y, 800, 600, 1.0, PickFilter::Faces);
            set_triangle_index_threshold(std::numeric_limits<std::size_t>::max());
            auto plain = pick_filtered(scene, cam, x, y, 800, 600, 1.0, PickFilter::Faces);
            ASSERT_EQ(indexed, plain) << "pixel " << x << ", " << y;
            if (plain) {
                ++hits;
                EXPECT_NE(plain->key, test::key_of(3));  // the earlier body wins a tie
                EXPECT_LT(plain->index, 1000u);          // and so does the earlier triangle
            }
        }
    }
    EXPECT_GT(hits, 100);
}

TEST_F(PickIndexTest, SmallMeshesGetNoIndexAndBrokenTrianglesAreLeftOut) {
    set_triangle_index_threshold(1000);
    auto small = test::square_mesh(10, 0);
    EXPECT_EQ(wait_for_triangle_index(small), nullptr);
    BodyMesh broken = *test::square_mesh(10, 0);
    broken.indices[5] = 99;
    broken.positions[1][0] = std::nanf("");
    TriangleIndex index = build_triangle_index(broken);
    EXPECT_TRUE(index.order.empty());  // one triangle out of range, the other with a NaN corner
    TriangleIndex whole = build_triangle_index(*bumpy_mesh(10, 1));
    EXPECT_EQ(whole.order.size(), 200u + 10u);
    ASSERT_FALSE(whole.nodes.empty());
    for (const auto& n : whole.nodes) {
        for (int axis = 0; axis < 3; ++axis) EXPECT_LE(n.lo[axis], n.hi[axis]);
    }
}

}  // namespace
}  // namespace cad
