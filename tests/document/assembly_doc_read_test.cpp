// The assembly document's reader, record by record:
// - its defaults (visible, free, closest, no display mode) and its refusals (the first missing
//   required member of a mate or document, by name);
// - the enumeration forms of mate kinds and slot modes, written and read, with their errors;
// - which mate and component members are left out when absent, and the key order of the value form.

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

// A document text with one component and one mate whose members are given verbatim.
std::string document_with(std::string_view component, std::string_view mate) {
    // Both arguments are spliced in unescaped and unchecked, so each must be one complete JSON
    // object. `meta` is given in full, which leaves the component or the mate as the only place a
    // refusal can come from.
    std::string text = R"({"meta": {"name": "A", "description": ""}, "components": [)";
    text += component;
    text += R"(], "mates": [)";
    text += mate;
    text += "]}";
    return text;
}

// Leaves out the flags, the display mode, the appearance and the configuration, so that whatever
// the reader puts there is its own default. The translation has three different numbers, which
// would show up a swapped axis.
constexpr std::string_view kComponent =
    R"({"id": "01000000-0000-4000-8000-000000000001", "name": "Base", "part_path": "base.cadpart",
        "transform": {"rotation": [0, 0, 0, 1], "translation": [1, 2, 3]}})";

// `kind` is raw JSON, so a plain name needs its own quotes. `extra` must begin with a comma,
// because it follows the last member. A caller that passes its own `extra` replaces the default
// and has to repeat `suppressed`, which is a required member; without it the mate would be refused
// for that and not for the point under test.
std::string mate_with(std::string_view kind, std::string_view extra = R"(, "suppressed": false)") {
    std::string text = R"({"id": "02000000-0000-4000-8000-000000000002", "name": "Mate1", "kind": )";
    text += kind;
    text += R"(, "a": ["01000000-0000-4000-8000-000000000001", {"kind": "plane", "signature": "face:1"}],
        "b": ["8e7c4a5f-0a5e-4b00-8000-a5e000000001", {"kind": "axis", "signature": "asm-origin:z"}])";
    text += extra;
    text += "}";
    return text;
}

TEST(AssemblyDocJson, AbsentMembersReadAsThoseOfANewRecord) {
    auto doc = assembly_from_text(document_with(kComponent, mate_with(R"("coincident")")));
    ASSERT_TRUE(doc) << doc.error().to_string();
    ASSERT_EQ(doc->components.size(), 1u);
    const ComponentInstance& c = doc->components[0];
    EXPECT_TRUE(c.visible);
    EXPECT_FALSE(c.fixed || c.suppressed || c.transparent || c.flexible);
    EXPECT_FALSE(c.display_mode || c.appearance || c.configuration);
    EXPECT_EQ(c.transform.translation, (Vec3{1, 2, 3}));

    ASSERT_EQ(doc->mates.size(), 1u);
    const MateDef& m = doc->mates[0];
    EXPECT_EQ(m.alignment, MateAlignment::Closest);
    // Side b names the assembly's own origin, whose id belongs to no component in the list, and
    // the reader still accepts it.
    EXPECT_EQ(m.b.first, ASSEMBLY_ORIGIN_ID);
    EXPECT_EQ(m.b.second, (EntityRef{MateEntityKind::Axis, "asm-origin:z"}));
    EXPECT_FALSE(m.min || m.max || m.a2 || m.b2 || m.mirror_plane || m.lock_transform || m.slot);
    EXPECT_FALSE(m.lock_rotation || m.gear_reference || m.rack_pinion_reference || m.screw_reference ||
                 m.hinge_reference);
    EXPECT_TRUE(std::holds_alternative<mate_kind::Coincident>(m.kind));
    // Written back, the default alignment is there.
    auto text = assembly_to_pretty_text(*doc);
    ASSERT_TRUE(text);
    EXPECT_THAT(*text, testing::HasSubstr(R"("alignment": "closest")"));

    // The rest of the document takes the values of a new one.
    AssemblyDoc expected = new_assembly_document("A");
    // The components and mates were checked above, so they are copied across; the comparison can
    // then fail only on some other member of the document, one that the text never mentioned.
    expected.components = doc->components;
    expected.mates = doc->mates;
    EXPECT_EQ(*doc, expected);
}

