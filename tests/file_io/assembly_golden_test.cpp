// Assembly files end to end against the golden files in tests/fixtures/assemblies: a small
// assembly and one holding every record kind are written byte for byte as the golden file, read
// back from disk equal, and written again byte for byte. Assembly fingerprints: the document
// alone is hashed, a stored default appearance counts as none, formatting on disk does not count.
//
// Set KORVEX_UPDATE_GOLDEN=1 to rewrite the golden files from the documents below.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "document/assembly_doc_json.h"
#include "file_io/assembly_file.h"
#include "file_io/fingerprint.h"
#include "json/io.h"
#include "json/value.h"
#include "support/fixed_ids.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

using namespace cad::test;
namespace fs = std::filesystem;

// One component grounded on the assembly origin.
AssemblyDoc small_assembly() {
    // Ids come from fixed_id and not from a generator, because the golden comparison is byte for
    // byte and a fresh id on each run would never match the stored file.
    AssemblyDoc a = new_assembly_document("Assembly1");
    ComponentInstance base{
        .id = fixed_id<ComponentId>(0x01, 0x01), .name = "Base<1>", .part_path = {"parts/base.cadpart"}, .fixed = true};
    a.components.push_back(base);
    // Side b names ASSEMBLY_ORIGIN_ID, which has no entry in components, so a mate side is not
    // bound to refer to a listed component. The round trip has to carry such a side through
    // unchanged.
    a.mates.push_back(MateDef{.id = fixed_id<MateId>(0x02, 0x01),
                              .name = "Coincident1",
                              .kind = mate_kind::Coincident{},
                              .a = {base.id, {MateEntityKind::Plane, "face:0"}},
                              .b = {ASSEMBLY_ORIGIN_ID, {MateEntityKind::Plane, "asm-origin:xy"}}});
    return a;
}

