// Part files on disk: the envelope and its text form, golden bytes, version probe and refusals,
// migrations, loading and the saves that must leave a good file alone.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>

#include "document/part_migrations.h"
#include "file_io/part_file.h"
#include "json_check.h"
#include "platform/atomic_file.h"
#include "sample_parts.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

using namespace cad::test;

// An assembly's envelope, with "assembly" where a part has "document". Its version 3 is one the
// part reader accepts, so when a part loader refuses this text the reason is its kind and not its
// version.
const std::string kAssemblyText = R"({
  "format_version": 3,
  "assembly": {
    "meta": {
      "name": "Assembly1",
      "description": ""
    }
  }
})";

// Pins the exact bytes of an empty part against a stored fixture. Any change of key order,
// indentation or defaults in the writer shows up here, even when the reader would still accept the
// result.
TEST(PartFile, NewPartGoldenBytes) {
    auto text = serialize_part_file(new_part_document("Part1"));
    ASSERT_TRUE(text) << text.error().to_string();
    EXPECT_EQ(*text, read_fixture("parts/new_part.cadpart"));
    // Searching backwards with a start position of 0 can match at offset 0 alone, so this is a
    // "starts with" test. The version has to be the first member and the document the second.
    EXPECT_EQ(text->rfind("{\n  \"format_version\": 1,\n  \"document\": {", 0), 0u);
    // The text ends at the closing brace, with no line break after it.
    EXPECT_EQ(text->back(), '}');
    // Read and written again: the same bytes.
    auto doc = part_document_from_text(*text);
    ASSERT_TRUE(doc) << doc.error().to_string();
    // Compares two results, so a failed second write would not match the first text either.
    EXPECT_EQ(serialize_part_file(*doc), text);
}

// The same round trip for a document filled with sample data. A change to sample_document()
// changes these bytes too, so the fixture has to be updated along with it.
TEST(PartFile, FullDocumentGoldenBytes) {
    const Document d = sample_document();
    auto text = serialize_part_file(d);
    ASSERT_TRUE(text) << text.error().to_string();
    EXPECT_EQ(*text, read_fixture("parts/full_document.cadpart"));
    auto back = part_document_from_text(*text);
    ASSERT_TRUE(back) << back.error().to_string();
    // Value equality shows that the reader dropped or altered nothing that Document compares. The
    // byte comparison after it shows that writing is repeatable.
    EXPECT_EQ(*back, d);
    EXPECT_EQ(serialize_part_file(*back), text);
}

// The writer picks the version from what the document holds, so a plain part stays at a low
// number. The steps below add content and watch the number rise from 1 to 2 and to 12.
TEST(PartFile, VersionFollowsTheContent) {
    Document d = new_part_document("P");
    EXPECT_EQ(serialize_part_file(d)->rfind("{\n  \"format_version\": 1,", 0), 0u);
    // A sketch on a canonical basis needs version 2; vertex links version 12.
    SketchNode node{"S", sketch::new_sketch(), plane_ref::Face{sample_face(1)}, true};
    node.sketch.plane_basis = sketch::PlaneBasis::Canonical;
    d.sketches[fixed_id<SketchId>(1)] = node;
    EXPECT_EQ(serialize_part_file(d)->rfind("{\n  \"format_version\": 2,", 0), 0u);
    // Here the number is read back out of the text, which also copes with two digits without a
    // prefix to match.
    EXPECT_EQ(probe_format_version(*serialize_part_file(sample_document())), 12u);

    // Sketches on the standard planes and blind extrudes: version 1; the newest rule tested first wins.
    Document plain = new_part_document("P");
    plain.sketches[fixed_id<SketchId>(1)] = SketchNode{"S", sketch::Sketch{}, plane_ref::Reference{RefPlane::XY}, true};
    plain.features.push_back(FeatureNode{fixed_id<FeatureId>(1), "Boss", ExtrudeBoss{}, false, {}});
    EXPECT_EQ(probe_format_version(*serialize_part_file(plain)), 1u);
    // These two features lift the same document from version 1 to 12, although the sketch and the
    // boss before them need no more than version 1. One demanding feature is enough to decide for
    // the whole file.
    plain.features.push_back(FeatureNode{fixed_id<FeatureId>(2), "Dome", Dome{}, false, {}});
    plain.features.push_back(FeatureNode{fixed_id<FeatureId>(3), "Sheet", ConvertToSheetMetal{}, false, {}});
    EXPECT_EQ(probe_format_version(*serialize_part_file(plain)), 12u);
}

