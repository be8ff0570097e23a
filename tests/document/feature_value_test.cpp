// The values, change test and debug texts of feature definitions: every kind's value is the
// value of its golden file, number kinds included; the change test's equalities (NaN against
// infinity, -0.0, reordered lists, absent against present, default options, unwritable paths);
// the member values' key order, null and number forms; and the debug text with every member,
// its number forms and the status and plane names read from it.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "document/document_json.h"
#include "document/feature_json.h"
#include "document/feature_refs_json.h"
#include "document/feature_value.h"
#include "feature_samples.h"
#include "geometry/reference_json.h"
#include "json/debug_text.h"
#include "json/id_text.h"
#include "json/io.h"
#include "json/value.h"
#include "json/value_equal.h"
#include "support/fixtures.h"
#include "support/special_values.h"

namespace cad::json {

// A build status is run-time only and never saved; described here for its debug text.
template <>
struct Description<FeatureStatus> {
    // debug_text reads this table: a unit shows as its bare name, a newtype as its name around the
    // one member. Error{"no \"profile\""} thus becomes Error("no \"profile\""), with the inner
    // quotes escaped. The specialization has to stand before feature_status_debug_text, the first
    // code here that uses it.
    static constexpr auto value =
        variant_of<FeatureStatus>("FeatureStatus", unit("Dirty"), unit("Ok"),
                                  newtype("Error", &feature_status::Error::message), unit("Suppressed"));
};

}  // namespace cad::json

