#pragma once
// Services every view kind shares: the letter that marks a view on its parent, a scale factor as
// a ratio text, a view's edges put on or taken off the sheet, whether a dimension hangs on a view,
// and the composer step that moves section names under their views. Sheet millimetres, y up.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "drawing/drawing_ir.h"

namespace cad {

// The first ASCII letter of the name's last word, upper-cased; else the first letter of the whole
// name; else 'A'.
char view_label_letter(std::string_view name);

// Whether a view of the sheet is already labelled with `letter`: a detail "DETAIL A", a section
// "SECTION A-A" or an auxiliary view "VIEW A". The three kinds share the letters, so that a letter
// on a parent view calls out one view only.
bool view_letter_in_use(std::span<const DrawingView> views, char letter);

// The factor as "n:d": the nearest fraction with a denominator up to 20, or "1:N" for a reduction
// that such fractions cannot express (1:50, not 1:1).
std::string approximate_scale_ratio(double scale);

// The caption under a view: none for a model view; the upper-cased name for a section view,
// with the ratio for a detail view ("DETAIL B (2:1)"); any other view only when it is an
// auxiliary view or its name reads like a caption ("SECTION ", "DETAIL " or "VIEW " first).
std::optional<std::string> view_label_text(const DrawingView& view);

// The orientation's label, or "{label} ({n})" with the first n from 2 that no view of the page
// is named (letters compared without regard to case).
std::string unique_view_name(std::span<const DrawingView> views, const ModelViewSpec& model_view);

// The standard-view cell a word names: "front" 0, "right" 1, "top" 2, "iso" or "isometric" 3,
// letters in any case; any other word gives the fallback, at most 3.
std::uint32_t parse_view_orientation(std::string_view word, std::size_t fallback);

// An edge as the open polyline that stands for it on the sheet.
drawing_entity::Polyline edge_polyline(const ViewEdge& edge);

// Appends each edge's polyline to "VISIBLE" or "HIDDEN" (both ensured first, in that order).
void add_edge_polylines(DrawingSheet& sheet, std::span<const ViewEdge> edges);

// Removes every polyline equal to one of the edges' from every "VISIBLE" and "HIDDEN" layer; a
// coordinate that is not a number matches the same bits.
void remove_edge_polylines(DrawingSheet& sheet, std::span<const ViewEdge> edges);

// Whether any view reference of the dimension names the view.
bool dimension_references_view(const Dimension& dimension, ViewId view);

// A label text: height 3, no rotation, role Auto.
drawing_entity::Text label_text(Point2 at, std::string value);

// Composer step: the caption of every view that has one, 2.5 high, centred under the view and
// below its dimensions, then moved down past whatever is in its way, or sideways when moving
// down would run into another view, into a fresh "VIEW_LABELS" layer that ends the sheet.
// Placing twice gives the same labels.
void place_view_labels(DrawingSheet& sheet, std::span<const DrawingView> views, double paper_scale);
// The same, only on a sheet that already has a "VIEW_LABELS" layer.
void add_view_labels(DrawingSheet& sheet, std::span<const DrawingView> views, double paper_scale);

// Composer step: section names go below their views (or away, when labels have their own layer),
// detail captions go when labels have their own layer. Never fails.
void view_label_texts(DrawingSheet& sheet, std::span<const DrawingView> views, double paper_scale);

}  // namespace cad
