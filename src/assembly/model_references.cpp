/*
 * Carries the planes and axes of nested parts from a child model up to the mate entities of a
 * sub-assembly. child_mesh_references reads what a child offers under one mesh key,
 * place_mesh_references moves it into the parent's frame, and publish_nested_references turns the
 * collected lists into entities with unique keys. Publishing comes last, because the keys contain
 * the path and coordinates that placing changes. Planes and axes stay in separate lists
 * throughout, so trouble in one list does not empty the other.
 */
#include "assembly/model_references.h"

#include <algorithm>
#include <cmath>

#include "assembly/component_models.h"
#include "cad_core/log.h"
#include "document/bodies.h"

namespace cad {

namespace {

// Keeps the top three rows, the form lift_nested_reference takes. The bottom row is dropped, so
// finite_affine has to approve the matrix first.
std::array<std::array<double, 4>, 3> affine_rows(const Matrix4& m) {
    std::array<std::array<double, 4>, 3> rows{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = m.at(r, c);
    return rows;
}

// The first three entries of the bottom row would add perspective, which three affine rows cannot
// express; up to 1e-8 is accepted as rounding.
bool finite_affine(const Matrix4& m) {
    for (double v : m.m)
        if (!std::isfinite(v)) return false;
    return std::abs(m.at(3, 0)) <= 1e-8 && std::abs(m.at(3, 1)) <= 1e-8 && std::abs(m.at(3, 2)) <= 1e-8;
}

// All or nothing: one reference that cannot be lifted discards the list. An empty list succeeds
// before the placement is looked at, so a bad placement is reported only where there was something
// to place.
std::optional<std::vector<NestedReference>> place_list(const std::vector<NestedReference>& list,
                                                       const ComponentInstance& component, const Matrix4& placement) {
    std::vector<NestedReference> placed;
    if (list.empty()) return placed;
    if (!finite_affine(placement)) return std::nullopt;
    const auto rows = affine_rows(placement);
    placed.reserve(list.size());
    for (const NestedReference& reference : list) {
        auto lifted = lift_nested_reference(reference, component.id, component.name, rows);
        if (!lifted) return std::nullopt;
        placed.push_back(std::move(*lifted));
    }
    return placed;
}

// Keys seen more than once name no single target.
void keep_unique_sorted(std::vector<MateEntityGeometry>& entities) {
    std::map<std::string, std::size_t> counts;
    for (const MateEntityGeometry& e : entities) ++counts[e.signature];
    std::erase_if(entities, [&](const MateEntityGeometry& e) { return counts[e.signature] > 1; });
    std::sort(entities.begin(), entities.end(),
              [](const MateEntityGeometry& a, const MateEntityGeometry& b) { return a.signature < b.signature; });
}

}  // namespace

MeshReferences child_mesh_references(const ComponentModel& child, const UuidBytes& mesh_key) {
    // A sub-assembly already holds its references in its own frame, so they are copied out as they
    // are.
    if (child.is_assembly) {
        const auto found = child.nested_references.find(mesh_key);
        return found == child.nested_references.end() ? MeshReferences{} : found->second;
    }
    // A part's meshes are keyed by the feature whose result holds the body.
    const RebuildState& rebuild = child.shapes.rebuild;
    const FeatureId feature(mesh_key);
    const auto outcome = rebuild.outcomes.find(feature);
    // Both are needed: the topology lists the entities and the body leads to the document's body
    // entry.
    if (outcome == rebuild.outcomes.end() || !outcome->second.topology || !outcome->second.body) return {};
    // Looks for the body whose listed shape is the one this feature produced. If no entry has that
    // shape, or the body is hidden, the part offers nothing under this key.
    const auto entry = std::find_if(rebuild.bodies.begin(), rebuild.bodies.end(),
                                    [&](const BodyEntry& e) { return e.shape == *outcome->second.body; });
    if (entry == rebuild.bodies.end() || !is_body_visible(child.document, entry->body)) return {};
    const std::optional<FeatureId> owner = feature_owning_body(rebuild, child.document, entry->body);
    // The body must be owned by the very feature in the key, which keeps it from being offered
    // again under another feature's key.
    if (!owner || *owner != feature) return {};

    MeshReferences out;
    for (const MateEntityGeometry& e : list_mate_entities(*outcome->second.topology)) {
        NestedReference reference;
        reference.leaf = e.signature;
        reference.label = e.label.empty() ? e.signature : e.label;
        reference.body = entry->body;
        // The prefix matters as well as the kind: circle planes are also of kind Plane, and
        // straight edges of kind Axis, and neither belongs among the nested references.
        if (e.kind == MateEntityKind::Plane && e.plane && e.signature.starts_with("plane:")) {
            reference.point = e.plane->origin;
            reference.direction = e.plane->normal;
            out.planes.push_back(std::move(reference));
        } else if (e.kind == MateEntityKind::Axis && e.axis && e.signature.starts_with("axis:")) {
            reference.point = e.axis->origin;
            reference.direction = e.axis->direction;
            out.axes.push_back(std::move(reference));
        }
    }
    return out;
}

// Each list is placed by itself, so a failure leaves that list empty, logs a debug event and lets
// the other through. component_path appears only in the log.
MeshReferences place_mesh_references(const MeshReferences& references, const ComponentInstance& component,
                                     const Matrix4& placement, const std::string& component_path) {
    MeshReferences out;
    if (auto planes = place_list(references.planes, component, placement)) {
        out.planes = std::move(*planes);
    } else {
        log_target("ui::app_state")
            ->debug("nested planar candidate omitted path={} component={} message={}", component_path, component.name,
                    "invalid nested planar face placement");
    }
    if (auto axes = place_list(references.axes, component, placement)) {
        out.axes = std::move(*axes);
    } else {
        log_target("ui::app_state")
            ->debug("nested axis candidate omitted path={} component={} message={}", component_path, component.name,
                    "invalid nested axis placement");
    }
    return out;
}

std::vector<MateEntityGeometry> publish_nested_references(const std::map<UuidBytes, MeshReferences>& references) {
    std::vector<MateEntityGeometry> planes;
    std::vector<MateEntityGeometry> axes;
    // The nested key becomes the signature, and keep_unique_sorted then compares by it.
    const auto publish = [](const NestedTarget& target, MateEntityKind kind) {
        MateEntityGeometry e;
        e.kind = kind;
        if (kind == MateEntityKind::Plane) e.plane = MatePlane{target.point, target.direction};
        else e.axis = MateAxis{target.point, target.direction};
        e.label = target.label;
        e.signature = target.key;
        return e;
    };
    // References from all meshes are pooled before duplicates are sought, so equal keys under two
    // different meshes cancel each other. The mesh key itself does not reach the result.
    for (const auto& [mesh, lists] : references) {
        for (const NestedReference& reference : lists.planes)
            planes.push_back(publish(nested_plane_target(reference), MateEntityKind::Plane));
        for (const NestedReference& reference : lists.axes)
            axes.push_back(publish(nested_axis_target(reference), MateEntityKind::Axis));
    }
    keep_unique_sorted(planes);
    keep_unique_sorted(axes);
    planes.insert(planes.end(), std::make_move_iterator(axes.begin()), std::make_move_iterator(axes.end()));
    return planes;
}

}  // namespace cad
