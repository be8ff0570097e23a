// List-building passes of the solver: one frame per free component, the kicked start vectors,
// the owners of chosen rows, the components that left a box, the relations touching a set of
// components and the finite world points of every component.

#include <cmath>
#include <string>

#include "assembly/solver_problem.h"
#include "cad_core/fatal.h"

namespace cad::solver {

// Entry i of the layout is paired with anchor i, and pairing stops at the end of the shorter list.
std::vector<ComponentFrame> component_frames(std::span<const LayoutEntry> layout,
                                             std::span<const ComponentAnchor> anchors, const ParameterVector& x,
                                             double factor) {
    const std::size_t n = std::min(layout.size(), anchors.size());
    std::vector<ComponentFrame> out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) out.push_back(component_frame(x, layout[i].column, anchors[i], factor));
    return out;
}

// Builds one start vector for each i in [first, last) by applying kick i of each group. A group
// that runs out repeats its last kick: with groups of 3 and 1 kicks and i = 2, the first gives its
// third kick and the second its only one.
std::vector<ParameterVector> retry_start_vectors(const AssemblyProblem& problem,
                                                 std::span<const std::vector<RotationKick>> groups, std::uint64_t first,
                                                 std::uint64_t last) {
    // An empty group would make `size() - 1` wrap around below and index past the list.
    for (const std::vector<RotationKick>& group : groups)
        if (group.empty()) fatal("an empty kick group");
    std::vector<ParameterVector> out;
    for (std::uint64_t i = first; i < last; ++i) {
        // Each vector starts afresh from the initial parameters, so kicks of different starts do
        // not add up. Within one vector the groups' kicks do, in group order.
        ParameterVector x = initial_parameters(problem);
        for (const std::vector<RotationKick>& group : groups)
            rotate_component_about_axis(problem, x, group[std::min<std::uint64_t>(i, group.size() - 1)]);
        out.push_back(std::move(x));
    }
    return out;
}

// Keeps the order and any repeats of `rows`, so result i is the owner of `rows[i]`.
std::vector<MateId> select_row_owners(std::span<const MateId> owners, std::span<const std::uint64_t> rows) {
    std::vector<MateId> out;
    out.reserve(rows.size());
    for (const std::uint64_t r : rows) {
        if (r >= owners.size())
            fatal("row " + std::to_string(r) + " past the " + std::to_string(owners.size()) + " row owners");
        out.push_back(owners[r]);
    }
    return out;
}

std::vector<ids::ComponentId> components_leaving_bounds(std::span<const LayoutEntry> entries,
                                                        const ComponentMap& components, const Vec3& lo,
                                                        const Vec3& hi) {
    std::vector<ids::ComponentId> out;
    for (const LayoutEntry& e : entries)
        if (component_outside_box(components, lo, hi, e.component)) out.push_back(e.component);
    return out;
}

// The keys come out in the map's order, whatever the order of `ids`.
std::vector<MateId> select_mate_keys(const MateMap& mates, std::span<const ids::ComponentId> ids) {
    std::vector<MateId> out;
    if (ids.empty()) return out;
    for (const auto& [id, mate] : mates)
        if (mate_touches_components(ids, mate)) out.push_back(id);
    return out;
}

// Points are dropped one by one, so a component with a partly broken pose still contributes its
// finite points. Fixed components are included too.
std::vector<Vec3> finite_world_points(const ComponentMap& components) {
    std::vector<Vec3> out;
    for (const auto& [id, component] : components)
        for (const Vec3& p : component_world_anchor_points(component))
            if (std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2])) out.push_back(p);
    return out;
}

}  // namespace cad::solver
