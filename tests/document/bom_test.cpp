// Covers: the default columns, the column value rule (a component's non-empty property wins,
// an empty one falls back to the part's, a missing part map gives empty text), and the saved
// form of a row: its description, member order, an absent configuration and a path that is not
// valid UTF-8.

#include <gtest/gtest.h>

#include "document/bom.h"
#include "json/io.h"
#include "support/description_check.h"

namespace cad {
namespace {

TEST(Bom, DefaultColumns) {
    EXPECT_EQ(default_bom_columns(),
              (std::vector<BomColumn>{{"DESCRIPTION", "Description"}, {"MATERIAL", "Material"}, {"REV", "Revision"}}));
}

TEST(Bom, ColumnValue) {
    const PropertyMap part{{"Material", "Steel"}, {"Description", ""}};
    struct Row {
        PropertyMap component;
        const PropertyMap* part;
        const char* key;
        const char* value;
    };
    const Row rows[] = {
        {{{"Material", "Brass"}}, &part, "Material", "Brass"},
        {{{"Material", ""}}, &part, "Material", "Steel"},
        {{}, &part, "Material", "Steel"},
        {{}, &part, "Description", ""},
        {{}, &part, "Revision", ""},
        {{{"Revision", "B"}}, nullptr, "Revision", "B"},
        {{{"Material", ""}}, nullptr, "Material", ""},
        {{{"material", "Brass"}}, &part, "Material", "Steel"},  // keys match exactly
    };
    for (const Row& r : rows) EXPECT_EQ(bom_column_value(r.component, r.part, r.key), r.value) << r.key;
}

TEST(Bom, RowSavedForm) {
    EXPECT_TRUE(json::description_problems<BomRow>().empty());

    const BomRow row{.index = 2,
                     .component_name = "Bracket",
                     .part_file_stem = "bracket",
                     .quantity = 5,
                     .resolved_part_path = "/proj/parts/bracket.cadpart",
                     .configuration = std::nullopt,
                     .custom_properties = {{"Material", "Steel"}},
                     .column_values = {{"MATERIAL", "Steel"}}};
    const auto text = json::to_pretty_text(row);
    ASSERT_TRUE(text) << text.error().message;
    EXPECT_EQ(*text, R"({
  "index": 2,
  "component_name": "Bracket",
  "part_file_stem": "bracket",
  "quantity": 5,
  "resolved_part_path": "/proj/parts/bracket.cadpart",
  "configuration": null,
  "custom_properties": {
    "Material": "Steel"
  },
  "column_values": {
    "MATERIAL": "Steel"
  }
})");
    const auto back = json::parse_text<BomRow>(*text);
    ASSERT_TRUE(back) << back.error().message;
    EXPECT_EQ(*back, row);

    BomRow bad = row;
    bad.resolved_part_path = std::string("/proj/\xff.cadpart");
    const auto refused = json::to_pretty_text(bad);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "path contains invalid UTF-8 characters");
}

}  // namespace
}  // namespace cad
