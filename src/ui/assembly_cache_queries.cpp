/*
 * Answers questions from what the application state has already loaded: which mate entity a
 * clicked face stands for, and which properties the parts of an assembly carry. A face click goes
 * from the pick id to a component's mesh, then to the cached model and the topology of one body,
 * and is finally checked against the component's mate candidates. A failed step on that path gives
 * an empty optional. The file time query alone goes to the disk.
 */
#include "ui/assembly_cache_queries.h"

#include <algorithm>
#include <system_error>

#include "document/properties.h"
#include "ui/app_state.h"
#include "ui/assembly_refresh.h"

namespace cad::ui {

std::optional<EdgeInfo> topology_edge(const TopologyDescription& topology, std::uint32_t edge) {
    if (edge >= topology.edges.size()) return std::nullopt;
    return topology.edges[edge];
}

// Builds a topology holding just this face and runs the normal entity listing on it, so the
// signatures are made the same way as for a whole body. An empty list means the face offers
// nothing, while no value means an index was out of range.
std::optional<std::vector<MateEntityGeometry>> single_face_entity_candidates(const TopologyDescription& topology,
                                                                             std::uint32_t face) {
    if (face >= topology.faces.size()) return std::nullopt;
    TopologyDescription alone;
    FaceInfo only = topology.faces[face];
    alone.edges.reserve(only.edges.size());
    // Renumbers the edges in the copied face to match their new places: edges 7 and 3 become 0 and
    // 1. The reference changes only the copy, not the source topology.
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

std::optional<std::vector<MateEntityGeometry>> face_entity_candidates(const AppState& state,
                                                                      const ComponentId& component,
                                                                      const ComponentMesh& mesh, std::uint32_t face) {
    const ComponentInstance* found = find_component(state.assembly, component);
    if (!found) return std::nullopt;
    // Only looks in the cache; a component whose model is not there yields no value and is not
    // loaded.
    auto model = state.component_model_cache.find(component_model_key(state.file_path, *found));
    if (model == state.component_model_cache.end() || model->second.is_assembly) return std::nullopt;
    // A part's meshes are keyed by the feature whose result holds the body.
    const FeatureOutcomes& outcomes = model->second.shapes.rebuild.outcomes;
    auto outcome = outcomes.find(FeatureId(mesh.body));
    if (outcome == outcomes.end() || !outcome->second.topology) return std::nullopt;
    return single_face_entity_candidates(*outcome->second.topology, face);
}

// The first mesh with this pick id settles the answer, and a failure there does not continue the
// search.
std::optional<FaceMateEntity> mate_entity_at_face(const AppState& state, const ComponentId& pick_id,
                                                  std::uint32_t face) {
    for (const auto& [component, meshes] : state.component_meshes) {
        for (const ComponentMesh& mesh : meshes) {
            if (mesh.pick_id != pick_id) continue;
            const auto candidates = face_entity_candidates(state, component, mesh, face);
            if (!candidates) return std::nullopt;
            const MateEntityGeometry* preferred = nullptr;
            // The order is the preference: a face offering both an axis and a cylinder gives the
            // axis.
            for (MateEntityKind kind : {MateEntityKind::Plane, MateEntityKind::Axis, MateEntityKind::Cylinder}) {
                auto it = std::find_if(candidates->begin(), candidates->end(),
                                       [&](const MateEntityGeometry& e) { return e.kind == kind; });
                if (it != candidates->end()) {
                    preferred = &*it;
                    break;
                }
            }
            if (!preferred) return std::nullopt;
            auto list = state.mate_candidates.find(component);
            if (list == state.mate_candidates.end()) return std::nullopt;
            // The entity must also be in the component's own candidates, by kind and signature. If
            // it is not, the pick fails without trying the next kind.
            const bool offered = std::any_of(list->second.begin(), list->second.end(), [&](const MateEntityGeometry& e) {
                return e.kind == preferred->kind && e.signature == preferred->signature;
            });
            if (!offered) return std::nullopt;
            return FaceMateEntity{component, preferred->signature, preferred->kind};
        }
    }
    return std::nullopt;
}

std::map<std::filesystem::path, std::map<std::string, std::string>> collect_assembly_part_properties(
    const AppState& state) {
    std::map<std::filesystem::path, std::map<std::string, std::string>> out;
    for (const auto& [key, model] : state.component_model_cache) {
        // Where several cached models share a path, the first in the cache's order supplies the
        // properties.
        if (model.is_assembly || out.contains(key.path)) continue;
        out.emplace(key.path, part_properties(model.document));
    }
    return out;
}

std::optional<std::filesystem::file_time_type> file_modified_time(const std::filesystem::path& path) {
    // With an error code the call reports a missing or unreadable file without throwing; the time
    // it then returns is only a placeholder, so the error is tested first.
    std::error_code error;
    const auto time = std::filesystem::last_write_time(path, error);
    if (error) return std::nullopt;
    return time;
}

}  // namespace cad::ui
