#pragma once
// Drawing sheets written as text DXF files.
//
// STAND-IN: the writer is not built yet; every entry point refuses with
// "DXF export is not available in this version".

#include <expected>
#include <filesystem>

#include "cad_core/error.h"
#include "file_io/drawing_ir.h"
#include "sketch/sketch.h"

namespace cad {

std::expected<void, CadError> export_drawing_dxf(const DrawingSheet& sheet, const std::filesystem::path& path);
std::expected<void, CadError> export_dxf_file(const DrawingSheet& sheet, const std::filesystem::path& path);
std::expected<void, CadError> compose_and_export_dxf(const DrawingDocument& drawing,
                                                     const std::filesystem::path& path);
// The curves of a sketch, converted by `curves_to_drawing`.
std::expected<void, CadError> export_curves_dxf(const sketch::Sketch& sketch, const std::filesystem::path& path);

}  // namespace cad
