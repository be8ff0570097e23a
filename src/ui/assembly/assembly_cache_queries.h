#pragma once
// Read-only questions put to the active assembly's model cache: by picking (the mate entity a
// clicked face of a component offers, the faces to highlight for a mate, the component behind a
// pattern instance's body), by the mate solve (a sub-assembly's own components and mates), by
// mesh exports, by drawings of assemblies (title blocks, bills of materials, source models) and
// by the staleness check. UI thread; nothing is changed.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "assembly/component_model_queries.h"
#include "assembly/component_models.h"
#include "assembly/loaded_components.h"
#include "assembly/mate_entities.h"
#include "assembly/solve_driver.h"
#include "cad_core/ids.h"
#include "document/assembly_doc.h"
#include "geometry/kernel_values.h"

namespace cad {
struct ComponentMesh;
}  // namespace cad

namespace cad::ui {

struct AppState;
struct DocumentSession;

// The candidates of one face of one drawn body of a component: none when the component, its
// model or the body's topology is not there. Faces of sub-assembly bodies offer none yet.
std::optional<std::vector<MateEntityGeometry>> face_entity_candidates(const DocumentSession& session,
                                                                      const ComponentId& component,
                                                                      const ComponentMesh& mesh, std::uint32_t face);

// What a click on a face of a drawn component body selects for a mate: the face's first plane,
// else its first axis, else its first cylinder, provided the component's `mate_candidates` hold
// an entity of that kind and key. A face of a sub-assembly body goes by subassembly_face_offer,
// so on a flexible one it selects the entity of the own component that owns the body. `pick_id`
// is the body's pick id, which the assembly scene uses as the key of the component's own
// instances.
struct FaceMateEntity {
    ComponentId component;
    std::string key;
    MateEntityKind kind = MateEntityKind::Plane;
    friend bool operator==(const FaceMateEntity&, const FaceMateEntity&) = default;
};
std::optional<FaceMateEntity> mate_entity_at_face(const DocumentSession& session, const ComponentId& pick_id,
                                                  std::uint32_t face);

// The faces of one drawn body (by its pick id) to highlight as a mate's picked entities. With the
// mate editor open, its picked sides are wanted and the mate kind decides which entity a face
// stands for (Width, Symmetric, Lock, Hinge and Slot mates highlight nothing); with it closed,
// the view's `mate_entity_picks` are wanted and a face stands for its first plane, else axis,
// else cylinder. Ascending face indices.
std::vector<std::uint32_t> mate_highlight_faces(const DocumentSession& session, const ComponentId& pick_id);

// Whether the face of the body with `pick_id` stands for one of `wanted` (same kind, same key):
// by the open editor's mate kind when `kind_decides`, else by the face's preferred entity.
bool face_matches_wanted_entity(const DocumentSession& session, const ComponentId& pick_id,
                                std::span<const MateSide> wanted, bool kind_decides, std::uint32_t face);

// The records a mate solve takes of the flexible, unsuppressed sub-assemblies of `assembly`
// (flexible_subassembly_records, assembly/loaded_components.h) over the tab's loaded models.
std::vector<FlexibleSubassembly> flexible_subassembly_records(const DocumentSession& session,
                                                              const AssemblyDoc& assembly);

// Where a flexible sub-assembly's solved poses move its bodies (flexible_body_corrections,
// assembly/loaded_components.h) over the tab's loaded models.
std::map<UuidBytes, Matrix4> flexible_body_corrections(const DocumentSession& session,
                                                       const ComponentInstance& component);

// One body of the part a mesh export may write, with a value the caller gets back.
struct ExportableBody {
    UuidBytes key{};
    BodyId body;
    std::size_t tag = 0;
};
// The mesh to export for a body of the active part: the body's display mesh, else its owning
// feature's, else the rebuild's per-body mesh, else its per-feature mesh; the first found
// decides, and a mesh of fewer than 3 triangle indices counts as none. None for a body no
// feature owns.
std::pair<std::size_t, const BodyMesh*> export_mesh_for_body(const DocumentSession& session,
                                                             const ExportableBody& entry);

// Every cached part's properties by resolved path, sub-assemblies left out. The cache's order
// decides which configuration of a part used several ways speaks for it: the first key, an
// absent configuration before any name.
std::map<std::filesystem::path, std::map<std::string, std::string>> collect_assembly_part_properties(
    const DocumentSession& session);

}  // namespace cad::ui
