/*
 * Small selections that each walk their input once from front to back, so the results keep list
 * order and empty input gives an empty result. The name queries compare whole names or the base
 * that split_instance_suffix yields. The interference filters work on positions rather than
 * copies, and the pruning step shrinks the caller's list in place.
 */
#include "assembly/assembly_queries.h"

#include <string>

#include "assembly/placement.h"
#include "cad_core/fatal.h"

namespace cad {

std::vector<ComponentId> same_name_components(std::span<const ComponentInstance> components,
                                              const ComponentInstance& component) {
    std::vector<ComponentId> out;
    for (const ComponentInstance& c : components) {
        if (c.name == component.name) out.push_back(c.id);
    }
    return out;
}

std::vector<std::size_t> same_name_positions(std::span<const ComponentInstance> components, std::string_view name) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (components[i].name == name) out.push_back(i);
    }
    return out;
}

std::set<std::uint32_t> used_instance_numbers(std::span<const ComponentInstance> components, std::string_view base) {
    std::set<std::uint32_t> out;
    for (const ComponentInstance& c : components) {
        const InstanceSuffix split = split_instance_suffix(c.name);
        // A name without a number is skipped before its base is compared. Two components with the
        // same base and number leave one entry, since the result is a set.
        if (split.number && split.base == base) out.insert(*split.number);
    }
    return out;
}

std::vector<const MateDef*> active_mates(std::span<const MateDef> mates) {
    std::vector<const MateDef*> out;
    for (const MateDef& mate : mates) {
        // The pointers refer into the caller's mates, so they hold only while that storage is
        // neither moved nor resized.
        if (!mate.suppressed) out.push_back(&mate);
    }
    return out;
}

std::vector<std::size_t> valid_body_positions(const std::vector<bool>& valid) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < valid.size(); ++i) {
        if (valid[i]) out.push_back(i);
    }
    return out;
}

void sweep_prune_candidates(std::vector<std::size_t>& active, std::span<const ShapeBounds> bounds, int axis,
                            std::size_t current) {
    // This check covers the axis and the current entry only; the positions in `active` are used as
    // indices unchecked, so the caller must keep them below bounds.size().
    if (axis < 0 || axis > 2 || current >= bounds.size()) {
        fatal("sweep_prune_candidates given axis " + std::to_string(axis) + " and entry " + std::to_string(current) +
              " of " + std::to_string(bounds.size()));
    }
    const auto a = static_cast<std::size_t>(axis);
    // With a current minimum of 5.0, a candidate whose maximum is 5.0 stays and one at 4.9 goes. A
    // dropped candidate is gone for later calls on the same list, so the sweep has to visit
    // entries by ascending minimum along the axis.
    const double current_min = bounds[current].min[a];
    // `>=` is false for not-a-number on either side, which drops the candidate.
    std::erase_if(active, [&](std::size_t candidate) { return !(bounds[candidate].max[a] >= current_min); });
}

}  // namespace cad
