#pragma once
// Components for solve-driver tests, built through the real OpenCASCADE kernel: blocks, a plate
// with a hole and a pin, each as the `SolverPart` the application would hand the driver (its
// mate entities listed from the body's topology), and the lookups of the entities a test mates.
// Header-only: only the assembly tests include it, and the support library does not link the
// assembly module.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "assembly/mate_entities.h"
#include "geometry/fixtures.h"
#include "geometry/occt/occt_kernel.h"

namespace cad::test {

class KernelParts {
public:
    // A box from (x0, y0, 0) to (x1, y1, height) in its own frame.
    SolverPart block(const ComponentId& id, double x0, double y0, double x1, double y1, double height,
                     const Transform& placement = {}, bool fixed = false) {
        return part(id, profile_of({rect_contour(x0, y0, x1, y1)}), height, placement, fixed);
    }
    // A square plate of half-width `half` with a through hole of radius `hole` on the z axis.
    SolverPart plate_with_hole(const ComponentId& id, double half, double hole, double height,
                               const Transform& placement = {}, bool fixed = false) {
        return part(id, profile_of({rect_contour(-half, -half, half, half), circle_contour(0, 0, hole)}), height,
                    placement, fixed);
    }
    // A round pin on the z axis from z = 0 to z = height.
    SolverPart pin(const ComponentId& id, double radius, double height, const Transform& placement = {},
                   bool fixed = false) {
        return part(id, profile_of({circle_contour(0, 0, radius)}), height, placement, fixed);
    }

private:
    SolverPart part(const ComponentId& id, const Profile& profile, double height, const Transform& placement,
                    bool fixed) {
        const TopologyDescription topology = ok(kernel_.topology(ok(kernel_.extrude(profile, distance(height)))));
        return SolverPart{id, list_mate_entities(topology), placement, fixed};
    }
    OcctKernel kernel_;
};

// The key of the part's planar face with unit normal `normal` at offset `offset` along it.
inline EntityRef face_with_normal(const SolverPart& part, const Vec3& normal, double offset) {
    for (const MateEntityGeometry& e : part.entities) {
        if (e.kind != MateEntityKind::Plane || !e.plane || !e.signature.starts_with("plane:")) continue;
        if (norm(e.plane->normal - normal) < 1e-9 && std::abs(dot(e.plane->origin, normal) - offset) < 1e-9)
            return {e.kind, e.signature};
    }
    ADD_FAILURE() << "no face with that normal and offset";
    return {};
}

// The key of the axis of the part's first cylindrical face.
inline EntityRef cylinder_axis(const SolverPart& part) {
    for (const MateEntityGeometry& e : part.entities)
        if (e.kind == MateEntityKind::Axis && e.signature.starts_with("axis:")) return {e.kind, e.signature};
    ADD_FAILURE() << "no axis";
    return {};
}

}  // namespace cad::test
