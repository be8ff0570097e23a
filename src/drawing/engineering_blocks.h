#pragma once
// The fixed paper layout of an engineering sheet: the double border with its zone letters and
// numbers, the title block with approvals and tolerance block (projection symbol included) along
// the bottom right, the description and general notes above it, and the revision history block
// in the top right corner; with the rectangles the scaled drawing must keep clear of and the
// area it may use. Paper millimetres, origin at the lower left of the paper, y up. Called once
// per page by the engineering page composition. Pure; any thread.

#include <cstdint>
#include <expected>
#include <string_view>
#include <vector>

#include "cad_core/error.h"
#include "drawing/drawing_ir.h"
#include "drawing/drawing_layout_steps.h"

namespace cad {

struct SheetZones {
    std::uint32_t rows = 0;     // lettered from 'A' at the bottom
    std::uint32_t columns = 0;  // numbered from 1 at the left
};

// Zone rows and columns of the paper's margin.
SheetZones sheet_format_zones(SheetFormat format);

// "A4", "A3", "A" or "B".
std::string_view sheet_format_size_letters(SheetFormat format);

struct EngineeringBlocks {
    // ENGINEERING_FRAME, ENGINEERING_TITLE, ENGINEERING_REVISION, in this order.
    std::vector<Layer> layers;
    // The title-block region, the full revision-block region and, when texts stand above the
    // title block (description, notes), their union box.
    std::vector<SheetRect> reserved;
    Point2 view_min;  // the free drawing area: 13 in from every paper edge
    Point2 view_max;
};

// The border and zones alone, on paper W x H with the given zones.
Layer engineering_frame_layer(double width, double height, SheetZones zones);

// The revision history block of the page's last three revision rows, newest at the top, into
// `layer` on paper W x H; "engineering sheet: revision history exceeds the fixed top-right
// block" for four or more rows.
std::expected<void, CadError> revision_history_block(Layer& layer, const std::vector<RevisionRow>& rows, double width,
                                                     double height);

// The tolerance texts and the projection text with its symbol, between x = W - 190 and W - 130.
std::expected<void, CadError> tolerance_block(Layer& layer, const DrawingSheetPage& page, const TitleBlock& texts,
                                              double width);

// The whole layout of one page on the paper `format`; `sheet_number` (from 1) and `sheet_count`
// only fill the SHEET box. The first failing cell ends it with that cell's error.
std::expected<EngineeringBlocks, CadError> engineering_title_blocks(const DrawingSheetPage& page, SheetFormat format,
                                                                    std::uint64_t sheet_number,
                                                                    std::uint64_t sheet_count);

}  // namespace cad
