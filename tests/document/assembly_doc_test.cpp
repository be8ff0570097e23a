// The assembly document model and its JSON forms:
// - a new document and a new component hold the values every later edit starts from, and a new
//   document's file and value forms write both active fields as null and every list and map empty;
// - lookups scan in list order and the first equal id wins;
// - the stored default appearance is cleared on normalisation, any other appearance kept;
// - the value forms of the document-wide records (meta, named views, appearances);
// - the keys of the part documents the components use.
// The reader's defaults, refusals and left-out members are in assembly_doc_read_test.cpp, the
// records' full round trip and their object and array forms in assembly_doc_records_test.cpp.

#include "document/assembly_doc.h"
#include "document/undo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assembly_doc_text.h"
#include "document/assembly_doc_json.h"
#include "document/document_json.h"
#include "json/io.h"
#include "json/value.h"
#include "support/description_check.h"
#include "support/fixed_ids.h"
#include "support/seeded_ids.h"

namespace cad {
namespace {

using json::JsonValue;
using test::fixed_id;

// Each call returns a list of problem texts for the type's JSON description, and an empty list
// means none were found. A record with a new JSON form has to be added here by hand to be checked.
TEST(AssemblyDocJson, DescriptionsAreSound) {
    std::vector<std::vector<std::string>> all{
        json::description_problems<AssemblyDoc>(),
        json::description_problems<ComponentInstance>(),
        json::description_problems<MateDef>(),
        json::description_problems<MateKind>(),
        json::description_problems<SlotMode>(),
        json::description_problems<ComponentPattern>(),
        json::description_problems<ComponentPatternKind>(),
        json::description_problems<ExplodedView>(),
        json::description_problems<AssemblyDisplayState>(),
        json::description_problems<AssemblyConfiguration>(),
        json::description_problems<PatternInstanceId>(),
    };
    // The IsEmpty matcher prints the contents on failure, so the problem texts themselves appear
    // in the test output.
    for (const auto& problems : all) EXPECT_THAT(problems, testing::IsEmpty());
}

TEST(AssemblyDoc, NewDocumentAndComponentDefaults) {
    // The seeded source has to exist before new_component_instance makes its id. It is what lets
    // the test compare that id with a known value instead of a random one.
    test::SeededIds ids;
    AssemblyDoc doc = new_assembly_document("Assembly1");
    EXPECT_EQ(doc.meta.name, "Assembly1");
    EXPECT_EQ(doc.meta.description, "");
    // Comparing with a default record that differs only in its name covers the remaining members
    // at once, including ones added later.
    AssemblyDoc expected;
    expected.meta.name = "Assembly1";
    EXPECT_EQ(doc, expected);
    EXPECT_FALSE(doc.exploded_view.exploded);

    const ComponentId id = new_component_instance(doc, "Bolt<1>", RelativePath{"parts/bolt.cadpart"});
    // The component has been appended to the document by the call, which returns only its id. This
    // check must stop the test on failure, because the next line takes a reference to element 0.
    ASSERT_EQ(doc.components.size(), 1u);
    const ComponentInstance& c = doc.components[0];
    EXPECT_EQ(c.id, id);
    EXPECT_EQ(id.bytes(), test::SeededIds::nth(1, 0));
    EXPECT_EQ(c.name, "Bolt<1>");  // used as given
    EXPECT_EQ(c.part_path.path, "parts/bolt.cadpart");
    // The identity rotation has its scalar part last, as {0, 0, 0, 1}. A value-initialised {0, 0,
    // 0, 0} would be no rotation at all.
    EXPECT_EQ(c.transform.rotation, (Quat{0, 0, 0, 1}));
    EXPECT_EQ(c.transform.translation, (Vec3{0, 0, 0}));
    EXPECT_TRUE(c.visible);
    EXPECT_FALSE(c.fixed || c.suppressed || c.transparent || c.flexible);
    EXPECT_TRUE(c.custom_properties.empty() && c.flexible_poses.empty());
    // The optionals are tested for holding a value, not for what they hold: an absent
    // configuration is different from one with an empty name.
    EXPECT_FALSE(c.appearance || c.display_mode || c.configuration);

    // The origin's id is pinned as text because mates can name it as a component, for example in a
    // mirror plane, and so it ends up in saved files. With another value, those saved references
    // would no longer match it.
    EXPECT_EQ(ASSEMBLY_ORIGIN_ID.to_string(), "8e7c4a5f-0a5e-4b00-8000-a5e000000001");
}

// Two components share an id here, so nothing in the document stops duplicates, and the lookup has
// to settle which one it returns.
TEST(AssemblyDoc, LookupsFindTheFirstEqualIdInListOrder) {
    AssemblyDoc doc = new_assembly_document("A");
    const auto cid = fixed_id<ComponentId>(1);
    doc.components.push_back({.id = cid, .name = "first"});
    doc.components.push_back({.id = cid, .name = "second"});
    const auto mid = fixed_id<MateId>(2);
    // An unrelated mate comes first, so a lookup that simply returned the front of the list would
    // fail.
    doc.mates.push_back({.id = fixed_id<MateId>(3), .name = "other"});
    doc.mates.push_back({.id = mid, .name = "wanted"});
    const auto pid = fixed_id<PatternId>(4);
    doc.patterns.push_back({.id = pid, .name = "row"});

    ASSERT_NE(find_component(doc, cid), nullptr);
    EXPECT_EQ(find_component(doc, cid)->name, "first");
    // An id that is not in the list gives a null pointer, which callers have to check before use.
    EXPECT_EQ(find_component(doc, fixed_id<ComponentId>(9)), nullptr);
    ASSERT_NE(find_mate(doc, mid), nullptr);
    EXPECT_EQ(find_mate(doc, mid)->name, "wanted");
    EXPECT_EQ(find_mate(doc, fixed_id<MateId>(9)), nullptr);
    ASSERT_NE(find_component_pattern(doc, pid), nullptr);
    EXPECT_EQ(find_component_pattern(doc, pid)->name, "row");
    EXPECT_EQ(find_component_pattern(doc, fixed_id<PatternId>(9)), nullptr);

    // The mutable lookups reach the stored record.
    find_component(doc, cid)->fixed = true;
    // The write through the returned pointer lands in the document itself and only in the first of
    // the two equal ids; the second stays as it was.
    EXPECT_TRUE(doc.components[0].fixed);
    EXPECT_FALSE(doc.components[1].fixed);
}

TEST(AssemblyDoc, NormalisationClearsOnlyTheDefaultAppearance) {
    struct Case {
        std::optional<Appearance> stored;
        bool kept;
    };
    // The first row is the default colour and roughness. The next three each depart from it in one
    // part only: roughness 0.5, one channel at 0.69, then a black colour with the default
    // roughness. Both parts must therefore match before an appearance is cleared. The last row has
    // none to begin with and must not gain one.
    const std::vector<Case> cases{
        {Appearance{{0.62f, 0.64f, 0.68f}, 0.45f}, false},
        {Appearance{{0.62f, 0.64f, 0.68f}, 0.5f}, true},
        {Appearance{{0.62f, 0.64f, 0.69f}, 0.45f}, true},
        {Appearance{{0.0f, 0.0f, 0.0f}, 0.45f}, true},
        {std::nullopt, false},
    };
    AssemblyDoc doc = new_assembly_document("A");
    // The ids start at 1 and follow the rows, so component i always belongs to case i. The cast is
    // needed because braces refuse a narrowing conversion from size_t.
    for (std::size_t i = 0; i < cases.size(); ++i)
        doc.components.push_back(
            {.id = fixed_id<ComponentId>(static_cast<std::uint8_t>(i + 1)), .appearance = cases[i].stored});
    normalize_component_appearance(doc);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(doc.components[i].appearance.has_value(), cases[i].kept);
        if (cases[i].kept) {
            // Being present is not enough: a kept appearance must also be unchanged.
            EXPECT_EQ(doc.components[i].appearance, cases[i].stored);
        }
    }
}

TEST(AssemblyDocJson, NewDocumentWritesActiveFieldsAsNullAndContainersEmpty) {
    const AssemblyDoc doc = new_assembly_document("Assembly1");
    auto text = assembly_to_pretty_text(doc);
    ASSERT_TRUE(text) << text.error().message;
    // The text is compared character for character, so key order, the indent of two spaces and the
    // missing newline at the end are part of the file form. The raw string has to stay at the left
    // margin, since spaces added there would enter the expected text.
    EXPECT_EQ(*text, R"({
  "meta": {
    "name": "Assembly1",
    "description": ""
  },
  "custom_properties": {},
  "components": [],
  "mates": [],
  "exploded_view": {
    "steps": [],
    "exploded": false
  },
  "patterns": [],
  "named_views": {},
  "display_states": {},
  "active_display_state": null,
  "configurations": {},
  "active_configuration": null
})");

