// The conversions of selection items into the plane, line and point references the Plane and
// Axis commands share.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "document/history.h"
#include "document/topology_labels.h"
#include "ui/part/pm_reference.h"
#include "ui/state/app_state.h"
#include "ui/state/session_results.h"

namespace cad::ui {

namespace {

// Null when the feature has no result or its result has no topology. The pointer is borrowed from
// the results, so it is good just as long as they keep that topology.
const TopologyDescription* topology_of(const PmPickContext& context, const FeatureId& feature) {
    const auto found = context.results.feature_results.find(feature);
    if (found == context.results.feature_results.end() || !found->second.topology) return nullptr;
    return found->second.topology.get();
}

}  // namespace

std::string standard_plane_label(std::uint8_t index) {
    static constexpr std::array<std::string_view, 3> kNames{"Top", "Right", "Front"};
    // An index above 2 is treated as 2, so the lookup stays inside the table and yields Front
    // Plane. item_plane_reference limits its index in the same way, so label and reference agree.
    return fmt::format("{} Plane", kNames[std::min<std::size_t>(index, 2)]);
}

// Gives an edge one direction whichever way it was traversed, by making its dominant component
// positive: (0, 0, -1) becomes (0, 0, 1), and (0, 0, 1) stays.
Vec3 canonical_edge_direction(Vec3 direction) {
    const double largest = std::max({std::abs(direction[0]), std::abs(direction[1]), std::abs(direction[2])});
    const double length =
        std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
    for (double component : direction) {
        // Components within a billionth of the length count as equal to the largest, and the first
        // of them decides. So (-0.7, 0.7, 0) is judged by x and turned into (0.7, -0.7, 0), even
        // if rounding makes y slightly larger. Without the margin such noise could flip the
        // result. A zero vector passes at x and comes back as it is.
        if (std::abs(component) >= largest - 1e-9 * length)
            return component < 0 ? Vec3{-direction[0], -direction[1], -direction[2]} : direction;
    }
    // The largest component passes the test above for finite lengths, so this is reached when the
    // length is not a finite number.
    return direction;
}

// Three answers: none when the item is not a plane or face, so the caller may try other
// conversions; an error text when it is one but cannot be used; otherwise a PickedReference that
// holds a PlaneRef, which apply_axis_pick counts on.
std::optional<std::expected<PickedReference, std::string>> item_plane_reference(const SelectionItem& item,
                                                                                const PmPickContext& context) {
    const Document& document = context.state.part;
    using Result = std::expected<PickedReference, std::string>;
    switch (item.kind) {
        case SelectionKind::ReferencePlane: {
            const std::uint8_t index = std::min<std::uint8_t>(item.plane, 2);
            return Result(PickedReference{PlaneRef(plane_ref::Reference{static_cast<RefPlane>(index)}),
                                          standard_plane_label(index)});
        }
        case SelectionKind::Feature: {
            const FeatureId id(item.id);
            const FeatureNode* node = find_feature(document, id);
            // Other features, and ids no longer in the document, are left to the caller's next
            // conversion instead of being refused.
            if (node == nullptr || !std::holds_alternative<ReferencePlane>(node->def)) return std::nullopt;
            if (node->suppressed)
                return Result(
                    std::unexpected(fmt::format("{} is suppressed; unsuppress it to build on it", node->name)));
            if (document.rollback_index) {
                const std::optional<std::size_t> at = feature_position(document, id);
                // The rollback index is the first position that is rolled back: at 3, a plane at
                // position 2 can be used and one at position 3 is refused.
                if (at && *at >= *document.rollback_index)
                    return Result(std::unexpected(
                        fmt::format("{} is below the rollback bar; roll forward to build on it", node->name)));
            }
            return Result(PickedReference{PlaneRef(plane_ref::Datum{id}), node->name});
        }
        case SelectionKind::Face: {
            auto face = planar_face_plane(document, context.results.feature_results, FeatureId(item.id), item.index);
            if (!face)
                return Result(
                    std::unexpected(std::string("pick a planar face; a curved face does not define a plane")));
            // Starts from an empty reference built inside the result, then moves the face and its
            // label in, so neither is copied.
            Result picked(std::in_place);
            picked->ref = PlaneRef(plane_ref::Face{std::move(face->face)});
            picked->label = std::move(face->label);
            return picked;
        }
        default: return std::nullopt;
    }
}

// None when the feature has no topology, the index is past its edges, or the edge is curved. The
// callers word the refusal themselves, as the Plane and Axis commands say it differently.
std::optional<PickedReference> edge_line_ref(const SelectionItem& edge, const PmPickContext& context) {
    const FeatureId feature(edge.id);
    const TopologyDescription* topology = topology_of(context, feature);
    if (topology == nullptr || edge.index >= topology->edges.size()) return std::nullopt;
    const EdgeInfo& info = topology->edges[edge.index];
    if (info.curve != CurveKind::Line) return std::nullopt;
    // Stays empty if no axis can be had for the edge; the reference is then still made, with its
    // midpoint and length as the hint.
    std::optional<Vec3> direction;
    if (auto axis = straight_edge_axis(context.results.feature_results, feature, edge.index))
        direction = canonical_edge_direction(axis->direction);
    GeometryRef ref{
        .owning_feature = feature,
        .kind = TopoKind::Edge,
        .hint = TopoHint{
            .point = info.midpoint, .direction = direction, .measure = info.length, .index_at_creation = edge.index}};
    // The label is found from the feature and index, not from ref, so moving ref in the same
    // expression does it no harm.
    return PickedReference{LineRef(line_ref::Edge{std::move(ref)}),
                           topology_item_label(context.state.part, context.results.feature_results, "Edge",
                                               TopoKind::Edge, feature, edge.index)};
}

std::optional<PickedReference> vertex_point_ref(const SelectionItem& vertex, const PmPickContext& context) {
    const FeatureId feature(vertex.id);
    const TopologyDescription* topology = topology_of(context, feature);
    if (topology == nullptr || vertex.index >= topology->vertices.size()) return std::nullopt;
    // The topology stores a vertex as a bare position, so the hint has no direction and a measure
    // of 0.
    GeometryRef ref{.owning_feature = feature,
                    .kind = TopoKind::Vertex,
                    .hint = TopoHint{.point = topology->vertices[vertex.index],
                                     .direction = std::nullopt,
                                     .measure = 0,
                                     .index_at_creation = vertex.index}};
    return PickedReference{ModelPointRef(point_ref::Vertex{std::move(ref)}),
                           topology_item_label(context.state.part, context.results.feature_results, "Vertex",
                                               TopoKind::Vertex, feature, vertex.index)};
}

// Faces go to the first list and the rest to the second, each in its original order: face A, edge
// B, face C give {A, C} and {B}.
std::pair<std::vector<SelectionItem>, std::vector<SelectionItem>> split_face_items(
    std::span<const SelectionItem> items) {
    std::pair<std::vector<SelectionItem>, std::vector<SelectionItem>> out;
    // Both branches are lvalues of the same type, so the conditional names the list itself and
    // push_back adds to out, not to a copy.
    for (const SelectionItem& item : items) (item.kind == SelectionKind::Face ? out.first : out.second).push_back(item);
    return out;
}

}  // namespace cad::ui
