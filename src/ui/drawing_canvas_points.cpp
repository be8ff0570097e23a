/*
 * Maps a sheet point to the screen by composing the active page and applying the same kind of fit,
 * pan and zoom transform as the sheet view. A page that cannot be composed answers its error text.
 */
#include "ui/drawing_canvas_points.h"

#include "file_io/engineering_page.h"
#include "ui/drawing_sheet_view.h"
#include "ui/drawing_working_copy.h"

namespace cad::ui {

std::expected<Pos2, std::string> sheet_point_to_canvas(const Rect& canvas, const DrawingModeState& state, double x,
                                                       double y) {
    const DrawingDocument drawing = collect_drawing_sheets(state);
    // Sheet numbers count from 1 while the active index counts from 0, so index 0 is passed as
    // sheet 1.
    const auto sheet =
        engineering_sheet(drawing.sheets.at(drawing.active_sheet), drawing.active_sheet + 1, drawing.sheets.size());
    if (!sheet) return std::unexpected(sheet.error().to_string());
    const SheetViewTransform transform =
        sheet_view_transform(canvas, Point2{0, 0}, Point2{sheet->width, sheet->height},
                             Point2{state.canvas_pan_x, state.canvas_pan_y}, state.canvas_zoom);
    return sheet_to_screen(transform, Point2{x, y});
}

}  // namespace cad::ui
