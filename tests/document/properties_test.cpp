// Part properties and "$PRP:" references: the resolver's one syntax (whole text, exact prefix,
// name taken verbatim, a missing name giving the empty text), the summary defaults that never
// override a stored entry (empty ones included) with the exact "Tolerances" bytes, the assembly
// summary without "Material", the revision table driving "Revision", and the material edits
// feeding the "Material" a reference resolves to.
#include "document/properties.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "document/materials.h"
#include "document/properties.h"
#include "support/property_edits.h"

namespace cad {
namespace {

using Properties = std::map<std::string, std::string>;
using test::PropertyTexts;
using test::resolve_part_property_reference;
using test::resolve_property_references_in_record;

TEST(PropertyReferences, OnlyTheWholeTextWithTheExactPrefixIsAReference) {
    // " Material" and the empty name are stored on purpose: trimming the name, or treating an
    // empty one as missing, would give a different answer. "Empty" shows that a stored empty text
    // and a missing name resolve alike.
    const Properties props{{"Material", "Brass"}, {" Material", "spaced"}, {"", "unnamed"}, {"Empty", ""}};
    struct Case {
        std::string text;
        std::string expected;
    } cases[] = {
        {"$PRP:Material", "Brass"},
        {"$PRP:material", ""},  // names are case-sensitive; missing gives the empty text
        {"$PRP:Missing", ""},
        {"$PRP:Empty", ""},
        {"$PRP: Material", "spaced"},  // the name is not trimmed
        {"$PRP:Material ", ""},
        {"$PRP:", "unnamed"},  // five bytes: the empty name
        {"$PRP", "$PRP"},
        {"$prp:Material", "$prp:Material"},
        {"$PRP :Material", "$PRP :Material"},
        {" $PRP:Material", " $PRP:Material"},
        {"Made of $PRP:Material", "Made of $PRP:Material"},
        {"$PRP:Material$PRP:Material", ""},
        {"", ""},
        {"plain text", "plain text"},
    };
    // Everything after the first prefix is the name, so the doubled reference looks up
    // "Material$PRP:Material", which is not stored, and gives the empty text.
    for (const Case& c : cases) EXPECT_EQ(resolve_property_reference(c.text, props), c.expected) << c.text;
    // The empty name follows the same rule as others: with no entry stored under it, the result is
    // the empty text and not the reference itself.
    EXPECT_EQ(resolve_property_reference("$PRP:", Properties{}), "");

    // Each text of the record is resolved on its own, so references and plain texts can be mixed
    // and a missing name blanks only its own field.
    const PropertyTexts record{"$PRP:Material", "Rev A", "$PRP:Missing", "$PRP:", "$PRP"};
    EXPECT_EQ(resolve_property_references_in_record(record, props),
              (PropertyTexts{"Brass", "Rev A", "", "unnamed", "$PRP"}));
}

TEST(PropertyReferences, MaterialFollowsTheMaterialEdits) {
    Document doc = new_part_document("Part1");
    // A reference sees only stored properties, while the summary adds defaults for display. Until
    // an edit stores "Material", the two therefore give different answers for the same name.
    EXPECT_EQ(resolve_part_property_reference(doc, "$PRP:Material"), "") << "not stored before an edit";
    EXPECT_EQ(part_properties(doc).at("Material"), "Steel") << "but the summary has its default";
    set_part_material(doc, material::Brass{});
    EXPECT_EQ(resolve_part_property_reference(doc, "$PRP:Material"), "Brass");
    // The id is freshly made and belongs to no body of the document, yet the edit still replaces
    // the stored "Material".
    set_body_material(doc, BodyId(next_uuid()), material::Abs{});
    EXPECT_EQ(resolve_part_property_reference(doc, "$PRP:Material"), "ABS");
}

TEST(Summary, DefaultsFillOnlyMissingNames) {
    // The literals are split after \xB1 because a hex escape takes every hex digit that follows;
    // the 0 of "0.25" would otherwise become part of the escape.
    const std::string tolerances =
        ".XX = \xC2\xB1"
        "0.25 mm\n.XXX = \xC2\xB1"
        "0.1 mm";
    EXPECT_EQ(kDefaultTolerances, tolerances) << "U+00B1 in UTF-8, one line feed";

    Document doc = new_part_document("Bracket");
    doc.meta.description = "left side";
    // The stored empty Title must win over the document name "Bracket". Description and Material
    // are not stored, so they come from the metadata and the document's material.
    doc.custom_properties = {{"Title", ""}, {"Vendor", "Acme"}, {"Aardvark", "1"}};
    doc.material = material::Copper{};
    const Properties part = part_properties(doc);
    EXPECT_EQ(part, (Properties{{"Aardvark", "1"},
                                {"Description", "left side"},
                                {"Material", "Copper"},
                                {"Title", ""},
                                {"Tolerances", tolerances},
                                {"Vendor", "Acme"}}))
        << "an empty Title is kept";
    EXPECT_EQ(doc.custom_properties.size(), 3u) << "defaults are never stored";

    // Material and Tolerances are stored here and beat both "Steel" and the default tolerances,
    // while "T" and "D" fill the two names that are absent.
    const Properties stored{{"Material", "Oak"}, {"Tolerances", "none"}};
    EXPECT_EQ(collect_properties(PropertySummary::Part, stored, "T", "D", "Steel"),
              (Properties{{"Description", "D"}, {"Material", "Oak"}, {"Title", "T"}, {"Tolerances", "none"}}));
    EXPECT_EQ(collect_properties(PropertySummary::Assembly, {}, "Assembly1", "", "Steel"),
              (Properties{{"Description", ""}, {"Title", "Assembly1"}, {"Tolerances", tolerances}}))
        << "no Material default for assemblies";
    // This kind returns the stored entries unchanged: title, description and material are passed
    // in but ignored, so an empty store gives an empty result.
    EXPECT_EQ(collect_properties(PropertySummary::PropertiesOnly, stored, "T", "D", "Steel"), stored);
    EXPECT_TRUE(collect_properties(PropertySummary::PropertiesOnly, {}, "T", "D", "Steel").empty());
}

TEST(Revisions, TheLastRowNamesTheRevisionAnEmptyTableRemovesIt) {
    Document doc = new_part_document("Part1");
    // The table owns this property: a value typed by hand is overwritten as soon as rows are set.
    doc.custom_properties["Revision"] = "typed by hand";
    set_revision_table(doc, {{.rev = "A", .description = "first"}, {.rev = "B", .description = "second"}});
    EXPECT_EQ(custom_property(doc, "Revision"), "B");
    ASSERT_EQ(doc.revision_table.size(), 2u);

    set_revision_table(doc, {{.rev = "C"}});
    EXPECT_EQ(doc.revision_table, (std::vector<RevisionRow>{{.rev = "C"}})) << "old rows are discarded";
    EXPECT_EQ(custom_property(doc, "Revision"), "C");

    // With no last row to name a revision the entry is erased, not set to an empty text. A
    // "$PRP:Revision" reference would read the same either way, but an empty entry would still be
    // listed.
    set_revision_table(doc, {});
    EXPECT_TRUE(doc.revision_table.empty());
    EXPECT_FALSE(custom_property(doc, "Revision"));
    set_revision_table(doc, {});  // nothing to remove
    EXPECT_TRUE(doc.custom_properties.empty());
}

TEST(CustomProperties, LookupAndRemovalReportAbsence) {
    Document doc = new_part_document("Part1");
    // Names that differ only in case are separate entries, so "FINISH" finds neither and removing
    // "Finish" leaves "finish" alone.
    doc.custom_properties = {{"Finish", "anodised"}, {"finish", "lower"}};
    EXPECT_EQ(custom_property(doc, "Finish"), "anodised");
    EXPECT_FALSE(custom_property(doc, "FINISH"));
    // Removal hands back the removed value; a second removal finds nothing and returns an empty
    // optional, which tells absence apart from an empty text.
    EXPECT_EQ(remove_custom_property(doc, "Finish"), "anodised");
    EXPECT_FALSE(remove_custom_property(doc, "Finish"));
    EXPECT_EQ(doc.custom_properties, (Properties{{"finish", "lower"}}));
}

}  // namespace
}  // namespace cad
