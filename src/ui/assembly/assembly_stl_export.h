#pragma once
// The exports of the active assembly (file_io/assembly_export.h) as its tab holds it: the
// loaded models of its components, the isolated set and the quality the user chose.

#include <expected>
#include <string>
#include <vector>

#include "file_io/assembly_export.h"
#include "ui/state/assembly_context.h"
#include "viewport/mesh_routines.h"

namespace cad::ui {

// assembly_export_bodies at the quality's deflection.
std::expected<std::vector<AssemblyExportBody>, std::string> assembly_export_bodies(ConstAssemblyContext context,
                                                                                   ExportQuality quality);
// assembly_stl_entries at the quality's deflection.
std::expected<std::vector<StlComponent>, std::string> assembly_stl_entries(ConstAssemblyContext context,
                                                                           ExportQuality quality);
// assembly_step_components of the tab's assembly.
std::expected<StepAssemblyExport, std::string> assembly_step_components(ConstAssemblyContext context);

}  // namespace cad::ui
