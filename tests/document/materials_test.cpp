// Materials and appearances of a part:
// - every material's display name and base colour, and the rows of the material table (stock
//   rows without plain Aluminum, custom rows normalised);
// - the colour a body is drawn with, step by step, always sanitised;
// - the appearance and material edits: overrides survive part-material edits, others take the new
//   colour and keep their roughness, and "Material" follows the last edit;
// - custom materials: normalising, the refusals, lookups by the stored (untrimmed) name, and the
//   refusal to remove the assigned one;
// - nothing here marks a feature for rebuild.
#include "document/materials.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "document/properties.h"
#include "fixtures.h"
#include "support/property_edits.h"

namespace cad {
namespace {

using test::id_n;
using test::resolve_part_property_reference;

// Runs the material and appearance edits on in-memory documents and compares the stored fields
// with literal values. The edits meet in a few shared fields: the part material with its assigned
// custom name, the per-body materials, appearances and override marks, and the "Material"
// property. body_display_color reads these fields to choose a look, and the edits keep them in
// step. Tests write the fields directly for states that a loaded file may hold or that must carry
// no override mark, and call the edits otherwise. Each test builds its own document, so their
// order does not matter.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// Expected colours are spelled out here instead of being read from material_base_color, so a
// change in that function shows up as a failure.
constexpr Vec3f kBrass{0.78f, 0.56f, 0.18f};
constexpr Vec3f kCustomBase{0.55f, 0.58f, 0.63f};
// Steel's colour has the same channels as the default appearance, so tests that must tell the two
// apart start from a brass part.
constexpr Vec3f kGrey{0.62f, 0.64f, 0.68f};

const BodyId kA = id_n<BodyId>(1);
const BodyId kB = id_n<BodyId>(2);
const BodyId kC = id_n<BodyId>(3);

// The fallback text makes a missing property differ from each expected name without failing on an
// empty optional.
std::string material_property(const Document& doc) { return custom_property(doc, "Material").value_or("<none>"); }

// Writes the material field directly instead of calling set_part_material, so the "Material"
// property and the appearances stay untouched. The reset test relies on this when it expects no
// such property.
Document part_of(Material material) {
    Document doc = new_part_document("Part1");
    doc.material = material;
    return doc;
}

TEST(MaterialFacts, EveryMaterialHasItsNameAndColour) {
    struct Case {
        Material material;
        std::string_view name;
        Vec3f color;
    } cases[] = {
        {material::Steel{}, "Steel", kGrey},
        {material::StainlessSteel{}, "Stainless Steel", {0.74f, 0.77f, 0.82f}},
        {material::Aluminum{}, "Aluminum", {0.78f, 0.80f, 0.84f}},
        {material::Aluminum6061{}, "Aluminum 6061", {0.78f, 0.80f, 0.84f}},
        {material::Brass{}, "Brass", kBrass},
        {material::Copper{}, "Copper", {0.80f, 0.36f, 0.20f}},
        {material::Titanium{}, "Titanium", {0.52f, 0.56f, 0.61f}},
        {material::Abs{}, "ABS", {0.20f, 0.22f, 0.25f}},
        {material::Pla{}, "PLA", {0.86f, 0.76f, 0.50f}},
        {material::Nylon{}, "Nylon", {0.88f, 0.88f, 0.84f}},
        {material::Oak{}, "Oak", {0.63f, 0.36f, 0.15f}},
        {material::Custom{3.0}, "Custom", kCustomBase},
    };
    // A material added to the variant stops the build here until the table has a row for it.
    static_assert(std::size(cases) == std::variant_size_v<Material>);
    for (const Case& c : cases) {
        EXPECT_EQ(material_display_name(c.material), c.name);
        EXPECT_EQ(material_base_color(c.material), c.color) << c.name;
    }
}

TEST(MaterialTable, TenStockRowsThenTheNormalisedCustomOnes) {
    const std::vector<MaterialRow> stock = material_density_table({});
    struct Stock {
        std::string_view name;
        double density;
    } expected[] = {{"Steel", 7.85},        {"Stainless Steel", 8.0},
                    {"Aluminum 6061", 2.7}, {"Brass", 8.5},
                    {"Copper", 8.96},       {"Titanium", 4.506},
                    {"ABS", 1.04},          {"PLA", 1.24},
                    {"Nylon", 1.14},        {"Oak", 0.7}};
    // Must stop the test on a mismatch, because the loop below indexes expected by the size of
    // stock.
    ASSERT_EQ(stock.size(), std::size(expected));
    for (std::size_t i = 0; i < stock.size(); ++i) {
        EXPECT_EQ(stock[i].name, expected[i].name);
        EXPECT_EQ(stock[i].density_g_cm3, expected[i].density) << expected[i].name;
        // Ties the row's colour to the material it carries, so a row pairing one material with
        // another's colour fails.
        EXPECT_EQ(stock[i].color, material_base_color(stock[i].material)) << expected[i].name;
        EXPECT_EQ(stock[i].carried_value, 0.0);
        EXPECT_FALSE(stock[i].is_custom);
    }
    EXPECT_EQ(stock[3].material, Material(material::Brass{}));

    // Rows made for materials outside the stock list.
    const MaterialRow aluminum = material_row(material::Aluminum{});
    EXPECT_EQ(aluminum.name, "Aluminum");
    // Plain Aluminum still has a density, the same 2.7 as Aluminum 6061, although the table does
    // not list it.
    EXPECT_EQ(aluminum.density_g_cm3, 2.7);
    // A carried density that is negative, NaN or infinite reads as 0, so the row never shows an
    // unusable number.
    struct CustomCase {
        double carried, density;
    } customs[] = {{2.5, 2.5}, {0.0, 0.0}, {-3.0, 0.0}, {std::nan(""), 0.0}, {INFINITY, 0.0}};
    for (const CustomCase& c : customs) {
        const MaterialRow row = material_row(material::Custom{c.carried});
        EXPECT_EQ(row.name, "Custom");
        EXPECT_EQ(row.color, kCustomBase);
        EXPECT_EQ(row.density_g_cm3, c.density) << c.carried;
    }

    // Custom rows come normalised; the stored entries stay as they are.
    Document doc = new_part_document("Part1");
    doc.custom_materials = {{"  Delrin ", {2.0f, kNaN, -1.0f}, 1.41}, {"Foam", {0.1f, 0.2f, 0.3f}, -2.0}};
    const std::vector<MaterialRow> rows = material_choices(doc);
    // Ten stock rows come first, so the two custom ones are at indexes 10 and 11.
    ASSERT_EQ(rows.size(), 12u);
    // The name loses its spaces, and the colour {2, NaN, -1} becomes {1, 0.55, 0}: finite channels
    // are clamped to 0..1 and the NaN takes the custom default.
    EXPECT_EQ(rows[10], (MaterialRow{.material = material::Custom{1.41},
                                     .carried_value = 1.41,
                                     .name = "Delrin",
                                     .density_g_cm3 = 1.41,
                                     .color = {1.0f, 0.55f, 0.0f},
                                     .is_custom = true}));
    EXPECT_EQ(rows[11].name, "Foam");
    EXPECT_EQ(rows[11].density_g_cm3, 0.0);
    // The corrected density also goes into the material itself, so choosing this row cannot bring
    // -2 back.
    EXPECT_EQ(rows[11].material, Material(material::Custom{0.0}));
    EXPECT_EQ(doc.custom_materials[0].name, "  Delrin ");
}

TEST(Sanitising, NotFiniteTakesTheDefaultOthersAreClamped) {
    struct Case {
        // Infinity counts as not finite and is not clamped: -infinity in green gives the default
        // 0.64, not 0, while the finite -0.2 does give 0. A roughness of 1.7 is clamped to 1, but
        // an infinite one becomes 0.45.
        Appearance in, out;
    } cases[] = {
        {{{1.5f, -0.2f, kNaN}, kInf}, {{1.0f, 0.0f, 0.68f}, 0.45f}},
        {{{kNaN, -kInf, kInf}, kNaN}, {{0.62f, 0.64f, 0.68f}, 0.45f}},
        {{{0.1f, 0.2f, 0.3f}, 1.7f}, {{0.1f, 0.2f, 0.3f}, 1.0f}},
        {{{0.0f, 1.0f, 0.5f}, 0.0f}, {{0.0f, 1.0f, 0.5f}, 0.0f}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sanitize_appearance(c.in), c.out);
        // Through the edit: stored sanitised and marked as the user's choice.
        Document doc = new_part_document("Part1");
        set_body_appearance(doc, kA, c.in);
        EXPECT_EQ(doc.body_appearances.at(kA), c.out);
        EXPECT_TRUE(is_body_appearance_overridden(doc, kA));
        EXPECT_EQ(body_display_color(doc, kA), c.out);
    }
    // Custom colours use 0.55 for each channel that is not finite, so blue becomes 0.55 here and
    // not the 0.63 of the Custom base colour.
    EXPECT_EQ(clamp_custom_color({kNaN, 1.2f, -kInf}), (Vec3f{0.55f, 1.0f, 0.55f}));
}

TEST(DisplayColor, EachStepOfTheRule) {
    Document doc = part_of(material::Brass{});
    // Two entries share a name, which add_custom_material would refuse, so the list is written
    // directly to show which one a lookup takes.
    doc.custom_materials = {{"Teal", {0.1f, 0.5f, 0.5f}, 1.2}, {"Teal", {0.9f, 0.9f, 0.9f}, 1.2}};

    EXPECT_EQ(body_display_color(doc, kA), (Appearance{kBrass, 0.45f})) << "the part material";
    // The checks on kA add one source at a time, and each new one outranks the last: part
    // material, then body material, then stored appearance.
    doc.body_materials[kA] = material::Copper{};
    EXPECT_EQ(body_display_color(doc, kA).color, (Vec3f{0.80f, 0.36f, 0.20f})) << "a body material wins";
    doc.body_appearances[kA] = {{0.3f, 0.3f, 0.9f}, 0.2f};
    EXPECT_EQ(body_display_color(doc, kA), (Appearance{{0.3f, 0.3f, 0.9f}, 0.2f})) << "a stored appearance wins";

    doc.body_appearance_overrides.insert(kB);  // overridden without an entry, as a file may hold it
    EXPECT_EQ(body_display_color(doc, kB), kDefaultAppearance) << "default grey, not brass";

    // The part material is still Brass here. For the colour an assigned name that has an entry is
    // enough, whereas part_material_name ignores the name unless the material is Custom.
    doc.assigned_custom_material = "Teal";
    EXPECT_EQ(body_display_color(doc, kC).color, (Vec3f{0.1f, 0.5f, 0.5f})) << "first entry of that name";
    doc.assigned_custom_material = "Gone";
    EXPECT_EQ(body_display_color(doc, kC).color, kBrass) << "an assigned name without an entry";

    // A loaded file may hold values the edits would never store.
    doc.body_appearances[kC] = {{kNaN, 2.0f, 0.5f}, kInf};
    EXPECT_EQ(body_display_color(doc, kC), (Appearance{{0.62f, 1.0f, 0.5f}, 0.45f}));
    doc.custom_materials[0].color = {kNaN, -1.0f, 0.5f};
    doc.assigned_custom_material = "Teal";
    // Needs a body without an entry, since kC now has a stored appearance that would win. The NaN
    // in red becomes 0.62, the appearance default, and not the 0.55 used when a custom material is
    // normalised.
    EXPECT_EQ(body_display_color(doc, id_n<BodyId>(4)).color, (Vec3f{0.62f, 0.0f, 0.5f}));
}

TEST(PartMaterial, OverriddenBodiesKeepTheirLookOthersTakeTheColourWithTheirRoughness) {
    Document doc = part_of(material::Steel{});
    // Written directly, so this entry has no override mark and must follow the part material. The
    // call for kB stores an entry and the mark, which protects it.
    doc.body_appearances[kA] = {{0.1f, 0.1f, 0.1f}, 0.9f};
    set_body_appearance(doc, kB, {{0.2f, 0.4f, 0.6f}, 0.3f});
    set_body_material(doc, kC, material::Oak{});
    // Emptied after the setup, so whatever is found there later can only come from
    // set_part_material.
    doc.features_to_rebuild.clear();

    set_part_material(doc, material::Brass{});
    EXPECT_EQ(doc.body_appearances.at(kA), (Appearance{kBrass, 0.9f}));
    EXPECT_EQ(doc.body_appearances.at(kB), (Appearance{{0.2f, 0.4f, 0.6f}, 0.3f}));
    // kC got its entry from set_body_material in the setup. Oak's colour gives way to brass, and
    // the body's own material is removed as well.
    EXPECT_EQ(doc.body_appearances.at(kC), (Appearance{kBrass, 0.45f}));
    EXPECT_TRUE(doc.body_materials.empty());
    EXPECT_EQ(doc.body_appearances.size(), 3u) << "no entry is created";
    EXPECT_EQ(body_display_color(doc, id_n<BodyId>(9)), (Appearance{kBrass, 0.45f}));
    EXPECT_EQ(material_property(doc), "Brass");
    // The same value must be reachable through a property reference, so texts that use
    // $PRP:Material follow the edit.
    EXPECT_EQ(resolve_part_property_reference(doc, "$PRP:Material"), "Brass");
    EXPECT_TRUE(doc.features_to_rebuild.empty()) << "a look, not a rebuild";
}

TEST(PartMaterial, CustomMaterialColoursEveryBodyThatIsNotOverridden) {
    Document doc = part_of(material::Brass{});
    ASSERT_TRUE(add_custom_material(doc, {"Resin", {0.1f, 0.2f, 0.3f}, 1.1}));
    doc.body_appearances[kA] = {kBrass, 0.7f};
    set_body_material(doc, kB, material::Titanium{});

    ASSERT_TRUE(set_custom_material(doc, "Resin"));
    // The entry's density is copied into the part material, while the name is kept separately in
    // assigned_custom_material.
    EXPECT_EQ(doc.material, Material(material::Custom{1.1}));
    EXPECT_EQ(doc.assigned_custom_material, "Resin");
    EXPECT_EQ(body_display_color(doc, kC), (Appearance{{0.1f, 0.2f, 0.3f}, 0.45f})) << "no entry: step 3";
    EXPECT_EQ(doc.body_appearances.at(kA), (Appearance{{0.1f, 0.2f, 0.3f}, 0.7f}));
    // Titanium had coloured this body without marking it as overridden, so the custom material
    // replaces that colour too.
    EXPECT_EQ(doc.body_appearances.at(kB).color, (Vec3f{0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(part_material_name(doc), "Resin");
    EXPECT_EQ(material_property(doc), "Resin");

    const Document before = doc;
    // Lookup is case-sensitive, so "resin" does not find "Resin". A failed lookup must leave the
    // whole document as it was, which the comparison with the copy checks.
    EXPECT_FALSE(set_custom_material(doc, "resin"));
    EXPECT_FALSE(set_custom_material(doc, "Missing"));
    EXPECT_EQ(doc, before);

    // A stock material clears the assignment.
    set_part_material(doc, material::Nylon{});
    EXPECT_FALSE(doc.assigned_custom_material);
    EXPECT_EQ(material_property(doc), "Nylon");
}

TEST(BodyMaterial, ColoursTheBodyUnlessOverriddenAndNamesItInTheProperty) {
    Document doc = part_of(material::Steel{});
    ASSERT_TRUE(add_custom_material(doc, {"Resin", {0.1f, 0.2f, 0.3f}, 1.1}));
    ASSERT_TRUE(set_custom_material(doc, "Resin"));

    // A body's Custom holds just a density and has no link to the part's assigned entry. It
    // therefore gets the base colour of Custom, not Resin's.
    set_body_material(doc, kA, material::Custom{4.0});
    EXPECT_EQ(body_material_index(doc, kA), Material(material::Custom{4.0}));
    EXPECT_EQ(doc.body_appearances.at(kA), (Appearance{kCustomBase, 0.45f})) << "not the custom entry's colour";
    EXPECT_EQ(material_property(doc), "Custom") << "even with an assigned custom material";

    set_body_appearance(doc, kB, {{0.9f, 0.1f, 0.1f}, 0.2f});
    // The body is overridden, so its material and the "Material" property change while its colour
    // and roughness stay.
    set_body_material(doc, kB, material::Copper{});
    EXPECT_EQ(body_material_index(doc, kB), Material(material::Copper{}));
    EXPECT_EQ(doc.body_appearances.at(kB), (Appearance{{0.9f, 0.1f, 0.1f}, 0.2f}));
    EXPECT_EQ(material_property(doc), "Copper") << "the last material given to any body";
    // A body without a material of its own gives an empty result, not the part's material.
    EXPECT_FALSE(body_material_index(doc, kC));
}

// Reset gives the look of a body that never had one of its own: the roughness edited with the
// colour goes too.
TEST(ResetAppearance, BackToTheMaterialColourAndTheDefaultRoughness) {
    Document doc = part_of(material::Brass{});
    set_body_appearance(doc, kA, {{0.9f, 0.1f, 0.1f}, 0.2f});
    reset_body_appearance(doc, kA);
    EXPECT_FALSE(is_body_appearance_overridden(doc, kA));
    // The entry is rewritten rather than erased, so at() still finds it, now with brass and 0.45
    // in place of the edited 0.2.
    EXPECT_EQ(doc.body_appearances.at(kA), (Appearance{kBrass, 0.45f}));
    EXPECT_EQ(body_display_color(doc, kA), body_display_color(doc, id_n<BodyId>(9))) << "as a body never touched";

    set_body_appearance(doc, kB, {{0.9f, 0.1f, 0.1f}, 0.2f});
    // Set directly, so the stored appearance stays red and the PLA colour can only come from the
    // reset.
    doc.body_materials[kB] = material::Pla{};
    reset_body_appearance(doc, kB);
    EXPECT_EQ(doc.body_appearances.at(kB).color, (Vec3f{0.86f, 0.76f, 0.50f})) << "the body material first";

    // A mark without an entry leaves reset nothing to rewrite, so it has to create the appearance.
    doc.body_appearance_overrides.insert(kC);
    reset_body_appearance(doc, kC);
    EXPECT_EQ(doc.body_appearances.at(kC), (Appearance{kBrass, 0.45f})) << "made from the default";
    EXPECT_FALSE(doc.custom_properties.contains("Material")) << "reporting nothing";
}

TEST(PartMaterialName, FollowsTheAssignmentOnlyWhileTheMaterialIsCustom) {
    struct Case {
        Material material;
        std::optional<std::string> assigned;
        std::string expected;
    } cases[] = {
        {material::Oak{}, std::nullopt, "Oak"},    {material::Custom{1.0}, "Resin", "Resin"},
        {material::Custom{1.0}, "Gone", "Custom"}, {material::Custom{1.0}, std::nullopt, "Custom"},
        {material::Abs{}, "Resin", "ABS"},
    };
    for (const Case& c : cases) {
        Document doc = part_of(c.material);
        doc.custom_materials = {{"Resin", {0.1f, 0.2f, 0.3f}, 1.1}};
        doc.assigned_custom_material = c.assigned;
        EXPECT_EQ(part_material_name(doc), c.expected);
    }
}

TEST(CustomMaterials, NormalisedOnAddAndRefusedWhenBlankBadOrTaken) {
    Document doc = new_part_document("Part1");
    ASSERT_TRUE(add_custom_material(doc, {" \tCarbon \n", {1.5f, kNaN, 0.4f}, 1.6}));
    // Normalising comes before storing: tabs and newlines are trimmed like spaces, and {1.5, NaN,
    // 0.4} is kept as {1, 0.55, 0.4}.
    EXPECT_EQ(doc.custom_materials.back(), (CustomMaterial{"Carbon", {1.0f, 0.55f, 0.4f}, 1.6}));

    // Names are trimmed before they are checked, so a blank name counts as empty and "  Carbon "
    // as taken. A bad density is refused here, not turned into 0 as it is in the table rows.
    struct Case {
        CustomMaterial candidate;
        const char* why;
    } refused[] = {
        {{"Carbon", {}, 2.0}, "same name"},
        {{"  Carbon ", {}, 2.0}, "same trimmed name"},
        {{"", {}, 2.0}, "empty name"},
        {{" \t ", {}, 2.0}, "blank name"},
        {{"Foam", {}, 0.0}, "zero density"},
        {{"Foam", {}, -1.0}, "negative density"},
        {{"Foam", {}, std::nan("")}, "not-a-number density"},
        {{"Foam", {}, INFINITY}, "infinite density"},
    };
    const Document before = doc;
    for (const Case& c : refused) {
        EXPECT_FALSE(add_custom_material(doc, c.candidate)) << c.why;
        EXPECT_EQ(doc, before) << c.why;
    }
    EXPECT_TRUE(add_custom_material(doc, {"carbon", {}, 2.0})) << "names compare byte for byte";
}

TEST(CustomMaterials, LookupsUseTheStoredNameTheTableTheTrimmedOne) {
    Document doc = new_part_document("Part1");
    doc.custom_materials = {{" Gel ", {0.3f, 0.3f, 0.3f}, 1.0}};  // as a file may hold it
    EXPECT_EQ(material_choices(doc).back().name, "Gel");
    // The table shows "Gel", but the lookup compares with the stored " Gel ". A name read from a
    // table row may therefore not find its entry.
    EXPECT_FALSE(set_custom_material(doc, "Gel"));
    EXPECT_TRUE(set_custom_material(doc, " Gel "));
    EXPECT_EQ(part_material_name(doc), " Gel ");
}

TEST(CustomMaterials, TheAssignedOneCannotBeRemoved) {
    Document doc = new_part_document("Part1");
    for (const char* name : {"A", "B", "C"}) ASSERT_TRUE(add_custom_material(doc, {name, {}, 1.0}));
    ASSERT_TRUE(set_custom_material(doc, "B"));
    const Document before = doc;
    // B is in use by the part and Z does not exist. Both removals return an empty result and
    // change nothing.
    EXPECT_FALSE(remove_custom_material(doc, "B"));
    EXPECT_FALSE(remove_custom_material(doc, "Z"));
    EXPECT_EQ(doc, before);

    // A stock material clears the assignment, which is what allows B to be removed next.
    set_part_material(doc, material::Steel{});
    const std::optional<CustomMaterial> removed = remove_custom_material(doc, "B");
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->name, "B");
    ASSERT_EQ(doc.custom_materials.size(), 2u);
    // Removal closes the gap and keeps the order of the remaining entries, so C moves up to index
    // 1.
    EXPECT_EQ(doc.custom_materials[0].name, "A");
    EXPECT_EQ(doc.custom_materials[1].name, "C");
}

}  // namespace
}  // namespace cad
