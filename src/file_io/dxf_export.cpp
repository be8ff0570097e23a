#include "file_io/dxf_export.h"

namespace cad {

namespace {

std::unexpected<CadError> not_built() { return std::unexpected(CadError::other("DXF export is not available in this version")); }

}  // namespace

std::expected<void, CadError> export_drawing_dxf(const DrawingSheet&, const std::filesystem::path&) { return not_built(); }
std::expected<void, CadError> export_dxf_file(const DrawingSheet&, const std::filesystem::path&) { return not_built(); }
std::expected<void, CadError> compose_and_export_dxf(const DrawingDocument&, const std::filesystem::path&) {
    return not_built();
}
std::expected<void, CadError> export_curves_dxf(const sketch::Sketch&, const std::filesystem::path&) { return not_built(); }

}  // namespace cad
