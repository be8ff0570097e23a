// A failure takes only what used it, on real plates built a feature at a time the way a user
// picks (each sketch face and edge on the result of the feature before), edited and rebuilt the
// way the program rebuilds (on the state of the rebuild before), and held against the same
// history rebuilt from scratch and read back from its saved text:
// - suppressing a step cut fails the chamfer on the edge the cut made, naming the cut; the round
//   on a plate edge the cut never touched, picked on the chamfer's result, still builds;
// - a sketch fillet on the base rectangle takes the chamfered corner's edge: the chamfer fails,
//   and the hole sketched on the top face as the chamfer left it, the round and the hole after it
//   build; a round on the chamfer's own face fails naming the chamfer;
// - suppressing a pattern's seed pocket fails the pattern alone: the hole, the boss, its mirror,
//   its circular pattern and a boss on the pattern's top face build; suppressing the boss fails
//   its mirror and circular pattern, naming it, and nothing else;
// - deleting the seed of a circular pattern fails the pattern and keeps the bosses sketched on
//   its result; before each deletion, the features the plan says will fail are those that do;
// - a pocket suppressed, its failed pattern deleted, then unsuppressed comes back; a feature
//   whose face went with a deleted feature passes nothing on over the pocket built again before
//   it.

#include <gtest/gtest.h>

#include <map>
#include <numbers>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "../file_io/rebuilt_part.h"
#include "document/history.h"
#include "document/part_edits.h"
#include "document/rebuild_release.h"
#include "document/reference_takeover.h"
#include "file_io/part_file.h"
#include "part_harness.h"
#include "sketch/fillet_chamfer.h"
#include "support/plane_sketches.h"
#include "support/special_values.h"

namespace cad {
namespace {

using namespace test;

using cad::test::kPi;

// The state a user reads in the tree: "ok", "suppressed", or the error's text.
std::string state_of(const FeatureNode& node) {
    if (std::holds_alternative<feature_status::Ok>(node.status)) return "ok";
    if (std::holds_alternative<feature_status::Suppressed>(node.status)) return "suppressed";
    if (const auto* e = std::get_if<feature_status::Error>(&node.status)) return e->message;
    return "dirty";
}

using States = std::vector<std::pair<std::string, std::string>>;

States states_of(const Document& doc) {
    States out;
    for (const FeatureNode& node : doc.features) out.emplace_back(node.name, state_of(node));
    return out;
}

struct Figures {
    double volume = 0;
    std::size_t faces = 0;
    States states;
};

// A part built a feature at a time: each is added once the part before it is rebuilt, so that
// its sketch face or edges are picked on that result, as a user picks them.
struct SteppedPart {
    PartHarness h;
    std::map<std::string, FeatureId> ids;
    Rebuilt live;

    ~SteppedPart() { release_rebuild_state(*h.kernel, live.state); }

    FeatureId at(const std::string& name) const { return ids.at(name); }
    void add(const std::string& name, FeatureDef def) {
        ids[name] = h.add(name, std::move(def));
        rebuild();
    }
    // As the program rebuilds after an edit: on the state of the rebuild before.
    void rebuild() { live.report = rebuild_part(h.doc, *h.kernel, feature_evaluator(), live.state); }

    const TopologyDescription& topology(const std::string& feature) const {
        return *live.state.outcomes.at(at(feature)).topology;
    }
    // The plate's top face (the largest face facing up) or the highest face facing up.
    PlaneRef top_of(const std::string& feature, bool highest = false) const {
        const TopologyDescription& t = topology(feature);
        const auto better = [&](const FaceInfo& a, const FaceInfo& b) {
            return highest ? a.centroid[2] > b.centroid[2] : a.area > b.area;
        };
        std::optional<std::uint32_t> best;
        for (std::uint32_t i = 0; i < t.faces.size(); ++i) {
            const FaceInfo& face = t.faces[i];
            if (face.surface != SurfaceKind::Plane || face.normal[2] < 0.999999) continue;
            if (!best || better(face, t.faces[*best])) best = i;
        }
        EXPECT_TRUE(best.has_value());
        return plane_ref::Face{face_ref(at(feature), t, best.value_or(0))};
    }
    GeometryRef edge_at(const std::string& feature, const Vec3& midpoint) const {
        const TopologyDescription& t = topology(feature);
        return edge_ref(at(feature), t,
                        first_index(t.edges, [&](const EdgeInfo& e) { return norm(e.midpoint - midpoint) < 1e-6; }));
    }

