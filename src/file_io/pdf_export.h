#pragma once
// The PDF export of drawings: each sheet composed in its own style (legacy pages with the
// five-row title block and the PDF scale, engineering pages on their own paper), the pages made
// into one document, and for the saving variants written through write_file_atomically, so a
// failure leaves no file and an existing target unchanged. The errors of the composition, the
// pages and the file writer are returned unchanged. Any thread (the UI thread in practice).

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "cad_core/error.h"
#include "drawing/drawing_ir.h"
#include "file_io/pdf_document.h"

namespace cad {

// The PDF page of sheet `number` (from 1) of `count`: an engineering sheet on its own paper, a
// legacy sheet with its title block at its PDF scale on its PDF paper.
std::expected<PdfPage, CadError> sheet_pdf_page(const DrawingSheetPage& page, std::uint64_t number,
                                                std::uint64_t count);

// The active sheet alone.
std::expected<std::string, CadError> export_sheet_pdf(const DrawingDocument& drawing);
// Whether export_sheet_pdf makes a page of the active sheet, the paper check included: the
// commands that choose a scale for a new sheet ask it at each scale they try.
bool active_sheet_exports_as_pdf(const DrawingDocument& drawing);
// Whether the drawing's active page, of the style `style`, can be exported as it stands: an
// Engineering page composes (active_page_composes), any other page fits its PDF paper at its PDF
// scale, which the PDF export otherwise refuses. New Drawing and Standard 3 View take the first
// scale of their ladder at which it holds. Any thread.
bool sheet_exports_at_its_scale(SheetFormatStyle style, const DrawingDocument& drawing);
std::expected<void, CadError> save_drawing_pdf(const DrawingDocument& drawing, const std::filesystem::path& path);

// One legacy page of a composed sheet. Without options: scale 1 on a page fitted to the drawing,
// texts unchanged; with options: their scale (also as the SCALE text) and paper.
std::expected<std::string, CadError> pdf_with_title_block(const DrawingSheet& sheet, TitleBlock texts,
                                                          const std::optional<PdfPageOptions>& options);
std::expected<void, CadError> save_pdf_with_title_block(const DrawingSheet& sheet, TitleBlock texts,
                                                        const std::optional<PdfPageOptions>& options,
                                                        const std::filesystem::path& path);

std::expected<std::string, CadError> pdf_write_pages(const DrawingSheet& sheet, const TitleBlock& texts, double scale,
                                                     std::optional<SheetFormat> paper);

}  // namespace cad
