/*
 * Turns drawing sheets into PDF bytes or files. A sheet is composed first, then laid out as a page
 * by the engineering or the legacy path, and the page is wrapped by pdf_document. The legacy path
 * also replaces the title block's scale text with the PDF scale, so the printed label matches the
 * size drawn. Errors stop the chain at once and are passed up as they are.
 */
#include "file_io/pdf_export.h"

#include <vector>

#include "drawing/drawing_layout.h"
#include "drawing/drawing_sheets.h"
#include "drawing/engineering_page.h"
#include "drawing/sheet_composer.h"
#include "drawing/sheet_fit.h"
#include "file_io/pdf_document.h"
#include "file_io/pdf_page.h"
#include "platform/atomic_file.h"

namespace cad {

namespace {

// A paper chosen for the PDF wins; without one the sheet's own format is used.
SheetFormat pdf_paper(const DrawingSheetPage& page) { return page.pdf_options.format.value_or(page.format); }

std::expected<void, CadError> save(const std::expected<std::string, CadError>& bytes,
                                   const std::filesystem::path& path) {
    // A failed export returns before the path is touched.
    if (!bytes) return std::unexpected(bytes.error());
    return write_file_atomically(*bytes, path);
}

}  // namespace

std::expected<PdfPage, CadError> sheet_pdf_page(const DrawingSheetPage& page, std::uint64_t number,
                                                std::uint64_t count) {
    // The sheet number and count matter to this branch alone; the legacy title block does not use
    // them.
    if (page.format_style == SheetFormatStyle::Engineering) {
        const auto composed = compose_engineering_page(page, number, count);
        if (!composed) return std::unexpected(composed.error());
        return pdf_engineering_page(*composed);
    }
    const auto sheet = compose_sheet(page);
    if (!sheet) return std::unexpected(sheet.error());
    TitleBlock texts = title_block_texts(page);
    texts.scale = format_scale_label(page.pdf_options.scale);
    return pdf_sheet_page(*sheet, texts, page.pdf_options.scale, pdf_paper(page));
}

std::expected<std::string, CadError> export_sheet_pdf(const DrawingDocument& drawing) {
    // This check gives an empty drawing its own message; the index check below would reject it
    // too, since 0 >= 0.
    if (drawing.sheets.empty()) return std::unexpected(CadError::other("drawing PDF: drawing has no sheets"));
    // The file reader never lets such a document through; refuse rather than guess a sheet.
    if (drawing.active_sheet >= drawing.sheets.size())
        return std::unexpected(CadError::other("drawing has no valid active sheet"));
    const DrawingSheetPage& page = drawing.sheets[drawing.active_sheet];
    if (page.format_style == SheetFormatStyle::Engineering) {
        // The index counts from 0 and the printed number from 1: index 1 of three sheets is sheet
        // 2 of 3.
        auto pdf_page = sheet_pdf_page(page, drawing.active_sheet + 1, drawing.sheets.size());
        if (!pdf_page) return std::unexpected(pdf_page.error());
        return pdf_document({std::move(*pdf_page)});
    }
    const auto sheet = compose_sheet(page);
    if (!sheet) return std::unexpected(sheet.error());
    // Passes the same scale and paper as the legacy branch of sheet_pdf_page, and the scale text
    // is set inside the call. Keep the two in step, since active_sheet_exports_as_pdf tests the
    // other one.
    return pdf_with_title_block(*sheet, title_block_texts(page),
                                PdfPageOptions{pdf_paper(page), page.pdf_options.scale});
}

bool active_sheet_exports_as_pdf(const DrawingDocument& drawing) {
    if (drawing.active_sheet >= drawing.sheets.size()) return false;
    // Builds the whole page and throws it away, so any composition or layout error gives false,
    // not just paper that is too small.
    return sheet_pdf_page(drawing.sheets[drawing.active_sheet], drawing.active_sheet + 1, drawing.sheets.size())
        .has_value();
}

bool sheet_exports_at_its_scale(SheetFormatStyle style, const DrawingDocument& drawing) {
    // The style is taken from the caller and not compared with the active page.
    if (style == SheetFormatStyle::Engineering) return active_page_composes(drawing);
    return active_sheet_exports_as_pdf(drawing);
}

std::expected<void, CadError> save_drawing_pdf(const DrawingDocument& drawing, const std::filesystem::path& path) {
    return save(export_sheet_pdf(drawing), path);
}

std::expected<std::string, CadError> pdf_with_title_block(const DrawingSheet& sheet, TitleBlock texts,
                                                          const std::optional<PdfPageOptions>& options) {
    if (!options) return pdf_write_pages(sheet, texts, 1.0, std::nullopt);
    // The texts were passed by value, so the caller's title block keeps its scale text.
    texts.scale = format_scale_label(options->scale);
    return pdf_write_pages(sheet, texts, options->scale, options->format);
}

std::expected<void, CadError> save_pdf_with_title_block(const DrawingSheet& sheet, TitleBlock texts,
                                                        const std::optional<PdfPageOptions>& options,
                                                        const std::filesystem::path& path) {
    return save(pdf_with_title_block(sheet, std::move(texts), options), path);
}

std::expected<std::string, CadError> pdf_write_pages(const DrawingSheet& sheet, const TitleBlock& texts, double scale,
                                                     std::optional<SheetFormat> paper) {
    // The texts are printed as given. A caller that passes a scale must set the matching scale
    // text itself.
    auto page = pdf_sheet_page(sheet, texts, scale, paper);
    if (!page) return std::unexpected(page.error());
    return pdf_document({std::move(*page)});
}

}  // namespace cad
