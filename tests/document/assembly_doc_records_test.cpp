// The assembly document's records in their file forms:
// - a document with every member set survives write then read unchanged, its value tree equals
//   the file text read as a plain tree, and its deep copy equals it;
// - the pattern instance id's form, and a part path that is not UTF-8;
// - each record's object and array forms: what may be left off, and the texts of its refusals.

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
#include "support/fixed_ids.h"
#include "support/seeded_ids.h"

namespace cad {
namespace {

using json::JsonValue;
using test::fixed_id;

// A document with every member of every record set to something other than its default.
AssemblyDoc full_document() {
    // fixed_id puts its first argument in the id's first byte and its second in the last one, so
    // m1 (0x30, 3) is written as 30000000-0000-0000-0000-000000000003. Distinct values at both
    // ends make a swapped or shortened id visible in the expected texts below.
    const auto c1 = fixed_id<ComponentId>(0x10, 1), c2 = fixed_id<ComponentId>(0x20, 2);
    const auto m1 = fixed_id<MateId>(0x30, 3), m2 = fixed_id<MateId>(0x40, 4);
    AssemblyDoc doc = new_assembly_document("Gearbox");
    doc.meta.description = "two shafts";
    doc.custom_properties = {{"Project", "K-7"}, {"Revision", "B"}};
    // All fourteen members are named here, the number the refusal texts give for
    // ComponentInstance. A member added to the record later takes its default here without any
    // failure, so it must be set by hand to be covered. The rotation is a quarter turn about z,
    // with the scalar part last. The roughness 0.3f has no exact binary form, unlike the colour
    // channels, which matters where the two trees are compared.
    doc.components.push_back(ComponentInstance{
        .id = c1,
        .name = "Housing",
        .part_path = {"../parts/housing.cadpart"},
        .transform = {{0, 0, 0.7071067811865476, 0.7071067811865476}, {10, -2.5, 0.125}},
        .fixed = true,
        .custom_properties = {{"Material", "Aluminum"}},
        .visible = false,
        .suppressed = true,
        .appearance = Appearance{{0.25f, 0.5f, 0.75f}, 0.3f},
        .display_mode = ComponentDisplayMode::Wireframe,
        .transparent = true,
        .configuration = "Short",
        .flexible = true,
        .flexible_poses = {{c2, Transform{{1, 0, 0, 0}, {1, 2, 3}}}},
    });
    // This component keeps its defaults apart from id, name and path, so the round trip also
    // covers optional members that hold nothing. Its path is absolute where the first one climbs
    // out of its folder; both must come back as spelled.
    doc.components.push_back(ComponentInstance{.id = c2, .name = "Shaft", .part_path = {"/abs/shaft.cadasm"}});
    const EntityRef plane{MateEntityKind::Plane, "face:7"};
    const EntityRef cylinder{MateEntityKind::Cylinder, "cyl:2"};
    // The mate is a gear, yet it also carries slot, screw, hinge and rack data: the file form
    // keeps each member whatever the kind is. Designated initialisers have to follow declaration
    // order, so this list also shows the order of the nineteen elements in the array form, from id
    // at position 0 to slot at position 18.
    doc.mates.push_back(MateDef{
        .id = m1,
        .name = "Gear1",
        .kind = mate_kind::Gear{3.5, true},
        .a = {c1, plane},
        .b = {c2, cylinder},
        .suppressed = true,
        .min = -1.5,
        .max = 20,
        .a2 = EntityRef{MateEntityKind::Axis, "axis:1"},
        .b2 = EntityRef{MateEntityKind::Point, "pt:4"},
        .mirror_plane = MateSide{ASSEMBLY_ORIGIN_ID, EntityRef{MateEntityKind::Plane, "asm-origin:xy"}},
        .lock_transform = Transform{{0, 1, 0, 0}, {4, 5, 6}},
        .alignment = MateAlignment::AntiAligned,
        .lock_rotation = RotationLock{{0.5, 0.5, 0.5, 0.5}},
        .gear_reference = GearReference{{0, 0, 0, 1}, {0, 0, 1, 0}, 0.75},
        .rack_pinion_reference = RackPinionReference{{1, 0, 0, 0}, {7, 8, 9}, -0.25},
        .screw_reference = ScrewReference{{0, 1, 0, 0}, {1, 1, 1}, 2},
        .hinge_reference = HingeReference{{0, 0, -1, 0}},
        .slot = SlotDef{{0, 0, 0}, {1, 0, 0}, 40, {0, 0, 1}},
    });
    // Here the kind holds a second tagged value inside it, the slot mode with its distance, so the
    // nested form is written and read too. The optional members are left empty, in contrast to the
    // first mate.
    doc.mates.push_back(MateDef{.id = m2,
                                .name = "Slot1",
                                .kind = mate_kind::Slot{slot_mode::AlongDistance{12.5}},
                                .a = {c2, cylinder},
                                .b = {c1, plane},
                                .alignment = MateAlignment::Aligned});
    // The step names c2 twice on purpose. Its components are a list, so the repeat must survive
    // the round trip, unlike the suppressed components of a configuration, where equal ids fall
    // together. The negative distance must keep its sign.
    doc.exploded_view = ExplodedView{{ExplodedStep{"Lift", {c2, c2}, {0, 0, 5}, -10}}, true};
    // One pattern of each kind, so that each kind's definition is written and read. The tests
    // below pick them by position: 0 is the linear one and 1 the circular one.
    doc.patterns = {
        ComponentPattern{fixed_id<PatternId>(0x50), "Row", c2, LinearPatternDef{{0, 0, 2}, 10, 3}},
        ComponentPattern{fixed_id<PatternId>(0x51), "Ring", c2, CircularPatternDef{{10, 0, 0}, {0, 0, 1}, 180, 2}},
        ComponentPattern{fixed_id<PatternId>(0x52), "Mirror", c1, MirrorPatternDef{{1, 2, 3}, {0, 1, 0}}},
    };
    doc.named_views["Front"] = NamedView{{0, 0, 0}, {0, -100, 0}, {0, 0, 1}, NamedViewProjection::Orthographic, 0.5};
    // The members are given by position. The second and the last both pair a component with a
    // bool, so they differ here in component and in value: a reader that mixed them up would not
    // give back an equal document.
    doc.display_states["Review"] = AssemblyDisplayState{
        "Review", {{c1, false}}, {{c2, Vec3f{1.0f, 0.5f, 0.0f}}}, {{c1, ComponentDisplayMode::Shaded}}, {{c2, true}}};
    doc.active_display_state = "Review";
    // An empty configuration next to a filled one shows that an entry with nothing suppressed is
    // kept under its name and not dropped as empty.
    doc.configurations["Default"] = AssemblyConfiguration{};
    doc.configurations["Light"] = AssemblyConfiguration{{c1}, {m1, m2}};
    doc.active_configuration = "Light";
    return doc;
}

// The document goes to text, back to a record and to text again, then to a value tree that is
// compared with the same text. The ASSERT lines guard the dereferences after them: a failed result
// has no value to read.
TEST(AssemblyDocJson, EveryMemberSurvivesWriteThenRead) {
    const AssemblyDoc doc = full_document();
    auto text = assembly_to_pretty_text(doc);
    ASSERT_TRUE(text) << text.error().message;
    auto back = assembly_from_text(*text);
    ASSERT_TRUE(back) << back.error().to_string();
    EXPECT_EQ(*back, doc);
    // Writing the read document once more must give the same characters, which also pins what
    // record equality cannot show, such as key order, spacing and number form.
    auto again = assembly_to_pretty_text(*back);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *text);

