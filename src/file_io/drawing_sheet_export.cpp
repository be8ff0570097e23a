/*
 * Writes drawings as PDF or DXF files and composes a single page for export, turning each failure
 * into plain text for the caller. The format is chosen from the file name first and then handed,
 * with a whole drawing or a composed sheet, to one of two writers that pass the work on to the
 * exporters. Composing a page is a separate step whose result can go to the sheet writer. Nothing
 * is kept between calls.
 */
#include "file_io/drawing_sheet_export.h"

#include <cmath>
#include <utility>

#include "drawing/dimension_render.h"
#include "drawing/dimension_text.h"
#include "drawing/drawing_annotations.h"
#include "drawing/drawing_layout.h"
#include "drawing/drawing_sheets.h"
#include "drawing/drawing_view_utilities.h"
#include "drawing/sheet_composer.h"
#include "file_io/dxf_export.h"
#include "file_io/file_kind.h"
#include "file_io/pdf_export.h"

namespace cad {

namespace {

// Both writers return through here, so a caller gets the message of the CadError but not its kind.
std::expected<void, std::string> written(const std::expected<void, CadError>& result) {
    if (!result) return std::unexpected(result.error().to_string());
    return {};
}

}  // namespace

std::optional<DrawingExportFormat> drawing_export_format(const std::filesystem::path& path) {
    if (has_extension_ignore_case(path, "pdf")) return DrawingExportFormat::Pdf;
    if (has_extension_ignore_case(path, "dxf")) return DrawingExportFormat::Dxf;
    return std::nullopt;
}

std::expected<void, std::string> write_engineering_drawing(const DrawingDocument& drawing, DrawingExportFormat format,
                                                           const std::filesystem::path& path) {
    if (format == DrawingExportFormat::Dxf) return written(compose_and_export_dxf(drawing, path));
    return written(save_drawing_pdf(drawing, path));
}

std::expected<void, std::string> write_composed_sheet(const DrawingSheet& sheet, DrawingExportFormat format,
                                                      const TitleBlock& texts,
                                                      const std::optional<PdfPageOptions>& options,
                                                      const std::filesystem::path& path) {
    if (format == DrawingExportFormat::Dxf) {
        // The DXF carries the title block the PDF prints under the drawing, on its own layer.
        TitleBlock block = texts;
        // A scale of 0.5 stays 0.5; 0, -2, NaN or absent options all give 1.0, so the layer is
        // never laid out at an unusable scale.
        const double scale = options && std::isfinite(options->scale) && options->scale > 0 ? options->scale : 1.0;
        // With options the label is rewritten from the scale used for the layer, so the two agree;
        // without them the caller's own text stays.
        if (options) block.scale = format_scale_label(scale);
        // The caller's sheet is const, so the layer goes on a copy, while the block itself is laid
        // out from the sheet without a title.
        DrawingSheet titled = sheet;
        titled.layers.push_back(title_block_layer(sheet, block, scale));
        return written(export_dxf_file(titled, path));
    }
    return written(save_pdf_with_title_block(sheet, texts, options, path));
}

std::expected<DrawingSheet, std::string> compose_model_page(const DrawingSheetPage& page) {
    auto composed = compose_sheet(page);
    if (composed) return std::move(*composed);
    // Reached only once the composer has refused: the steps run again one by one on a copy of the
    // bare sheet, just to find which one fails. The copy is thrown away, and every return below is
    // an error.
    const double scale = require_paper_scale(effective_paper_scale(page));
    DrawingSheet trial = page.sheet;
    if (auto dimensions = render_page_dimensions(trial, page.views, page.dimensions, scale); !dimensions)
        return std::unexpected("Drawing dimensions could not render: " + dimensions.error());
    if (page.format_style != SheetFormatStyle::Engineering) {
        if (auto table = place_revision_table_beside(trial, page.revision_table); !table)
            return std::unexpected("Drawing revision table could not render: " + table.error().to_string());
    }
    // Runs on the trial sheet as the dimensions and any revision table left it, so the order of
    // these steps decides which failure is named.
    if (auto annotations = render_page_annotations(trial, page.views, page.annotations, page.bom, scale); !annotations)
        return std::unexpected("Drawing annotations could not render: " + annotations.error().to_string());
    return std::unexpected("Drawing could not render: " + composed.error().to_string());
}

}  // namespace cad