namespace cad {
namespace {

// "Dirty", "Ok", "Error(\"message\")" or "Suppressed".
std::string feature_status_debug_text(const FeatureStatus& status) { return json::debug_text(status); }

// A definition's debug text as one string, as the preview keys append it.
std::string feature_def_debug_text(const FeatureDef& def) {
    // fmt_feature_def appends to its sink, so starting from an empty string leaves the
    // definition's text alone.
    std::string out;
    fmt_feature_def(out, def);
    return out;
}

using namespace cad::test;

using cad::test::kInf;
using cad::test::kNaN;

// The kind name alone picks the file, so two different definitions of one kind get the same golden
// value; pass only entries of feature_samples(). The text is parsed to a plain JSON value, not to
// a FeatureDef, so that the file's own number kinds, integer or float, reach the comparison.
json::JsonValue golden_value(const FeatureDef& def) {
    const std::string text = read_fixture("features/" + std::string(feature_kind_name(def)) + ".json");
    return json::parse_text<json::JsonValue>(text).value();
}

// Gives the keys in the value's iteration order, which is byte order and not the order the file
// text uses.
std::vector<std::string> keys_of(const json::JsonValue& object) {
    std::vector<std::string> keys;
    for (const auto& [k, v] : object.items()) keys.push_back(k);
    return keys;
}

// Takes each sample through the JSON value, the change test and the debug text. The ordinary
// samples must compare equal to themselves here; the exception for unwritable paths has its own
// test below.
TEST(FeatureValue, EveryKindIsTheValueOfItsGoldenFile) {
    const auto samples = feature_samples();
    // The loop sees only what the list holds, so a kind without a sample would go unnoticed but
    // for this count.
    ASSERT_EQ(samples.size(), kFeatureKindCount);
    std::set<std::string> texts;
    for (const FeatureDef& def : samples) {
        const std::string name(feature_kind_name(def));
        auto value = feature_def_to_json(def);
        // Asserted, not expected, because the lines below dereference the value.
        ASSERT_TRUE(value.has_value()) << name;
        // values_equal also compares number kinds; with == a golden 4 would match a 4.0.
        EXPECT_TRUE(json::values_equal(*value, golden_value(def))) << name << ": " << value->dump();
        // Compares with a copy, so that equality has to come from the contents and not from both
        // sides being one object.
        EXPECT_TRUE(feature_defs_equal(def, FeatureDef(def))) << name;
        EXPECT_TRUE(json::values_equal(*value, *feature_def_to_json(def))) << name << ": the same value each time";

        const std::string text = feature_def_debug_text(def);
        // rfind with position 0 can match only at the very start, so this is a starts-with test: 0
        // on a match, npos otherwise.
        EXPECT_EQ(text.rfind(name, 0), 0u) << text;
        EXPECT_EQ(text, feature_def_debug_text(def));
        texts.insert(text);
    }
    // A set keeps one of each text, so two kinds sharing a text would leave it one short of the
    // list.
    EXPECT_EQ(texts.size(), samples.size()) << "every kind has its own text";
    // Checks neighbours only, starting at 1 so that i - 1 stays in range. The set above covers all
    // pairs, but for the debug text alone.
    for (std::size_t i = 1; i < samples.size(); ++i) {
        EXPECT_FALSE(feature_defs_equal(samples[i - 1], samples[i])) << "different kinds differ";
    }
}

// The literal 25 is an integer, yet spacing comes out as a float: the member's type decides the
// number kind, not how the number was written.
TEST(FeatureValue, CountsStayIntegersAndLengthsFloats) {
    LinearPattern p;
    p.feature = fid(1);
    p.direction = {1, 0, 0};
    p.count = 4;
    p.spacing = 25;
    const json::JsonValue v = feature_def_to_json(p).value();
    const auto& members = v.at("LinearPattern");
    EXPECT_EQ(keys_of(v), std::vector<std::string>{"LinearPattern"});
    // An absent axis_ref stays as a key with null, while the two empty lists and the absent second
    // direction have no key at all. A new member has to pick one of these forms, and this list
    // pins the choice.
    EXPECT_EQ(keys_of(members),
              (std::vector<std::string>{"axis_ref", "count", "direction", "feature", "spacing", "target_body"}))
        << "keys in byte order, members left out while empty or absent";
    // True only for a number stored as unsigned; a count written through a signed type would fail
    // here.
    EXPECT_TRUE(members.at("count").is_number_unsigned());
    EXPECT_TRUE(members.at("spacing").is_number_float());
    EXPECT_TRUE(members.at("axis_ref").is_null());

    // A count against a length of the same value is a change, although nlohmann's == holds them
    // equal.
    json::JsonValue as_float = v;
    // Changes nothing but the number's kind, from integer 4 to float 4.0, so the two comparisons
    // below can differ for that reason alone.
    as_float["LinearPattern"]["count"] = 4.0;
    EXPECT_TRUE(as_float == v);
    EXPECT_FALSE(json::values_equal(as_float, v));
}

// Checks the conversions of single members directly, without a whole feature around them. The
// hint's direction is left unset to show that an absent optional is written as null.
TEST(FeatureValue, MemberValuesFollowTheFileForms) {
    TopoHint hint;
    hint.point = {1, -0.0, 3};
    hint.measure = kInf;
    const json::JsonValue h = topo_hint_to_json(hint).value();
    EXPECT_EQ(keys_of(h), (std::vector<std::string>{"direction", "index_at_creation", "measure", "point"}));
    EXPECT_TRUE(h.at("direction").is_null());
    EXPECT_TRUE(h.at("measure").is_null()) << "an infinity is null";
    EXPECT_TRUE(h.at("index_at_creation").is_number_unsigned());
    // -0.0 == 0.0 holds, so an equality check could not see a lost sign; signbit can.
    EXPECT_TRUE(std::signbit(h.at("point")[1].get<double>())) << "-0 stays a float -0";

    // These three numbers are exact in a float, so widening them to double gives just what parsing
    // the text gives.
    EXPECT_TRUE(json::values_equal(vec3f_to_json({0.5f, 0.25f, 1.0f}).value(),
                                   json::parse_text<json::JsonValue>("[0.5, 0.25, 1.0]").value()));
    // 0.45 has no exact float. The value holds the float widened to double, 0.44999998807907104,
    // and not the shorter 0.45.
    EXPECT_EQ(vec3f_to_json({0.45f, 0, 0}).value()[0].get<double>(), 0.44999998807907104);
    EXPECT_EQ(jog_position_to_json(JogPosition::MaterialOutside).value(), "MaterialOutside");
    EXPECT_EQ(topo_kind_to_json(TopoKind::Vertex).value(), "Vertex");

    ExtrudeBoss boss;
    boss.sketch = sid(1);
    // The start was never set, so this also pins SketchPlane as the default.
    EXPECT_EQ(feature_def_to_json(boss).value()["ExtrudeBoss"]["start"], "SketchPlane");
    boss.start = extrude_start::Offset{5};
    // Plain auto copies the member. A reference would dangle, since the converted value is a
    // temporary that ends with this statement.
    const auto start = feature_def_to_json(boss).value()["ExtrudeBoss"]["start"];
    EXPECT_TRUE(json::values_equal(start, json::parse_text<json::JsonValue>(R"({"Offset": 5.0})").value()));
}

// Each case names two definitions and whether going from one to the other counts as an edit. The
// answers follow the JSON values rather than the C++ members, which is why NaN equals infinity
// here.
TEST(FeatureDefsEqual, DecidesWhatCountsAsAnEdit) {
    const GeometryRef e1 = edge_ref(1, 0);
    const GeometryRef e2 = edge_ref(1, 5);
    // The parameters end and radii are in the opposite order to Fillet's own last two members, so
    // the cases can set an end radius without naming radii. In a case, 2.0 in third place is end,
    // and {} there leaves it absent.
    auto fillet = [&](std::vector<GeometryRef> edges, double radius, std::optional<double> end = std::nullopt,
                      std::optional<std::vector<double>> radii = std::nullopt) {
        return FeatureDef(Fillet{std::move(edges), radius, std::move(radii), end});
    };
    // Varies only the last member, whose key is left out while it is absent.
    auto revolve = [](std::optional<FeatureId> axis) {
        return FeatureDef(Revolve{sid(1), {0, 0}, {0, 1}, 90, true, false, revolve_direction::OneDirection{}, axis});
    };
    auto flange = [&](FlangeOptions options) {
        return FeatureDef(EdgeFlange{e1, 90, 10, EdgeFlangePosition::MaterialInside, FlangeRelief::FromSheet,
                                     FlangeLengthReference::StraightWall, options});
    };
    // Three options are set and then replaced by a default record, so the case shows that a value
    // changed and restored is no edit.
    FlangeOptions edited{2.0, true, Relief::Tear};
    edited = FlangeOptions{};  // edited and set back
    struct Case {
        const char* what;
        FeatureDef a, b;
        bool equal;
    };
    // Zeros of either sign are equal although the value keeps the sign of -0.0. List order counts:
    // radii {1.0, 2.0} against {2.0, 1.0} is a change. Absent against present is a change whether
    // absence is written as null or by leaving the key out.
    const Case cases[] = {
        {"NaN against infinity: both null", fillet({e1}, kNaN), fillet({e1}, kInf), true},
        {"NaN against NaN", fillet({e1}, kNaN), fillet({e1}, kNaN), true},
        {"0.0 against -0.0", fillet({e1}, 0.0), fillet({e1}, -0.0), true},
        {"a radius", fillet({e1}, 1.0), fillet({e1}, 1.5), false},
        {"edges reordered", fillet({e1, e2}, 1), fillet({e2, e1}, 1), false},
        {"per-edge radii reordered", fillet({e1, e2}, 1, {}, std::vector{1.0, 2.0}),
         fillet({e1, e2}, 1, {}, std::vector{2.0, 1.0}), false},
        {"tool bodies reordered", Combine{CombineOp::Add, bid(1), {bid(2), bid(3)}},
         Combine{CombineOp::Add, bid(1), {bid(3), bid(2)}}, false},
        {"absent against present, written as null", fillet({e1}, 1), fillet({e1}, 1, 2.0), false},
        {"absent against present, left out", revolve(std::nullopt), revolve(fid(2)), false},
        {"default options, edited or not", flange(FlangeOptions{}), flange(edited), true},
        {"options away from their default", flange(FlangeOptions{}), flange(FlangeOptions{std::nullopt, true, {}}),
         false},
        {"different kinds", ReferencePlane{standard_plane(RefPlane::XY)},
         SplitBody{bid(1), standard_plane(RefPlane::XY)}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(feature_defs_equal(c.a, c.b), c.equal) << c.what;
        // The swapped call guards against a one-sided comparison: one that walked only the first
        // value's keys would miss an axis that only the second revolve has.
        EXPECT_EQ(feature_defs_equal(c.b, c.a), c.equal) << c.what;
    }
}

TEST(FeatureDefsEqual, AnUnwritablePathIsAlwaysAChange) {
    // The byte 0xff occurs nowhere in valid UTF-8. The dot after it also ends the hex escape,
    // which would otherwise take in any hex digits that follow.
    const ImportedBody body{std::filesystem::path(std::string("bad\xff.step")), "Body"};
    auto value = feature_def_to_json(body);
    ASSERT_FALSE(value.has_value());
    EXPECT_EQ(value.error().to_string(), "path contains invalid UTF-8 characters");
    // With no value to compare, the answer is "changed" even for one object against itself, so
    // feature_defs_equal is not reflexive for such paths.
    EXPECT_FALSE(feature_defs_equal(body, body));
    // One unwritable side is enough; the first path here converts without error.
    EXPECT_FALSE(feature_defs_equal(DerivedBody{"ok.cadpart", std::nullopt, "D"},
                                    DerivedBody{std::string("no\xfe.cadpart"), std::nullopt, "D"}));
}

// Unlike the saved value, the debug text leaves out no default and keeps apart numbers that the
// change test treats as equal.
TEST(FeatureDebugText, ShowsEveryMemberWithItsNumberForm) {
    const GeometryRef e = edge_ref(1, 0);
    const FeatureDef plain = EdgeFlange{e,
                                        90,
                                        100,
                                        EdgeFlangePosition::MaterialInside,
                                        FlangeRelief::FromSheet,
                                        FlangeLengthReference::StraightWall,
                                        FlangeOptions{}};
    // The edge's text is checked in full first and then reused inside the flange's expected text,
    // so a fault in the edge form shows up on its own. Floats carry ".0" and the integer index
    // does not.
    const std::string edge = json::debug_text(e);
    EXPECT_EQ(
        edge,
        "GeometryRef { owning_feature: FeatureId(f0000000-0000-0000-0000-000000000001), kind: Edge, hint: "
        "TopoHint { point: [0.0, 0.0, 10.0], direction: None, measure: 20.0, index_at_creation: 7 }, origin: None }");
    EXPECT_EQ(feature_def_debug_text(plain),
              "EdgeFlange { edge: " + edge +
                  ", angle_deg: 90.0, length_mm: 100.0, position: MaterialInside, relief: FromSheet, "
                  "length_reference: StraightWall, options: FlangeOptions { radius_mm: None, reverse_direction: "
                  "false, relief_type: None } }")
        << "default options, which the file leaves out, still show in full";

    // Equal for the change test, told apart by the preview key.
    Fillet a{{e}, 0.0, std::nullopt, std::nullopt};
    // Starts as a copy, so from here on the radius is the only difference between the two fillets.
    Fillet b = a;
    b.radius = -0.0;
    EXPECT_TRUE(feature_defs_equal(a, b));
    EXPECT_NE(feature_def_debug_text(a), feature_def_debug_text(b));
    a.radius = kNaN;
    b.radius = kInf;
    EXPECT_TRUE(feature_defs_equal(a, b));
    EXPECT_NE(feature_def_debug_text(a), feature_def_debug_text(b));
    // Negating flips the NaN's sign bit, which must not reach the text; zero, by contrast, keeps
    // its sign above.
    b.radius = -kNaN;
    EXPECT_EQ(feature_def_debug_text(a), feature_def_debug_text(b)) << "every NaN is NaN";
    // Very small and very large numbers switch to exponent form. The comma in the searched text
    // marks the number's end, so 1e-5 cannot match the start of a longer number.
    a.radius = 1e-5;
    EXPECT_NE(feature_def_debug_text(a).find("radius: 1e-5,"), std::string::npos);
    a.radius = 1e16;
    EXPECT_NE(feature_def_debug_text(a).find("radius: 1e16,"), std::string::npos);
}

TEST(FeatureDebugText, VariantsNamesAndStatus) {
    struct Case {
        std::string text;
        std::string expected;
    };
    // The wrap case compares only the first 32 characters, just the length of its expected text,
    // which is enough to show the kind name around the struct name. The two must be changed
    // together. The optional cases show None when empty and Some(...) around a present value.
    const Case cases[] = {
        {json::debug_text(SplitLineMode(split_line_mode::Projection{sid(1), {0, 0, 1}})),
         "Projection { sketch: SketchId(5c000000-0000-0000-0000-000000000001), direction: [0.0, 0.0, 1.0] }"},
        {json::debug_text(SplitLineMode(split_line_mode::Intersection{standard_plane(RefPlane::YZ)})),
         "Intersection { plane: Reference(YZ) }"},
        {json::debug_text(SplitLineMode(split_line_mode::Silhouette{{1, 0, 0}})),
         "Silhouette { direction: [1.0, 0.0, 0.0] }"},
        {json::debug_text(RefPlane::XZ), "XZ"},
        {json::debug_text(HoleRecess(hole_recess::None{})), "None"},
        {feature_def_debug_text(WrapFeature{sid(2), edge_ref(1, 0), WrapMode::Scribe, 0.5}).substr(0, 32),
         "Wrap(WrapFeature { sketch: Sketc"},
        {json::debug_text(SheetParams{2, 1, 0.44, Relief::Obround, 1, 0.5}),
         "SheetParams { thickness_mm: 2.0, bend_radius_mm: 1.0, k_factor: 0.44, relief: Obround, relief_width_mm: "
         "1.0, relief_depth_mm: 0.5 }"},
        {json::debug_text(std::optional<SheetParams>{}), "None"},
        {json::debug_text(std::optional<FeatureId>{fid(3)}), "Some(FeatureId(f0000000-0000-0000-0000-000000000003))"},
        {feature_status_debug_text(feature_status::Dirty{}), "Dirty"},
        {feature_status_debug_text(feature_status::Ok{}), "Ok"},
        {feature_status_debug_text(feature_status::Error{"no \"profile\""}), R"(Error("no \"profile\""))"},
        {feature_status_debug_text(feature_status::Suppressed{}), "Suppressed"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
    // The sink starts non-empty because an empty one could not tell appending from overwriting.
    std::string sink = "key:";
    fmt_feature_def(sink, ReferencePlane{standard_plane(RefPlane::XY)});
    EXPECT_EQ(sink, "key:ReferencePlane { plane: Reference(XY) }") << "written after what the sink holds";
}

}  // namespace
}  // namespace cad
