// Reading described values: the object and array forms of records, the presence classes, number
// kinds, stated defaults, unknown keys and the scalar value forms, each as a table of text and
// the exact error with its position. Maps, sets, variants and the rest are in
// record_read_kinds_test.cpp.

#include <gtest/gtest.h>

#include "fixtures.h"
#include "json/io.h"
#include "read_cases.h"

namespace cad::json {
namespace {

using namespace cad::jtest;

// Reads small texts as described records and as single values, and checks either the value or the
// exact error string. Most rows go through check, which parses the text as the named type and
// compares outcome's result; a test calls parse_text itself when defaults or empty members have to
// be inspected. The expected columns follow from the byte layout of the text, so a change of
// spacing in a row changes its error too. Together the tables separate three kinds of failure:
// broken syntax, a value of the wrong kind, and a value of the right kind outside its range.
TEST(RecordRead, FormatEnvelopeRules) {
    check<Envelope>({
        {"{\"format_version\": 3} \t\r\n", "ok"},
        {"{\"format_version\": 3} x", "trailing characters at line 1 column 23"},
        {"{\"document\": 5, \"format_version\": 7}", "ok"},
        {"[7]", "ok"},
        {"{\"format_version\": 7, \"format_version\": 8}", "duplicate field `format_version` at line 1 column 38"},
        {"{\"format_version\": 7, \"format_version\" : 8}", "duplicate field `format_version` at line 1 column 39"},
        {"{\"format_version\": 7, \"format_version\"\n: 8}", "duplicate field `format_version` at line 1 column 39"},
        {"{\"Format_Version\": 7}", "missing field `format_version` at line 1 column 21"},
        {"{\"format\\u005fversion\": 7}", "ok"},
        {"[]", "invalid length 0, expected struct FormatEnvelope with 1 element at line 1 column 2"},
        {"[7, 8]", "trailing characters at line 1 column 5"},
        {"[7,]", "trailing comma at line 1 column 4"},
        {"{\"format_version\": 3,}", "trailing comma at line 1 column 22"},
        {"null", "invalid type: null, expected struct FormatEnvelope at line 1 column 4"},
        {"\"abc\"", "invalid type: string \"abc\", expected struct FormatEnvelope at line 1 column 5"},
        {"5", "invalid type: integer `5`, expected struct FormatEnvelope at line 1 column 1"},
        {"{\"format_version\": 1.0}", "invalid type: floating point `1.0`, expected u32 at line 1 column 22"},
        {"{\"format_version\": -1}", "invalid value: integer `-1`, expected u32 at line 1 column 21"},
        {"{\"format_version\": 4294967296}", "invalid value: integer `4294967296`, expected u32 at line 1 column 29"},
        {"{\"format_version\": 4294967295}", "ok"},
        {"{\"format_version\" 1}", "expected `:` at line 1 column 19"},
        {"{\"format_version\": 1", "EOF while parsing an object at line 1 column 20"},
        {"{\"format_version\":", "EOF while parsing a value at line 1 column 18"},
    });
}

// The two forms treat absence differently. An object may leave out angle, but an array must give
// it an element, if only null, because position is what identifies a member there. The length in
// an error is the index of the first member that could not be filled: for [] that is 1, since
// spacing takes its default and count is the first one without. [1.0, 2] stops at angle with
// length 2, and [1.0, 2, null] passes because radius may be missing at the end.
TEST(RecordRead, PresenceClassesInBothForms) {
    // Row: spacing defaulted 1.0, count required, angle optional, radius optional-defaulted.
    check<Row>({
        {"{\"count\": 2}", "ok"},
        {"{}", "missing field `count` at line 1 column 2"},
        {"[]", "invalid length 1, expected struct Row with 4 elements at line 1 column 2"},
        {"[1.0, 2]", "invalid length 2, expected struct Row with 4 elements at line 1 column 8"},
        {"[1.0, 2, null]", "ok"},
        {"[1.0, 2, null, null, 5]", "trailing characters at line 1 column 22"},
        {"{\"count\": 2, \"angle\": nu}", "expected ident at line 1 column 25"},
        {"{\"count\": 2, \"angle\": nu", "EOF while parsing a value at line 1 column 24"},
        {"{\"count\": 2, \"angle\": Null}", "expected value at line 1 column 23"},
        {"{\"count\": 2, \"angle\": \"1.5\"}", "invalid type: string \"1.5\", expected f64 at line 1 column 27"},
        {"{\"count\": 2, \"angle\":\n   null }", "ok"},
    });
    // An explicit null for radius gives an empty member, and the absent spacing takes 1.0.
    auto r = parse_text<Row>("{\"count\": 2, \"radius\": null}");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->spacing, 1.0);
    EXPECT_FALSE(r->radius);
    auto a = parse_text<Row>("[0.5, 3, 1.5]");
    ASSERT_TRUE(a);
    // Three elements fill the first three members; radius has no element and stays empty.
    EXPECT_EQ(*a, (Row{0.5, 3, 1.5, std::nullopt}));
    // An all-defaulted record reads from an empty array.
    auto cfg = parse_text<Configuration>("[]");
    ASSERT_TRUE(cfg);
    EXPECT_EQ(*cfg, Configuration{});
    // color has no default, so [] fails at length 0. One element is enough, because roughness
    // falls back to its own default.
    check<Appearance>({{"[]", "invalid length 0, expected struct Appearance with 2 elements at line 1 column 2"},
                       {"[[1, 0.5, 0.25]]", "ok"}});
}

TEST(RecordRead, NumberKindsAndTheirTexts) {
    // The spelling decides the kind of a number, not its value: 1e3 is whole but counts as
    // floating point, and so does -0, because its sign would be lost in an integer.
    // 18446744073709551616 is one past the 64-bit range, so it is already a double when the type
    // is checked and fails as a wrong type. -1 stays an integer and fails as a wrong value.
    check<std::uint64_t>({
        {"0", "ok"},
        {"18446744073709551615", "ok"},
        {"-1", "invalid value: integer `-1`, expected usize at line 1 column 2"},
        {"1.0", "invalid type: floating point `1.0`, expected usize at line 1 column 3"},
        {"-0", "invalid type: floating point `-0.0`, expected usize at line 1 column 2"},
        {"1e3", "invalid type: floating point `1000.0`, expected usize at line 1 column 3"},
        {"18446744073709551616",
         "invalid type: floating point `1.8446744073709552e19`, expected usize at line 1 column 20"},
        {"\"1\"", "invalid type: string \"1\", expected usize at line 1 column 3"},
    });
    // check takes just the value type, so the rows that need the AsU64 form run through their own
    // loop.
    for (const auto& c : std::vector<Case>{
             {"-1", "invalid value: integer `-1`, expected u64 at line 1 column 2"},
             {"2.5", "invalid type: floating point `2.5`, expected u64 at line 1 column 3"},
         }) {
        // The form changes the name in the error from usize to u64 while the C++ type stays the
        // same.
        auto v = parse_text<std::uint64_t, AsU64>(c.text);
        EXPECT_EQ(v ? std::string("ok") : v.error().to_string(), c.result);
    }
    // 4294967296 is 2^32. It still fits the reader's 64-bit integer, so this is a range error that
    // quotes the integer, not a type error.
    check<std::uint32_t>({{"4294967295", "ok"},
                          {"4294967296", "invalid value: integer `4294967296`, expected u32 at line 1 column 10"}});
    // An integer is accepted where a double is wanted. For a wrong scalar the error column is its
    // last byte, as in column 4 for null; for a wrong container it is the column before the
    // opening bracket, here 0.
    check<double>({
        {"2", "ok"},
        {"null", "invalid type: null, expected f64 at line 1 column 4"},
        {"\"1.5\"", "invalid type: string \"1.5\", expected f64 at line 1 column 5"},
        {"[1]", "invalid type: sequence, expected f64 at line 1 column 0"},
    });
    check<float>({{"true", "invalid type: boolean `true`, expected f32 at line 1 column 4"}});
    // Numbers and strings are not converted to booleans. "True" fails as syntax before the type
    // matters, and "fals" runs out of input in the middle of the word.
    check<bool>({
        {"true", "ok"},
        {"1", "invalid type: integer `1`, expected a boolean at line 1 column 1"},
        {"\"true\"", "invalid type: string \"true\", expected a boolean at line 1 column 6"},
        {"True", "expected value at line 1 column 1"},
        {"fals", "EOF while parsing a value at line 1 column 4"},
    });
    // The two escapes are a surrogate pair and decode to one character.
    check<std::string>(
        {{"\"\\ud83d\\ude00\"", "ok"}, {"{}", "invalid type: map, expected a string at line 1 column 0"}});
}

TEST(RecordRead, StatedDefaultsApplyToAbsentMembersOnly) {
    // This text gives name and color alone, so the members checked below show their stated
    // defaults.
    auto s = parse_text<Sample>("{\"name\": \"n\", \"color\": [1, 2, 3]}");
    ASSERT_TRUE(s) << s.error().to_string();
    EXPECT_EQ(s->precision, 2);
    EXPECT_EQ(s->mark, U'A');
    EXPECT_EQ(s->units, Units::Millimeters);
    // A given value replaces the default, and null leaves the optional label empty. For a member
    // that isn't optional, null does not mean absent: the ValueForms test refuses it for
    // precision.
    auto t = parse_text<Sample>("{\"name\": \"n\", \"color\": [1, 2, 3], \"precision\": 7, \"label\": null}");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->precision, 7);
    EXPECT_FALSE(t->label);
}

