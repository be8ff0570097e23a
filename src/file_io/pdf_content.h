#pragma once
// Drawing-sheet geometry written into a PDF content stream: the mapping from sheet millimetres
// to page points with its number checks, ink colours, the paint order and stroke state of
// layers, one path per entity (arcs as Bezier curves) and text runs that switch between the
// base font (F1 Helvetica, F2 Helvetica-Bold) and the drafting symbol font (F3) as the
// characters need. One operator per line, operands as 32-bit floats. Pure; any thread.
//
// Errors are CadError::Other; the first one ends the page being written.

#include <cstddef>
#include <expected>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cad_core/error.h"
#include "drawing/drawing_ir.h"
#include "drawing/drawing_pens.h"

namespace cad {

inline constexpr double kPdfPointsPerMm = 72.0 / 25.4;

// The value as a 32-bit float; "PDF export: {label} is not representable" when it is not finite
// or too large for one.
std::expected<float, CadError> pdf_number(std::string_view label, double value);

// One operator line: the operands separated by single spaces, then the operator and a line break.
void pdf_operator(std::string& content, std::initializer_list<float> operands, std::string_view name);

void pdf_stroke_ink(std::string& content, InkRole ink);
void pdf_fill_ink(std::string& content, InkRole ink);

// FACE_SHADING 0, HIDDEN 1, VISIBLE 2, PROFILE 3, BEND 4, BOM 5, HOLE_TABLE 6, REVISION_TABLE 7,
// BALLOONS 8, BEND_TABLE 9, NOTES 10, DIMENSIONS 11, anything else 12; ASCII case ignored.
int pdf_layer_rank(std::string_view layer_name);

// The indices of the sheet's layers in paint order: by rank, equal ranks in sheet order.
std::vector<std::size_t> pdf_layer_paint_order(const DrawingSheet& sheet);

// Dash and gap lengths in paper millimetres as page points divided by `divisor` (the divisor of
// the line width), each a 32-bit float; the first that is not representable fails with
// "PDF export: dash length is not representable". Continuous lines have an empty pattern.
std::expected<std::vector<float>, CadError> pdf_dash_array(std::span<const double> pattern, double divisor);

// Ink, line width and dash pattern of the layer's pen, divided by `scale` so that they keep
// their paper size under a transformation that scales the drawing by it.
std::expected<void, CadError> pdf_layer_stroke(std::string& content, std::string_view layer_name, double scale);

// A sheet point p lands at (p - origin + 10 mm) on the page.
std::expected<void, CadError> pdf_draw_entity(std::string& content, const DrawingEntity& entity,
                                              std::string_view layer_name, Point2 origin);
// Centre, radius and angles finite and the radius positive, else "PDF export: arc geometry must
// be finite and radius must be positive".
std::expected<void, CadError> pdf_check_arc(const drawing_entity::Arc& arc);

// The signed sweep an arc is drawn with: counter-clockwise in (0, 2 pi], clockwise in [-2 pi, 0);
// equal angles give a full turn. The angles must be finite.
double pdf_arc_sweep(const drawing_entity::Arc& arc);

std::expected<void, CadError> pdf_arc_path(std::string& content, const drawing_entity::Arc& arc, Point2 origin);
std::expected<void, CadError> pdf_text_run(std::string& content, Point2 position, std::string_view text, double height,
                                           double rotation, TextRole role, Point2 origin);

// A run of a text: WinAnsi bytes for the base font, or two-byte glyph numbers of the drafting
// font (symbol).
struct TextSegment {
    bool symbol = false;
    std::string bytes;
    friend bool operator==(const TextSegment&, const TextSegment&) = default;
};
std::vector<TextSegment> pdf_text_segments(std::string_view text);

}  // namespace cad
