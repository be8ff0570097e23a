// Part fingerprints: the hash, the text form, and what does and does not change them.

#include <gtest/gtest.h>

#include <string>

#include "document/document_json.h"
#include "file_io/fingerprint.h"
#include "file_io/part_file.h"
#include "json/io.h"
#include "sample_parts.h"
#include "support/regex_match.h"

namespace cad {
namespace {

using namespace cad::test;

std::string fp(const Document& d) {
    auto f = fingerprint_part(d);
    EXPECT_TRUE(f) << (f ? "" : f.error().to_string());
    return f ? *f : std::string();
}

TEST(Fingerprint, Fnv1a64KnownValues) {
    EXPECT_EQ(fnv1a64(""), 0xcbf29ce484222325ULL);
    EXPECT_EQ(fnv1a64("a"), 0xaf63dc4c8601ec8cULL);
    EXPECT_EQ(fnv1a64("foobar"), 0x85944171f73967e8ULL);
    EXPECT_EQ(format_fingerprint("part", "a"), "part-json-fnv1a64-v1:af63dc4c8601ec8c:1");
    EXPECT_EQ(format_fingerprint("assembly", ""), "assembly-json-fnv1a64-v1:cbf29ce484222325:0");
}

TEST(Fingerprint, TextOfAnEmptyPart) {
    const Document d = new_part_document("Part1");
    const std::string compact = json::to_compact_text(*json::to_value(d));
    EXPECT_EQ(compact.find(' '), std::string::npos);
    EXPECT_EQ(compact.rfind("{\"active_config\":null,", 0), 0u) << compact;
    const std::string f = fp(d);
    EXPECT_TRUE(cad::test::regex_matches(f, "part-json-fnv1a64-v1:[0-9a-f]{16}:[0-9]+")) << f;
    EXPECT_EQ(f, format_fingerprint("part", compact));
    EXPECT_TRUE(f.ends_with(":" + std::to_string(compact.size())));
}

TEST(Fingerprint, SavedContentOnly) {
    const Document d = sample_document();
    const std::string base = fp(d);

    // Run-time state does not count.
    Document runtime = d;
    runtime.features_to_rebuild.insert(fixed_id<FeatureId>(9));
    runtime.sketches.begin()->second.sketch.solve_state.state = sketch::FullyConstrained{};
    EXPECT_EQ(fp(runtime), base);

    // Insertion order of a map does not count.
    Document reordered = d;
    reordered.body_names.clear();
    reordered.body_names[fixed_id<BodyId>(0x2c)] = "Body A";
    reordered.body_names[fixed_id<BodyId>(0xb1)] = "Body B";
    EXPECT_EQ(fp(reordered), base);

    // The same document read back from another layout of its text.
    auto compact_file = "{\"format_version\":12,\"document\":" + json::to_compact_text(*json::to_value(d)) + "}";
    auto reread = part_document_from_text(compact_file);
    ASSERT_TRUE(reread) << reread.error().to_string();
    EXPECT_EQ(fp(*reread), base);

    // Any saved member does.
    Document changed = d;
    changed.meta.description += ".";
    EXPECT_NE(fp(changed), base);
    changed = d;
    changed.body_appearances.begin()->second.roughness = 0.5f;
    EXPECT_NE(fp(changed), base);
    changed = d;
    changed.sketches.at(fixed_id<SketchId>(0xb1)).sketch.label_offsets.clear();
    EXPECT_NE(fp(changed), base);
}

TEST(Fingerprint, UnwritableValuesFail) {
    Document d = new_part_document("P");
    d.reference_meshes[fixed_id<MeshRefId>(1)] = MeshRef{"m", std::filesystem::path(std::string("x\xfe.stl")), true};
    auto f = fingerprint_part(d);
    ASSERT_FALSE(f);
    EXPECT_EQ(f.error().to_string(), "serialization: path contains invalid UTF-8 characters");
    // A number that is not finite is null in the value, so a fingerprint still exists.
    Document nan = new_part_document("P");
    nan.parameters[fixed_id<ParameterId>(1)] = Parameter{"p", std::numeric_limits<double>::quiet_NaN()};
    EXPECT_TRUE(fingerprint_part(nan));
}

}  // namespace
}  // namespace cad