// "comment" appears twice with values of different kinds and is skipped both times, since the rule
// against repeats covers known keys. "Kind" is an unknown key as well, so its Vertex has no effect
// and the later "kind" decides.
TEST(RecordRead, UnknownKeysAreSkippedAndCaseMatters) {
    auto g = parse_text<GeometryRef>(
        R"({"comment": [1, {"x": null}], "owning_feature": "ab000000-0000-0000-0000-000000000042",
        "Kind": "Vertex", "kind": "Edge", "comment": 2, "hint": {"point": [0, 0, 1], "measure": 2.5, "index_at_creation": 3}})");
    ASSERT_TRUE(g) << g.error().to_string();
    EXPECT_EQ(g->kind, TopoKind::Edge);
    // hint has no direction member in this text, and the optional field stays empty.
    EXPECT_FALSE(g->hint.direction);
    // With "Kind" as the sole spelling, the record lacks its kind. The error comes at the closing
    // brace in column 105, after hint has been read from its array form.
    check<GeometryRef>(
        {{R"({"owning_feature": "ab000000-0000-0000-0000-000000000042", "Kind": "Edge", "hint": [[0,0,1], null, 1, 0]})",
          "missing field `kind` at line 1 column 105"}});
}

TEST(RecordRead, ValueForms) {
    const std::string head = "{\"name\": \"n\", \"color\": [1, 2, 3], ";
    // The prefix is 34 bytes long, so the added member begins in column 35. Rows that use head
    // directly leave off the final brace to test text that breaks off.
    auto with = [&](std::string member) { return head + member + "}"; };
    // Builds the record with a caller's own color member, because adding a second one after head
    // would fail as a duplicate. The added member begins in column 15 here.
    auto colour = [](std::string member) { return "{\"name\": \"n\", " + member + "}"; };
    // A fixed-size array reports too few elements at its closing bracket and an extra one where
    // that element starts. 1e39 would fit a double but is out of range for the float elements.
    check<Sample>({
        {colour("\"color\": [1, 2]"), "invalid length 2, expected an array of length 3 at line 1 column 29"},
        {colour("\"color\": [1, 2, 3, 4]"), "trailing characters at line 1 column 34"},
        {colour("\"color\": [1, 2, 3,]"), "trailing comma at line 1 column 33"},
        {colour("\"color\": {\"x\": 1}"), "invalid type: map, expected an array of length 3 at line 1 column 23"},
        {colour("\"color\": [1, \"2\", 3]"), "invalid type: string \"2\", expected f32 at line 1 column 30"},
        {colour("\"color\": [1e39, 2, 3]"), "number out of range at line 1 column 28"},
    });
    // A named value must start with a quote or a brace; anything else is refused as syntax on its
    // first byte, so null for units fails in column 44, while null for precision is read in full
    // and fails in column 51. A character is one code point, not one byte: the two-byte é passes,
    // "AB" and "" don't. In the last row the brace added by with closes the inner object, so it is
    // the outer one that is unfinished.
    check<Sample>({
        {with("\"precision\": 255"), "ok"},
        {with("\"precision\": 256"), "invalid value: integer `256`, expected u8 at line 1 column 50"},
        {with("\"precision\": 2.0"), "invalid type: floating point `2.0`, expected u8 at line 1 column 50"},
        {with("\"precision\": -0"), "invalid type: floating point `-0.0`, expected u8 at line 1 column 49"},
        {with("\"precision\": null"), "invalid type: null, expected u8 at line 1 column 51"},
        {with("\"mark\": \"\xc3\xa9\""), "ok"},
        {with("\"mark\": \"AB\""), "invalid value: string \"AB\", expected a character at line 1 column 46"},
        {with("\"mark\": \"\""), "invalid value: string \"\", expected a character at line 1 column 44"},
        {with("\"mark\": 65"), "invalid type: integer `65`, expected a character at line 1 column 44"},
        {with("\"file\": \"a\\u0000b\""), "invalid value: string \"a\\0b\", expected path string at line 1 column 52"},
        {with("\"file\": 1"), "invalid type: integer `1`, expected path string at line 1 column 43"},
        {with("\"file\": \"\""), "ok"},
        {with("\"radius\": true"), "invalid type: boolean `true`, expected f64 at line 1 column 48"},
        {with("\"name\": 1"), "duplicate field `name` at line 1 column 40"},
        {with("\"refs\": {}"), "invalid type: map, expected a sequence at line 1 column 42"},
        {with("\"refs\": null"), "invalid type: null, expected a sequence at line 1 column 46"},
        {with("\"bodies\": [\"01000000-0000-0000-0000-000000000000\",]"), "trailing comma at line 1 column 85"},
        {with("\"bodies\": [,1]"), "expected value at line 1 column 46"},
        {head + "\"bodies\": [", "EOF while parsing a list at line 1 column 45"},
        {with("\"bodies\": [\"01000000-0000-0000-0000-000000000000\" \"x\"]"),
         "expected `,` or `]` at line 1 column 85"},
        {with("\"units\": \"millimeters\""),
         "unknown variant `millimeters`, expected one of `Millimeters`, `Centimeters`, `Meters`, `Inches`, `Feet` at "
         "line 1 "
         "column 56"},
        {with("\"units\": \"\\u0046eet\""), "ok"},
        {with("\"units\": {\"Feet\": null}"), "ok"},
        {with("\"units\": {\"Feet\": 0}"), "invalid type: integer `0`, expected unit at line 1 column 53"},
        {with("\"units\": {\"Feet\": null, \"Meters\": null}"), "expected value at line 1 column 57"},
        {with("\"units\": {}"), "expected value at line 1 column 45"},
        {with("\"units\": 3"), "expected value at line 1 column 44"},
        {with("\"units\": null"), "expected value at line 1 column 44"},
        {with("\"series\": \"Fine \""), "unknown variant `Fine `, expected `Coarse` or `Fine` at line 1 column 51"},
        {with("\"series\": {\"Close\": null}"),
         "unknown variant `Close`, expected `Coarse` or `Fine` at line 1 column 52"},
        {with("\"series\": {\"Fine\" null}"), "expected `:` at line 1 column 53"},
        {with("\"series\": {\"Fine\""), "expected `:` at line 1 column 52"},
        {head + "\"series\": {\"Fine\"", "EOF while parsing an object at line 1 column 51"},
        {with("\"series\": {1: null}"), "key must be a string at line 1 column 46"},
        {with("\"series\": {\"Fine\": null"), "EOF while parsing an object at line 1 column 58"},
    });
}

}  // namespace
}  // namespace cad::json
