// File forms of the feature definitions as read: reading defaults of missing members, read errors
// with their texts, and whole histories and parts of every kind read back unchanged.

#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "document/document_json.h"
#include "document/feature_json.h"
#include "document/feature_refs_json.h"
#include "feature_json_checks.h"
#include "feature_samples.h"
#include "geometry/reference_json.h"
#include "json/io.h"
#include "support/fixtures.h"

namespace cad {
namespace {

using namespace cad::test;

// Each case gives little more than the members that must be present and compares the result with a
// value that fixes the rest, so a changed reading default fails here. Object texts may leave out
// any defaulted member; array texts can drop them from the end.
TEST(FeatureJson, MissingMembersTakeTheirReadingDefaults) {
    const GeometryRef e = edge_ref(1, 0);
    const std::string edge = ref_text(e);
    const std::string sketch = "\"" + sid(1).to_string() + "\"";

    // The edge and the length are given; the other five members, from the angle of 90 to the empty
    // options, come from the reader.
    auto flange = std::get<EdgeFlange>(read_def(R"({"EdgeFlange": {"edge": )" + edge + R"(, "length_mm": 10}})"));
    EXPECT_EQ(flange, (EdgeFlange{e, 90, 10, EdgeFlangePosition::MaterialInside, FlangeRelief::FromSheet,
                                  FlangeLengthReference::StraightWall, FlangeOptions{}}));
    // The array form is positional: two values are an edge and an angle, and the length is missing.
    EXPECT_EQ(read_error(R"({"EdgeFlange": [)" + edge + ", 10]}"),
              "invalid length 2, expected struct variant FeatureDef::EdgeFlange with 7 elements");
    // A third value supplies the length, so the same text now reads: edge, angle 90, length 10.
    // The four members after it take their defaults, which makes the result equal to the one from
    // the object form.
    EXPECT_TRUE(read_def(R"({"EdgeFlange": [)" + edge + ", 90, 10]}") == FeatureDef(flange));

    // The position default differs from that of EdgeFlange, which reads as MaterialInside, so the
    // two cannot share one default. An empty edge list is no read error.
    auto miter = std::get<MiterFlange>(read_def(R"({"MiterFlange": {"edges": [], "length_mm": 4}})"));
    EXPECT_EQ(miter.position, EdgeFlangePosition::BendOutside);
    EXPECT_EQ(miter.radius_mm, std::nullopt);

    // The gap of 0.5, the open hem type and the BendOutside position are reading defaults.
    auto hem = std::get<Hem>(read_def(R"({"Hem": {"edge": )" + edge + R"(, "length_mm": 3}})"));
    EXPECT_EQ(hem, (Hem{e, 3, 0.5, hem_type::Open{}, HemPosition::BendOutside}));

    // Two of eight members are given. The expected record fixes the remaining six, among them the
    // angle of 90 and the two flags, which do not default to the same value.
    auto jog = std::get<SketchedJog>(read_def(R"({"SketchedJog": {"sketch": )" + sketch + R"(, "offset_mm": 2}})"));
    EXPECT_EQ(jog, (SketchedJog{sid(1), JogFixedSide::Right, 2, JogOffsetMeasure::Outside, JogPosition::BendCenterline,
                                90, false, true}));

    // A file without a bend's relief means the sheet's relief.
    auto bend = std::get<SketchedBend>(read_def(R"({"SketchedBend": {"sketch": )" + sketch + "}}"));
    EXPECT_EQ(bend, (SketchedBend{sid(1), 90, FlangeRelief::FromSheet, SketchedBendOptions{}}));

    // The four values are sketch, distance, reverse and symmetric, in field order; the seven
    // members after them are absent and take their defaults.
    auto boss = std::get<ExtrudeBoss>(read_def(R"({"ExtrudeBoss": [)" + sketch + ", 5, false, true]}"));
    EXPECT_EQ(boss, (with<ExtrudeBoss>([](auto& k) { k.sketch = sid(1), k.distance = 5, k.symmetric = true; })));
    // The comparison above takes distance_2 from the sample helper on one side, so the literal 10
    // is what pins this default.
    EXPECT_EQ(boss.distance_2, 10);

    auto revolve = std::get<Revolve>(read_def(R"({"Revolve": [)" + sketch + ", [0, 0], [1, 0], 2]}"));
    // revolve_of does not set axis_origin, so equality also requires the helper's starting origin
    // to be the [0, 0] given in the text.
    EXPECT_EQ(revolve, (revolve_of(sid(1), {1, 0}, 2)));

    // The values are feature, curve_start, curve_end and count; four more members are left to
    // their defaults. curve_start is not set in the expected value, which therefore has to start
    // out at the zero point.
    auto curve =
        std::get<CurvePattern>(read_def(R"({"CurvePattern": [)" + id_text(fid(1)) + ", [0, 0, 0], [1, 1, 1], 4]}"));
    EXPECT_EQ(curve, (with<CurvePattern>([](auto& k) { k.feature = fid(1), k.curve_end = {1, 1, 1}, k.count = 4; })));

    // The outer array holds the members and the inner one is the first member, an empty list, so
    // the tolerance is the one that is missing.
    auto knit = std::get<Knit>(read_def(R"({"Knit": [[]]})"));
    EXPECT_EQ(knit.tolerance_mm, 0.001);
    auto derived = std::get<DerivedBody>(read_def(R"({"DerivedBody": ["x.cadpart"]})"));
    EXPECT_EQ(derived, (DerivedBody{"x.cadpart", std::nullopt, ""}));
    // A record that is not itself a feature kind is read directly, without a kind key around it.
    // Its two values fill standard and size, and the two optional members after them stay empty.
    auto wizard = json::parse_text<HoleWizardSpec>(R"(["AnsiInch", "1/4-20"])");
    ASSERT_TRUE(wizard.has_value());
    EXPECT_EQ(*wizard, (HoleWizardSpec{HoleStandard::AnsiInch, "1/4-20", std::nullopt, std::nullopt}));
    auto thread = json::parse_text<ThreadSpec>(
        R"({"standard": "AnsiNpt", "designation": "1/8-27", "major_diameter": 10.3, "pitch": 0.94})");
    ASSERT_TRUE(thread.has_value());
    // The form is not inferred from the standard: an AnsiNpt text that leaves it out still reads
    // as Straight.
    EXPECT_EQ(thread->form, ThreadForm::Straight);

    // Null and absence are both "none"; an empty selection is a selection.
    auto none = std::get<ExtrudeBoss>(read_def(R"({"ExtrudeBoss": [)" + sketch + ", 5, false, true, null]}"));
    // The fifth value is selected_contours. Null gives no selection, the same as ending the array
    // after four values.
    EXPECT_EQ(none.selected_contours, std::nullopt);
    auto empty = std::get<ExtrudeBoss>(read_def(R"({"ExtrudeBoss": [)" + sketch + ", 5, false, true, []]}"));
    // An empty array gives a present but empty list. Folding it into nullopt would lose the
    // difference between selecting nothing and making no selection.
    EXPECT_EQ(empty.selected_contours, std::vector<ContourFingerprint>{});

    // A slot through the part may leave its depth out in the object form...
    auto slot = std::get<Hole>(
        read_def(R"({"Hole": {"sketch": )" + sketch +
                 R"(, "kind": {"Slot": {"width": 5.0, "length": 12.0, "angle": 0.0, "recess": "None"}}}})"));
    // The fourth member, the depth, is nullopt because the text has no such key. The recess is
    // given as the bare string "None", the form of a variant without members.
    EXPECT_EQ(slot.kind, HoleKind(hole_kind::Slot{5, 12, 0, std::nullopt, hole_recess::None{}}));
    // ...and is written with it as null, so the array form always has every member.
    EXPECT_THAT(text_of(slot), testing::HasSubstr("\"depth_or_through\": null"));
}

// Messages are compared in full, so wording, quoting and the order of listed names are all fixed
// here. A kind with its own members is called a struct variant, while Wrap, which holds a separate
// record, is a newtype variant. A bare string stands for a unit variant and is refused for both.
TEST(FeatureJson, ReadErrors) {
    const std::string edge = ref_text(edge_ref(1, 0));
    const std::string sketch = "\"" + sid(1).to_string() + "\"";
    // The message is the error's bare text; the failing input is added to the test output
    // separately by the loop below.
    struct Case {
        std::string text;
        std::string message;
    };
    // The number in "invalid length" is the index of the first missing member that has no reading
    // default, not the number of values given. The LinearPattern array holds two values, but
    // axis_ref and target_body, at 2 and 3, may be absent, so the error comes at count, index 4.
    // For the u32 count, 5.0 has the wrong type even though its value is whole, while -1 is an
    // integer out of range and gives "invalid value". A repeated key is an error instead of the
    // last one winning.
    std::vector<Case> cases{
        {R"("Rip")", "invalid type: unit variant, expected struct variant"},
        {R"("Wrap")", "invalid type: unit variant, expected newtype variant"},
        {R"({"Rip": {"edges": []}, "Jog": {}})", "expected value"},
        {R"({"Rip": {"gap_mm": 0.1}})", "missing field `edges`"},
        {R"({"Rip": {"edges": [], "edges": []}})", "duplicate field `edges`"},
        {R"({"Rip": 5})", "invalid type: integer `5`, expected struct variant FeatureDef::Rip"},
        {R"({"Hole": [)" + sketch + "]}", "invalid length 1, expected struct variant FeatureDef::Hole with 3 elements"},
        {R"({"Jog": [)" + edge + ", 90]}", "invalid length 2, expected struct variant FeatureDef::Jog with 4 elements"},
        {R"({"ReferenceAxis": []})",
         "invalid length 0, expected struct variant FeatureDef::ReferenceAxis with 1 element"},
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
        {R"({"Hole": {"sketch": )" + sketch + R"(, "kind": "Blind"}})",
         "invalid type: unit variant, expected struct variant"},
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
        {R"({"EmbeddedStep": ["label"]})",
         "invalid length 1, expected struct variant FeatureDef::EmbeddedStep with 2 elements"},
        {R"({"Dome": {"face": )" + ref_text(face_ref(1, 0)) + R"(, "height": 1, "reverse": null}})",
         "invalid type: null, expected a boolean"},
    };
    for (const auto& c : cases) EXPECT_EQ(read_error(c.text), c.message) << c.text;

    // An unknown kind lists all 53 names in kind order.
    std::string all;
    // The first name gets just its opening backquote and later ones bring a comma along, so names
    // A and B become `A`, `B`, as the reader words its list.
    for (auto name : TypeNames<FeatureDef>::names) all += (all.empty() ? "`" : ", `") + std::string(name) + "`";
    // ExtrudeBoss and ExtrudeCut are kinds but Extrude is not: a kind name has to match in full,
    // not as a prefix.
    EXPECT_EQ(read_error(R"({"Extrude": {}})"), "unknown variant `Extrude`, expected one of " + all);
}

// The framing of a definition and of a unit variant in object form: what stands around the one
// key, and what a unit variant's value may be.
TEST(FeatureJson, DefinitionFramingErrors) {
    const std::string sketch = "\"" + sid(1).to_string() + "\"";
    // A complete hole kind, so that the array cases below fail on what follows the two required
    // members and not on the kind itself.
    const std::string kind = R"({"Through": {"diameter": 5}})";
    const std::string edge = ref_text(edge_ref(1, 0));
    struct Case {
        std::string text;
        std::string message;
    };
    // A definition is one key in an object, so an empty object and an array both end in "expected
    // value". Hole has three members: a fourth value is reported as trailing characters, not as a
    // wrong length. After sketch and kind the array could already end, because the wizard may be
    // absent, so a comma with nothing behind it is a trailing comma. The last case gives a variant
    // without members a number as its value.
    const std::vector<Case> cases{
        {"{}", "expected value"},
        {R"(["Hole", {}])", "expected value"},
        {R"({"Hole": {}})", "missing field `sketch`"},
        {R"({"Wrap": null})", "invalid type: null, expected struct WrapFeature"},
        {R"({"Hole": [)" + sketch + ", " + kind + ", null, 1]}", "trailing characters"},
        {R"({"Hole": [)" + sketch + ", " + kind + ",]}", "trailing comma"},
        {R"({"Hem": {"edge": )" + edge + R"(, "length_mm": 1, "hem_type": {"Closed": 0}}})",
         "invalid type: integer `0`, expected unit"},
    };
    for (const auto& c : cases) EXPECT_EQ(read_error(c.text), c.message) << c.text;
}

// The array form's length error names each kind's field count, which is also the number of
// members its object form has; a kind that gains or loses a field shows here.
TEST(FeatureJson, EveryKindsArrayFormNamesItsFieldCount) {
    // The counts include members that are left out when written: LinearPattern has 9 here,
    // although a plain one writes six keys. Wrap has no row because it holds a WrapFeature record,
    // and its read errors name that record instead of a FeatureDef variant. The loop walks this
    // list and not the name table, so a new kind needs its own row.
    const std::vector<std::pair<std::string_view, int>> kinds{
        {"BaseFlange", 3},
        {"EdgeFlange", 7},
        {"MiterFlange", 7},
        {"Hem", 5},
        {"Jog", 4},
        {"SketchedJog", 8},
        {"SketchedBend", 4},
        {"ConvertToSheetMetal", 4},
        {"InsertBends", 3},
        {"Rip", 2},
        {"ExtrudeBoss", 11},
        {"ExtrudeCut", 10},
        {"Loft", 2},
        {"Revolve", 8},
        {"Sweep", 4},
        {"Helix", 5},
        {"Weldment", 2},
        {"Fillet", 4},
        {"FaceFillet", 3},
        {"FullRoundFillet", 3},
        {"Chamfer", 3},
        {"MoveFace", 2},
        {"Dome", 4},
        {"Draft", 6},
        {"Shell", 3},
        {"Hole", 3},
        {"LinearPattern", 9},
        {"CircularPattern", 9},
        {"Mirror", 5},
        {"SketchPattern", 2},
        {"CurvePattern", 8},
        {"FillPattern", 11},
        {"TablePattern", 4},
        {"ImportedBody", 2},
        {"EmbeddedStep", 2},
        {"DerivedBody", 3},
        {"Combine", 3},
        {"SplitBody", 2},
        {"SplitLine", 3},
        {"SurfaceExtrude", 5},
        {"SurfaceRevolve", 4},
        {"OffsetSurface", 2},
        {"TrimSurface", 3},
        {"Knit", 2},
        {"Thicken", 3},
        {"MoveCopyBody", 7},
        {"DeleteKeepBody", 2},
        {"Rib", 4},
        {"ReferenceAxis", 1},
        {"ReferencePlane", 1},
        {"ReferencePoint", 1},
        {"CoordinateSystem", 1},
    };
    for (const auto& [kind, fields] : kinds) {
        // The message uses the singular for exactly one field, as for ReferenceAxis.
        const std::string count = std::to_string(fields) + (fields == 1 ? " element" : " elements");
        // An empty array stops at index 0 as long as a kind's first member has no reading default.
        // Giving that member a default would move the reported length away from 0, even with the
        // field count unchanged.
        EXPECT_EQ(read_error(R"({")" + std::string(kind) + R"(": []})"),
                  "invalid length 0, expected struct variant FeatureDef::" + std::string(kind) + " with " + count)
            << kind;
    }
}

// Checks the nodes around the definitions too: id, name and suppressed flag have to survive along
// with each kind, inside one list.
TEST(FeatureJson, HistoryOfEveryKindRoundTrips) {
    std::vector<FeatureNode> history;
    auto samples = test::feature_samples();
    for (std::size_t i = 0; i < samples.size(); ++i) {
        FeatureNode node;
        // Ids start at 100 and go up by one, so 53 samples end at 152. The cast to eight bits
        // keeps them distinct up to 156 samples, where the last id is 255.
        node.id = fid(static_cast<std::uint8_t>(100 + i));
        // The running number tells nodes apart even where two kinds share a label.
        node.name = std::string(feature_def_label(samples[i])) + " " + std::to_string(i + 1);
        node.def = samples[i];
        // Suppresses nodes 3, 10, 17 and so on, so the list holds both values of the flag.
        node.suppressed = i % 7 == 3;
        history.push_back(node);
    }
    auto text = json::to_pretty_text(history);
    ASSERT_TRUE(text.has_value()) << text.error().message;
    auto back = json::parse_text<std::vector<FeatureNode>>(*text);
    // An ASSERT, because the lines below dereference the result.
    ASSERT_TRUE(back.has_value()) << back.error().to_string();
    EXPECT_TRUE(*back == history);
    // Writing the read history again also catches a difference that node equality does not look
    // at, and a failure shows the differing text, which the EXPECT_TRUE above cannot.
    EXPECT_EQ(json::to_pretty_text(*back).value(), *text);
    // The value writer is a second way out of the same data, so it is compared on its own.
    EXPECT_EQ(json::to_value(*back).value(), json::to_value(history).value());
}

// A part holding every kind of feature: saved, read and saved again gives the same bytes and an
// equal document.
TEST(FeatureJson, PartWithEveryKindRoundTrips) {
    // The kinds are appended to a new part, so the document's own members are written and read
    // around them.
    Document doc = new_part_document("Every kind");
    auto samples = test::feature_samples();
    for (std::size_t i = 0; i < samples.size(); ++i) {
        FeatureNode node;
        node.id = fid(static_cast<std::uint8_t>(100 + i));
        node.name = std::string(feature_def_label(samples[i]));
        node.def = samples[i];
        // Suppresses nodes 0, 5, 10 and so on, which here includes the first one.
        node.suppressed = i % 5 == 0;
        doc.features.push_back(node);
    }
    auto text = json::to_pretty_text(doc);
    ASSERT_TRUE(text.has_value()) << text.error().message;
    auto back = json::parse_text<Document>(*text);
    ASSERT_TRUE(back.has_value()) << back.error().to_string();
    // Equality covers the whole document, not just its feature list; the two lines below repeat
    // the check on the text and on the value form.
    EXPECT_TRUE(*back == doc);
    EXPECT_EQ(json::to_pretty_text(*back).value(), *text);
    EXPECT_EQ(json::to_value(*back).value(), json::to_value(doc).value());
}

}  // namespace
}  // namespace cad