    SketchId rect_on(const PlaneRef& plane, Vec2 a, Vec2 b) { return rectangle_on_plane(h.doc, plane, a, b); }
    SketchId circle_on(const PlaneRef& plane, Vec2 centre, double radius) {
        return circle_on_plane(h.doc, plane, centre, radius);
    }
    SketchId point_on(const PlaneRef& plane, Vec2 at) { return point_on_plane(h.doc, plane, at); }

    // The tree's Suppress and Unsuppress, then the rebuild.
    void set_suppressed(const std::string& name, bool suppressed) {
        set_feature_suppressed(h.doc, at(name), !suppressed);
        rebuild();
    }
    // The tree's Delete of one feature: what an earlier feature holds is handed to it first, as
    // the deletion plan works it out from the last rebuild. The names of the features the plan
    // says will fail.
    std::vector<std::string> remove(const std::string& name) {
        const std::unordered_set<FeatureId> deleted{at(name)};
        const auto takeovers = reference_takeovers(h.doc, live.state.outcomes, deleted);
        Document taken_over = h.doc;
        apply_reference_takeovers(taken_over, takeovers);
        std::vector<std::string> failing;
        for (const FeatureId& id : features_failing_after_deletion(taken_over, live.state.outcomes, deleted, {}))
            failing.push_back(find_feature(h.doc, id)->name);
        PartUndoStack undo;
        undo_delete_tree_items(undo, h.doc, "delete", {at(name)}, {}, {}, {}, takeovers);
        ids.erase(name);
        rebuild();
        return failing;
    }
    std::string failed(const std::string& name, std::string_view message) const {
        return fmt::format("feature {} failed: {}", at(name).debug(), message);
    }

