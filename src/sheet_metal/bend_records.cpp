/*
 * Turns straight bend lines into records that locate each bend by midpoint, direction and length,
 * and restates such hints in the coordinates of a plane. Both functions return new records in
 * input order and leave their input unchanged.
 */
#include "sheet_metal/bend_records.h"

namespace cad {

std::vector<BendRecord> bend_records_from_edges(std::span<const BendEdge> edges, const FeatureId& feature,
                                                std::uint32_t first_index, double radius, double k_factor,
                                                std::optional<double> allowance_override_mm) {
    std::vector<BendRecord> out;
    out.reserve(edges.size());
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const BendEdge& edge = edges[i];
        const Vec3 d = edge.end - edge.start;
        const double length = norm(d);
        // A bend of length 0 keeps the NaN direction it computes to; the flat pattern refuses it.
        const Vec3 direction{d[0] / length, d[1] / length, d[2] / length};
        // A line from (0, 0, 0) to (4, 0, 0) gives point (2, 0, 0), direction (1, 0, 0) and
        // measure 4.
        const TopoHint hint{.point = (edge.start + edge.end) * 0.5,
                            .direction = direction,
                            .measure = length,
                            .index_at_creation = first_index + static_cast<std::uint32_t>(i)};
        out.push_back(
            BendRecord{.feature = feature,
                       .edge_ref = GeometryRef{.owning_feature = feature, .kind = TopoKind::Edge, .hint = hint},
                       .angle = edge.angle,
                       .radius = radius,
                       .k_factor = k_factor,
                       .allowance_override_mm = allowance_override_mm});
    }
    return out;
}

std::vector<BendRecord> bend_records_into_frame(std::span<const BendRecord> records, const HintFrame& frame) {
    std::vector<BendRecord> out(records.begin(), records.end());
    for (BendRecord& record : out) {
        TopoHint& hint = record.edge_ref.hint;
        // A direction is projected on the axes but not shifted by the origin. Its part along the
        // frame's normal is dropped, and the result is not scaled back to unit length.
        if (hint.direction)
            hint.direction = Vec3{dot(*hint.direction, frame.x_axis), dot(*hint.direction, frame.y_axis), 0};
        // With origin (10, 0, 0) and the default axes, point (12, 3, 5) becomes (2, 3, 0).
        const Vec3 p = hint.point - frame.origin;
        hint.point = Vec3{dot(p, frame.x_axis), dot(p, frame.y_axis), 0};
    }
    return out;
}

}  // namespace cad
