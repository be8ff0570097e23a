/*
 * Loads a saved part, rebuilds it on a fresh kernel at each call and searches the mate entities of
 * its body for a planar or cylindrical face, returning that face's signature as the key.
 */
#include "mate_faces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "assembly/mate_entities.h"
#include "document/rebuild.h"
#include "features/evaluator.h"
#include "file_io/part_file.h"
#include "geometry/occt/occt_kernel.h"

namespace cad::test {

namespace {

// The part rebuilt on the kernel and its faces listed as mate entities, as the program keys them.
std::vector<MateEntityGeometry> mate_entities_of(const std::filesystem::path& part_file) {
    auto part = load_part_file(part_file);
    // The streamed message is evaluated only when the check fails, so error() is not called on a
    // part that loaded.
    EXPECT_TRUE(part) << part.error().to_string();
    if (!part) return {};
    auto kernel = new_occt_kernel();
    RebuildState rebuilt = new_rebuild_state();
    rebuild_part_sequential(*part, *kernel, feature_evaluator(), rebuilt);
    // A wrong body count fails the test without stopping it; with several bodies only the first is
    // listed.
    EXPECT_EQ(rebuilt.body_shapes.size(), 1u);
    if (rebuilt.body_shapes.empty()) return {};
    auto topology = kernel->topology(rebuilt.body_shapes.front());
    EXPECT_TRUE(topology);
    if (!topology) return {};
    return list_mate_entities(*topology);
}

}  // namespace

// The normals are subtracted, so length counts as well as direction: (0, 0, 2) misses a face with
// normal (0, 0, 1) by 1. Of several faces with the same normal, the first listed wins.
std::string face_key(const std::filesystem::path& part_file, const Vec3& normal) {
    for (const MateEntityGeometry& e : mate_entities_of(part_file))
        if (e.kind == MateEntityKind::Plane && e.plane && norm(e.plane->normal - normal) < 1e-9 &&
            e.signature.starts_with("plane:"))
            return e.signature;
    ADD_FAILURE() << "no planar face of " << part_file << " faces that way";
    return {};
}

// Position is not compared, so of two cylinders with equal radii the first listed is returned.
std::string cylinder_key(const std::filesystem::path& part_file, double radius) {
    for (const MateEntityGeometry& e : mate_entities_of(part_file))
        if (e.kind == MateEntityKind::Cylinder && e.cylinder && std::abs(e.cylinder->radius - radius) < 1e-9)
            return e.signature;
    ADD_FAILURE() << "no cylindrical face of " << part_file << " has radius " << radius;
    // The empty key lets the caller run on after the recorded failure.
    return {};
}

}  // namespace cad::test
