#pragma once
// Small searches the drawing tools run over the working copy: the note a click lands on, the layer
// that receives bend labels. Pure reads; any thread.

#include <cstddef>
#include <optional>
#include <vector>

#include "drawing/drawing_ir.h"

namespace cad {

// How near, in sheet millimetres, a click must come to a note's position to pick it.
inline constexpr double kNotePickRadius = 4.0;

// The first Note in list order whose position lies within kNotePickRadius of `point` (the
// radius itself included), even when a later one is nearer; other annotations never count, nor
// does a distance that is not a number.
std::optional<std::size_t> find_note_near(const std::vector<DrawingAnnotation>& annotations, Point2 point);

// The first layer named exactly "NOTES".
const Layer* find_notes_layer(const std::vector<Layer>& layers);
Layer* find_notes_layer(std::vector<Layer>& layers);

}  // namespace cad
