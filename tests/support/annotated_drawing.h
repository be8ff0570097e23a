#pragma once
// A drawing-mode state over a fresh one-sheet drawing whose working copy holds the given
// annotations and dimensions, for the tests of the annotation edits, the deletions and the
// symbol selection.

#include <utility>
#include <vector>

#include "drawing/drawing_sheets.h"
#include "ui/drawing/core/drawing_working_copy.h"

namespace cad::test {

ui::DrawingModeState annotated_state(std::vector<DrawingAnnotation> annotations,
                                     std::vector<Dimension> dimensions = {});

drawing_annotation::Note note(const char* text, DrawingPoint at = {10, 10});

drawing_annotation::CenterMark center_mark(double size, bool suppressed = false);

drawing_annotation::Centerline centerline(bool suppressed = false);

drawing_annotation::DatumFeature datum(const char* letter, DrawingPoint anchor = {50, 50});

// A length between the two ends of an edge of `view`.
Dimension linear_dimension(std::uint64_t edge, ViewId view = 1);

}  // namespace cad::test
