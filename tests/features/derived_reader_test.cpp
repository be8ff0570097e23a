// The evaluator reads a derived body's source part through the same descriptions as the file
// loader, under root records of its own: every part fixture and every feature kind opens as the
// same document both ways, and a broken text fails both ways with one error, but for the root
// names and the evaluator's "derived source {} is invalid: {}".

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "cad_core/bounded_read.h"
#include "document/feature_json.h"
#include "document/history.h"
#include "features/derived_source.h"
#include "features/part_reading.h"
#include "file_io/part_file.h"
#include "json/io.h"
#include "support/fixtures.h"
#include "support/regex_match.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

using namespace cad::test;

std::string with_version(const std::string& text, std::uint32_t version) {
    return regex_replaced(text, "\"format_version\": [0-9]+", "\"format_version\": " + std::to_string(version), true);
}

std::string part_text(const Document& document) {
    auto text = serialize_part_file(document);
    EXPECT_TRUE(text) << (text ? "" : text.error().to_string());
    return text.value_or("");
}

// Named texts of whole part files: the fixtures as stored, one part per feature kind, one part
// with every kind, and an old part that the migrations change.
std::vector<std::pair<std::string, std::string>> part_texts() {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& entry : std::filesystem::directory_iterator(fixture_path("parts")))
        out.emplace_back(entry.path().filename().string(), read_all(entry.path()));

    Document every = new_part_document("Every kind");
    for (const auto& entry : std::filesystem::directory_iterator(fixture_path("features"))) {
        auto def = json::parse_text<FeatureDef>(read_all(entry.path()));
        EXPECT_TRUE(def) << entry.path() << ": " << (def ? "" : def.error().to_string());
        if (!def) continue;
        Document one = new_part_document("One kind");
        insert_feature_node(one, "Feature1", *def);
        insert_feature_node(every, entry.path().stem().string(), *def);
        out.emplace_back(entry.path().filename().string(), part_text(one));
    }
    out.emplace_back("every kind", part_text(every));

    Document old = new_part_document("Old sheet");
    old.sheet_params = SheetParams{.thickness_mm = 1, .bend_radius_mm = 2};
    insert_feature_node(old, "Flange", EdgeFlange{.position = EdgeFlangePosition::MaterialInside});
    insert_feature_node(old, "Jog", Jog{.offset_mm = 10});
    for (std::uint32_t version : {1u, 2u, 3u, 4u})
        out.emplace_back("old sheet v" + std::to_string(version), with_version(part_text(old), version));

    // A number that was not finite is saved as null and opens as its member's default; a member
    // this build does not know is skipped however deep it nests (a skipped value spends no
    // nesting budget). The evaluator must open both as the tab does.
    Document unfinished = new_part_document("Unfinished");
    unfinished.parameters[ParameterId::new_id()] = Parameter{"d1", std::numeric_limits<double>::infinity()};
    out.emplace_back("a number saved as null", part_text(unfinished));
    std::string later = part_text(new_part_document("Later"));
    later.replace(later.find("\"meta\""), 0,
                  "\"from_a_later_build\": " + std::string(200, '[') + std::string(200, ']') + ", ");
    out.emplace_back("an unknown member nested 200 deep", later);
    return out;
}

TEST(DerivedReader, EveryFixtureOpensAsTheSameDocumentBothWays) {
    const auto texts = part_texts();
    ASSERT_GT(texts.size(), 50u);
    for (const auto& [name, text] : texts) {
        SCOPED_TRACE(name);
        auto loaded = part_document_from_text(text);
        ASSERT_TRUE(loaded) << loaded.error().to_string();
        auto derived = source_part_document(text, name);
        ASSERT_TRUE(derived) << derived.error();
        EXPECT_TRUE(*derived == *loaded);
    }
}

TEST(DerivedReader, TheMigrationsRunForTheSourcesVersion) {
    Document old = new_part_document("Old sheet");
    old.sheet_params = SheetParams{.thickness_mm = 1, .bend_radius_mm = 2};
    insert_feature_node(old, "Jog", Jog{.offset_mm = 10});
    auto derived = source_part_document(with_version(part_text(old), 2), "old.cadpart");
    ASSERT_TRUE(derived) << derived.error();
    EXPECT_DOUBLE_EQ(std::get<Jog>(derived->features.front().def).offset_mm, 15);
}

