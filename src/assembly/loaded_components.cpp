/*
 * Answers questions about an assembly's components by reading the models already in the cache. A
 * component is turned into a key by component_model_key, which loaded_model looks up and
 * is_other_instance_of_part compares, so both resolve a stored path the same way. Answers about a
 * part then come from its rebuild outcomes, while those about a sub-assembly come from its
 * published references or from the solver helpers given the model found. A missing model gives
 * null, nullopt or an empty container, and returned pointers lead into the cache without owning
 * anything.
 */
#include "assembly/loaded_components.h"

#include <variant>

#include "document/properties.h"
#include "document/relative_paths.h"
#include "platform/user_files.h"

namespace cad {

namespace {

// The outcome that describes what a part model shows: the one holding its last body, or with
// no body at all the first feature (in history order) that succeeded without a shape.
const FeatureOutcome* final_outcome(const ComponentModel& model) {
    const RebuildState& rebuild = model.shapes.rebuild;
    const FeatureOutcomes& outcomes = rebuild.outcomes;
    if (!rebuild.body_shapes.empty()) {
        const ShapeHandle last = rebuild.body_shapes.back();
        // The last body is matched by its shape handle, so if several outcomes hold that handle
        // the earliest feature in the history wins.
        for (const FeatureNode& node : model.document.features) {
            auto it = outcomes.find(node.id);
            if (it != outcomes.end() && it->second.body == last) return &it->second;
        }
        // While bodies exist the search below is not tried: a last body that no outcome holds
        // gives null, not the outcome of some shapeless feature.
        return nullptr;
    }
    for (const FeatureNode& node : model.document.features) {
        // The body test below cannot tell a failed feature from one that succeeded without a
        // shape, so errors are dropped by status first.
        if (std::holds_alternative<feature_status::Error>(node.status)) continue;
        auto it = outcomes.find(node.id);
        if (it != outcomes.end() && !it->second.body) return &it->second;
    }
    return nullptr;
}

}  // namespace

ComponentModelKey component_model_key(const std::optional<std::filesystem::path>& assembly_file,
                                      const ComponentInstance& component) {
    // For an assembly at /jobs/frame/top the base is /jobs/frame.
    const std::filesystem::path base = assembly_file ? assembly_file->parent_path() : std::filesystem::path();
    return ComponentModelKey{resolve_relative_path(component.part_path.path.string(), base), component.configuration};
}

bool is_other_instance_of_part(const ComponentId& edited, const std::optional<std::string>& configuration,
                               const std::optional<std::filesystem::path>& assembly_file,
                               const std::filesystem::path& part_path, const ComponentInstance& instance) {
    // The plain comparisons come first, so a path is resolved only for instances that pass them.
    // Configurations compare as optionals: an absent one equals only another absent one, not a
    // named one.
    if (instance.id == edited || instance.suppressed || instance.configuration != configuration) return false;
    return paths_equal(component_model_key(assembly_file, instance).path, part_path);
}

const ComponentModel* loaded_model(const LoadedComponents& loaded, const ComponentInstance& component) {
    const auto it = loaded.models.find(component_model_key(loaded.assembly_file, component));
    // The pointer is into the cache entry itself and lasts only as long as that entry does.
    return it == loaded.models.end() ? nullptr : &it->second;
}

std::optional<std::vector<MateEntityGeometry>> face_entity_candidates(const LoadedComponents& loaded,
                                                                      const ComponentId& component,
                                                                      const ComponentMesh& mesh, std::uint32_t face) {
    const ComponentInstance* found = find_component(loaded.assembly, component);
    if (!found) return std::nullopt;
    const ComponentModel* model = loaded_model(loaded, *found);
    if (!model || model->is_assembly) return std::nullopt;
    // A part's meshes are keyed by the feature whose result holds the body.
    const FeatureOutcomes& outcomes = model->shapes.rebuild.outcomes;
    // The mesh key is read as a feature id, which holds only for parts, so the sub-assembly exit
    // above has to come before this lookup.
    auto outcome = outcomes.find(FeatureId(mesh.body));
    if (outcome == outcomes.end() || !outcome->second.topology) return std::nullopt;
    return single_face_entity_candidates(*outcome->second.topology, face);
}

const TopologyDescription* model_final_topology(const ComponentModel& model) {
    if (model.is_assembly) return nullptr;
    const FeatureOutcome* outcome = final_outcome(model);
    return outcome && outcome->topology ? outcome->topology.get() : nullptr;
}

std::vector<MateEntityGeometry> model_mate_candidates(const ComponentModel& model) {
    // A sub-assembly offers the references its own load published.
    if (model.is_assembly) return model.reference_candidates;
    const TopologyDescription* topology = model_final_topology(model);
    return topology ? list_mate_entities(*topology) : std::vector<MateEntityGeometry>{};
}

std::optional<FlexibleSubassembly> subassembly_solver_input(const LoadedComponents& loaded,
                                                            const ComponentInstance& component) {
    const ComponentModel* model = loaded_model(loaded, component);
    if (!model) return std::nullopt;
    return model_solver_input(*model, component);
}

std::optional<FlexibleSubassembly> flexible_subassembly_record(const LoadedComponents& loaded,
                                                               const ComponentInstance& component) {
    // Both flags are tested here because subassembly_solver_input tests neither before its lookup.
    if (!component.flexible || component.suppressed) return std::nullopt;
    std::optional<FlexibleSubassembly> record = subassembly_solver_input(loaded, component);
    if (!record) return std::nullopt;
    for (SolverPart& part : record->parts) {
        // The record is a local copy, so the cached model keeps its placements. With parts A and B
        // and stored poses for B and D, B takes its stored pose, A keeps the document's placement
        // and the pose for D is ignored.
        if (auto stored = component.flexible_poses.find(part.id); stored != component.flexible_poses.end())
            part.placement = stored->second;
    }
    return record;
}

std::vector<FlexibleSubassembly> flexible_subassembly_records(const LoadedComponents& loaded) {
    std::vector<FlexibleSubassembly> records;
    for (const ComponentInstance& component : loaded.assembly.components) {
        // Components without a record leave no gap, so a position in the result is not a position
        // in the component list.
        if (std::optional<FlexibleSubassembly> record = flexible_subassembly_record(loaded, component))
            records.push_back(std::move(*record));
    }
    return records;
}

std::map<ComponentId, Matrix4> flexible_component_corrections(const LoadedComponents& loaded,
                                                              const ComponentInstance& component) {
    const ComponentModel* model = loaded_model(loaded, component);
    // A missing model gives the same empty map as having no stored pose, so a caller cannot tell
    // the two apart.
    if (!model) return {};
    return model_component_corrections(*model, component);
}

std::map<UuidBytes, Matrix4> flexible_body_corrections(const LoadedComponents& loaded,
                                                       const ComponentInstance& component) {
    const ComponentModel* model = loaded_model(loaded, component);
    if (!model) return {};
    return model_body_corrections(*model, component);
}

std::map<std::filesystem::path, std::map<std::string, std::string>> collect_assembly_part_properties(
    const ComponentModelCache& models) {
    std::map<std::filesystem::path, std::map<std::string, std::string>> out;
    for (const auto& [key, model] : models) {
        // Skipping a known path keeps the first entry and avoids gathering properties again: a
        // part cached under three configurations yields one entry.
        if (model.is_assembly || out.contains(key.path)) continue;
        out.emplace(key.path, part_properties(model.document));
    }
    return out;
}

}  // namespace cad
