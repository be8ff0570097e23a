// The title-block rows of a part, an assembly and a component override:
// - the eleven standard rows in their fixed order with labels, multi-line flags and help texts
//   per kind (a table of the cases that differ);
// - a part with no stored properties shows the summary defaults (name, description, material,
//   the two-line tolerances) and seven empty rows;
// - further properties follow in byte order of their keys, a standard key is never repeated
//   among them, and a key that differs from a standard key only in case is a further row;
// - an empty stored entry wins over the default, and the undo wrapper stores an empty text.
#include "document/title_block_rows.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "document/document.h"
#include "document/part_edits.h"
#include "document/properties.h"

namespace cad {
namespace {

using Map = std::map<std::string, std::string>;

std::vector<std::string> keys(const std::vector<PropertyRow>& rows) {
    std::vector<std::string> out;
    for (const PropertyRow& r : rows) out.push_back(r.key);
    return out;
}

TEST(TitleBlockRows, StandardRowsByKind) {
    const std::vector<std::string> order{"Title",      "PartNo",       "Description", "Revision", "Material", "Finish",
                                         "Tolerances", "GeneralNotes", "Author",      "Project",  "Date"};
    const std::string inherit = "Blank inherits this value from the component's part file.";
    struct Case {
        PropertyRowKind kind;
        std::size_t index;
        std::string label;
        std::optional<std::string> help;
        bool multi_line;
    };
    const std::vector<Case> cases{
        {PropertyRowKind::PartDocument, 0, "Title", std::nullopt, false},
        {PropertyRowKind::PartDocument, 1, "Part Number", std::nullopt, false},
        {PropertyRowKind::PartDocument, 4, "Material",
         "Material text for drawings. Set the physical material separately to change density and mass.", false},
        {PropertyRowKind::PartDocument, 6, "Tolerances", std::nullopt, true},
        {PropertyRowKind::PartDocument, 7, "General Notes", "Each line is a numbered note on the drawing.", true},
        {PropertyRowKind::AssemblyDocument, 4, "Material",
         "Material text for this assembly's own title block. Components keep their own.", false},
        {PropertyRowKind::AssemblyDocument, 7, "General Notes", "Each line is a numbered note on the drawing.", true},
        {PropertyRowKind::AssemblyDocument, 10, "Date", std::nullopt, false},
        {PropertyRowKind::ComponentOverride, 1, "Part Number override", inherit, false},
        {PropertyRowKind::ComponentOverride, 6, "Tolerances override", inherit, true},
        {PropertyRowKind::ComponentOverride, 10, "Date override", inherit, false},
    };
    for (const Case& c : cases) {
        const std::vector<PropertyRow> rows = title_block_property_rows(c.kind, {});
        ASSERT_EQ(keys(rows), order);
        const PropertyRow& row = rows[c.index];
        EXPECT_EQ(row.label, c.label);
        EXPECT_EQ(row.help ? std::optional<std::string>(std::string(*row.help)) : std::nullopt, c.help) << c.label;
        EXPECT_EQ(row.multi_line, c.multi_line) << c.label;
        EXPECT_EQ(row.value, "");
    }
    // A component with no overrides: every row empty and carrying the inherit text, no more rows.
    const std::vector<PropertyRow> overrides = property_rows(PropertyRowKind::ComponentOverride, {});
    ASSERT_EQ(overrides.size(), 11u);
    for (const PropertyRow& r : overrides) {
        EXPECT_TRUE(r.label.ends_with(" override"));
        EXPECT_EQ(r.help, std::optional<std::string_view>(inherit));
    }
}

TEST(TitleBlockRows, PartDefaultsFillOnlyAbsentKeys) {
    Document part = new_part_document("Bracket");
    part.meta.description = "Wall bracket";
    std::vector<PropertyRow> rows = property_rows(PropertyRowKind::PartDocument, part_properties(part));
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_EQ(rows[0].value, "Bracket");
    EXPECT_EQ(rows[2].value, "Wall bracket");
    EXPECT_EQ(rows[4].value, "Steel");
    EXPECT_EQ(rows[6].value, ".XX = \u00b10.25 mm\n.XXX = \u00b10.1 mm");
    EXPECT_EQ(rows[6].value.size(), 31u);
    EXPECT_TRUE(rows[6].multi_line);
    for (std::size_t i : {1u, 3u, 5u, 7u, 8u, 9u, 10u}) EXPECT_EQ(rows[i].value, "") << rows[i].key;

    // Clearing Title stores an empty entry, which then wins over the name.
    PartUndoStack history;
    undo_edit_document_property(history, part, "Title", "");
    ASSERT_EQ(history.undo_entries.size(), 1u);
    EXPECT_EQ(history.undo_entries.back().label, "edit document property");
    EXPECT_EQ(part.custom_properties.at("Title"), "");
    rows = property_rows(PropertyRowKind::PartDocument, part_properties(part));
    EXPECT_EQ(rows[0].value, "");

    // An assembly's summary has no material default.
    const Map assembly = collect_properties(PropertySummary::Assembly, {}, "Asm", "", "Steel");
    EXPECT_EQ(property_rows(PropertyRowKind::AssemblyDocument, assembly)[4].value, "");
}

TEST(TitleBlockRows, FurtherRowsFollowInKeyOrder) {
    const Map values{{"Zeta", "z"},  {"title", "lower"},    {"Title", "Upper"},
                     {"Alpha", "a"}, {"Material", "Brass"}, {"Weight", ""}};
    const std::vector<PropertyRow> rows = property_rows(PropertyRowKind::PartDocument, values);
    ASSERT_EQ(rows.size(), 11u + 4u);
    EXPECT_EQ(rows[0].value, "Upper");
    EXPECT_EQ(rows[4].value, "Brass");
    const std::vector<std::string> all = keys(rows);
    const std::vector<std::string> further(all.begin() + 11, all.end());
    EXPECT_EQ(further, (std::vector<std::string>{"Alpha", "Weight", "Zeta", "title"})) << "byte order, case kept";
    EXPECT_EQ(rows[14].label, "title");
    EXPECT_EQ(rows[14].value, "lower");
    EXPECT_FALSE(rows[14].help);
    EXPECT_FALSE(rows[14].multi_line);

    const std::vector<PropertyRow> component = property_rows(PropertyRowKind::ComponentOverride, values);
    EXPECT_EQ(component[11].label, "Alpha override");
    EXPECT_TRUE(component[11].help);
}

}  // namespace
}  // namespace cad
