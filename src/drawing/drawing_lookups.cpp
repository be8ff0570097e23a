// The note under a click and the notes layer.

#include "drawing/drawing_lookups.h"

#include <cmath>
#include <utility>
#include <variant>

namespace cad {

std::optional<std::size_t> find_note_near(const std::vector<DrawingAnnotation>& annotations, Point2 point) {
    for (std::size_t i = 0; i < annotations.size(); ++i) {
        const auto* note = std::get_if<drawing_annotation::Note>(&annotations[i]);
        if (!note) continue;
        const double dx = note->position.x - point.x;
        const double dy = note->position.y - point.y;
        // Written so that a NaN distance fails the test.
        if (std::sqrt(dx * dx + dy * dy) <= kNotePickRadius) return i;
    }
    return std::nullopt;
}

const Layer* find_notes_layer(const std::vector<Layer>& layers) {
    for (const Layer& layer : layers)
        if (layer.name == "NOTES") return &layer;
    return nullptr;
}

Layer* find_notes_layer(std::vector<Layer>& layers) {
    return const_cast<Layer*>(find_notes_layer(std::as_const(layers)));
}

}  // namespace cad
