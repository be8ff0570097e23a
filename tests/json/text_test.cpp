// Number forms, string escaping and identifier text: the scalar spellings every writer and
// reader of the JSON layer shares.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "json/text.h"
#include "json/value.h"
#include "support/json_number_text.h"

namespace cad::json {
namespace {

// Pins where the file form changes notation. Plain digits run from 1e-5 up to just below 1e16, and
// an exponent is used outside that range: 0.00001 stays "0.00001" while 0.000001 becomes "1e-6". A
// large exponent carries a plus sign, and a whole number in plain form keeps ".0", so it still
// reads as a float and not as an integer.
TEST(NumberText, DoubleFileForm) {
    struct Case {
        double value;
        const char* text;
    };
    // The rows sit on the edges. 9999999999999998.0 is the last double before 1e16, as doubles of
    // that size are 2 apart. The smallest subnormal and the largest finite value bound the range,
    // and -0.0 has to keep its sign.
    const Case cases[] = {
        {100.0, "100.0"},     {1e15, "1000000000000000.0"},
        {1e16, "1e+16"},      {12.5, "12.5"},
        {0.1, "0.1"},         {1.0, "1.0"},
        {0.00001, "0.00001"}, {0.000001, "1e-6"},
        {0.000002, "2e-6"},   {0.00000015, "1.5e-7"},
        {2.5e20, "2.5e+20"},  {123456.789, "123456.789"},
        {-3.25, "-3.25"},     {0.0, "0.0"},
        {-0.0, "-0.0"},       {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {5e-324, "5e-324"},   {9999999999999998.0, "9999999999999998.0"},
        {0.3, "0.3"},
    };
    for (const auto& c : cases) EXPECT_EQ(f64_text(c.value), c.text) << c.text;
}

// The plain range of a float is not that of a double: 0.000001 is plain here but "1e-6" as a
// double, and the upper switch already lies between 1e12 and 1e13. Sending a float through the
// double form would change both the digits and the notation.
TEST(NumberText, FloatHasItsOwnShortestFormAndRange) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {0.62f, "0.62"},
        {0.45f, "0.45"},
        {0.5f, "0.5"},
        {1.0f, "1.0"},
        {0.000001f, "0.000001"},
        {1e-7f, "1e-7"},
        {1e12f, "1000000000000.0"},
        {1e13f, "1e+13"},
        {-0.0f, "-0.0"},
        {16777216.0f, "16777216.0"},
    };
    for (const auto& c : cases) EXPECT_EQ(f32_text(c.value), c.text) << c.text;
}

// Widening 0.45f is exact, but the shortest digits that identify the resulting double are
// 0.44999998807907104. The tree holds only the double, so the short "0.45" cannot be recovered
// from it.
TEST(NumberText, WidenedFloatInTheTreeShowsTheDoubleDigits) {
    EXPECT_EQ(to_compact_text(float_value(static_cast<double>(0.45f))), "0.44999998807907104");
    EXPECT_EQ(to_compact_text(float_value(static_cast<double>(0.62f))), "0.6200000047683716");
}

// Same shortest digits as the file form, but a large exponent has no plus sign: "1e21" here, where
// the file form writes 2.5e20 as "2.5e+20". The two forms are not interchangeable.
TEST(NumberText, FoundValuesHaveNoPlusInTheExponent) {
    EXPECT_EQ(found_float_text(1.0), "1.0");
    EXPECT_EQ(found_float_text(-0.0), "-0.0");
    EXPECT_EQ(found_float_text(1e21), "1e21");
    EXPECT_EQ(found_float_text(1.5e-7), "1.5e-7");
    EXPECT_EQ(found_float_text(2.5), "2.5");
    // This is 2^64, one more than the largest unsigned 64-bit integer, so it can only be held as a
    // float.
    EXPECT_EQ(found_float_text(18446744073709551616.0), "1.8446744073709552e19");
}

TEST(TextEscape, OnlyQuoteBackslashAndControlBytes) {
    std::string out;
    // The input holds a backslash followed by the letter t and then a real tab. The first must
    // come out as a doubled backslash and a plain t, the second as the short tab escape.
    append_escaped(out, "q\"b\\t\tn\nr\rf\fb\b\x01\x1f/\x7f\xc3\xa9");
    EXPECT_EQ(out, "\"q\\\"b\\\\t\\tn\\nr\\rf\\fb\\b\\u0001\\u001f/\x7f\xc3\xa9\"");
}

TEST(TextEscape, FoundStringsQuoteLikeTheErrorTexts) {
    EXPECT_EQ(found_string_text("abc"), "string \"abc\"");
    EXPECT_EQ(found_string_text(std::string("a\"\\\t\r\n\0b\x01", 9)), "string \"a\\\"\\\\\\t\\r\\n\\0b\\u{1}\"");
    EXPECT_EQ(found_string_text("\xc3\xa9"), "string \"\xc3\xa9\"");
}

// A character that shows nothing in the message is named by its code, so a stray byte-order
// mark or zero-width space in a value can be seen; letters, signs and the blank stay as typed.
TEST(TextEscape, FoundStringsNameTheCharactersThatPrintNothing) {
    // The literal of the last row is split before "A" because a hex escape takes every hex digit
    // that follows, so A would otherwise become part of \x80.
    const struct {
        const char* text;
        const char* quoted;
    } cases[] = {
        {"\x7f", "\\u{7f}"},
        {"\u0085", "\\u{85}"},         // next line (a control)
        {"a\u00a0b", "a\\u{a0}b"},     // no-break space
        {"\u00ad", "\\u{ad}"},         // soft hyphen
        {"\u200b", "\\u{200b}"},       // zero-width space
        {"\u2028", "\\u{2028}"},       // line separator
        {"\u3000", "\\u{3000}"},       // ideographic space
        {"\ufeffx", "\\u{feff}x"},     // byte-order mark
        {"\ue000", "\\u{e000}"},       // private use
        {"\U000E0001", "\\u{e0001}"},  // language tag
        {"a b", "a b"},
        {"\u00a1", "\u00a1"},          // inverted exclamation mark
        {"\u20ac", "\u20ac"},          // euro sign
        {"\U0001F600", "\U0001F600"},  // emoji
        // A cut sequence: its bytes stand alone and the letter after them stays.
        {"\xe2\x80"
         "A",
         "\xe2\\u{80}A"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(found_string_text(c.text), std::string("string \"") + c.quoted + "\"") << c.quoted;
}

// Byte i is 0x11 times i, for example 0x77 for i = 7. All sixteen differ, so a swapped or dropped
// byte shows in the text.
UuidBytes sample_bytes() {
    UuidBytes b{};
    for (int i = 0; i < 16; ++i) b[i] = static_cast<std::uint8_t>(0x10 * (i % 16) + i);
    return b;
}

TEST(UuidText, FormatsLowerCaseHyphenated) {
    std::string s;
    append_uuid(s, sample_bytes());
    EXPECT_EQ(s, "00112233-4455-6677-8899-aabbccddeeff");
}

// The shapes are hyphenated, 32 bare digits, braced and prefixed with urn:uuid:. Upper and lower
// case may mix within one text, and each row must give the same bytes.
TEST(UuidText, AcceptsTheFourShapesInEitherCase) {
    const UuidBytes want = sample_bytes();
    for (const char* text : {"00112233-4455-6677-8899-aabbccddeeff", "00112233-4455-6677-8899-AABBCCDDEEFF",
                             "00112233445566778899AaBbCcDdEeFf", "{00112233-4455-6677-8899-aabbccddeeff}",
                             "urn:uuid:00112233-4455-6677-8899-aAbBcCdDeEfF"}) {
        auto got = parse_uuid_text(text);
        // Stops the test on failure, since the next line dereferences the result. The reason is
        // read only when the assertion fails.
        ASSERT_TRUE(got.has_value()) << text << ": " << got.error();
        EXPECT_EQ(*got, want) << text;
    }
}

// A bad character is reported ahead of a wrong length or grouping: "not-an-id" fails on its n.
// Offsets count from inside the braces, so the braced text with g also says 7. Groups count from
// 0, which makes "88990" group 3, and a multi-byte character is quoted whole.
TEST(UuidText, ReasonsForMalformedTexts) {
    struct Case {
        std::string text;
        const char* reason;
    };
    const Case cases[] = {
        {"", "invalid length: found 0"},
        {"0011223344556677889aabbccddeeff", "invalid length: found 31"},
        {std::string(46, 'a'), "invalid length: found 46"},
        {"URN:UUID:00112233-4455-6677-8899-aabbccddeeff", "invalid character: found `U` at 0"},
        {"not-an-id", "invalid character: found `n` at 0"},
        {"0011223g-4455-6677-8899-aabbccddeeff", "invalid character: found `g` at 7"},
        {"{0011223g-4455-6677-8899-aabbccddeeff}", "invalid character: found `g` at 7"},
        {"00112233-4455-6677-8899-aabbccddeef\xc3\xa9", "invalid character: found `\xc3\xa9` at 35"},
        // Bare hex digits without hyphens are a simple identifier of the wrong length, but at
        // the hyphenated form's length (36) and in braces a hyphenated one without groups.
        {"00112233445566778899001122334455667", "invalid length: found 35"},
        {"001122334455667788990011223344556677", "invalid group count: expected 5, found 1"},
        {"0011223344556677889900112233445566778", "invalid length: found 37"},
        {"{001122334455667788990011223344556677}", "invalid group count: expected 5, found 1"},
        {"{}", "invalid group count: expected 5, found 1"},
        {"urn:uuid:", "invalid group count: expected 5, found 1"},
        {"0011-2233-4455", "invalid group count: expected 5, found 3"},
        {"00112233-4455-6677-88990-abbccddeeff", "invalid group length in group 3: expected 4, found 5"},
        {"00112233-445-56677-8899-aabbccddeeff", "invalid group length in group 1: expected 4, found 3"},
        {"00112233-4455-6677-8899-aabbccddeef", "invalid group length in group 4: expected 12, found 11"},
    };
    for (const auto& c : cases) {
        auto got = parse_uuid_text(c.text);
        ASSERT_FALSE(got.has_value()) << c.text;
        EXPECT_EQ(got.error(), c.reason) << c.text;
    }
}

// The wording depends on the number of names, with an empty list as its own case. The rejected
// text is quoted untouched, so the trailing blank in "Fine " stays visible between the backticks.
TEST(NamesList, OneTwoAndMany) {
    std::string_view one[] = {"A"};
    std::string_view two[] = {"Coarse", "Fine"};
    std::string_view three[] = {"Up", "Down", "Mid"};
    EXPECT_EQ(unknown_variant_message("x", one), "unknown variant `x`, expected `A`");
    EXPECT_EQ(unknown_variant_message("Fine ", two), "unknown variant `Fine `, expected `Coarse` or `Fine`");
    EXPECT_EQ(unknown_variant_message("", three), "unknown variant ``, expected one of `Up`, `Down`, `Mid`");
    EXPECT_EQ(unknown_variant_message("x", {}), "unknown variant `x`, there are no variants");
}

}  // namespace
}  // namespace cad::json
