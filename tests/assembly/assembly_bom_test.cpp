// Bill-of-materials rows of an assembly: grouping by resolved part path and configuration, the
// quantities patterns add, suppression, instance suffixes, property columns with their fallback
// to the part, item numbers (one at a time and for every component), and the row's JSON value.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "assembly/assembly_bom.h"
#include "json/value.h"
#include "support/assembly_report_shortcuts.h"
#include "support/fixed_ids.h"

namespace cad {
namespace {

using cad::test::bom_item_number;
using cad::test::bom_rows_with_columns;

using test::fixed_id;

// Builds a component whose id comes from a small number, so that patterns and expectations can
// name it by that number. Flags and properties keep their defaults; tests that need others set
// them on the document afterwards.
ComponentInstance component(std::uint8_t id, std::string name, std::string path,
                            std::optional<std::string> configuration = std::nullopt) {
    return {.id = fixed_id<ComponentId>(id),
            .name = std::move(name),
            .part_path = {std::move(path)},
            .configuration = std::move(configuration)};
}

// The seed is given by number and is not checked against any document, which lets a test attach a
// pattern to a component that does not exist.
ComponentPattern pattern(std::uint8_t id, std::uint8_t seed, ComponentPatternKind kind) {
    return {fixed_id<PatternId>(id), "Pattern", fixed_id<ComponentId>(seed), std::move(kind)};
}

// The fields of a row that identify and count it, comparable and printable so that a whole table
// can be checked in one EXPECT_EQ. Properties and column values are left out and need checks of
// their own.
struct RowSummary {
    std::uint64_t index;
    std::string name;
    std::string stem;
    std::uint64_t quantity;
    std::string path;
    std::optional<std::string> configuration;
    friend bool operator==(const RowSummary&, const RowSummary&) = default;
    // Prints a row when a comparison fails, with "-" for no configuration, such as "2 Plate plate
    // x1 /lib/plate.cadpart -".
    friend std::ostream& operator<<(std::ostream& os, const RowSummary& r) {
        return os << r.index << " " << r.name << " " << r.stem << " x" << r.quantity << " " << r.path << " "
                  << r.configuration.value_or("-");
    }
};

// Keeps the order of the rows, so comparing two summaries checks the order as well as the
// contents.
std::vector<RowSummary> summary(const std::vector<BomRow>& rows) {
    std::vector<RowSummary> out;
    for (const BomRow& r : rows) {
        out.push_back(
            {r.index, r.component_name, r.part_file_stem, r.quantity, r.resolved_part_path.native(), r.configuration});
    }
    return out;
}

// Rows are keyed by the normalised path together with the configuration. Components 1, 3 and 5 all
// resolve to /work/rig/parts/bracket.cadpart without a configuration and make a quantity of 3,
// whatever their names; 4 and 6 share files with earlier rows but name "Long", so each opens a new
// row.
TEST(BomRows, GroupByResolvedPathAndConfigurationInOrderOfFirstAppearance) {
    AssemblyDoc doc = new_assembly_document("Rig");
    doc.components = {
        component(1, "Bracket<1>", "parts/bracket.cadpart"),
        component(2, "Plate", "/lib/plate.cadpart"),
        component(3, "Bracket<2>", "parts/./bracket.cadpart"),         // the same file, spelt otherwise
        component(4, "Bracket<3>", "parts//bracket.cadpart", "Long"),  // another configuration
        component(5, "<2>", "sub/../parts/bracket.cadpart"),
        component(6, "Plate", "/lib/plate.cadpart", "Long"),
    };
    // Both components fall into the first row with different finishes, which shows whose
    // properties the row takes.
    doc.components[0].custom_properties = {{"Finish", "Zinc"}};
    doc.components[2].custom_properties = {{"Finish", "Paint"}};

    const std::vector<BomRow> rows = build_bom_rows(doc, "/work/rig");
    EXPECT_EQ(summary(rows), (std::vector<RowSummary>{
                                 {1, "Bracket", "bracket", 3, "/work/rig/parts/bracket.cadpart", std::nullopt},
                                 {2, "Plate", "plate", 1, "/lib/plate.cadpart", std::nullopt},
                                 {3, "Bracket", "bracket", 1, "/work/rig/parts/bracket.cadpart", "Long"},
                                 {4, "Plate", "plate", 1, "/lib/plate.cadpart", "Long"},
                             }));
    // The row keeps its first component's properties and no column values yet.
    EXPECT_EQ(rows[0].custom_properties, (PropertyMap{{"Finish", "Zinc"}}));
    // build_bom_rows leaves the columns empty; they are filled when rows are built with a column
    // list.
    for (const BomRow& row : rows) EXPECT_TRUE(row.column_values.empty());
}

// An instance suffix is dropped from a name only if it is a number in closed angle brackets with
// some text before it. Each of these three names breaks one of those conditions.
TEST(BomRows, ANameOfOnlyASuffixStaysWhole) {
    AssemblyDoc doc = new_assembly_document("Rig");
    doc.components = {component(1, "<2>", "a.cadpart"), component(2, "Pin<x>", "b.cadpart"),
                      component(3, "Arm<2", "c.cadpart")};
    const auto rows = build_bom_rows(doc, "");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].component_name, "<2>");
    EXPECT_EQ(rows[1].component_name, "Pin<x>");
    EXPECT_EQ(rows[2].component_name, "Arm<2");
    // Without a base folder a relative path stays relative.
    EXPECT_EQ(rows[0].resolved_part_path, std::filesystem::path("a.cadpart"));
}

