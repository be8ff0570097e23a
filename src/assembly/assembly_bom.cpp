/*
 * Turns an assembly's component list into bill-of-materials rows and gives each row's item number
 * back to the components behind it. Pattern instances are first totalled per seed, then one pass
 * over the components groups them by resolved part path and configuration. Filling columns starts
 * from those same rows. Item numbers are found by building the same key again, so grouping and
 * look-up must resolve paths in the same way.
 */
#include "assembly/assembly_bom.h"

#include <string>
#include <utility>

#include "assembly/assembly_patterns.h"
#include "assembly/placement.h"
#include "document/relative_paths.h"
#include "json/io.h"
#include "json/text.h"
#include "platform/user_files.h"

namespace cad {

namespace {

// Paths compare component by component (std::filesystem::path's order); an absent
// configuration sorts before every named one.
using RowKey = std::pair<std::filesystem::path, std::optional<std::string>>;

std::filesystem::path resolved_part_path(const ComponentInstance& component, const std::filesystem::path& base) {
    return resolve_relative_path(component.part_path.path.native(), base);
}

// Falls back to the text of the whole path, not just its last part, when the stem is empty or is
// not valid UTF-8.
std::string part_file_stem(const std::filesystem::path& resolved) {
    const std::string stem = resolved.stem().native();
    if (!stem.empty() && json::is_valid_utf8(stem)) return stem;
    return lossy_path_text(resolved);
}

}  // namespace

std::vector<BomRow> build_bom_rows(const AssemblyDoc& assembly, const std::filesystem::path& base_folder) {
    // Each pattern repeats its seed without adding components: its instances beyond the seed
    // count in the seed's row.
    std::map<ComponentId, std::uint64_t> pattern_extras;
    for (const ComponentPattern& pattern : assembly.patterns) {
        // The seed is a component and is counted on its own, hence the minus one. Patterns of 4
        // and 3 instances on one seed add 3 + 2, so its row gets 1 + 5 = 6.
        pattern_extras[pattern.seed] += pattern_instance_count(pattern.kind) - 1;
    }

    std::vector<BomRow> rows;
    std::map<RowKey, std::size_t> row_of_key;
    for (const ComponentInstance& component : assembly.components) {
        if (component.suppressed) continue;
        std::uint64_t count = 1;
        if (auto it = pattern_extras.find(component.id); it != pattern_extras.end()) count += it->second;
        std::filesystem::path resolved = resolved_part_path(component, base_folder);
        RowKey key{resolved, component.configuration};
        if (auto it = row_of_key.find(key); it != row_of_key.end()) {
            rows[it->second].quantity += count;
            continue;
        }
        // Recorded before the push, so the size is the position the new row is about to take. The
        // key holds its own copy of the path, which leaves `resolved` usable below.
        row_of_key.emplace(std::move(key), rows.size());
        BomRow row;
        row.index = rows.size() + 1;
        // Name and properties come from the first component of the group; later ones only raise
        // the quantity.
        row.component_name = std::string(split_instance_suffix(component.name).base);
        row.part_file_stem = part_file_stem(resolved);
        row.quantity = count;
        row.resolved_part_path = std::move(resolved);
        row.configuration = component.configuration;
        row.custom_properties = component.custom_properties;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<BomRow> bom_rows_with_options(const AssemblyDoc& assembly, const std::filesystem::path& base_folder,
                                          const std::vector<BomColumn>& columns,
                                          const PartPropertyMaps& part_properties) {
    std::vector<BomRow> rows = build_bom_rows(assembly, base_folder);
    if (columns.empty()) return rows;
    for (BomRow& row : rows) {
        // Found only if the caller's map is keyed by the same resolved path that the row carries.
        const auto part = part_properties.find(row.resolved_part_path);
        const PropertyMap* fallback = part != part_properties.end() ? &part->second : nullptr;
        for (const BomColumn& column : columns) {
            row.column_values[column.header] = bom_column_value(row.custom_properties, fallback, column.property_key);
        }
    }
    return rows;
}

std::map<ComponentId, std::uint64_t> bom_component_items(const AssemblyDoc& assembly,
                                                         const std::filesystem::path& base_folder,
                                                         const std::vector<BomRow>& rows) {
    std::map<RowKey, std::uint64_t> item_of_key;
    for (const BomRow& row : rows) item_of_key.emplace(RowKey{row.resolved_part_path, row.configuration}, row.index);
    std::map<ComponentId, std::uint64_t> items;
    for (const ComponentInstance& component : assembly.components) {
        if (component.suppressed) continue;
        // A row that was removed from `rows` leaves its components without an item number.
        const auto found =
            item_of_key.find(RowKey{resolved_part_path(component, base_folder), component.configuration});
        if (found != item_of_key.end()) items.emplace(component.id, found->second);
    }
    return items;
}

JsonConversion bom_row_to_json(const BomRow& row) { return json::to_value(row); }

}  // namespace cad
