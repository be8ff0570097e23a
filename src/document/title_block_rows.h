#pragma once
// The title-block properties of a part, an assembly or one placed component as the editable rows
// the Properties panel shows: the eleven standard fields in their fixed order, then one row per
// further property in key order. Each row carries its label, its current text, the hover text
// that explains it and whether it is edited on several lines. Pure functions over a text map; the
// panel builds the rows every frame it shows them and applies an edit through the undo wrappers.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cad {

// Whose properties the rows edit.
enum class PropertyRowKind : std::uint8_t { PartDocument = 0, AssemblyDocument = 1, ComponentOverride = 2 };

struct TitleBlockField {
    std::string_view key;    // the name stored in the property map; case matters
    std::string_view label;  // the text shown before the field
    bool multi_line = false;
};

// The standard fields in display order.
inline constexpr std::array<TitleBlockField, 11> kTitleBlockFields{{
    {"Title", "Title", false},
    {"PartNo", "Part Number", false},
    {"Description", "Description", false},
    {"Revision", "Revision", false},
    {"Material", "Material", false},
    {"Finish", "Finish", false},
    {"Tolerances", "Tolerances", true},
    {"GeneralNotes", "General Notes", true},
    {"Author", "Author", false},
    {"Project", "Project", false},
    {"Date", "Date", false},
}};

struct PropertyRow {
    std::string key;
    std::string label;
    std::string value;                     // empty when the map has no entry for the key
    std::optional<std::string_view> help;  // the field's hover text
    bool multi_line = false;
    // The value is stored and may go: a document's own further property, or any value a component
    // overrides (without it the component shows its part file's again).
    bool removable = false;
    friend bool operator==(const PropertyRow&, const PropertyRow&) = default;
};

// Whether `key` is one of the eleven standard keys, compared byte for byte.
bool is_title_block_key(std::string_view key);

// The hover text of a row, by whose properties it edits and its key; none for most document rows.
std::optional<std::string_view> property_row_help(PropertyRowKind kind, std::string_view key);

// The eleven standard rows, values from `values`. A component's labels read "{label} override".
std::vector<PropertyRow> title_block_property_rows(PropertyRowKind kind,
                                                   const std::map<std::string, std::string>& values);

// Appends one row per entry of `values` whose key is not a standard key, in key order, labelled
// by the key (with " override" for a component).
void custom_property_rows(PropertyRowKind kind, const std::map<std::string, std::string>& values,
                          std::vector<PropertyRow>& rows);

// Both, in that order: every row a section shows.
std::vector<PropertyRow> property_rows(PropertyRowKind kind, const std::map<std::string, std::string>& values);

}  // namespace cad