// A linear pattern's stored count includes the seed, so a count of 4 adds 3 to the row; a mirror
// adds 1. A stored count of 0 must not take the seed away, which is why the nut still counts once.
TEST(BomRows, PatternsAddTheirInstancesToTheSeedsRowAndSuppressionDropsBoth) {
    AssemblyDoc doc = new_assembly_document("Rig");
    doc.components = {component(1, "Bolt", "bolt.cadpart"), component(2, "Nut", "nut.cadpart"),
                      component(3, "Bolt", "bolt.cadpart"), component(4, "Washer", "washer.cadpart")};
    doc.patterns = {
        pattern(1, 1, LinearPatternDef{{1, 0, 0}, 10, 4}),                // +3
        pattern(2, 1, MirrorPatternDef{{0, 0, 0}, {1, 0, 0}}),            // +1
        pattern(3, 2, CircularPatternDef{{0, 0, 0}, {0, 0, 1}, 360, 0}),  // a stored 0 adds nothing
        pattern(4, 4, LinearPatternDef{{0, 1, 0}, 5, 6}),                 // on a suppressed seed
        pattern(5, 9, LinearPatternDef{{0, 1, 0}, 5, 6}),                 // on no component
    };
    // This is the washer, the seed of pattern 4: neither it nor its five further instances may
    // open a row.
    doc.components[3].suppressed = true;

    const auto rows = build_bom_rows(doc, "/a");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].part_file_stem, "bolt");
    EXPECT_EQ(rows[0].quantity, 1u + 3u + 1u + 1u);  // the seed, its instances and the second bolt
    EXPECT_EQ(rows[1].part_file_stem, "nut");
    EXPECT_EQ(rows[1].quantity, 1u);

    // With every seed suppressed, the patterns still in the document yield no rows by themselves.
    for (ComponentInstance& c : doc.components) c.suppressed = true;
    EXPECT_TRUE(build_bom_rows(doc, "/a").empty());
}

// The byte 0xFF cannot occur in UTF-8. The stem then falls back to the full resolved path, folder
// and extension included, with U+FFFD (the bytes EF BF BD) in place of the bad byte.
TEST(BomRows, AStemThatIsNotUtf8ShowsTheWholePathWithReplacementCharacters) {
    AssemblyDoc doc = new_assembly_document("Rig");
    doc.components = {component(1, "Odd", std::string("bad\xff.cadpart"))};
    const auto rows = build_bom_rows(doc, "/a");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].part_file_stem, "/a/bad\xEF\xBF\xBD.cadpart");

    // Drawings cannot store such a row.
    const auto value = bom_row_to_json(rows[0]);
    // The stem is valid text by now, but the resolved path still holds the raw byte, so the
    // conversion returns an error instead of a changed path.
    ASSERT_FALSE(value);
    EXPECT_EQ(value.error().message, "path contains invalid UTF-8 characters");
}

// For each column the component's value is taken if it is not empty, then the part's value, then
// an empty string. A column is present in the result even when nothing supplies a value.
TEST(BomColumns, ComponentPropertiesOverrideThePartsOnlyWhenNotEmpty) {
    AssemblyDoc doc = new_assembly_document("Rig");
    doc.components = {component(1, "Bracket", "bracket.cadpart"), component(2, "Shaft", "shaft.cadpart"),
                      component(3, "Loose", "loose.cadpart")};
    doc.components[0].custom_properties = {{"Material", ""}, {"Revision", "C"}};
    doc.components[1].custom_properties = {{"Material", "Brass"}};
    doc.components[2].custom_properties = {{"Description", "Spacer"}};
    // The keys are resolved paths, so "bracket.cadpart" under the base folder "/a" is found as
    // "/a/bracket.cadpart".
    const PartPropertyMaps parts{
        {"/a/bracket.cadpart", {{"Description", "Angle bracket"}, {"Material", "Steel"}}},
        {"/a/shaft.cadpart", {{"Description", ""}, {"Material", "Steel"}, {"Revision", "B"}}},
    };

    const auto rows = bom_rows_with_options(doc, "/a", default_bom_columns(), parts);
    ASSERT_EQ(rows.size(), 3u);
    // The description comes from the part, the empty Material gives way to the part's "Steel", and
    // "C" is the component's own revision.
    EXPECT_EQ(rows[0].column_values,
              (PropertyMap{{"DESCRIPTION", "Angle bracket"}, {"MATERIAL", "Steel"}, {"REV", "C"}}));
    EXPECT_EQ(rows[1].column_values, (PropertyMap{{"DESCRIPTION", ""}, {"MATERIAL", "Brass"}, {"REV", "B"}}));
    // A part with no property map: only what the component says itself.
    EXPECT_EQ(rows[2].column_values, (PropertyMap{{"DESCRIPTION", "Spacer"}, {"MATERIAL", ""}, {"REV", ""}}));

    // Without part maps only the components' own values; no columns, no values.
    EXPECT_EQ(bom_rows_with_columns(doc, "/a", default_bom_columns())[0].column_values.at("DESCRIPTION"), "");
    EXPECT_TRUE(bom_rows_with_options(doc, "/a", {}, parts)[0].column_values.empty());

    // Two columns with one header: the later one wins.
    const auto twice = bom_rows_with_options(doc, "/a", {{"X", "Material"}, {"X", "Revision"}}, parts);
    // "Steel" is stored under X first and then replaced by the revision "C".
    EXPECT_EQ(twice[0].column_values, (PropertyMap{{"X", "C"}}));
}

