/*
 * Works out which component a picked face, edge or vertex of a drawn sub-assembly body belongs to
 * for a mate, and which mate entities the pick matches. Each public query first resolves the body
 * to an owner, a transform from the mesh's frame to the owner's and a list of entities, then
 * passes these to the mesh matching functions, which compare the drawn geometry with the list.
 * Flexible sub-assemblies resolve to one of their inner components, others to themselves with the
 * references published for that body. Nothing is cached: each call resolves the body again from
 * the loaded models.
 */
#include "assembly/subassembly_face_offers.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <set>

#include <fmt/format.h>

#include "assembly/component_models.h"
#include "assembly/nested_references.h"
#include "assembly/placement.h"

namespace cad {

// Scans the components in document order and returns the first match, so when two flexible
// instances contain the same inner id, the earlier one wins. The result borrows from `assembly`
// and `loaded` through its pointers and span, and must not outlive either.
std::optional<FlexibleInnerComponent> flexible_inner_component(const LoadedComponents& loaded,
                                                               const AssemblyDoc& assembly, const ComponentId& id) {
    for (const ComponentInstance& component : assembly.components) {
        if (!component.flexible || component.suppressed) continue;
        const ComponentModel* model = loaded_model(loaded, component);
        if (!model || !model->is_assembly || !model->assembly) continue;
        const ComponentInstance* inner = find_component(*model->assembly, id);
        // Moves on to the next sub-assembly instead of giving up, since a later one may hold the
        // id unsuppressed.
        if (!inner || inner->suppressed) continue;
        FlexibleInnerComponent found;
        found.subassembly = &component;
        found.inner = inner;
        // An inner component without candidates is still found; its span just stays empty.
        if (const auto entities = model->inner_candidates.find(id); entities != model->inner_candidates.end())
            found.entities = entities->second;
        const auto stored = component.flexible_poses.find(id);
        // The inner placement is relative to the sub-assembly, so the sub-assembly's own transform
        // is composed in front of it to reach the assembly's frame.
        found.pose = compose_transforms(component.transform,
                                        stored == component.flexible_poses.end() ? inner->transform : stored->second);
        return found;
    }
    return std::nullopt;
}

std::string flexible_inner_name(const FlexibleInnerComponent& inner) {
    return fmt::format("{} / {}", inner.subassembly->name, inner.inner->name);
}

namespace {

// Who a face of the sub-assembly's body is offered to, and in which frame: none when nothing of
// the body can be mated.
struct BodyOffer {
    ComponentId component;
    std::string component_name;
    // Takes mesh points into the frame of `offered`. If the sub-assembly's document shifts a
    // component by 10 in x, its own point at x = 2 is drawn at 12, and this brings 12 back to 2. A
    // sub-assembly offered as itself leaves the default value.
    Transform to_offered;
    std::vector<MateEntityGeometry> offered;
};

std::optional<BodyOffer> body_offer(const LoadedComponents& loaded, const ComponentInstance& subassembly,
                                    const ComponentMesh& mesh) {
    const ComponentModel* model = loaded_model(loaded, subassembly);
    // The test on mesh.mesh also protects the callers, which dereference it without a check once
    // they hold an offer.
    if (!model || !model->is_assembly || !mesh.mesh || !model->body_meshes.contains(mesh.body)) return std::nullopt;
    BodyOffer offer;
    // A suppressed flexible sub-assembly skips this branch and is treated as a rigid one below.
    if (subassembly.flexible && !subassembly.suppressed) {
        const auto owner = model->body_components.find(mesh.body);
        // A body without an owner gets no offer at all; it does not fall back to the sub-assembly.
        if (owner == model->body_components.end()) return std::nullopt;
        const std::optional<FlexibleInnerComponent> inner =
            flexible_inner_component(loaded, loaded.assembly, owner->second);
        // The lookup goes by inner id alone and may stop at another instance that holds the same
        // id. The pick is then refused, because the mate would land on that other instance.
        if (!inner || inner->subassembly->id != subassembly.id) return std::nullopt;
        offer.component = inner->inner->id;
        offer.component_name = flexible_inner_name(*inner);
        // The mesh stands where the sub-assembly's document places the component; its entities
        // are in the component's own frame.
        offer.to_offered = invert_transform(inner->inner->transform);
        offer.offered.assign(inner->entities.begin(), inner->entities.end());
        return offer;
    }
    offer.component = subassembly.id;
    offer.component_name = subassembly.name;
    // Only what this body published, and only the keys that name one target.
    std::set<std::string> keys;
    // A body that published nothing leaves the key set empty, so the result is an offer with no
    // entities, not none.
    if (const auto references = model->nested_references.find(mesh.body);
        references != model->nested_references.end()) {
        for (const NestedReference& r : references->second.planes) keys.insert(nested_plane_target(r).key);
        for (const NestedReference& r : references->second.axes) keys.insert(nested_axis_target(r).key);
    }
    // Walking the candidates instead of the keys keeps the model's order in the offer.
    for (const MateEntityGeometry& e : model->reference_candidates)
        if (keys.contains(e.signature)) offer.offered.push_back(e);
    return offer;
}

// Only a flexible sub-assembly hands its edges and vertices on: what a rigid one published names
// faces and axes.
std::optional<BodyOffer> flexible_body_offer(const LoadedComponents& loaded, const ComponentInstance& subassembly,
                                             const ComponentMesh& mesh) {
    // Suppression must be tested here, because body_offer would answer for a suppressed flexible
    // sub-assembly as if it were rigid.
    if (!subassembly.flexible || subassembly.suppressed) return std::nullopt;
    return body_offer(loaded, subassembly, mesh);
}

}  // namespace

std::optional<SubassemblyElementOffer> subassembly_edge_offer(const LoadedComponents& loaded,
                                                              const ComponentInstance& subassembly,
                                                              const ComponentMesh& mesh, std::uint32_t edge) {
    std::optional<BodyOffer> body = flexible_body_offer(loaded, subassembly, mesh);
    if (!body) return std::nullopt;
    return SubassemblyElementOffer{body->component, std::move(body->component_name),
                                   mesh_edge_entities(*mesh.mesh, edge, body->to_offered, body->offered)};
}

std::optional<SubassemblyElementOffer> subassembly_vertex_offer(const LoadedComponents& loaded,
                                                                const ComponentInstance& subassembly,
                                                                const ComponentMesh& mesh, std::uint32_t vertex) {
    std::optional<BodyOffer> body = flexible_body_offer(loaded, subassembly, mesh);
    if (!body) return std::nullopt;
    // From here on an offer is returned even if the vertex matches nothing; empty entities mean no
    // corner, while none means the body offers no vertices.
    SubassemblyElementOffer offer{body->component, std::move(body->component_name), {}};
    const std::vector<Vec3f> corners = mesh_corner_points(*mesh.mesh, body->to_offered, body->offered);
    // Runs parallel to `corners`, so one index serves both. The pointers lead into body->offered,
    // hence the entity is copied into the offer.
    const std::vector<const MateEntityGeometry*> points = offered_points(body->offered);
    if (vertex < corners.size() && std::isfinite(corners[vertex][0])) offer.entities.push_back(*points[vertex]);
    return offer;
}

std::optional<std::vector<Vec3f>> subassembly_corner_points(const LoadedComponents& loaded,
                                                            const ComponentInstance& subassembly,
                                                            const ComponentMesh& mesh) {
    const std::optional<BodyOffer> body = flexible_body_offer(loaded, subassembly, mesh);
    if (!body) return std::nullopt;
    // Built from the same arguments as in subassembly_vertex_offer, which keeps the indices of the
    // two in step.
    return mesh_corner_points(*mesh.mesh, body->to_offered, body->offered);
}

std::optional<SubassemblyFaceOffer> subassembly_face_offer(const LoadedComponents& loaded,
                                                           const ComponentInstance& subassembly,
                                                           const ComponentMesh& mesh, std::uint32_t face) {
    // Uses body_offer directly, so rigid sub-assemblies are answered too, unlike for edges and
    // vertices.
    std::optional<BodyOffer> body = body_offer(loaded, subassembly, mesh);
    if (!body) return std::nullopt;
    return SubassemblyFaceOffer{body->component, std::move(body->component_name),
                                mesh_face_entities(*mesh.mesh, face, body->to_offered, body->offered)};
}

std::vector<std::uint32_t> subassembly_faces_where(const LoadedComponents& loaded, const ComponentInstance& subassembly,
                                                   const ComponentMesh& mesh,
                                                   const std::function<bool(const SubassemblyFaceOffer&)>& keep) {
    std::vector<std::uint32_t> kept;
    const std::optional<BodyOffer> body = body_offer(loaded, subassembly, mesh);
    if (!body) return kept;
    // Grouping the triangles once up front saves a search through the whole mesh for each face.
    const std::vector<std::vector<std::size_t>> faces = triangles_by_face(*mesh.mesh);
    for (std::uint32_t face = 0; face < faces.size(); ++face) {
        // A face index without triangles has nothing to match and is never shown to `keep`.
        if (faces[face].empty()) continue;
        // The name is copied, not moved, because the next faces need it again. `keep` also sees
        // offers whose entities are empty and has to decide on those itself.
        const SubassemblyFaceOffer offer{
            body->component, body->component_name,
            face_triangle_entities(*mesh.mesh, faces[face], body->to_offered, body->offered)};
        if (keep(offer)) kept.push_back(face);
    }
    return kept;
}

}  // namespace cad
