/*
 * Finds mate keys by geometry: a saved part is loaded and rebuilt, and the signature of the first
 * entity that fits the asked normal, radius or axis position is returned. Each lookup repeats the
 * load and the rebuild, so the part file must be on disk before the call. A failed lookup records
 * a test failure and returns an empty key instead of stopping the test.
 */
#include "support/mate_faces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "assembly/mate_entities.h"
#include "document/rebuild.h"
#include "features/evaluator.h"
#include "file_io/part_file.h"
#include "geometry/occt/occt_kernel.h"

namespace cad::test {

namespace {

// The part rebuilt on the kernel: the topology of its one body.
std::optional<TopologyDescription> topology_of(const std::filesystem::path& part_file) {
    auto part = load_part_file(part_file);
    EXPECT_TRUE(part) << part.error().to_string();
    // EXPECT_TRUE only records the failure and goes on, so this return keeps the missing part from
    // being dereferenced.
    if (!part) return std::nullopt;
    auto kernel = new_occt_kernel();
    RebuildState rebuilt = new_rebuild_state();
    rebuild_part_sequential(*part, *kernel, feature_evaluator(), rebuilt);
    // More than one body fails the test, yet the topology of the first is still returned.
    EXPECT_EQ(rebuilt.body_shapes.size(), 1u);
    if (rebuilt.body_shapes.empty()) return std::nullopt;
    auto topology = kernel->topology(rebuilt.body_shapes.front());
    EXPECT_TRUE(topology);
    if (!topology) return std::nullopt;
    return *std::move(topology);
}

// The part's faces listed as mate entities, as the program keys them.
std::vector<MateEntityGeometry> mate_entities_of(const std::filesystem::path& part_file) {
    const auto topology = topology_of(part_file);
    return topology ? list_mate_entities(*topology) : std::vector<MateEntityGeometry>{};
}

}  // namespace

std::string face_key(const std::filesystem::path& part_file, const Vec3& normal) {
    // The normal must have unit length and point the same way: asked for (0, 0, 1), a face with
    // (0, 0, -1) is 2 away and is passed over.
    for (const MateEntityGeometry& e : mate_entities_of(part_file))
        if (e.kind == MateEntityKind::Plane && e.plane && norm(e.plane->normal - normal) < 1e-9 &&
            e.signature.starts_with("plane:"))
            return e.signature;
    ADD_FAILURE() << "no planar face of " << part_file << " faces that way";
    return {};
}

std::string cylinder_key(const std::filesystem::path& part_file, double radius) {
    for (const MateEntityGeometry& e : mate_entities_of(part_file))
        if (e.kind == MateEntityKind::Cylinder && e.cylinder && std::abs(e.cylinder->radius - radius) < 1e-9)
            return e.signature;
    ADD_FAILURE() << "no cylindrical face of " << part_file << " has radius " << radius;
    return {};
}

std::string hole_axis_key(const std::filesystem::path& part_file, const Vec2& at) {
    if (const auto topology = topology_of(part_file)) {
        for (std::uint32_t f = 0; f < topology->faces.size(); ++f) {
            if (topology->faces[f].surface != SurfaceKind::Cylinder) continue;
            for (const MateEntityGeometry& e : face_mate_entities(*topology, f)) {
                // The absolute value of z lets an axis pointing up or down count as upright.
                if (e.kind != MateEntityKind::Axis || !e.axis || std::abs(std::abs(e.axis->direction[2]) - 1) > 1e-9)
                    continue;
                // Along an upright axis x and y stay the same, so the origin's z does not matter.
                if (std::hypot(e.axis->origin[0] - at[0], e.axis->origin[1] - at[1]) < 1e-9) return e.signature;
            }
        }
    }
    ADD_FAILURE() << "no upright cylindrical face of " << part_file << " runs through " << at[0] << ", " << at[1];
    return {};
}

}  // namespace cad::test
