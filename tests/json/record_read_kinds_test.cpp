// Reading described values: maps, sets, variants in both forms, struct alternatives,
// descriptions by specialisation, integer codes by name, the recursion budget, written text
// read back, and the field visitor's order, each as a table of text and the exact error with its
// position where it has one.

#include <gtest/gtest.h>

#include "fixtures.h"
#include "json/io.h"
#include "read_cases.h"

namespace cad::json {
namespace {

using namespace cad::jtest;

// Reads texts as described records and variants, and checks the resulting value or the exact
// error. The tables go through check, which compares outcome's string for each row, while tests
// that need the value call parse_text themselves. Several tests also write a value and read it
// back, so the writer and the reader have to agree on names, forms and number text. The recursion
// and field visitor tests cover the machinery beneath: how nesting is counted and how members are
// handed to a callback.
TEST(RecordRead, MapsAndSets) {
    // This prefix is 34 bytes long, so an appended member starts in column 35. For "visibility":
    // null the key ends in column 46 and the value in column 52, which is the column its error
    // gives. Changing the prefix shifts the columns of the rows built on it.
    const std::string head = "{\"name\": \"n\", \"color\": [1, 2, 3], ";
    auto with = [&](std::string member) { return head + member + "}"; };
    // An id key that fails to parse is reported on the last byte before the colon, so the space in
    // the second row moves the error from column 60 to 61. Integer keys are read as JSON numbers
    // between the quotes: "007" fails on its second zero in column 49, a leading space fails at
    // the opening quote in column 47, and a trailing space fails where the closing quote was due.
    check<Sample>({
        {with("\"visibility\": {\"not-an-id\": true}"),
         "UUID parsing failed: invalid character: found `n` at 0 at line 1 column 60"},
        {with("\"visibility\": {\"not-an-id\" : true}"),
         "UUID parsing failed: invalid character: found `n` at 0 at line 1 column 61"},
        {with("\"visibility\": null"), "invalid type: null, expected a map at line 1 column 52"},
        {with("\"visibility\": []"), "invalid type: sequence, expected a map at line 1 column 48"},
        {with("\"globals\": {\"a\":\"x\",}"), "trailing comma at line 1 column 55"},
        {with("\"globals\": {\"a\" \"x\"}"), "expected `:` at line 1 column 51"},
        {with("\"globals\": {\"a\": 1}"), "invalid type: integer `1`, expected a string at line 1 column 52"},
        {with("\"cells\": {\"front\": 1}"),
         "unknown variant `front`, expected one of `Front`, `Top`, `Right`, `Isometric` at line 1 column 51"},
        {with("\"origins\": {\"0\": [1, 2], \"12\": [3, 4]}"), "ok"},
        {with("\"origins\": {\"007\": [1, 2]}"), "invalid number at line 1 column 49"},
        {with("\"origins\": {\" 7\": [1, 2]}"),
         "invalid value: expected key to be a number in quotes at line 1 column 47"},
        {with("\"origins\": {\"7 \": [1, 2]}"), "expected `\"` at line 1 column 49"},
        {with("\"origins\": {\"-1\": [1, 2]}"), "invalid value: integer `-1`, expected usize at line 1 column 49"},
        {with("\"origins\": {\"1.5\": [1, 2]}"),
         "invalid type: floating point `1.5`, expected usize at line 1 column 50"},
        {with("\"bodies\": [5]"), "invalid type: integer `5`, expected a formatted UUID string at line 1 column 46"},
        {with("\"bodies\": [\"\"]"), "UUID parsing failed: invalid length: found 0 at line 1 column 47"},
        {with("\"bodies\": [\"00112233-4455-6677-88990-abbccddeeff\"]"),
         "UUID parsing failed: invalid group length in group 3: expected 4, found 5 at line 1 column 83"},
        {with("\"bodies\": [\"001122334455667788990011223344556677\"]"),
         "UUID parsing failed: invalid group count: expected 5, found 1 at line 1 column 83"},
    });
    // The two long texts differ only in the case of the urn prefix. In capitals it isn't
    // recognised, and the id parser stops at its first letter.
    auto s = parse_text<Sample>(with(
        "\"visibility\": {\"02000000-0000-0000-0000-000000000000\": true, \"{02000000-0000-0000-0000-000000000000}\": "
        "false, "
        "\"00000000000000000000000000000000\": true}, \"globals\": {\"b\": \"1\", \"a\": \"2\", \"\\u0061\": \"3\"}, "
        "\"bodies\": [\"02000000-0000-0000-0000-000000000000\", \"01000000-0000-0000-0000-000000000000\", "
        "\"URN:uuid:01000000-0000-0000-0000-000000000000\"]"));
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().message, "UUID parsing failed: invalid character: found `U` at 0");
    auto t = parse_text<Sample>(with(
        "\"visibility\": {\"02000000-0000-0000-0000-000000000000\": true, \"{02000000-0000-0000-0000-000000000000}\": "
        "false, "
        "\"00000000000000000000000000000000\": true}, \"globals\": {\"b\": \"1\", \"a\": \"2\", \"\\u0061\": \"3\"}, "
        "\"bodies\": [\"02000000-0000-0000-0000-000000000000\", \"01000000-0000-0000-0000-000000000000\", "
        "\"urn:uuid:01000000-0000-0000-0000-000000000000\"]"));
    ASSERT_TRUE(t) << t.error().to_string();
    // The hyphenated and braced spellings name the same id, so three members leave two entries.
    ASSERT_EQ(t->visibility.size(), 2u);
    EXPECT_EQ(t->visibility.begin()->first, BodyId{});
    EXPECT_FALSE(t->visibility.rbegin()->second);  // the later value of the same key wins
    EXPECT_EQ(t->globals, (std::map<std::string, std::string>{{"a", "3"}, {"b", "1"}}));
    // The urn form equals the plain id before it, and the set keeps one of them. Ids sort by
    // value, which puts the one starting with byte 1 first although it came second in the text.
    ASSERT_EQ(t->bodies.size(), 2u);
    EXPECT_EQ(t->bodies.begin()->bytes()[0], 1);
}

TEST(RecordRead, VariantForms) {
    // A variant without data reads from its bare name or from an object that maps the name to
    // null. Variants with data need the object form. That object holds exactly one key: in the
    // fourth row the comma in column 21 is refused before the second key is looked at. A struct
    // variant also reads from an array of its fields in order, and then a short array is an error
    // that states the expected count.
    check<PlaneRef>({
        {"\"SketchPlane\"", "ok"},
        {"{\"SketchPlane\": null}", "ok"},
        {"{\"SketchPlane\": 0}", "invalid type: integer `0`, expected unit at line 1 column 17"},
        {"{\"SketchPlane\": null, \"Datum\": null}", "expected value at line 1 column 21"},
        {"\"Reference\"", "invalid type: unit variant, expected newtype variant at line 1 column 11"},
        {"\"Offset\"", "invalid type: unit variant, expected struct variant at line 1 column 8"},
        {"{\"Reference\": \"XY\"}", "ok"},
        {"{\"Reference\": {\"XY\": null}}", "ok"},
        {"{\"Reference\": \"xy\"}", "unknown variant `xy`, expected one of `XY`, `YZ`, `XZ` at line 1 column 18"},
        {"{\"Offset\": {\"base\": \"SketchPlane\", \"distance\": 1}}", "ok"},
        {"{\"Offset\": [\"SketchPlane\", 1]}", "ok"},
        {"{\"Offset\": [\"SketchPlane\"]}",
         "invalid length 1, expected struct variant PlaneRef::Offset with 2 elements at line 1 column 26"},
        {"{\"Offset\": 5}", "invalid type: integer `5`, expected struct variant PlaneRef::Offset at line 1 column 12"},
        {"{\"Offset\": {\"base\": \"SketchPlane\"}}", "missing field `distance` at line 1 column 34"},
        {"{\"Extrude\": {}}",
         "unknown variant `Extrude`, expected one of `SketchPlane`, `Reference`, `Face`, `Offset`, `Datum` at line 1 "
         "column 10"},
        {"{}", "expected value at line 1 column 2"},
        {"[]", "expected value at line 1 column 1"},
        {"{\"Datum\": \"x\"}", "UUID parsing failed: invalid character: found `x` at 0 at line 1 column 13"},
        {"{\"Face\": {\"owning_feature\": \"ab000000-0000-0000-0000-000000000042\", \"kind\": \"Vertex\", "
         "\"hint\": {\"point\": [1, 2, 3], \"direction\": [0, 0, 1], \"measure\": 0, \"index_at_creation\": 1}}}",
         "ok"},
        {"{\"Face\": {\"owning_feature\": \"ab000000-0000-0000-0000-000000000042\", \"kind\": \"vertex\", \"hint\": "
         "1}}",
         "unknown variant `vertex`, expected one of `Face`, `Edge`, `Vertex` at line 1 column 84"},
        {"{\"Face\": {\"owning_feature\": \"ab000000-0000-0000-0000-000000000042\", \"kind\": \"Face\", \"hint\": "
         "{\"point\": {\"x\": 1}}}}",
         "invalid type: map, expected struct DVec3 at line 1 column 102"},
        {"{\"Face\": {\"owning_feature\": \"ab000000-0000-0000-0000-000000000042\", \"kind\": \"Face\", \"hint\": "
         "{\"point\": [1]}}}",
         "invalid length 1, expected struct DVec3 at line 1 column 105"},
    });
    // The names in the text are the described ones, so case matters and "Coincident" is unknown.
    // phase may be empty, yet [1.5] is refused: the array form needs an element in its place, even
    // if that is null.
    check<MateKind>({
        {"\"coincident\"", "ok"},
        {"\"Coincident\"",
         "unknown variant `Coincident`, expected one of `coincident`, `distance`, `rack_pinion` at line 1 column 12"},
        {"{\"distance\": 2}", "ok"},
        {"{\"rack_pinion\": [1.5]}",
         "invalid length 1, expected struct variant MateKind::RackPinion with 2 elements at line 1 column 21"},
        {"{\"rack_pinion\": 2}",
         "invalid type: integer `2`, expected struct variant MateKind::RackPinion at line 1 column 17"},
        {"{\"rack_pinion\": {}}", "missing field `pitch_radius` at line 1 column 18"},
    });
}

// The variant's data is a separate record, Appearance, and its fields appear directly under the
// variant's name.
TEST(RecordRead, StructAlternativeWithTheFieldsOfItsRecord) {
    Finish painted = Appearance{{0.5f, 0.25f, 1.0f}, 0.5f};
    // These numbers are exact in binary, so widening the floats to double for the value tree adds
    // no digits to the text.
    EXPECT_EQ(to_compact_text(to_value(painted).value()), "{\"Painted\":{\"color\":[0.5,0.25,1.0],\"roughness\":0.5}}");
    // roughness is left out here and takes its default 0.5, which is why the result equals
    // painted. color has no default, so the empty array in the table below fails at length 0.
    EXPECT_EQ(parse_text<Finish>("{\"Painted\": {\"color\": [0.5, 0.25, 1]}}").value(), painted);
    check<Finish>({
        {"{\"Painted\": []}",
         "invalid length 0, expected struct variant Finish::Painted with 2 elements at line 1 column 14"},
        {"\"Painted\"", "invalid type: unit variant, expected struct variant at line 1 column 9"},
    });
}

TEST(RecordRead, DescriptionBySpecialisation) {
    Shape ring = shapes::Ring{2.0};
    EXPECT_EQ(to_compact_text(to_value(ring).value()), "{\"Ring\":{\"radius\":2.0}}");
    // The array form works for this description too, and the integer 2 is accepted for a floating
    // point member.
    EXPECT_EQ(parse_text<Shape>("{\"Ring\": [2]}").value(), ring);
    EXPECT_EQ(outcome<Shape>("\"Ring\""), "invalid type: unit variant, expected struct variant at line 1 column 6");
}

TEST(RecordRead, IntegerCodesByTheirNames) {
    // The member stores the integer code 1; the text carries its name, Cylinder.
    VertexFace f{1, Vec3{0.0, 0.0, 1.0}};
    EXPECT_EQ(to_compact_text(to_value(f).value()), "{\"normal\":[0.0,0.0,1.0],\"surface\":\"Cylinder\"}");
    EXPECT_EQ(parse_text<VertexFace>(to_pretty_text(f).value()).value(), f);
    // A named code reads like a variant without data: from its name, or from an object with one
    // key whose value is null. The plain number 1 is refused although it is the stored code, with
    // the error on its first byte in column 13.
    check<VertexFace>({
        {"{\"surface\": {\"Cylinder\": null}, \"normal\": null}", "ok"},
        {"{\"surface\": {\"Cylinder\": 1}, \"normal\": null}",
         "invalid type: integer `1`, expected unit at line 1 column 26"},
        {"{\"surface\": {\"Cylinder\": nul}, \"normal\": null}", "expected ident at line 1 column 29"},
        {"{\"surface\": {\"Cylinder\": null, \"Cone\": null}, \"normal\": null}", "expected value at line 1 column 30"},
        {"{\"surface\": {}, \"normal\": null}", "expected value at line 1 column 14"},
        {"{\"surface\": 1, \"normal\": null}", "expected value at line 1 column 13"},
    });
}

TEST(RecordRead, DeepRecursiveVariantStopsAtTheBudget) {
    std::string deep;
    // One round adds 20 bytes and opens two objects, the variant's and its field list. The 64th
    // round starts after 63 * 20 = 1260 bytes and its inner brace is the 12th byte of the round,
    // which gives column 1272. The remaining rounds are past the limit and don't affect the
    // result.
    for (int i = 0; i < 200; ++i) deep += "{\"Offset\": {\"base\": ";
    deep += "\"SketchPlane\"";
    for (int i = 0; i < 200; ++i) deep += ", \"distance\": 1}}";
    // The 128th open object is the inner object of the 64th offset.
    EXPECT_EQ(outcome<PlaneRef>(deep), "recursion limit exceeded at line 1 column 1272");
}

// The values are picked to strain the text form: quotes and control characters that need escapes,
// the smallest positive double, a float with no exact decimal, a path and a character outside
// ASCII.
TEST(RecordRead, WrittenTextReadsBackToTheSameValue) {
    Sample s;
    s.name = "Bolt \"M8\"\n";
    UuidBytes a{};
    a[0] = 7;
    s.visibility[BodyId(a)] = true;
    s.globals["x"] = "\t";
    s.origins[3] = {0.1, -2.0};
    s.cells[Orientation::Right] = 1e16;
    s.bodies.insert(BodyId(a));
    GeometryRef g;
    g.hint.direction = Vec3{0.0, -0.0, 1e-7};
    // A sequence keeps equal elements, unlike the set of bodies, so both must come back.
    s.refs = {g, g};
    s.radius = 5e-324;
    s.label = "lbl";
    s.units = Units::Feet;
    s.color = {0.1f, 0.2f, 0.3f};
    // Zero differs from the default 2, so a member lost on the way would show up as a mismatch.
    s.precision = 0;
    s.file = "d\xc3\xa9j\xc3\xa0/vu.cadpart";
    s.mark = U'\U0001F600';
    s.series = Series::Coarse;
    auto text = to_pretty_text(s);
    ASSERT_TRUE(text);
    auto back = parse_text<Sample>(*text);
    ASSERT_TRUE(back) << back.error().to_string();
    EXPECT_EQ(*back, s);
    // Comparing doubles can't tell -0.0 from 0.0. The compact text shows the sign, so this catches
    // a direction that lost its minus.
    EXPECT_EQ(to_compact_text(to_value(*back).value()), to_compact_text(to_value(s).value()));
    PlaneRef p = PlaneOffset{Box<PlaneRef>(PlaneRef{PlaneDatum{FeatureId{}}}), 3.0};
    auto ptext = to_pretty_text(p);
    ASSERT_TRUE(ptext);
    // The parsed plane has a box of its own, so equality has to compare the boxed planes, not
    // their addresses.
    EXPECT_EQ(parse_text<PlaneRef>(*ptext).value(), p);
}

TEST(RecordRead, FieldVisitorWalksInDeclarationOrder) {
    GeometryRef g;
    std::vector<std::string_view> keys;
    for_each_field(g, [&](std::string_view key, auto&) { keys.push_back(key); });
    EXPECT_EQ(keys, (std::vector<std::string_view>{"owning_feature", "kind", "hint"}));
    Row row;
    for_each_field(row, [](std::string_view, auto& m) {
        // m is declared as a reference, so decltype yields a reference type and the qualifiers
        // must be stripped before the comparison can match. The type filter keeps the 9 out of
        // spacing, a double that would take it as well.
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(m)>, std::uint32_t>) m = 9;
    });
    // The assignment reached the record, so the visitor passes the members themselves and not
    // copies.
    EXPECT_EQ(row.count, 9u);
}

}  // namespace
}  // namespace cad::json