// An unknown member such as "comment" is skipped, nested values included, so it does not stop a
// file from opening. The refusals below are compared as full strings, which makes wording, line
// and column part of the contract.
TEST(PartFile, EnvelopeReading) {
    EXPECT_TRUE(parse_part_file_text(
        R"({"format_version": 1, "comment": {"x": [1]}, "document": {"meta": {"name": "P", "description": ""}, "parameters": {}, "sketches": {}, "features": []}})"));
    struct Case {
        std::string text;
        std::string error;
    };
    // Columns count from 1 and point at the last character read. In the duplicate case the second
    // key spans columns 23 to 38, so it is refused at its closing quote, before its value is
    // looked at. An array is taken as the members in order: "[12]" supplies the version and then
    // ends at column 4 without a document, hence "invalid length 1".
    const Case cases[] = {
        {"{\n  \"format_version\": 2\n}", "missing field `document` at line 3 column 1"},
        {"[12]", "invalid length 1, expected struct PartFile with 2 elements at line 1 column 4"},
        {"[]", "invalid length 0, expected struct PartFile with 2 elements at line 1 column 2"},
        {"{\"format_version\": 1, \"document\": 5}",
         "invalid type: integer `5`, expected struct Document at line 1 column 35"},
        {"{}", "missing field `format_version` at line 1 column 2"},
        {"{\"format_version\": 1, \"format_version\": 1}", "duplicate field `format_version` at line 1 column 38"},
    };
    for (const auto& c : cases) {
        auto r = parse_part_file_text(c.text);
        ASSERT_FALSE(r) << c.text;
        EXPECT_EQ(r.error().to_string(), c.error) << c.text;
    }
    // White space after the closing brace is allowed, so the line break, tab and space pass and
    // the "x" is what gets refused.
    auto after = parse_part_file_text(*serialize_part_file(new_part_document("P")) + "\n\t x");
    ASSERT_FALSE(after);
    EXPECT_EQ(after.error().message, "trailing characters");
}

// The probe looks for the version and does not judge the rest: it answers for an assembly, and for
// a "document" that is an array standing in front of the version.
TEST(PartFile, VersionProbe) {
    EXPECT_EQ(probe_format_version(kAssemblyText), 3u);
    EXPECT_EQ(probe_format_version(R"({"document": [1, 2], "format_version": 12})"), 12u);
    // The version must be an unsigned 32-bit integer. 4294967296 is one more than the largest,
    // 4294967295, and is refused instead of wrapping round to 0. The missing field is reported at
    // the closing brace, column 16, once the whole object has been searched.
    const std::pair<std::string, std::string> refused[] = {
        {R"({"document": {}})", "serialization: missing field `format_version` at line 1 column 16"},
        {R"({"format_version": -1})", "serialization: invalid value: integer `-1`, expected u32 at line 1 column 21"},
        {R"({"format_version": 1.5})",
         "serialization: invalid type: floating point `1.5`, expected u32 at line 1 column 22"},
        {R"({"format_version": 4294967296})",
         "serialization: invalid value: integer `4294967296`, expected u32 at line 1 column 29"},
    };
    for (const auto& [text, error] : refused) {
        auto v = probe_format_version(text);
        ASSERT_FALSE(v) << text;
        EXPECT_EQ(v.error().kind(), CadError::Kind::Serialization);
        EXPECT_EQ(v.error().to_string(), error) << text;
    }
}

