#pragma once
// A drawing sheet written as the file its name asks for: PDF or DXF by the extension, an
// engineering drawing through the document writers (each page composed on its own paper), a
// composed legacy sheet with its title block (printed under it in a PDF, on a layer of its own in
// a DXF); and the page of a model tab composed for its export, with the failure named by the
// first step that refuses. Files are written atomically; any thread.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "drawing/drawing_ir.h"

namespace cad {

enum class DrawingExportFormat : std::uint8_t { Pdf, Dxf };

// By the extension, ignoring ASCII case: ".pdf" or ".dxf"; none for any other name.
std::optional<DrawingExportFormat> drawing_export_format(const std::filesystem::path& path);

// The drawing's engineering pages written by the document writers; the writer's error text.
std::expected<void, std::string> write_engineering_drawing(const DrawingDocument& drawing, DrawingExportFormat format,
                                                           const std::filesystem::path& path);

// A composed sheet with its title block `texts`: a PDF on the paper `options` gives (none: a page
// fitted to the drawing), a DXF with the title block on its own layer at that scale (1 when none
// or not finite and positive) and its scale text. The writer's error text.
std::expected<void, std::string> write_composed_sheet(const DrawingSheet& sheet, DrawingExportFormat format,
                                                      const TitleBlock& texts,
                                                      const std::optional<PdfPageOptions>& options,
                                                      const std::filesystem::path& path);

// The page composed in one go; when the composer refuses, the failure is named by the first
// step that refuses on its own ("Drawing dimensions could not render: {}", "Drawing revision
// table could not render: {}" off an Engineering page, "Drawing annotations could not render:
// {}"), else "Drawing could not render: {}".
std::expected<DrawingSheet, std::string> compose_model_page(const DrawingSheetPage& page);

}  // namespace cad
