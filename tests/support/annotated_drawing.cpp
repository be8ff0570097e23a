/*
 * Builds drawing annotations, dimensions and a drawing-mode state for tests with fixed filler
 * values. The builders' results go by value into annotated_state, which moves them over the
 * working copy's own lists.
 */
#include "support/annotated_drawing.h"

namespace cad::test {

ui::DrawingModeState annotated_state(std::vector<DrawingAnnotation> annotations, std::vector<Dimension> dimensions) {
    auto state = ui::drawing_mode_from_document(new_drawing_document());
    state->working.annotations.annotations = std::move(annotations);
    state->working.dimensions = std::move(dimensions);
    return std::move(*state);
}

drawing_annotation::Note note(const char* text, DrawingPoint at) {
    return drawing_annotation::Note{at, text, 3.5, 0, std::nullopt, std::nullopt};
}

drawing_annotation::CenterMark center_mark(double size, bool suppressed) {
    return drawing_annotation::CenterMark{{1, 0}, size, suppressed, std::nullopt};
}

drawing_annotation::Centerline centerline(bool suppressed) {
    return drawing_annotation::Centerline{{1, 0}, {1, 1}, suppressed, std::nullopt};
}

// The letter sits 20 right of and 10 above or below the anchor by the y axis: anchor (50, 50) puts
// it at (70, 60).
drawing_annotation::DatumFeature datum(const char* letter, DrawingPoint anchor) {
    return drawing_annotation::DatumFeature{{anchor.x + 20, anchor.y + 10}, anchor, letter};
}

Dimension linear_dimension(std::uint64_t edge, ViewId view) {
    Dimension d;
    d.kind = dimension_kind::Linear{{view, edge, 0}, {view, edge, 1}};
    return d;
}

}  // namespace cad::test
