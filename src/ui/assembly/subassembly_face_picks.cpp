#include "ui/assembly/subassembly_face_picks.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include <fmt/format.h>

#include "assembly/nested_references.h"
#include "assembly/placement.h"
#include "ui/state/app_state.h"
#include "ui/state/assembly_models.h"
#include "ui/state/assembly_refresh.h"

namespace cad::ui {

namespace {

using cad::operator-;  // the vector ones, beside the view's point arithmetic
using cad::operator+;
using cad::operator*;

const ComponentModel* loaded_model(const AppState& state, const ComponentInstance& component) {
    const auto it = state.component_model_cache.find(component_model_key(state.file_path, component));
    return it == state.component_model_cache.end() ? nullptr : &it->second;
}

Vec3 to_vec3(const Vec3f& v) { return {v[0], v[1], v[2]}; }

Vec3 rotate(const Transform& t, const Vec3& v) { return transform_point(t, v) - transform_point(t, {0, 0, 0}); }

// One face of a drawn mesh, carried into the frame its entities are given in.
struct FaceSample {
    std::vector<Vec3> points;
    std::vector<Vec3> normals;  // one per point; empty when the mesh has none
    Vec3 centre{0, 0, 0};       // area-weighted
    double tolerance = 0;       // what float positions and a placement may be off by
    bool flat = false;
};

// The triangles of each face, by face index.
std::vector<std::vector<std::size_t>> triangles_by_face(const BodyMesh& mesh) {
    std::vector<std::vector<std::size_t>> faces;
    for (std::size_t t = 0; t < mesh.face_ids.size() && 3 * t + 2 < mesh.indices.size(); ++t) {
        const std::uint32_t face = mesh.face_ids[t];
        if (face >= faces.size()) faces.resize(std::size_t{face} + 1);
        faces[face].push_back(t);
    }
    return faces;
}

std::optional<FaceSample> sample_face(const BodyMesh& mesh, std::span<const std::size_t> triangles,
                                      const Transform& to_frame) {
    FaceSample sample;
    const bool has_normals = mesh.normals.size() == mesh.positions.size();
    std::set<std::uint32_t> seen;
    double area = 0;
    Vec3 weighted{0, 0, 0};
    std::vector<Vec3> triangle_normals;
    for (const std::size_t t : triangles) {
        Vec3 corner[3];
        for (std::size_t k = 0; k < 3; ++k) {
            const std::uint32_t index = mesh.indices[3 * t + k];
            if (index >= mesh.positions.size()) return std::nullopt;
            corner[k] = transform_point(to_frame, to_vec3(mesh.positions[index]));
            if (!seen.insert(index).second) continue;
            sample.points.push_back(corner[k]);
            if (has_normals) sample.normals.push_back(normalized(rotate(to_frame, to_vec3(mesh.normals[index]))));
        }
        const Vec3 n = cross(corner[1] - corner[0], corner[2] - corner[0]);
        const double a = 0.5 * norm(n);
        area += a;
        weighted = weighted + a * ((corner[0] + corner[1] + corner[2]) * (1.0 / 3.0));
        if (a > 0) triangle_normals.push_back(normalized(n));
    }
    if (sample.points.empty()) return std::nullopt;
    if (area > 0) {
        sample.centre = weighted * (1.0 / area);
    } else {
        for (const Vec3& p : sample.points) sample.centre = sample.centre + p;
        sample.centre = sample.centre * (1.0 / static_cast<double>(sample.points.size()));
    }
    double extent = 1;
    for (const Vec3& p : sample.points)
        for (double c : p) extent = std::max(extent, std::abs(c));
    sample.tolerance = 1e-5 * extent;
    // Flat when every normal of the face agrees with the first.
    const std::vector<Vec3>& normals = sample.normals.empty() ? triangle_normals : sample.normals;
    sample.flat = !normals.empty() && std::all_of(normals.begin(), normals.end(), [&](const Vec3& n) {
        return std::abs(dot(n, normals.front())) >= 1 - 1e-4;
    });
    return sample;
}

bool lies_on_plane(const FaceSample& face, const MatePlane& plane) {
    return std::all_of(face.points.begin(), face.points.end(),
                       [&](const Vec3& p) { return std::abs(dot(p - plane.origin, plane.normal)) <= face.tolerance; });
}

// The common distance of the face's points from the axis, provided the face wraps around it:
// every point at that distance and every normal pointing straight away from the axis.
std::optional<double> radius_about(const FaceSample& face, const Vec3& origin, const Vec3& direction) {
    const Vec3 d = normalized(direction);
    double low = INFINITY;
    double high = -INFINITY;
    for (std::size_t i = 0; i < face.points.size(); ++i) {
        const Vec3 offset = face.points[i] - origin;
        const Vec3 radial = offset - dot(offset, d) * d;
        const double r = norm(radial);
        low = std::min(low, r);
        high = std::max(high, r);
        if (!face.normals.empty() && r > face.tolerance && norm(cross(radial * (1.0 / r), face.normals[i])) > 1e-3)
            return std::nullopt;
    }
    if (!(high - low <= 2 * face.tolerance) || low <= face.tolerance) return std::nullopt;
    return 0.5 * (low + high);
}

bool is_face_family(const MateEntityGeometry& e) {
    // Edges and vertices have their own entities; a face click stands for its surface alone.
    return !(e.signature.starts_with("line:") || e.signature.starts_with("circle-plane:") ||
             e.signature.starts_with("point:"));
}

}  // namespace

std::optional<FlexibleInnerComponent> flexible_inner_component(const AppState& state, const AssemblyDoc& assembly,
                                                               const ComponentId& id) {
    for (const ComponentInstance& component : assembly.components) {
        if (!component.flexible || component.suppressed) continue;
        const ComponentModel* model = loaded_model(state, component);
        if (!model || !model->is_assembly || !model->assembly) continue;
        const ComponentInstance* inner = find_component(*model->assembly, id);
        if (!inner || inner->suppressed) continue;
        FlexibleInnerComponent found;
        found.subassembly = &component;
        found.inner = inner;
        if (const auto entities = model->inner_candidates.find(id); entities != model->inner_candidates.end())
            found.entities = entities->second;
        const auto stored = component.flexible_poses.find(id);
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

std::vector<MateEntityGeometry> face_entities(const BodyMesh& mesh, std::span<const std::size_t> triangles,
                                              const Transform& to_offered,
                                              std::span<const MateEntityGeometry> offered) {
    std::vector<MateEntityGeometry> out;
    const std::optional<FaceSample> sample = sample_face(mesh, triangles, to_offered);
    if (!sample) return out;
    if (sample->flat) {
        for (const MateEntityGeometry& e : offered)
            if (e.kind == MateEntityKind::Plane && e.plane && is_face_family(e) && lies_on_plane(*sample, *e.plane))
                out.push_back(e);
        // Faces of one body may share a plane; the one whose key point is the face's centre first.
        std::stable_sort(out.begin(), out.end(), [&](const MateEntityGeometry& a, const MateEntityGeometry& b) {
            return norm(a.plane->origin - sample->centre) < norm(b.plane->origin - sample->centre);
        });
        return out;
    }
    for (const MateEntityGeometry& e : offered) {
        if (!is_face_family(e)) continue;
        if (e.kind == MateEntityKind::Axis && e.axis && radius_about(*sample, e.axis->origin, e.axis->direction))
            out.push_back(e);
    }
    for (const MateEntityGeometry& e : offered) {
        if (e.kind != MateEntityKind::Cylinder || !e.cylinder) continue;
        const auto r = radius_about(*sample, e.cylinder->origin, e.cylinder->axis);
        if (r && std::abs(*r - e.cylinder->radius) <= 2 * sample->tolerance) out.push_back(e);
    }
    return out;
}

// Who a face of the sub-assembly's body is offered to, and in which frame: none when nothing of
// the body can be mated.
struct BodyOffer {
    ComponentId component;
    std::string component_name;
    Transform to_offered;
    std::vector<MateEntityGeometry> offered;
};

std::optional<BodyOffer> body_offer(const AppState& state, const ComponentInstance& subassembly,
                                    const ComponentMesh& mesh) {
    const ComponentModel* model = loaded_model(state, subassembly);
    if (!model || !model->is_assembly || !mesh.mesh || !model->body_meshes.contains(mesh.body)) return std::nullopt;
    BodyOffer offer;
    if (subassembly.flexible && !subassembly.suppressed) {
        const auto owner = model->body_components.find(mesh.body);
        if (owner == model->body_components.end()) return std::nullopt;
        const std::optional<FlexibleInnerComponent> inner =
            flexible_inner_component(state, state.assembly, owner->second);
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
    if (const auto references = model->nested_references.find(mesh.body);
        references != model->nested_references.end()) {
        for (const NestedReference& r : references->second.planes) keys.insert(nested_plane_target(r).key);
        for (const NestedReference& r : references->second.axes) keys.insert(nested_axis_target(r).key);
    }
    for (const MateEntityGeometry& e : model->reference_candidates)
        if (keys.contains(e.signature)) offer.offered.push_back(e);
    return offer;
}

}  // namespace

std::vector<MateEntityGeometry> mesh_face_entities(const BodyMesh& mesh, std::uint32_t face,
                                                   const Transform& to_offered,
                                                   std::span<const MateEntityGeometry> offered) {
    std::vector<std::size_t> triangles;
    for (std::size_t t = 0; t < mesh.face_ids.size() && 3 * t + 2 < mesh.indices.size(); ++t)
        if (mesh.face_ids[t] == face) triangles.push_back(t);
    return face_entities(mesh, triangles, to_offered, offered);
}

std::optional<SubassemblyFaceOffer> subassembly_face_offer(const AppState& state, const ComponentInstance& subassembly,
                                                           const ComponentMesh& mesh, std::uint32_t face) {
    std::optional<BodyOffer> body = body_offer(state, subassembly, mesh);
    if (!body) return std::nullopt;
    return SubassemblyFaceOffer{body->component, std::move(body->component_name),
                                mesh_face_entities(*mesh.mesh, face, body->to_offered, body->offered)};
}

std::vector<std::uint32_t> subassembly_faces_where(const AppState& state, const ComponentInstance& subassembly,
                                                   const ComponentMesh& mesh,
                                                   const std::function<bool(const SubassemblyFaceOffer&)>& keep) {
    std::vector<std::uint32_t> kept;
    const std::optional<BodyOffer> body = body_offer(state, subassembly, mesh);
    if (!body) return kept;
    const std::vector<std::vector<std::size_t>> faces = triangles_by_face(*mesh.mesh);
    for (std::uint32_t face = 0; face < faces.size(); ++face) {
        if (faces[face].empty()) continue;
        const SubassemblyFaceOffer offer{body->component, body->component_name,
                                         face_entities(*mesh.mesh, faces[face], body->to_offered, body->offered)};
        if (keep(offer)) kept.push_back(face);
    }
    return kept;
}

}  // namespace cad::ui
