// The pull reader: syntax error texts with their positions, numbers, strings, skipping, the
// nesting budget and generic values.

#include <gtest/gtest.h>

#include <string>

#include "fixtures.h"
#include "json/io.h"
#include "json/reader.h"

namespace cad::json {
namespace {

// Feeds JSON texts to the generic value parser and to typed reads, and compares each outcome as
// one string. On success value_error writes the parsed tree back as compact text, so a row can
// check the stored value, while read_error reports a bare "ok" and checks acceptance alone.
// Failures carry their message, line and column, which pins both the wording and the byte where
// the reader stops. The later tests call the parse functions directly where they need the value,
// the error object or a particular target type.
std::string value_error(std::string_view text) {
    auto v = parse_json_value(text);
    return v ? "ok: " + to_compact_text(*v) : v.error().to_string();
}

template <class T>
std::string read_error(std::string_view text) {
    auto v = parse_text<T>(text);
    return v ? std::string("ok") : v.error().to_string();
}

// result holds either the full error text or the success text of the helper that the test calls,
// so rows for value_error begin with "ok: " and rows for read_error are just "ok".
struct Case {
    std::string text;
    std::string result;
};

TEST(JsonReader, SyntaxErrorsOfGenericValues) {
    const Case cases[] = {
        {"", "EOF while parsing a value at line 1 column 0"},
        {"   ", "EOF while parsing a value at line 1 column 3"},
        {"  \n", "EOF while parsing a value at line 2 column 0"},
        {"\xEF\xBB\xBF{}", "expected value at line 1 column 1"},
        {"[1 2]", "expected `,` or `]` at line 1 column 4"},
        {"{\"a\" 1}", "expected `:` at line 1 column 6"},
        {"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
        {"{1:2}", "key must be a string at line 1 column 2"},
        {"[1,]", "trailing comma at line 1 column 4"},
        {"{\"a\":1,}", "trailing comma at line 1 column 8"},
        {"[1,", "EOF while parsing a value at line 1 column 3"},
        {"[1", "EOF while parsing a list at line 1 column 2"},
        {"{\"a\":1", "EOF while parsing an object at line 1 column 6"},
        {"\"abc", "EOF while parsing a string at line 1 column 4"},
        {"tru", "EOF while parsing a value at line 1 column 3"},
        {"trux", "expected ident at line 1 column 4"},
        {"nul", "EOF while parsing a value at line 1 column 3"},
        {"True", "expected value at line 1 column 1"},
        {"+1", "expected value at line 1 column 1"},
        {".5", "expected value at line 1 column 1"},
        {"01", "invalid number at line 1 column 2"},
        {"-x", "invalid number at line 1 column 2"},
        {"1.e3", "invalid number at line 1 column 3"},
        {"1e", "EOF while parsing a value at line 1 column 2"},
        {"1e400", "number out of range at line 1 column 5"},
        {"\"a\\x\"", "invalid escape at line 1 column 4"},
        {"\"\\u12G4\"", "invalid escape at line 1 column 7"},
        {"\"a\tb\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
        {"\"\\uDC00\"", "lone leading surrogate in hex escape at line 1 column 7"},
        {"\"\\uD800\"", "unexpected end of hex escape at line 1 column 8"},
        {"\"\\uD800\\u0041\"", "lone leading surrogate in hex escape at line 1 column 13"},
        {"{} x", "trailing characters at line 1 column 4"},
        {"{}{}", "trailing characters at line 1 column 3"},
        {"[\n  1,\n  x]", "expected value at line 3 column 3"},
        // A line feed that breaks the syntax is placed on the line it ends.
        {"[\"a\nb\"]", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 4"},
        {"[1,\n \"\\\n\"]", "invalid escape at line 2 column 4"},
        {"nu\nll", "expected ident at line 1 column 3"},
    };
    for (const auto& c : cases) EXPECT_EQ(value_error(c.text), c.result) << c.text;
}

// The later true replaces the array stored under "b", and keys come out sorted.
// 18446744073709551615 is the largest unsigned 64-bit integer; one more no longer fits and becomes
// a double. -0 also becomes a double, since an integer has no negative zero. 1e-400 underflows to
// 0.0 without an error, unlike 1e400.
TEST(JsonReader, GenericValuesKeepNumberKindsAndTheLastOfRepeatedKeys) {
    const Case cases[] = {
        {" {\"b\": [1, -2, 3.0, -0, 18446744073709551616], \"a\": null, \"b\": true } ", "ok: {\"a\":null,\"b\":true}"},
        {"[1, -2, 3.0, -0, 18446744073709551615, 18446744073709551616, 1e-400]",
         "ok: [1,-2,3.0,-0.0,18446744073709551615,1.8446744073709552e+19,0.0]"},
        {"\"\\u0046eet \\ud83d\\ude00 \\/\"", "ok: \"Feet \xF0\x9F\x98\x80 /\""},
    };
    for (const auto& c : cases) EXPECT_EQ(value_error(c.text), c.result) << c.text;
}

// The bad byte is in column 4, but the error names column 5, the closing quote. The second text
// holds a well-formed two-byte character and must pass.
TEST(JsonReader, ByteInputChecksUtf8InsideStrings) {
    auto bad = parse_json_value_bytes("[\"a\xff\"]");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().to_string(), "invalid unicode code point at line 1 column 5");
    EXPECT_TRUE(parse_json_value_bytes("[\"\xc3\xa9\"]"));
}

// A root of the wrong type is refused at column 0, before its bracket is counted as read. Text
// after a complete object is still an error.
TEST(JsonReader, ObjectRootRequiredByParseJsonObject) {
    EXPECT_EQ(parse_json_object("[1]").error().to_string(),
              "invalid type: sequence, expected a map at line 1 column 0");
    EXPECT_EQ(parse_json_object("{} {}").error().to_string(), "trailing characters at line 1 column 4");
    EXPECT_TRUE(parse_json_object(" {\"a\": 1} "));
}

// The object takes one level and 126 arrays bring the total to 127. With 127 arrays the last
// bracket is the 128th container: five bytes precede the arrays, so it stands in column 5 + 127 =
// 132.
TEST(JsonReader, NestingAllows127OpenContainersAndRefusesThe128th) {
    std::string ok = "{\"a\":" + std::string(126, '[') + std::string(126, ']') + "}";
    EXPECT_EQ(value_error(ok), "ok: {\"a\":" + std::string(126, '[') + std::string(126, ']') + "}");
    std::string deep = "{\"a\":" + std::string(127, '[') + std::string(127, ']') + "}";
    EXPECT_EQ(value_error(deep), "recursion limit exceeded at line 1 column 132");
}

TEST(JsonReader, SkippedValuesUseNoBudgetAndAreSkippedWithoutRecursion) {
    // A million levels would overflow the stack of a recursive skipper.
    std::string deep =
        "{\"junk\": " + std::string(1000000, '[') + std::string(1000000, ']') + ", \"format_version\": 7}";
    // "junk" is not a described member, so its value is skipped. Reading the version after it
    // shows that the skipper stopped at the matching bracket.
    auto v = parse_text<jtest::Envelope>(deep);
    ASSERT_TRUE(v) << v.error().to_string();
    EXPECT_EQ(v->format_version, 7u);
}

// A skipped "[1,]" says "expected value" and a skipped object's trailing comma says "key must be a
// string", where the generic reader says "trailing comma" for both. Skipped numbers are checked
// for form but not converted, so 1e99999 passes. An unknown key may also be repeated.
TEST(JsonReader, SkippedValuesHaveTheirOwnWording) {
    const Case cases[] = {
        {R"({"format_version": 1, "x": [1,,2]})", "expected value at line 1 column 31"},
        {R"({"format_version": 1, "x": [1,]})", "expected value at line 1 column 31"},
        {R"({"format_version": 1, "x": {"a": 1,}})", "key must be a string at line 1 column 36"},
        {R"({"format_version": 1, "x": {"a" 1}})", "expected `:` at line 1 column 33"},
        {R"({"format_version": 1, "x": [1 2]})", "expected `,` or `]` at line 1 column 31"},
        {R"({"format_version": 1, "x": "a\qb"})", "invalid escape at line 1 column 31"},
        {R"({"format_version": 1, "x": 1e99999, "y": -0.0e-99999})", "ok"},
        {R"({"format_version": 1, "x": [)", "EOF while parsing a list at line 1 column 28"},
        {R"({"format_version": 1, "x": {"a": [)", "EOF while parsing a list at line 1 column 34"},
        {R"({"format_version": 1, "x": {"a": 1)", "EOF while parsing an object at line 1 column 34"},
        {R"({"x": 1, "x": 2, "format_version": 3})", "ok"},
    };
    for (const auto& c : cases) EXPECT_EQ(read_error<jtest::Envelope>(c.text), c.result) << c.text;
}

TEST(JsonReader, NumbersConvertCorrectlyRounded) {
    struct NumCase {
        const char* text;
        double want;
    };
    const NumCase cases[] = {
        {"1", 1.0},
        {"-0", -0.0},
        {"1e-400", 0.0},
        {"-1e-400", -0.0},
        {"5e-324", 5e-324},
        {"0.1", 0.1},
        {"1.7976931348623157e308", 1.7976931348623157e308},
        {"1e-99999999999999999999", 0.0},
    };
    for (const auto& c : cases) {
        auto v = parse_text<double>(c.text);
        ASSERT_TRUE(v) << c.text << ": " << v.error().to_string();
        EXPECT_EQ(*v, c.want) << c.text;
        // -0.0 == 0.0 holds for doubles, so the comparison above can't see a lost sign.
        EXPECT_EQ(std::signbit(*v), std::signbit(c.want)) << c.text;
    }
    // Too large is an error, whereas too small rounds to a signed zero.
    EXPECT_EQ(read_error<double>("1e309"), "number out of range at line 1 column 5");
}

TEST(JsonReader, FloatsAreRoundedOnceStraightTo32Bits) {
    // 1.00000005960464477539062500000001 lies just above the midpoint between 1 and the next
    // float; rounding to 64 bits first would land on the midpoint and round down to 1.
    auto v = parse_text<float>("1.00000005960464477539062500000001");
    ASSERT_TRUE(v);
    EXPECT_EQ(*v, 1.00000011920928955078125f);
    // 16777217 is 2^24 + 1, halfway between two floats, and the tie goes to the even one,
    // 16777216.
    EXPECT_EQ(*parse_text<float>("16777217"), 16777216.0f);
    EXPECT_EQ(read_error<float>("1e39"), "number out of range at line 1 column 4");
    // The largest float is about 3.4028e38, so 3.5e38 is refused although its exponent alone would
    // fit.
    EXPECT_EQ(read_error<float>("3.5e38"), "number out of range at line 1 column 6");
    EXPECT_EQ(*parse_text<float>("1e-50"), 0.0f);
}

}  // namespace
}  // namespace cad::json
