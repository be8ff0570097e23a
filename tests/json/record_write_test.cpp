// Writing described values: the pretty file text, the value twin and its compact text, and the
// faults a save must refuse rather than write an unreadable file.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fixtures.h"
#include "json/io.h"
#include "support/fixed_ids.h"
#include "support/seeded_ids.h"

namespace cad::json {
namespace {

using namespace cad::jtest;

// Writes described values in two ways and compares the exact text: directly as indented file text,
// and through a value tree that is then printed compactly. The file text keeps members in
// declaration order, while the tree sorts its keys, so the same record has a different order in
// each. Small builders supply fixed ids and filled records, which keeps the expected texts
// constant. Later tests read the written text back to check that non-finite numbers and the
// nesting limit are handled alike on both sides, and the last ones build trees by hand.
FeatureId fid(std::uint8_t first) { return test::fixed_id<FeatureId>(first, 0x42); }

// hint.direction is left unset so that the layout tests show how an empty optional is written.
// Callers get a new record and may change it freely.
GeometryRef edge_ref() {
    GeometryRef g;
    // The argument becomes the first byte of the id and 0x42 its last, which gives the
    // ab000000-...-000000000042 of the expected texts.
    g.owning_feature = fid(0xab);
    g.kind = TopoKind::Edge;
    g.hint.point = {0.0, 0.0, 1.0};
    g.hint.measure = 2.5;
    g.hint.index_at_creation = 3;
    return g;
}

// Arrays put one element on a line, and the text ends at the brace without a line feed. Whole
// doubles keep their ".0" while the integer index has none, so a reader can tell the two kinds
// apart.
TEST(RecordWrite, NestedRecordLayout) {
    auto text = to_pretty_text(edge_ref());
    ASSERT_TRUE(text);
    EXPECT_EQ(*text,
              "{\n"
              "  \"owning_feature\": \"ab000000-0000-0000-0000-000000000042\",\n"
              "  \"kind\": \"Edge\",\n"
              "  \"hint\": {\n"
              "    \"point\": [\n"
              "      0.0,\n"
              "      0.0,\n"
              "      1.0\n"
              "    ],\n"
              "    \"direction\": null,\n"
              "    \"measure\": 2.5,\n"
              "    \"index_at_creation\": 3\n"
              "  }\n"
              "}");
}

// Sorting applies at each level: hint moves ahead of owning_feature, and direction ahead of point
// within it. The index stays an integer in the tree, so it prints as 3 and not 3.0.
TEST(RecordWrite, ValueTwinSortsKeysAndKeepsNumberKinds) {
    auto v = to_value(edge_ref());
    ASSERT_TRUE(v);
    EXPECT_EQ(to_compact_text(*v),
              "{\"hint\":{\"direction\":null,\"index_at_creation\":3,\"measure\":2.5,\"point\":[0.0,0.0,1.0]},"
              "\"kind\":\"Edge\",\"owning_feature\":\"ab000000-0000-0000-0000-000000000042\"}");
}

// Entries are added out of order on purpose, so the sorted output must come from the containers
// and not from the order of insertion. label and refs are left unset to show one member that is
// omitted and one that is written empty.
Sample full_sample() {
    Sample s;
    s.name = "Bolt";
    UuidBytes a{}, b{};
    a[0] = 0x02;
    b[0] = 0x01;
    s.visibility[BodyId(a)] = false;
    s.visibility[BodyId(b)] = true;
    s.globals["b"] = "1";
    s.globals["a"] = "2";
    // 10 and 9 sort differently as numbers and as text. The file text lists "9" first, in the
    // order of the integer keys; the tree has string keys, so there "10" comes before "9".
    s.origins[10] = {1.0, 2.0};
    s.origins[9] = {3.0, 4.0};
    s.cells[Orientation::Isometric] = 0.5;
    s.cells[Orientation::Front] = 1.5;
    s.bodies = {BodyId(a), BodyId(b)};
    s.radius = 0.000001;
    s.units = Units::Inches;
    // 0.62 has no exact float. The file text prints the shortest digits for 32 bits, 0.62, but the
    // tree holds the value widened to double and prints 0.6200000047683716.
    s.color = {0.62f, 0.45f, 1.0f};
    s.precision = 3;
    s.file = "parts/a b.cadpart";
    s.mark = U'\u00e9';
    s.series = Series::Fine;
    return s;
}

TEST(RecordWrite, MapsSetsAndOmittedMembers) {
    auto text = to_pretty_text(full_sample());
    ASSERT_TRUE(text) << text.error().to_string();
    EXPECT_EQ(*text,
              "{\n"
              "  \"name\": \"Bolt\",\n"
              "  \"visibility\": {\n"
              "    \"01000000-0000-0000-0000-000000000000\": true,\n"
              "    \"02000000-0000-0000-0000-000000000000\": false\n"
              "  },\n"
              "  \"globals\": {\n"
              "    \"a\": \"2\",\n"
              "    \"b\": \"1\"\n"
              "  },\n"
              "  \"origins\": {\n"
              "    \"9\": [\n"
              "      3.0,\n"
              "      4.0\n"
              "    ],\n"
              "    \"10\": [\n"
              "      1.0,\n"
              "      2.0\n"
              "    ]\n"
              "  },\n"
              "  \"cells\": {\n"
              "    \"Front\": 1.5,\n"
              "    \"Isometric\": 0.5\n"
              "  },\n"
              "  \"bodies\": [\n"
              "    \"01000000-0000-0000-0000-000000000000\",\n"
              "    \"02000000-0000-0000-0000-000000000000\"\n"
              "  ],\n"
              "  \"refs\": [],\n"
              "  \"radius\": 1e-6,\n"
              "  \"units\": \"Inches\",\n"
              "  \"color\": [\n"
              "    0.62,\n"
              "    0.45,\n"
              "    1.0\n"
              "  ],\n"
              "  \"precision\": 3,\n"
              "  \"file\": \"parts/a b.cadpart\",\n"
              "  \"mark\": \"\xc3\xa9\",\n"
              "  \"series\": \"Fine\"\n"
              "}");
    auto compact = to_value(full_sample());
    ASSERT_TRUE(compact);
    EXPECT_EQ(to_compact_text(*compact),
              "{\"bodies\":[\"01000000-0000-0000-0000-000000000000\",\"02000000-0000-0000-0000-000000000000\"],"
              "\"cells\":{\"Front\":1.5,\"Isometric\":0.5},"
              "\"color\":[0.6200000047683716,0.44999998807907104,1.0],"
              "\"file\":\"parts/a b.cadpart\",\"globals\":{\"a\":\"2\",\"b\":\"1\"},\"mark\":\"\xc3\xa9\","
              "\"name\":\"Bolt\",\"origins\":{\"10\":[1.0,2.0],\"9\":[3.0,4.0]},\"precision\":3,\"radius\":1e-6,"
              "\"refs\":[],\"series\":\"Fine\",\"units\":\"Inches\","
              "\"visibility\":{\"01000000-0000-0000-0000-000000000000\":true,"
              "\"02000000-0000-0000-0000-000000000000\":false}}");
}

// Omission is set for the member, not for its type. The empty origins, the unset label and file
// and the default units are left out, yet the empty globals is written as {} and the unset radius
// as null. precision and mark are written although they hold their defaults.
TEST(RecordWrite, MembersLeftOutWhenTheirRuleHolds) {
    Sample s;
    s.name = "x";
    auto text = to_pretty_text(s);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text,
              "{\n"
              "  \"name\": \"x\",\n"
              "  \"visibility\": {},\n"
              "  \"globals\": {},\n"
              "  \"cells\": {},\n"
              "  \"bodies\": [],\n"
              "  \"refs\": [],\n"
              "  \"radius\": null,\n"
              "  \"color\": [\n"
              "    0.0,\n"
              "    0.0,\n"
              "    0.0\n"
              "  ],\n"
              "  \"precision\": 2,\n"
              "  \"mark\": \"A\",\n"
              "  \"series\": null\n"
              "}");
}

// A variant without data is a bare string, one with a single value maps its name to that value,
// and one with fields maps its name to an object.
TEST(RecordWrite, VariantsInTheirThreeForms) {
    PlaneRef base = PlaneReference{RefPlane::YZ};
    PlaneRef offset = PlaneOffset{Box<PlaneRef>(base), 2.5};
    // Wraps an offset in another offset, so the outer distance is -1.0 and the inner one 2.5. This
    // checks the indentation when the variant contains itself.
    PlaneRef nested = PlaneOffset{Box<PlaneRef>(offset), -1.0};
    struct Case {
        PlaneRef value;
        const char* pretty;
        const char* compact;
    };
    const Case cases[] = {
        {PlaneSketch{}, "\"SketchPlane\"", "\"SketchPlane\""},
        {base, "{\n  \"Reference\": \"YZ\"\n}", "{\"Reference\":\"YZ\"}"},
        {PlaneDatum{fid(1)}, "{\n  \"Datum\": \"01000000-0000-0000-0000-000000000042\"\n}",
         "{\"Datum\":\"01000000-0000-0000-0000-000000000042\"}"},
        {nested,
         "{\n"
         "  \"Offset\": {\n"
         "    \"base\": {\n"
         "      \"Offset\": {\n"
         "        \"base\": {\n"
         "          \"Reference\": \"YZ\"\n"
         "        },\n"
         "        \"distance\": 2.5\n"
         "      }\n"
         "    },\n"
         "    \"distance\": -1.0\n"
         "  }\n"
         "}",
         "{\"Offset\":{\"base\":{\"Offset\":{\"base\":{\"Reference\":\"YZ\"},\"distance\":2.5}},\"distance\":-1.0}}"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(to_pretty_text(c.value).value(), c.pretty);
        EXPECT_EQ(to_compact_text(to_value(c.value).value()), c.compact);
    }
    // An empty phase is written as null and not left out.
    EXPECT_EQ(to_pretty_text(MateKind{RackPinion{1.5, std::nullopt}}).value(),
              "{\n  \"rack_pinion\": {\n    \"pitch_radius\": 1.5,\n    \"phase\": null\n  }\n}");
    EXPECT_EQ(to_pretty_text(MateKind{Coincident{}}).value(), "\"coincident\"");
}

// Both write_member calls and close get the same Container, which stands for the open root object.
// The members come out in call order, and close must come last, as it writes the final brace.
TEST(RecordWrite, EnvelopeMembersThroughTheStreamingWriter) {
    std::string out;
    PrettyJsonWriter w(out);
    PrettyJsonWriter::Container root;
    ASSERT_TRUE(w.open_object(root));
    ASSERT_TRUE(write_member(w, root, "format_version", std::uint32_t{1}));
    ASSERT_TRUE(write_member(w, root, "document", Configuration{}));
    w.close(root);
    EXPECT_EQ(out,
              "{\n  \"format_version\": 1,\n  \"document\": {\n    \"suppressed\": [],\n    \"global_overrides\": {}\n "
              " }\n}");
}

// A number that is not finite is written as null wherever it stands, and the file reader takes
// that null as the member's default and counts it; the generic reader still refuses a null
// number, and the value twin (fingerprints) keeps its null.
TEST(RecordWrite, NonFiniteNumbersAreWrittenAsNullAndReadBackAsDefaults) {
    const double bad[] = {std::nan(""), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()};
    for (double x : bad) {
        GeometryRef g = edge_ref();
        g.hint.measure = x;
        // A second bad number, this time inside an array, shows that single elements are replaced
        // as well.
        g.hint.point[1] = x;
        const auto text = to_pretty_text(g);
        ASSERT_TRUE(text);
        EXPECT_NE(text->find("\"measure\": null"), std::string::npos);
        EXPECT_EQ(to_value(g).value()["hint"]["measure"], nullptr);
        std::size_t defaulted = 0;
        const auto back = parse_file_text<GeometryRef>(*text, &defaulted);
        ASSERT_TRUE(back);
        GeometryRef expected = edge_ref();
        expected.hint.measure = 0;  // the fresh record's value
        expected.hint.point[1] = 0;
        EXPECT_EQ(*back, expected);
        // The text holds three nulls, but direction is optional and reads as empty. The count
        // covers measure and the one element of point.
        EXPECT_EQ(defaulted, 2u);
        // The plain reader stops at the first null it can't take, which is the element in point,
        // since point precedes measure.
        EXPECT_EQ(parse_text<GeometryRef>(*text).error().message, "invalid type: null, expected f64");
    }
    struct Case {
        const char* name;
        // Keeps the whole write result, so a failed write shows up in the loop below under the
        // row's name.
        std::expected<std::string, JsonWriteError> text;
        std::string null_member;
    };
    Appearance a;
    a.color[2] = std::numeric_limits<float>::quiet_NaN();
    a.roughness = std::numeric_limits<float>::infinity();
    Row row;
    row.spacing = -std::numeric_limits<double>::infinity();
    row.angle = std::nan("");
    const Case cases[] = {
        {"a struct variant's member",
         to_pretty_text(
             PlaneRef{PlaneOffset{Box<PlaneRef>(PlaneRef{PlaneSketch{}}), std::numeric_limits<double>::infinity()}}),
         "\"distance\": null"},
        {"a newtype variant", to_pretty_text(MateKind{Distance{std::nan("")}}), "\"distance\": null"},
        {"single precision", to_pretty_text(a), "\"roughness\": null"},
        {"defaulted and optional", to_pretty_text(row), "\"spacing\": null"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.text) << c.name;
        EXPECT_NE(c.text->find(c.null_member), std::string::npos) << c.name << "\n" << *c.text;
    }
    // The indexes here and below follow the order of the rows above, so moving a row would pair
    // its text with the wrong type. The loop has already stopped the test if a text is absent.
    EXPECT_EQ(parse_file_text<PlaneRef>(*cases[0].text).value(),
              (PlaneRef{PlaneOffset{Box<PlaneRef>(PlaneRef{PlaneSketch{}}), 0.0}}));
    EXPECT_EQ(parse_file_text<MateKind>(*cases[1].text).value(), MateKind{Distance{0.0}});
    // A defaulted member takes its stated default; an optional one is absent, which is no default
    // taken.
    std::size_t defaulted = 0;
    // The bad color element becomes 0.0, the fresh value, and roughness takes its stated 0.5, so
    // two defaults are counted.
    EXPECT_EQ(parse_file_text<Appearance>(*cases[2].text, &defaulted).value(), (Appearance{{0.0f, 0.0f, 0.0f}, 0.5f}));
    EXPECT_EQ(defaulted, 2u);
    // Row{} has spacing 1.0 and no angle, and spacing alone counts as defaulted. The same variable
    // goes from 2 to 1, so the reader stores its count instead of adding to the old one.
    EXPECT_EQ(parse_file_text<Row>(*cases[3].text, &defaulted).value(), Row{});
    EXPECT_EQ(defaulted, 1u);
}

// Both writing paths report a bad path as an error and return no text or tree. The byte 0xff can't
// occur in UTF-8.
TEST(RecordWrite, PathsMustBeUtf8WithoutNul) {
    Sample s;
    s.name = "x";
    s.file = std::string("a\xff.cadpart");
    EXPECT_EQ(to_pretty_text(s).error().message, "path contains invalid UTF-8 characters");
    EXPECT_EQ(to_value(s).error().message, "path contains invalid UTF-8 characters");
    // The length is needed because the constructor from a plain literal would stop at the NUL and
    // leave just "a".
    s.file = std::string("a\0b", 3);
    EXPECT_EQ(to_pretty_text(s).error().message, "path contains a NUL character");
}

TEST(RecordWrite, NestingDeeperThanAReaderAcceptsIsRefused) {
    // 63 offsets hold 127 open objects (two each, plus the innermost reference object).
    auto chain = [](int offsets) {
        PlaneRef p = PlaneReference{};
        for (int i = 0; i < offsets; ++i) p = PlaneOffset{Box<PlaneRef>(p), 1.0};
        return p;
    };
    auto ok = to_pretty_text(chain(63));
    ASSERT_TRUE(ok);
    // Reading the deepest accepted text back shows that the writer's limit is no looser than the
    // reader's.
    EXPECT_TRUE(parse_text<PlaneRef>(*ok));
    auto too_deep = to_pretty_text(chain(64));
    ASSERT_FALSE(too_deep);
    EXPECT_EQ(too_deep.error().message, "value nested deeper than 127 levels");
    EXPECT_TRUE(to_value(chain(63)));
    EXPECT_EQ(to_value(chain(64)).error().message, "value nested deeper than 127 levels");
    // One object and 127 arrays make 128 levels, one more than the parser takes.
    std::string doc = "{\"a\":" + std::string(127, '[') + std::string(127, ']') + "}";
    EXPECT_FALSE(parse_json_value(doc));
    JsonValue v = JsonValue::array();
    // The loop starts from one empty array and wraps it 127 times, giving 128 levels. A tree built
    // in memory doesn't pass through the parser, so the writer has to check the depth itself.
    for (int i = 0; i < 127; ++i) v = JsonValue::array({v});
    EXPECT_EQ(to_pretty_text(v).error().message, "value nested deeper than 127 levels");
}

// Keys sort by byte value, so "B" (0x42) precedes "_" (0x5f), which precedes "a" (0x61), and a key
// comes before a longer one that starts with it. Control characters are escaped, while the slash
// and the two-byte character are written as they are.
TEST(ValueTree, CompactTextIsCanonical) {
    JsonValue a = JsonValue::object();
    a["name"] = "Bolt";
    a["length"] = 20.0;
    a["B"] = 1u;
    a["_"] = 3.0;
    a["a"] = "t\t\x01/\xc3\xa9";
    a["axis_origin_b"] = JsonValue::array();
    a["axis_origin"] = JsonValue::object();
    a["neg"] = -5;
    EXPECT_EQ(to_compact_text(a),
              "{\"B\":1,\"_\":3.0,\"a\":\"t\\t\\u0001/\xc3\xa9\",\"axis_origin\":{},\"axis_origin_b\":[],"
              "\"length\":20.0,\"name\":\"Bolt\",\"neg\":-5}");
    // Small numbers change to an exponent between 0.00001, still written out, and 0.000002,
    // written as 2e-6. A large exponent carries a plus sign, the minus of -0.0 is kept, and a NaN
    // becomes null.
    JsonValue numbers = JsonValue::array({1e16, 0.000002, 0.00001, -0.0, std::nan("")});
    EXPECT_EQ(to_compact_text(numbers), "[1e+16,2e-6,0.00001,-0.0,null]");
}

// Both levels are filled in the reverse of their sorted order and come out sorted. An empty array
// stays on one line as [], and the unsigned 3 keeps its integer form beside 0.62.
TEST(ValueTree, PrettyFormOfATree) {
    JsonValue v = JsonValue::object();
    v["format_version"] = 1u;
    v["document"] = JsonValue::object({{"b", JsonValue::array()}, {"a", JsonValue::array({0.62, 3u})}});
    EXPECT_EQ(to_pretty_text(v).value(),
              "{\n  \"document\": {\n    \"a\": [\n      0.62,\n      3\n    ],\n    \"b\": []\n  },\n"
              "  \"format_version\": 1\n}");
}

}  // namespace
}  // namespace cad::json