    // The value tree holds, key for key, what the file holds: the file text read as a plain tree
    // (32-bit colours aside, which the tree widens exactly and the file writes in their own
    // shortest form).
    auto value = assembly_to_value(doc);
    ASSERT_TRUE(value);
    auto file_tree = json::parse_text<JsonValue>(*text);
    ASSERT_TRUE(file_tree) << file_tree.error().to_string();
    // The pointers make the erasing act on the two trees themselves, so the comparison after the
    // loop sees them without these keys. The roughness 0.3f shows why: the tree holds it widened
    // to about 0.3000000119, while the file says 0.3, which reads back as a different double.
    for (JsonValue* tree : {&*value, &*file_tree}) {
        (*tree)["components"][0].erase("appearance");
        (*tree)["display_states"]["Review"].erase("color_overrides");
    }
    EXPECT_EQ(*value, *file_tree);
    // A record converted alone must equal its part of the whole document's tree, so callers may
    // use either route and compare the results.
    EXPECT_EQ((*value)["mates"][0], *mate_record_to_json(doc.mates[0]));
    EXPECT_EQ((*value)["patterns"][1], *component_pattern_to_json(doc.patterns[1]));
    EXPECT_EQ((*value)["patterns"][0]["kind"],
              JsonValue::parse(R"({"Linear":{"direction":[0.0,0.0,2.0],"spacing":10.0,"count":3}})"));
    // The ids appear as text in the order m1, m2.
    EXPECT_EQ((*value)["configurations"]["Light"]["suppressed_mates"],
              JsonValue::parse(R"(["30000000-0000-0000-0000-000000000003","40000000-0000-0000-0000-000000000004"])"));

