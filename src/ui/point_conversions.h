#pragma once
// Element-wise conversions of point lists on their way to a sheet or to the screen: polylines
// moved next to their parent view, polylines scaled and placed by a drawing view, and a sketch
// tool's preview handed to the painter. Each keeps its list's order and length; an empty input
// gives an empty output. Plain functions over values; UI thread.

#include <span>
#include <vector>

#include "cad_core/vec.h"
#include "ui/sketch_preview_primitives.h"

namespace cad::ui {

using Polyline2 = std::vector<Vec2>;

// Every point plus the offset.
std::vector<Vec2> offset_points(std::span<const Vec2> points, Vec2 offset);
std::vector<Polyline2> offset_polylines(std::span<const Polyline2> polylines, Vec2 offset);
// Every point p as p * scale + position (a drawing view's scale and its place on the sheet).
std::vector<Polyline2> scale_offset_polylines(std::span<const Polyline2> polylines, double scale, Vec2 position);

// Texts keep their numbers and get a copy of their string, point lists are copied, every other
// shape is copied unchanged; each keeps its style.
std::vector<PreviewPaintPrimitive> preview_primitives_for_paint(std::span<const SketchPreviewPrimitive> primitives);

}  // namespace cad::ui
