// The assembly document model and its JSON forms:
// - a new document and a new component hold the values every later edit starts from, and a new
//   document's file and value forms write both active fields as null and every list and map empty;
// - lookups scan in list order and the first equal id wins;
// - the stored default appearance is cleared on normalisation, any other appearance kept;
// - the reader's defaults (visible, free, closest, no display mode) and its refusals (the first
//   missing required member of a mate or document, by name);
// - the enumeration forms of mate kinds and slot modes, written and read, with their errors;
// - which mate and component members are left out when absent, and the key order of the value form;
// - a document with every member set survives write then read unchanged, its value tree equals
//   the file text read as a plain tree, and its deep copy equals it;
// - each record's object and array forms: what may be left off, and the texts of its refusals;
// - the value forms of the document-wide records (meta, named views, appearances);
// - the keys of the part documents the components use.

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

#include "document/assembly_doc_json.h"
#include "document/document_json.h"
#include "support/fixed_ids.h"
#include "json/io.h"
#include "json/value.h"
#include "support/seeded_ids.h"

namespace cad {
namespace {

using json::JsonValue;
using test::fixed_id;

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
    for (const auto& problems : all) EXPECT_THAT(problems, testing::IsEmpty());
}

TEST(AssemblyDoc, NewDocumentAndComponentDefaults) {
    test::SeededIds ids;
    AssemblyDoc doc = new_assembly_document("Assembly1");
    EXPECT_EQ(doc.meta.name, "Assembly1");
    EXPECT_EQ(doc.meta.description, "");
    AssemblyDoc expected;
    expected.meta.name = "Assembly1";
    EXPECT_EQ(doc, expected);
    EXPECT_FALSE(doc.exploded_view.exploded);

    const ComponentId id = new_component_instance(doc, "Bolt<1>", RelativePath{"parts/bolt.cadpart"});
    ASSERT_EQ(doc.components.size(), 1u);
    const ComponentInstance& c = doc.components[0];
    EXPECT_EQ(c.id, id);
    EXPECT_EQ(id.bytes(), test::SeededIds::nth(1, 0));
    EXPECT_EQ(c.name, "Bolt<1>");  // used as given
    EXPECT_EQ(c.part_path.path, "parts/bolt.cadpart");
    EXPECT_EQ(c.transform.rotation, (Quat{0, 0, 0, 1}));
    EXPECT_EQ(c.transform.translation, (Vec3{0, 0, 0}));
    EXPECT_TRUE(c.visible);
    EXPECT_FALSE(c.fixed || c.suppressed || c.transparent || c.flexible);
    EXPECT_TRUE(c.custom_properties.empty() && c.flexible_poses.empty());
    EXPECT_FALSE(c.appearance || c.display_mode || c.configuration);

    EXPECT_EQ(ASSEMBLY_ORIGIN_ID.to_string(), "8e7c4a5f-0a5e-4b00-8000-a5e000000001");
}

TEST(AssemblyDoc, LookupsFindTheFirstEqualIdInListOrder) {
    AssemblyDoc doc = new_assembly_document("A");
    const auto cid = fixed_id<ComponentId>(1);
    doc.components.push_back({.id = cid, .name = "first"});
    doc.components.push_back({.id = cid, .name = "second"});
    const auto mid = fixed_id<MateId>(2);
    doc.mates.push_back({.id = fixed_id<MateId>(3), .name = "other"});
    doc.mates.push_back({.id = mid, .name = "wanted"});
    const auto pid = fixed_id<PatternId>(4);
    doc.patterns.push_back({.id = pid, .name = "row"});

    ASSERT_NE(find_component(doc, cid), nullptr);
    EXPECT_EQ(find_component(doc, cid)->name, "first");
    EXPECT_EQ(find_component(doc, fixed_id<ComponentId>(9)), nullptr);
    ASSERT_NE(find_mate(doc, mid), nullptr);
    EXPECT_EQ(find_mate(doc, mid)->name, "wanted");
    EXPECT_EQ(find_mate(doc, fixed_id<MateId>(9)), nullptr);
    ASSERT_NE(find_component_pattern(doc, pid), nullptr);
    EXPECT_EQ(find_component_pattern(doc, pid)->name, "row");
    EXPECT_EQ(find_component_pattern(doc, fixed_id<PatternId>(9)), nullptr);

    // The mutable lookups reach the stored record.
    find_component(doc, cid)->fixed = true;
    EXPECT_TRUE(doc.components[0].fixed);
    EXPECT_FALSE(doc.components[1].fixed);
}

TEST(AssemblyDoc, NormalisationClearsOnlyTheDefaultAppearance) {
    struct Case {
        std::optional<Appearance> stored;
        bool kept;
    };
    const std::vector<Case> cases{
        {Appearance{{0.62f, 0.64f, 0.68f}, 0.45f}, false},
        {Appearance{{0.62f, 0.64f, 0.68f}, 0.5f}, true},
        {Appearance{{0.62f, 0.64f, 0.69f}, 0.45f}, true},
        {Appearance{{0.0f, 0.0f, 0.0f}, 0.45f}, true},
        {std::nullopt, false},
    };
    AssemblyDoc doc = new_assembly_document("A");
    for (std::size_t i = 0; i < cases.size(); ++i)
        doc.components.push_back(
            {.id = fixed_id<ComponentId>(static_cast<std::uint8_t>(i + 1)), .appearance = cases[i].stored});
    normalize_component_appearance(doc);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(doc.components[i].appearance.has_value(), cases[i].kept);
        if (cases[i].kept) {
            EXPECT_EQ(doc.components[i].appearance, cases[i].stored);
        }
    }
}