    // The undo copy is the same document.
    EXPECT_EQ(clone_assembly_document(doc), doc);

    // Comparisons by value see the order of lists.
    AssemblyDoc swapped = doc;
    // Only the places of the two components change, and no member does, so the inequality can come
    // from nothing but list order.
    std::swap(swapped.components[0], swapped.components[1]);
    EXPECT_NE(*assembly_to_value(swapped), *assembly_to_value(doc));
}

// The id is written through the generic json::to_value and read from compact text, so both
// directions meet the same object form. A bare number is refused, and the message names the record
// that was expected.
TEST(AssemblyDocJson, PatternInstanceIdForm) {
    const PatternInstanceId instance{fixed_id<PatternId>(0xab, 0xcd), 2};
    auto value = json::to_value(instance);
    ASSERT_TRUE(value);
    EXPECT_EQ(*value, JsonValue::parse(R"({"pattern":"ab000000-0000-0000-0000-0000000000cd","index":2})"));
    auto back = json::parse_text<PatternInstanceId>(json::to_compact_text(*value));
    ASSERT_TRUE(back) << back.error().to_string();
    EXPECT_EQ(*back, instance);
    auto wrong = json::parse_text<PatternInstanceId>("5");
    ASSERT_FALSE(wrong);
    EXPECT_EQ(wrong.error().message, "invalid type: integer `5`, expected struct PatternInstanceId");
}

TEST(AssemblyDocJson, PartPathMustBeUtf8) {
    AssemblyDoc doc = new_assembly_document("A");
    // The byte 0xff cannot occur in UTF-8. The dot after it also ends the hex escape; a hex digit
    // in that place, such as the c of cadpart, would be read as part of the escape.
    doc.components.push_back({.id = fixed_id<ComponentId>(1), .part_path = {std::string("bad\xff.cadpart")}});
    auto value = assembly_to_value(doc);
    // One bad path makes the conversion of the whole document fail; the byte is neither replaced
    // nor dropped. The text form below must fail as well.
    ASSERT_FALSE(value);
    EXPECT_EQ(value.error().message, "path contains invalid UTF-8 characters");
    EXPECT_FALSE(assembly_to_pretty_text(doc));
}

// The message of the reader's refusal, or "" when the text reads.
template <class T>
std::string refusal(std::string_view text) {
    // The value that was read is thrown away, so an empty result only says that the text was
    // accepted. What it was read as is checked separately at the end of the next test.
    auto read = json::parse_text<T>(text);
    return read ? std::string() : read.error().message;
}

TEST(AssemblyDocJson, RecordFormsAndRefusals) {
    // These fragments are spliced into the texts below, so they must be valid themselves: a
    // mistake in one would change the refusal of each case that uses it.
    const std::string meta = R"({"name": "A", "description": ""})";
    const std::string transform = "[[0, 0, 0, 1], [1, 2, 3]]";
    // A mate side in array form: the component id, then the entity as kind and signature. In the
    // mate case with the bad alignment, `true` is suppressed at position 5, and the six nulls fill
    // positions 6 to 11 (min, max, a2, b2, mirror_plane, lock_transform), which puts "Aligned" at
    // position 12, the alignment.
    const std::string side = R"(["01000000-0000-4000-8000-000000000001", ["plane", "f"]])";
    struct Case {
        std::string got;
        std::string expected;
    };
    // The number in "invalid length" for a record is the position of the first required member
    // that is absent, not the count of elements given. `[meta]` has one element but reports 2:
    // custom_properties at position 1 may be left off, components at position 2 may not. A key
    // must match in case as well, so "Components" is passed over and `components` counts as
    // missing. Variant names differ between records too: display modes are lower case in the file,
    // although the C++ names are not.
    const std::vector<Case> cases{
        // The document: `meta` and `components` are required, the rest may be left off the end.
        {refusal<AssemblyDoc>("[]"), "invalid length 0, expected struct AssemblyDoc with 11 elements"},
        {refusal<AssemblyDoc>("[" + meta + "]"), "invalid length 2, expected struct AssemblyDoc with 11 elements"},
        {refusal<AssemblyDoc>("[" + meta + ", {}, []]"), ""},
        {refusal<AssemblyDoc>("5"), "invalid type: integer `5`, expected struct AssemblyDoc"},
        // An optional member given as null still counts as given.
        {refusal<AssemblyDoc>(R"({"meta": )" + meta +
                              R"(, "components": [], "active_configuration": null, "active_configuration": "X"})"),
         "duplicate field `active_configuration`"},
        {refusal<AssemblyDoc>(R"({"meta": )" + meta + R"(, "Components": []})"), "missing field `components`"},
        // A component: four required members, then anything may be left off.
        {refusal<ComponentInstance>(R"(["01000000-0000-4000-8000-000000000001", "C", "c.cadpart"])"),
         "invalid length 3, expected struct ComponentInstance with 14 elements"},
        {refusal<ComponentInstance>(R"(["01000000-0000-4000-8000-000000000001", "C", "c.cadpart", )" + transform + "]"),
         ""},
        {refusal<ComponentInstance>(R"({"id": "01000000-0000-4000-8000-000000000001", "name": "C", "part_path": "c",
            "transform": )" + transform +
                                    R"(, "display_mode": "Wireframe"})"),
         "unknown variant `Wireframe`, expected one of `shaded`, `shaded_with_edges`, `wireframe`"},
        // A mate: six required members.
        {refusal<MateDef>(R"(["02000000-0000-4000-8000-000000000002", "M", "lock", )" + side + ", " + side + "]"),
         "invalid length 5, expected struct MateDef with 19 elements"},
        {refusal<MateDef>(R"(["02000000-0000-4000-8000-000000000002", "M", "lock", )" + side + ", " + side + ", true]"),
         ""},
        {refusal<MateDef>(R"(["02000000-0000-4000-8000-000000000002", "M", "lock", )" + side + ", " + side +
                          R"(, true, null, null, null, null, null, null, "Aligned"])"),
         "unknown variant `Aligned`, expected one of `closest`, `aligned`, `anti_aligned`"},
        {refusal<EntityRef>(R"({"kind": "edge", "signature": "e"})"),
         "unknown variant `edge`, expected one of `plane`, `axis`, `cylinder`, `point`"},
        {refusal<GearReference>("[[0, 0, 0, 1]]"), "invalid length 1, expected struct GearReference with 3 elements"},
        {refusal<HingeReference>("{}"), "missing field `relative_rotation`"},
        {refusal<HingeReference>("[]"), "invalid length 0, expected struct HingeReference with 1 element"},
        {refusal<RotationLock>("[]"), "invalid length 0, expected struct RotationLock with 1 element"},
        {refusal<RotationLock>(R"({"relative_rotation": [0, 0, 1]})"),
         "invalid length 3, expected an array of length 4"},
        {refusal<SlotDef>("true"), "invalid type: boolean `true`, expected struct SlotDef"},
        // Placements, display states and configurations.
        {refusal<Transform>("{}"), "missing field `rotation`"},
        {refusal<Transform>("[[0, 0, 0, 1]]"), "invalid length 1, expected struct Transform with 2 elements"},
        {refusal<AssemblyDisplayState>("{}"), "missing field `name`"},
        {refusal<AssemblyDisplayState>("[]"), "invalid length 0, expected struct AssemblyDisplayState with 5 elements"},
        {refusal<AssemblyDisplayState>(R"(["S"])"), ""},
        {refusal<AssemblyDisplayState>(
             R"({"name": "S", "display_modes": {"01000000-0000-4000-8000-000000000001": "Shaded"}})"),
         "unknown variant `Shaded`, expected one of `shaded`, `shaded_with_edges`, `wireframe`"},
        {refusal<AssemblyConfiguration>("[]"), ""},
        {refusal<AssemblyConfiguration>("{}"), ""},
        {refusal<AssemblyConfiguration>("5"), "invalid type: integer `5`, expected struct AssemblyConfiguration"},
        // The exploded view: only `exploded` may be left out.
        {refusal<ExplodedView>(R"({"exploded": true})"), "missing field `steps`"},
        {refusal<ExplodedView>("[[]]"), ""},
        {refusal<ExplodedView>("[]"), "invalid length 0, expected struct ExplodedView with 2 elements"},
        {refusal<ExplodedStep>(R"({"distance": 1})"), "missing field `name`"},
        {refusal<ExplodedStep>(R"(["S", [], [0, 0, 1]])"),
         "invalid length 3, expected struct ExplodedStep with 4 elements"},
        // Patterns: every member required; a kind always carries its definition.
        {refusal<ComponentPattern>(
             R"(["50000000-0000-4000-8000-000000000005", "Row", "01000000-0000-4000-8000-000000000001"])"),
         "invalid length 3, expected struct ComponentPattern with 4 elements"},
        {refusal<ComponentPattern>(R"({"id": "50000000-0000-4000-8000-000000000005", "name": "Row",
            "seed": "01000000-0000-4000-8000-000000000001", "kind": "Linear"})"),
         "invalid type: unit variant, expected newtype variant"},
    };
    // EXPECT lets the loop go on after a mismatch, so one run reports each wrong message. The
    // printed index counts from 0 in table order.
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(cases[i].got, cases[i].expected) << "case " << i;

    // What was left out reads as in a new record.
    auto state = json::parse_text<AssemblyDisplayState>(R"(["S"])");
    ASSERT_TRUE(state);
    EXPECT_EQ(*state, AssemblyDisplayState{.name = "S"});
    // The step is given in array form inside an object, so the two forms may be mixed at different
    // levels. Leaving out `exploded` gives false.
    auto view = json::parse_text<ExplodedView>(R"({"steps": [["Lift", [], [0, 0, 0], 5]]})");
    ASSERT_TRUE(view) << view.error().to_string();
    EXPECT_FALSE(view->exploded);
    // The outer parentheses are needed because the preprocessor does not treat braces as grouping
    // and would split the macro's arguments at the commas.
    EXPECT_EQ(view->steps.at(0), (ExplodedStep{"Lift", {}, {0, 0, 0}, 5}));
    auto configuration = json::parse_text<AssemblyConfiguration>(
        R"([["01000000-0000-4000-8000-000000000001", "01000000-0000-4000-8000-000000000001"]])");
    ASSERT_TRUE(configuration);
    // The same id given twice is accepted and kept once. The second list was left off the end of
    // the array and reads as empty.
    EXPECT_EQ(configuration->suppressed_components.size(), 1u);
    EXPECT_TRUE(configuration->suppressed_mates.empty());
}

}  // namespace
}  // namespace cad