    auto value = assembly_to_value(doc);
    ASSERT_TRUE(value);
    // This side is parsed before it is compared, so its line breaks and spacing carry no meaning,
    // unlike in the text above.
    EXPECT_EQ(*value, JsonValue::parse(R"({"meta":{"name":"Assembly1","description":""},"custom_properties":{},
        "components":[],"mates":[],"exploded_view":{"steps":[],"exploded":false},"patterns":[],"named_views":{},
        "display_states":{},"active_display_state":null,"configurations":{},"active_configuration":null})"));

    auto back = assembly_from_text(*text);
    ASSERT_TRUE(back) << back.error().to_string();
    EXPECT_EQ(*back, doc);
}

TEST(AssemblyDocJson, DocumentRecordValues) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The members are target, eye, up, projection and the field of view, in that order. JSON has
    // no NaN, so the last one shows what is written for a number it cannot express.
    const NamedView view{{1, 2, 3}, {0, -100, 0}, {0, 0, 1}, NamedViewProjection::Orthographic, nan};
    // Keys in byte order whatever the declaration order; NaN as null.
    EXPECT_EQ(json::to_compact_text(named_view_to_json_value(view)),
              R"({"eye":[0.0,-100.0,0.0],"fov_y":null,"projection":"Orthographic","target":[1.0,2.0,3.0],)"
              R"("up":[0.0,0.0,1.0]})");
    EXPECT_EQ(named_view_projection_to_json_value(NamedViewProjection::Perspective), "Perspective");
    // The roughness is a 32-bit float widened to a double: 0.1f becomes 0.10000000149011612, not
    // 0.1. The colour channels are exact in both widths and look the same.
    EXPECT_EQ(appearance_to_json(Appearance{{1.0f, 0.5f, 0.25f}, 0.1f}),
              JsonValue::parse(R"({"color":[1.0,0.5,0.25],"roughness":0.10000000149011612})"));
    EXPECT_EQ(document_meta_to_json_value(DocumentMeta{"Frame", ""}),
              JsonValue::parse(R"({"name":"Frame","description":""})"));
}

