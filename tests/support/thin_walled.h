#pragma once
// Real-kernel bodies for the tests of converted sheet metal: a plain block (the input of a
// conversion) and a shelled open box (a thin-walled solid), each with the kernel that holds it and
// its topology description, plus lookups of a face by its outward normal and of an edge by its
// midpoint. Header-only; the tests that include it link the OpenCASCADE kernel module. Each body
// owns its kernel, so a test may keep several side by side.
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/kernel.h"
#include "geometry/occt/occt_kernel.h"

namespace cad::test {

inline constexpr std::uint32_t kNoTopoId = std::numeric_limits<std::uint32_t>::max();

struct ThinWalledBody {
    std::shared_ptr<GeometryKernel> kernel;
    ShapeHandle shape;
    TopologyDescription topology;
};

// The prism of a closed polygon on the XY plane, `height` up along +z.
inline KernelResult<ShapeHandle> extrude_polygon(GeometryKernel& kernel, const std::vector<Vec2>& outline,
                                                 double height) {
    Contour contour;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        contour.segments.emplace_back(CurveSeg::Line{outline[i], outline[(i + 1) % outline.size()]});
    }
    Profile profile;
    profile.contours.push_back(std::move(contour));
    return kernel.extrude(profile, ExtrudeParams{.distance = height});
}

inline ThinWalledBody describe(std::shared_ptr<GeometryKernel> kernel, ShapeHandle shape) {
    ThinWalledBody body{std::move(kernel), shape, {}};
    auto topology = body.kernel->topology(shape);
    if (!topology) {
        ADD_FAILURE() << "topology: " << topology.error().to_string();
        return body;
    }
    body.topology = std::move(*topology);
    return body;
}

// The face whose unit normal is `normal` (within 1e-9) and whose plane passes through `point`
// (within 1e-6 mm); kNoTopoId, with a test failure, when there is none.
inline std::uint32_t face_with_normal(const TopologyDescription& topology, const Vec3& normal, const Vec3& point) {
    for (std::uint32_t i = 0; i < topology.faces.size(); ++i) {
        const FaceInfo& face = topology.faces[i];
        if (face.surface != SurfaceKind::Plane || norm(face.normal - normal) > 1e-9) continue;
        if (std::abs(dot(face.centroid - point, normal)) <= 1e-6) return i;
    }
    ADD_FAILURE() << "no face with normal (" << normal[0] << ", " << normal[1] << ", " << normal[2] << ")";
    return kNoTopoId;
}

// Of the planar faces with outward normal `normal`, the one farthest out along it: the outside of
// a shelled box rather than the inside of the opposite wall.
inline std::uint32_t outer_face(const TopologyDescription& topology, const Vec3& normal) {
    std::uint32_t best = kNoTopoId;
    for (std::uint32_t i = 0; i < topology.faces.size(); ++i) {
        const FaceInfo& face = topology.faces[i];
        if (face.surface != SurfaceKind::Plane || norm(face.normal - normal) > 1e-9) continue;
        if (best == kNoTopoId || dot(face.centroid, normal) > dot(topology.faces[best].centroid, normal)) best = i;
    }
    if (best == kNoTopoId) ADD_FAILURE() << "no face with that outward normal";
    return best;
}

// The edge whose midpoint is within `tolerance` of `midpoint`; kNoTopoId, with a test failure,
// when there is none.
inline std::uint32_t edge_at(const TopologyDescription& topology, const Vec3& midpoint, double tolerance = 1e-6) {
    for (std::uint32_t i = 0; i < topology.edges.size(); ++i) {
        if (norm(topology.edges[i].midpoint - midpoint) <= tolerance) return i;
    }
    ADD_FAILURE() << "no edge at (" << midpoint[0] << ", " << midpoint[1] << ", " << midpoint[2] << ")";
    return kNoTopoId;
}

// A solid block from (0, 0, 0) to `size`.
inline ThinWalledBody solid_block(const Vec3& size = {100, 60, 40}) {
    std::shared_ptr<GeometryKernel> kernel = new_occt_kernel();
    auto shape = extrude_polygon(*kernel, {{0, 0}, {size[0], 0}, {size[0], size[1]}, {0, size[1]}}, size[2]);
    if (!shape) {
        ADD_FAILURE() << "block: " << shape.error().to_string();
        return {kernel, {}, {}};
    }
    return describe(std::move(kernel), *shape);
}

// The block from (0, 0, 0) to `size` shelled inwards to walls of `wall` mm with its top face
// removed: an open box whose outside keeps the block's size. The default is 100 x 60 x 40 with
// 1 mm walls: five outer faces, five inner faces and the rim of the open top (one face with a
// hole).
inline ThinWalledBody shelled_open_box(const Vec3& size = {100, 60, 40}, double wall = 1.0) {
    ThinWalledBody block = solid_block(size);
    if (block.topology.faces.empty()) return block;
    const std::uint32_t top = face_with_normal(block.topology, {0, 0, 1}, {0, 0, size[2]});
    auto shelled = block.kernel->shell_inward(block.shape, {top}, wall);
    if (!shelled) {
        ADD_FAILURE() << "shell: " << shelled.error().to_string();
        return block;
    }
    block.kernel->release_shape(block.shape);
    return describe(std::move(block.kernel), *shelled);
}

// A comb of `teeth` teeth 3 mm wide with 3 mm gaps, on a 10 mm spine, 30 mm tall in y and 20 mm
// deep in z, shelled to walls of `wall` mm with its top (z = 20) removed: 8 x teeth + 3 planar
// faces (the rim is one face with a hole) and a rounded inner face at each of the 2 x (teeth - 1)
// inside corners; 371 faces for 37 teeth. The planar walls are nearly all opposed to many others:
// the heavy case of a wall search over a whole body.
inline ThinWalledBody shelled_comb(std::size_t teeth, double wall = 1.0) {
    std::shared_ptr<GeometryKernel> kernel = new_occt_kernel();
    const double spine = 10, height = 30;
    const double length = 6.0 * static_cast<double>(teeth - 1) + 3;
    std::vector<Vec2> outline{{0, 0}, {length, 0}};
    for (std::size_t i = teeth; i-- > 0;) {
        const double x = 6.0 * static_cast<double>(i);
        outline.push_back({x + 3, height});
        outline.push_back({x, height});
        if (i > 0) {
            outline.push_back({x, spine});
            outline.push_back({x - 3, spine});
        }
    }
    auto shape = extrude_polygon(*kernel, outline, 20);
    if (!shape) {
        ADD_FAILURE() << "comb: " << shape.error().to_string();
        return {kernel, {}, {}};
    }
    ThinWalledBody block = describe(std::move(kernel), *shape);
    const std::uint32_t top = face_with_normal(block.topology, {0, 0, 1}, {0, 0, 20});
    auto shelled = block.kernel->shell_inward(block.shape, {top}, wall);
    if (!shelled) {
        ADD_FAILURE() << "shell: " << shelled.error().to_string();
        return block;
    }
    block.kernel->release_shape(block.shape);
    return describe(std::move(block.kernel), *shelled);
}

}  // namespace cad::test
