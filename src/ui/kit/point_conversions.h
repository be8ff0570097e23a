#pragma once
// Element-wise conversion of a sketch tool's preview on its way to the painter: it keeps the
// list's order and length; an empty input gives an empty output. Plain functions over values; UI thread.

#include <span>
#include <vector>

#include "cad_core/vec.h"
#include "ui/kit/sketch_preview_primitives.h"

namespace cad::ui {

// Texts keep their numbers and get a copy of their string, point lists are copied, every other
// shape is copied unchanged; each keeps its style.
std::vector<PreviewPaintPrimitive> preview_primitives_for_paint(std::span<const SketchPreviewPrimitive> primitives);

}  // namespace cad::ui
