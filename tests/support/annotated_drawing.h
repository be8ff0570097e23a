#pragma once
// A drawing-mode state over a fresh one-sheet drawing whose working copy holds the given
// annotations and dimensions, for the tests of the annotation edits, the deletions and the
// symbol selection. Header only.

#include <utility>
#include <vector>

#include "drawing/drawing_sheets.h"
#include "ui/state/drawing_working_copy.h"

namespace cad::test {

inline ui::DrawingModeState annotated_state(std::vector<DrawingAnnotation> annotations,
                                            std::vector<Dimension> dimensions = {}) {
    auto state = ui::drawing_mode_from_document(new_drawing_document());
    state->working.annotations.annotations = std::move(annotations);
    state->working.dimensions = std::move(dimensions);
    return std::move(*state);
}

inline drawing_annotation::Note note(const char* text, DrawingPoint at = {10, 10}) {
    return drawing_annotation::Note{at, text, 3.5, 0, std::nullopt, std::nullopt};
}

inline drawing_annotation::CenterMark center_mark(double size, bool suppressed = false) {
    return drawing_annotation::CenterMark{{1, 0}, size, suppressed, std::nullopt};
}

inline drawing_annotation::Centerline centerline(bool suppressed = false) {
    return drawing_annotation::Centerline{{1, 0}, {1, 1}, suppressed, std::nullopt};
}

inline drawing_annotation::DatumFeature datum(const char* letter, DrawingPoint anchor = {50, 50}) {
    return drawing_annotation::DatumFeature{{anchor.x + 20, anchor.y + 10}, anchor, letter};
}

// A length between the two ends of an edge of `view`.
inline Dimension linear_dimension(std::uint64_t edge, ViewId view = 1) {
    Dimension d;
    d.kind = dimension_kind::Linear{{view, edge, 0}, {view, edge, 1}};
    return d;
}

}  // namespace cad::test
