// File forms of the feature definitions as written: one golden file per kind (written, read back,
// written again byte for byte), the members each kind leaves out, optional and path forms.

#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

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

// Set KORVEX_UPDATE_GOLDEN=1 to rewrite the golden files from the samples.
TEST(FeatureJson, EveryKindRoundTripsThroughItsGoldenFile) {
    auto samples = test::feature_samples();
    // Stops at once when a kind has no sample. Together with the index check in the loop, this
    // proves that each kind is covered exactly once.
    ASSERT_EQ(samples.size(), kFeatureKindCount);
    // Only the variable's presence counts: setting it to 0 rewrites the files too, so it has to be
    // unset for a normal run.
    const bool update = std::getenv("KORVEX_UPDATE_GOLDEN") != nullptr;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const FeatureDef& def = samples[i];
        ASSERT_EQ(def.index(), i) << "samples are in kind order";
        std::string name(feature_kind_name(def));
        std::string relative = "features/" + name + ".json";
        std::string written = text_of(def);
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before it is read back below. Binary mode keeps '\n' from becoming two
        // characters on Windows, which would break the byte comparison.
        if (update) std::ofstream(test::fixture_path(relative), std::ios::binary) << written << '\n';
        std::string golden = test::read_fixture(relative);
        ASSERT_FALSE(golden.empty()) << relative;
        // The golden file ends in a newline that the writer itself does not produce.
        EXPECT_EQ(written + "\n", golden) << name;
        // Reads the stored file and not the text just written, so files already on disk are shown
        // to stay readable even when the writer's output has changed.
        FeatureDef back = read_def(golden);
        EXPECT_TRUE(back == def) << name;
        EXPECT_EQ(text_of(back), written) << name;
        // The value twin holds the same content.
        auto value = json::to_value(def);
        ASSERT_TRUE(value.has_value()) << name;
        // Compares content without regard to key order, since this JSON type sorts its keys; the
        // order is covered by the text comparison above.
        EXPECT_EQ(*value, parsed_json(golden)) << name;
    }
}

