/*
 * Turns feature ids, axis numbers and face references into the texts and points a feature page
 * lists. The name texts rest on one lookup, so a deleted feature reads alike in a plain list and
 * in a pattern's text. Face points come from the rebuild results, with the point stored in the
 * reference as the fallback, so the output keeps one point per reference whatever fails to
 * resolve.
 */
#include "document/item_labels.h"

#include <fmt/format.h>

#include "document/feature_value_checks.h"
#include "document/history.h"
#include "geometry/reference_resolve.h"

namespace cad {

std::string feature_name_or_deleted(const Document& document, const FeatureId& feature) {
    return feature_name_or_placeholder(document, feature, MissingItem::DeletedFeature);
}

std::vector<std::string> feature_names_or_deleted(const Document& document, std::span<const FeatureId> features) {
    std::vector<std::string> names;
    names.reserve(features.size());
    for (const FeatureId& id : features) names.push_back(feature_name_or_deleted(document, id));
    return names;
}

std::string also_patterned_names(const Document& document, std::span<const FeatureId> further_features) {
    if (further_features.empty()) return {};
    return fmt::format("Also patterns: {}", fmt::join(feature_names_or_deleted(document, further_features), ", "));
}

namespace {
// The body topology a face reference is resolved against, or none.
const TopologyDescription* body_topology(const FeatureOutcomes* results, const FeatureId& feature) {
    // Null results, a feature without an outcome and an outcome without a body all end as null,
    // which the caller takes as unresolved.
    if (!results) return nullptr;
    const auto it = results->find(feature);
    if (it == results->end() || !it->second.body) return nullptr;
    // Borrowed from the results, so it must not outlive them.
    return it->second.topology.get();
}
}  // namespace

std::string_view origin_axis_name(std::size_t axis) {
    return axis < kOriginAxisNames.size() ? kOriginAxisNames[axis] : std::string_view{};
}

std::vector<Vec3> face_reference_points(std::span<const GeometryRef> faces, const FeatureOutcomes* results) {
    std::vector<Vec3> points;
    points.reserve(faces.size());
    for (const GeometryRef& ref : faces) {
        const TopologyDescription* topology = body_topology(results, ref.owning_feature);
        const auto index = topology ? resolve_geometry_ref(ref, *topology) : std::nullopt;
        // The resolved index is checked against the face list before use, and point i belongs to
        // faces[i] on either branch.
        points.push_back(index && *index < topology->faces.size() ? topology->faces[*index].centroid : ref.hint.point);
    }
    return points;
}

}  // namespace cad
