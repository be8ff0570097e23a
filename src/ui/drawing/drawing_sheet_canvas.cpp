/*
 * Composes the active sheet into a picture, caches it until the drawing changes, and paints it
 * with any error or warning. SheetCanvasCache::picture supplies what paint_sheet_canvas and
 * paint_canvas_message draw. Painting and pointer input share pan and zoom, but the pointer's
 * transform also carries the page's scale and offset.
 */
#include "ui/drawing/drawing_sheet_canvas.h"
#include "ui/drawing/core/drawing_tab_files.h"

#include <algorithm>

#include "drawing/engineering_page.h"
#include "ui/drawing/core/drawing_active_sheet.h"
#include "ui/drawing/core/drawing_working_copy.h"

namespace cad::ui {

namespace {
constexpr std::string_view kEngineeringPrefix = "engineering sheet: ";
constexpr float kWarningTextSize = 12.5f;
constexpr float kErrorTextSize = 16.0f;
}  // namespace

// The prefix is cut and a leading a to z capitalised: "engineering sheet: notes overlap" becomes
// "Notes overlap" followed by the fixed sentence. Other first characters stay as they are.
std::string engineering_fit_warning_text(std::string_view warning) {
    if (warning.starts_with(kEngineeringPrefix)) warning.remove_prefix(kEngineeringPrefix.size());
    std::string text(warning);
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text + ". The sheet is drawn anyway; PDF and DXF export wait until it fits.";
}

CanvasSheetPicture compose_canvas_picture(const DrawingModeState& state) {
    CanvasSheetPicture picture;
    // Composed for both styles, so a failure here stops either one, although the engineering
    // branch takes its layers from engineering_sheet.
    auto composed = compose_active_sheet(state, state.working.revision_table);
    if (!composed) {
        // The composer's own text stays out of the canvas; the status and the export report it.
        picture.error = "Drawing could not render";
        return picture;
    }
    if (state.working.format_style == SheetFormatStyle::Engineering) {
        const DrawingDocument drawing = collect_drawing_sheets(state);
        const DrawingSheetPage& page = drawing.sheets[drawing.active_sheet];
        // The sheet number counts from 1: index 0 of three sheets is passed as 1 and 3.
        auto sheet = engineering_sheet(page, drawing.active_sheet + 1, drawing.sheets.size());
        if (!sheet) {
            picture.error =
                "Engineering sheet unavailable: " + sheet.error().to_string() + ". Choose a valid paper format.";
            return picture;
        }
        picture.engineering = true;
        picture.layers = std::move(sheet->sheet.layers);
        picture.box = {{0, 0}, {sheet->width, sheet->height}};
        picture.page_scale = sheet->scale;
        picture.page_offset = sheet->offset;
        if (sheet->warning) picture.warning = engineering_fit_warning_text(*sheet->warning);
    } else {
        picture.layers = std::move(composed->layers);
        // Reads picture.layers, so it must follow the move above.
        picture.box = legacy_sheet_box(picture.layers);
    }
    picture.fills = sheet_fill_triangles(picture.layers);
    return picture;
}

const CanvasSheetPicture& SheetCanvasCache::picture(const DrawingModeState& state) {
    // A failed picture is cached as well and not retried until the drawing differs. The returned
    // reference stays the same object, whose contents a later recomposition overwrites.
    if (drawing_ && drawing_equals_state(state, *drawing_)) return picture_;
    picture_ = compose_canvas_picture(state);
    drawing_ = collect_drawing_sheets(state);
    ++compositions_;
    return picture_;
}

SheetViewTransform picture_transform(const CanvasSheetPicture& picture, const Rect& canvas, const CanvasView& view) {
    return sheet_view_transform(canvas, picture.box.origin, picture.box.extent, view.pan, view.zoom);
}

SheetViewTransform pointer_transform(const CanvasSheetPicture& picture, const Rect& canvas, const CanvasView& view) {
    SheetViewTransform t = picture_transform(picture, canvas, view);
    // Added for the pointer alone; the layers are painted with the plain transform.
    t.unit_scale = picture.page_scale;
    t.shift = picture.page_offset;
    return t;
}

std::optional<SheetViewTransform> paint_sheet_canvas(Painter& painter, const Rect& canvas,
                                                     const CanvasSheetPicture& picture, const CanvasView& view,
                                                     const SheetPalette& palette, SheetFonts fonts) {
    painter.rect_filled(canvas, 0.0f, kCornerNone, palette.entries[1]);
    // No transform is returned for a failed picture, so the caller has nothing to map the pointer
    // with.
    if (picture.error) return std::nullopt;
    const SheetViewTransform t = picture_transform(picture, canvas, view);
    if (picture.engineering) {
        const Pos2 a = sheet_to_screen(t, {0, 0});
        const Pos2 b = sheet_to_screen(t, picture.box.extent);
        // Sorted by minimum and maximum, so the rectangle is valid whichever way the transform
        // runs the axes.
        const Rect paper{{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
        painter.rect_filled(paper, 0.0f, kCornerNone, palette.entries[0]);
        painter.rect_stroke(paper, 0.0f, kCornerNone, {1.0f, palette.entries[2]});
    } else {
        // Without paper of its own, the whole canvas is the paper.
        painter.rect_filled(canvas, 0.0f, kCornerNone, palette.entries[0]);
    }
    // The triangles were made from these same layers and must be replaced together with them.
    draw_sheet_layers(painter, picture.layers, t, palette, fonts.dimension, fonts.label, &picture.fills);
    return pointer_transform(picture, canvas, view);
}

void paint_canvas_message(Painter& painter, const Rect& canvas, const CanvasSheetPicture& picture,
                          const SheetPalette& palette) {
    if (picture.error) {
        painter.text(canvas.center(), TextAlign::Center, *picture.error, FontRequest{kErrorTextSize, {}},
                     palette.error);
        return;
    }
    if (!picture.warning) return;
    const FontRequest font{kWarningTextSize, {}};
    // Leaves 24 units on each side but never wraps below 120: a canvas 400 wide wraps at 352, one
    // 150 wide at 120.
    const float wrap = std::max(canvas.width() - 48.0f, 120.0f);
    const Pos2 text_size = painter.measure_text(*picture.warning, font, wrap);
    // The extra 20 and 12 are twice the text's inset of 10 and 6, which keeps the margins even.
    const Pos2 box_size{text_size.x + 20.0f, text_size.y + 12.0f};
    const Rect box = Rect::from_min_size({canvas.center().x - box_size.x * 0.5f, canvas.min.y + 6.0f}, box_size);
    painter.rect_filled(box, 4.0f, kCornerAll, palette.warning_box);
    painter.rect_stroke(box, 4.0f, kCornerAll, {1.0f, palette.warning});
    painter.wrapped_text(box.min + Pos2{10.0f, 6.0f}, wrap, *picture.warning, font, palette.warning);
}

}  // namespace cad::ui
