/*
 * Cuts axis-aligned boxes with planes and stepped lines and compares what is left with volumes,
 * bounds and faces that can be worked out by hand. The raw calls report a cut that leaves nothing
 * as a success without a shape, whereas their plain counterparts turn it into an error, and both
 * outcomes are tested. Refusals are compared by text, kind or error value, and the plane cuts also
 * compare the number of stored shapes before and after. Every test gets its own kernel and block
 * from the fixture, so handles and counts do not carry over.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "fixtures.h"
#include "kernel_shapes.h"
#include "support/special_values.h"

namespace cad {
namespace {

using test::ok;
using test::store_box;
using test::volume;

using cad::test::kNaN;

// The normal is x cross y, so swapping the two axes turns the plane round and with it the side
// that is kept.
Plane through(Vec3 origin, Vec3 x, Vec3 y) { return Plane{origin, x, y}; }

class SectionTest : public ::testing::Test {
protected:
    // Must stay declared before block: members are initialised in this order, and block is stored
    // in this kernel.
    OcctKernel kernel;
    ShapeHandle block = store_box(kernel, {0, 0, 0}, {10, 10, 10});

    // Two layers are checked: the call succeeded, and something remained. The message tells which
    // of them failed.
    ShapeBounds kept(const KernelResult<std::optional<ShapeHandle>>& r) {
        EXPECT_TRUE(r && *r) << (r ? "nothing remains" : r.error().to_string());
        return ok(kernel.conservative_bounds(**r));
    }
};

// The last argument flips the kept side. For up the normal is +Z, so false leaves z from 4 to 10
// and true leaves 0 to 4; down has its axes swapped, so false already leaves 0 to 4.
TEST_F(SectionTest, PlaneCutsKeepTheSideTheNormalPointsTo) {
    const Plane up = through({0, 0, 4}, {1, 0, 0}, {0, 1, 0});
    const Plane down = through({0, 0, 4}, {0, 1, 0}, {1, 0, 0});
    EXPECT_NEAR(kept(kernel.section_cut_raw(block, up, false)).min[2], 4, 1e-6);
    EXPECT_NEAR(kept(kernel.section_cut_raw(block, up, true)).max[2], 4, 1e-6);
    EXPECT_NEAR(kept(kernel.section_cut_raw(block, down, false)).max[2], 4, 1e-6);
    EXPECT_NEAR(kept(kernel.section_cut_raw(block, through({6, 0, 0}, {0, 1, 0}, {0, 0, 1}), false)).min[0], 6, 1e-6);

    // Leaning the second axis by one degree takes the normal to (0, -sin, cos), which is enough to
    // be refused.
    const double tilt = std::numbers::pi / 180;
    auto tilted =
        kernel.section_cut_raw(block, through({0, 0, 4}, {1, 0, 0}, {0, std::cos(tilt), std::sin(tilt)}), false);
    ASSERT_FALSE(tilted);
    EXPECT_EQ(tilted.error().to_string(),
              "unsupported by this kernel: section view currently supports only XY/YZ/ZX reference planes");
    EXPECT_EQ(kernel.section_cut(block, through({0, 0, 0}, {1, 0, 0}, {1, 0, 0}), false).error().kind(),
              KernelError::Kind::Unsupported);

    // The block ends at z = 10, so nothing lies above this plane and the flipped cut keeps all
    // 1000.
    const Plane above = through({0, 0, 50}, {1, 0, 0}, {0, 1, 0});
    const std::size_t before = kernel.stored_shape_count();
    auto none = kernel.section_cut_raw(block, above, false);
    ASSERT_TRUE(none);
    EXPECT_FALSE(*none);
    EXPECT_EQ(kernel.section_cut(block, above, false).error().to_string(),
              "operation failed: section removed the entire body");
    // Covers the two empty cuts above, and has to come before the next cut, which does yield a
    // shape.
    EXPECT_EQ(kernel.stored_shape_count(), before);
    EXPECT_NEAR(volume(kernel, **kernel.section_cut_raw(block, above, true)), 1000, 1e-6);
    // The plane misses the block, yet an unknown handle is reported as stale and not as an empty
    // result.
    EXPECT_EQ(kernel.section_cut_raw(ShapeHandle(31337), above, false).error(),
              KernelError::stale_handle(ShapeHandle(31337)));
}

// The cut's history: each face of a block cut at z = 4 (keeping z >= 4) becomes the face of the
// cut on the same side, the bottom becomes nothing, and the one face no body face became is the
// cap in the plane; edges likewise. The refusals of the plain cut hold, and store nothing.
TEST_F(SectionTest, ACutWithItsReportTellsWhereEachFaceAndEdgeOfTheBodyWent) {
    const Plane up = through({0, 0, 4}, {1, 0, 0}, {0, 1, 0});
    const TopologyDescription body = ok(kernel.topology(block));
    auto cut = kernel.section_cut_with_report(block, up, false);
    ASSERT_TRUE(cut) << cut.error().to_string();
    // A plane cut has no second shape, so this half of the report stays empty and the cap is found
    // below by elimination.
    EXPECT_TRUE(cut->tool.faces.empty() && cut->tool.edges.empty());
    EXPECT_NEAR(volume(kernel, cut->result), 600, 1e-6);
    const TopologyDescription result = ok(kernel.topology(cut->result));
    // The top, four shortened sides and the cap.
    ASSERT_EQ(result.faces.size(), 6u);

    // Marks the result faces already claimed. It shows that no two body faces share an image, and
    // whatever stays unmarked belongs to the cut itself.
    std::vector<bool> an_image(result.faces.size(), false);
    ASSERT_EQ(cut->body.faces.size(), body.faces.size());
    for (const auto& [face, images] : cut->body.faces) {
        ASSERT_LT(face, body.faces.size());
        const FaceInfo& before = body.faces[face];
        if (before.centroid[2] < 1e-6) {
            EXPECT_TRUE(images.empty()) << "the bottom lies wholly on the discarded side";
            continue;
        }
        ASSERT_EQ(images.size(), 1u) << "face " << face;
        ASSERT_LT(images[0], result.faces.size());
        const FaceInfo& after = result.faces[images[0]];
        EXPECT_GT(dot(before.normal, after.normal), 1 - 1e-9) << "face " << face;
        // The sides keep their x and y, the top all of its centroid.
        EXPECT_NEAR(after.centroid[0], before.centroid[0], 1e-6);
        EXPECT_NEAR(after.centroid[1], before.centroid[1], 1e-6);
        // Only the top has its centroid at z = 10; the sides have theirs at 5 and shrink from 100
        // to 60, so their areas are not compared.
        if (before.centroid[2] > 10 - 1e-6) {
            EXPECT_NEAR(after.area, before.area, 1e-6);
        }
        EXPECT_FALSE(an_image[images[0]]) << "two body faces became one face of the cut";
        an_image[images[0]] = true;
    }
    std::vector<std::uint32_t> own;
    for (std::uint32_t f = 0; f < an_image.size(); ++f)
        if (!an_image[f]) own.push_back(f);
    ASSERT_EQ(own.size(), 1u);
    EXPECT_NEAR(result.faces[own[0]].centroid[2], 4, 1e-9);
    EXPECT_NEAR(result.faces[own[0]].normal[2], -1, 1e-9) << "the cap faces the discarded side";

    // Twelve edges: the four of the bottom vanish, the four verticals are shortened, the top's
    // stay whole; the four around the cap are the cut's own.
    std::size_t vanished = 0, shortened = 0, whole = 0;
    std::vector<bool> an_edge_image(result.edges.size(), false);
    for (const auto& [edge, images] : cut->body.edges) {
        ASSERT_LT(edge, body.edges.size());
        if (images.empty()) {
            ++vanished;
            continue;
        }
        ASSERT_EQ(images.size(), 1u);
        ASSERT_LT(images[0], result.edges.size());
        an_edge_image[images[0]] = true;
        const double length = result.edges[images[0]].length;
        // The verticals go from 10 to 6 and the top edges stay at 10, so no edge can be counted
        // under both.
        if (std::abs(length - 6) < 1e-6) ++shortened;
        if (std::abs(length - body.edges[edge].length) < 1e-9) ++whole;
    }
    EXPECT_EQ(vanished, 4u);
    EXPECT_EQ(shortened, 4u);
    EXPECT_EQ(whole, 4u);
    for (std::uint32_t e = 0; e < result.edges.size(); ++e) {
        if (!an_edge_image[e]) {
            EXPECT_NEAR(result.edges[e].midpoint[2], 4, 1e-9) << "an own edge lies round the cap";
        }
    }
    // Twelve edges remain: four at the top, four verticals and four round the cap. The first eight
    // are images, which leaves four unmarked.
    EXPECT_EQ(std::count(an_edge_image.begin(), an_edge_image.end(), false), 4);
    kernel.release_shape(cut->result);

    // Taken after the release, so that nothing but refused calls lies between the two counts.
    const std::size_t before = kernel.stored_shape_count();
    EXPECT_EQ(
        kernel.section_cut_with_report(block, through({0, 0, 50}, {1, 0, 0}, {0, 1, 0}), false).error().to_string(),
        "operation failed: section removed the entire body");
    // The second axis rises by 0.1 over 1, a tilt of about 5.7 degrees.
    EXPECT_EQ(kernel.section_cut_with_report(block, through({0, 0, 4}, {1, 0, 0}, {0, 1, 0.1}), false).error().kind(),
              KernelError::Kind::Unsupported);
    EXPECT_EQ(kernel.section_cut_with_report(ShapeHandle(31337), up, false).error(),
              KernelError::stale_handle(ShapeHandle(31337)));
    EXPECT_EQ(kernel.stored_shape_count(), before);
}

TEST_F(SectionTest, SteppedCuts) {
    // u = X, w = Z, so offsets run along n = -Y: the line runs at y = 0 up to x = 5 and at
    // y = -3 beyond.
    const Plane frame = through({0, 0, 0}, {1, 0, 0}, {0, 0, 1});
    // The third argument is the size, not the far corner: y runs from -10 to 10 and the volume is
    // 2000.
    const ShapeHandle slab = store_box(kernel, {0, -10, 0}, {10, 20, 10});
    // The step reads as position 5 along u, then offset 3 along n. That keeps 500 + 350 = 850, and
    // the flipped cut below gets the other 1150.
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

    // Each row has at least one step, since an empty list would take the plane cut's path and meet
    // its refusals instead. Parallel axes, a zero axis and a NaN origin share one message, and
    // equal positions are refused just like decreasing ones.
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
    // The step at x = -50 comes before the slab, so its offset holds for the whole of it: -100
    // along n = -Y puts the line at y = 100. Flipped, the cut keeps y above 100, while the slab
    // ends at 10. The plain call is used because the raw one would report this without an error.
    EXPECT_EQ(kernel.stepped_section_cut(slab, through({0, 0, 0}, {1, 0, 0}, {0, 0, 1}), {SectionStep{-50, -100}}, true)
                  .error()
                  .to_string(),
              "operation failed: stepped section removed the entire body")
        << "the line steps to y = 100 before the body and the side beyond it is kept";
}

}  // namespace
}  // namespace cad
