/*
 * Drives the kernel's face operations on a 10-unit cube, mostly checking exact error texts for
 * refused input and volumes, areas or bounds worked out by hand for accepted input. GoogleTest
 * builds a new fixture for each test, so no shape handle carries over from one test to the next.
 * Faces are picked by their normal rather than by a fixed index, and results are measured by
 * passing the returned handle back to the kernel. Where a refusal is tested with a handle that was
 * never stored, the expected argument message also pins that the argument is checked before the
 * handle is looked up.
 */
#include <gtest/gtest.h>

#include <BRepOffsetAPI_DraftAngle.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>

#include <limits>
#include <numbers>

#include "fixtures.h"
#include "geometry/reference_resolve.h"
#include "kernel_shapes.h"
#include "support/special_values.h"

namespace cad {
namespace {

using test::ok;
using test::profile_of;
using test::store_cube;
using test::store_shape;
using test::volume;

using cad::test::kInf;
using cad::test::kNaN;
using cad::test::kPi;

// Scans the topology in index order and returns the first face whose normal lies within 1e-9 of n.
// n is compared as given, so it must have unit length to match a unit normal. A miss is recorded
// as a non-fatal failure and yields 0, so the calling test runs on with face 0.
std::uint32_t face_with_normal(OcctKernel& kernel, ShapeHandle h, Vec3 n) {
    const TopologyDescription t = ok(kernel.topology(h));
    for (std::uint32_t i = 0; i < t.faces.size(); ++i) {
        if (norm(t.faces[i].normal - n) < 1e-9) return i;
    }
    ADD_FAILURE() << "no face with that normal";
    return 0;
}

// Members are initialised in declaration order, and that order matters: cube is stored in kernel,
// and top is looked up in both.
class FaceOpsTest : public ::testing::Test {
protected:
    OcctKernel kernel;
    ShapeHandle cube = store_cube(kernel);
    std::uint32_t top = face_with_normal(kernel, cube, {0, 0, 1});
};

TEST_F(FaceOpsTest, ShellChecks) {
    const ShapeHandle stale(777);
    EXPECT_EQ(kernel.shell_inward(stale, {0}, 0).error().to_string(),
              "invalid input: shell thickness must be positive");
    // NaN needs its own case because it compares false with everything, so a plain "thickness <=
    // 0" test would let it through.
    EXPECT_EQ(kernel.shell_outward(stale, {0}, kNaN).error().to_string(),
              "invalid input: shell thickness must be positive");
    EXPECT_EQ(kernel.shell_inward(stale, {}, 1).error().to_string(),
              "invalid input: shell requires at least one face to remove");
    // Walls of 5 from two opposite sides use up the whole 10 units, so the exact half extent is
    // already refused.
    EXPECT_EQ(kernel.shell_inward(cube, {0}, 5).error().to_string(),
              "operation failed: shell thickness 5 is infeasible for this body (smallest bounding-box extent 10.000)");
    EXPECT_EQ(kernel.shell_inward(cube, {0, 1, 2, 3, 4, 5}, 1).error().to_string(),
              "invalid input: shell cannot remove every face of the body");
    // The valid index 0 comes first, so the range check has to look beyond the first entry.
    EXPECT_EQ(kernel.shell_inward(cube, {0, 99}, 1).error().to_string(),
              "invalid input: face index 99 out of range (shape has 6 faces)");
    const ShapeHandle sphere = store_shape(kernel, BRepPrimAPI_MakeSphere(5).Shape());
    // A sphere's sampled box is flat (its only edges are the seam and the poles), so only an
    // outward shell gets as far as the face count.
    EXPECT_EQ(kernel.shell_outward(sphere, {0}, 1).error().to_string(),
              "invalid input: shell cannot remove every face of the body");
}

TEST_F(FaceOpsTest, ShellsInwardAndOutward) {
    // Walls of 1 on four sides and the floor, with the top open, leave a cavity of 8 x 8 x 9 =
    // 576, so 424 remains.
    EXPECT_NEAR(volume(kernel, ok(kernel.shell_inward(cube, {top}, 1))), 1000 - 8 * 8 * 9, 1e-3);
    EXPECT_NEAR(volume(kernel, ok(kernel.shell_inward(cube, {top, top}, 1))), 1000 - 8 * 8 * 9, 1e-3)
        << "a repeated face is removed once in effect";
    // Growing by 5 on the four sides and below, but not at the open top, gives an outer block of
    // 20 x 20 x 15 = 6000. Taking away the original 1000 leaves 5000; rounded corners would give
    // less.
    const double outward = volume(kernel, ok(kernel.shell_outward(cube, {top}, 5)));
    EXPECT_NEAR(outward, 20 * 20 * 15 - 1000, 1e-3) << "intersection joins keep sharp corners";
}

TEST_F(FaceOpsTest, DraftChecksAndTaper) {
    const ShapeHandle stale(777);
    const Vec3 z{0, 0, 1};
    const Vec3 o{0, 0, 0};
    EXPECT_EQ(kernel.draft(stale, {}, z, 0.1, o, z).error().to_string(),
              "invalid input: draft requires at least one face");
    // A vector of length 1e-10 counts as zero, so the check uses a tolerance rather than comparing
    // with exact zero.
    EXPECT_EQ(kernel.draft(stale, {0}, {0, 0, 1e-10}, 0.1, o, z).error().to_string(),
              "invalid input: draft pull direction must be a finite non-zero vector");
    EXPECT_EQ(kernel.draft(stale, {0}, {kNaN, 0, 1}, 0.1, o, z).error().to_string(),
              "invalid input: draft pull direction must be a finite non-zero vector");
    EXPECT_EQ(kernel.draft(stale, {0}, z, 0.1, o, {0, 0, 0}).error().to_string(),
              "invalid input: draft neutral plane normal must be a finite non-zero vector");
    // Infinity is refused with the same text as NaN.
    EXPECT_EQ(kernel.draft(stale, {0}, z, kInf, o, z).error().to_string(),
              "invalid input: draft angle must not be NaN");
    // With good arguments the unknown handle is finally what gets reported.
    EXPECT_EQ(kernel.draft(stale, {0}, z, 0.1, o, z).error().to_string(), "stale shape handle ShapeHandle(777)");
    // The top's normal is parallel to the pull, so the face counts as inclined. It is reported
    // ahead of the bad index 40, so entries are judged in list order.
    EXPECT_EQ(kernel.draft(cube, {top, 40}, z, 0.1, o, z).error().to_string(),
              "invalid input: draft: face " + std::to_string(top) +
                  " is already inclined relative to the pull direction; re-drafting replaces the previous taper "
                  "instead of compounding \u2014 change the previous draft's angle or delete it first");

    const std::uint32_t side = face_with_normal(kernel, cube, {1, 0, 0});
    // The side is parallel to the pull and passes, which lets the check reach index 40.
    EXPECT_EQ(kernel.draft(cube, {side, 40}, z, 0.1, o, z).error().to_string(),
              "invalid input: face index 40 out of range (shape has 6 faces)");
    const double angle = 0.1;
    // The repeated face must be tapered once, and the pull of length 2 must act as a unit
    // direction.
    const BooleanOutcome outcome = ok(kernel.draft(cube, {side, side}, {0, 0, 2}, angle, o, z));
    const ShapeHandle drafted = outcome.result;
    const double v = volume(kernel, drafted);
    // The taper adds or removes a wedge 10 high, 10 deep and 10 tan(0.1), about 1.003, wide at the
    // top: roughly 50.17. The absolute value leaves open which way the face tilts.
    EXPECT_NEAR(std::abs(v - 1000), 0.5 * 10 * 10 * std::tan(angle) * 10, 1e-3);

    // The history names, for every face and edge of the cube, the one it became: the side's top
    // edge, tilted 10 tan(angle) off its line about its foot on the neutral plane, included.
    const TopologyDescription before = ok(kernel.topology(cube));
    const TopologyDescription after = ok(kernel.topology(drafted));
    // A draft works on one body, so the history's second operand stays empty.
    EXPECT_TRUE(outcome.tool.faces.empty() && outcome.tool.edges.empty());
    // A missing mapping becomes an empty list, so a lost face fails as size 0 instead of
    // dereferencing an empty optional; a split face would fail as 2 or more.
    for (std::uint32_t f = 0; f < before.faces.size(); ++f)
        EXPECT_EQ(mapped_indices(outcome.body, TopoKind::Face, f).value_or(std::vector<std::uint32_t>{}).size(), 1u)
            << "face " << f;
    for (std::uint32_t e = 0; e < before.edges.size(); ++e)
        EXPECT_EQ(mapped_indices(outcome.body, TopoKind::Edge, e).value_or(std::vector<std::uint32_t>{}).size(), 1u)
            << "edge " << e;
    std::optional<std::uint32_t> rim;
    // Of the side's four edges, just the upper one has its midpoint at z = 10; the others lie at
    // 0, 5 and 5.
    for (std::uint32_t e : before.faces[side].edges)
        if (std::abs(before.edges[e].midpoint[2] - 10) < 1e-9) rim = e;
    ASSERT_TRUE(rim);
    const auto image = mapped_indices(outcome.body, TopoKind::Edge, *rim);
    ASSERT_TRUE(image && image->size() == 1);
    const Vec3 moved = after.edges[image->front()].midpoint - before.edges[*rim].midpoint;
    EXPECT_NEAR(std::abs(moved[0]), 10 * std::tan(angle), 1e-6);
    EXPECT_NEAR(moved[1], 0, 1e-6);
    EXPECT_NEAR(moved[2], 0, 1e-6);
    EXPECT_NEAR(after.edges[image->front()].length, before.edges[*rim].length, 1e-6);
    // The tilted face is refused the second time.
    const std::uint32_t tilted = face_with_normal(kernel, cube, {1, 0, 0});
    // The index was looked up on the untouched cube because the drafted face no longer has the
    // normal {1, 0, 0}. Using it here relies on the draft keeping the face order.
    auto again = kernel.draft(drafted, {tilted}, z, angle, o, z);
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().kind(), KernelError::Kind::InvalidInput);
}

TEST_F(FaceOpsTest, MoveFace) {
    EXPECT_NEAR(volume(kernel, ok(kernel.move_face(cube, top, 5))), 1500, 1e-6);
    EXPECT_NEAR(volume(kernel, ok(kernel.move_face(cube, top, -5))), 500, 1e-6);
    // 1e-9 passes the argument check; the library then refuses so thin a prism.
    EXPECT_EQ(kernel.move_face(cube, top, 1e-9).error(), KernelError::step_failed("extrude"));
    // A cut of 20 goes right through the 10-unit body, and the empty outcome must come back as an
    // error, not as an empty shape.
    EXPECT_EQ(kernel.move_face(cube, top, -20).error(), KernelError::empty_result("boolean cut"));
    EXPECT_EQ(kernel.move_face(ShapeHandle(5555), 0, 1e-10).error().to_string(),
              "invalid input: move face offset must be a finite non-zero distance");
    EXPECT_EQ(kernel.move_face(cube, 6, 1).error().to_string(),
              "invalid input: face index 6 out of range (shape has 6 faces)");
    const ShapeHandle cylinder = store_shape(kernel, BRepPrimAPI_MakeCylinder(5, 10).Shape());
    // Face 0 of this primitive is its curved side.
    EXPECT_EQ(kernel.move_face(cylinder, 0, 1).error().to_string(),
              "invalid input: move face requires a planar face (cylindrical/curved faces are not supported)");
}

TEST_F(FaceOpsTest, OffsetSurface) {
    const ShapeHandle copy = ok(kernel.offset_surface(cube, top, 2));
    const ShapeBounds b = ok(kernel.conservative_bounds(copy));
    // The top at z = 10 moved by 2 gives a flat sheet at 12, so the lower and upper bounds
    // coincide.
    EXPECT_NEAR(b.min[2], 12, 1e-6);
    EXPECT_NEAR(b.max[2], 12, 1e-6);
    EXPECT_EQ(ok(kernel.topology(copy)).faces.size(), 1u);
    EXPECT_NEAR(volume(kernel, cube), 1000, 1e-6) << "the body is unchanged";
    // Here 1e-9 already counts as zero, whereas move_face lets the same value past its argument
    // check.
    EXPECT_EQ(kernel.offset_surface(cube, top, 1e-9).error().to_string(),
              "invalid input: offset surface distance must be finite and non-zero");
    EXPECT_EQ(kernel.offset_surface(cube, top, 20000).error().to_string(),
              "operation failed: offset surface distance 20000 is infeasible: result would self-intersect or leave "
              "the valid model range");
    // Together with the refusal at 20000, this places the distance limit between the two values.
    EXPECT_TRUE(kernel.offset_surface(cube, top, 17000));
    EXPECT_EQ(kernel.offset_surface(cube, 6, 1).error().to_string(),
              "invalid input: face index 6 out of range (shape has 6 faces)");
    const ShapeHandle cylinder = store_shape(kernel, BRepPrimAPI_MakeCylinder(5, 10).Shape());
    EXPECT_EQ(kernel.offset_surface(cylinder, 0, 1).error().to_string(),
              "unsupported by this kernel: offset surface currently supports planar faces only");
}

TEST_F(FaceOpsTest, RevolveSurface) {
    // The plane maps profile (u, v) to world (u, 0, v), so the line stands at x = 5 from z = 0 to
    // 10. The extra circle must leave no trace: the result is expected to have a single face.
    const Profile line = profile_of({Contour{{CurveSeg::Line{{5, 0}, {5, 10}}}}, test::circle_contour(0, 0, 1)},
                                    Plane{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
    const ShapeHandle tube = ok(kernel.revolve_surface(line, {0, 0, 0}, {0, 0, 1}, 2 * kPi));
    const TopologyDescription t = ok(kernel.topology(tube));
    ASSERT_EQ(t.faces.size(), 1u);
    EXPECT_EQ(t.faces[0].surface, SurfaceKind::Cylinder);
    EXPECT_NEAR(t.faces[0].area, 2 * kPi * 5 * 10, 1e-6);
    // A hair past a full turn is still the whole tube, not a sliver of the excess.
    const ShapeHandle past = ok(kernel.revolve_surface(line, {0, 0, 0}, {0, 0, 1}, 2 * kPi + 5e-10));
    EXPECT_NEAR(ok(kernel.topology(past)).faces[0].area, 2 * kPi * 5 * 10, 1e-6);
    // Lengths and angles this close to zero are refused as if they were zero.
    EXPECT_EQ(kernel.revolve_surface(line, {0, 0, 0}, {0, 0, 1e-10}, 1).error().to_string(),
              "invalid input: revolve axis direction is degenerate");
    EXPECT_EQ(kernel.revolve_surface(line, {0, 0, 0}, {0, 0, 1}, 1e-9).error().to_string(),
              "invalid input: revolve angle must be nonzero");
    EXPECT_EQ(kernel.revolve_surface(Profile{}, {0, 0, 0}, {0, 0, 1}, 1).error().to_string(),
              "invalid input: profile has no contours");
}

}  // namespace
}  // namespace cad