    Figures figures(Document& doc, const RebuildState& state) const {
        Figures out{.volume = total_volume(*h.kernel, state), .faces = 0, .states = states_of(doc)};
        for (const ShapeHandle& body : state.body_shapes) out.faces += h.face_count(body);
        return out;
    }
    Figures live_figures() { return figures(h.doc, live.state); }
    Figures scratch_figures(Document doc) {
        Rebuilt scratch = test::rebuild(doc, *h.kernel);
        Figures out = figures(doc, scratch.state);
        release_rebuild_state(*h.kernel, scratch.state);
        return out;
    }
};

// The states as the part read from its file shows them: the names of deleted features are known
// only to the session that deleted them, the file names them by id.
States as_reopened(States states, const Document& edited) {
    for (auto& [name, state] : states) {
        for (const auto& [id, deleted] : edited.deleted_feature_names.names) {
            const std::string label = "'" + deleted + "'";
            for (auto at = state.find(label); at != std::string::npos; at = state.find(label))
                state.replace(at, label.size(), id.debug());
        }
    }
    return states;
}

// The part as edited shows `states` and the hand volume; rebuilt from scratch and read back from
// its saved text it is the same part with the same states.
void expect_part(SteppedPart& p, const States& states, double volume) {
    const Figures edited = p.live_figures();
    EXPECT_EQ(edited.states, states);
    EXPECT_NEAR(edited.volume, volume, 1e-6 * volume);

    const Figures scratch = p.scratch_figures(p.h.doc);
    EXPECT_EQ(scratch.states, states) << "rebuilt from scratch";
    EXPECT_NEAR(scratch.volume, edited.volume, 1e-6 * volume) << "rebuilt from scratch";
    EXPECT_EQ(scratch.faces, edited.faces) << "rebuilt from scratch";

    auto text = serialize_part_file(p.h.doc);
    ASSERT_TRUE(text) << text.error().to_string();
    auto reopened = part_document_from_text(*text);
    ASSERT_TRUE(reopened) << reopened.error().to_string();
    const Figures twin = p.scratch_figures(std::move(*reopened));
    EXPECT_EQ(twin.states, as_reopened(states, p.h.doc)) << "reopened";
    EXPECT_NEAR(twin.volume, edited.volume, 1e-6 * volume) << "reopened";
    EXPECT_EQ(twin.faces, edited.faces) << "reopened";
}

States all_ok(const SteppedPart& p) {
    States out;
    for (const FeatureNode& node : p.h.doc.features) out.emplace_back(node.name, "ok");
    return out;
}

const std::string kSuppressedCut = "reference could not be resolved: referenced feature 'Cut1' is suppressed";

// ---- one failure between a suppressed feature and a later one ---------------------------------

// A plate 120 x 80 x 10; Cut1 a step 10 wide and 5 deep along its right side; Chamfer1 2 on the
// step's new edge; Fillet1 R2 on the plate's front bottom edge, picked on the chamfer's result.
TEST(FailedFeature, ARoundOnAnEdgeTheSuppressedCutNeverTouchedBuildsPastTheChamferThatFails) {
    SteppedPart p;
    p.add("Extrude1", ExtrudeBoss{.sketch = p.h.rect_sketch(xy_plane(), {0, 0}, {120, 80}), .distance = 10});
    p.add("Cut1",
          ExtrudeCut{.sketch = p.rect_on(p.top_of("Extrude1"), {110, -1}, {121, 81}), .distance = 5, .reverse = true});
    p.add("Chamfer1", Chamfer{.edges = {p.edge_at("Cut1", {110, 40, 10})}, .distance = 2});
    p.add("Fillet1", Fillet{.edges = {p.edge_at("Chamfer1", {60, 0, 0})}, .radius = 2});
    const double round = (4 - kPi) * 120;
    expect_part(p, all_ok(p), 96000 - 4000 - 2 * 80 - round);

    p.set_suppressed("Cut1", true);
    expect_part(p, {{"Extrude1", "ok"}, {"Cut1", "suppressed"}, {"Chamfer1", kSuppressedCut}, {"Fillet1", "ok"}},
                96000 - round);
    // The round still names the chamfer's result: nothing was handed over for good.
    EXPECT_EQ(std::get<Fillet>(find_feature(p.h.doc, p.at("Fillet1"))->def).edges.front().owning_feature,
              p.at("Chamfer1"));

    p.set_suppressed("Cut1", false);
    expect_part(p, all_ok(p), 96000 - 4000 - 2 * 80 - round);
}

// ---- one lost edge ------------------------------------------------------------------------------

// A plate 120 x 80 x 10; Chamfer1 5 on its vertical edge at (120, 80); Cut1 a Ø20 hole through
// all, sketched on the top face of the chamfer's result; Fillet1 R2 on the front bottom edge;
// Hole1 Ø6 on the top face of the round's result. A sketch fillet R10 on the base corner takes
// the chamfered edge.
struct ChamferedPlate : SteppedPart {
    SketchId base;
    std::vector<SketchEntityId> sides;
    ChamferedPlate() {
        sketch::Sketch s = sketch::new_sketch();
        sides = sketch::add_corner_rectangle(s, {0, 0}, {120, 80});
        base = h.sketch_on(xy_plane(), std::move(s));
        add("Extrude1", ExtrudeBoss{.sketch = base, .distance = 10});
        add("Chamfer1", Chamfer{.edges = {edge_at("Extrude1", {120, 80, 5})}, .distance = 5});
        add("Cut1",
            ExtrudeCut{.sketch = circle_on(top_of("Chamfer1"), {60, 40}, 10), .end = extrude_end::ThroughAll{}});
        add("Fillet1", Fillet{.edges = {edge_at("Cut1", {60, 0, 0})}, .radius = 2});
        add("Hole1", Hole{.sketch = point_on(top_of("Fillet1"), {20, 20}), .kind = hole_kind::Through{.diameter = 6}});
    }
    void round_the_corner() {
        auto rounded = sketch::sketch_fillet(h.doc.sketches.at(base).sketch, sides[1], sides[2], 10);
        ASSERT_TRUE(rounded) << rounded.error().to_string();
        invalidate_features_using_sketch(h.doc, base);
        rebuild();
    }
};

constexpr double kRound = (4 - kPi) * 120;
constexpr double kHoles = kPi * 100 * 10 + kPi * 9 * 10;

TEST(FailedFeature, ALostEdgeFailsItsChamferAloneAndTheHoleOnTheTopFaceStays) {
    ChamferedPlate p;
    expect_part(p, all_ok(p), 96000 - 12.5 * 10 - kHoles - kRound);

    p.round_the_corner();
    const std::string lost = p.failed("Chamfer1", "an edge reference no longer matches the model (topology changed)");
    expect_part(p, {{"Extrude1", "ok"}, {"Chamfer1", lost}, {"Cut1", "ok"}, {"Fillet1", "ok"}, {"Hole1", "ok"}},
                (9600 - (100 - 25 * kPi)) * 10 - kHoles - kRound);
}

// What the failed chamfer made itself is gone with it: no state before it holds its bevel.
TEST(FailedFeature, AReferenceToWhatTheFailedFeatureMadeFailsNamingIt) {
    ChamferedPlate p;
    const TopologyDescription& t = p.topology("Chamfer1");
    const GeometryRef bevel =
        face_ref(p.at("Chamfer1"), t, first_index(t.faces, [](const FaceInfo& f) {
                     return f.surface == SurfaceKind::Plane && f.normal[0] > 0.5 && f.normal[1] > 0.5;
                 }));
    p.add("Boss1", ExtrudeBoss{.sketch = p.h.circle_sketch(plane_ref::Face{bevel}, {0, 0}, 1), .distance = 1});
    p.add("Fillet2", Fillet{.edges = {p.edge_at("Chamfer1", {117.5, 77.5, 10})}, .radius = 0.5});
    ASSERT_TRUE(p.live.report.errors.empty()) << p.live.report.errors.front().message;

    p.round_the_corner();
    States states = {
        {"Extrude1", "ok"},
        {"Chamfer1", p.failed("Chamfer1", "an edge reference no longer matches the model (topology changed)")},
        {"Cut1", "ok"},
        {"Fillet1", "ok"},
        {"Hole1", "ok"},
        {"Boss1", "reference could not be resolved: sketch support has no resolved topology"},
        {"Fillet2", "reference could not be resolved: referenced feature 'Chamfer1' is in a rebuild error state"}};
    expect_part(p, states, (9600 - (100 - 25 * kPi)) * 10 - kHoles - kRound);
}

// ---- a pattern's seed suppressed ------------------------------------------------------------

// A plate 120 x 80 x 10 about the origin; Cut1 a 10 x 10 x 3 pocket at (-50, -30) and LPattern1 a
// row of three of it 20 apart; Hole1 Ø6 at (0, 25); Boss1 Ø10 x 5 at (30, 20), Mirror1 of it
// about XZ and CPattern1 two of it about z; Boss2 Ø8 x 5 at the centre. Each sketch lies on the
// top face of the feature before; the mirror and the pattern work on Boss1.
struct PatternedPlate : SteppedPart {
    PatternedPlate() {
        add("Extrude1", ExtrudeBoss{.sketch = h.rect_sketch(xy_plane(), {-60, -40}, {60, 40}), .distance = 10});
        add("Cut1",
            ExtrudeCut{.sketch = rect_on(top_of("Extrude1"), {-50, -30}, {-40, -20}), .distance = 3, .reverse = true});
        add("LPattern1", LinearPattern{.feature = at("Cut1"), .direction = {1, 0, 0}, .count = 3, .spacing = 20});
        add("Hole1", Hole{.sketch = point_on(top_of("LPattern1"), {0, 25}), .kind = hole_kind::Through{.diameter = 6}});
        add("Boss1", ExtrudeBoss{.sketch = circle_on(top_of("Hole1"), {30, 20}, 5), .distance = 5});
        add("Mirror1", Mirror{.features = {at("Boss1")}, .plane = RefPlane::XZ});
        add("CPattern1", CircularPattern{.feature = at("Boss1"),
                                         .axis_origin = {0, 0, 0},
                                         .axis_dir = {0, 0, 1},
                                         .count = 2,
                                         .total_angle = 2 * kPi});
        add("Boss2", ExtrudeBoss{.sketch = circle_on(top_of("CPattern1"), {0, 0}, 4), .distance = 5});
    }
};

constexpr double kPocket = 300;
constexpr double kHole = kPi * 9 * 10;
constexpr double kBoss = kPi * 25 * 5;
constexpr double kCentreBoss = kPi * 16 * 5;

TEST(FailedFeature, ASuppressedSeedFailsItsPatternAloneAndASuppressedBossItsMirrorAndPattern) {
    PatternedPlate p;
    const double whole = 96000 - 3 * kPocket - kHole + 3 * kBoss + kCentreBoss;
    expect_part(p, all_ok(p), whole);

    p.set_suppressed("Cut1", true);
    expect_part(p,
                {{"Extrude1", "ok"},
                 {"Cut1", "suppressed"},
                 {"LPattern1", kSuppressedCut},
                 {"Hole1", "ok"},
                 {"Boss1", "ok"},
                 {"Mirror1", "ok"},
                 {"CPattern1", "ok"},
                 {"Boss2", "ok"}},
                whole + 3 * kPocket);

    p.set_suppressed("Cut1", false);
    expect_part(p, all_ok(p), whole);

    p.set_suppressed("Boss1", true);
    const std::string suppressed_boss = "reference could not be resolved: referenced feature 'Boss1' is suppressed";
    expect_part(p,
                {{"Extrude1", "ok"},
                 {"Cut1", "ok"},
                 {"LPattern1", "ok"},
                 {"Hole1", "ok"},
                 {"Boss1", "suppressed"},
                 {"Mirror1", suppressed_boss},
                 {"CPattern1", suppressed_boss},
                 {"Boss2", "ok"}},
                whole - 3 * kBoss);
}

// ---- deletions ------------------------------------------------------------------------------

// A plate 120 x 80 x 10 about the origin; Boss1 Ø10 x 5 at (30, 0) and CPattern1 four of it
// about z; Boss2 Ø8 x 5 at the centre and Boss3 Ø6 x 5 at (45, 30), each on the top face of the
// feature before: after the pattern, or between the seed and the pattern.
class SeedDeleted : public ::testing::TestWithParam<bool> {};

TEST_P(SeedDeleted, ThePatternFailsAndTheBossesStay) {
    const bool bosses_first = GetParam();
    SteppedPart p;
    p.add("Extrude1", ExtrudeBoss{.sketch = p.h.rect_sketch(xy_plane(), {-60, -40}, {60, 40}), .distance = 10});
    p.add("Boss1", ExtrudeBoss{.sketch = p.circle_on(p.top_of("Extrude1"), {30, 0}, 5), .distance = 5});
    const auto pattern = [&] {
        p.add("CPattern1", CircularPattern{.feature = p.at("Boss1"),
                                           .axis_origin = {0, 0, 0},
                                           .axis_dir = {0, 0, 1},
                                           .count = 4,
                                           .total_angle = 2 * kPi});
    };
    if (!bosses_first) pattern();
    p.add("Boss2",
          ExtrudeBoss{.sketch = p.circle_on(p.top_of(p.h.doc.features.back().name), {0, 0}, 4), .distance = 5});
    p.add("Boss3", ExtrudeBoss{.sketch = p.circle_on(p.top_of("Boss2"), {45, 30}, 3), .distance = 5});
    if (bosses_first) pattern();
    const double small = kCentreBoss + kPi * 9 * 5;
    expect_part(p, all_ok(p), 96000 + 4 * kBoss + small);

    const FeatureId seed = p.at("Boss1");
    EXPECT_EQ(p.remove("Boss1"), std::vector<std::string>{"CPattern1"});
    States states = all_ok(p);
    for (auto& [name, state] : states) {
        if (name == "CPattern1")
            state = fmt::format("reference could not be resolved: referenced feature {} does not exist",
                                missing_feature_label(p.h.doc, seed));
    }
    expect_part(p, states, 96000 + small);
}

INSTANTIATE_TEST_SUITE_P(Bosses, SeedDeleted, ::testing::Bool(), [](const auto& info) {
    return info.param ? std::string("BetweenTheSeedAndThePattern") : std::string("AfterThePattern");
});

// Cut1 suppressed fails its pattern; the failed pattern deleted hands what the later sketches sit
// on to the plate, as the rebuild read it meanwhile; Cut1 unsuppressed is a pocket again.
TEST(FailedFeature, UnsuppressAfterDeletingTheFailedPatternBringsThePocketBack) {
    PatternedPlate p;
    const double plate = 96000 - kHole + 3 * kBoss + kCentreBoss;
    p.set_suppressed("Cut1", true);
    EXPECT_EQ(p.remove("LPattern1"), std::vector<std::string>{});
    States states = all_ok(p);
    states[1].second = "suppressed";
    expect_part(p, states, plate);

    p.set_suppressed("Cut1", false);
    expect_part(p, all_ok(p), plate - kPocket);
}

// Hole1 sits on Boss1's top face, which goes with Boss1: its target is gone. Built again after
// Cut1 in one pass, it passes nothing on over the pocket.
TEST(FailedFeature, AFeatureWhoseFaceIsGonePassesNothingOverThePocketBuiltBeforeIt) {
    SteppedPart p;
    p.add("Extrude1", ExtrudeBoss{.sketch = p.h.rect_sketch(xy_plane(), {-60, -40}, {60, 40}), .distance = 10});
    p.add(
        "Cut1",
        ExtrudeCut{.sketch = p.rect_on(p.top_of("Extrude1"), {-50, -30}, {-40, -20}), .distance = 3, .reverse = true});
    p.add("Boss1", ExtrudeBoss{.sketch = p.rect_on(p.top_of("Cut1"), {0, 0}, {20, 20}), .distance = 5});
    p.add("Hole1",
          Hole{.sketch = p.point_on(p.top_of("Boss1", true), {10, 10}), .kind = hole_kind::Through{.diameter = 6}});
    p.add("Boss2", ExtrudeBoss{.sketch = p.h.circle_sketch(offset_plane(xy_plane(), 10), {-30, 20}, 4), .distance = 5});
    p.set_suppressed("Cut1", true);
    const FeatureId boss = p.at("Boss1");
    EXPECT_EQ(p.remove("Boss1"), std::vector<std::string>{"Hole1"});
    const std::string gone = fmt::format("reference could not be resolved: referenced feature {} does not exist",
                                         missing_feature_label(p.h.doc, boss));
    expect_part(p, {{"Extrude1", "ok"}, {"Cut1", "suppressed"}, {"Hole1", gone}, {"Boss2", "ok"}}, 96000 + kCentreBoss);

    p.set_suppressed("Cut1", false);
    expect_part(p, {{"Extrude1", "ok"}, {"Cut1", "ok"}, {"Hole1", gone}, {"Boss2", "ok"}},
                96000 - kPocket + kCentreBoss);
}

}  // namespace
}  // namespace cad
