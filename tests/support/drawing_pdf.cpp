/*
 * Makes a page for each sheet, then joins the pages into one PDF text once all of them have
 * succeeded.
 */
#include "support/drawing_pdf.h"

#include <vector>

#include "file_io/pdf_document.h"
#include "file_io/pdf_export.h"

namespace cad {

std::expected<std::string, CadError> export_drawing_pdf(const DrawingDocument& drawing) {
    if (drawing.sheets.empty()) return std::unexpected(CadError::other("drawing PDF: drawing has no sheets"));
    std::vector<PdfPage> pages;
    pages.reserve(drawing.sheets.size());
    for (std::size_t i = 0; i < drawing.sheets.size(); ++i) {
        // Page numbers start at 1 and come with the total, so the first of three sheets gets 1 and
        // 3.
        auto page = sheet_pdf_page(drawing.sheets[i], i + 1, drawing.sheets.size());
        if (!page) return std::unexpected(page.error());
        pages.push_back(std::move(*page));
    }
    return pdf_document(pages);
}

}  // namespace cad