TEST(DerivedReader, BrokenTextsFailWithTheLoadersErrorUnderTheirOwnRootNames) {
    const std::string part = part_text(new_part_document("Part1"));
    const std::string units = "\"units\": \"Millimeters\"";
    ASSERT_NE(part.find(units), std::string::npos);
    auto replaced = [&](const std::string& by) {
        std::string text = part;
        text.replace(text.find(units), units.size(), by);
        return text;
    };
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"empty", ""},
        {"blank", " \t\r\n"},
        {"no value", "x"},
        {"byte-order mark", "\xEF\xBB\xBF{}"},
        {"string root", "\"part\""},
        {"number root", "12"},
        {"empty array", "[]"},
        {"long array", "[12, {}]"},
        {"no version", "{\"document\": {}}"},
        {"two versions", "{\"format_version\": 1, \"format_version\": 1, \"document\": {}}"},
        {"trailing letter", part + " x"},
        {"syntax deep inside", replaced(units + ",,")},
        {"unknown unit", replaced("\"units\": \"Parsecs\"")},
        {"nested too deep",
         "{\"format_version\": 1, \"document\": " + std::string(200, '[') + std::string(200, ']') + "}"},
    };
    auto own_names = [](std::string text) {
        text = regex_replaced(text, "struct FormatEnvelope", "struct VersionEnvelope");
        return regex_replaced(text, "struct PartFile", "struct NativePartFile");
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        // The loader checks the encoding before its reader runs: the text as it would read it.
        const std::string_view after_mark = strip_utf8_bom(text);
        auto loaded = part_document_from_text(text);
        auto derived = source_part_document(after_mark, "src.cadpart");
        ASSERT_FALSE(loaded);
        ASSERT_FALSE(derived);
        const std::string loader_text = loaded.error().to_string();
        ASSERT_EQ(loader_text.rfind("serialization: ", 0), 0u) << loader_text;
        EXPECT_EQ(derived.error(), "derived source src.cadpart is invalid: " + own_names(loader_text.substr(15)));
    }
}

// Both readers probe the version first, and the probe skips the document: a syntax fault
// anywhere inside it, in a member of no meaning too, is the probe's, in the skipper's words and
// before the version is judged. The texts as the user sees them, from files on disk.
TEST(DerivedReader, SyntaxFaultsInTheDocumentAreFoundByTheVersionProbe) {
    TempDir dir;
    const std::string part = part_text(new_part_document("Part1"));
    ASSERT_EQ(part.rfind("{\n  \"format_version\": 1,\n  \"document\": {\n", 0), 0u) << part;
    auto opening_document_with = [&](const std::string& member, const std::string& version = "1") {
        std::string text = part;
        text.replace(text.find("\"document\": {") + 13, 0, member);
        return regex_replaced(text, "\"format_version\": 1", "\"format_version\": " + version, true);
    };
    struct Case {
        std::string name;
        std::string text;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"a comma before ]", opening_document_with("\"x\": [1,],"), "expected value at line 3 column 24"},
        {"a comma before }", opening_document_with("\"x\": {\"a\": 1,},"), "key must be a string at line 3 column 29"},
        {"a version this build does not read", opening_document_with("\"x\": [1,],", "99"),
         "expected value at line 3 column 24"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir.write("broken.cadpart", c.text);
        auto loaded = load_part_file(path);
        ASSERT_FALSE(loaded);
        EXPECT_EQ(loaded.error().to_string(), "serialization: " + c.error);
        auto text = read_text_file_bounded(path, kDocumentReadLimit);
        ASSERT_TRUE(text);
        auto derived = source_part_document(*text, "broken.cadpart");
        ASSERT_FALSE(derived);
        EXPECT_EQ(derived.error(), "derived source broken.cadpart is invalid: " + c.error);
    }
}

TEST(DerivedReader, TheEntriesNameTheirOwnRoots) {
    struct Case {
        std::string text;
        std::string version_error;
        std::string document_error;
    };
    for (const Case& c : {
             Case{"", "EOF while parsing a value at line 1 column 0", "EOF while parsing a value at line 1 column 0"},
             Case{"true", "invalid type: boolean `true`, expected struct VersionEnvelope at line 1 column 4",
                  "invalid type: boolean `true`, expected struct NativePartFile at line 1 column 4"},
             Case{"[]", "invalid length 0, expected struct VersionEnvelope with 1 element at line 1 column 2",
                  "invalid length 0, expected struct NativePartFile with 1 element at line 1 column 2"},
             Case{"{\"format_version\": 3, \"assembly\": {}}", "", "missing field `document` at line 1 column 37"},
         }) {
        auto version = parse_version_envelope_fx(c.text);
        auto document = parse_native_part_file_fx(c.text);
        EXPECT_EQ(version ? std::string() : version.error().to_string(), c.version_error) << c.text;
        EXPECT_EQ(document ? std::string() : document.error().to_string(), c.document_error) << c.text;
    }
    // Members in either order, others skipped, whitespace after the record.
    auto envelope = parse_version_envelope_fx("{\"document\": {\"x\": [1, {}]}, \"format_version\": 7}\n\t ");
    ASSERT_TRUE(envelope);
    EXPECT_EQ(envelope->format_version, 7u);
}

}  // namespace
}  // namespace cad
