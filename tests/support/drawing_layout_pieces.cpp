/*
 * Works out where dimension lines and labels go and how much room their text takes. Text is never
 * measured from a font: widths are character counts times a text height and a fixed factor, so the
 * label and box functions agree only as long as they use the same factors. Sizes divided by the
 * scale are paper sizes turned into view units. No function keeps state.
 */
#include "support/drawing_layout_pieces.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include "cad_core/format.h"
#include "drawing/view_projected.h"

namespace cad {

using namespace sheet2d;

LinearDimensionFrame aligned_dimension_frame(Point2 p1, Point2 p2, Point2 placement, double arrow_length) {
    return linear_dimension_frame(0, p1, p2, placement, arrow_length);
}

std::vector<drawing_entity::Line> segments_to_lines(std::span<const Segment2> segments) {
    std::vector<drawing_entity::Line> lines;
    lines.reserve(segments.size());
    for (const auto& s : segments) lines.push_back({s.start, s.end});
    return lines;
}

double clear_dimension_text(std::span<const DrawingView> views, ViewId view_id, double offset, std::string_view label,
                            double scale, Point2 normal, const std::function<Point2(double)>& label_corner) {
    const DrawingView* view = find_view(views, view_id);
    // An unknown view, a non-finite offset or a view without extents leaves the offset as it was,
    // since there is nothing to clear the label from.
    if (!view || !std::isfinite(offset)) return offset;
    const auto extents = view_extents(*view);
    if (!extents) return offset;
    return clear_text_offset(*extents, offset, text_char_count(label), scale, normal, label_corner);
}

double text_lines_width(const std::vector<std::vector<std::string>>& rows) {
    double widest = 0;
    for (const auto& row : rows)
        for (const auto& line : row) {
            const double w = static_cast<double>(text_char_count(line)) * 1.75 * 0.6;
            if (!std::isnan(w)) widest = std::max(widest, w);
        }
    return widest;
}

std::optional<SheetBox> placed_text_box(const std::optional<drawing_entity::Text>& text, double scale, double lift) {
    if (!text) return std::nullopt;
    // Four characters of height 2.5 at scale 2 give 4 x 2.5 x 0.65 / 2 = 3.25 wide and 1.25 high.
    // The lift is added as given, not divided by the scale.
    const double w = static_cast<double>(text_char_count(text->value)) * text->height * 0.65 / scale;
    return SheetBox{{text->position.x, text->position.y + lift},
                    {text->position.x + w, text->position.y + lift + text->height / scale}};
}

std::vector<SheetBox> text_boxes(std::span<const std::optional<drawing_entity::Text>> texts, double scale,
                                 double lift) {
    std::vector<SheetBox> out;
    for (const auto& t : texts)
        if (auto b = placed_text_box(t, scale, lift)) out.push_back(*b);
    return out;
}

Point2 dimension_label_anchor(MeasureDirection direction, Point2 p1, Point2 p2, Point2 base, Point2 offset_direction,
                              double offset, double scale, std::string_view label, LabelPlacement placement) {
    const auto code = static_cast<std::uint8_t>(direction);
    // The offset direction is used at its own length, so one that is not a unit vector stretches
    // the offset.
    const auto frame = linear_dimension_frame(code, p1, p2, base + offset_direction * offset, 2.5);
    const Point2 p = midpoint(frame.line_start, frame.line_end);
    // 1.625 is 2.5 x 0.65, the factors placed_text_box uses for text of height 2.5; eight
    // characters at scale 1 are 13 wide.
    const double w = static_cast<double>(text_char_count(label)) * 1.625 / scale;
    const double h = 2.5 / scale;
    const double g = 0.9 / scale;
    switch (placement.kind) {
        case LabelPlacement::Kind::CenteredAbove: return {p.x - w / 2, p.y + g};
        case LabelPlacement::Kind::StartAbove: return {p.x, p.y + g};
        case LabelPlacement::Kind::Beside: break;
    }
    const double len = length(placement.direction);
    // A zero or non-finite direction counts as horizontal, which avoids a division by zero.
    const Point2 u = std::isfinite(len) && len != 0 ? placement.direction * (1 / len) : Point2{1, 0};
    // Steeper than 45 degrees, the label is centred on the midpoint itself, without the gap.
    if (std::abs(u.y) > std::abs(u.x)) return {p.x - w / 2, p.y - h / 2};
    // Takes the perpendicular that does not point down, so u and -u put the label on the same
    // side, as (1, 0) and (-1, 0) both give (0, 1).
    const Point2 n = u.x >= 0 ? Point2{-u.y, u.x} : Point2{u.y, -u.x};
    // Half the box's extent across the line plus the gap, so that a slanted line misses the
    // corners: u (0.8, 0.6), w 13 and h 2.5 at scale 1 give 1 + 3.9 + 0.9 = 5.8. The return then
    // steps from the box centre to its lower left.
    const double d = (h / 2) * std::abs(u.x) + (w / 2) * std::abs(u.y) + g;
    return p + n * d - Point2{w / 2, h / 2};
}

std::vector<std::uint64_t> indices_below(std::span<const std::uint64_t> values, std::uint64_t limit) {
    std::vector<std::uint64_t> out;
    for (auto v : values)
        if (v < limit) out.push_back(v);
    return out;
}

std::vector<double> dimension_line_widths(std::span<const std::string> lines, double minimum) {
    std::vector<double> out;
    out.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const double w = static_cast<double>(text_char_count(lines[i])) * 2.5 * 0.6;
        // The first line keeps its own width: two lines of four characters with a minimum of 20
        // give 6 and 20.
        out.push_back(i == 0 ? w : std::max(w, minimum));
    }
    return out;
}

}  // namespace cad
