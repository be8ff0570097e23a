// File forms of the part document as read: the defaults of absent members, the reading rules and
// refusals with their texts, and histories read back unchanged.

#include <gtest/gtest.h>

#include <string>

#include "document/document_json.h"
#include "json_check.h"
#include "sample_parts.h"

namespace cad {
namespace {

using namespace cad::test;

// The minimal object a Document reader accepts.
const std::string kBareDocument =
    R"({"meta": {"name": "P", "description": ""}, "parameters": {}, "sketches": {}, "features": []})";

// Appends `members` to the same four required members that kBareDocument holds. The text must be
// one or more complete members without a trailing comma; repeating one of the four would make a
// duplicate.
std::string with_members(const std::string& members) {
    return R"({"meta": {"name": "P", "description": ""}, "parameters": {}, "sketches": {}, "features": [], )" +
           members + "}";
}

TEST(DocumentJson, DefaultsOfAbsentMembers) {
    // Only the four required members are present, so everything else must come out as in a newly
    // made part of the same name.
    const Document d = read_ok<Document>(kBareDocument);
    Document expected = new_part_document("P");
    EXPECT_EQ(d, expected);

    // The sheet's usual values for what a file leaves out, in the object and the array form.
    const SheetParams sheet{2, 2, 0.44, Relief::Rect, 1, 1};
    // The object and the array give only thickness and bend radius; the other four values are
    // filled in. In the array form a value's position decides its member, so a third number
    // replaces the default k_factor of 0.44.
    EXPECT_EQ(read_ok<SheetParams>(R"({"thickness_mm": 2.0, "bend_radius_mm": 2.0})"), sheet);
    EXPECT_EQ(read_ok<SheetParams>("[2, 2]"), sheet);
    EXPECT_EQ(read_ok<SheetParams>("[2, 2, 0.5]").k_factor, 0.5);
    EXPECT_NE(pretty(sheet).find("\"relief_depth_mm\": 1.0"), std::string::npos);

    const NamedView view =
        read_ok<NamedView>(R"({"target": [0, 0, 0], "eye": [1, 1, 1], "up": [0, 0, 1], "projection": "Perspective"})");
    // The default field of view is a quarter of pi, 45 degrees in radians. It is compared exactly,
    // in both the object and the array form.
    EXPECT_EQ(view.fov_y, 0.7853981633974483);
    EXPECT_EQ(read_ok<NamedView>(R"([[0, 0, 0], [1, 1, 1], [0, 0, 1], "Orthographic"])").fov_y, 0.7853981633974483);

    EXPECT_EQ(read_ok<StandardPlaneVisibility>("{}"), StandardPlaneVisibility{});
    // A short array fills members from the front and leaves the rest at their defaults. An empty
    // one is accepted where no member is required, as for Configuration below.
    EXPECT_EQ(read_ok<StandardPlaneVisibility>("[true]"), (StandardPlaneVisibility{true, false, false}));
    EXPECT_EQ(read_ok<Configuration>("[]"), Configuration{});
    EXPECT_EQ(read_ok<Configuration>("{}"), Configuration{});

    // The hint leaves out its optional direction, while the allowance is an explicit null. Both
    // are accepted, and the empty allowance is written back as null, not dropped.
    auto bend = read_ok<BendRecord>(
        R"({"feature": "70000000-0000-0000-0000-000000000000", "edge_ref": {"owning_feature": "70000000-0000-0000-0000-000000000001",
            "kind": "Edge", "hint": {"point": [0, 0, 0], "measure": 1, "index_at_creation": 0}}, "angle": 1.5707963267948966,
            "radius": 1, "k_factor": 0.44, "allowance_override_mm": null})");
    EXPECT_FALSE(bend.allowance_override_mm);
    EXPECT_NE(pretty(bend).find("\"allowance_override_mm\": null"), std::string::npos);
    EXPECT_FALSE(read_ok<BendAllowanceRow>("[2, 1, 0, 90, 3.5]").per_degree);
    EXPECT_EQ(pretty(GaugeRow{10, 3.4}), "{\n  \"gauge\": 10,\n  \"thickness_mm\": 3.4\n}");
    // The largest unsigned 32-bit value, 2^32 - 1, must be read without loss.
    EXPECT_EQ(read_ok<GaugeRow>(R"({"gauge": 4294967295, "thickness_mm": 1})").gauge, 4294967295u);
}