TEST(AssemblyDocJson, NewDocumentWritesActiveFieldsAsNullAndContainersEmpty) {
    const AssemblyDoc doc = new_assembly_document("Assembly1");
    auto text = assembly_to_pretty_text(doc);
    ASSERT_TRUE(text) << text.error().message;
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
    EXPECT_EQ(*value, JsonValue::parse(R"({"meta":{"name":"Assembly1","description":""},"custom_properties":{},
        "components":[],"mates":[],"exploded_view":{"steps":[],"exploded":false},"patterns":[],"named_views":{},
        "display_states":{},"active_display_state":null,"configurations":{},"active_configuration":null})"));

    auto back = assembly_from_text(*text);
    ASSERT_TRUE(back) << back.error().to_string();
    EXPECT_EQ(*back, doc);
}

// A document text with one component and one mate whose members are given verbatim.
std::string document_with(std::string_view component, std::string_view mate) {
    std::string text = R"({"meta": {"name": "A", "description": ""}, "components": [)";
    text += component;
    text += R"(], "mates": [)";
    text += mate;
    text += "]}";
    return text;
}

constexpr std::string_view kComponent =
    R"({"id": "01000000-0000-4000-8000-000000000001", "name": "Base", "part_path": "base.cadpart",
        "transform": {"rotation": [0, 0, 0, 1], "translation": [1, 2, 3]}})";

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
    expected.components = doc->components;
    expected.mates = doc->mates;
    EXPECT_EQ(*doc, expected);
}

TEST(AssemblyDocJson, MissingRequiredMembersAreRefusedByName) {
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
        EXPECT_GT(doc.error().line, 0u);
    }

    // A key that is no member of a mate is passed over with its value.
    auto doc = assembly_from_text(mate({id, name, kind, a, b, suppressed, R"("colour": {"x": [1, 2]})"}));
    ASSERT_TRUE(doc) << doc.error().to_string();
    EXPECT_TRUE(doc->mates[0].suppressed);
}

TEST(AssemblyDocJson, EnumerationValueForms) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        MateKind kind;
        std::string compact;
    };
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
    EXPECT_THAT(*text, testing::HasSubstr(R"("kind": {
        "distance": 12.5
      },)"));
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
    const std::vector<Case> cases{
        {R"({"gear": {"ratio": 2.0}})", mate_kind::Gear{2, false}, ""},
        {R"({"gear": {"reverse": true}})", std::nullopt, "missing field `ratio`"},
        {R"("gear")", std::nullopt, "invalid type: unit variant, expected struct variant"},
        {R"("distance")", std::nullopt, "invalid type: unit variant, expected newtype variant"},
        {R"({"coincident": null})", mate_kind::Coincident{}, ""},
        {R"({"screw": {"pitch": 1.25}})", mate_kind::Screw{1.25, false}, ""},
        {R"({"slot": {"mode": {"along_distance": 3}}})", mate_kind::Slot{slot_mode::AlongDistance{3}}, ""},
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
    EXPECT_FALSE(doc->mates[0].hinge_reference);
}

TEST(AssemblyDocJson, LeftOutMembersAndValueKeyOrder) {
    MateDef mate{.id = fixed_id<MateId>(1),
                 .name = "Distance1",
                 .kind = mate_kind::Distance{25},
                 .a = {fixed_id<ComponentId>(1), {MateEntityKind::Plane, "face:0"}},
                 .b = {fixed_id<ComponentId>(2), {MateEntityKind::Plane, "face:1"}}};
    auto keys_of = [](const JsonValue& object) {
        std::vector<std::string> keys;
        for (const auto& [key, v] : object.items()) keys.push_back(key);
        return keys;
    };
    auto value = mate_record_to_json(mate);
    ASSERT_TRUE(value);
    EXPECT_THAT(keys_of(*value), testing::ElementsAre("a", "a2", "alignment", "b", "b2", "id", "kind", "lock_transform",
                                                      "max", "min", "mirror_plane", "name", "slot", "suppressed"));
    for (const char* key : {"a2", "b2", "mirror_plane", "lock_transform", "min", "max", "slot"})
        EXPECT_TRUE((*value)[key].is_null()) << key;
    EXPECT_EQ((*value)["a"], JsonValue::parse(R"(["01000000-0000-0000-0000-000000000000",
                                                   {"kind":"plane","signature":"face:0"}])"));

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
    EXPECT_EQ(plain->size(), 11u);
    EXPECT_FALSE(plain->contains("appearance") || plain->contains("display_mode") || plain->contains("configuration"));
    EXPECT_EQ((*plain)["transform"], JsonValue::parse(R"({"rotation":[0.0,0.0,0.0,1.0],"translation":[0.0,0.0,0.0]})"));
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
    EXPECT_THAT(*text, testing::HasSubstr(R"("rotation": [
          0.0,
          0.0,
          0.0,
          1.0
        ],)"));
}