TEST(PartFile, UnsupportedVersionsAndOtherKinds) {
    std::string text = *serialize_part_file(new_part_document("P"));
    // 0 and 16 lie just outside the accepted range of 1 to 15, one on each side.
    for (const char* version : {"0", "16"}) {
        std::string t = text;
        // The 19 characters replaced are the quoted key (16), the colon, the space and the one
        // digit of version 1. The new number may be longer, as "16" is.
        t.replace(t.find("\"format_version\": 1"), 19, std::string("\"format_version\": ") + version);
        auto d = part_document_from_text(t);
        ASSERT_FALSE(d);
        EXPECT_EQ(d.error().to_string(),
                  std::string("serialization: unsupported format_version ") + version + " (this build reads <= 15)");
    }
    // A newer file is refused before its document is read, broken or not.
    EXPECT_EQ(part_document_from_text(R"({"format_version": 16, "document": 5})").error().to_string(),
              "serialization: unsupported format_version 16 (this build reads <= 15)");

    // The kind is recognised before the missing "document" can be reported, so the user reads
    // which sort of file this is and not a complaint about a field.
    auto assembly = part_document_from_text(kAssemblyText);
    ASSERT_FALSE(assembly);
    EXPECT_EQ(assembly.error().kind(), CadError::Kind::Serialization);
    EXPECT_EQ(assembly.error().to_string(), "serialization: this file is an assembly (.cadasm), not a part (.cadpart)");
    // A part whose document is broken keeps the reader's own text.
    auto broken = part_document_from_text(R"({"format_version": 1, "document": {"meta": 5}})");
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.error().to_string(),
              "serialization: invalid type: integer `5`, expected struct DocumentMeta at line 1 column 44");
}

// A text held in memory is checked as a file's would be: a non-UTF-8 path or name in it would
// open and then fail every save ("path contains invalid UTF-8 characters").
TEST(PartFile, TextsThatAreNotUtf8AreRefusedAsFilesAre) {
    Document d = new_part_document("P");
    d.reference_meshes[fixed_id<MeshRefId>(1)] = MeshRef{"Mesh", "/data/bracket.stl", true};
    const std::string good = *serialize_part_file(d);
    const std::string bom = "\xEF\xBB\xBF";
    // A byte-order mark in front of the text is skipped and leaves no trace in the document.
    auto back = part_document_from_text(bom + good);
    ASSERT_TRUE(back) << back.error().to_string();
    EXPECT_EQ(*back, d);

    std::string bad_path = good;
    const std::size_t at = bad_path.find("bracket.stl");
    // Seven bytes replace the seven of "bracket", so later offsets stay put and the bad byte sits
    // at at + 2. The literal is split because the "c" after \xFF is a hexadecimal digit and would
    // be read as part of the escape.
    bad_path.replace(at, 7,
                     "br\xFF"
                     "cket");
    std::string bad_name = good;
    // Two past the opening quote is the "e" of "Mesh". 0xC3 starts a two-byte sequence, but the
    // "s" after it cannot continue one, so the error is placed at the 0xC3 itself.
    const std::size_t name_at = bad_name.find("\"Mesh\"") + 2;
    bad_name.replace(name_at, 1, "\xC3");
    const std::string tail = "); it may be a binary file or use a different text encoding";
    struct Case {
        std::string text;
        std::string source;
        std::string error;
    };
    // Offsets are counted after the byte-order mark: the second text is three bytes longer in
    // front, yet it reports the same at + 2 as the first.
    const Case cases[] = {
        {bad_path, "", "the part text is not UTF-8 text (invalid byte at offset " + std::to_string(at + 2) + tail},
        {bom + bad_path, "recovered backup",
         "recovered backup is not UTF-8 text (invalid byte at offset " + std::to_string(at + 2) + tail},
        {bad_name, "template Plate",
         "template Plate is not UTF-8 text (invalid byte at offset " + std::to_string(name_at) + tail},
    };
    for (const auto& c : cases) {
        // An empty source stands for the call without a second argument, whose message then speaks
        // of "the part text". A given source replaces those words at the start of the message.
        auto r = c.source.empty() ? part_document_from_text(c.text) : part_document_from_text(c.text, c.source);
        ASSERT_FALSE(r) << c.error;
        // The encoding is checked apart from the JSON, so the kind is Other and the message
        // carries no "serialization: " in front.
        EXPECT_EQ(r.error().kind(), CadError::Kind::Other);
        EXPECT_EQ(r.error().to_string(), c.error);
    }

    // The file reader gives the same text, naming the file.
    TempDir dir;
    auto file = dir.write("bad.cadpart", bad_path);
    auto opened = load_part_file(file);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().to_string(),
              file.string() + " is not UTF-8 text (invalid byte at offset " + std::to_string(at + 2) + tail);
}

