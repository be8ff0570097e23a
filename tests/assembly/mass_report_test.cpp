// Mass figures weighed by material: a real steel box, bodies of different materials combined
// about their common centre, the refusals, and measurements moved into assembly coordinates.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "../geometry/fixtures.h"
#include "assembly/mass_report.h"
#include "geometry/occt/occt_kernel.h"
#include "geometry/owned_shape.h"
#include "support/assembly_report_shortcuts.h"

namespace cad {
namespace {

using cad::test::mass_report_with_material;

// A cube of edge 10 centred at (x, 0, 0), unit density: I = m (a² + b²) / 12 on each axis.
MassProperties cube_at(double x) {
    const double i = 1000.0 * 200.0 / 12.0;
    return MassProperties{.volume = 1000, .area = 600, .center = {x, 0, 0}, .inertia = {i, 0, 0, 0, i, 0, 0, 0, i}};
}

TEST(AssemblyMassReport, SteelBoxOnTheRealKernel) {
    auto kernel = new_occt_kernel();
    OwnedShape box(*kernel,
                   test::ok(kernel->extrude(test::profile_of({test::rect_contour(0, 0, 10, 10)}), test::distance(10))));
    const std::vector<MassProperties> bodies{test::ok(kernel->mass_properties(box.get()))};
    auto report = mass_report_with_material(material::Steel{}, bodies);
    ASSERT_TRUE(report) << report.error().to_string();
    EXPECT_NEAR(report->mass_g, 7.85, 1e-9);
    EXPECT_NEAR(report->average_density_g_cm3, 7.85, 1e-9);
    EXPECT_NEAR(report->volume_mm3, 1000, 1e-6);
    EXPECT_NEAR(report->area_mm2, 600, 1e-6);
    EXPECT_NEAR(norm(report->centre_of_mass - Vec3{5, 5, 5}), 0, 1e-9);
    EXPECT_TRUE(std::holds_alternative<material::Steel>(report->material));
    // A cube's three principal moments are equal: m a² / 6.
    for (double moment : report->principal_moments) EXPECT_NEAR(moment, 7.85 * 100 / 6, 1e-6);
}

TEST(AssemblyMassReport, BodiesOfTheirOwnMaterials) {
    // Aluminium (2.7 g) at x = -5 and a custom 2.7 g/cm³ body at x = 5: the same mass each, so the
    // centre is midway and each adds m · 25 mm² about y and z.
    const std::vector<Material> materials{material::Aluminum{}, material::Custom{2.7}};
    const std::vector<MassProperties> bodies{cube_at(-5), cube_at(5)};
    auto report = combine_body_masses(materials, bodies);
    ASSERT_TRUE(report) << report.error().to_string();
    EXPECT_NEAR(report->mass_g, 5.4, 1e-12);
    EXPECT_NEAR(report->average_density_g_cm3, 2.7, 1e-12);
    EXPECT_NEAR(norm(report->centre_of_mass), 0, 1e-12);
    EXPECT_TRUE(std::holds_alternative<material::Aluminum>(report->material));
    const double own = 2 * 2.7 * 200.0 / 12.0;
    EXPECT_NEAR(report->principal_moments[0], own, 1e-9);
    EXPECT_NEAR(report->principal_moments[1], own + 2 * 2.7 * 25, 1e-9);
    EXPECT_NEAR(report->principal_moments[2], own + 2 * 2.7 * 25, 1e-9);
}

TEST(AssemblyMassReport, Refusals) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const MassProperties empty{};
    auto custom = [](double density) { return Material{material::Custom{density}}; };
    struct Case {
        std::vector<Material> materials;
        std::vector<MassProperties> bodies;
        const char* error;
    };
    const Case cases[] = {
        {{}, {}, "document has no rebuilt solid bodies"},
        {{material::Steel{}}, {cube_at(0), cube_at(1)}, "each rebuilt body must have one material"},
        {{material::Steel{}, custom(0)}, {cube_at(0), cube_at(1)}, "material density must be positive"},
        {{custom(nan)}, {cube_at(0)}, "material density must be positive"},
        {{material::Steel{}, material::Oak{}}, {empty, empty}, "rebuilt solids have zero volume"},
    };
    for (const Case& c : cases) {
        auto report = combine_body_masses(c.materials, c.bodies);
        ASSERT_FALSE(report) << c.error;
        EXPECT_EQ(report.error(), CadError::other(c.error));
    }
}

TEST(AssemblyMassReport, PlacedMeasurements) {
    MassProperties body = cube_at(0);
    body.inertia = {1, 0.5, 0, 0.5, 2, 0, 0, 0, 3};
    body.center = {1, 2, 3};

    Matrix4 moved;
    moved.m[12] = 10;
    moved.m[13] = -4;
    const MassProperties shifted = transform_mass_properties(body, moved);
    EXPECT_EQ(shifted.center, (Vec3{11, -2, 3}));
    EXPECT_EQ(shifted.inertia, body.inertia);
    EXPECT_EQ(shifted.volume, body.volume);
    EXPECT_EQ(shifted.area, body.area);

    // A quarter turn about z swaps the x and y moments and turns the product's sign.
    Matrix4 turned;
    turned.m[0] = 0;
    turned.m[1] = 1;
    turned.m[4] = -1;
    turned.m[5] = 0;
    const MassProperties quarter = transform_mass_properties(body, turned);
    EXPECT_NEAR(norm(quarter.center - Vec3{-2, 1, 3}), 0, 1e-12);
    const std::array<double, 9> expected{2, -0.5, 0, -0.5, 1, 0, 0, 0, 3};
    for (std::size_t k = 0; k < 9; ++k) EXPECT_NEAR(quarter.inertia[k], expected[k], 1e-12) << k;
}

}  // namespace
}  // namespace cad
