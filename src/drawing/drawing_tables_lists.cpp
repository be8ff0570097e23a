/*
 * Converts drawing data in bulk, with no shared state: view edges become polylines one for one,
 * and per-view extents are divided by the scale.
 */
#include "drawing/drawing_tables_lists.h"

#include <algorithm>
#include <cmath>

#include "cad_core/format.h"
#include "document/relative_paths.h"
#include "drawing/view_labels.h"

namespace cad {

std::vector<DrawingEntity> edges_to_polyline_entities(std::span<const ViewEdge> edges) {
    std::vector<DrawingEntity> out;
    out.reserve(edges.size());
    for (const ViewEdge& edge : edges) out.emplace_back(edge_polyline(edge));
    return out;
}

std::map<std::uint32_t, Vec2> standard_view_extents(const std::map<std::uint32_t, Vec2>& extents, double scale,
                                                    double isometric_factor) {
    std::map<std::uint32_t, Vec2> out;
    for (const auto& [key, extent] : extents) {
        // With scale 0.5 and factor 0.8, an extent of 40 becomes 40 / 0.4 = 100 under key 3.
        const double divisor = key == 3 ? scale * isometric_factor : scale;
        out.emplace(key, Vec2{extent[0] / divisor, extent[1] / divisor});
    }
    return out;
}

}  // namespace cad
