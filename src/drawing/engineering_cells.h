#pragma once
// The cells of an engineering sheet's fixed blocks: a text shrunk and wrapped into a cell of
// fixed size, the captioned cells, header cells and bottom boxes built on it, and the
// label-prefixed wrapping of the description and tolerance regions. Paper millimetres, origin
// at the lower left of the paper, y up. Every operation appends to one layer and fails with an
// "engineering sheet: ..." Other error naming the cell; the callers drop the whole layout on any
// failure. Text widths are estimated at characters x height x 0.6. Pure; any thread.

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "cad_core/error.h"
#include "drawing/drawing_ir.h"

namespace cad {

// Character width of the block texts as a fraction of their height.
inline constexpr double kBlockCharWidth = 0.6;

// Appends a text of the given height at (x, y) to the layer.
void push_text(Layer& layer, double x, double y, std::string value, double height, TextRole role);

struct FittedText {
    std::vector<std::string> lines;  // one or two
    double height = 0;
};

// The text at `max_height` when it fits `width` on one line; else shrunk in steps of 0.01 down
// to min(max_height, 1.8); with two or more lines allowed, a one-line shrink below 0.85 x
// max_height gives way to word wrapping onto at most two lines at heights from max_height
// (rounded down to 0.1) down to that floor. "engineering sheet: {name} does not fit its fixed
// cell" when nothing works.
std::expected<FittedText, CadError> fit_cell_text(std::string_view text, double width, double max_height,
                                                  std::size_t max_lines, std::string_view name);

// The fitted lines as Auto texts, the last standing on y and earlier ones stacked above at
// 1.4 x height. An empty text adds nothing; "engineering sheet: {name} cell has no usable width"
// unless the width is finite and positive.
std::expected<void, CadError> place_fitted_text(Layer& layer, double x, double y, double width, double max_height,
                                                std::string_view text, std::string_view name, std::size_t max_lines);

// A rectangle with its caption (Label, 1.6 high) in the top left corner and the value fitted
// 2 above its bottom, 1.5 in from both sides; the caption names the cell in messages.
std::expected<void, CadError> labeled_cell(Layer& layer, double x, double y, double w, double h,
                                           std::string_view caption, std::string_view value, double value_height,
                                           std::size_t max_lines);

// The 5 mm high header of an approvals column: rectangle from y = 55 and a 1.8 high caption.
void approvals_header_cell(Layer& layer, double x, double w, std::string_view caption);

// A box standing on the inner border (y = 10) with one centred text of at most 2.2 high, never
// nearer than 1.5 to its left edge.
std::expected<void, CadError> bottom_box(Layer& layer, double x, double w, double h, std::string_view text,
                                         std::string_view name);

// The text after "{label}:" in lines of height `height` going down from (x, y) at 1.15 x height,
// wrapped at words to the characters that fit `width`, at most `max_lines` lines with the prefix
// line counted. A text with a line feed starts every one of its lines on a new output line.
// Fails with "engineering sheet: title region is too narrow", "engineering sheet: {label}
// overflows the fixed title region" or "engineering sheet: {label} does not fit the fixed title
// region" (a word longer than a line).
std::expected<void, CadError> wrap_title_region_text(Layer& layer, std::string_view text, double x, double y,
                                                     double width, double height, std::string_view label,
                                                     std::size_t max_lines);

}  // namespace cad
