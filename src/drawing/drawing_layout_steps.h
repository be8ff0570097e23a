#pragma once
// List steps that drawing layout runs inside its own loops: free offsets among rectangles,
// section-cap vertices projected onto their plane, face fills and points picked by index, balloon
// positions around a view, texts already on a sheet, the nearest point of a cut edge, the words
// and widths of feature-control frame cells, entity boxes and BOM columns. Each reads its inputs
// and returns a new list in input order.

#include <array>
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cad_core/vec.h"
#include "drawing/drawing_geometry.h"
#include "drawing/drawing_ir.h"

namespace cad {

struct SheetRect {
    double min_x = 0, min_y = 0, max_x = 0, max_y = 0;
};

enum class FreeOffsetMode : std::uint8_t { Offset, Absolute };

// The offset (candidate - origin) of the first candidate whose shift keeps every moving rectangle
// off every fixed one (touching, or overlapping by 1e-9 or less, is no collision).
std::optional<Point2> first_free_offset(std::span<const Point2> candidates, Point2 origin,
                                        std::span<const SheetRect> moving, std::span<const SheetRect> fixed,
                                        FreeOffsetMode mode);

struct CapPlaneFrame {
    Vec3 origin{0, 0, 0};
    Vec3 normal{0, 0, 1};
    Vec3 u{1, 0, 0};
    Vec3 v{0, 1, 0};
    std::vector<Vec3> vertices;
};

// "cap face polygon: no vertex {}", "cap face polygon: vertex is invalid or off plane",
// "cap face polygon: projection overflowed".
std::expected<std::vector<Point2>, std::string> project_cap_vertices(std::span<const std::uint32_t> indices,
                                                                     const CapPlaneFrame& frame);

// Callers pass indices of their own lists only.
std::vector<FaceFill> face_fills_in_order(std::span<const std::size_t> order, std::span<const FaceFill> faces);
std::vector<Vec3> points_by_index(std::span<const std::uint32_t> indices, std::span<const Vec3> points);

struct BalloonCandidate {
    std::array<std::uint8_t, 16> identifier{};
    Point2 anchor;
};

struct BalloonPerimeterPosition {
    std::array<std::uint8_t, 16> identifier{};
    double position = 0;
    std::uint64_t key = 0;
    Point2 anchor;
};

// Where the ray from the box centre through each anchor leaves the box, measured counter-clockwise
// along the perimeter from the lower left corner; in key order.
std::vector<BalloonPerimeterPosition> balloon_perimeter_positions(
    Point2 box_min, Point2 box_max, Point2 centre, const std::map<std::uint64_t, BalloonCandidate>& candidates);

struct LayerEntityIndex {
    std::size_t layer = 0;
    std::size_t entity = 0;
};

// The boxes of the texts on every layer but VISIBLE, HIDDEN and SECTION_HATCH (exact names), in
// layer then entity order, without the excluded entity.
std::vector<SheetBox> annotation_text_boxes(std::span<const Layer> layers, double scale,
                                            std::optional<LayerEntityIndex> excluded = std::nullopt);

struct CutPolyline {
    std::vector<Point2> points;
    std::uint64_t source = 0;  // the polyline it was cut from
};

struct NearestEdgePoint {
    std::uint64_t polyline = 0;
    std::uint64_t point = 0;
    double distance = 0;
};

// Among the polylines cut from `source`, starting at `first_cut`, the point nearest the target;
// the earlier of equals. The first cut must hold a point.
NearestEdgePoint nearest_edge_point(std::span<const CutPolyline> polylines, std::uint64_t source, std::size_t first_cut,
                                    Point2 target);

// Split at white space, "-" and "_", empty pieces dropped.
std::vector<std::string> characteristic_words(std::string_view text);
// Single letters E, F, L, M, P, S, T, U (bare or in parentheses, any case) after the first word
// become their circled symbols.
std::vector<std::string> modifier_symbol_words(std::span<const std::string> words);
// Each cell through the frame text step, the first as the characteristic.
std::vector<std::string> frame_cell_texts(std::span<const std::string> cells,
                                          const std::function<std::string(std::string_view, bool)>& frame_texts);
// max(characters x 1.8 + 3, 8) per cell text.
std::vector<double> frame_cell_widths(std::span<const std::string> texts);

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