// A document with every member of every record set to something other than its default.
AssemblyDoc full_document() {
    const auto c1 = fixed_id<ComponentId>(0x10, 1), c2 = fixed_id<ComponentId>(0x20, 2);
    const auto m1 = fixed_id<MateId>(0x30, 3), m2 = fixed_id<MateId>(0x40, 4);
    AssemblyDoc doc = new_assembly_document("Gearbox");
    doc.meta.description = "two shafts";
    doc.custom_properties = {{"Project", "K-7"}, {"Revision", "B"}};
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
    doc.components.push_back(ComponentInstance{.id = c2, .name = "Shaft", .part_path = {"/abs/shaft.cadasm"}});
    const EntityRef plane{MateEntityKind::Plane, "face:7"};
    const EntityRef cylinder{MateEntityKind::Cylinder, "cyl:2"};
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
    doc.mates.push_back(MateDef{.id = m2,
                                .name = "Slot1",
                                .kind = mate_kind::Slot{slot_mode::AlongDistance{12.5}},
                                .a = {c2, cylinder},
                                .b = {c1, plane},
                                .alignment = MateAlignment::Aligned});
    doc.exploded_view = ExplodedView{{ExplodedStep{"Lift", {c2, c2}, {0, 0, 5}, -10}}, true};
    doc.patterns = {
        ComponentPattern{fixed_id<PatternId>(0x50), "Row", c2, LinearPatternDef{{0, 0, 2}, 10, 3}},
        ComponentPattern{fixed_id<PatternId>(0x51), "Ring", c2, CircularPatternDef{{10, 0, 0}, {0, 0, 1}, 180, 2}},
        ComponentPattern{fixed_id<PatternId>(0x52), "Mirror", c1, MirrorPatternDef{{1, 2, 3}, {0, 1, 0}}},
    };
    doc.named_views["Front"] = NamedView{{0, 0, 0}, {0, -100, 0}, {0, 0, 1}, NamedViewProjection::Orthographic, 0.5};
    doc.display_states["Review"] = AssemblyDisplayState{
        "Review", {{c1, false}}, {{c2, Vec3f{1.0f, 0.5f, 0.0f}}}, {{c1, ComponentDisplayMode::Shaded}}, {{c2, true}}};
    doc.active_display_state = "Review";
    doc.configurations["Default"] = AssemblyConfiguration{};
    doc.configurations["Light"] = AssemblyConfiguration{{c1}, {m1, m2}};
    doc.active_configuration = "Light";
    return doc;
}

TEST(AssemblyDocJson, EveryMemberSurvivesWriteThenRead) {
    const AssemblyDoc doc = full_document();
    auto text = assembly_to_pretty_text(doc);
    ASSERT_TRUE(text) << text.error().message;
    auto back = assembly_from_text(*text);
    ASSERT_TRUE(back) << back.error().to_string();
    EXPECT_EQ(*back, doc);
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
    for (JsonValue* tree : {&*value, &*file_tree}) {
        (*tree)["components"][0].erase("appearance");
        (*tree)["display_states"]["Review"].erase("color_overrides");
    }
    EXPECT_EQ(*value, *file_tree);
    EXPECT_EQ((*value)["mates"][0], *mate_record_to_json(doc.mates[0]));
    EXPECT_EQ((*value)["patterns"][1], *component_pattern_to_json(doc.patterns[1]));
    EXPECT_EQ((*value)["patterns"][0]["kind"],
              JsonValue::parse(R"({"Linear":{"direction":[0.0,0.0,2.0],"spacing":10.0,"count":3}})"));
    EXPECT_EQ((*value)["configurations"]["Light"]["suppressed_mates"],
              JsonValue::parse(R"(["30000000-0000-0000-0000-000000000003","40000000-0000-0000-0000-000000000004"])"));

    // The undo copy is the same document.
    EXPECT_EQ(clone_assembly_document(doc), doc);

    // Comparisons by value see the order of lists.
    AssemblyDoc swapped = doc;
    std::swap(swapped.components[0], swapped.components[1]);
    EXPECT_NE(*assembly_to_value(swapped), *assembly_to_value(doc));
}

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
    doc.components.push_back({.id = fixed_id<ComponentId>(1), .part_path = {std::string("bad\xff.cadpart")}});
    auto value = assembly_to_value(doc);
    ASSERT_FALSE(value);
    EXPECT_EQ(value.error().message, "path contains invalid UTF-8 characters");
    EXPECT_FALSE(assembly_to_pretty_text(doc));
}