// Writer and reader have to agree on each default: a member dropped when written must come back
// with the same value. Each case therefore checks the exact keys and then the round trip.
TEST(FeatureJson, MembersLeftOutWhileAtTheirDefault) {
    using Keys = std::vector<std::string>;
    struct Case {
        FeatureDef def;
        Keys keys;
    };
    const GeometryRef e = edge_ref(1, 0);
    const GeometryRef f = face_ref(1, 0);
    // Neighbouring cases change a member or two away from the default: Hem gains "position" for
    // MaterialInside and "hem_type" for Closed, and Shell gains "outward" when it is true. An
    // empty optional is not left out everywhere: MiterFlange drops radius_mm, while Fillet keeps
    // end_radius.
    std::vector<Case> cases{
        {Hem{e, 5, 0.5, hem_type::Open{}, HemPosition::BendOutside}, {"edge", "length_mm", "gap_mm"}},
        {Hem{e, 5, 0.5, hem_type::Open{}, HemPosition::MaterialInside}, {"edge", "length_mm", "gap_mm", "position"}},
        {Hem{e, 5, 0.5, hem_type::Closed{}, HemPosition::BendOutside}, {"edge", "length_mm", "gap_mm", "hem_type"}},
        {Shell{{f}, 2, false}, {"faces", "thickness"}},
        {Shell{{f}, 2, true}, {"faces", "thickness", "outward"}},
        {MiterFlange{{e},
                     90,
                     10,
                     FlangeRelief::FromSheet,
                     FlangeLengthReference::StraightWall,
                     EdgeFlangePosition::BendOutside,
                     std::nullopt},
         {"edges", "angle_deg", "length_mm", "relief", "length_reference"}},
        {MiterFlange{{e},
                     90,
                     10,
                     FlangeRelief::FromSheet,
                     FlangeLengthReference::StraightWall,
                     EdgeFlangePosition::MaterialInside,
                     2.0},
         {"edges", "angle_deg", "length_mm", "relief", "length_reference", "position", "radius_mm"}},
        {with<EdgeFlange>([&](auto& k) { k.edge = e, k.length_mm = 10; }),
         {"edge", "angle_deg", "length_mm", "position", "relief", "length_reference"}},
        {with<SketchedBend>([](auto& k) { k.sketch = sid(1); }), {"sketch", "angle_deg", "relief"}},
        {BaseFlange{sid(1), FlangeDirection::Up, std::nullopt}, {"sketch", "direction"}},
        {BaseFlange{sid(1), FlangeDirection::Up, OpenProfileFlange{10, false}},
         {"sketch", "direction", "open_profile"}},
        {revolve_of(sid(1), {0, 1}, 1), {"sketch", "axis_origin", "axis_dir", "angle", "merge_result", "cut"}},
        {Revolve{sid(1), {0, 0}, {0, 1}, 1, true, false, revolve_direction::MidPlane{}, fid(2)},
         {"sketch", "axis_origin", "axis_dir", "angle", "merge_result", "cut", "direction", "axis_ref"}},
        {with<LinearPattern>([](auto& k) {
             // Of nine members six are written. axis_ref and target_body appear although they are
             // not set here; the three after spacing are dropped.
             k.feature = fid(1), k.direction = {1, 0, 0}, k.count = 3, k.spacing = 10;
         }),
         {"feature", "direction", "axis_ref", "target_body", "count", "spacing"}},
        {with<CircularPattern>([](auto& k) {
             // Here axis_ref and target_body come after total_angle, unlike in LinearPattern: the
             // keys follow each kind's own field order.
             k.feature = fid(1), k.axis_dir = {0, 0, 1}, k.count = 3, k.total_angle = 1;
         }),
         {"feature", "axis_origin", "axis_dir", "count", "total_angle", "axis_ref", "target_body"}},
        {with<Mirror>([](auto& k) { k.features = {fid(1)}; }), {"features", "plane", "plane_ref", "target_body"}},
        {ConvertToSheetMetal{f, {e}}, {"fixed_face", "bend_edges", "rip_gap_mm"}},
        {with<InsertBends>([&](auto& k) { k.fixed_face = f; }), {"fixed_face", "rip_gap_mm"}},
        {with<Draft>([&](auto& k) { k.faces = {f}; }),
         {"faces", "pull_direction", "angle", "neutral_plane_origin", "neutral_plane_normal"}},
        {with<Hole>([](auto& k) { k.sketch = sid(1), k.kind = hole_kind::Through{5}; }), {"sketch", "kind"}},
        // Always written, whatever they hold.
        {with<ExtrudeBoss>([](auto& k) { k.sketch = sid(1); }),
         {"sketch", "distance", "reverse", "symmetric", "selected_contours", "merge_result", "start", "end",
          "direction_2", "distance_2", "end_2"}},
        {with<Sweep>([](auto& k) { k.profile_sketch = sid(1); }),
         {"profile_sketch", "path_sketch", "helix_path", "merge_result"}},
        {with<Fillet>([&](auto& k) { k.edges = {e}, k.radius = 1; }),
         {"edges", "radius", "per_edge_radii", "end_radius"}},
        {with<MoveCopyBody>([](auto& k) { k.bodies = {bid(1)}; }),
         {"bodies", "translation", "rotation_origin", "rotation_axis", "angle_deg", "copies", "copy_body_ids"}},
        {with<DerivedBody>([](auto& k) { k.path = "a.cadpart"; }), {"path", "mirror", "label"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(text_of(c.def));
        // Comparing vectors checks the order of the keys as well as their presence.
        EXPECT_EQ(member_keys(c.def), c.keys);
        EXPECT_TRUE(read_def(text_of(c.def)) == c.def);
    }
}

TEST(FeatureJson, OptionRecordsWriteOnlyWhatTheyHold) {
    auto only_reversed = with<EdgeFlange>([](auto& k) { k.edge = edge_ref(1, 0), k.length_mm = 10; });
    only_reversed.options.reverse_direction = true;
    // One changed option is enough for the record to be written, and it then holds that option
    // alone.
    EXPECT_EQ(member_json(only_reversed, "options"), R"({"reverse_direction":true})");

    auto left = with<SketchedBend>([](auto& k) { k.sketch = sid(1); });
    left.options.fixed_side = JogFixedSide::Left;
    // The position is written although it is at its default: this record has no members to leave
    // out. It is dropped as a whole when both are at their defaults, as the SketchedBend case
    // above shows.
    EXPECT_EQ(member_json(left, "options"), R"({"fixed_side":"Left","position":"BendOutside"})");

    EXPECT_EQ(json::to_pretty_text(FlangeOptions{}).value(), "{}");
    auto bend = json::to_pretty_text(SketchedBendOptions{}).value();
    EXPECT_EQ(bend, "{\n  \"fixed_side\": \"Right\",\n  \"position\": \"BendOutside\"\n}");

    // Null reads as absent and leaves nothing to write.
    auto options = json::parse_text<FlangeOptions>(R"({"radius_mm": null, "relief_type": null})");
    ASSERT_TRUE(options.has_value());
    // Explicit nulls have to leave the record at its default, or an otherwise plain flange would
    // start to write an "options" member.
    EXPECT_TRUE(is_default(*options));
    // An empty array reads because each member of this record has a reading default; for a record
    // with a required member it would be a length error.
    EXPECT_EQ(json::parse_text<FlangeOptions>("[]").value(), FlangeOptions{});
    // The array form may stop early here as well: one value sets fixed_side and position keeps its
    // default.
    EXPECT_EQ(json::parse_text<SketchedBendOptions>(R"(["Left"])").value().fixed_side, JogFixedSide::Left);
    EXPECT_EQ(json::parse_text<SketchedBendOptions>("{}").value(), SketchedBendOptions{});
}

TEST(FeatureJson, NullOptionalsAreWrittenAndReadBackAsAbsent) {
    Chamfer chamfer{{edge_ref(1, 0)}, 1, std::nullopt};
    EXPECT_THAT(text_of(chamfer), testing::HasSubstr("\"angle\": null"));
    EXPECT_TRUE(read_def(text_of(chamfer)) == FeatureDef(chamfer));
    // A non-finite optional number has no file form: it is written as absent.
    Fillet fillet{{edge_ref(1, 0)}, 1, std::vector<double>{2}, std::numeric_limits<double>::quiet_NaN()};
    // Only the written text is checked. The member would read back as absent, and NaN does not
    // equal even itself, so a round trip could not compare equal.
    EXPECT_THAT(text_of(fillet), testing::HasSubstr("\"end_radius\": null"));
}

TEST(FeatureJson, PathsThatAreNotUtf8FailBothWriters) {
    // The bytes 0xff and 0xfe cannot occur anywhere in UTF-8. The dot after each escape matters: a
    // hex escape takes in every hex digit that follows, and the dot ends it.
    for (FeatureDef def : {FeatureDef(ImportedBody{std::string("bad\xff.step"), "x"}),
                           FeatureDef(with<DerivedBody>([](auto& k) { k.path = std::string("bad\xfe.cadpart"); }))}) {
        auto text = json::to_pretty_text(def);
        ASSERT_FALSE(text.has_value());
        EXPECT_EQ(text.error().message, "path contains invalid UTF-8 characters");
        // The value writer has to refuse the same path with the same message, so neither form can
        // hold a path that the other rejects.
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
    // The keys come out in alphabetical order because the value form sorts them; this is not the
    // order of the record's fields.
    EXPECT_EQ(keys, (std::vector<std::string>{"depth", "face", "mode", "sketch"}));
    // With just the sketch given, the first missing member is named directly, with no sign of the
    // extra record level between the kind and its members.
    EXPECT_EQ(read_error(R"({"Wrap": {"sketch": )" + std::string("\"") + sid(1).to_string() + "\"}}"),
              "missing field `face`");
}

// A whole history of every kind, as a part's "features" list holds it.

}  // namespace
}  // namespace cad
