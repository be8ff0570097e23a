/*
 * Turns a nested plane or axis into a target with a text key, and lifts a reference one assembly
 * level up. Each lift rewrites point and direction and lengthens the path, all of which go into
 * the key. A key therefore belongs to the level at which it was made, and is built after the last
 * lift.
 */
#include "assembly/nested_references.h"
#include "cad_core/vec_checks.h"

#include <fmt/format.h>

#include <cmath>

#include "cad_core/format.h"

namespace cad {

namespace {

// Mates store this text, so a change to field order, separators or number format would keep stored
// keys from matching. An empty path leaves nothing between "path=" and the semicolon.
NestedTarget target_of(const NestedReference& reference, NestedTargetKind kind) {
    std::string path;
    for (std::size_t i = 0; i < reference.path.size(); ++i) {
        if (i) path += '/';
        path += reference.path[i].to_string();
    }
    const Vec3& p = reference.point;
    const Vec3& d = reference.direction;
    NestedTarget target{kind, p, d, reference.path, reference.leaf, reference.label, {}};
    target.key = fmt::format("nested-{}-v1:path={};body={};leaf={};at={},{},{};{},{},{}",
                             kind == NestedTargetKind::Plane ? "plane" : "axis", path, reference.body.to_string(),
                             reference.leaf, format_number(p[0]), format_number(p[1]), format_number(p[2]),
                             format_number(d[0]), format_number(d[1]), format_number(d[2]));
    return target;
}

}  // namespace

NestedTarget nested_plane_target(const NestedReference& reference) {
    return target_of(reference, NestedTargetKind::Plane);
}

NestedTarget nested_axis_target(const NestedReference& reference) {
    return target_of(reference, NestedTargetKind::Axis);
}

std::optional<NestedReference> lift_nested_reference(const NestedReference& reference, const ComponentId& parent_id,
                                                     const std::string& parent_label,
                                                     const std::array<std::array<double, 4>, 3>& parent) {
    for (const auto& row : parent) {
        for (double v : row) {
            if (!std::isfinite(v)) return std::nullopt;
        }
    }
    Vec3 point{};
    Vec3 turned{};
    for (std::size_t r = 0; r < 3; ++r) {
        const auto& m = parent[r];
        // Only the point receives the translation m[3]: a shift of 10 along x moves the point (1,
        // 0, 0) to (11, 0, 0) and leaves the direction alone.
        point[r] = m[0] * reference.point[0] + m[1] * reference.point[1] + m[2] * reference.point[2] + m[3];
        turned[r] = m[0] * reference.direction[0] + m[1] * reference.direction[1] + m[2] * reference.direction[2];
    }
    const double length = std::sqrt(turned[0] * turned[0] + turned[1] * turned[1] + turned[2] * turned[2]);
    Vec3 direction{0, 0, 0};
    // Dividing by the length removes any scale: doubling turns (0, 0, 1) into (0, 0, 2), and this
    // restores it. The check avoids dividing by zero or by an overflowed length.
    if (std::isfinite(length) && length > 0) direction = {turned[0] / length, turned[1] / length, turned[2] / length};
    // A placement that flattens the direction leaves it zero: the candidate stays with the others of
    // its mesh, whose own directions the placement did not lose.
    if (!finite(point) || !finite(direction)) return std::nullopt;
    NestedReference lifted = reference;
    // Lifting runs from the inside out, so each new parent goes in front: path {B} lifted through
    // A becomes {A, B}. Leaf and body stay as they were.
    lifted.path.insert(lifted.path.begin(), parent_id);
    lifted.label = parent_label + " / " + reference.label;
    lifted.point = point;
    lifted.direction = direction;
    return lifted;
}

}  // namespace cad
