#include "assembly/assembly_lists.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "assembly/assembly_patterns.h"

namespace cad {

std::vector<std::pair<ComponentId, std::string>> component_labels(const AssemblyDoc& document) {
    std::map<std::string_view, std::size_t> bearers;
    for (const ComponentInstance& component : document.components) ++bearers[component.name];
    std::map<std::string_view, std::size_t> counters;
    std::vector<std::pair<ComponentId, std::string>> labels;
    labels.reserve(document.components.size());
    for (const ComponentInstance& component : document.components) {
        if (bearers[component.name] < 2) {
            labels.emplace_back(component.id, component.name);
        } else {
            labels.emplace_back(component.id, fmt::format("{}<{}>", component.name, ++counters[component.name]));
        }
    }
    return labels;
}

namespace {

// The component a mate side stands for: the component itself, or the seed of the pattern whose
// instance the side names.
const ComponentInstance* side_component(const AssemblyDoc& document, const ComponentId& id) {
    if (const ComponentInstance* component = find_component(document, id)) return component;
    const std::optional<ComponentId> seed = pattern_seed_of_instance(document.patterns, id);
    return seed ? find_component(document, *seed) : nullptr;
}

}  // namespace

std::optional<ComponentId> mate_suppressed_component(const AssemblyDoc& document, const MateDef& mate) {
    const ComponentId* sides[] = {&mate.a.first, &mate.b.first,
                                  mate.mirror_plane ? &mate.mirror_plane->first : nullptr};
    for (const ComponentId* side : sides) {
        if (!side) continue;
        const ComponentInstance* component = side_component(document, *side);
        if (component && component->suppressed) return component->id;
    }
    return std::nullopt;
}

std::vector<MateDef> effective_mates(const AssemblyDoc& document) {
    // With no component suppressed no mate is suppressed by one: each mate's sides are not looked
    // up among all the components, which every drag frame did.
    if (std::ranges::none_of(document.components, [](const ComponentInstance& c) { return c.suppressed; }))
        return document.mates;
    std::vector<MateDef> mates = document.mates;
    for (MateDef& mate : mates)
        if (!mate.suppressed && mate_suppressed_component(document, mate)) mate.suppressed = true;
    return mates;
}

Quat quaternion_from_rodrigues(const Vec3& s) {
    const double q = s[0] * s[0] + s[1] * s[1] + s[2] * s[2];
    const double scale = 2.0 / (q + 1.0);
    return normalized_quaternion(
        normalized_quaternion({s[0] * scale, s[1] * scale, s[2] * scale, (1.0 - q) / (q + 1.0)}));
}

}  // namespace cad
