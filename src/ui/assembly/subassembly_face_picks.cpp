/*
 * Answers questions about picked sub-assembly elements by passing them to the function of the same
 * name in cad, with the session exchanged for the models loaded_components gives for it. Results
 * come back unchanged, so an empty optional or list means whatever the assembly module means by
 * it. Nothing is stored between calls.
 */
#include "ui/assembly/subassembly_face_picks.h"

#include "ui/assembly/assembly_refresh.h"
#include "ui/state/app_state.h"

namespace cad::ui {

std::optional<FlexibleInnerComponent> flexible_inner_component(const DocumentSession& session,
                                                               const AssemblyDoc& assembly, const ComponentId& id) {
    // The cad:: prefix selects the assembly module's function over this one of the same name. The
    // assembly is the caller's while the models are the session's, so the two have to belong
    // together.
    return cad::flexible_inner_component(loaded_components(session), assembly, id);
}

std::optional<SubassemblyFaceOffer> subassembly_face_offer(const DocumentSession& session,
                                                           const ComponentInstance& subassembly,
                                                           const ComponentMesh& mesh, std::uint32_t face) {
    // The face index is handed on without a range check here, as are the edge and vertex indices
    // below.
    return cad::subassembly_face_offer(loaded_components(session), subassembly, mesh, face);
}

std::optional<SubassemblyElementOffer> subassembly_edge_offer(const DocumentSession& session,
                                                              const ComponentInstance& subassembly,
                                                              const ComponentMesh& mesh, std::uint32_t edge) {
    return cad::subassembly_edge_offer(loaded_components(session), subassembly, mesh, edge);
}

std::optional<SubassemblyElementOffer> subassembly_vertex_offer(const DocumentSession& session,
                                                                const ComponentInstance& subassembly,
                                                                const ComponentMesh& mesh, std::uint32_t vertex) {
    return cad::subassembly_vertex_offer(loaded_components(session), subassembly, mesh, vertex);
}

std::optional<std::vector<Vec3f>> subassembly_corner_points(const DocumentSession& session,
                                                            const ComponentInstance& subassembly,
                                                            const ComponentMesh& mesh) {
    return cad::subassembly_corner_points(loaded_components(session), subassembly, mesh);
}

std::vector<std::uint32_t> subassembly_faces_where(const DocumentSession& session, const ComponentInstance& subassembly,
                                                   const ComponentMesh& mesh,
                                                   const std::function<bool(const SubassemblyFaceOffer&)>& keep) {
    // The filter is only passed along; this layer does not call it itself.
    return cad::subassembly_faces_where(loaded_components(session), subassembly, mesh, keep);
}

}  // namespace cad::ui