TEST(AssemblyDocJson, MissingRequiredMembersAreRefusedByName) {
    // One text for each required member of a mate, so that a case is built by listing the members
    // it keeps. The values are valid throughout, which leaves absence as the only ground for a
    // refusal.
    const std::string id = R"("id": "02000000-0000-4000-8000-000000000002")";
    const std::string name = R"("name": "M")";
    const std::string kind = R"("kind": "lock")";
    const std::string a = R"("a": ["01000000-0000-4000-8000-000000000001", {"kind": "point", "signature": "p"}])";
    const std::string b = R"("b": ["01000000-0000-4000-8000-000000000001", {"kind": "point", "signature": "q"}])";
    const std::string suppressed = R"("suppressed": true)";
    struct Case {
        std::string text;
        std::string missing;
    };
    // Joins the members with a comma before each but the first, so {id, a} becomes one object with
    // two members, and an empty list would still give a valid `{}`.
    auto mate = [](std::vector<std::string> members) {
        std::string s = "{";
        for (std::size_t i = 0; i < members.size(); ++i) s += (i ? ", " : "") + members[i];
        return document_with(kComponent, s + "}");
    };
    const std::vector<Case> cases{
        {mate({name, kind, a, b, suppressed}), "id"},
        {mate({id, kind, a, b, suppressed}), "name"},
        {mate({id, name, a, b, suppressed}), "kind"},
        {mate({id, name, kind, b, suppressed}), "a"},
        {mate({id, name, kind, a, suppressed}), "b"},
        {mate({id, name, kind, a, b}), "suppressed"},
        // The first missing one in declaration order is named.
        {mate({id, a}), "name"},
        {R"({"components": []})", "meta"},
        {R"({"meta": {"name": "A", "description": ""}})", "components"},
        {R"({"meta": {"name": "A", "description": ""}, "components": [{"id": "01000000-0000-4000-8000-000000000001",
            "name": "X", "transform": {"rotation": [0, 0, 0, 1], "translation": [0, 0, 0]}}]})",
         "part_path"},
        {R"({"meta": {"name": "A", "description": ""}, "components": [{"id": "01000000-0000-4000-8000-000000000001",
            "name": "X", "part_path": "x.cadpart"}]})",
         "transform"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        auto doc = assembly_from_text(c.text);
        ASSERT_FALSE(doc);
        EXPECT_EQ(doc.error().message, "missing field `" + c.missing + "`");
        // The refusal must also carry a non-zero line, so that it can be traced to a place in the
        // text.
        EXPECT_GT(doc.error().line, 0u);
    }

    // A key that is no member of a mate is passed over with its value.
    auto doc = assembly_from_text(mate({id, name, kind, a, b, suppressed, R"("colour": {"x": [1, 2]})"}));
    // The unknown value is an object that holds an array, so the reader has to skip it with its
    // nested parts to reach the end of the mate.
    ASSERT_TRUE(doc) << doc.error().to_string();
    EXPECT_TRUE(doc->mates[0].suppressed);
}

