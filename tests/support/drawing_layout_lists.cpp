/*
 * Filters, projects and measures drawing geometry in plain loops that share no state between
 * calls. Results follow input order. The box lists leave out items that have no box or fail a
 * test, so a position in them does not match a position in the input, while cap projection gives
 * one point per index or fails as a whole.
 */
#include "support/drawing_layout_lists.h"

#include <fmt/format.h>
#include <cmath>
#include <compare>
#include <limits>
#include "cad_core/unicode.h"
#include "drawing/drawing_layout.h"

namespace cad {

using namespace sheet2d;

std::expected<std::vector<Point2>, std::string> project_cap_vertices(std::span<const std::uint32_t> indices,
                                                                     const CapPlaneFrame& frame) {
    std::vector<Point2> out;
    out.reserve(indices.size());
    // The normal may have any length but zero, because the plane distance below is divided by this
    // one.
    const double normal_length = std::sqrt(dot(frame.normal, frame.normal));
    for (auto i : indices) {
        if (i >= frame.vertices.size()) return std::unexpected(fmt::format("cap face polygon: no vertex {}", i));
        const Vec3& p = frame.vertices[i];
        const Vec3 d{p[0] - frame.origin[0], p[1] - frame.origin[1], p[2] - frame.origin[2]};
        const bool finite = std::isfinite(d[0]) && std::isfinite(d[1]) && std::isfinite(d[2]);
        // Written as a negated comparison so that NaN is refused too, as from a zero normal's 0 /
        // 0. With normal (0, 0, 2) and d (0, 0, 3e-6) the distance is 6e-6 / 2 = 3e-6, over the
        // limit.
        if (!finite || !(std::abs(dot(frame.normal, d)) / normal_length <= 1e-6))
            return std::unexpected("cap face polygon: vertex is invalid or off plane");
        const Point2 q{dot(frame.u, d), dot(frame.v, d)};
        // Finite differences can still overflow in the dot products.
        if (!std::isfinite(q.x) || !std::isfinite(q.y))
            return std::unexpected("cap face polygon: projection overflowed");
        out.push_back(q);
    }
    return out;
}

std::vector<Vec3> points_by_index(std::span<const std::uint32_t> indices, std::span<const Vec3> points) {
    std::vector<Vec3> out;
    out.reserve(indices.size());
    // Indices are not checked here, so each must be below points.size().
    for (auto i : indices) out.push_back(points[i]);
    return out;
}

std::vector<SheetBox> annotation_text_boxes(std::span<const Layer> layers, double scale,
                                            std::optional<LayerEntityIndex> excluded) {
    std::vector<SheetBox> out;
    for (std::size_t l = 0; l < layers.size(); ++l) {
        const auto& name = layers[l].name;
        if (name == "VISIBLE" || name == "HIDDEN" || name == "SECTION_HATCH") continue;
        for (std::size_t e = 0; e < layers[l].entities.size(); ++e) {
            // Both indices count from the full lists, skipped layers and non-text entities
            // included.
            if (excluded && excluded->layer == l && excluded->entity == e) continue;
            const auto* text = std::get_if<drawing_entity::Text>(&layers[l].entities[e]);
            if (!text) continue;
            if (auto box = placed_text_box(*text, scale)) out.push_back(*box);
        }
    }
    return out;
}

NearestEdgePoint nearest_edge_point(std::span<const CutPolyline> polylines, std::uint64_t source, std::size_t first_cut,
                                    Point2 target) {
    // The search starts from the first point of the first cut without looking at its source, and
    // that point is the answer when nothing is strictly nearer.
    NearestEdgePoint best{first_cut, 0, length(polylines[first_cut].points.front() - target)};
    for (std::size_t p = first_cut; p < polylines.size(); ++p) {
        if (polylines[p].source != source) continue;
        for (std::size_t i = 0; i < polylines[p].points.size(); ++i) {
            const double d = length(polylines[p].points[i] - target);
            // strong_order gives NaN a fixed place too, a positive one above infinity, so a real
            // distance can still replace it.
            if (std::strong_order(d, best.distance) < 0) best = {p, i, d};
        }
    }
    return best;
}

std::vector<SheetBox> entity_boxes(std::span<const DrawingEntity> entities, double scale) {
    std::vector<SheetBox> out;
    for (const auto& e : entities)
        if (auto b = entity_bounds(e, scale)) out.push_back(*b);
    return out;
}

bool is_description_column(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n\f\v");
    // Blank text has no word to compare. Otherwise the whole trimmed text must match: "
    // Description " does, "Part description" does not.
    if (first == std::string_view::npos) return false;
    const auto last = text.find_last_not_of(" \t\r\n\f\v");
    const std::string_view word = text.substr(first, last - first + 1);
    return ascii_iequals(word, "description");
}

std::vector<SheetBox> label_candidate_boxes(std::span<const SheetBox> candidates,
                                            const std::function<bool(const SheetBox&)>& placement_test) {
    std::vector<SheetBox> out;
    for (const auto& b : candidates)
        if (placement_test(b)) out.push_back(b);
    return out;
}

}  // namespace cad
