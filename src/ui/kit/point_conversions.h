#pragma once
// Element-wise conversions of point lists on their way to the screen: points moved by an offset
// and a sketch tool's preview handed to the painter. Each keeps its list's order and length; an empty input
// gives an empty output. Plain functions over values; UI thread.

#include <span>
#include <vector>

#include "cad_core/vec.h"
#include "ui/kit/sketch_preview_primitives.h"

namespace cad::ui {

// Every point plus the offset.
std::vector<Vec2> offset_points(std::span<const Vec2> points, Vec2 offset);

// Texts keep their numbers and get a copy of their string, point lists are copied, every other
// shape is copied unchanged; each keeps its style.
std::vector<PreviewPaintPrimitive> preview_primitives_for_paint(std::span<const SketchPreviewPrimitive> primitives);

}  // namespace cad::ui
