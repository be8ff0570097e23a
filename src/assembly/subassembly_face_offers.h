#pragma once
// Faces of sub-assembly components picked for a mate. A sub-assembly model is drawn from copies
// of its parts' meshes and keeps no topology of its own, so a face is recognised from its drawn
// triangles: the plane, axis or cylinder among the entities on offer that the face's points lie
// on. A rigid sub-assembly offers the nested plane and axis keys it published for that body; a
// flexible one hands the pick to its own component that owns the body, with that component's
// own entity, because the solve moves that component inside it and a mate must follow the face
// where it is drawn. Pure functions over the loaded models, any thread.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "assembly/component_models.h"
#include "assembly/loaded_components.h"
#include "assembly/mate_entities.h"
#include "assembly/mesh_entities.h"
#include "document/assembly_doc.h"
#include "geometry/kernel_values.h"

namespace cad {

// An own component of a flexible, unsuppressed sub-assembly of the assembly, as the mate solve
// registers it: the sub-assembly's component, the inner one in the sub-assembly's document, the
// entities its model offers (in its own frame) and where it stands in the assembly's frame (the
// pose the last solve stored for it, else its document placement).
struct FlexibleInnerComponent {
    const ComponentInstance* subassembly = nullptr;
    const ComponentInstance* inner = nullptr;
    std::span<const MateEntityGeometry> entities;
    Transform pose;
};
// None for an id that is no unsuppressed own component of a loaded flexible, unsuppressed
// sub-assembly of `assembly`.
std::optional<FlexibleInnerComponent> flexible_inner_component(const LoadedComponents& loaded,
                                                               const AssemblyDoc& assembly, const ComponentId& id);
// "{sub-assembly} / {inner component}", the name mate labels give an inner component.
std::string flexible_inner_name(const FlexibleInnerComponent& inner);

// What a face of a drawn body of sub-assembly component `subassembly` offers a mate: the
// component the mate side names (the flexible sub-assembly's own component that owns the body,
// else the sub-assembly itself) and the face's entities in that component's frame.
struct SubassemblyFaceOffer {
    ComponentId component;
    std::string component_name;  // as mate labels name it
    std::vector<MateEntityGeometry> entities;
};
// None when the component is no loaded sub-assembly, when the mesh is not one of its bodies, or
// when the body belongs to a copy that a pattern inside the flexible sub-assembly made (those
// copies are not mated to).
std::optional<SubassemblyFaceOffer> subassembly_face_offer(const LoadedComponents& loaded,
                                                           const ComponentInstance& subassembly,
                                                           const ComponentMesh& mesh, std::uint32_t face);
// Edges and vertices of a drawn body of a flexible, unsuppressed sub-assembly, handed to its own
// component that owns the body as faces are. They too are recognised from the drawn copy: a
// straight edge by the line its polyline lies along, a circular one by its plane and its axis, a
// vertex by the point at which two or more sharp edges of the copy end, among the entities that
// component offers. A rigid sub-assembly publishes faces and axes only, so its edges and vertices
// offer nothing; nor does a copy made by a pattern inside it. The offer is a face's record: its
// entities are, for an edge, its line, or its circle's plane then the circle's axis; for a vertex
// its point; empty when the element is none of those (a hidden edge, a curve, a point that is no
// corner).
using SubassemblyElementOffer = SubassemblyFaceOffer;
std::optional<SubassemblyElementOffer> subassembly_edge_offer(const LoadedComponents& loaded,
                                                              const ComponentInstance& subassembly,
                                                              const ComponentMesh& mesh, std::uint32_t edge);
// `vertex` indexes `subassembly_corner_points` of the same body.
std::optional<SubassemblyElementOffer> subassembly_vertex_offer(const LoadedComponents& loaded,
                                                                const ComponentInstance& subassembly,
                                                                const ComponentMesh& mesh, std::uint32_t vertex);
// The points a vertex pick may take on such a body, in its mesh's frame: one per point the owning
// component offers, in the order offered, not-a-number where it is no corner of the copy; none
// when the body offers no edges or vertices.
std::optional<std::vector<Vec3f>> subassembly_corner_points(const LoadedComponents& loaded,
                                                            const ComponentInstance& subassembly,
                                                            const ComponentMesh& mesh);

// The faces of that body, ascending, whose offer `keep` accepts; the mesh is gone through once,
// so this is what a pass over every face of a body uses.
std::vector<std::uint32_t> subassembly_faces_where(const LoadedComponents& loaded, const ComponentInstance& subassembly,
                                                   const ComponentMesh& mesh,
                                                   const std::function<bool(const SubassemblyFaceOffer&)>& keep);

}  // namespace cad