TEST(AssemblyDocJson, EnumerationValueForms) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        MateKind kind;
        std::string compact;
    };
    // A kind without data is written as its bare name, and a kind with data as an object whose
    // single key is the name. One number stands there directly, as in distance, while several
    // named members form an inner object. Its keys come out in alphabetical order: Screw{1.5,
    // true} is declared with the pitch first, yet `left_hand` is written before `pitch`. Whole
    // numbers keep a decimal, so -30 reads `-30.0`, and not-a-number, for which JSON has no
    // literal, becomes null.
    const std::vector<Case> cases{
        {mate_kind::Coincident{}, R"("coincident")"},
        {mate_kind::Distance{12.5}, R"({"distance":12.5})"},
        {mate_kind::Distance{nan}, R"({"distance":null})"},
        {mate_kind::Angle{-30}, R"({"angle":-30.0})"},
        {mate_kind::Lock{}, R"("lock")"},
        {mate_kind::Gear{2, true}, R"({"gear":{"ratio":2.0,"reverse":true}})"},
        {mate_kind::RackPinion{5, false}, R"({"rack_pinion":{"pitch_radius":5.0,"reverse":false}})"},
        {mate_kind::Screw{1.5, true}, R"({"screw":{"left_hand":true,"pitch":1.5}})"},
        {mate_kind::Hinge{}, R"("hinge")"},
        {mate_kind::Slot{slot_mode::Free{}}, R"({"slot":{"mode":"free"}})"},
        {mate_kind::Slot{slot_mode::Center{}}, R"({"slot":{"mode":"center"}})"},
        {mate_kind::Slot{slot_mode::AlongDistance{12.5}}, R"({"slot":{"mode":{"along_distance":12.5}}})"},
        {mate_kind::Slot{slot_mode::Percent{40.5}}, R"({"slot":{"mode":{"percent":40.5}}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.compact);
        auto value = mate_kind_to_json(c.kind);
        ASSERT_TRUE(value);
        EXPECT_EQ(json::to_compact_text(*value), c.compact);
    }
    EXPECT_EQ(*slot_mode_to_json(slot_mode::Percent{40.5}), JsonValue::parse(R"({"percent":40.5})"));
    EXPECT_EQ(*mate_alignment_to_json(MateAlignment::AntiAligned), "anti_aligned");
    EXPECT_EQ(*mate_entity_kind_to_json(MateEntityKind::Cylinder), "cylinder");
    EXPECT_EQ(*entity_ref_to_json({MateEntityKind::Plane, "face:3"}),
              JsonValue::parse(R"({"kind":"plane","signature":"face:3"})"));
    // A hinge reference and a rotation lock that hold the same rotation give the same JSON, so one
    // writer serves both.
    EXPECT_EQ(*hinge_reference_to_json(HingeReference{{0, 0, 1, 0}}),
              *hinge_reference_to_json(RotationLock{{0, 0, 1, 0}}));
    EXPECT_EQ(*gear_reference_to_json(GearReference{{0, 0, 0, 1}, {1, 0, 0, 0}, 0.5}),
              JsonValue::parse(R"({"rotation_a":[0.0,0.0,0.0,1.0],"rotation_b":[1.0,0.0,0.0,0.0],"phase":0.5})"));

    // The file holds the same forms.
    AssemblyDoc doc = new_assembly_document("A");
    doc.mates.push_back({.id = fixed_id<MateId>(1), .kind = mate_kind::Distance{12.5}});
    doc.mates.push_back({.id = fixed_id<MateId>(2), .kind = mate_kind::Slot{slot_mode::Percent{40.5}}});
    auto text = assembly_to_pretty_text(doc);
    ASSERT_TRUE(text);
    // The expected text runs over several lines, so its indentation is part of the check: two
    // spaces a level, which puts a mate's members at six and the content of `kind` at eight. The
    // comma after the brace shows that another member follows.
    EXPECT_THAT(*text, testing::HasSubstr(R"("kind": {
        "distance": 12.5
      },)"));
    // The slot nests twice, the kind around the mode and the mode around its number, and each
    // level goes two spaces deeper.
    EXPECT_THAT(*text, testing::HasSubstr(R"("kind": {
        "slot": {
          "mode": {
            "percent": 40.5
          }
        }
      },)"));
}

