// The whole part's mass report: bodies weighed by their own or the part's material, combined
// about the common centre of mass (parallel axes) with principal moments ascending; surface and
// curve bodies left out; the refusals for no solid body, a kernel failure, a missing material and
// a density that is not positive.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "../geometry/fixtures.h"
#include "document/mass_report.h"
#include "document/materials.h"
#include "geometry/occt/occt_kernel.h"
#include "geometry/owned_shape.h"

namespace cad {
namespace {

// A cube of edge 10 at its centre, unit density: volume 1000, I = m (a² + b²) / 12 on each axis.
MassProperties cube_at(double x) {
    const double i = 1000.0 * 200.0 / 12.0;
    return MassProperties{.volume = 1000, .area = 600, .center = {x, 0, 0}, .inertia = {i, 0, 0, 0, i, 0, 0, 0, i}};
}

TEST(MassReport, CombinesAboutTheCommonCentre) {
    const std::vector<MassProperties> bodies{cube_at(-15), cube_at(15)};
    const std::vector<double> densities{1.0, 1.0};
    auto report = combine_body_masses(bodies, densities);
    ASSERT_TRUE(report) << report.error();
    EXPECT_DOUBLE_EQ(report->volume_mm3, 2000);
    EXPECT_DOUBLE_EQ(report->area_mm2, 1200);
    EXPECT_DOUBLE_EQ(report->mass_g, 2.0);
    EXPECT_NEAR(norm(report->centre_of_mass), 0.0, 1e-12);
    // About x each cube keeps its own 16.667; about y and z each adds m d² = 225.
    EXPECT_NEAR(report->principal_moments[0], 33.3333333, 1e-6);
    EXPECT_NEAR(report->principal_moments[1], 483.3333333, 1e-6);
    EXPECT_NEAR(report->principal_moments[2], 483.3333333, 1e-6);

    // A heavier body pulls the centre its way.
    const std::vector<double> uneven{3.0, 1.0};
    auto pulled = combine_body_masses(bodies, uneven);
    ASSERT_TRUE(pulled);
    EXPECT_DOUBLE_EQ(pulled->mass_g, 4.0);
    EXPECT_NEAR(pulled->centre_of_mass[0], -7.5, 1e-12);
}

TEST(MassReport, Refusals) {
    const std::vector<MassProperties> one{cube_at(0)};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::vector<double> densities;
        const char* error;
    };
    const Case cases[] = {
        {{}, "each rebuilt body must have one material"}, {{1.0, 2.0}, "each rebuilt body must have one material"},
        {{0.0}, "material density must be positive"},     {{-2.0}, "material density must be positive"},
        {{nan}, "material density must be positive"},
    };
    for (const Case& c : cases) {
        auto report = combine_body_masses(one, c.densities);
        ASSERT_FALSE(report);
        EXPECT_EQ(report.error(), c.error);
    }
}

TEST(MassReport, WholePartWithMaterialsOnTheRealKernel) {
    auto kernel = new_occt_kernel();
    OwnedShape a(*kernel,
                 test::ok(kernel->extrude(test::profile_of({test::rect_contour(0, 0, 10, 10)}), test::distance(10))));
    OwnedShape b(*kernel,
                 test::ok(kernel->extrude(test::profile_of({test::rect_contour(20, 0, 30, 10)}), test::distance(10))));
    OwnedShape c(*kernel,
                 test::ok(kernel->extrude(test::profile_of({test::rect_contour(40, 0, 50, 10)}), test::distance(10))));
    const BodyId first = BodyId::new_id(), second = BodyId::new_id(), surface = BodyId::new_id();
    const std::vector<BodyEntry> bodies{{{}, first, a.get()}, {{}, second, b.get()}, {{}, surface, c.get()}};

    Document part = new_part_document("Part1");
    part.surface_bodies.insert(surface);  // weighs nothing
    set_body_material(part, second, material::Aluminum{});
    auto report = part_mass_report(part, bodies, *kernel);
    ASSERT_TRUE(report) << report.error().to_string();
    EXPECT_NEAR(report->volume_mm3, 2000, 1e-6);
    EXPECT_NEAR(report->mass_g, 7.85 + 2.7, 1e-9);
    EXPECT_NEAR(report->centre_of_mass[0], (5 * 7.85 + 25 * 2.7) / (7.85 + 2.7), 1e-9);

    // A custom part material without a usable density, and bodies the kernel no longer holds.
    part.material = material::Custom{std::numeric_limits<double>::infinity()};
    // Kernel failures keep their kind, shown through the kernel's own prefix; the rest are plain.
    const auto refusal = part_mass_report(part, bodies, *kernel);
    EXPECT_EQ(refusal.error().kind(), CadError::Kind::Other);
    EXPECT_EQ(refusal.error().to_string(), "material density must be positive");
    const std::vector<BodyEntry> gone{{{}, first, ShapeHandle(987654321)}};
    const auto stale = part_mass_report(part, gone, *kernel);
    EXPECT_EQ(stale.error().kind(), CadError::Kind::Kernel);
    EXPECT_TRUE(stale.error().to_string().starts_with("geometry kernel: stale shape handle"));
    EXPECT_EQ(part_mass_report(part, {}, *kernel).error().to_string(), "document has no rebuilt solid bodies");
}

}  // namespace
}  // namespace cad