TEST(DocumentJson, DocumentReadingRules) {
    // Unknown members are skipped however deep; a member's name is case-sensitive.
    EXPECT_EQ(read_ok<Document>(with_members(R"("extra": [{"a": [[1]]}], "Units": "Feet")")).units,
              UnitSystem::Millimeters);
    // A variant without data may also be spelled as an object whose only member is null. Any other
    // payload is refused, as the cases below show.
    EXPECT_EQ(read_ok<Document>(with_members(R"("units": {"Millimeters": null})")).units, UnitSystem::Millimeters);
    EXPECT_EQ(read_ok<Document>(with_members(R"("rollback_index": 7)")).rollback_index, std::optional<std::size_t>(7));

    // Each text is paired with its exact message. Where several things are wrong, one is reported:
    // `{}` lacks all four required members but names only `meta`, and the second case lacks both
    // `sketches` and `features` but names `sketches`.
    const std::pair<std::string, std::string> cases[] = {
        {"{}", "missing field `meta`"},
        {R"({"meta": {"name": "P", "description": ""}, "parameters": {}})", "missing field `sketches`"},
        {with_members(R"("active_config": null, "active_config": "Default")"), "duplicate field `active_config`"},
        {with_members(R"("units": {"Millimeters": 1})"), "invalid type: integer `1`, expected unit"},
        {with_members(R"("units": "Metres")"),
         "unknown variant `Metres`, expected one of `Millimeters`, `Centimeters`, `Meters`, `Inches`, `Feet`"},
        {"[]", "invalid length 0, expected struct Document with 33 elements"},
        {"5", "invalid type: integer `5`, expected struct Document"},
        {with_members(R"("body_appearances": {"00000000-0000-0000-0000-000000000001": null})"),
         "invalid type: null, expected struct Appearance"},
        {with_members(
             R"("configurations": {"A": {"overrides": {"00000000-0000-0000-0000-000000000001": ["Distance"]}}})"),
         "invalid type: unit variant, expected newtype variant"},
        {R"({"meta": {"name": "P", "description": ""}, "sketches": {}, "features": [], "parameters": {"00000000-0000-0000-0000-000000000001": {"value": 1}}})",
         "missing field `name`"},
        {with_members(R"("gauge_table": [{"gauge": 10.0, "thickness_mm": 1}])"),
         "invalid type: floating point `10.0`, expected u32"},
        // A variant's two forms: a data-carrying one named bare, an empty object, two members,
        // and a struct variant's payload described by the variant's spelled name.
        {with_members(R"("material": "Custom")"), "invalid type: unit variant, expected struct variant"},
        {with_members(R"("units": {})"), "expected value"},
        {with_members(R"("units": {"Meters": null, "Feet": null})"), "expected value"},
        {with_members(R"("material": {"Custom": 5})"),
         "invalid type: integer `5`, expected struct variant Material::Custom"},
        {with_members(R"("material": {"Custom": []})"),
         "invalid length 0, expected struct variant Material::Custom with 1 element"},
    };
    for (const auto& [text, message] : cases) EXPECT_EQ(read_error<Document>(text), message) << text;

    // The array form: members in order, the required positions named.
    auto array_of = [&](int n) {
        // Values for the first twelve members in declaration order, from `meta` to `features`, so
        // `n` may be at most 12. Units and material differ from the defaults, which shows that
        // each value reached its own member.
        static const char* values[] = {R"({"name": "P", "description": ""})",
                                       R"("Feet")",
                                       "{}",
                                       "[]",
                                       R"("Oak")",
                                       "[]",
                                       "null",
                                       "{}",
                                       "{}",
                                       "{}",
                                       "{}",
                                       "[]"};
        std::string t = "[";
        for (int i = 0; i < n; ++i) t += (i ? ", " : "") + std::string(values[i]);
        return t + "]";
    };
    // Eight values end at `parameters`, and the next member, `sketches`, is required, so the
    // length reported is the true 8.
    EXPECT_EQ(read_error<Document>(array_of(8)), "invalid length 8, expected struct Document with 33 elements");
    // With nine values `sketches` is present. The two members after it have defaults and are
    // passed over, so the reader stops at `features`, index 11, and reports that number, not the
    // real length.
    EXPECT_EQ(read_error<Document>(array_of(9)), "invalid length 11, expected struct Document with 33 elements");
    const Document from_array = read_ok<Document>(array_of(12));
    EXPECT_EQ(from_array.units, UnitSystem::Feet);
    EXPECT_EQ(from_array.material, Material(material::Oak{}));
    EXPECT_FALSE(from_array.active_config);
    // All 33 read, and a 34th is surplus: the feature equations are no part of the array form.
    std::string all = array_of(12);
    // Drops the closing bracket so that 21 more values can follow the first 12, giving 33. `all`
    // stays unclosed, and each check adds its own ending.
    all.pop_back();
    for (const char* rest : {"{}",   "{}", "{}", "{}", "{}", "{}", "[]",   "[]",   "[]", "[]",
                             "null", "[]", "[]", "[]", "[]", "{}", "null", "null", "{}", R"({"W": "10"})",
                             "{}"})
        all += std::string(", ") + rest;
    EXPECT_EQ(read_ok<Document>(all + "]").globals.at("W"), "10");
    EXPECT_EQ(read_error<Document>(all + ", {}]"), "trailing characters");

    EXPECT_EQ(read_error<Parameter>(R"({"value": 1})"), "missing field `name`");
    EXPECT_EQ(read_error<Parameter>(R"(["x"])"), "invalid length 1, expected struct Parameter with 2 elements");
    EXPECT_EQ(read_error<DocumentMeta>(R"({"name": "x"})"), "missing field `description`");
    // Of the five members only the last has a default, so three values are too few while the
    // four-value array in the defaults test is accepted.
    EXPECT_EQ(read_error<NamedView>(R"([[0, 0, 0], [1, 1, 1], [0, 0, 1]])"),
              "invalid length 3, expected struct NamedView with 5 elements");
    EXPECT_EQ(
        read_error<SketchNode>(
            R"({"name": "S", "sketch": {"entities": {}, "constraints": {}, "origin": "00000000-0000-0000-0000-000000000001"}, "plane": {"Reference": "XY"}})"),
        "missing field `visible`");
    // A repeated member is refused even where every member is optional; the last one does not win.
    EXPECT_EQ(read_error<StandardPlaneVisibility>(R"({"xy": true, "xy": false})"), "duplicate field `xy`");
    EXPECT_EQ(read_ok<MeshRef>(R"({"name": "m", "units": "mm", "path": "a.stl", "visible": true})").path, "a.stl");

    Configuration twice = read_ok<Configuration>(
        R"({"suppressed": ["a0000000-0000-0000-0000-000000000000", "10000000-0000-0000-0000-000000000000", "a0000000-0000-0000-0000-000000000000"]})");
    // Repeated ids in a set are merged, not refused as repeated members are: three entries leave
    // two, written in ascending order though the larger came first.
    EXPECT_EQ(twice.suppressed.size(), 2u);
    EXPECT_EQ(compact(twice),
              "{\"global_overrides\":{},\"overrides\":{},\"suppressed\":[\"10000000-0000-0000-0000-000000000000\","
              "\"a0000000-0000-0000-0000-000000000000\"]}");
}

