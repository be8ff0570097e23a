#pragma once
// Pieces of the drawing layout that the tests check alone: dimension frames, label anchors and
// line widths, the clearing of a dimension's text, text widths and boxes, and segments as lines.

#include "drawing/drawing_layout.h"

namespace cad {

LinearDimensionFrame aligned_dimension_frame(Point2 p1, Point2 p2, Point2 placement, double arrow_length);

std::vector<drawing_entity::Line> segments_to_lines(std::span<const Segment2> segments);

// The offset to draw a dimension with so that its label (characters x 2.5 x 0.65 / scale wide,
// 2.5 / scale high, lower left from `label_corner(offset)`) does not cover the view: pushed
// outward along the offset's sign (or away from the view centre for a zero offset) in small steps;
// the stored offset when the label is already clear, inside the view, or nothing clears.
double clear_dimension_text(std::span<const DrawingView> views, ViewId view, double offset, std::string_view label,
                            double scale, Point2 normal, const std::function<Point2(double)>& label_corner);

// The width of the widest line of a block of text lines, characters x 1.75 x 0.6.
double text_lines_width(const std::vector<std::vector<std::string>>& rows);

// From (x, y + lift) by characters x height x 0.65 / scale and height / scale; none when absent.
std::optional<SheetBox> placed_text_box(const std::optional<drawing_entity::Text>& text, double scale, double lift = 0);

std::vector<SheetBox> text_boxes(std::span<const std::optional<drawing_entity::Text>> texts, double scale, double lift);

// The lower left of a dimension label of `label` at the midpoint of the dimension line through
// base + offset x direction.
Point2 dimension_label_anchor(MeasureDirection direction, Point2 p1, Point2 p2, Point2 base, Point2 offset_direction,
                              double offset, double scale, std::string_view label, LabelPlacement placement);

// The integers strictly below the limit, in order.
std::vector<std::uint64_t> indices_below(std::span<const std::uint64_t> values, std::uint64_t limit);

// Line widths of a text block: characters x 2.5 x 0.6; every line after the first at least
// `minimum`.
std::vector<double> dimension_line_widths(std::span<const std::string> lines, double minimum);

}  // namespace cad