TEST(AssemblyDocJson, MateKindReading) {
    struct Case {
        std::string kind;
        std::optional<MateKind> read;  // none: refused with `error`
        std::string error;
    };
    // The flag of a gear or screw may be absent and reads as false, while the gear's ratio may
    // not. A bare name is refused for a kind that carries data, and the error tells a kind with
    // named members (struct variant) from one with a single value (newtype variant). The reverse
    // is allowed for a kind without data, as long as the value is null. An empty array fails on
    // its length, not on its type. Names are matched with their case, and the error lists the
    // known ones in order.
    const std::vector<Case> cases{
        {R"({"gear": {"ratio": 2.0}})", mate_kind::Gear{2, false}, ""},
        {R"({"gear": {"reverse": true}})", std::nullopt, "missing field `ratio`"},
        {R"("gear")", std::nullopt, "invalid type: unit variant, expected struct variant"},
        {R"("distance")", std::nullopt, "invalid type: unit variant, expected newtype variant"},
        {R"({"coincident": null})", mate_kind::Coincident{}, ""},
        {R"({"screw": {"pitch": 1.25}})", mate_kind::Screw{1.25, false}, ""},
        {R"({"slot": {"mode": {"along_distance": 3}}})", mate_kind::Slot{slot_mode::AlongDistance{3}}, ""},
        // The struct kinds' texts name them as declared, not as spelled in the file.
        {R"({"screw": []})", std::nullopt, "invalid length 0, expected struct variant MateKind::Screw with 2 elements"},
        {R"({"rack_pinion": []})", std::nullopt,
         "invalid length 0, expected struct variant MateKind::RackPinion with 2 elements"},
        {R"({"gear": 2})", std::nullopt, "invalid type: integer `2`, expected struct variant MateKind::Gear"},
        {R"({"slot": "free"})", std::nullopt, "invalid type: string \"free\", expected struct variant MateKind::Slot"},
        {R"({"slot": {"mode": "sideways"}})", std::nullopt,
         "unknown variant `sideways`, expected one of `free`, `center`, `along_distance`, `percent`"},
        {R"("Coincident")", std::nullopt,
         "unknown variant `Coincident`, expected one of `coincident`, `concentric`, `distance`, `angle`, "
         "`parallel`, `perpendicular`, `width`, `symmetric`, `tangent`, `lock`, `gear`, `rack_pinion`, `screw`, "
         "`hinge`, `slot`"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        auto doc = assembly_from_text(document_with(kComponent, mate_with(c.kind)));
        // ASSERT is used before the result is opened: reading the document of a failed parse, or
        // the error of a good one, would be undefined behaviour.
        if (c.read) {
            ASSERT_TRUE(doc) << doc.error().to_string();
            EXPECT_EQ(doc->mates[0].kind, *c.read);
        } else {
            ASSERT_FALSE(doc);
            EXPECT_EQ(doc.error().message, c.error);
        }
    }

    // A mate side is a pair, nothing longer or shorter.
    auto doc = assembly_from_text(document_with(
        kComponent,
        mate_with(R"("lock")", R"(, "suppressed": false, "mirror_plane": ["01000000-0000-4000-8000-000000000001"])")));
    // The mirror plane here holds an id but no entity reference, so the array has one element
    // where the pair needs two.
    ASSERT_FALSE(doc);
    EXPECT_EQ(doc.error().message, "invalid length 1, expected a tuple of size 2");

    // The alignment takes its names or a one-member object holding null.
    doc = assembly_from_text(
        document_with(kComponent, mate_with(R"("lock")", R"(, "suppressed": false, "alignment": {"aligned": null})")));
    ASSERT_TRUE(doc) << doc.error().to_string();
    EXPECT_EQ(doc->mates[0].alignment, MateAlignment::Aligned);

    // A reference state without its phase reads with phase 0.
    doc = assembly_from_text(document_with(kComponent, mate_with(R"({"gear": {"ratio": 1}})", R"(, "suppressed": false,
            "gear_reference": {"rotation_a": [0, 0, 0, 1], "rotation_b": [0, 0, 1, 0]}, "hinge_reference": null)")));
    ASSERT_TRUE(doc) << doc.error().to_string();
    EXPECT_EQ(doc->mates[0].gear_reference, (GearReference{{0, 0, 0, 1}, {0, 0, 1, 0}, 0}));
    // An explicit null counts as an absent reference state, not as a malformed one.
    EXPECT_FALSE(doc->mates[0].hinge_reference);
}

TEST(AssemblyDocJson, LeftOutMembersAndValueKeyOrder) {
    // Sets no optional member, which makes this record the baseline: the first key list below
    // shows what is written for a mate that has none of them.
    MateDef mate{.id = fixed_id<MateId>(1),
                 .name = "Distance1",
                 .kind = mate_kind::Distance{25},
                 .a = {fixed_id<ComponentId>(1), {MateEntityKind::Plane, "face:0"}},
                 .b = {fixed_id<ComponentId>(2), {MateEntityKind::Plane, "face:1"}}};
    // Gives the keys in the order in which the value iterates them. That order is alphabetical, as
    // both lists below show, and differs from the file text, where the members keep their
    // declaration order.
    auto keys_of = [](const JsonValue& object) {
        std::vector<std::string> keys;
        for (const auto& [key, v] : object.items()) keys.push_back(key);
        return keys;
    };
    auto value = mate_record_to_json(mate);
    ASSERT_TRUE(value);
    // Absent members fall into two groups. Seven of them, such as `a2` and `slot`, are still
    // written and hold null; the five reference states, from `lock_rotation` to `hinge_reference`,
    // are left out entirely. That gives 14 keys here and 19 once the five are set.
    EXPECT_THAT(keys_of(*value), testing::ElementsAre("a", "a2", "alignment", "b", "b2", "id", "kind", "lock_transform",
                                                      "max", "min", "mirror_plane", "name", "slot", "suppressed"));
    for (const char* key : {"a2", "b2", "mirror_plane", "lock_transform", "min", "max", "slot"})
        EXPECT_TRUE((*value)[key].is_null()) << key;
    // The number given to `fixed_id` lands in the first byte of the id, so 1 reads 01000000 and
    // not a 1 at the end.
    EXPECT_EQ((*value)["a"], JsonValue::parse(R"(["01000000-0000-0000-0000-000000000000",
                                                   {"kind":"plane","signature":"face:0"}])"));

    // A default-constructed state is still a present one: what decides whether the key is written
    // is that the optional holds a value, not what the value contains.
    mate.lock_rotation = RotationLock{};
    mate.gear_reference = GearReference{};
    mate.rack_pinion_reference = RackPinionReference{};
    mate.screw_reference = ScrewReference{};
    mate.hinge_reference = HingeReference{};
    value = mate_record_to_json(mate);
    ASSERT_TRUE(value);
    EXPECT_THAT(keys_of(*value),
                testing::ElementsAre("a", "a2", "alignment", "b", "b2", "gear_reference", "hinge_reference", "id",
                                     "kind", "lock_rotation", "lock_transform", "max", "min", "mirror_plane", "name",
                                     "rack_pinion_reference", "screw_reference", "slot", "suppressed"));

    // In the file the reference states sit between the alignment and the slot, in declaration order.
    AssemblyDoc doc = new_assembly_document("A");
    doc.mates.push_back(mate);
    auto text = assembly_to_pretty_text(doc);
    ASSERT_TRUE(text);
    // Collects where each key first occurs in the text. A key that is not found gives npos, the
    // largest size_t, which would still pass as sorted when it stands at the end of the list; the
    // count of npos below rules that out.
    std::vector<std::size_t> at;
    for (const char* key : {"\"alignment\"", "\"lock_rotation\"", "\"gear_reference\"", "\"rack_pinion_reference\"",
                            "\"screw_reference\"", "\"hinge_reference\"", "\"slot\""})
        at.push_back(text->find(key));
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << *text;
    EXPECT_EQ(std::count(at.begin(), at.end(), std::string::npos), 0);

    // A component leaves out its appearance, display mode and configuration only while absent.
    ComponentInstance component{.id = fixed_id<ComponentId>(1), .name = "C", .part_path = {"c.cadpart"}};
    auto plain = component_instance_to_json(component);
    ASSERT_TRUE(plain);
    // Eleven members are written whatever their value. The three optional ones add a key each when
    // they are set, which makes the 14 expected further down.
    EXPECT_EQ(plain->size(), 11u);
    EXPECT_FALSE(plain->contains("appearance") || plain->contains("display_mode") || plain->contains("configuration"));
    EXPECT_EQ((*plain)["transform"], JsonValue::parse(R"({"rotation":[0.0,0.0,0.0,1.0],"translation":[0.0,0.0,0.0]})"));
    // The roughness is a float, and 0.25 is exact in binary, so it widens to the same double that
    // the expected text parses to; a value such as 0.1f would not compare equal.
    component.appearance = Appearance{{1, 0, 0}, 0.25f};
    component.display_mode = ComponentDisplayMode::ShadedWithEdges;
    component.configuration = "Long";
    auto full = component_instance_to_json(component);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->size(), 14u);
    EXPECT_EQ((*full)["display_mode"], "shaded_with_edges");
    EXPECT_EQ((*full)["appearance"], JsonValue::parse(R"({"color":[1.0,0.0,0.0],"roughness":0.25})"));

    // The identity rotation is written x, y, z, w.
    doc.components.push_back(component);
    text = assembly_to_pretty_text(doc);
    ASSERT_TRUE(text);
    // The component never set its transform, so this is the default rotation. The place of the 1.0
    // is what matters: a writer that put w first would show it at the top.
    EXPECT_THAT(*text, testing::HasSubstr(R"("rotation": [
          0.0,
          0.0,
          0.0,
          1.0
        ],)"));
}

}  // namespace
}  // namespace cad
