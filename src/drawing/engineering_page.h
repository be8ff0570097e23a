#pragma once
// A drawing page laid out on real paper in the engineering style: the page composed as usual,
// scaled from model to paper millimetres by its PDF scale, moved into the free drawing area clear
// of the fixed blocks, with the frame, title and revision layers appended. The PDF and DXF
// exports take the strict form; a drawing that does not fit is a warning of `engineering_sheet`
// and an error of `compose_engineering_page`. Pure; any thread; the page is never changed.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "cad_core/error.h"
#include "drawing/drawing_ir.h"
#include "drawing/sheet_paper.h"

namespace cad {

struct EngineeringSheet {
    DrawingSheet sheet;  // the drawing's layers, then ENGINEERING_FRAME, _TITLE and _REVISION
    double width = 0;    // paper mm
    double height = 0;   // paper mm
    double scale = 1;    // paper millimetres per model millimetre
    Point2 offset;       // a model point p lands at p * scale + offset
    // Only when the drawing did not fit the free area and was centred over the blocks instead.
    std::optional<std::string> warning;
};

// Every point p becomes p * factor + offset and every radius is multiplied by the factor;
// angles, flags, fills, loop starts and all text members but the position stay.
DrawingEntity transform_entity(const DrawingEntity& entity, double factor, Point2 offset);

// `sheet_number` counts from 1 up to `sheet_count`: "engineering sheet: invalid sheet number"
// otherwise; "PDF scale must be between 1:100 and 100:1"; then the errors of the composer, of
// the content bounds and of the blocks.
std::expected<EngineeringSheet, CadError> engineering_sheet(const DrawingSheetPage& page, std::uint64_t sheet_number,
                                                            std::uint64_t sheet_count);

// The same with the warning as the error: what is printed must not overlap its blocks.
std::expected<EngineeringPage, CadError> compose_engineering_page(const DrawingSheetPage& page,
                                                                  std::uint64_t sheet_number,
                                                                  std::uint64_t sheet_count);

}  // namespace cad
