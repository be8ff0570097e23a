#pragma once
// Planes and axes that lie inside nested sub-assemblies, as mates refer to them: a stable text
// key that finds the same target again after a reload, and the lift of a reference from a
// sub-assembly's frame into the frame of the assembly one level up. Pure functions over values;
// any thread. The loading of nested sub-assemblies collects the references; mates store the keys.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"

namespace cad {

// A plane or axis inside a nested sub-assembly, in the frame of the level it belongs to.
struct NestedReference {
    std::vector<ComponentId> path;  // outermost component first, down to the one holding the body
    std::string leaf;               // written into the key unchanged
    std::string label;              // shown to the user
    BodyId body;
    Vec3 point{0, 0, 0};
    Vec3 direction{0, 0, 1};  // plane normal or axis direction
    friend bool operator==(const NestedReference&, const NestedReference&) = default;
};

enum class NestedTargetKind : std::uint8_t { Plane = 0, Axis = 1 };

struct NestedTarget {
    NestedTargetKind kind = NestedTargetKind::Plane;
    Vec3 point{0, 0, 0};
    Vec3 direction{0, 0, 1};
    std::vector<ComponentId> path;
    std::string leaf;
    std::string label;
    // "nested-plane-v1:path={ids joined by /};body={id};leaf={leaf};at={px},{py},{pz};{nx},{ny},{nz}",
    // "nested-axis-v1:…" for an axis; numbers as the shortest decimal that reads back (no
    // exponent, 1 for 1.0, -0, NaN, inf, -inf).
    std::string key;
    friend bool operator==(const NestedTarget&, const NestedTarget&) = default;
};

NestedTarget nested_plane_target(const NestedReference& reference);
NestedTarget nested_axis_target(const NestedReference& reference);

// The reference seen from the parent: the parent's id put in front of the path, the label
// "{parent label} / {label}", the point moved and the direction turned (then normalised) by
// `parent` (rows of a 3 x 4 matrix: rotation, then translation in the last column). None when
// the matrix or a result is not finite, or the direction collapses.
std::optional<NestedReference> lift_nested_reference(const NestedReference& reference, const ComponentId& parent_id,
                                                     const std::string& parent_label,
                                                     const std::array<std::array<double, 4>, 3>& parent);

}  // namespace cad
