/*
 * Builds the sheet transform from the box that legacy_sheet_box gives for the layers, and places
 * points through that same transform, so both functions agree for equal arguments.
 */
#include "support/legacy_sheet_view.h"

#include <algorithm>
#include <cmath>

namespace cad::ui {

SheetViewTransform legacy_sheet_transform(const Rect& canvas, std::span<const Layer> layers, Point2 pan, double zoom) {
    const SheetFitArea box = legacy_sheet_box(layers);
    return sheet_view_transform(canvas, box.origin, box.extent, pan, zoom);
}

Pos2 sheet_point_on_legacy_screen(const Rect& canvas, std::span<const Layer> layers, Point2 pan, double zoom,
                                  Point2 point) {
    // The transform is worked out again on every call.
    return sheet_to_screen(legacy_sheet_transform(canvas, layers, pan, zoom), point);
}

}  // namespace cad::ui