// The message of the reader's refusal, or "" when the text reads.
template <class T>
std::string refusal(std::string_view text) {
    auto read = json::parse_text<T>(text);
    return read ? std::string() : read.error().message;
}

TEST(AssemblyDocJson, RecordFormsAndRefusals) {
    const std::string meta = R"({"name": "A", "description": ""})";
    const std::string transform = "[[0, 0, 0, 1], [1, 2, 3]]";
    const std::string side = R"(["01000000-0000-4000-8000-000000000001", ["plane", "f"]])";
    struct Case {
        std::string got;
        std::string expected;
    };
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
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(cases[i].got, cases[i].expected) << "case " << i;

    // What was left out reads as in a new record.
    auto state = json::parse_text<AssemblyDisplayState>(R"(["S"])");
    ASSERT_TRUE(state);
    EXPECT_EQ(*state, AssemblyDisplayState{.name = "S"});
    auto view = json::parse_text<ExplodedView>(R"({"steps": [["Lift", [], [0, 0, 0], 5]]})");
    ASSERT_TRUE(view) << view.error().to_string();
    EXPECT_FALSE(view->exploded);
    EXPECT_EQ(view->steps.at(0), (ExplodedStep{"Lift", {}, {0, 0, 0}, 5}));
    auto configuration = json::parse_text<AssemblyConfiguration>(
        R"([["01000000-0000-4000-8000-000000000001", "01000000-0000-4000-8000-000000000001"]])");
    ASSERT_TRUE(configuration);
    EXPECT_EQ(configuration->suppressed_components.size(), 1u);
    EXPECT_TRUE(configuration->suppressed_mates.empty());
}

TEST(AssemblyDocJson, DocumentRecordValues) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const NamedView view{{1, 2, 3}, {0, -100, 0}, {0, 0, 1}, NamedViewProjection::Orthographic, nan};
    // Keys in byte order whatever the declaration order; NaN as null.
    EXPECT_EQ(json::to_compact_text(named_view_to_json_value(view)),
              R"({"eye":[0.0,-100.0,0.0],"fov_y":null,"projection":"Orthographic","target":[1.0,2.0,3.0],)"
              R"("up":[0.0,0.0,1.0]})");
    EXPECT_EQ(named_view_projection_to_json_value(NamedViewProjection::Perspective), "Perspective");
    EXPECT_EQ(appearance_to_json(Appearance{{1.0f, 0.5f, 0.25f}, 0.1f}),
              JsonValue::parse(R"({"color":[1.0,0.5,0.25],"roughness":0.10000000149011612})"));
    EXPECT_EQ(document_meta_to_json_value(DocumentMeta{"Frame", ""}),
              JsonValue::parse(R"({"name":"Frame","description":""})"));
}

TEST(AssemblyDoc, ComponentPartKeys) {
    auto component = [](std::string path, std::optional<std::string> configuration) {
        return ComponentInstance{.part_path = {std::move(path)}, .configuration = std::move(configuration)};
    };
    const std::vector<ComponentInstance> components{
        component("parts/bolt.cadpart", std::nullopt),
        component("parts/bolt.cadpart", "Long"),
        component("parts/spare/../bolt.cadpart", std::nullopt),  // the first one again
        component("/lib/nut.cadpart", std::nullopt),
    };
    ComponentPartKeys saved;
    component_part_keys(components, std::filesystem::path("/work/asm/frame.cadasm"), saved);
    EXPECT_EQ(saved, (ComponentPartKeys{{"/work/asm/parts/bolt.cadpart", std::nullopt},
                                        {"/work/asm/parts/bolt.cadpart", "Long"},
                                        {"/lib/nut.cadpart", std::nullopt}}));

    // Never saved: the relative paths stay relative. Keys already held are kept.
    ComponentPartKeys unsaved{{"old.cadpart", std::nullopt}};
    component_part_keys(components, std::nullopt, unsaved);
    EXPECT_EQ(unsaved, (ComponentPartKeys{{"old.cadpart", std::nullopt},
                                          {"parts/bolt.cadpart", std::nullopt},
                                          {"parts/bolt.cadpart", "Long"},
                                          {"/lib/nut.cadpart", std::nullopt}}));
}

}  // namespace
}  // namespace cad
