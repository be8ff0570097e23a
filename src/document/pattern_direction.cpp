/*
 * Turns a stored pattern direction into either display text or a unit vector. Both paths switch on
 * the reference's kind: edges and face normals carry their own vector and label, standard planes
 * use the fixed tables here, and axis and plane features are looked up by id. The vector therefore
 * depends on the rebuild results passed in, while the label needs only the document.
 */
#include "document/pattern_direction.h"

#include <fmt/format.h>

#include <cmath>

#include "document/item_labels.h"

namespace cad {

namespace {

bool finite_vector(const Vec3& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

}  // namespace

std::string standard_plane_label(RefPlane plane) {
    switch (plane) {
        case RefPlane::XY: return "Top Plane";
        case RefPlane::YZ: return "Right Plane";
        case RefPlane::XZ: return "Front Plane";
    }
    // Reached only by a value outside the enumerators; the normal below falls back to the same
    // plane, so label and direction still agree.
    return "Top Plane";
}

Vec3 standard_plane_normal(RefPlane plane) {
    switch (plane) {
        case RefPlane::XY: return {0, 0, 1};
        case RefPlane::YZ: return {1, 0, 0};
        // X cross Z gives -Y, so the normal follows from the plane's own axes taken in that order.
        case RefPlane::XZ: return {0, -1, 0};
    }
    return {0, 0, 1};
}

std::string pattern_direction_label(const PatternDirectionRef& ref, const Document& document) {
    switch (ref.kind) {
        case PatternDirectionRef::Kind::Edge: return ref.label;
        case PatternDirectionRef::Kind::AxisFeature:
        case PatternDirectionRef::Kind::PlaneFeature: return feature_name_or_deleted(document, ref.feature);
        case PatternDirectionRef::Kind::StandardPlane: return standard_plane_label(ref.plane);
        case PatternDirectionRef::Kind::FaceNormal: return fmt::format("{} (normal)", ref.label);
    }
    return {};
}

std::expected<Vec3, std::string> resolve_pattern_direction(const PatternDirectionRef& ref, const Document& document,
                                                           const FeatureOutcomes& results) {
    Vec3 v = ref.vector;
    switch (ref.kind) {
        case PatternDirectionRef::Kind::Edge:
        case PatternDirectionRef::Kind::FaceNormal: break;
        case PatternDirectionRef::Kind::StandardPlane: v = standard_plane_normal(ref.plane); break;
        case PatternDirectionRef::Kind::AxisFeature: {
            auto it = results.find(ref.feature);
            // A feature can be present in the results without an axis, so both cases are refused
            // with the feature's name in the message.
            if (it == results.end() || !it->second.axis)
                return std::unexpected(
                    fmt::format("{} has no resolved axis", feature_name_or_deleted(document, ref.feature)));
            v = it->second.axis->direction;
            break;
        }
        case PatternDirectionRef::Kind::PlaneFeature: {
            auto it = results.find(ref.feature);
            if (it == results.end() || !it->second.plane)
                return std::unexpected(
                    fmt::format("{} has no resolved plane", feature_name_or_deleted(document, ref.feature)));
            // The order of the cross product sets the sign: swapping the axes would run the
            // pattern the opposite way.
            v = cross(it->second.plane->x_axis, it->second.plane->y_axis);
            break;
        }
    }
    // The dot product is a squared length, so 1e-18 rejects vectors shorter than 1e-9. The finite
    // test is needed as well, since a NaN compares false with the limit and would pass.
    if (!finite_vector(v) || dot(v, v) < 1e-18)
        return std::unexpected(std::string("the direction reference has no direction"));
    // Stored vectors are scaled too: (0, 3, 4) has length 5 and comes out as (0, 0.6, 0.8).
    return v * (1.0 / std::sqrt(dot(v, v)));
}

}  // namespace cad
