// The test for solids that may touch, and the batch of commons: solids apart by more than the
// meshes can err are told apart from overlapping, touching and nested ones (curved faces
// included); a batch gives each pair what one intersect_solids gives, a stale handle failing its
// own pair only.
#include <gtest/gtest.h>

#include <gp_Ax2.hxx>

#include <vector>

#include "fixtures.h"
#include "kernel_shapes.h"

namespace cad {
namespace {

TEST(SolidProximity, ApartOverlappingTouchingNested) {
    OcctKernel kernel;
    const ShapeHandle cube = test::store_cube(kernel);  // 0 to 10
    auto cylinder_at = [&](double x) {
        return test::store_shape(kernel, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, 5, 0), gp::DZ()), 5, 10).Shape());
    };
    struct Case {
        const char* what;
        ShapeHandle other;
        bool may_touch;
    };
    const Case cases[] = {
        {"box 1 mm away", test::store_box(kernel, {11, 0, 0}, {5, 5, 5}), false},
        {"box on a face", test::store_box(kernel, {10, 0, 0}, {5, 5, 5}), true},
        {"box overlapping", test::store_box(kernel, {8, 8, 8}, {5, 5, 5}), true},
        {"box inside", test::store_box(kernel, {4, 4, 4}, {2, 2, 2}), true},
        {"box around", test::store_box(kernel, {-5, -5, -5}, {20, 20, 20}), true},
        {"cylinder 0.5 mm away", cylinder_at(15.5), false},
        {"cylinder on a face", cylinder_at(15), true},
        {"sphere inside", test::store_shape(kernel, BRepPrimAPI_MakeSphere(gp_Pnt(5, 5, 5), 2).Shape()), true},
    };
    // One call for every pair, each both ways round; the cube is meshed once for all of them.
    std::vector<std::pair<ShapeHandle, ShapeHandle>> pairs;
    for (const Case& c : cases) {
        pairs.emplace_back(cube, c.other);
        pairs.emplace_back(c.other, cube);
    }
    pairs.emplace_back(cube, ShapeHandle(9001));
    const auto touch = kernel.shapes_may_touch(pairs, 1e-3);
    ASSERT_EQ(touch.size(), pairs.size());
    for (std::size_t k = 0; k + 1 < pairs.size(); ++k) {
        const Case& c = cases[k / 2];
        ASSERT_TRUE(touch[k]) << c.what;
        EXPECT_EQ(*touch[k], c.may_touch) << c.what << (k % 2 ? ", reversed" : "");
    }
    EXPECT_EQ(touch.back().error(), KernelError::stale_handle(ShapeHandle(9001)));
    const auto refused = kernel.shapes_may_touch({{cube, cube}}, 0);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].error().kind(), KernelError::Kind::InvalidInput);
    EXPECT_TRUE(kernel.shapes_may_touch({}, 1e-3).empty());
}

TEST(SolidProximity, BatchOfCommonsMatchesOneAtATime) {
    OcctKernel kernel;
    const ShapeHandle cube = test::store_cube(kernel);
    std::vector<std::pair<ShapeHandle, ShapeHandle>> pairs;
    for (int k = 0; k < 12; ++k) {
        // Overlaps of k mm along x; none for k = 0 (a shared face) and k = 11 (1 mm apart).
        pairs.emplace_back(cube, test::store_box(kernel, {k <= 10 ? 10.0 - k : 11.0, 0, 0}, {10, 10, 10}));
    }
    pairs.emplace_back(cube, ShapeHandle(9003));
    const std::size_t stored = kernel.stored_shape_count();

    auto batch = kernel.intersect_solids_many(pairs);
    ASSERT_EQ(batch.size(), pairs.size());
    for (std::size_t k = 0; k + 1 < pairs.size(); ++k) {
        auto single = kernel.intersect_solids(pairs[k].first, pairs[k].second);
        ASSERT_TRUE(batch[k] && single) << k;
        ASSERT_EQ(batch[k]->has_value(), single->has_value()) << k;
        if (!*single) continue;
        EXPECT_NEAR(test::volume(kernel, **batch[k]), test::volume(kernel, **single), 1e-9) << k;
        EXPECT_NEAR(test::volume(kernel, **batch[k]), k >= 1 && k <= 10 ? 100.0 * k : 0.0, 1e-6) << k;
        kernel.release_shape(**batch[k]);
        kernel.release_shape(**single);
    }
    EXPECT_EQ(batch.back().error(), KernelError::stale_handle(ShapeHandle(9003)));
    EXPECT_EQ(kernel.stored_shape_count(), stored);
    EXPECT_TRUE(kernel.intersect_solids_many({}).empty());
}

}  // namespace
}  // namespace cad