TEST(PartFile, MigrationsOfOlderVersions) {
    // Migration changes the document in place, so every case starts from a fresh one. The history
    // holds one jog and two flanges in a fixed order, which the helpers below index as 0, 1 and 2.
    auto make = [] {
        Document d = new_part_document("P");
        Jog jog;
        jog.offset_mm = 10;
        EdgeFlange inside;
        inside.position = EdgeFlangePosition::MaterialInside;
        EdgeFlange outside;
        outside.position = EdgeFlangePosition::MaterialOutside;
        d.features = {FeatureNode{fixed_id<FeatureId>(1), "Jog1", jog, false, {}},
                      FeatureNode{fixed_id<FeatureId>(2), "Edge-Flange1", inside, false, {}},
                      FeatureNode{fixed_id<FeatureId>(3), "Edge-Flange2", outside, false, {}}};
        d.sheet_params = SheetParams{2, 1, 0.44, Relief::Rect, 1, 1};
        return d;
    };
    auto jog_offset = [](const Document& d) { return std::get<Jog>(d.features[0].def).offset_mm; };
    auto position = [](const Document& d, std::size_t i) { return std::get<EdgeFlange>(d.features[i].def).position; };
    struct Case {
        std::uint32_t version;
        double offset;
        EdgeFlangePosition inside_becomes;
    };
    // Two separate rules, each with its own limit. Up to version 2 the jog offset of 10 becomes
    // 14. Up to version 3 a flange at MaterialInside becomes BendOutside. Version 3 therefore
    // shows the flange rule without the jog rule, and from version 4 both values stay as they are.
    const Case cases[] = {
        {1, 14, EdgeFlangePosition::BendOutside},     {2, 14, EdgeFlangePosition::BendOutside},
        {3, 10, EdgeFlangePosition::BendOutside},     {4, 10, EdgeFlangePosition::MaterialInside},
        {12, 10, EdgeFlangePosition::MaterialInside},
    };
    for (const auto& c : cases) {
        Document d = make();
        migrate_part_document(d, c.version);
        EXPECT_EQ(jog_offset(d), c.offset) << "version " << c.version;
        EXPECT_EQ(position(d, 1), c.inside_becomes) << "version " << c.version;
        // MaterialOutside is left alone at every version tried, so the flange rule does not touch
        // all positions alike.
        EXPECT_EQ(position(d, 2), EdgeFlangePosition::MaterialOutside) << "version " << c.version;
    }
    // The correction of the jog offset depends on the sheet parameters. Without them the offset
    // stays 10, even at version 2, where it would otherwise become 14.
    Document no_sheet = make();
    no_sheet.sheet_params.reset();
    migrate_part_document(no_sheet, 2);
    EXPECT_EQ(jog_offset(no_sheet), 10);
}

TEST(PartFile, StoredRollbackBeyondTheHistoryLoadsAsNone) {
    std::string text = *serialize_part_file(new_part_document("P"));
    // The 22 characters are the quoted key (16), the colon and space (2) and "null" (4). An index
    // of 3 reaches past the history of a new part; the load still succeeds and drops the index.
    text.replace(text.find("\"rollback_index\": null"), 22, "\"rollback_index\": 3");
    auto d = part_document_from_text(text);
    ASSERT_TRUE(d) << d.error().to_string();
    EXPECT_FALSE(d->rollback_index);
}