// Item numbers start at 1 and follow the rows: the plate is 1, both spellings of the bolt path are
// 2 and the "M8" bolt is 3. A suppressed component and an unknown id both give no number.
TEST(BomItemNumber, TheIndexOfTheRowTheComponentCountsIn) {
    AssemblyDoc doc = new_assembly_document("Rig");
    doc.components = {component(1, "Plate", "plate.cadpart"), component(2, "Bolt", "bolt.cadpart"),
                      component(3, "Bolt", "./bolt.cadpart"), component(4, "Bolt", "bolt.cadpart", "M8"),
                      component(5, "Nut", "nut.cadpart")};
    doc.components[4].suppressed = true;
    EXPECT_EQ(bom_item_number(doc, "/a", fixed_id<ComponentId>(1)), 1u);
    EXPECT_EQ(bom_item_number(doc, "/a", fixed_id<ComponentId>(3)), 2u);
    EXPECT_EQ(bom_item_number(doc, "/a", fixed_id<ComponentId>(4)), 3u);
    EXPECT_EQ(bom_item_number(doc, "/a", fixed_id<ComponentId>(5)), std::nullopt);
    EXPECT_EQ(bom_item_number(doc, "/a", fixed_id<ComponentId>(9)), std::nullopt);
}

// Computes all item numbers from rows already built. The suppressed nut has no entry in the map at
// all, rather than an entry of zero.
TEST(BomComponentItems, EveryCountedComponentGetsTheItemOfItsRow) {
    AssemblyDoc doc = new_assembly_document("Rig");
    doc.components = {component(1, "Plate", "plate.cadpart"), component(2, "Bolt", "bolt.cadpart"),
                      component(3, "Bolt", "./bolt.cadpart"), component(4, "Bolt", "bolt.cadpart", "M8"),
                      component(5, "Nut", "nut.cadpart")};
    doc.components[4].suppressed = true;
    const std::vector<BomRow> rows = build_bom_rows(doc, "/a");
    const std::map<ComponentId, std::uint64_t> expected{{fixed_id<ComponentId>(1), 1},
                                                        {fixed_id<ComponentId>(2), 2},
                                                        {fixed_id<ComponentId>(3), 2},
                                                        {fixed_id<ComponentId>(4), 3}};
    EXPECT_EQ(bom_component_items(doc, "/a", rows), expected);
    // The same numbers one at a time.
    for (const auto& [id, item] : expected) EXPECT_EQ(bom_item_number(doc, "/a", id), item);
    // Rows of an older state of the assembly: a component in none of them has no item.
    const std::vector<BomRow> first_two(rows.begin(), rows.begin() + 2);
    // The "M8" bolt belongs to the third row, which was cut off here, so its id must be missing
    // from the map.
    EXPECT_FALSE(bom_component_items(doc, "/a", first_two).contains(fixed_id<ComponentId>(4)));
}

// Fixes the JSON types a reader of the row depends on: null for no configuration, an empty object
// rather than null for no properties, and an unsigned integer for the quantity.
TEST(BomRowJson, AbsentConfigurationIsNullAndNumbersStayIntegers) {
    BomRow row{.index = 2,
               .component_name = "Bolt",
               .part_file_stem = "bolt",
               .quantity = 7,
               .resolved_part_path = "/a/bolt.cadpart"};
    const json::JsonValue value = bom_row_to_json(row).value();
    EXPECT_TRUE(value["configuration"].is_null());
    EXPECT_TRUE(value["custom_properties"].is_object());
    EXPECT_TRUE(value["custom_properties"].empty());
    EXPECT_TRUE(value["quantity"].is_number_unsigned());
    EXPECT_EQ(value["quantity"].get<std::uint64_t>(), 7u);
    EXPECT_EQ(value["resolved_part_path"], "/a/bolt.cadpart");

    row.configuration = "M8";
    row.column_values = {{"REV", "B"}};
    const json::JsonValue named = bom_row_to_json(row).value();
    EXPECT_EQ(named["configuration"], "M8");
    EXPECT_EQ(named["column_values"], (json::JsonValue{{"REV", "B"}}));
}

}  // namespace
}  // namespace cad
