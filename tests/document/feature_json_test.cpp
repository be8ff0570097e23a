// File forms of the feature definitions: one golden file per kind (written, read back, written
// again byte for byte), the members each kind leaves out, reading defaults, and read errors.

#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "document/document_json.h"
#include "document/feature_json.h"
#include "document/feature_refs_json.h"
#include "feature_samples.h"
#include "geometry/reference_json.h"
#include "json/io.h"
#include "support/fixtures.h"

namespace cad {
namespace {

using test::bid;
using test::edge_ref;
using test::face_ref;
using test::fid;
using test::sid;
using test::with;

Revolve revolve_of(SketchId sketch, Vec2 axis_dir, double angle) {
    return with<Revolve>([&](auto& k) { k.sketch = sketch, k.axis_dir = axis_dir, k.angle = angle; });
}

std::string text_of(const FeatureDef& def) {
    auto text = json::to_pretty_text(def);
    EXPECT_TRUE(text.has_value()) << (text ? "" : text.error().message);
    return text.value_or("");
}

FeatureDef read_def(std::string_view text) {
    auto def = json::parse_text<FeatureDef>(text);
    EXPECT_TRUE(def.has_value()) << text << "\n" << (def ? "" : def.error().to_string());
    return def.value_or(FeatureDef{});
}

std::string read_error(std::string_view text) {
    auto def = json::parse_text<FeatureDef>(text);
    EXPECT_FALSE(def.has_value()) << text;
    return def ? "" : def.error().message;
}

// The keys of the kind's member object, in file order.
std::vector<std::string> member_keys(const FeatureDef& def) {
    auto doc = nlohmann::ordered_json::parse(text_of(def));
    std::vector<std::string> keys;
    for (auto& [k, v] : doc.begin().value().items()) keys.push_back(k);
    return keys;
}

std::string id_text(const FeatureId& id) { return "\"" + id.to_string() + "\""; }
std::string ref_text(const GeometryRef& ref) { return json::to_pretty_text(ref).value(); }

TEST(FeatureJson, DescriptionsAreSound) {
    std::vector<std::vector<std::string>> all{
        json::description_problems<FeatureDef>(),          json::description_problems<HemType>(),
        json::description_problems<FlangeOptions>(),       json::description_problems<SketchedBendOptions>(),
        json::description_problems<OpenProfileFlange>(),   json::description_problems<ThreadSpec>(),
        json::description_problems<HoleWizardSpec>(),      json::description_problems<HoleKind>(),
        json::description_problems<HoleRecess>(),          json::description_problems<ExtrudeStart>(),
        json::description_problems<ExtrudeEnd>(),          json::description_problems<RevolveDirection>(),
        json::description_problems<SplitLineMode>(),       json::description_problems<WeldmentProfile>(),
        json::description_problems<WrapFeature>(),         json::description_problems<PatternDirection2>(),
        json::description_problems<TablePatternRow>(),
    };
    for (const auto& problems : all) EXPECT_THAT(problems, testing::IsEmpty());
}

// The file spellings of the variant types are the names the rest of the program shows.
template <class V>
void expect_spellings_match_names() {
    std::vector<std::string_view> spellings;
    std::apply([&](const auto&... alt) { (spellings.push_back(alt.spelling), ...); }, json::description_of<V>.alts);
    std::vector<std::string_view> names(TypeNames<V>::names.begin(), TypeNames<V>::names.end());
    EXPECT_EQ(spellings, names) << TypeNames<V>::type_name;
}

TEST(FeatureJson, SpellingsAreTheNameTables) {
    expect_spellings_match_names<FeatureDef>();
    expect_spellings_match_names<HemType>();
    expect_spellings_match_names<HoleKind>();
    expect_spellings_match_names<HoleRecess>();
    expect_spellings_match_names<ExtrudeStart>();
    expect_spellings_match_names<ExtrudeEnd>();
    expect_spellings_match_names<RevolveDirection>();
    expect_spellings_match_names<SplitLineMode>();
}

// Set KORVEX_UPDATE_GOLDEN=1 to rewrite the golden files from the samples.
TEST(FeatureJson, EveryKindRoundTripsThroughItsGoldenFile) {
    auto samples = test::feature_samples();
    ASSERT_EQ(samples.size(), kFeatureKindCount);
    const bool update = std::getenv("KORVEX_UPDATE_GOLDEN") != nullptr;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const FeatureDef& def = samples[i];
        ASSERT_EQ(def.index(), i) << "samples are in kind order";
        std::string name(feature_kind_name(def));
        std::string relative = "features/" + name + ".json";
        std::string written = text_of(def);
        if (update) std::ofstream(test::fixture_path(relative), std::ios::binary) << written << '\n';
        std::string golden = test::read_fixture(relative);
        ASSERT_FALSE(golden.empty()) << relative;
        EXPECT_EQ(written + "\n", golden) << name;
        FeatureDef back = read_def(golden);
        EXPECT_TRUE(back == def) << name;
        EXPECT_EQ(text_of(back), written) << name;
        // The value twin holds the same content.
        auto value = json::to_value(def);
        ASSERT_TRUE(value.has_value()) << name;
        EXPECT_EQ(*value, nlohmann::json::parse(golden)) << name;
    }
}

TEST(FeatureJson, MembersLeftOutWhileAtTheirDefault) {
    using Keys = std::vector<std::string>;
    struct Case {
        FeatureDef def;
        Keys keys;
    };
    const GeometryRef e = edge_ref(1, 0);
    const GeometryRef f = face_ref(1, 0);
    std::vector<Case> cases{
        {Hem{e, 5, 0.5, hem_type::Open{}, HemPosition::BendOutside}, {"edge", "length_mm", "gap_mm"}},
        {Hem{e, 5, 0.5, hem_type::Open{}, HemPosition::MaterialInside}, {"edge", "length_mm", "gap_mm", "position"}},
        {Hem{e, 5, 0.5, hem_type::Closed{}, HemPosition::BendOutside}, {"edge", "length_mm", "gap_mm", "hem_type"}},
        {Shell{{f}, 2, false}, {"faces", "thickness"}},
        {Shell{{f}, 2, true}, {"faces", "thickness", "outward"}},
        {MiterFlange{{e}, 90, 10, FlangeRelief::FromSheet, FlangeLengthReference::StraightWall,
                     EdgeFlangePosition::BendOutside, std::nullopt},
         {"edges", "angle_deg", "length_mm", "relief", "length_reference"}},
        {MiterFlange{{e}, 90, 10, FlangeRelief::FromSheet, FlangeLengthReference::StraightWall,
                     EdgeFlangePosition::MaterialInside, 2.0},
         {"edges", "angle_deg", "length_mm", "relief", "length_reference", "position", "radius_mm"}},
        {with<EdgeFlange>([&](auto& k) { k.edge = e, k.length_mm = 10; }), {"edge", "angle_deg", "length_mm", "position", "relief", "length_reference"}},
        {with<SketchedBend>([](auto& k) { k.sketch = sid(1); }), {"sketch", "angle_deg", "relief"}},
        {BaseFlange{sid(1), FlangeDirection::Up, std::nullopt}, {"sketch", "direction"}},
        {BaseFlange{sid(1), FlangeDirection::Up, OpenProfileFlange{10, false}}, {"sketch", "direction", "open_profile"}},
        {revolve_of(sid(1), {0, 1}, 1), {"sketch", "axis_origin", "axis_dir", "angle", "merge_result", "cut"}},
        {Revolve{sid(1), {0, 0}, {0, 1}, 1, true, false, revolve_direction::MidPlane{}, fid(2)},
         {"sketch", "axis_origin", "axis_dir", "angle", "merge_result", "cut", "direction", "axis_ref"}},
        {with<LinearPattern>([](auto& k) { k.feature = fid(1), k.direction = {1, 0, 0}, k.count = 3, k.spacing = 10; }),
         {"feature", "direction", "axis_ref", "target_body", "count", "spacing"}},
        {with<CircularPattern>([](auto& k) { k.feature = fid(1), k.axis_dir = {0, 0, 1}, k.count = 3, k.total_angle = 1; }),
         {"feature", "axis_origin", "axis_dir", "count", "total_angle", "axis_ref", "target_body"}},
        {with<Mirror>([](auto& k) { k.features = {fid(1)}; }), {"features", "plane", "plane_ref", "target_body"}},
        {ConvertToSheetMetal{f, {e}}, {"fixed_face", "bend_edges", "rip_gap_mm"}},
        {with<InsertBends>([&](auto& k) { k.fixed_face = f; }), {"fixed_face", "rip_gap_mm"}},
        {with<Draft>([&](auto& k) { k.faces = {f}; }), {"faces", "pull_direction", "angle", "neutral_plane_origin", "neutral_plane_normal"}},
        {with<Hole>([](auto& k) { k.sketch = sid(1), k.kind = hole_kind::Through{5}; }), {"sketch", "kind"}},
        // Always written, whatever they hold.
        {with<ExtrudeBoss>([](auto& k) { k.sketch = sid(1); }),
         {"sketch", "distance", "reverse", "symmetric", "selected_contours", "merge_result", "start", "end",
          "direction_2", "distance_2", "end_2"}},
        {with<Sweep>([](auto& k) { k.profile_sketch = sid(1); }), {"profile_sketch", "path_sketch", "helix_path", "merge_result"}},
        {with<Fillet>([&](auto& k) { k.edges = {e}, k.radius = 1; }), {"edges", "radius", "per_edge_radii", "end_radius"}},
        {with<MoveCopyBody>([](auto& k) { k.bodies = {bid(1)}; }), {"bodies", "translation", "rotation_origin", "rotation_axis", "angle_deg", "copies",
                                  "copy_body_ids"}},
        {with<DerivedBody>([](auto& k) { k.path = "a.cadpart"; }), {"path", "mirror", "label"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(text_of(c.def));
        EXPECT_EQ(member_keys(c.def), c.keys);
        EXPECT_TRUE(read_def(text_of(c.def)) == c.def);
    }
}

TEST(FeatureJson, OptionRecordsWriteOnlyWhatTheyHold) {
    auto only_reversed = with<EdgeFlange>([](auto& k) { k.edge = edge_ref(1, 0), k.length_mm = 10; });
    only_reversed.options.reverse_direction = true;
    auto doc = nlohmann::ordered_json::parse(text_of(only_reversed));
    EXPECT_EQ(doc["EdgeFlange"]["options"].dump(), R"({"reverse_direction":true})");

    auto left = with<SketchedBend>([](auto& k) { k.sketch = sid(1); });
    left.options.fixed_side = JogFixedSide::Left;
    doc = nlohmann::ordered_json::parse(text_of(left));
    EXPECT_EQ(doc["SketchedBend"]["options"].dump(), R"({"fixed_side":"Left","position":"BendOutside"})");

    EXPECT_EQ(json::to_pretty_text(FlangeOptions{}).value(), "{}");
    auto bend = json::to_pretty_text(SketchedBendOptions{}).value();
    EXPECT_EQ(bend, "{\n  \"fixed_side\": \"Right\",\n  \"position\": \"BendOutside\"\n}");

    // Null reads as absent and leaves nothing to write.
    auto options = json::parse_text<FlangeOptions>(R"({"radius_mm": null, "relief_type": null})");
    ASSERT_TRUE(options.has_value());
    EXPECT_TRUE(is_default(*options));
    EXPECT_EQ(json::parse_text<FlangeOptions>("[]").value(), FlangeOptions{});
    EXPECT_EQ(json::parse_text<SketchedBendOptions>(R"(["Left"])").value().fixed_side, JogFixedSide::Left);
    EXPECT_EQ(json::parse_text<SketchedBendOptions>("{}").value(), SketchedBendOptions{});
}

TEST(FeatureJson, MissingMembersTakeTheirReadingDefaults) {
    const GeometryRef e = edge_ref(1, 0);
    const std::string edge = ref_text(e);
    const std::string sketch = "\"" + sid(1).to_string() + "\"";

    auto flange = std::get<EdgeFlange>(read_def(R"({"EdgeFlange": {"edge": )" + edge + R"(, "length_mm": 10}})"));
    EXPECT_EQ(flange, (EdgeFlange{e, 90, 10, EdgeFlangePosition::MaterialInside, FlangeRelief::FromSheet,
                                  FlangeLengthReference::StraightWall, FlangeOptions{}}));
    // The array form is positional: two values are an edge and an angle, and the length is missing.
    EXPECT_EQ(read_error(R"({"EdgeFlange": [)" + edge + ", 10]}"),
              "invalid length 2, expected struct variant FeatureDef::EdgeFlange with 7 elements");
    EXPECT_TRUE(read_def(R"({"EdgeFlange": [)" + edge + ", 90, 10]}") == FeatureDef(flange));

    auto miter = std::get<MiterFlange>(read_def(R"({"MiterFlange": {"edges": [], "length_mm": 4}})"));
    EXPECT_EQ(miter.position, EdgeFlangePosition::BendOutside);
    EXPECT_EQ(miter.radius_mm, std::nullopt);

    auto hem = std::get<Hem>(read_def(R"({"Hem": {"edge": )" + edge + R"(, "length_mm": 3}})"));
    EXPECT_EQ(hem, (Hem{e, 3, 0.5, hem_type::Open{}, HemPosition::BendOutside}));

    auto jog = std::get<SketchedJog>(read_def(R"({"SketchedJog": {"sketch": )" + sketch + R"(, "offset_mm": 2}})"));
    EXPECT_EQ(jog, (SketchedJog{sid(1), JogFixedSide::Right, 2, JogOffsetMeasure::Outside, JogPosition::BendCenterline,
                                90, false, true}));

    // A file without a bend's relief means the sheet's relief.
    auto bend = std::get<SketchedBend>(read_def(R"({"SketchedBend": {"sketch": )" + sketch + "}}"));
    EXPECT_EQ(bend, (SketchedBend{sid(1), 90, FlangeRelief::FromSheet, SketchedBendOptions{}}));

    auto boss = std::get<ExtrudeBoss>(read_def(R"({"ExtrudeBoss": [)" + sketch + ", 5, false, true]}"));
    EXPECT_EQ(boss, (with<ExtrudeBoss>([](auto& k) { k.sketch = sid(1), k.distance = 5, k.symmetric = true; })));
    EXPECT_EQ(boss.distance_2, 10);

    auto revolve = std::get<Revolve>(read_def(R"({"Revolve": [)" + sketch + ", [0, 0], [1, 0], 2]}"));
    EXPECT_EQ(revolve, (revolve_of(sid(1), {1, 0}, 2)));

    auto curve = std::get<CurvePattern>(read_def(R"({"CurvePattern": [)" + id_text(fid(1)) +
                                                 ", [0, 0, 0], [1, 1, 1], 4]}"));
    EXPECT_EQ(curve, (with<CurvePattern>([](auto& k) { k.feature = fid(1), k.curve_end = {1, 1, 1}, k.count = 4; })));

    auto knit = std::get<Knit>(read_def(R"({"Knit": [[]]})"));
    EXPECT_EQ(knit.tolerance_mm, 0.001);
    auto derived = std::get<DerivedBody>(read_def(R"({"DerivedBody": ["x.cadpart"]})"));
    EXPECT_EQ(derived, (DerivedBody{"x.cadpart", std::nullopt, ""}));
    auto wizard = json::parse_text<HoleWizardSpec>(R"(["AnsiInch", "1/4-20"])");
    ASSERT_TRUE(wizard.has_value());
    EXPECT_EQ(*wizard, (HoleWizardSpec{HoleStandard::AnsiInch, "1/4-20", std::nullopt, std::nullopt}));
    auto thread = json::parse_text<ThreadSpec>(
        R"({"standard": "AnsiNpt", "designation": "1/8-27", "major_diameter": 10.3, "pitch": 0.94})");
    ASSERT_TRUE(thread.has_value());
    EXPECT_EQ(thread->form, ThreadForm::Straight);

    // Null and absence are both "none"; an empty selection is a selection.
    auto none = std::get<ExtrudeBoss>(read_def(R"({"ExtrudeBoss": [)" + sketch + ", 5, false, true, null]}"));
    EXPECT_EQ(none.selected_contours, std::nullopt);
    auto empty = std::get<ExtrudeBoss>(read_def(R"({"ExtrudeBoss": [)" + sketch + ", 5, false, true, []]}"));
    EXPECT_EQ(empty.selected_contours, std::vector<ContourFingerprint>{});

    // A slot through the part may leave its depth out in the object form...
    auto slot = std::get<Hole>(read_def(R"({"Hole": {"sketch": )" + sketch +
                                        R"(, "kind": {"Slot": {"width": 5.0, "length": 12.0, "angle": 0.0, "recess": "None"}}}})"));
    EXPECT_EQ(slot.kind, HoleKind(hole_kind::Slot{5, 12, 0, std::nullopt, hole_recess::None{}}));
    // ...and is written with it as null, so the array form always has every member.
    EXPECT_THAT(text_of(slot), testing::HasSubstr("\"depth_or_through\": null"));
}

TEST(FeatureJson, ReadErrors) {
    const std::string edge = ref_text(edge_ref(1, 0));
    const std::string sketch = "\"" + sid(1).to_string() + "\"";
    struct Case {
        std::string text;
        std::string message;
    };
    std::vector<Case> cases{
        {R"("Rip")", "invalid type: unit variant, expected struct variant"},
        {R"("Wrap")", "invalid type: unit variant, expected newtype variant"},
        {R"({"Rip": {"edges": []}, "Jog": {}})", "expected value"},
        {R"({"Rip": {"gap_mm": 0.1}})", "missing field `edges`"},
        {R"({"Rip": {"edges": [], "edges": []}})", "duplicate field `edges`"},
        {R"({"Rip": 5})", "invalid type: integer `5`, expected struct variant FeatureDef::Rip"},
        {R"({"Hole": [)" + sketch + "]}", "invalid length 1, expected struct variant FeatureDef::Hole with 3 elements"},
        {R"({"Jog": [)" + edge + ", 90]}", "invalid length 2, expected struct variant FeatureDef::Jog with 4 elements"},
        {R"({"ReferenceAxis": []})", "invalid length 0, expected struct variant FeatureDef::ReferenceAxis with 1 element"},
        {R"({"LinearPattern": [)" + id_text(fid(1)) + ", [1, 0, 0]]}",
         "invalid length 4, expected struct variant FeatureDef::LinearPattern with 9 elements"},
        {R"({"ExtrudeCut": {"sketch": )" + sketch + R"(, "distance": 1, "reverse": false}})",
         "missing field `through_all`"},
        {R"({"Hem": {"edge": )" + edge + R"(, "length_mm": 1, "hem_type": "TearDrop"}})",
         "invalid type: unit variant, expected struct variant"},
        {R"({"Hem": {"edge": )" + edge + R"(, "length_mm": 1, "hem_type": {"TearDrop": {"angle_deg": 200.0}}}})",
         "missing field `radius_mm`"},
        {R"({"Revolve": {"sketch": )" + sketch +
             R"(, "axis_origin": [0, 0], "axis_dir": [0, 1], "angle": 1, "direction": {"TwoDirections": []}}})",
         "invalid length 0, expected struct variant RevolveDirection::TwoDirections with 1 element"},
        {R"({"SurfaceRevolve": {"sketch": )" + sketch + R"(, "axis_origin": [0], "axis_dir": [0, 1], "angle": 1}})",
         "invalid length 1, expected an array of length 2"},
        {R"({"Hole": {"sketch": )" + sketch + R"(, "kind": {"Counterbore": [5.0]}}})",
         "invalid length 1, expected struct variant HoleKind::Counterbore with 4 elements"},
        {R"({"Hole": {"sketch": )" + sketch + R"(, "kind": "Blind"}})", "invalid type: unit variant, expected struct variant"},
        {R"({"Hole": {"sketch": )" + sketch +
             R"(, "kind": {"Slot": {"width": 1, "length": 2, "angle": 0, "recess": "Countersink"}}}})",
         "invalid type: unit variant, expected struct variant"},
        {R"({"Hole": {"sketch": )" + sketch + R"(, "kind": {"blind": {}}}})",
         "unknown variant `blind`, expected one of `UpToNext`, `Through`, `Blind`, `Counterbore`, `Countersink`, "
         "`Tapped`, `Slot`"},
        {R"({"Hole": {"sketch": )" + sketch +
             R"(, "kind": {"Through": {"diameter": 5}}, "wizard": {"standard": "isoMetric", "size": "M5"}}})",
         "unknown variant `isoMetric`, expected one of `IsoMetric`, `AnsiInch`, `AnsiNpt`"},
        {R"({"ExtrudeBoss": {"sketch": )" + sketch +
             R"(, "distance": 1, "reverse": false, "symmetric": false, "end": "OneWayThroughAll"}})",
         "unknown variant `OneWayThroughAll`, expected one of `Blind`, `MidPlane`, `ThroughAllOneWay`, `ThroughAll`, "
         "`UpToNext`, `UpToFace`, `UpToVertex`, `OffsetFromSurface`"},
        {R"({"ExtrudeBoss": {"sketch": )" + sketch +
             R"(, "distance": 1, "reverse": false, "symmetric": false, "start": "Offset"}})",
         "invalid type: unit variant, expected newtype variant"},
        {R"({"SketchedJog": {"sketch": )" + sketch + R"(, "offset_mm": 1, "fixed_side": "left"}})",
         "unknown variant `left`, expected `Left` or `Right`"},
        {R"({"BaseFlange": {"sketch": )" + sketch + R"(, "direction": "Up", "open_profile": []}})",
         "invalid length 0, expected struct OpenProfileFlange with 2 elements"},
        {R"({"EdgeFlange": {"edge": )" + edge + R"(, "length_mm": 1, "options": null}})",
         "invalid type: null, expected struct FlangeOptions"},
        {R"({"CurvePattern": {"feature": )" + id_text(fid(1)) +
             R"(, "curve_start": [0, 0, 0], "curve_end": [1, 0, 0], "count": 5.0}})",
         "invalid type: floating point `5.0`, expected u32"},
        {R"({"CurvePattern": {"feature": )" + id_text(fid(1)) +
             R"(, "curve_start": [0, 0, 0], "curve_end": [1, 0, 0], "count": -1}})",
         "invalid value: integer `-1`, expected u32"},
        {R"({"TablePattern": {"feature": )" + id_text(fid(1)) + R"(, "offsets": [{"offset": [1, 2]}]}})",
         "invalid length 2, expected struct DVec3"},
        {R"({"Combine": {"op": "Add", "target_body": null, "tool_bodies": []}})",
         "invalid type: null, expected a formatted UUID string"},
        {R"({"EmbeddedStep": ["label"]})", "invalid length 1, expected struct variant FeatureDef::EmbeddedStep with 2 elements"},
        {R"({"Dome": {"face": )" + ref_text(face_ref(1, 0)) + R"(, "height": 1, "reverse": null}})",
         "invalid type: null, expected a boolean"},
    };
    for (const auto& c : cases) EXPECT_EQ(read_error(c.text), c.message) << c.text;

    // An unknown kind lists all 53 names in kind order.
    std::string all;
    for (auto name : TypeNames<FeatureDef>::names) all += (all.empty() ? "`" : ", `") + std::string(name) + "`";
    EXPECT_EQ(read_error(R"({"Extrude": {}})"), "unknown variant `Extrude`, expected one of " + all);
}

TEST(FeatureJson, NullOptionalsAreWrittenAndReadBackAsAbsent) {
    Chamfer chamfer{{edge_ref(1, 0)}, 1, std::nullopt};
    EXPECT_THAT(text_of(chamfer), testing::HasSubstr("\"angle\": null"));
    EXPECT_TRUE(read_def(text_of(chamfer)) == FeatureDef(chamfer));
    // A non-finite optional number has no file form: it is written as absent.
    Fillet fillet{{edge_ref(1, 0)}, 1, std::vector<double>{2}, std::numeric_limits<double>::quiet_NaN()};
    EXPECT_THAT(text_of(fillet), testing::HasSubstr("\"end_radius\": null"));
}

TEST(FeatureJson, PathsThatAreNotUtf8FailBothWriters) {
    for (FeatureDef def : {FeatureDef(ImportedBody{std::string("bad\xff.step"), "x"}),
                           FeatureDef(with<DerivedBody>([](auto& k) { k.path = std::string("bad\xfe.cadpart"); }))}) {
        auto text = json::to_pretty_text(def);
        ASSERT_FALSE(text.has_value());
        EXPECT_EQ(text.error().message, "path contains invalid UTF-8 characters");
        auto value = json::to_value(def);
        ASSERT_FALSE(value.has_value());
        EXPECT_EQ(value.error().message, "path contains invalid UTF-8 characters");
    }
}

TEST(FeatureJson, WrapIsItsRecordUnderOneKey) {
    WrapFeature wrap{sid(1), face_ref(1, 0), WrapMode::Scribe, 0.5};
    auto value = json::to_value(FeatureDef(wrap));
    ASSERT_TRUE(value.has_value());
    ASSERT_TRUE(value->contains("Wrap"));
    std::vector<std::string> keys;
    for (auto& [k, v] : (*value)["Wrap"].items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"depth", "face", "mode", "sketch"}));
    EXPECT_EQ(read_error(R"({"Wrap": {"sketch": )" + std::string("\"") + sid(1).to_string() + "\"}}"),
              "missing field `face`");
}

// A whole history of every kind, as a part's "features" list holds it.
TEST(FeatureJson, HistoryOfEveryKindRoundTrips) {
    std::vector<FeatureNode> history;
    auto samples = test::feature_samples();
    for (std::size_t i = 0; i < samples.size(); ++i) {
        FeatureNode node;
        node.id = fid(static_cast<std::uint8_t>(100 + i));
        node.name = std::string(feature_def_label(samples[i])) + " " + std::to_string(i + 1);
        node.def = samples[i];
        node.suppressed = i % 7 == 3;
        history.push_back(node);
    }
    auto text = json::to_pretty_text(history);
    ASSERT_TRUE(text.has_value()) << text.error().message;
    auto back = json::parse_text<std::vector<FeatureNode>>(*text);
    ASSERT_TRUE(back.has_value()) << back.error().to_string();
    EXPECT_TRUE(*back == history);
    EXPECT_EQ(json::to_pretty_text(*back).value(), *text);
    EXPECT_EQ(json::to_value(*back).value(), json::to_value(history).value());
}

}  // namespace
}  // namespace cad

namespace cad {
namespace {

// A part holding every kind of feature: saved, read and saved again gives the same bytes and an
// equal document.
TEST(FeatureJson, PartWithEveryKindRoundTrips) {
    Document doc = new_part_document("Every kind");
    auto samples = test::feature_samples();
    for (std::size_t i = 0; i < samples.size(); ++i) {
        FeatureNode node;
        node.id = fid(static_cast<std::uint8_t>(100 + i));
        node.name = std::string(feature_def_label(samples[i]));
        node.def = samples[i];
        node.suppressed = i % 5 == 0;
        doc.features.push_back(node);
    }
    auto text = json::to_pretty_text(doc);
    ASSERT_TRUE(text.has_value()) << text.error().message;
    auto back = json::parse_text<Document>(*text);
    ASSERT_TRUE(back.has_value()) << back.error().to_string();
    EXPECT_TRUE(*back == doc);
    EXPECT_EQ(json::to_pretty_text(*back).value(), *text);
    EXPECT_EQ(json::to_value(*back).value(), json::to_value(doc).value());
}

}  // namespace
}  // namespace cad
