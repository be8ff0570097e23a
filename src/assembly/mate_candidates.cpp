/*
 * Builds the map from a component, or a pattern instance, to the entities that mates may attach
 * to. One map is filled in passes whose order matters: loaded models, origins of the components,
 * the assembly origin, the inner components of flexible sub-assemblies, and last the pattern
 * instances, which carry over lists that the earlier passes have completed. Model lists are shared
 * between components, and the entities that mates name are added for each component separately.
 */
#include "assembly/mate_candidates.h"

#include <algorithm>
#include <map>

#include "assembly/assembly_patterns.h"
#include "assembly/mate_pick_rules.h"
#include "assembly/mate_refind.h"
#include "assembly/placement.h"

namespace cad {

namespace {

// The entities that the mates and `also_named` name on the component, each once, in mate order:
// some may lie beyond what the model lists on its own, or carry a key the part no longer gives.
std::vector<EntityRef> referenced_entities(const AssemblyDoc& assembly, std::span<const MateSide> also_named,
                                           const ComponentId& component) {
    std::vector<EntityRef> refs;
    // The optional parameters let one lambda take whole sides as well as second entities that may
    // be absent. a2 and b2 have no owner of their own: they lie on the component of side a or side
    // b.
    const auto note = [&](const std::optional<ComponentId>& owner, const std::optional<EntityRef>& entity) {
        if (owner != component || !entity) return;
        if (std::find(refs.begin(), refs.end(), *entity) == refs.end()) refs.push_back(*entity);
    };
    for (const MateDef& mate : assembly.mates) {
        note(mate.a.first, mate.a.second);
        note(mate.a.first, mate.a2);
        note(mate.b.first, mate.b.second);
        note(mate.b.first, mate.b2);
        if (mate.mirror_plane) note(mate.mirror_plane->first, mate.mirror_plane->second);
    }
    for (const MateSide& side : also_named) note(side.first, side.second);
    return refs;
}

bool has_origin_candidate(const std::vector<MateEntityGeometry>& list) {
    // One origin entity is enough for true, so a list that holds only some of them is not filled
    // up.
    return std::any_of(list.begin(), list.end(),
                       [](const MateEntityGeometry& e) { return e.signature.starts_with(kComponentOriginPrefix); });
}

}  // namespace

std::vector<MateEntityGeometry> component_model_entities(const AssemblyDoc& assembly,
                                                         std::span<const MateSide> also_named,
                                                         const ComponentId& component, const ComponentModel& model,
                                                         std::vector<MateEntityGeometry> listed) {
    const TopologyDescription* topology = model_final_topology(model);
    // Without a final topology there is nothing to look the named entities up in, so the list goes
    // back as it came.
    if (!topology) return listed;
    const std::vector<EntityRef> refs = referenced_entities(assembly, also_named, component);
    if (refs.empty()) return listed;
    std::vector<std::string> edge_keys;
    // Only signatures for which entity_key_family gives a result go to the lookup by key; the
    // re-find below gets all of the references.
    for (const EntityRef& ref : refs)
        if (entity_key_family(ref.signature)) edge_keys.push_back(ref.signature);
    if (!edge_keys.empty()) mate_entity_keys(*topology, listed, edge_keys);
    // This runs after the lookup by key, so it is given the list as that step left it.
    refound_mate_entities(*topology, listed, refs);
    return listed;
}

MateCandidates build_mate_candidates(const LoadedComponents& loaded, std::span<const MateSide> also_named) {
    const AssemblyDoc& assembly = loaded.assembly;
    MateCandidates candidates;

    // Each distinct model is scanned once per refresh, however many components use it.
    std::map<ComponentModelKey, std::vector<MateEntityGeometry>, ComponentModelKeyLess> per_model;
    for (const ComponentInstance& component : assembly.components) {
        if (component.suppressed) continue;
        const ComponentModelKey key = component_model_key(loaded.assembly_file, component);
        auto model = loaded.models.find(key);
        if (model == loaded.models.end()) continue;
        auto base = per_model.find(key);
        if (base == per_model.end()) base = per_model.emplace(key, model_mate_candidates(model->second)).first;
        // The list is passed by value, so the entities added for this component do not reach the
        // cached list that other components with the same model start from.
        std::vector<MateEntityGeometry> list =
            component_model_entities(assembly, also_named, component.id, model->second, base->second);
        if (!list.empty()) candidates.insert_or_assign(component.id, std::move(list));
    }

    // Every unsuppressed component offers its own origin planes and axes, loaded or not.
    const std::vector<MateEntityGeometry> origin = component_origin_entities();
    for (const ComponentInstance& component : assembly.components) {
        if (component.suppressed) continue;
        // The subscript creates an empty list for a component whose model is not loaded, which
        // then offers its origin alone.
        std::vector<MateEntityGeometry>& list = candidates[component.id];
        if (!has_origin_candidate(list)) list.insert(list.end(), origin.begin(), origin.end());
    }
    candidates.insert_or_assign(ASSEMBLY_ORIGIN_ID, assembly_origin_entities());

    // The own components of a flexible sub-assembly are solved with the assembly, so its mates
    // may name them: each offers what its model lists, then its origin, in its own frame.
    for (const ComponentInstance& component : assembly.components) {
        if (!component.flexible || component.suppressed) continue;
        const ComponentModel* model = loaded_model(loaded, component);
        if (!model || !model->is_assembly || !model->assembly) continue;
        for (const ComponentInstance& inner : model->assembly->components) {
            // An id that already has a list keeps it. When two flexible components use the same
            // model, its inner ids come up twice and the first entry stands.
            if (inner.suppressed || candidates.contains(inner.id)) continue;
            std::vector<MateEntityGeometry> list;
            if (auto found = model->inner_candidates.find(inner.id); found != model->inner_candidates.end())
                list = found->second;
            if (!has_origin_candidate(list)) list.insert(list.end(), origin.begin(), origin.end());
            candidates.emplace(inner.id, std::move(list));
        }
    }

    // Pattern instances offer the seed's entities carried to where the instance stands.
    for (const ComponentPattern& pattern : assembly.patterns) {
        const ComponentInstance* seed = find_component(assembly, pattern.seed);
        if (!seed || seed->suppressed) continue;
        auto seed_list = candidates.find(pattern.seed);
        // The origin pass has already run, so the seed's list includes its origin planes and axes,
        // and these are carried to the instances as well.
        if (seed_list == candidates.end() || seed_list->second.empty()) continue;
        const Matrix4 seed_placement = transform_matrix(seed->transform);
        for (const PatternInstanceId& instance : pattern_instance_indices(pattern)) {
            std::vector<MateEntityGeometry> carried;
            for (const MateEntityGeometry& entity : seed_list->second) {
                // An entity for which no moved form is returned is left out of the instance's
                // list.
                if (auto moved = pattern_instance_entity(assembly, pattern.id, instance.index, seed_placement, entity))
                    carried.push_back(std::move(*moved));
            }
            if (!carried.empty()) candidates.insert_or_assign(pack_ref_key(instance), std::move(carried));
        }
    }
    return candidates;
}

}  // namespace cad
