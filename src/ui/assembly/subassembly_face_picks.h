#pragma once
// Faces of sub-assembly components picked for a mate. A sub-assembly model is drawn from copies
// of its parts' meshes and keeps no topology of its own, so a face is recognised from its drawn
// triangles: the plane, axis or cylinder among the entities on offer that the face's points lie
// on. A rigid sub-assembly offers the nested plane and axis keys it published for that body; a
// flexible one hands the pick to its own component that owns the body, with that component's
// own entity, because the solve moves that component inside it and a mate must follow the face
// where it is drawn. UI thread; read-only. The offers themselves are the assembly module's
// (assembly/subassembly_face_offers.h), over the tab's loaded models.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "assembly/subassembly_face_offers.h"
#include "document/assembly_doc.h"

namespace cad::ui {

struct DocumentSession;

std::optional<FlexibleInnerComponent> flexible_inner_component(const DocumentSession& session,
                                                               const AssemblyDoc& assembly, const ComponentId& id);
std::optional<SubassemblyFaceOffer> subassembly_face_offer(const DocumentSession& session,
                                                           const ComponentInstance& subassembly,
                                                           const ComponentMesh& mesh, std::uint32_t face);
std::optional<SubassemblyElementOffer> subassembly_edge_offer(const DocumentSession& session,
                                                              const ComponentInstance& subassembly,
                                                              const ComponentMesh& mesh, std::uint32_t edge);
std::optional<SubassemblyElementOffer> subassembly_vertex_offer(const DocumentSession& session,
                                                                const ComponentInstance& subassembly,
                                                                const ComponentMesh& mesh, std::uint32_t vertex);
std::optional<std::vector<Vec3f>> subassembly_corner_points(const DocumentSession& session,
                                                            const ComponentInstance& subassembly,
                                                            const ComponentMesh& mesh);
std::vector<std::uint32_t> subassembly_faces_where(const DocumentSession& session, const ComponentInstance& subassembly,
                                                   const ComponentMesh& mesh,
                                                   const std::function<bool(const SubassemblyFaceOffer&)>& keep);

}  // namespace cad::ui
