#pragma once
// List steps of the drawing layout that the tests check alone: text and entity boxes, label
// candidates, the nearest edge point, points by index, projected cap vertices and the BOM columns
// without the description.

#include "drawing/drawing_layout_steps.h"
#include "support/drawing_layout_pieces.h"

namespace cad {

struct CapPlaneFrame {
    Vec3 origin{0, 0, 0};
    Vec3 normal{0, 0, 1};
    Vec3 u{1, 0, 0};
    Vec3 v{0, 1, 0};
    std::vector<Vec3> vertices;
};

struct LayerEntityIndex {
    std::size_t layer = 0;
    std::size_t entity = 0;
};

struct CutPolyline {
    std::vector<Point2> points;
    std::uint64_t source = 0;  // the polyline it was cut from
};

struct NearestEdgePoint {
    std::uint64_t polyline = 0;
    std::uint64_t point = 0;
    double distance = 0;
};

// "cap face polygon: no vertex {}", "cap face polygon: vertex is invalid or off plane",
// "cap face polygon: projection overflowed".
std::expected<std::vector<Point2>, std::string> project_cap_vertices(std::span<const std::uint32_t> indices,
                                                                     const CapPlaneFrame& frame);

std::vector<Vec3> points_by_index(std::span<const std::uint32_t> indices, std::span<const Vec3> points);

// The boxes of the texts on every layer but VISIBLE, HIDDEN and SECTION_HATCH (exact names), in
// layer then entity order, without the excluded entity.
std::vector<SheetBox> annotation_text_boxes(std::span<const Layer> layers, double scale,
                                            std::optional<LayerEntityIndex> excluded = std::nullopt);

// Among the polylines cut from `source`, starting at `first_cut`, the point nearest the target;
// the earlier of equals. The first cut must hold a point.
NearestEdgePoint nearest_edge_point(std::span<const CutPolyline> polylines, std::uint64_t source, std::size_t first_cut,
                                    Point2 target);

std::vector<SheetBox> entity_boxes(std::span<const DrawingEntity> entities, double scale);

// The entries whose first text, trimmed, is not "description" in any ASCII case.
template <class Entry>
std::vector<const Entry*> bom_columns_without_description(std::span<const Entry> entries);

bool is_description_column(std::string_view text);

std::vector<SheetBox> label_candidate_boxes(std::span<const SheetBox> candidates,
                                            const std::function<bool(const SheetBox&)>& placement_test);

template <class Entry>
std::vector<const Entry*> bom_columns_without_description(std::span<const Entry> entries) {
    std::vector<const Entry*> out;
    for (const auto& e : entries)
        if (!is_description_column(std::get<0>(e))) out.push_back(&e);
    return out;
}

}  // namespace cad
