/*
 * Gathers the tab's loaded components and isolated set into one value and hands it, with the
 * context's kernel, to the export functions in the enclosing namespace, returning their result or
 * error text unchanged.
 */
#include "ui/assembly/assembly_stl_export.h"

#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

// The tab's assembly as the exports take it.
ExportedAssembly exported_assembly(const DocumentSession& session) {
    return ExportedAssembly{loaded_components(session), assembly_tab_state(session).isolated_components};
}

}  // namespace

std::expected<std::vector<AssemblyExportBody>, std::string> assembly_export_bodies(ConstAssemblyContext context,
                                                                                   ExportQuality quality) {
    // The cad:: prefix names the export function of the enclosing namespace; this wrapper has the
    // same name.
    return cad::assembly_export_bodies(context.kernel(), exported_assembly(context.session),
                                       export_deflection(quality));
}

std::expected<std::vector<StlComponent>, std::string> assembly_stl_entries(ConstAssemblyContext context,
                                                                           ExportQuality quality) {
    return cad::assembly_stl_entries(context.kernel(), exported_assembly(context.session), export_deflection(quality));
}

std::expected<StepAssemblyExport, std::string> assembly_step_components(ConstAssemblyContext context) {
    // No quality is taken here, because this export is given no deflection.
    return cad::assembly_step_components(context.kernel(), exported_assembly(context.session));
}

}  // namespace cad::ui
