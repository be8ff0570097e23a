#pragma once
// The legacy presentation's placing of a sheet on the canvas: its transform and a point's place.

#include "ui/drawing/drawing_sheet_view.h"

namespace cad::ui {

// The legacy presentation's transform for the composed layers, and a sheet point's place on it.
SheetViewTransform legacy_sheet_transform(const Rect& canvas, std::span<const Layer> layers, Point2 pan, double zoom);

Pos2 sheet_point_on_legacy_screen(const Rect& canvas, std::span<const Layer> layers, Point2 pan, double zoom,
                                  Point2 point);

}  // namespace cad::ui
