// The holed plate fixture the drawing tests stand on, rebuilt through the feature evaluator on
// the real kernel: one body of the expected volume, twenty through holes of its diameter at the
// grid's centres, four rounded corners among its faces, and the same part read back
// from the file the end-to-end runs open.
#include "support/holed_plate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "document/rebuild.h"
#include "document/rebuild_waves.h"
#include "drawing/model_cylinders.h"
#include "features/evaluator.h"
#include "file_io/part_file.h"
#include "geometry/occt/occt_kernel.h"
#include "support/temp_dir.h"

namespace cad::test {
namespace {

TEST(HoledPlate, RebuildsIntoOnePlateWithTwentyThroughHolesAndRoundedCorners) {
    TempDir dir;
    const std::filesystem::path path = saved_holed_plate(dir.path());
    auto part = load_part_file(path);
    ASSERT_TRUE(part) << part.error().to_string();
    EXPECT_EQ(part->features.size(), 3u);

    auto kernel = new_occt_kernel();
    RebuildState rebuilt = new_rebuild_state();
    const RebuildReport report = rebuild_part_sequential(*part, *kernel, feature_evaluator(), rebuilt);
    ASSERT_TRUE(report.errors.empty()) << report.errors.front().message;
    ASSERT_EQ(rebuilt.bodies.size(), 1u);

    const double r = kPlateHoleDiameter / 2;
    const double expected = (kPlateLength * kPlateWidth - (4 - std::numbers::pi) * kPlateRound * kPlateRound -
                             kPlateHoles * std::numbers::pi * r * r) *
                            kPlateThickness;
    auto mass = kernel->mass_properties(rebuilt.body_shapes.front());
    ASSERT_TRUE(mass) << mass.error().to_string();
    EXPECT_NEAR(mass->volume, expected, expected * 1e-6);

    auto topology = kernel->topology(rebuilt.body_shapes.front());
    ASSERT_TRUE(topology) << topology.error().to_string();
    // Twenty bores and four rounded corners.
    EXPECT_EQ(std::ranges::count(topology->faces, SurfaceKind::Cylinder, &FaceInfo::surface), kPlateHoles + 4);
    const std::pair<BodyId, TopologyDescription> bodies[] = {{rebuilt.bodies.front().body, std::move(*topology)}};
    const std::vector<ModelCylinder> cylinders = find_model_cylinders(bodies);

    // The quarter turns of the corners make no cylinder of their own: only the holes are listed.
    std::vector<Vec2> centres;
    for (const ModelCylinder& c : cylinders) {
        EXPECT_TRUE(c.is_hole);
        EXPECT_NEAR(c.radius, r, 1e-9);
        EXPECT_TRUE(c.through);
        EXPECT_NEAR(std::abs(c.end[2] - c.start[2]), kPlateThickness, 1e-9) << "along z, the plate's thickness";
        EXPECT_NEAR(c.start[0], c.end[0], 1e-9);
        EXPECT_NEAR(c.start[1], c.end[1], 1e-9);
        centres.push_back({c.start[0], c.start[1]});
    }
    ASSERT_EQ(centres.size(), static_cast<std::size_t>(kPlateHoles));
    for (const Vec2& expected_centre : holed_plate_centres()) {
        EXPECT_TRUE(std::ranges::any_of(
            centres,
            [&](const Vec2& c) { return std::hypot(c[0] - expected_centre[0], c[1] - expected_centre[1]) < 1e-9; }))
            << "no hole at (" << expected_centre[0] << ", " << expected_centre[1] << ")";
    }
    for (ShapeHandle shape : referenced_shapes(rebuilt)) kernel->release_shape(shape);
}

}  // namespace
}  // namespace cad::test
