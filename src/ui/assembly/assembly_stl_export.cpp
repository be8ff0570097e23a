#include "ui/assembly/assembly_stl_export.h"

#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/assembly_tab_state.h"
#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

// The tab's assembly as the exports take it.
ExportedAssembly exported_assembly(const DocumentSession& state) {
    return ExportedAssembly{loaded_components(state), assembly_tab_state(state).isolated_components};
}

}  // namespace

std::expected<std::vector<AssemblyExportBody>, std::string> assembly_export_bodies(ConstAssemblyContext state,
                                                                                   ExportQuality quality) {
    return cad::assembly_export_bodies(state.kernel(), exported_assembly(state.session), export_deflection(quality));
}

std::expected<std::vector<StlComponent>, std::string> assembly_stl_entries(ConstAssemblyContext state,
                                                                           ExportQuality quality) {
    return cad::assembly_stl_entries(state.kernel(), exported_assembly(state.session), export_deflection(quality));
}

std::expected<StepAssemblyExport, std::string> assembly_step_components(ConstAssemblyContext state) {
    return cad::assembly_step_components(state.kernel(), exported_assembly(state.session));
}

}  // namespace cad::ui
