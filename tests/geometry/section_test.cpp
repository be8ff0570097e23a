#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "fixtures.h"
#include "kernel_shapes.h"
#include "support/special_values.h"

namespace cad {
namespace {

using test::ok;
using test::store_box;
using test::volume;

using cad::test::kNaN;

Plane through(Vec3 origin, Vec3 x, Vec3 y) { return Plane{origin, x, y}; }

class SectionTest : public ::testing::Test {
protected:
    OcctKernel kernel;
    ShapeHandle block = store_box(kernel, {0, 0, 0}, {10, 10, 10});

    ShapeBounds kept(const KernelResult<std::optional<ShapeHandle>>& r) {
        EXPECT_TRUE(r && *r) << (r ? "nothing remains" : r.error().to_string());
        return ok(kernel.conservative_bounds(**r));
    }
};

TEST_F(SectionTest, PlaneCutsKeepTheSideTheNormalPointsTo) {
    const Plane up = through({0, 0, 4}, {1, 0, 0}, {0, 1, 0});
    const Plane down = through({0, 0, 4}, {0, 1, 0}, {1, 0, 0});
    EXPECT_NEAR(kept(kernel.section_cut_raw(block, up, false)).min[2], 4, 1e-6);
    EXPECT_NEAR(kept(kernel.section_cut_raw(block, up, true)).max[2], 4, 1e-6);
    EXPECT_NEAR(kept(kernel.section_cut_raw(block, down, false)).max[2], 4, 1e-6);
    EXPECT_NEAR(kept(kernel.section_cut_raw(block, through({6, 0, 0}, {0, 1, 0}, {0, 0, 1}), false)).min[0], 6, 1e-6);

    const double tilt = std::numbers::pi / 180;
    auto tilted =
        kernel.section_cut_raw(block, through({0, 0, 4}, {1, 0, 0}, {0, std::cos(tilt), std::sin(tilt)}), false);
    ASSERT_FALSE(tilted);
    EXPECT_EQ(tilted.error().to_string(),
              "unsupported by this kernel: section view currently supports only XY/YZ/ZX reference planes");
    EXPECT_EQ(kernel.section_cut(block, through({0, 0, 0}, {1, 0, 0}, {1, 0, 0}), false).error().kind(),
              KernelError::Kind::Unsupported);

    const Plane above = through({0, 0, 50}, {1, 0, 0}, {0, 1, 0});
    const std::size_t before = kernel.stored_shape_count();
    auto none = kernel.section_cut_raw(block, above, false);
    ASSERT_TRUE(none);
    EXPECT_FALSE(*none);
    EXPECT_EQ(kernel.section_cut(block, above, false).error().to_string(),
              "operation failed: section removed the entire body");
    EXPECT_EQ(kernel.stored_shape_count(), before);
    EXPECT_NEAR(volume(kernel, **kernel.section_cut_raw(block, above, true)), 1000, 1e-6);
    EXPECT_EQ(kernel.section_cut_raw(ShapeHandle(31337), above, false).error(),
              KernelError::stale_handle(ShapeHandle(31337)));
}

TEST_F(SectionTest, SteppedCuts) {
    // u = X, w = Z, so offsets run along n = -Y: the line runs at y = 0 up to x = 5 and at
    // y = -3 beyond.
    const Plane frame = through({0, 0, 0}, {1, 0, 0}, {0, 0, 1});
    const ShapeHandle slab = store_box(kernel, {0, -10, 0}, {10, 20, 10});
    const ShapeHandle kept_n = **kernel.stepped_section_cut_raw(slab, frame, {SectionStep{5, 3}}, false);
    // Material on the side n = -Y points to: y in [-10, 0] for x < 5, y in [-10, -3] beyond.
    EXPECT_NEAR(volume(kernel, kept_n), 5 * 10 * 10 + 5 * 7 * 10, 1e-6);
    const ShapeHandle kept_other = **kernel.stepped_section_cut_raw(slab, frame, {SectionStep{5, 3}}, true);
    EXPECT_NEAR(volume(kernel, kept_other), 2000 - volume(kernel, kept_n), 1e-6);
    // Steps beyond the body and a first step with offset 0 still work.
    EXPECT_TRUE(kernel.stepped_section_cut_raw(slab, frame, {SectionStep{-50, 0}, SectionStep{50, 2}}, false));
    // Without steps it is the plane cut of the frame.
    EXPECT_EQ(
        kernel.stepped_section_cut_raw(slab, through({0, 0, 0}, {1, 0, 0}, {0, 0.5, 1}), {}, false).error().kind(),
        KernelError::Kind::Unsupported);

    const struct {
        Plane frame;
        std::vector<SectionStep> steps;
        const char* text;
    } refusals[] = {
        {through({0, 0, 0}, {1, 0, 0}, {1, 0, 0}),
         {{1, 1}},
         "invalid input: stepped section plane basis must be finite and non-degenerate"},
        {through({0, 0, 0}, {1, 0, 0}, {0, 0, 0}),
         {{1, 1}},
         "invalid input: stepped section plane basis must be finite and non-degenerate"},
        {through({kNaN, 0, 0}, {1, 0, 0}, {0, 0, 1}),
         {{1, 1}},
         "invalid input: stepped section plane basis must be finite and non-degenerate"},
        {frame, {{kNaN, 1}}, "invalid input: stepped section step values must be finite"},
        {frame,
         {{1, 1}, {1, 2}},
         "invalid input: stepped section steps must be strictly increasing along the cutting line"},
        {frame,
         {{2, 1}, {1, 2}},
         "invalid input: stepped section steps must be strictly increasing along the cutting line"},
    };
    for (const auto& r : refusals) {
        EXPECT_EQ(kernel.stepped_section_cut_raw(slab, r.frame, r.steps, false).error().to_string(), r.text);
    }
    EXPECT_EQ(kernel.stepped_section_cut(slab, through({0, 0, 0}, {1, 0, 0}, {0, 0, 1}), {SectionStep{-50, -100}}, true)
                  .error()
                  .to_string(),
              "operation failed: stepped section removed the entire body")
        << "the line steps to y = 100 before the body and the side beyond it is kept";
}

}  // namespace
}  // namespace cad