// Every record kind, every mate kind and slot mode, every optional member both set and absent.
AssemblyDoc full_assembly() {
    // The quotes here, and the line break and accented letters in the description below, put the
    // writer's string escaping into the golden bytes.
    AssemblyDoc a = new_assembly_document("Frame \"K-7\"");
    a.meta.description = "welded frame\nsecond line, \u00e9t\u00e9";
    a.custom_properties = {{"Project", "K-7"}, {"Customer", "Nord"}};

    // The leading bytes 0x7f and 0x80 are chosen as a pair: compared as unsigned bytes 7f comes
    // first, compared as signed chars 0x80 is negative and would come first. Keep them on either
    // side of that boundary, since FullFileHoldsEveryForm checks the order of these two ids.
    const ComponentId base = fixed_id<ComponentId>(0x7f, 0x01);
    const ComponentId arm = fixed_id<ComponentId>(0x80, 0x02);
    const ComponentId sub = fixed_id<ComponentId>(0x10, 0x03);
    a.components.push_back(ComponentInstance{
        .id = base,
        .name = "Base",
        .part_path = {"parts/base.cadpart"},
        .transform = {{0, 0, 0.7071067811865476, 0.7071067811865476}, {10, -2.5, 1e-9}},
        .fixed = true,
        .custom_properties = {{"Material", "S355"}, {"Finish", "painted"}},
        .appearance = Appearance{{0.1f, 0.2f, 0.3f}, 0.5f},
        .display_mode = ComponentDisplayMode::Wireframe,
        .configuration = "Long",
    });
    // The empty configuration is set, not absent, and must come back as an empty string.
    // Appearance and display_mode stay unset on this component, and the form test below relies on
    // that to see both left out of the file.
    a.components.push_back(ComponentInstance{.id = arm,
                                             .name = "Arm",
                                             .part_path = {"/library/arm.cadpart"},
                                             .transform = {{0, 1, 0, 0}, {0, 0, 250}},
                                             .visible = false,
                                             .suppressed = true,
                                             .transparent = true,
                                             .configuration = ""});
    a.components.push_back(ComponentInstance{
        .id = sub,
        .name = "Hinge unit",
        .part_path = {"sub/hinge.cadasm"},
        .display_mode = ComponentDisplayMode::ShadedWithEdges,
        .flexible = true,
        // Keys come out in byte order, 0x7f before 0x80.
        .flexible_poses = {{arm, Transform{{0, 0, 0, 1}, {1, 2, 3}}}, {base, Transform{}}},
    });

    const EntityRef plane{MateEntityKind::Plane, "face:1"};
    const EntityRef axis{MateEntityKind::Axis, "edge:4/axis"};
    const EntityRef cylinder{MateEntityKind::Cylinder, "face:7"};
    const EntityRef point{MateEntityKind::Point, "vertex:2"};
    std::uint8_t next = 0;
    // Each call takes the next id. The calls sit in a braced list, which C++ evaluates from left
    // to right, so ids follow the rows: Coincident1 ends in 1, Distance1 in 3, Slot4 in 18. Side a
    // is on base and side b on arm for each mate made here.
    auto mate = [&](std::string name, MateKind kind, EntityRef on_a, EntityRef on_b) {
        return MateDef{.id = fixed_id<MateId>(0x20, ++next),
                       .name = std::move(name),
                       .kind = std::move(kind),
                       .a = {base, std::move(on_a)},
                       .b = {arm, std::move(on_b)}};
    };
    // The code below and FullFileHoldsEveryForm address these rows by index: 2 is Distance1, 6
    // Width1, 7 Symmetric1, 9 Lock1, 10 to 13 Gear1 to Hinge1, 14 to 17 the slots. A row added
    // anywhere but at the end shifts them, and every new row changes the golden file.
    a.mates = {
        mate("Coincident1", mate_kind::Coincident{}, plane, plane),
        mate("Concentric1", mate_kind::Concentric{}, cylinder, axis),
        mate("Distance1", mate_kind::Distance{12.5}, plane, plane),
        mate("Angle1", mate_kind::Angle{-30}, plane, plane),
        mate("Parallel1", mate_kind::Parallel{}, plane, plane),
        mate("Perpendicular1", mate_kind::Perpendicular{}, axis, plane),
        mate("Width1", mate_kind::Width{}, plane, plane),
        mate("Symmetric1", mate_kind::Symmetric{}, plane, plane),
        mate("Tangent1", mate_kind::Tangent{}, cylinder, plane),
        mate("Lock1", mate_kind::Lock{}, point, point),
        mate("Gear1", mate_kind::Gear{2.5, true}, axis, axis),
        mate("RackPinion1", mate_kind::RackPinion{15, false}, axis, axis),
        mate("Screw1", mate_kind::Screw{1.25, true}, axis, axis),
        mate("Hinge1", mate_kind::Hinge{}, axis, axis),
        mate("Slot1", mate_kind::Slot{slot_mode::Free{}}, point, plane),
        mate("Slot2", mate_kind::Slot{slot_mode::Center{}}, point, plane),
        mate("Slot3", mate_kind::Slot{slot_mode::AlongDistance{7.5}}, point, plane),
        mate("Slot4", mate_kind::Slot{slot_mode::Percent{50}}, point, plane),
    };
    // The references taken from here on stay valid because nothing is added to or removed from the
    // list afterwards.
    MateDef& distance = a.mates[2];
    distance.suppressed = true;
    distance.min = 5;
    distance.max = 40;
    distance.alignment = MateAlignment::AntiAligned;
    MateDef& width = a.mates[6];
    width.a2 = EntityRef{MateEntityKind::Plane, "face:2"};
    width.b2 = EntityRef{MateEntityKind::Plane, "face:9"};
    width.alignment = MateAlignment::Aligned;
    a.mates[7].mirror_plane = MateSide{ASSEMBLY_ORIGIN_ID, {MateEntityKind::Plane, "asm-origin:yz"}};
    MateDef& lock = a.mates[9];
    lock.lock_transform = Transform{{0, 0, 1, 0}, {4, 5, 6}};
    lock.lock_rotation = RotationLock{{0.5, 0.5, 0.5, 0.5}};
    a.mates[10].gear_reference = GearReference{{0, 0, 0, 1}, {0, 0, 1, 0}, 0.75};
    a.mates[11].rack_pinion_reference = RackPinionReference{{1, 0, 0, 0}, {7, 8, 9}, -0.25};
    a.mates[12].screw_reference = ScrewReference{{0, 1, 0, 0}, {1, 1, 1}, 2};
    a.mates[13].hinge_reference = HingeReference{{0, 0, -1, 0}};
    // Only the lower limit is set, so the file holds one mate with min as a number and max as
    // null, beside Distance1 with both.
    a.mates[13].min = -90;
    for (std::size_t i = 14; i < 18; ++i) a.mates[i].slot = SlotDef{{0, 0, 0}, {1, 0, 0}, 40, {0, 0, 1}};

    // The first step names arm twice and out of id order, which shows that a step's list is
    // neither sorted nor stripped of duplicates. The second has no components, to get an empty
    // list written. The view is exploded, so the fingerprint test can change it by setting the
    // flag to false.
    a.exploded_view = ExplodedView{
        {ExplodedStep{"Lift", {arm, base, arm}, {0, 0, 5}, -10}, ExplodedStep{"Nothing yet", {}, {1, 0, 0}, 0}}, true};
    a.patterns = {
        ComponentPattern{fixed_id<PatternId>(0x50, 1), "Row", arm, LinearPatternDef{{0, 0, 2}, 10, 3}},
        ComponentPattern{fixed_id<PatternId>(0x50, 2), "Ring", arm, CircularPatternDef{{10, 0, 0}, {0, 0, 1}, 180, 4}},
        ComponentPattern{fixed_id<PatternId>(0x50, 3), "Mirror", base, MirrorPatternDef{{1, 2, 3}, {0, 1, 0}}},
    };
    a.named_views["Front"] = NamedView{{0, 0, 0}, {0, -100, 0}, {0, 0, 1}, NamedViewProjection::Orthographic, 0.5};
    a.named_views["Iso"] = NamedView{{5, 5, 0}, {100, 100, 100}, {0, 0, 1}, NamedViewProjection::Perspective, 0.8};
    // Inserted before "Default" on purpose: in byte order 'D' (0x44) comes before 'a' (0x61), so
    // the file must hold them the other way round.
    a.display_states["alt"] = AssemblyDisplayState{"alt"};
    a.display_states["Default"] =
        AssemblyDisplayState{"Default",
                             {{arm, false}, {base, true}},
                             {{base, Vec3f{1.0f, 0.5f, 0.25f}}},
                             {{base, ComponentDisplayMode::ShadedWithEdges}, {sub, ComponentDisplayMode::Shaded}},
                             {{arm, true}}};
    a.active_display_state = "Default";
    a.configurations["Default"] = AssemblyConfiguration{};
    // The mates are looked up by index, so this has to come after the list is filled. Light
    // suppresses arm, Distance1 and Coincident1.
    a.configurations["Light"] = AssemblyConfiguration{{arm}, {a.mates[2].id, a.mates[0].id}};
    a.active_configuration = "Light";
    // Brings the records' own suppressed flags into line with the active configuration,
    // overwriting what was set above: arm stays suppressed, Distance1 stays so, and Coincident1
    // becomes so. Both loops must run after the configurations are in place.
    for (ComponentInstance& c : a.components) c.suppressed = c.id == arm;
    for (MateDef& m : a.mates) m.suppressed = a.configurations["Light"].suppressed_mates.contains(m.id);
    return a;
}

