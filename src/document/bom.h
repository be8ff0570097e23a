#pragma once
// Bill-of-materials rows and the columns of property texts shown beside them. A row names one
// distinct part (and configuration) of an assembly with its quantity; drawings store the rows
// they show, so `BomRow` is a saved record with its description below. The column lookups are
// pure functions and may run on any thread.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/describe.h"

namespace cad {

using PropertyMap = std::map<std::string, std::string>;

struct BomRow {
    std::uint64_t index = 0;     // item number, 1-based, in order of first appearance
    std::string component_name;  // the group's first component, without its instance suffix
    std::string part_file_stem;  // the part's file name without folder and extension
    std::uint64_t quantity = 0;
    std::filesystem::path resolved_part_path;  // against the assembly's folder, normalised
    std::optional<std::string> configuration;  // none: the part's default
    PropertyMap custom_properties;             // the first component's own properties
    PropertyMap column_values;                 // column header -> value; empty until columns are applied
    friend bool operator==(const BomRow&, const BomRow&) = default;
};

// One property column of a BOM table: its header and the property it shows.
struct BomColumn {
    std::string header;
    std::string property_key;
    friend bool operator==(const BomColumn&, const BomColumn&) = default;
};

// DESCRIPTION, MATERIAL and REV, from the properties Description, Material and Revision.
std::vector<BomColumn> default_bom_columns();

// The primary map's value when it is not empty, else the fallback's (even an empty one), else
// empty: a component's own property overrides its part's only when it says something.
std::string bom_column_value(const PropertyMap& primary, const PropertyMap* fallback, std::string_view key);

template <int = 0>
constexpr auto json_description(json::Tag<BomRow>) {
    using namespace json;
    return record<BomRow>(
        "BomRow", required("index", &BomRow::index), required("component_name", &BomRow::component_name),
        required("part_file_stem", &BomRow::part_file_stem), required("quantity", &BomRow::quantity),
        required("resolved_part_path", &BomRow::resolved_part_path),
        optional_defaulted("configuration", &BomRow::configuration),
        required("custom_properties", &BomRow::custom_properties), required("column_values", &BomRow::column_values));
}

}  // namespace cad