// The written version follows the history, and an older file's history is migrated on loading
// by the version it declares.
TEST(PartFile, HistoryVersionsAndFileMigrations) {
    Document d = new_part_document("P");
    d.sheet_params = SheetParams{2, 1, 0.44, Relief::Rect, 1, 1};
    Jog jog;
    jog.offset_mm = 10;
    d.features.push_back(FeatureNode{fixed_id<FeatureId>(1), "Jog1", jog, false, {}});
    auto with_jog = serialize_part_file(d);
    ASSERT_TRUE(with_jog) << with_jog.error().to_string();
    // The jog has to lift the file to version 3. Declared as 2, its offset of 10 would be read
    // back as 14, as the first use of the helper below shows.
    EXPECT_EQ(probe_format_version(*with_jog), 3u);
    auto at = [&](std::string text, int version) {
        // Replaces the 18 characters of key, colon and space plus one digit, so the text passed in
        // must carry a version below 10. The rest of the file stays the same, which leaves the
        // declared version as the sole difference between two loads.
        text.replace(text.find("\"format_version\": "), 19, "\"format_version\": " + std::to_string(version));
        auto loaded = part_document_from_text(text);
        EXPECT_TRUE(loaded) << loaded.error().to_string();
        return loaded ? *loaded : Document{};
    };
    EXPECT_EQ(std::get<Jog>(at(*with_jog, 2).features[0].def).offset_mm, 14);
    EXPECT_EQ(std::get<Jog>(at(*with_jog, 3).features[0].def).offset_mm, 10);

    EdgeFlange flange;
    flange.position = EdgeFlangePosition::MaterialInside;
    d.features.push_back(FeatureNode{fixed_id<FeatureId>(2), "Edge-Flange1", flange, false, {}});
    // With two features an index of 1 lies inside the history, so unlike an index past the end it
    // must survive loading.
    d.rollback_index = 1;
    auto with_flange = serialize_part_file(d);
    ASSERT_TRUE(with_flange) << with_flange.error().to_string();
    // The flange raises the version from 3 to 4, since a file declaring 3 has its MaterialInside
    // turned into BendOutside on loading, as the next check shows.
    EXPECT_EQ(probe_format_version(*with_flange), 4u);
    EXPECT_EQ(std::get<EdgeFlange>(at(*with_flange, 3).features[1].def).position, EdgeFlangePosition::BendOutside);
    const Document kept = at(*with_flange, 4);
    EXPECT_EQ(std::get<EdgeFlange>(kept.features[1].def).position, EdgeFlangePosition::MaterialInside);
    // The stored rollback is kept and every feature is to be built again.
    EXPECT_EQ(kept.rollback_index, std::optional<std::size_t>(1));
    EXPECT_EQ(kept.features_to_rebuild.size(), 2u);
}

// The tests below list or count what lies in the directory, so it must be empty when a test
// starts.
class PartFileOnDisk : public TempDirTest {};

TEST_F(PartFileOnDisk, SaveAndLoad) {
    const auto path = dir / "bracket.cadpart";
    const Document d = sample_document();
    ASSERT_TRUE(save_part_file(d, path));
    EXPECT_EQ(read_all(path), *serialize_part_file(d));
    auto loaded = load_part_file(path);
    ASSERT_TRUE(loaded) << loaded.error().to_string();
    EXPECT_EQ(*loaded, d);
    // A save must leave nothing but the target behind. This loop has to run before the second file
    // is written below, or it would find that one as well.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename(), "bracket.cadpart");

    // A byte-order mark in front is accepted.
    const auto bom = dir.write("bom.cadpart", "\xEF\xBB\xBF" + *serialize_part_file(d));
    EXPECT_TRUE(load_part_file(bom));
}

TEST_F(PartFileOnDisk, LoadRefusals) {
    auto missing = load_part_file(dir / "nope.cadpart");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind(), CadError::Kind::Io);
    // 0xFF cannot occur in UTF-8. The refusal comes from the encoding check and not from the JSON
    // reader, which is why the kind must not be Serialization.
    auto not_utf8 = load_part_file(dir.write("bad.cadpart", "{\"format_version\": 1, \"document\": \"\xff\"}"));
    ASSERT_FALSE(not_utf8);
    EXPECT_NE(not_utf8.error().kind(), CadError::Kind::Serialization);
    auto folder = load_part_file(dir.path());
    EXPECT_FALSE(folder);
    // The content decides and not the extension: an assembly named .cadpart is still recognised as
    // one.
    auto assembly = load_part_file(dir.write("a.cadpart", kAssemblyText));
    ASSERT_FALSE(assembly);
    EXPECT_EQ(assembly.error().to_string(), "serialization: this file is an assembly (.cadasm), not a part (.cadpart)");
}

// A document that cannot be saved leaves the file on disk as it was, and no temporary beside it.
TEST_F(PartFileOnDisk, FailedSavesLeaveTheOldFile) {
    const auto path = dir / "keep.cadpart";
    ASSERT_TRUE(save_part_file(new_part_document("Old"), path));
    const std::string before = read_all(path);

    // The byte 0xFE is never valid in UTF-8, so this path has no JSON string. The document itself
    // can be built in memory, and the problem appears at the save.
    Document bad_path = new_part_document("New");
    bad_path.reference_meshes[fixed_id<MeshRefId>(1)] =
        MeshRef{"m", std::filesystem::path(std::string("x\xfe.stl")), true};
    auto saved = save_part_file(bad_path, path);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().to_string(), "serialization: path contains invalid UTF-8 characters");
    EXPECT_EQ(read_all(path), before);
    // Counting the entries catches a leftover temporary under whatever name it was given; the one
    // file expected is keep.cadpart.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 1u);
}