// Uses EXPECT because ASSERT returns without a value and cannot stand in a function that returns a
// string. On an error the result is empty; two empty results would compare equal, but the test has
// already been marked as failed.
std::string fingerprint(const AssemblyDoc& assembly) {
    auto f = fingerprint_assembly(assembly);
    EXPECT_TRUE(f) << (f ? "" : f.error().to_string());
    return f ? *f : std::string();
}

TEST(AssemblyGolden, WrittenReadAndWrittenAgainByteForByte) {
    // Being set is enough: any value, "0" included, turns on rewriting.
    const bool update = std::getenv("KORVEX_UPDATE_GOLDEN") != nullptr;
    const struct {
        const char* fixture;
        AssemblyDoc assembly;
    } goldens[] = {{"assemblies/small.cadasm", small_assembly()}, {"assemblies/full.cadasm", full_assembly()}};
    TempDir dir;
    for (const auto& golden : goldens) {
        SCOPED_TRACE(golden.fixture);
        auto text = serialize_assembly_file(golden.assembly);
        // ASSERT leaves the whole test, so if the first document cannot be written the second is
        // not tried.
        ASSERT_TRUE(text) << text.error().to_string();
        // The stream is a temporary, closed at the end of this statement, so the read that follows
        // sees the finished file. Binary mode keeps line ends as they are on every platform. In an
        // update run the next comparison is against text just written; the loading checks after it
        // still do their work.
        if (update) std::ofstream(fixture_path(golden.fixture), std::ios::binary) << *text;
        const std::string bytes = read_fixture(golden.fixture);
        EXPECT_EQ(*text, bytes);

        // Opened from disk the way the program opens it.
        const fs::path copy = dir.write(fs::path(golden.fixture).filename().string(), bytes);
        auto loaded = load_assembly_file(copy);
        ASSERT_TRUE(loaded) << loaded.error().to_string();
        EXPECT_EQ(*loaded, golden.assembly);
        EXPECT_EQ(serialize_assembly_file(*loaded), bytes);
        EXPECT_EQ(fingerprint(*loaded), fingerprint(golden.assembly));
    }
}