// A key is a part's path together with its configuration. The same file in two configurations
// gives two keys, while two spellings of one path give a single key.
TEST(AssemblyDoc, ComponentPartKeys) {
    auto component = [](std::string path, std::optional<std::string> configuration) {
        // The ids are left at their default and are equal in the four components, which shows that
        // the keys do not depend on them.
        return ComponentInstance{.part_path = {std::move(path)}, .configuration = std::move(configuration)};
    };
    const std::vector<ComponentInstance> components{
        component("parts/bolt.cadpart", std::nullopt),
        component("parts/bolt.cadpart", "Long"),
        component("parts/spare/../bolt.cadpart", std::nullopt),  // the first one again
        component("/lib/nut.cadpart", std::nullopt),
    };
    ComponentPartKeys saved;
    // The path given is that of the assembly file, and relative parts are resolved against its
    // folder: parts/bolt.cadpart becomes /work/asm/parts/bolt.cadpart. The third component's `..`
    // is folded away to the same path, so four components give three keys. The absolute path stays
    // as it is.
    component_part_keys(components, std::filesystem::path("/work/asm/frame.cadasm"), saved);
    EXPECT_EQ(saved, (ComponentPartKeys{{"/work/asm/parts/bolt.cadpart", std::nullopt},
                                        {"/work/asm/parts/bolt.cadpart", "Long"},
                                        {"/lib/nut.cadpart", std::nullopt}}));

    // Never saved: the relative paths stay relative. Keys already held are kept.
    ComponentPartKeys unsaved{{"old.cadpart", std::nullopt}};
    component_part_keys(components, std::nullopt, unsaved);
    // The call adds to the keys passed in and does not clear them, so a caller can collect over
    // several calls. The `..` is folded away here too, even with no folder to resolve against: one
    // old key and three new ones.
    EXPECT_EQ(unsaved, (ComponentPartKeys{{"old.cadpart", std::nullopt},
                                          {"parts/bolt.cadpart", std::nullopt},
                                          {"parts/bolt.cadpart", "Long"},
                                          {"/lib/nut.cadpart", std::nullopt}}));
}

}  // namespace
}  // namespace cad
