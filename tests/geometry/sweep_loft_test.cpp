/*
 * Checks the kernel's sweeps and lofts against volumes and face counts worked out by hand, and
 * their refusals against exact error texts. Sections are drawn in the XY plane and carried along
 * paths drawn in the XZ plane, so a path that sets off along z meets its section squarely. A helix
 * takes another route: it is first stored as a spine, and its handle is then passed to the sweep
 * with the section. Lofts use no path and join sections lifted to different heights.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "fixtures.h"
#include "kernel_shapes.h"
#include "support/special_values.h"

namespace cad {
namespace {

using test::circle_contour;
using test::ok;
using test::profile_of;
using test::rect_contour;
using test::volume;

using cad::test::kPi;

// The XY plane lifted to height z.
Plane at_height(double z) { return Plane{{0, 0, z}, {1, 0, 0}, {0, 1, 0}}; }

// A path in the XZ plane starting at the origin and going up the z axis.
Profile path_of(std::vector<CurveSeg> segments) {
    // The second sketch coordinate becomes world z, so {0, 10} lands at (0, 0, 10). An empty list
    // still gives one contour, with no segments, which is refused differently from a profile with
    // no contours.
    return profile_of({Contour{std::move(segments)}}, Plane{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
}

class SweepTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so handles and stored shapes do not carry
    // over.
    OcctKernel kernel;
};

TEST_F(SweepTest, StraightAndMitredPaths) {
    // The section has area 4 and is centred on the start of the path. At a mitre the outer side
    // therefore gains what the inner side loses, and the volume stays area times path length.
    const Profile square = profile_of({rect_contour(-1, -1, 1, 1)});
    EXPECT_NEAR(volume(kernel, ok(kernel.sweep(square, path_of({CurveSeg::Line{{0, 0}, {0, 10}}})))), 40, 1e-6);
    const ShapeHandle bent =
        ok(kernel.sweep(square, path_of({CurveSeg::Line{{0, 0}, {0, 10}}, CurveSeg::Line{{0, 10}, {10, 10}}})));
    // Two legs of 2 × 2 cross-section meeting in a sharp mitre: 2 × 2 × 10 each.
    EXPECT_NEAR(volume(kernel, bent), 80, 1e-3);
    EXPECT_EQ(ok(kernel.solid_count(bent)), 1u);
    // Both arcs have radius 10 about (-10, 0), and the first leaves the origin straight up. They
    // join without a corner into a path 10π long, giving 4 x 10π.
    const ShapeHandle arcs = ok(kernel.sweep(
        square, path_of({CurveSeg::Arc{{-10, 0}, {0, 0}, {-10, 10}}, CurveSeg::Arc{{-10, 0}, {-10, 10}, {-20, 0}}})));
    EXPECT_NEAR(volume(kernel, arcs), 4 * kPi * 10, 1e-3) << "a half ring of two quarter arcs";
}

TEST_F(SweepTest, RingProfilesMakeTubesInEitherOrder) {
    const Profile ring = profile_of({circle_contour(0, 0, 3), circle_contour(0, 0, 1)});
    // The hole is listed first here. The ring area is π(9 - 1) = 8π in both orders, so the outer
    // contour must be recognised by its size and not by its place in the list.
    const Profile inner_first = profile_of({circle_contour(0, 0, 1), circle_contour(0, 0, 3)});
    const Profile path = path_of({CurveSeg::Line{{0, 0}, {0, 10}}});
    EXPECT_NEAR(volume(kernel, ok(kernel.sweep(ring, path))), kPi * 8 * 10, 1e-3);
    EXPECT_NEAR(volume(kernel, ok(kernel.sweep(inner_first, path))), kPi * 8 * 10, 1e-3);
}

TEST_F(SweepTest, Refusals) {
    const Profile square = profile_of({rect_contour(-1, -1, 1, 1)});
    const Profile line = path_of({CurveSeg::Line{{0, 0}, {0, 10}}});
    EXPECT_EQ(kernel.sweep(Profile{}, line).error().to_string(), "invalid input: profile has no contours");
    EXPECT_EQ(kernel.sweep(square, Profile{}).error().to_string(),
              "invalid input: sweep path must be a single contour");
    EXPECT_EQ(kernel.sweep(square, path_of({})).error().to_string(), "invalid input: sweep path has no segments");
    // The path also starts with a zero-length line, yet the refusal must name the circle.
    EXPECT_EQ(kernel.sweep(square, path_of({CurveSeg::Line{{0, 0}, {0, 0}}, CurveSeg::Circle{{0, 0}, 2}}))
                  .error()
                  .to_string(),
              "invalid input: sweep path may not contain a circle segment");

    const ShapeHandle solid = test::store_cube(kernel);
    EXPECT_EQ(kernel.sweep_along_wire(square, solid).error().to_string(),
              "invalid input: sweep path spine is not a single wire");
    EXPECT_EQ(kernel.sweep_along_wire(square, ShapeHandle(8080)).error(), KernelError::stale_handle(ShapeHandle(8080)));
    // Both arguments are bad here; the expected text shows that the profile is checked before the
    // handle is looked up.
    EXPECT_EQ(kernel.sweep_along_wire(Profile{}, ShapeHandle(8080)).error().to_string(),
              "invalid input: profile has no contours");
}

TEST_F(SweepTest, AlongAHelix) {
    const ShapeHandle spine = ok(kernel.helix(Plane{}, 10, 5, 2, false));
    // The disc has radius 1 and is centred 10 from the axis, on the coil's radius, in a plane
    // containing that axis.
    const Profile disc = profile_of({circle_contour(10, 0, 1)}, Plane{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
    const ShapeHandle coil = ok(kernel.sweep_along_wire(disc, spine));
    // One turn unrolls to a right triangle of sides 2π x 10 and the pitch 5, so two turns measure
    // about 126. The disc's area is π, giving about 396, with 5 per cent allowed.
    const double length = 2 * std::sqrt(std::pow(2 * kPi * 10, 2) + 25);
    EXPECT_NEAR(volume(kernel, coil), kPi * length, 0.05 * kPi * length);
    EXPECT_TRUE(kernel.topology(spine)) << "the spine stays in the store";

    // A long coil, where the library's default frame law gives up.
    const ShapeHandle long_spine = ok(kernel.helix(Plane{}, 10, 3, 20, false));
    const ShapeHandle long_coil = ok(kernel.sweep_along_wire(disc, long_spine));
    const double long_length = 20 * std::sqrt(std::pow(2 * kPi * 10, 2) + 9);
    EXPECT_NEAR(volume(kernel, long_coil), kPi * long_length, 0.02 * kPi * long_length);
}

TEST_F(SweepTest, Lofts) {
    EXPECT_EQ(kernel.loft({profile_of({rect_contour(0, 0, 1, 1)})}, false).error().to_string(),
              "invalid input: loft requires at least two profiles");
    EXPECT_EQ(kernel.loft({profile_of({rect_contour(0, 0, 1, 1)}, at_height(0)), profile_of({}, at_height(5))}, false)
                  .error()
                  .to_string(),
              "invalid input: loft requires exactly one contour per profile");
    const std::string coplanar = "invalid input: loft profiles must not be coplanar (two sketches on the same plane)";
    const Profile a = profile_of({rect_contour(0, 0, 2, 2)}, at_height(0));
    // A gap of 1e-7 still counts as the same plane, while 1e-5 is accepted further down, so the
    // limit lies between them.
    EXPECT_EQ(kernel.loft({a, profile_of({rect_contour(0, 0, 1, 1)}, at_height(1e-7))}, false).error().to_string(),
              coplanar);
    // The first and third sections share a plane though they are not neighbours, so comparing only
    // consecutive sections would miss this.
    EXPECT_EQ(kernel
                  .loft({a, profile_of({rect_contour(0, 0, 1, 1)}, at_height(5)),
                         profile_of({rect_contour(0, 0, 1, 1)}, at_height(0))},
                        false)
                  .error()
                  .to_string(),
              coplanar)
        << "every pair is tested";

    const Profile mid = profile_of({rect_contour(0, 0, 1, 1)}, at_height(5));
    const Profile top = profile_of({rect_contour(0, 0, 2, 2)}, at_height(10));
    // Ruled means straight sides between neighbouring sections, which is what makes the frustum
    // formula exact: 70/3, about 23.33.
    const ShapeHandle ruled = ok(kernel.loft({a, mid, top}, true));
    // Two frusta of square sections 2 → 1 → 2 over 5 each: h/3 (A1 + A2 + √(A1 A2)).
    EXPECT_NEAR(volume(kernel, ruled), 2 * 5.0 / 3 * (4 + 1 + 2), 1e-6);
    EXPECT_EQ(ok(kernel.topology(ruled)).faces.size(), 10u) << "two caps and four sides per span";
    const ShapeHandle smooth = ok(kernel.loft({a, mid, top}, false));
    EXPECT_TRUE(kernel.loft({a, profile_of({rect_contour(0, 0, 1, 1)}, at_height(1e-5))}, false))
        << "1e-5 apart is not coplanar";
    // The smooth loft passes through the same three sections without a crease at the middle one,
    // so an equal volume would mean the ruled flag had no effect.
    EXPECT_NE(volume(kernel, smooth), volume(kernel, ruled));
}

}  // namespace
}  // namespace cad
