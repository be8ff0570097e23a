#pragma once
// Read-only questions put to the active assembly's model cache: by picking (the mate entity a
// clicked face of a component offers), by drawings of assemblies (title blocks, bills of
// materials) and by the staleness check. UI thread; nothing is changed.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "assembly/mate_entities.h"
#include "cad_core/ids.h"
#include "geometry/kernel_values.h"

namespace cad::ui {

struct AppState;
struct ComponentMesh;

// A copy of the edge record; none past the end of the list.
std::optional<EdgeInfo> topology_edge(const TopologyDescription& topology, std::uint32_t edge);

// The planes, axes and cylinders one face of a body offers, worked out from that face alone;
// none for a face index past the end or a face naming an edge that does not exist. Its edges'
// lines, circle planes and points are not offered for a face.
std::optional<std::vector<MateEntityGeometry>> single_face_entity_candidates(const TopologyDescription& topology,
                                                                             std::uint32_t face);

// The candidates of one face of one drawn body of a component: none when the component, its
// model or the body's topology is not there. Faces of sub-assembly bodies offer none yet.
std::optional<std::vector<MateEntityGeometry>> face_entity_candidates(const AppState& state,
                                                                      const ComponentId& component,
                                                                      const ComponentMesh& mesh, std::uint32_t face);

// What a click on a face of a drawn component body selects for a mate: the face's first plane,
// else its first axis, else its first cylinder, provided the component's `mate_candidates` hold
// an entity of that kind and key. `pick_id` is the body's pick id, which the assembly scene uses
// as the key of the component's own instances.
struct FaceMateEntity {
    ComponentId component;
    std::string key;
    MateEntityKind kind = MateEntityKind::Plane;
    friend bool operator==(const FaceMateEntity&, const FaceMateEntity&) = default;
};
std::optional<FaceMateEntity> mate_entity_at_face(const AppState& state, const ComponentId& pick_id,
                                                  std::uint32_t face);

// Every cached part's properties by resolved path, sub-assemblies left out. The cache's order
// decides which configuration of a part used several ways speaks for it: the first key, an
// absent configuration before any name.
std::map<std::filesystem::path, std::map<std::string, std::string>> collect_assembly_part_properties(
    const AppState& state);

// The file's modification time; none when its metadata cannot be read.
std::optional<std::filesystem::file_time_type> file_modified_time(const std::filesystem::path& path);

}  // namespace cad::ui
