#pragma once
// One-call shortcuts over the assembly reports that the tests use to state one result at a time:
// the commands read the whole report (interference issues and counters, a material per body, every
// component's item number at once).

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "assembly/assembly_bom.h"
#include "assembly/interference.h"
#include "assembly/mass_report.h"
#include "cad_core/error.h"
#include "cad_core/ids.h"
#include "document/assembly_doc.h"

namespace cad::test {

// The interfering pairs of check_interference alone.
std::vector<Interference> find_interferences(GeometryKernel& kernel, std::span<const InterferenceBody> bodies);

// Every body of the one material.
std::expected<MassReport, CadError> mass_report_with_material(const Material& material,
                                                              std::span<const MassProperties> bodies);

// The rows with their columns and no part properties.
std::vector<BomRow> bom_rows_with_columns(const AssemblyDoc& assembly, const std::filesystem::path& base_folder,
                                          const std::vector<BomColumn>& columns);

// The item number of the row the component counts in; none for a missing or suppressed one.
std::optional<std::uint64_t> bom_item_number(const AssemblyDoc& assembly, const std::filesystem::path& base_folder,
                                             const ComponentId& component);

}  // namespace cad::test
