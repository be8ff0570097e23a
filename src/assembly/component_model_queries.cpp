/*
 * Derives fresh values from one loaded model and leaves the model as it was. Face picking goes
 * through a small topology built around the clicked face. The solver input copies the inner
 * document's unsuppressed components, each with the entities the model holds for it. Corrections
 * are worked out per inner component first and then spread over the body keys that component owns.
 * The ownership list replays the order in which copies were placed and is returned only when its
 * length matches the model's placed shapes.
 */
#include "assembly/component_model_queries.h"

#include <algorithm>
#include <utility>

#include "assembly/assembly_edits.h"
#include "assembly/assembly_patterns.h"
#include "assembly/placement.h"

namespace cad {

std::optional<EdgeInfo> topology_edge(const TopologyDescription& topology, std::uint32_t edge) {
    if (edge >= topology.edges.size()) return std::nullopt;
    return topology.edges[edge];
}

// Builds a topology holding just this face and its edges, then runs the ordinary entity listing on
// it, so the cost follows the face and not the whole body.
std::optional<std::vector<MateEntityGeometry>> single_face_entity_candidates(const TopologyDescription& topology,
                                                                             std::uint32_t face) {
    if (face >= topology.faces.size()) return std::nullopt;
    TopologyDescription alone;
    FaceInfo only = topology.faces[face];
    alone.edges.reserve(only.edges.size());
    // The loop variable is a reference, so each edge index of the copied face is rewritten to its
    // position in the small topology: a face naming edges 7 and 3 ends up naming 0 and 1. Left
    // unchanged, the indices would point past the end of the new edge list.
    for (std::uint32_t& index : only.edges) {
        std::optional<EdgeInfo> edge = topology_edge(topology, index);
        if (!edge) return std::nullopt;
        index = static_cast<std::uint32_t>(alone.edges.size());
        alone.edges.push_back(std::move(*edge));
    }
    alone.faces.push_back(std::move(only));
    std::vector<MateEntityGeometry> candidates = list_mate_entities(alone);
    // Lines, circle planes and points belong to edges and vertices, which a face click does not pick.
    std::erase_if(candidates, [](const MateEntityGeometry& e) {
        return e.signature.starts_with("line:") || e.signature.starts_with("circle-plane:") ||
               e.signature.starts_with("point:");
    });
    return candidates;
}

std::optional<FlexibleSubassembly> model_solver_input(const ComponentModel& model, const ComponentInstance& component) {
    if (!model.is_assembly || !model.assembly) return std::nullopt;
    const AssemblyDoc& inner = *model.assembly;
    FlexibleSubassembly input;
    input.component = component.id;
    for (const ComponentInstance& part : inner.components) {
        // Suppressed components give the solver no part, while the mates below are copied whole,
        // so a mate in the result can name a component that has no part here.
        if (part.suppressed) continue;
        SolverPart solver_part{part.id, {}, part.transform, part.fixed};
        // A component without listed entities still goes in, with an empty entity list.
        if (auto found = model.inner_candidates.find(part.id); found != model.inner_candidates.end())
            solver_part.entities = found->second;
        input.parts.push_back(std::move(solver_part));
    }
    input.mates = inner.mates;
    return input;
}

std::map<ComponentId, Matrix4> model_component_corrections(const ComponentModel& model,
                                                           const ComponentInstance& component) {
    std::map<ComponentId, Matrix4> by_component;
    if (!component.flexible || component.flexible_poses.empty() || !model.assembly) return by_component;
    const AssemblyDoc& inner = *model.assembly;
    for (const auto& [id, pose] : component.flexible_poses) {
        const ComponentInstance* placed = find_component(inner, id);
        // A stored pose can name a component the document does not hold; it gets no correction.
        if (!placed) continue;
        // The inverse undoes the document placement and the pose is then applied, so the matrix
        // acts on geometry already standing at its document placement. With plain translations, a
        // part placed at x = 10 with a pose at x = 15 gets a shift of +5.
        by_component.emplace(id, transform_matrix(compose_transforms(pose, invert_transform(placed->transform))));
    }
    return by_component;
}

std::map<UuidBytes, Matrix4> model_body_corrections(const ComponentModel& model, const ComponentInstance& component) {
    std::map<UuidBytes, Matrix4> corrections;
    // One correction per inner component, shared by all of its bodies.
    const std::map<ComponentId, Matrix4> by_component = model_component_corrections(model, component);
    for (const auto& [body, owner] : model.body_components) {
        if (auto found = by_component.find(owner); found != by_component.end())
            corrections.emplace(body, found->second);
    }
    return corrections;
}

std::vector<std::optional<ComponentId>> placed_shape_components(const ComponentModel& model) {
    std::vector<std::optional<ComponentId>> owners;
    if (!model.is_assembly || !model.assembly) return owners;
    const AssemblyDoc& inner = *model.assembly;
    // The load places, per shown component in document order, each of its bodies at its own
    // placement first and then at each instance of the patterns it seeds; its own copies are as
    // many as the meshes it owns.
    std::map<ComponentId, std::size_t> own_bodies;
    // Counts the body meshes per owner; a component absent from this map contributes no entries
    // below.
    for (const auto& [body, owner] : model.body_components) ++own_bodies[owner];
    for (const ComponentInstance& component : inner.components) {
        if (component.suppressed || !component_is_visible(inner, component.id)) continue;
        const auto bodies = own_bodies.find(component.id);
        const std::size_t count = bodies == own_bodies.end() ? 0 : bodies->second;
        std::size_t copies = 1;
        for (const ComponentPattern& pattern : inner.patterns)
            if (pattern.seed == component.id) copies += component_pattern_placements(inner, pattern.id).size();
        // A visible component with 2 bodies that seeds one pattern of 3 placements has copies = 4:
        // two entries with its id come first, then 2 * 3 = 6 empty ones.
        owners.insert(owners.end(), count, component.id);
        owners.insert(owners.end(), count * (copies - 1), std::nullopt);
    }
    // Copies that do not line up with the document are owned by none.
    if (owners.size() != model.shapes.placed_shapes.size()) owners.clear();
    return owners;
}

}  // namespace cad
