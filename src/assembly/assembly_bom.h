#pragma once
// The bill-of-materials rows of an assembly: one row per distinct part file and configuration,
// with how many instances the assembly holds of it. Component patterns add their instances to
// their seed's row; suppressed components and their patterns count nothing. The rows come in
// order of first appearance and are rebuilt whole on every call (drawings open and refresh
// them, balloons ask for item numbers and find them by component). Pure functions; any thread.

#include <filesystem>
#include <map>
#include <optional>
#include <vector>

#include "cad_core/ids.h"
#include "document/assembly_doc.h"
#include "document/bom.h"

namespace cad {

// Part properties by resolved part path, for the columns a component does not fill itself.
using PartPropertyMaps = std::map<std::filesystem::path, PropertyMap>;

// `base_folder` is the folder of the assembly file (empty for an assembly not saved yet): a
// relative part path is resolved against it. The rows' `column_values` stay empty.
std::vector<BomRow> build_bom_rows(const AssemblyDoc& assembly, const std::filesystem::path& base_folder);

// The rows with each column's value filled in under its header, from the component's own
// properties first and the part's properties second (`bom_column_value`). A later column
// replaces an earlier one of the same header.
std::vector<BomRow> bom_rows_with_options(const AssemblyDoc& assembly, const std::filesystem::path& base_folder,
                                          const std::vector<BomColumn>& columns,
                                          const PartPropertyMaps& part_properties);

// The item number of every unsuppressed component whose part and configuration have a row among
// `rows` (built from this assembly): what its balloons show. A component matching no row has none.
// One map for all components in place of a look-up per component: balloons number a whole view.
std::map<ComponentId, std::uint64_t> bom_component_items(const AssemblyDoc& assembly,
                                                         const std::filesystem::path& base_folder,
                                                         const std::vector<BomRow>& rows);

// The row's value as drawings store it. Fails only for a resolved path that is not valid UTF-8:
// "path contains invalid UTF-8 characters".
JsonConversion bom_row_to_json(const BomRow& row);

}  // namespace cad
