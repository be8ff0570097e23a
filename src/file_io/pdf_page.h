#pragma once
// One composed drawing sheet as one PDF page, in either of the two page styles:
//   - legacy: the sheet drawn at a PDF scale between 1:100 and 100:1 on a chosen paper or on a
//     page fitted to the drawing, 10 mm margins, with a small five-row title block at the lower
//     right; the sheet is validated first.
//   - engineering: the sheet is already laid out on its paper in paper millimetres (frame and
//     title blocks included) and is drawn one to one.
// Pure; any thread. Errors are CadError::Other; no page is made on failure.

#include <expected>
#include <optional>

#include "cad_core/error.h"
#include "drawing/drawing_ir.h"
#include "drawing/sheet_paper.h"
#include "file_io/pdf_document.h"

namespace cad {

// `texts` gives the title block's project, part, author, date and scale; `paper` none fits the
// page to the drawing.
std::expected<PdfPage, CadError> pdf_sheet_page(const DrawingSheet& sheet, const TitleBlock& texts, double scale,
                                                std::optional<SheetFormat> paper);

std::expected<PdfPage, CadError> pdf_engineering_page(const EngineeringPage& page);

// The legacy title block in unscaled page millimetres on paper `paper_width` wide; text
// positions are sheet points relative to `origin`, as the text runs take them.
std::expected<void, CadError> pdf_title_block(std::string& content, const TitleBlock& texts, Point2 origin,
                                              double paper_width);

}  // namespace cad
