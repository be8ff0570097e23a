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

// Callers pass indices of their own lists only.
std::vector<FaceFill> face_fills_in_order(std::span<const std::size_t> order, std::span<const FaceFill> faces);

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

}  // namespace cad
