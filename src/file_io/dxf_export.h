#pragma once
// Drawing sheets written as text DXF files for AutoCAD 2018 in millimetres, coordinates 1:1:
// each sheet layer one DXF layer with the colour, line type and lineweight of its pen (layers
// whose names differ only in ASCII case share the first one's, as DXF readers take them), lines,
// arcs, circles, polylines and texts as LINE, ARC, CIRCLE, LWPOLYLINE and TEXT, filled polylines
// as solid HATCH entities. The whole file is built in memory and written once through
// write_file_atomically, so a failure leaves no file and an existing target unchanged. The UI
// thread calls these from the export commands; they keep no state.

#include <expected>
#include <filesystem>
#include <span>
#include <vector>

#include "cad_core/error.h"
#include "drawing/drawing_ir.h"
#include "sketch/sketch.h"

namespace cad {

// The core: the sheet's DXF text, then the file. Errors are CadError::Other with "DXF export: "
// texts naming the first entity or layer refused.
std::expected<void, CadError> export_drawing_dxf(const DrawingSheet& sheet, const std::filesystem::path& path);
// The entry point for a sheet already composed.
std::expected<void, CadError> export_dxf_file(const DrawingSheet& sheet, const std::filesystem::path& path);
// The active page composed in its own style (an engineering page on its paper, numbered among
// the drawing's sheets); a composition error is returned unchanged.
std::expected<void, CadError> compose_and_export_dxf(const DrawingDocument& drawing, const std::filesystem::path& path);
// The curves of a sketch, converted by `curves_to_drawing`; its error is returned unchanged.
std::expected<void, CadError> export_curves_dxf(const sketch::Sketch& sketch, const std::filesystem::path& path);

// The DXF text of a sheet, as export_drawing_dxf writes it; `path` only names the file in the
// writer's failure.
std::expected<std::string, CadError> drawing_dxf_text(const DrawingSheet& sheet, const std::filesystem::path& path);

// The loops of a filled polyline that can bound a hatch: copies of those with at least 3 points.
std::vector<std::vector<Point2>> dxf_fill_loops(const std::vector<std::span<const Point2>>& loops);

}  // namespace cad
