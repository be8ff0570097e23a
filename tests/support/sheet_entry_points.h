#pragma once
// Sheet operations in the form the tests want them: annotations drawn without a BOM snapshot's
// strictness, and the room an engineering page leaves for the drawing without building its
// blocks' geometry. Each only forwards to the operation that owns the behaviour. Pure functions;
// any thread.

#include <expected>
#include <vector>

#include "cad_core/error.h"
#include "drawing/drawing_annotations.h"
#include "drawing/drawing_ir.h"
#include "drawing/drawing_layout_steps.h"

namespace cad {

// The annotations drawn at the sheet's own size (scale 1), balloons numbered from `items`; a
// balloon without an item or a finite position is left out rather than ending the rendering.
std::expected<void, CadError> render_annotations_leniently(DrawingSheet& sheet, const std::vector<DrawingView>& views,
                                                           const std::vector<DrawingAnnotation>& annotations,
                                                           const BalloonItemMap& items);

// Where an engineering page's drawing may go: the rectangles its blocks occupy and the free
// drawing area, in paper millimetres.
struct EngineeringSheetAreas {
    std::vector<SheetRect> reserved;
    Point2 view_min;
    Point2 view_max;
};

// The areas of the page's engineering sheet on the paper it prints on (its PDF options' format
// when set, else its own); fails where the blocks' layout fails.
std::expected<EngineeringSheetAreas, CadError> engineering_sheet_areas(const DrawingSheetPage& page);

}  // namespace cad
