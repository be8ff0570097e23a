/*
 * Builds the rows in two passes over one text map: first the table of standard fields in the
 * table's order, then the map's remaining entries. The key test that keeps the passes apart reads
 * the same table, so a key lands in exactly one of the two groups. The map is only read. A row
 * owns copies of its key, label and value, while its help is a view of one of the constants below.
 */
#include "document/title_block_rows.h"

#include <algorithm>

namespace cad {

namespace {

constexpr std::string_view kPartMaterialHelp =
    "Material text for drawings. Set the physical material separately to change density and mass.";
constexpr std::string_view kAssemblyMaterialHelp =
    "Material text for this assembly's own title block. Components keep their own.";
constexpr std::string_view kNotesHelp = "Each line is a numbered note on the drawing.";
constexpr std::string_view kInheritHelp = "Blank inherits this value from the component's part file.";

std::string row_label(PropertyRowKind kind, std::string_view label) {
    std::string text(label);
    if (kind == PropertyRowKind::ComponentOverride) text += " override";
    return text;
}

}  // namespace

bool is_title_block_key(std::string_view key) {
    return std::ranges::any_of(kTitleBlockFields, [&](const TitleBlockField& f) { return f.key == key; });
}

std::optional<std::string_view> property_row_help(PropertyRowKind kind, std::string_view key) {
    switch (kind) {
        // Returns before the key is looked at, so a component's Material and GeneralNotes rows
        // carry the inherit text too. Document rows without a text of their own go on to the notes
        // test after the switch.
        case PropertyRowKind::ComponentOverride: return kInheritHelp;
        case PropertyRowKind::PartDocument:
            if (key == "Material") return kPartMaterialHelp;
            break;
        case PropertyRowKind::AssemblyDocument:
            if (key == "Material") return kAssemblyMaterialHelp;
            break;
    }
    if (key == "GeneralNotes") return kNotesHelp;
    return std::nullopt;
}

std::vector<PropertyRow> title_block_property_rows(PropertyRowKind kind,
                                                   const std::map<std::string, std::string>& values) {
    std::vector<PropertyRow> rows;
    rows.reserve(kTitleBlockFields.size());
    for (const TitleBlockField& field : kTitleBlockFields) {
        // An entry with empty text still counts as found: a component can remove it, while a field
        // missing from the map shows the same empty value and is not removable.
        const auto found = values.find(std::string(field.key));
        rows.push_back(PropertyRow{.key = std::string(field.key),
                                   .label = row_label(kind, field.label),
                                   .value = found == values.end() ? std::string() : found->second,
                                   .help = property_row_help(kind, field.key),
                                   .multi_line = field.multi_line,
                                   .removable = kind == PropertyRowKind::ComponentOverride && found != values.end()});
    }
    return rows;
}

void custom_property_rows(PropertyRowKind kind, const std::map<std::string, std::string>& values,
                          std::vector<PropertyRow>& rows) {
    for (const auto& [key, text] : values) {
        // Without this skip a stored Title would appear twice, once as a standard row and again as
        // a removable one.
        if (is_title_block_key(key)) continue;
        rows.push_back(PropertyRow{.key = key,
                                   .label = row_label(kind, key),
                                   .value = text,
                                   .help = property_row_help(kind, key),
                                   .multi_line = false,
                                   .removable = true});
    }
}

std::vector<PropertyRow> property_rows(PropertyRowKind kind, const std::map<std::string, std::string>& values) {
    std::vector<PropertyRow> rows = title_block_property_rows(kind, values);
    custom_property_rows(kind, values, rows);
    return rows;
}

}  // namespace cad