TEST(AssemblyGolden, FullFileHoldsEveryForm) {
    // Both the raw text and the parsed tree are used: the tree for values and for which members
    // exist, the text for key order, spacing and number form.
    const std::string bytes = read_fixture("assemblies/full.cadasm");
    auto tree = json::parse_text<json::JsonValue>(bytes);
    ASSERT_TRUE(tree) << tree.error().to_string();
    const json::JsonValue& doc = (*tree)["assembly"];
    EXPECT_EQ((*tree)["format_version"], 2);

    // The left-out members are left out, the null ones written as null.
    const json::JsonValue& arm = doc["components"][1];
    // Neither key may be present: contains on either one makes the whole expression true.
    EXPECT_FALSE(arm.contains("appearance") || arm.contains("display_mode"));
    EXPECT_EQ(arm["configuration"], "");
    const json::JsonValue& coincident = doc["mates"][0];
    // Unset optional members come in two forms, and Coincident1, which sets none of them, shows
    // both. These five are left out; the seven in the next loop are written as null. Moving a
    // member from one group to the other changes the bytes of every file with such a mate.
    for (const char* key :
         {"lock_rotation", "gear_reference", "rack_pinion_reference", "screw_reference", "hinge_reference"})
        EXPECT_FALSE(coincident.contains(key)) << key;
    for (const char* key : {"min", "max", "a2", "b2", "mirror_plane", "lock_transform", "slot"})
        EXPECT_TRUE(coincident[key].is_null()) << key;

    // Id-keyed maps and text-keyed maps in byte order; step ids in their own order.
    EXPECT_NE(bytes.find(R"("flexible_poses": {
          "7f000000-0000-0000-0000-000000000001": {)"),
              std::string::npos);
    // The trailing ": {" picks out the ids used as keys of an object, passing over the same ids
    // where they stand as plain values.
    EXPECT_LT(bytes.find("\"7f000000-0000-0000-0000-000000000001\": {"),
              bytes.find("\"80000000-0000-0000-0000-000000000002\": {"));
    // There is also a configuration called Default, so the search includes the "name" member that
    // opens a display state.
    EXPECT_LT(bytes.find("\"Default\": {\n        \"name\""), bytes.find("\"alt\": {\n        \"name\""));
    EXPECT_EQ(doc["exploded_view"]["steps"][0]["components"],
              json::JsonValue::parse(R"(["80000000-0000-0000-0000-000000000002","7f000000-0000-0000-0000-000000000001",
                                         "80000000-0000-0000-0000-000000000002"])"));
    // The empty lists come from the step "Nothing yet" and, on the next line, from the Default
    // configuration; they are written as [] and not left out.
    EXPECT_NE(bytes.find(R"("components": [],)"), std::string::npos);
    EXPECT_NE(bytes.find(R"("suppressed_components": [],)"), std::string::npos);

    // Kinds with a parameter are one-member objects, the others their names.
    EXPECT_EQ(doc["mates"][2]["kind"], json::JsonValue::parse(R"({"distance":12.5})"));
    EXPECT_EQ(doc["mates"][10]["kind"], json::JsonValue::parse(R"({"gear":{"ratio":2.5,"reverse":true}})"));
    // Row 15 is Slot2. A mode without a parameter is written as its bare name, while the percent
    // mode below is an object, and its whole number 50 is written as 50.0.
    EXPECT_EQ(doc["mates"][15]["kind"], json::JsonValue::parse(R"({"slot":{"mode":"center"}})"));
    EXPECT_NE(bytes.find(R"("mode": {
              "percent": 50.0
            })"),
              std::string::npos);
    // Pattern kinds are spelled with a capital, as Mirror is here, while the mate kinds above are
    // in lower case. The spelling is part of the file format.
    EXPECT_EQ(doc["patterns"][2]["kind"],
              json::JsonValue::parse(R"({"Mirror":{"plane_point":[1.0,2.0,3.0],"plane_normal":[0.0,1.0,0.0]}})"));
}