// History entries carry their definition; the build status is not written and reads as Dirty.
TEST(DocumentJson, HistoryRoundTrips) {
    Document d = new_part_document("P");
    Jog jog;
    jog.offset_mm = 10;
    // The first entry has status Ok and the second the default one, so a status leaking into the
    // file would show in the text check below.
    d.features.push_back(FeatureNode{fixed_id<FeatureId>(1), "Extrude1", ExtrudeBoss{}, false, feature_status::Ok{}});
    d.features.push_back(FeatureNode{fixed_id<FeatureId>(2), "Jog1", jog, true, {}});
    const std::string text = pretty(d);
    EXPECT_NE(text.find("\"features\": [\n    {\n      \"id\": \"01000000-0000-0000-0000-000000000000\",\n"
                        "      \"name\": \"Extrude1\",\n      \"def\": {\n        \"ExtrudeBoss\": {"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("status"), std::string::npos);
    Document back = round_trip(d);
    EXPECT_EQ(back.features[0].status, FeatureStatus(feature_status::Dirty{}));
    // The status is lost in the file by design of the format, so the original is set to Dirty
    // before the whole documents are compared. Every other member must match as it was.
    d.features[0].status = feature_status::Dirty{};
    EXPECT_EQ(back, d);
    // A history entry may lack its status but not its definition.
    EXPECT_EQ(
        read_error<FeatureNode>(R"({"id": "01000000-0000-0000-0000-000000000000", "name": "x", "suppressed": false})"),
        "missing field `def`");
}

}  // namespace
}  // namespace cad