// One number that is not finite never costs the save: it is written as null wherever it
// stands, in every kind of member that holds a number, and the file opens with the member's
// default in its place (the stated default of a defaulted member), counted for the status line.
TEST_F(PartFileOnDisk, ANonFiniteNumberIsSavedAsNullAndOpensAsItsDefault) {
    const double inf = std::numeric_limits<double>::infinity();
    const SketchId sketch = fixed_id<SketchId>(0xb1);
    const BodyId body = fixed_id<BodyId>(0x2c);
    struct Case {
        const char* kind;
        // Used twice per case: once to put the bad number into the document that is saved, and
        // once to put the fallback into the document that the load is compared with.
        std::function<void(Document&, double)> set;
        double fallback;      // what the file opens with
        std::size_t counted;  // numbers read as defaults
    };
    // The setters reach into members that sample_document() has to provide: a plane of the Offset
    // alternative, sheet parameters, a second bend and a first gauge row. The fallback is 0 except
    // where the member has a default of its own, such as 0.44 for the k-factor. For an optional
    // number null simply means "not set", so nothing is counted there.
    const Case cases[] = {
        {"a record member in a keyed map",
         [](Document& d, double x) { d.parameters[fixed_id<ParameterId>(0x20, 1)].value = x; }, 0, 1},
        {"a pair in a sketch's map (a label offset of (1.5, inf))",
         [&](Document& d, double x) {
             // Just the second half of the pair is bad. The 1.5 has to come back unchanged beside
             // a 0, and the count is 1.
             d.sketches[sketch].sketch.label_offsets[fixed_id<ConstraintId>(0x99)] = {1.5, x};
         },
         0, 1},
        {"a struct variant's member (a plane offset)",
         [&](Document& d, double x) { std::get<plane_ref::Offset>(d.sketches[sketch].plane).distance = x; }, 0, 1},
        {"a variant's number (a custom material)", [](Document& d, double x) { d.material = material::Custom{x}; }, 0,
         1},
        {"single precision in a list (a colour: the fresh record's channel)",
         [&](Document& d, double x) { d.body_appearances[body].color[1] = static_cast<float>(x); },
         Appearance{}.color[1], 1},
        {"a defaulted member (a k-factor)", [](Document& d, double x) { d.sheet_params->k_factor = x; }, 0.44, 1},
        {"an optional number", [](Document& d, double x) { d.bends[1].allowance_override_mm = x; },
         std::numeric_limits<double>::quiet_NaN(), 0},
        {"a table row", [](Document& d, double x) { d.gauge_table[0].thickness_mm = x; }, 0, 1},
    };
    const auto path = dir / "bracket.cadpart";
    for (const Case& c : cases) {
        for (const double bad : {inf, -inf, std::numeric_limits<double>::quiet_NaN()}) {
            Document d = sample_document();
            c.set(d, bad);
            ASSERT_TRUE(save_part_file(d, path)) << c.kind;
            // Starts at a value no case expects, so a load that never writes the count fails the
            // check, also where 0 is expected.
            std::size_t counted = 99;
            auto loaded = load_part_file(path, &counted);
            ASSERT_TRUE(loaded) << c.kind << ": " << loaded.error().to_string();
            Document expected = sample_document();
            c.set(expected, c.fallback);
            // NaN in the table marks the case that opens as an empty optional. It cannot stay in
            // the expected document, because NaN compares unequal even to itself.
            if (std::isnan(c.fallback)) expected.bends[1].allowance_override_mm.reset();
            EXPECT_EQ(*loaded, expected) << c.kind;
            EXPECT_EQ(counted, c.counted) << c.kind;
        }
    }
    // The verb and the noun change with the count, so both the singular and the plural are pinned.
    EXPECT_EQ(defaulted_numbers_note(1), "1 number the file held as null was read as its default");
    EXPECT_EQ(defaulted_numbers_note(3), "3 numbers the file held as null were read as their defaults");
}

}  // namespace
}  // namespace cad
