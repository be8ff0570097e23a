// The comparison and naming layer over value trees and descriptions: kind-strict equality of
// value trees, identifier text, the debug form of numbers and texts, the debug text of records
// and variants (every member shown, declared names, selectors reaching contents), and the
// validity comparison in which a NaN matches a NaN.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "fixtures.h"
#include "json/debug_text.h"
#include "json/id_text.h"
#include "json/io.h"
#include "json/same_value.h"
#include "json/value_equal.h"
#include "support/special_values.h"

namespace cad::json {
namespace {

using namespace cad::jtest;

using cad::test::kInf;
using cad::test::kNaN;

// Takes the value straight out of the result, so it is only for texts known to be valid JSON.
JsonValue parsed(std::string_view text) { return parse_text<JsonValue>(text).value(); }

// Integer and float are separate kinds even when the number is the same, while signed and unsigned
// integers compare by the count they hold. The row with the largest unsigned value against -1
// matters because both have the same 64 bits: a comparison that cast one side to the other's type
// would wrongly match them.
TEST(ValuesEqual, NumbersOfDifferentKindsNeverMatch) {
    struct Case {
        JsonValue a, b;
        bool equal;
    };
    const Case cases[] = {
        {JsonValue(std::uint64_t{1}), JsonValue(1.0), false},
        {JsonValue(1.0), JsonValue(std::uint64_t{1}), false},
        {JsonValue(std::int64_t{-1}), JsonValue(-1.0), false},
        {JsonValue(std::uint64_t{0}), JsonValue(0.0), false},
        {JsonValue(0.0), JsonValue(-0.0), true},
        {JsonValue(0.1 + 0.2), JsonValue(0.3), false},
        // A tree may hold a non-negative integer signed; it is still the same count.
        {JsonValue(std::int64_t{7}), JsonValue(std::uint64_t{7}), true},
        {JsonValue(std::int64_t{-7}), JsonValue(std::uint64_t{7}), false},
        {JsonValue(std::uint64_t{std::numeric_limits<std::uint64_t>::max()}), JsonValue(std::int64_t{-1}), false},
        {JsonValue(nullptr), JsonValue(nullptr), true},
        {JsonValue(nullptr), JsonValue(false), false},
        {JsonValue(true), JsonValue(true), true},
        {JsonValue("Abc"), JsonValue("abc"), false},
        {JsonValue("abc "), JsonValue("abc"), false},
        {JsonValue::array(), JsonValue::object(), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(values_equal(c.a, c.b), c.equal) << c.a.dump() << " vs " << c.b.dump();
    }
    // nlohmann's own operator holds the first case equal: the reason this layer has its own.
    EXPECT_TRUE(JsonValue(std::uint64_t{1}) == JsonValue(1.0));
}

// Arrays compare position by position and objects key by key, with the kind rule applied at each
// depth. A member holding null is not the same as a missing member.
TEST(ValuesEqual, ContainersCompareInOrderAndByTheirKeys) {
    EXPECT_TRUE(
        values_equal(parsed(R"({"b":[1,2.5,{"x":null}],"a":"t"})"), parsed(R"({"a":"t","b":[1,2.5,{"x":null}]})")))
        << "the order members were given in never shows";
    EXPECT_FALSE(values_equal(parsed("[1,2]"), parsed("[2,1]")));
    EXPECT_FALSE(values_equal(parsed("[1,2]"), parsed("[1,2,3]")));
    EXPECT_FALSE(values_equal(parsed(R"({"a":1})"), parsed(R"({"a":1,"b":null})"))) << "null is a value";
    EXPECT_FALSE(values_equal(parsed(R"({"a":1})"), parsed(R"({"b":1})")));
    // The reader makes 2 an integer and 2.0 a float, so this pair differs only in kind, one level
    // down.
    EXPECT_FALSE(values_equal(parsed(R"({"a":{"n":2}})"), parsed(R"({"a":{"n":2.0}})"))) << "deep in the tree too";
    EXPECT_TRUE(values_equal(parsed(R"({"a":{"n":-0.0}})"), parsed(R"({"a":{"n":0.0}})")));
}

// Checks the byte order and the lower-case digits. The last row has non-zero bytes only at the two
// ends, so reversed or shifted bytes would show.
TEST(IdText, HyphenatedLowerCaseInAFixedBuffer) {
    struct Case {
        UuidBytes bytes;
        const char* text;
    };
    const Case cases[] = {
        {UuidBytes{}, "00000000-0000-0000-0000-000000000000"},
        {UuidBytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, "01020304-0506-0708-090a-0b0c0d0e0f10"},
        {UuidBytes{0xAB, 0xCD, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xAB, 0xCD}, "abcd0000-0000-0000-0000-00000000abcd"},
    };
    for (const Case& c : cases) {
        const UuidText text = id128_to_uuid_text(FeatureId(c.bytes).bytes());
        EXPECT_EQ(text.view(), c.text);
        // 32 digits and 4 hyphens fill the 36 bytes, which leaves no room for a terminating NUL.
        // The text must therefore be read through view() and not as a C string.
        static_assert(sizeof(UuidText) == 36, "the text is the buffer, nothing allocated beside it");
    }
}

// The debug form leaves plain notation earlier than the file form does: 1e-4 is still "0.0001",
// but 1e-5 is "1e-5" where the file form writes "0.00001". Large exponents have no plus sign. An
// infinity keeps its sign, while a NaN loses both sign and payload, so the negated one and the one
// built from bits print alike.
TEST(DebugText, NumberForms) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {100.0, "100.0"},
        {0.25, "0.25"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {1e-4, "0.0001"},
        {1e-5, "1e-5"},
        {0.00001234, "1.234e-5"},
        {1e15, "1000000000000000.0"},
        {9999999999999998.0, "9999999999999998.0"},
        {1e16, "1e16"},
        {-2.5e20, "-2.5e20"},
        {0.1 + 0.2, "0.30000000000000004"},
        {5e-324, "5e-324"},
        {kInf, "inf"},
        {-kInf, "-inf"},
        {kNaN, "NaN"},
        {-kNaN, "NaN"},
        {std::bit_cast<double>(std::uint64_t{0x7ff0000000000001}), "NaN"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(debug_text(c.value), c.text) << c.text;
    }
    // A 32-bit number in its own shortest digits, not those of its widening.
    EXPECT_EQ(debug_text(0.45f), "0.45");
    // Widened to a double, this float would need the digits 9.999999747378752e-6. The overload
    // must work on the 32-bit value itself.
    EXPECT_EQ(debug_text(1e-5f), "1e-5");
    // Integers print without ".0", so they stay distinct from floats of the same value.
    EXPECT_EQ(debug_text(std::uint32_t{7}), "7");
    EXPECT_EQ(debug_text(std::int64_t{-7}), "-7");
}

// The expected texts are raw literals, so each backslash in them is a character of the output. A
// present text is quoted inside Some, which keeps an absent one apart from a text that spells
// "None".
TEST(DebugText, TextsAreQuotedWithEscapes) {
    EXPECT_EQ(debug_text(std::string("a \"b\" \\ c\n\td\r")), R"("a \"b\" \\ c\n\td\r")");
    EXPECT_EQ(debug_text(std::string("\x01 \xc3\xa9")), "\"\\u{1} \xc3\xa9\"") << "printable UTF-8 stays";
    EXPECT_EQ(debug_text(std::optional<std::string>{}), "None");
    EXPECT_EQ(debug_text(std::optional<std::string>{"x"}), R"(Some("x"))");
}

// The expected text depends on the member order and on the defaults of Sample: only name and color
// are set here, and values such as precision 2 and mark 'A' come from the record. Adding, moving
// or re-defaulting a member means updating the string.
TEST(DebugText, RecordsShowEveryMemberInDeclarationOrder) {
    Sample s;
    s.name = "S";
    s.color = {0.5f, 0.25f, 1.0f};
    // Sample leaves out empty origins, an absent label, millimetres and an empty path in files;
    // the debug text shows them all.
    EXPECT_EQ(debug_text(s),
              "Sample { name: \"S\", visibility: {}, globals: {}, origins: {}, cells: {}, bodies: {}, refs: [], "
              "radius: None, label: None, units: Millimeters, color: [0.5, 0.25, 1.0], precision: 2, file: \"\", "
              "mark: 'A', series: None }");

    // A nested record, an identifier and an optional in one value. The identifier shows its type
    // name around the hyphenated text, and the special numbers in point and measure show that the
    // number form also holds inside members.
    GeometryRef ref;
    ref.owning_feature = FeatureId(UuidBytes{0xAB, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
    ref.kind = TopoKind::Edge;
    ref.hint.point = {1, -0.0, 1e-5};
    ref.hint.measure = kNaN;
    EXPECT_EQ(debug_text(ref),
              "GeometryRef { owning_feature: FeatureId(ab000000-0000-0000-0000-000000000001), kind: Edge, "
              "hint: TopoHint { point: [1.0, -0.0, 1e-5], direction: None, measure: NaN, index_at_creation: 0 } }");
}

// An alternative without payload prints its name alone, a single value goes in parentheses and
// named members in braces. The names are the declared ones and may differ from the C++ type:
// PlaneSketch prints as SketchPlane and Appearance as Painted.
TEST(DebugText, VariantsShowTheirDeclaredNamesAndPayloads) {
    struct Case {
        std::string text;
        const char* expected;
    };
    // PlaneRef can contain another PlaneRef through Box. This value is printed by itself and again
    // as the base of a second offset, so the printer has to recurse through the box.
    const PlaneRef offset = PlaneOffset{Box<PlaneRef>(PlaneRef(PlaneReference{RefPlane::YZ})), 5};
    const Case cases[] = {
        {debug_text(PlaneRef(PlaneSketch{})), "SketchPlane"},
        {debug_text(PlaneRef(PlaneReference{RefPlane::XZ})), "Reference(XZ)"},
        {debug_text(offset), "Offset { base: Reference(YZ), distance: 5.0 }"},
        {debug_text(PlaneRef(PlaneOffset{Box<PlaneRef>(offset), -1})),
         "Offset { base: Offset { base: Reference(YZ), distance: 5.0 }, distance: -1.0 }"},
        // Declared names, not the lower-case file spellings.
        {debug_text(MateKind(Coincident{})), "Coincident"},
        {debug_text(MateKind(Distance{2})), "Distance(2.0)"},
        {debug_text(MateKind(RackPinion{3, std::nullopt})), "RackPinion { pitch_radius: 3.0, phase: None }"},
        // A kind code stored by names shows its name.
        {debug_text(VertexFace{1, Vec3{0, 0, 1}}), "VertexFace { surface: Cylinder, normal: Some([0.0, 0.0, 1.0]) }"},
        {debug_text(Finish(Appearance{{1, 1, 1}, 0.5f})), "Painted { color: [1.0, 1.0, 1.0], roughness: 0.5 }"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
}

// Unequal debug texts stand for unequal values here, including differences that other comparisons
// hide. The steps go from absent to 0.0, then -0.0 against 0.0, then NaN against infinity.
TEST(DebugText, DiffersWhereverTheValuesDiffer) {
    Sample a;
    a.color = {1, 1, 1};
    const std::string base = debug_text(a);
    Sample b = a;
    // A present zero must not look like an absent radius: Some(0.0) against None.
    b.radius = 0.0;
    EXPECT_NE(debug_text(b), base);
    b.radius = -0.0;
    Sample c = b;
    c.radius = 0.0;
    EXPECT_NE(debug_text(b), debug_text(c)) << "-0.0 and 0.0 are told apart";
    c.radius = kNaN;
    Sample d = c;
    d.radius = kInf;
    EXPECT_NE(debug_text(c), debug_text(d)) << "NaN and inf too, where the value tree holds both as null";
    // Unlike a comparison of the NaN values themselves, the texts of two equal records match,
    // since each NaN prints as the same word.
    EXPECT_EQ(debug_text(c), debug_text(c));
}

// The records are changed one member at a time, so each check isolates one rule. NaN matches NaN,
// the two zeros match as well, and other differences count.
TEST(SameValue, NaNMatchesNaNAndEverythingElseIsExact) {
    TopoHint a;
    a.point = {kNaN, 1, 2};
    TopoHint b = a;
    EXPECT_FALSE(a == b) << "the record's own equality: a NaN equals nothing";
    EXPECT_TRUE(same_value(a, b));
    // The exponent bits are all set and the fraction is not zero, so this is still a NaN, but with
    // its sign bit set and a payload of 0x123. The match must not depend on the bits.
    b.point[0] = std::bit_cast<double>(std::uint64_t{0xfff8000000000123});
    EXPECT_TRUE(same_value(a, b)) << "whatever its bits";
    b.point[0] = kInf;
    EXPECT_FALSE(same_value(a, b));
    // Drops the infinity from the step before, so that the signed zeros are the only difference
    // left.
    b = a;
    b.point[1] = -0.0;
    a.point[1] = 0.0;
    EXPECT_TRUE(same_value(a, b));
    b.direction = Vec3{0, 0, 1};
    EXPECT_FALSE(same_value(a, b)) << "absent against present";
    // Here the NaN sits in an array inside an optional, so the rule has to reach through both.
    a.direction = Vec3{0, 0, kNaN};
    b.direction = Vec3{0, 0, kNaN};
    EXPECT_TRUE(same_value(a, b));
    b.index_at_creation = 1;
    EXPECT_FALSE(same_value(a, b));
}

// The two records receive the same entries in opposite order and must still match. After that a
// changed value, an additional key and a change of letter case each have to break the match.
TEST(SameValue, CollectionsAndVariants) {
    Sample a;
    a.visibility[BodyId(UuidBytes{2})] = true;
    a.visibility[BodyId(UuidBytes{1})] = false;
    Sample b;
    b.visibility[BodyId(UuidBytes{1})] = false;
    b.visibility[BodyId(UuidBytes{2})] = true;
    EXPECT_TRUE(same_value(a, b)) << "insertion order never shows";
    b.visibility[BodyId(UuidBytes{2})] = false;
    EXPECT_FALSE(same_value(a, b));
    // Starts again from equal records, so the entry added next is the only difference. Adding the
    // same entry to the other record then restores the match, even with a NaN in it.
    b = a;
    b.origins[3] = {kNaN, 0};
    EXPECT_FALSE(same_value(a, b)) << "one entry more";
    a.origins[3] = {kNaN, 0};
    EXPECT_TRUE(same_value(a, b));
    a.globals["k"] = "Value";
    b.globals["k"] = "value";
    EXPECT_FALSE(same_value(a, b)) << "texts bytewise";

    const PlaneRef p = PlaneOffset{Box<PlaneRef>(PlaneRef(PlaneReference{RefPlane::XY})), kNaN};
    EXPECT_TRUE(same_value(p, PlaneRef(p)));
    // Both distances are NaN and therefore match. Only the boxed base differs, XY against YZ, so
    // the comparison must look at the contents of the box.
    EXPECT_FALSE(same_value(p, PlaneRef(PlaneOffset{Box<PlaneRef>(PlaneRef(PlaneReference{RefPlane::YZ})), kNaN})));
    EXPECT_FALSE(same_value(PlaneRef(PlaneSketch{}), PlaneRef(PlaneDatum{})));
    // The same alternative on both sides, so the payload alone decides. The line before has
    // different alternatives instead.
    EXPECT_FALSE(same_value(MateKind(Distance{1}), MateKind(Distance{2})));
}

}  // namespace
}  // namespace cad::json
