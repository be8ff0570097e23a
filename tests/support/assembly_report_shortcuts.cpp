/*
 * Each function asks one of the assembly reports for its result and hands back a narrowed part of
 * it, keeping nothing between calls.
 */
#include "support/assembly_report_shortcuts.h"

#include <algorithm>

namespace cad::test {

std::vector<Interference> find_interferences(GeometryKernel& kernel, std::span<const InterferenceBody> bodies) {
    return check_interference(kernel, bodies).interferences;
}

std::expected<MassReport, CadError> mass_report_with_material(const Material& material,
                                                              std::span<const MassProperties> bodies) {
    // The combine call reads one material per body, so the single material is repeated to the
    // length of `bodies`: three bodies give three equal entries, no bodies an empty list.
    const std::vector<Material> materials(bodies.size(), material);
    return combine_body_masses(materials, bodies);
}

std::vector<BomRow> bom_rows_with_columns(const AssemblyDoc& assembly, const std::filesystem::path& base_folder,
                                          const std::vector<BomColumn>& columns) {
    return bom_rows_with_options(assembly, base_folder, columns, {});
}

std::optional<std::uint64_t> bom_item_number(const AssemblyDoc& assembly, const std::filesystem::path& base_folder,
                                             const ComponentId& component) {
    // The first component of that id decides; the item map keeps the first one of each id too.
    const auto found = std::ranges::find(assembly.components, component, &ComponentInstance::id);
    // Tested before any rows are built, so a missing or suppressed component ends here without a
    // report.
    if (found == assembly.components.end() || found->suppressed) return std::nullopt;
    // The rows are built afresh on every call, so an edit made to the assembly between two calls
    // shows in the second.
    const auto items = bom_component_items(assembly, base_folder, build_bom_rows(assembly, base_folder));
    const auto item = items.find(component);
    // A component that is in the assembly can still lack an entry in the map; that too gives none.
    if (item == items.end()) return std::nullopt;
    return item->second;
}

}  // namespace cad::test
