#pragma once
// The sheet picture of the drawing canvas, frame by frame: what the active sheet looks like in
// its presentation (the composed layers fitted as they lie, or the engineering page on its paper)
// with its fit warning or its failure text, kept in a cache that composes again only when the
// drawing changed, so that panning and zooming never recompose; and the painting of that picture
// (canvas, paper, layers) and of the warning or error message over it.
//
// UI thread. The canvas frame holds one SheetCanvasCache beside the tab's drawing-mode state and
// asks it for the picture each frame; the cache keeps a copy of the drawing it composed and
// compares it with the state by value (drawing_equals_state), so every edit, undo, redo, sheet
// switch or tab switch is seen without anyone telling it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/drawing_ir.h"
#include "ui/drawing/core/drawing_mode_state.h"
#include "ui/drawing/drawing_sheet_paint.h"
#include "ui/drawing/drawing_sheet_view.h"
#include "ui/kit/painter.h"

namespace cad::ui {

struct CanvasSheetPicture {
    // "Drawing could not render" or "Engineering sheet unavailable: {}. Choose a valid paper
    // format.": when present, nothing of the sheet is painted or handled.
    std::optional<std::string> error;
    bool engineering = false;            // the engineering presentation: paper drawn under the layers
    std::vector<Layer> layers;           // what is painted: the composed sheet, or the engineering page's
    SheetFillTriangles fills;            // of `layers`
    SheetFitArea box;                    // what is fitted: the legacy layers' box, or (0, 0) and the paper size
    std::optional<std::string> warning;  // the engineering page's fit warning, worded for the canvas
    // Where a point of the working copy lands in `layers`: p * page_scale + page_offset. The
    // engineering page scales the drawing to paper and moves it clear of its blocks; a legacy
    // picture lies where the working copy does.
    double page_scale = 1.0;
    Point2 page_offset;
};

// The picture of the state's active sheet, composed now.
CanvasSheetPicture compose_canvas_picture(const DrawingModeState& state);

// The canvas wording of an engineering fit warning: a leading "engineering sheet: " removed, the
// first character upper-cased, ". The sheet is drawn anyway; PDF and DXF export wait until it
// fits." appended.
std::string engineering_fit_warning_text(std::string_view warning);

class SheetCanvasCache {
public:
    // The picture of the state's active sheet; composed again only when the drawing is not the
    // value last composed.
    const CanvasSheetPicture& picture(const DrawingModeState& state);
    // How many times the cache has composed (tests and benchmarks read it).
    [[nodiscard]] std::uint64_t compositions() const { return compositions_; }

private:
    std::optional<DrawingDocument> drawing_;
    CanvasSheetPicture picture_;
    std::uint64_t compositions_ = 0;
};

// The transform of a picture in a canvas at the given zoom and pan.
SheetViewTransform picture_transform(const CanvasSheetPicture& picture, const Rect& canvas, const CanvasView& view);

// The transform between the working copy's points and the screen: the picture's transform with
// the page's scale and offset in front, so a click lands on the item drawn under it. The tools,
// highlights, previews and the test mode's clicks map through it.
SheetViewTransform pointer_transform(const CanvasSheetPicture& picture, const Rect& canvas, const CanvasView& view);

// Paints the canvas background and, unless the picture failed, the paper and the layers. Answers
// the transform the pointer handling maps with (pointer_transform), or nothing when the picture
// failed.
std::optional<SheetViewTransform> paint_sheet_canvas(Painter& painter, const Rect& canvas,
                                                     const CanvasSheetPicture& picture, const CanvasView& view,
                                                     const SheetPalette& palette, SheetFonts fonts);

// After the pointer handling: the picture's error centred on the canvas, or its warning in a box
// at the top.
void paint_canvas_message(Painter& painter, const Rect& canvas, const CanvasSheetPicture& picture,
                          const SheetPalette& palette);

}  // namespace cad::ui
