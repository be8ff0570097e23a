#include "ui/drawing/drawing_canvas_points.h"

#include "ui/drawing/drawing_sheet_canvas.h"

namespace cad::ui {

std::expected<Pos2, std::string> sheet_point_to_canvas(const Rect& canvas, const DrawingModeState& state, double x,
                                                       double y) {
    // The picture the canvas paints, legacy or engineering: a point mapped through any other fit
    // would land beside where the sheet shows it.
    const CanvasSheetPicture picture = compose_canvas_picture(state);
    if (picture.error) return std::unexpected(*picture.error);
    const CanvasView view{{state.canvas_pan_x, state.canvas_pan_y}, state.canvas_zoom};
    return sheet_to_screen(pointer_transform(picture, canvas, view), Point2{x, y});
}

}  // namespace cad::ui
