/*
 * Turns the contents of selection boxes into display rows, and face references into points.
 * Everything that depends on a face goes through body_topology, which finds the owning feature's
 * result, and then resolves the reference against that topology. When there is no result, body or
 * match, a face plane is flagged missing and a face point falls back to the reference's hint.
 * Lists keep the order and length of their input, so callers can match them by index.
 */
#include "ui/kit/pm_item_labels.h"

#include <fmt/format.h>

#include "document/history.h"
#include "geometry/reference_resolve.h"
#include "ui/kit/page_text.h"

namespace cad::ui {

std::vector<std::string> feature_names_or_deleted(const Document& document, std::span<const FeatureId> features) {
    std::vector<std::string> names;
    names.reserve(features.size());
    for (const FeatureId& id : features) {
        const FeatureNode* node = find_feature(document, id);
        names.push_back(node ? node->name : std::string("(deleted feature)"));
    }
    return names;
}

// The first feature is left out: A, B and C give "Also patterns: B, C", and a single feature gives
// an empty string.
std::string also_patterned_names(const Document& document, std::span<const FeatureId> features) {
    if (features.size() < 2) return {};
    // fmt::join only refers to the temporary vector, which lives until this statement ends; the
    // joined view must not be kept beyond it.
    return fmt::format("Also patterns: {}", fmt::join(feature_names_or_deleted(document, features.subspan(1)), ", "));
}

std::vector<SelectionBoxItemRow> feature_box_items(const Document& document, std::span<const FeatureId> features) {
    std::vector<SelectionBoxItemRow> rows;
    // The flag is false for every row; a deleted feature shows only through its placeholder name.
    for (std::string& name : feature_names_or_deleted(document, features)) rows.push_back({std::move(name), false});
    return rows;
}

// This is an exact match on the visible title, so rewording either title also drops the "(all
// edges)" suffix from its rows.
bool box_faces_mean_all_edges(std::string_view box_title) {
    return box_title == "Items to Fillet" || box_title == "Items to Chamfer";
}

namespace {
// The body topology a face reference is resolved against, or none.
const TopologyDescription* body_topology(const FeatureOutcomes* results, const FeatureId& feature) {
    if (!results) return nullptr;
    const auto it = results->find(feature);
    if (it == results->end() || !it->second.body) return nullptr;
    // The pointer is borrowed from the results and may be null even when there is a body, so
    // callers test it.
    return it->second.topology.get();
}
}  // namespace

bool plane_ref_missing(const PlaneRef& plane, const FeatureOutcomes* results) {
    const auto* face = std::get_if<plane_ref::Face>(&plane.as_variant());
    // Only a plane lying on a face can be missing; for such a plane, null results count as
    // missing.
    if (!face) return false;
    const TopologyDescription* topology = body_topology(results, face->value.owning_feature);
    return !topology || !resolve_geometry_ref(face->value, *topology);
}

std::vector<SelectionBoxItemRow> selection_box_item_labels(std::span<const BoxItemView> items,
                                                           std::string_view box_title, const FeatureOutcomes* results) {
    std::vector<SelectionBoxItemRow> rows;
    rows.reserve(items.size());
    // Each kind counts on its own, and planes use no number: face, edge, plane, face reads Face 1,
    // Edge 1, the plane's description, Face 2.
    std::size_t faces = 0, edges = 0, vertices = 0;
    const bool all_edges = box_faces_mean_all_edges(box_title);
    for (const BoxItemView& item : items) {
        if (const auto* pick = std::get_if<DirectPickItem>(&item)) {
            std::string label;
            switch (pick->kind) {
                case TopoKind::Face:
                    label = all_edges ? fmt::format("Face {} (all edges)", ++faces) : fmt::format("Face {}", ++faces);
                    break;
                case TopoKind::Edge: label = fmt::format("Edge {}", ++edges); break;
                case TopoKind::Vertex: label = fmt::format("Vertex {}", ++vertices); break;
            }
            rows.push_back({std::move(label), pick->missing});
        } else {
            // std::get throws for anything but a PlaneRef, so a further kind of item needs its own
            // branch before this one.
            const PlaneRef& plane = std::get<PlaneRef>(item);
            rows.push_back({plane_ref_description(plane), plane_ref_missing(plane, results)});
        }
    }
    return rows;
}

std::string_view origin_axis_name(std::size_t axis) {
    return axis < kOriginAxisNames.size() ? kOriginAxisNames[axis] : std::string_view{};
}

std::vector<Vec3> face_reference_points(std::span<const GeometryRef> faces, const FeatureOutcomes* results) {
    std::vector<Vec3> points;
    points.reserve(faces.size());
    for (const GeometryRef& ref : faces) {
        const TopologyDescription* topology = body_topology(results, ref.owning_feature);
        const auto index = topology ? resolve_geometry_ref(ref, *topology) : std::nullopt;
        // The resolved index is checked against the face list before use. Each reference yields a
        // point even when unresolved, which keeps the output in step with the input.
        points.push_back(index && *index < topology->faces.size() ? topology->faces[*index].centroid : ref.hint.point);
    }
    return points;
}

}  // namespace cad::ui