TEST(AssemblyFingerprint, DocumentContentOnly) {
    const AssemblyDoc a = full_assembly();
    const std::string base = fingerprint(a);
    auto value = assembly_to_value(a);
    ASSERT_TRUE(value);
    // Recomputes the fingerprint by hand from the compact text of the document alone. The envelope
    // and its format_version are not in that text, so a new file version by itself leaves
    // fingerprints as they were.
    EXPECT_EQ(base, format_fingerprint("assembly", json::to_compact_text(*value)));
    EXPECT_EQ(base.rfind("assembly-json-fnv1a64-v1:", 0), 0u);

    // A default appearance stored is the same as none; any other appearance is not.
    AssemblyDoc restated = a;
    // Component 1 is arm, which has no appearance in the base document, so only the stored default
    // separates the two.
    restated.components[1].appearance = kDefaultComponentAppearance;
    EXPECT_EQ(fingerprint(restated), base);
    restated.components[1].appearance->roughness = 0.5f;
    EXPECT_NE(fingerprint(restated), base);

    // The same content formatted otherwise on disk reads to the same fingerprint.
    auto compact = json::parse_text<json::JsonValue>(read_fixture("assemblies/full.cadasm"));
    ASSERT_TRUE(compact);
    // Parses the text directly, with no file on disk. This gives the envelope, so the document is
    // taken from its assembly member.
    auto reread = parse_assembly_file_text(json::to_compact_text(*compact));
    ASSERT_TRUE(reread) << reread.error().to_string();
    EXPECT_EQ(fingerprint(reread->assembly), base);

    // Every saved member counts, the order of a list too.
    AssemblyDoc moved = a;
    moved.exploded_view.exploded = false;
    EXPECT_NE(fingerprint(moved), base);
    // Starts again from the base document, so that the swap is the only difference. Both mates are
    // still there with their ids, and only their order has changed.
    moved = a;
    std::swap(moved.mates[0], moved.mates[1]);
    EXPECT_NE(fingerprint(moved), base);

    AssemblyDoc bad = a;
    // The byte 0xff cannot occur in valid UTF-8, so the document cannot be turned into text and an
    // error comes back in place of a hash. The dot after the escape also ends it: a hex digit
    // there would be read as part of the escape.
    bad.components[0].part_path = {std::string("bad\xff.cadpart")};
    auto refused = fingerprint_assembly(bad);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().to_string(), "serialization: path contains invalid UTF-8 characters");
}

}  // namespace
}  // namespace cad
