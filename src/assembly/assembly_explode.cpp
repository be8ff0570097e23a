/*
 * Turns the steps of an exploded view into one displacement per component and applies it to a copy
 * of the component's placement, so the document's transforms stay untouched. Steps are summed into
 * a map, a single offset is read from it, and that offset is added to the matrix built from the
 * stored transform. Nothing is cached, so an edit to the step list shows in the next query.
 */
#include "assembly/assembly_explode.h"

#include <utility>

#include "assembly/assembly_edits.h"
#include "assembly/assembly_patterns.h"
#include "assembly/placement.h"

namespace cad {

namespace {

// Dividing by the length makes `distance` the real travel whatever the direction's length:
// direction (0, 0, 2) with distance 30 gives (0, 0, 30). The test compares the squared length, and
// it must come first to keep the division away from zero.
Vec3 step_push(const ExplodedStep& step) {
    const Vec3& d = step.direction;
    if (dot(d, d) < 1e-20) return {0, 0, 0};
    return d * (step.distance / norm(d));
}

}  // namespace

std::map<ComponentId, Vec3> build_explode_offsets(const ExplodedView& view) {
    std::map<ComponentId, Vec3> offsets;
    for (const ExplodedStep& step : view.steps) {
        const Vec3 push = step_push(step);
        for (const ComponentId& id : step.components) {
            // An entry already present is kept, so pushes of (0, 0, 30) and (10, 0, 0) add up to
            // (10, 0, 30).
            Vec3& offset = offsets.try_emplace(id, Vec3{0, 0, 0}).first->second;
            offset = offset + push;
        }
    }
    return offsets;
}

Vec3 exploded_offset(const ExplodedView& view, const ComponentId& component) {
    if (!view.exploded) return {0, 0, 0};
    const auto offsets = build_explode_offsets(view);
    const auto it = offsets.find(component);
    return it == offsets.end() ? Vec3{0, 0, 0} : it->second;
}

Matrix4 exploded_placement(const Matrix4& placement, const Vec3& offset) {
    if (offset[0] == 0.0 && offset[1] == 0.0 && offset[2] == 0.0) return placement;
    Matrix4 out = placement;
    // Only the translation elements change, so the push runs along the assembly's axes, however
    // the component is turned.
    out.m[12] += offset[0];
    out.m[13] += offset[1];
    out.m[14] += offset[2];
    return out;
}

Matrix4 component_world_placement(const AssemblyDoc& assembly, const ComponentId& component) {
    const ComponentInstance* found = find_component(assembly, component);
    if (!found) return Matrix4::identity();
    return exploded_placement(transform_matrix(found->transform), exploded_offset(assembly.exploded_view, component));
}

std::vector<Matrix4> component_world_transforms(const AssemblyDoc& assembly, const ComponentId& component) {
    std::vector<Matrix4> out{component_world_placement(assembly, component)};
    for (const ComponentPattern& pattern : assembly.patterns) {
        if (pattern.seed != component) continue;
        const std::vector<Matrix4> instances = component_pattern_placements(assembly, pattern.id);
        out.insert(out.end(), instances.begin(), instances.end());
    }
    return out;
}

void push_explode_step(ExplodedView& view, ExplodedStep step) { view.steps.push_back(std::move(step)); }

bool remove_explode_step(ExplodedView& view, std::size_t index) {
    if (index >= view.steps.size()) return false;
    view.steps.erase(view.steps.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

bool move_explode_step(ExplodedView& view, std::size_t from, std::size_t to) {
    const std::size_t n = view.steps.size();
    if (from == to || from >= n || to >= n) return false;
    ExplodedStep moved = std::move(view.steps[from]);
    view.steps.erase(view.steps.begin() + static_cast<std::ptrdiff_t>(from));
    // `to` counts in the list after the erase: moving 0 to 2 in A B C D leaves B C D, then gives B
    // C A D. The largest `to`, n - 1, is then the end position, still valid for insert.
    view.steps.insert(view.steps.begin() + static_cast<std::ptrdiff_t>(to), std::move(moved));
    return true;
}

void set_view_exploded(ExplodedView& view, bool exploded) { view.exploded = exploded; }

std::string_view explode_switch_label(bool exploded) { return exploded ? "explode view" : "collapse view"; }

}  // namespace cad
