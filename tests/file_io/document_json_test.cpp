// File forms of the part document and its member records as written: member order, the members
// left out, id and name order, enumerations, single-precision members and unwritable paths.

#include <gtest/gtest.h>

#include <string>

#include "document/document_json.h"
#include "json_check.h"
#include "sample_parts.h"

namespace cad {
namespace {

using namespace cad::test;

TEST(DocumentJson, EveryMemberRoundTrips) {
    // Comparing the texts as well as the values also pins down the member order and the spelling
    // of numbers after a round trip.
    const Document d = sample_document();
    const Document back = round_trip(d);
    EXPECT_EQ(back, d);
    EXPECT_EQ(pretty(back), pretty(d));
}

// Members in declaration order, every one written (standard_plane_visibility only while a plane
// is shown, feature_equations only while an equation drives a value), optional ones as null.
TEST(DocumentJson, MemberOrderAndEmptyForms) {
    const std::string text = pretty(new_part_document("Part1"));
    const char* order[] = {"meta",
                           "units",
                           "custom_properties",
                           "revision_table",
                           "material",
                           "custom_materials",
                           "assigned_custom_material",
                           "parameters",
                           "sketches",
                           "sketches_3d",
                           "reference_meshes",
                           "features",
                           "body_names",
                           "body_visibility",
                           "datum_visibility",
                           "body_appearances",
                           "body_materials",
                           "body_appearance_overrides",
                           "sheet_bodies",
                           "surface_bodies",
                           "curve_bodies",
                           "sheet_params",
                           "gauge_table",
                           "bend_allowance_table",
                           "bend_deduction_table",
                           "bends",
                           "configurations",
                           "active_config",
                           "rollback_index",
                           "named_views",
                           "globals",
                           "dimension_equations"};
    std::size_t at = 0;
    for (const char* key : order) {
        // The pattern holds a line break and exactly two spaces, so it matches only top-level
        // members; nested ones are indented further. Each search starts where the previous key was
        // found, so a key written too early is not found and the test stops there.
        auto found = text.find("\n  \"" + std::string(key) + "\": ", at);
        ASSERT_NE(found, std::string::npos) << key << " after position " << at << "\n" << text;
        at = found;
    }
    // The commas matter as well: they show that a further member follows each of these. Empty
    // lists and maps stay on their key's line.
    for (const char* line : {"\"units\": \"Millimeters\",", "\"material\": \"Steel\",", "\"features\": [],",
                             "\"sketches\": {},", "\"sheet_params\": null,", "\"active_config\": null,",
                             "\"assigned_custom_material\": null,", "\"rollback_index\": null,", "\"bends\": [],"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    EXPECT_EQ(text.find("standard_plane_visibility"), std::string::npos);
    EXPECT_EQ(text.find("feature_equations"), std::string::npos) << "a part whose values no equation drives";

    Document shown = new_part_document("Part1");
    // One shown plane is enough for all three flags to be written, the false ones included.
    shown.standard_plane_visibility.xz = true;
    // Index 0 is a real position and must be written as 0, distinct from the null of an absent
    // index.
    shown.rollback_index = 0;
    const std::string t2 = pretty(shown);
    EXPECT_NE(
        t2.find("\"standard_plane_visibility\": {\n    \"xy\": false,\n    \"yz\": false,\n    \"xz\": true\n  },"),
        std::string::npos)
        << t2;
    EXPECT_NE(t2.find("\"rollback_index\": 0,"), std::string::npos);
    EXPECT_EQ(round_trip(shown), shown);

    // Feature equations come last, by feature id and then by the value's name.
    Document driven = new_part_document("Part1");
    // FilletRadius is given first but has to come out after Distance. The expected text ends with
    // the document's closing brace and has no comma before it, which proves that this member is
    // the last.
    driven.feature_equations[fixed_id<FeatureId>(0xe1)] = {{"FilletRadius", "W/2"}, {"Distance", "W"}};
    const std::string t3 = pretty(driven);
    EXPECT_NE(t3.find("  \"dimension_equations\": {},\n  \"feature_equations\": {\n    \"" +
                      fixed_id<FeatureId>(0xe1).to_string() +
                      "\": {\n      \"Distance\": \"W\",\n      \"FilletRadius\": \"W/2\"\n    }\n  }\n}"),
              std::string::npos)
        << t3;
    EXPECT_EQ(round_trip(driven), driven);
}

TEST(DocumentJson, MapsComeOutInKeyOrder) {
    const Document d = sample_document();
    const std::string text = pretty(d);
    // Both texts must be checked for presence, because find returns npos, the largest value, when
    // nothing matches. Without the second check a missing `b` would count as coming after `a`.
    auto before = [&](const std::string& a, const std::string& b) {
        auto pa = text.find(a), pb = text.find(b);
        EXPECT_NE(pa, std::string::npos) << a;
        EXPECT_NE(pb, std::string::npos) << b;
        return pa < pb;
    };
    // Sketch ids whose texts begin 2c and b1, inserted b1 first.
    EXPECT_TRUE(before("\"2c000000-0000-0000-0000-000000000000\": {\n      \"name\": \"Sketch1\"",
                       "\"b1000000-0000-0000-0000-000000000000\": {\n      \"name\": \"Sketch2\""));
    // Text keys byte-wise: upper case first, a key before its extensions.
    EXPECT_TRUE(before("\"B\": \"1\"", "\"a\": \"2\""));
    // A key sorts before the longer keys that begin with it. Together with the byte values, where
    // D is 0x44 and d is 0x64, this gives the order Default, Default 2, default.
    EXPECT_TRUE(before("\"a\": \"2\"", "\"ab\": \"3\""));
    EXPECT_TRUE(before("\"Default\": {", "\"Default 2\": {"));
    EXPECT_TRUE(before("\"Default 2\": {", "\"default\": {\n"));
    // Overrides by feature id, each list in its own order; an empty list stays.
    EXPECT_NE(text.find("\"10000000-0000-0000-0000-000000000000\": [],\n"), std::string::npos);
    EXPECT_TRUE(before("\"Distance\": 12.5", "\"FilletRadius\": 2.5"));
    // Sets ascending although inserted descending.
    EXPECT_NE(text.find("\"suppressed\": [\n        \"10000000-0000-0000-0000-000000000000\",\n        \"a0000000"),
              std::string::npos)
        << text;
    // Equation texts escaped; an empty inner map stays on its key's line.
    EXPECT_NE(text.find("\"\\\"w\\\" \\\\ 8\\nmm\""), std::string::npos);
    EXPECT_NE(text.find("\"2c000000-0000-0000-0000-000000000000\": {}"), std::string::npos);
}

TEST(DocumentJson, MaterialForms) {
    Document d = new_part_document("P");
    // A variant with data is written as an object named after the variant. The one without data on
    // the next line becomes a plain string.
    d.material = material::Custom{7.85};
    d.body_materials[fixed_id<BodyId>(1)] = material::Aluminum6061{};
    const std::string text = pretty(d);
    EXPECT_NE(text.find("  \"material\": {\n    \"Custom\": {\n      \"density_g_cm3\": 7.85\n    }\n  },"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\": \"Aluminum6061\"\n"), std::string::npos);

    // The variant's payload may be given as an array, with values matched to members by position.
    EXPECT_EQ(read_ok<Material>(R"({"Custom": [7.85]})"), Material(material::Custom{7.85}));
    EXPECT_EQ(read_ok<Material>(R"({"Oak": null})"), Material(material::Oak{}));
    // Custom carries a density, so the bare name is refused, and an empty object fails for the
    // missing member. The messages differ because the first fails on the variant's form and the
    // second inside its payload.
    EXPECT_EQ(read_error<Material>(R"("Custom")"), "invalid type: unit variant, expected struct variant");
    EXPECT_EQ(read_error<Material>(R"({"Custom": {}})"), "missing field `density_g_cm3`");
    EXPECT_EQ(read_error<Material>(R"("Wood")"),
              "unknown variant `Wood`, expected one of `Steel`, `StainlessSteel`, `Aluminum`, `Aluminum6061`, `Brass`, "
              "`Copper`, `Titanium`, `Abs`, `Pla`, `Nylon`, `Oak`, `Custom`");
}

// Colours are 32-bit: their own shortest form in files, widened exactly in the value twin.
TEST(DocumentJson, SinglePrecisionMembers) {
    // The float nearest 0.62 is written as 0.62 in the pretty text, but widened to double it is
    // 0.6200000047683716, which the compact form shows. The compact form also sorts members by
    // name, while the pretty one keeps declaration order.
    const CustomMaterial m{"Blue", {0.62f, 0.64f, 0.68f}, 2.7};
    EXPECT_EQ(
        pretty(m),
        "{\n  \"name\": \"Blue\",\n  \"density_g_cm3\": 2.7,\n  \"color\": [\n    0.62,\n    0.64,\n    0.68\n  ]\n}");
    EXPECT_EQ(compact(m),
              "{\"color\":[0.6200000047683716,0.6399999856948853,0.6800000071525574],\"density_g_cm3\":2.7,"
              "\"name\":\"Blue\"}");
    // 0.5, 0.25 and 1 are exact in binary and look the same in both forms. 0.45 is not, so the
    // roughness is what tells the two apart.
    const Appearance a{{0.5f, 0.25f, 1}, 0.45f};
    EXPECT_NE(pretty(a).find("\"roughness\": 0.45"), std::string::npos);
    EXPECT_NE(compact(a).find("\"roughness\":0.44999998807907104"), std::string::npos);
    // Reading does not clamp: values beyond 1 or below 0 are kept as they stand.
    EXPECT_EQ(read_ok<Appearance>(R"({"color": [2, 2, 2], "roughness": -0.5})"), (Appearance{{2, 2, 2}, -0.5f}));
    // Too few elements are reported by their count, while a fourth is met only after the array is
    // complete and so counts as trailing text.
    EXPECT_EQ(read_error<CustomMaterial>(R"({"name": "x", "density_g_cm3": 1, "color": [1, 2]})"),
              "invalid length 2, expected an array of length 3");
    EXPECT_EQ(read_error<CustomMaterial>(R"({"name": "x", "density_g_cm3": 1, "color": [1, 2, 3, 4]})"),
              "trailing characters");
    EXPECT_EQ(read_error<CustomMaterial>(R"({"name": "x", "density_g_cm3": 1, "color": ["1", 2, 3]})"),
              "invalid type: string \"1\", expected f32");
}

// A sketch that uses none of the optional sketch members is written with six members and reads
// back equal; the plane options are written only when not the first variant.
TEST(DocumentJson, SketchMembersLeftOut) {
    sketch::Sketch s = sketch::new_sketch();
    const std::string text = pretty(s);
    int members = 0;
    // Counts top-level members only, since the pattern allows exactly two spaces before the quote.
    // Each search starts one character past the last match, or it would find the same one again.
    for (std::size_t p = text.find("\n  \""); p != std::string::npos; p = text.find("\n  \"", p + 1)) ++members;
    EXPECT_EQ(members, 6) << text;
    EXPECT_EQ(round_trip(s), s);
    // Canonical is not the first variant, so it must now be written, while the untouched
    // plane_origin still stays out.
    s.plane_basis = sketch::PlaneBasis::Canonical;
    EXPECT_NE(pretty(s).find("\"plane_basis\": \"Canonical\""), std::string::npos);
    EXPECT_EQ(pretty(s).find("plane_origin"), std::string::npos);

    // Four values are the shortest array accepted, because the origin in fourth place is required.
    // Its last byte, index 15, is 1, which shows that the id was read from that position.
    const std::string ids = R"({}, {}, {}, "00000000-0000-0000-0000-000000000001")";
    EXPECT_EQ(read_ok<sketch::Sketch>("[" + ids + "]").origin.bytes()[15], 1);
    EXPECT_EQ(read_error<sketch::Sketch>("[{}, {}, {}]"), "invalid length 3, expected struct Sketch with 11 elements");
    // Only two values are given, yet the length reported is 3: the third member has a default and
    // is passed over, and the reader stops at the missing origin, index 3.
    EXPECT_EQ(read_error<sketch::Sketch>("[{}, {}]"), "invalid length 3, expected struct Sketch with 11 elements");
    // Left open after a comma, so each case below supplies one last part and the closing brace.
    const std::string base =
        R"({"entities": {}, "constraints": {}, "origin": "00000000-0000-0000-0000-000000000001", )";
    EXPECT_EQ(read_ok<sketch::Sketch>(base + R"("plane_basis": {"Canonical": null}})").plane_basis,
              sketch::PlaneBasis::Canonical);
    // Variant names are case-sensitive. With just two variants the message joins them with "or"
    // instead of listing them after "one of".
    EXPECT_EQ(read_error<sketch::Sketch>(base + R"("plane_basis": "canonical"})"),
              "unknown variant `canonical`, expected `Legacy` or `Canonical`");
    EXPECT_EQ(read_error<sketch::Sketch>(base + R"("driven": [], "driven": []})"), "duplicate field `driven`");
    EXPECT_EQ(read_error<sketch::Sketch>(R"({"constraints": {}})"), "missing field `entities`");

    // Only the entities are required here. The active plane falls back to XY and, unlike the
    // sketch's plane options, is written even at that first value.
    auto s3_read = read_ok<sketch::Sketch3d>(R"({"entities": {}})");
    EXPECT_EQ(s3_read.active_plane, sketch::ActivePlane::XY);
    EXPECT_NE(pretty(s3_read).find("\"active_plane\": \"XY\""), std::string::npos);
}

TEST(DocumentJson, PathsThatAreNotUtf8CannotBeWritten) {
    Document d = new_part_document("P");
    // The byte 0xff never occurs in valid UTF-8. The path is built from a std::string so that the
    // byte goes in as it is.
    d.reference_meshes[fixed_id<MeshRefId>(1)] = MeshRef{"m", std::filesystem::path(std::string("bad\xff.stl")), true};
    // Both ways of writing, as text and as a value, must report an error with the same message and
    // not produce a changed or shortened path.
    auto text = json::to_pretty_text(d);
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error().message, "path contains invalid UTF-8 characters");
    auto value = json::to_value(d);
    ASSERT_FALSE(value);
    EXPECT_EQ(value.error().message, "path contains invalid UTF-8 characters");
}

}  // namespace
}  // namespace cad
