// The part's material lists: each row's label with the density to three decimals and the row the
// part's material selects (plain Aluminum none, a custom one by its name); the twelve a body's box
// offers with Custom carrying the density the body shows; and the refusals of a custom material,
// exactly those the document would refuse.
#include "document/material_lists.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace cad {
namespace {

TEST(MaterialList, LabelsCarryTheDensityWithThreeDecimals) {
    Document doc;
    doc.custom_materials = {{"Delrin", {0.9f, 0.9f, 0.9f}, 1.41}, {"POM", {0.2f, 0.2f, 0.2f}, 1.41}};
    const std::vector<MaterialListRow> rows = material_list_rows(doc);
    std::vector<std::string> got;
    for (const MaterialListRow& r : rows) got.push_back(r.label);
    EXPECT_EQ(got,
              (std::vector<std::string>{
                  "Steel (7.850 g/cm\u00b3)", "Stainless Steel (8.000 g/cm\u00b3)", "Aluminum 6061 (2.700 g/cm\u00b3)",
                  "Brass (8.500 g/cm\u00b3)", "Copper (8.960 g/cm\u00b3)", "Titanium (4.506 g/cm\u00b3)",
                  "ABS (1.040 g/cm\u00b3)", "PLA (1.240 g/cm\u00b3)", "Nylon (1.140 g/cm\u00b3)",
                  "Oak (0.700 g/cm\u00b3)", "Delrin (1.410 g/cm\u00b3)", "POM (1.410 g/cm\u00b3)"}));
    const auto selected = [](const Document& d) {
        std::vector<std::string> out;
        for (const MaterialListRow& r : material_list_rows(d))
            if (r.selected) out.push_back(r.label.substr(0, r.label.find(" (")));
        return out;
    };
    EXPECT_EQ(selected(doc), std::vector<std::string>{"Steel"});
    doc.material = material::Aluminum{};
    EXPECT_TRUE(selected(doc).empty()) << "plain Aluminum is not offered";
    doc.material = material::Custom{1.41};
    doc.assigned_custom_material = "POM";
    EXPECT_EQ(selected(doc), std::vector<std::string>{"POM"}) << "the name decides, not the density";
}

// A body's material box offers all twelve materials, plain Aluminum and Custom among them;
// Custom carries the density the body shows now, or the body's own custom one.
TEST(MaterialList, TheBodyBoxOffersAllTwelve) {
    Document doc;
    const BodyId body = BodyId::new_id();
    const auto names = [&] {
        std::vector<std::string> out;
        for (const Material& m : body_material_choices(doc, body)) out.emplace_back(material_display_name(m));
        return out;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"Steel", "Stainless Steel", "Aluminum", "Aluminum 6061", "Brass",
                                                 "Copper", "Titanium", "ABS", "PLA", "Nylon", "Oak", "Custom"}));
    struct Case {
        const char* what;
        Material part;
        std::optional<Material> own;
        Material custom;
    };
    const Case cases[] = {
        {"a steel part's body", material::Steel{}, std::nullopt, material::Custom{7.85}},
        {"a body of its own brass", material::Steel{}, material::Brass{}, material::Custom{8.5}},
        {"a body of a custom part", material::Custom{1.41}, std::nullopt, material::Custom{1.41}},
        {"a body of its own custom material", material::Oak{}, material::Custom{2.2}, material::Custom{2.2}},
        {"a custom body without a density", material::Oak{}, material::Custom{0}, material::Custom{0}},
    };
    for (const Case& c : cases) {
        doc.material = c.part;
        doc.body_materials.clear();
        if (c.own) doc.body_materials[body] = *c.own;
        EXPECT_EQ(body_material_choices(doc, body).back(), c.custom) << c.what;
    }
}

TEST(CustomMaterialEditor, RefusesAsTheDocumentWould) {
    Document doc;
    ASSERT_TRUE(add_custom_material(doc, CustomMaterial{"Walnut", {0.4f, 0.2f, 0.1f}, 0.6}));
    struct Case {
        CustomMaterial candidate;
        std::optional<std::string> refusal;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {{"  ", {}, 1}, "Give the custom material a name"},
        {{"Bronze", {}, 0}, "A custom material needs a density above 0 g/cm\u00b3"},
        {{"Bronze", {}, -2}, "A custom material needs a density above 0 g/cm\u00b3"},
        {{"Bronze", {}, nan}, "A custom material needs a density above 0 g/cm\u00b3"},
        {{" Walnut ", {}, 0.7}, "A custom material named 'Walnut' already exists"},
        {{"Bronze", {}, 8.8}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(custom_material_refusal(doc, c.candidate), c.refusal) << c.candidate.name;
        // The editor refuses exactly what the document would not add.
        Document copy = doc;
        EXPECT_EQ(add_custom_material(copy, c.candidate), !c.refusal.has_value()) << c.candidate.name;
    }
}

}  // namespace
}  // namespace cad
