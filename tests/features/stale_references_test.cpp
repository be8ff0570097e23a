// Features whose picks or tools no longer meet the model, on real parts rebuilt the way the
// program rebuilds: an edge a sketch change rounded away fails the fillet or chamfer that named
// it, edited and rebuilt from scratch alike; a hole centre or a cut beside the part fails naming
// what missed; suppressing a feature keeps the features that only read what it passed on, fails
// those that read what it made, and unsuppressing gives the part back as it was.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "../file_io/rebuilt_part.h"
#include "document/history.h"
#include "document/rebuild_release.h"
#include "part_harness.h"
#include "sketch/builders.h"
#include "sketch/edit.h"
#include "sketch/fillet_chamfer.h"

namespace cad {
namespace {

using namespace test;

constexpr double kPi = std::numbers::pi;

std::string failure(const FeatureId& id, std::string_view message) {
    return fmt::format("feature {} failed: {}", id.debug(), message);
}

// The straight edges of the feature's result parallel to z, as references.
std::vector<GeometryRef> vertical_edges(GeometryKernel& kernel, const Rebuilt& rebuilt, const FeatureId& feature) {
    return vertical_edge_refs(feature, *kernel.topology(*rebuilt.state.outcomes.at(feature).body));
}

GeometryRef top_face(GeometryKernel& kernel, const Rebuilt& rebuilt, const FeatureId& feature) {
    const auto topology = kernel.topology(*rebuilt.state.outcomes.at(feature).body);
    return face_ref(feature, *topology, face_with_normal(*topology, {0, 0, 1}));
}

Rebuilt clean_rebuild(PartHarness& h) {
    Rebuilt out = rebuild(h.doc, *h.kernel);
    EXPECT_TRUE(out.report.errors.empty());
    return out;
}

std::vector<std::string> messages(const RebuildReport& report) {
    std::vector<std::string> out;
    for (const FeatureError& e : report.errors) out.push_back(e.message);
    return out;
}

// A plate 120 x 80 x 4 from a corner rectangle on XY.
struct Plate {
    PartHarness h;
    SketchId base;
    std::vector<SketchEntityId> sides;
    FeatureId extrude;

    Plate() {
        sketch::Sketch s = sketch::new_sketch();
        sides = sketch::add_corner_rectangle(s, {0, 0}, {120, 80});
        base = h.sketch_on(xy_plane(), std::move(s));
        extrude = h.add("Extrude1", ExtrudeBoss{.sketch = base, .distance = 4});
    }

    SketchId points_on(const PlaneRef& plane, const std::vector<Vec2>& points) {
        sketch::Sketch s = new_sketch_for_plane(h.doc, plane);
        for (const Vec2& at : points)
            s.entities.emplace(SketchEntityId::new_id(), sketch::Entity{.geo = sketch::Point{at}});
        return h.sketch_on(plane, std::move(s));
    }
};

// ---- edges a sketch change removed ----------------------------------------------------------

struct CornerCase;
void PrintTo(const CornerCase& c, std::ostream* os);

struct CornerCase {
    std::string name;
    bool chamfer_feature;  // else a Fillet R20
    bool sketch_chamfer;   // else a sketch fillet R10 at the corner (120, 80)
    double corner_loss;    // mm² the sketch change takes off the corner
};

void PrintTo(const CornerCase& c, std::ostream* os) { *os << c.name; }

class RemovedCorner : public ::testing::TestWithParam<CornerCase> {};

// The corner edge is gone; its two tangent (or chamfer) edges lie alike around where it was, and
// the edge index it once had now names one of them.
TEST_P(RemovedCorner, FailsTheFeatureThatNamedItEditedAndFromScratch) {
    const CornerCase& c = GetParam();
    Plate p;
    PartHarness& h = p.h;
    Rebuilt first = clean_rebuild(h);
    const std::vector<GeometryRef> edges = vertical_edges(*h.kernel, first, p.extrude);
    ASSERT_EQ(edges.size(), 4u);
    const FeatureId rounds = c.chamfer_feature ? h.add("Chamfer1", Chamfer{.edges = edges, .distance = 5})
                                               : h.add("Fillet1", Fillet{.edges = edges, .radius = 20});
    release_rebuild_state(*h.kernel, first.state);
    Rebuilt live = clean_rebuild(h);

    sketch::Sketch& s = h.doc.sketches.at(p.base).sketch;
    auto edited = c.sketch_chamfer ? sketch::sketch_chamfer(s, p.sides[1], p.sides[2], 10)
                                   : sketch::sketch_fillet(s, p.sides[1], p.sides[2], 10);
    ASSERT_TRUE(edited) << edited.error().to_string();
    invalidate_features_using_sketch(h.doc, p.base);
    live.report = rebuild_part(h.doc, *h.kernel, feature_evaluator(), live.state);
    const std::string expected = failure(rounds, "an edge reference no longer matches the model (topology changed)");
    EXPECT_EQ(messages(live.report), std::vector<std::string>{expected});
    EXPECT_TRUE(std::holds_alternative<feature_status::Error>(find_feature(h.doc, rounds)->status));
    // The part stops before the feature that failed: the plate with its new corner alone.
    const double plate = (9600 - c.corner_loss) * 4;
    EXPECT_NEAR(total_volume(*h.kernel, live.state), plate, 1e-6 * plate);

    Rebuilt scratch = rebuild(h.doc, *h.kernel);
    EXPECT_EQ(messages(scratch.report), std::vector<std::string>{expected});
    EXPECT_NEAR(total_volume(*h.kernel, scratch.state), plate, 1e-6 * plate);
    release_rebuild_state(*h.kernel, scratch.state);
    release_rebuild_state(*h.kernel, live.state);
}

INSTANTIATE_TEST_SUITE_P(Corners, RemovedCorner,
                         ::testing::Values(CornerCase{"FilletOnSketchFillet", false, false, 100 - 25 * kPi},
                                           CornerCase{"FilletOnSketchChamfer", false, true, 50},
                                           CornerCase{"ChamferOnSketchFillet", true, false, 100 - 25 * kPi},
                                           CornerCase{"ChamferOnSketchChamfer", true, true, 50}),
                         [](const auto& info) { return info.param.name; });

// A slot across the middle leaves the top face as two halves alike about where it was: the shell
// that opened the top cannot open either half for it.
TEST(RemovedFace, ATopFaceSplitInTwoFailsTheShellThatOpenedIt) {
    Plate p;
    PartHarness& h = p.h;
    Rebuilt first = clean_rebuild(h);
    const GeometryRef top = top_face(*h.kernel, first, p.extrude);
    release_rebuild_state(*h.kernel, first.state);
    const FeatureId cut = h.add("Cut-Extrude1", ExtrudeCut{.sketch = h.rect_sketch(xy_plane(), {55, -10}, {65, 90}),
                                                           .end = extrude_end::ThroughAll{}});
    // The index the top face had may well be one of the halves' now: it must not pick that half.
    Rebuilt split = clean_rebuild(h);
    GeometryRef stale = top;
    stale.hint.index_at_creation = top_face(*h.kernel, split, cut).hint.index_at_creation;
    release_rebuild_state(*h.kernel, split.state);
    const FeatureId shell = h.add("Shell1", Shell{.faces = {stale}, .thickness = 1});
    Rebuilt built = rebuild(h.doc, *h.kernel);
    EXPECT_EQ(messages(built.report), std::vector<std::string>{failure(
                                          shell, "a face reference no longer matches the model (topology changed)")});
    EXPECT_NEAR(total_volume(*h.kernel, built.state), (9600 - 800) * 4, 1e-3);
    release_rebuild_state(*h.kernel, built.state);
}

// ---- tools that miss ------------------------------------------------------------------------

struct MissCase {
    std::string name;
    Vec2 fifth;
    std::string error;                           // empty: the fifth hole cuts
    UnitSystem units = UnitSystem::Millimeters;  // the part's, in which the centre is named
};

void PrintTo(const MissCase& c, std::ostream* os) { *os << c.name; }

class FifthHole : public ::testing::TestWithParam<MissCase> {};

TEST_P(FifthHole, BesideThePartFailsNamingItsCentre) {
    const MissCase& c = GetParam();
    Plate p;
    PartHarness& h = p.h;
    h.doc.units = c.units;
    Rebuilt first = clean_rebuild(h);
    const PlaneRef top = plane_ref::Face{top_face(*h.kernel, first, p.extrude)};
    const FeatureId hole =
        h.add("Hole1", Hole{.sketch = p.points_on(top, {{10, 10}, {110, 10}, {10, 70}, {110, 70}, c.fifth}),
                            .kind = hole_kind::Through{.diameter = 8}});
    release_rebuild_state(*h.kernel, first.state);
    Rebuilt built = rebuild(h.doc, *h.kernel);
    const double four = (9600 - 4 * kPi * 16) * 4;
    if (c.error.empty()) {
        EXPECT_TRUE(built.report.errors.empty());
        EXPECT_LT(total_volume(*h.kernel, built.state), four - 0.01);
    } else {
        EXPECT_EQ(messages(built.report), std::vector<std::string>{failure(hole, c.error)});
        EXPECT_NEAR(total_volume(*h.kernel, built.state), 38400, 1e-3);
    }
    release_rebuild_state(*h.kernel, built.state);
}

INSTANTIATE_TEST_SUITE_P(
    Centres, FifthHole,
    ::testing::Values(
        MissCase{"BesideTheRightSide",
                 {150, 65},
                 "hole feature: the hole at (150 mm, 65 mm) does not intersect the target body; no material "
                 "would be removed"},
        MissCase{"BelowTheFrontSide",
                 {60, -4.5},
                 "hole feature: the hole at (60 mm, -4.5 mm) does not intersect the target body; no material "
                 "would be removed"},
        MissCase{"BesideTheRightSideInAPartInInches",
                 {150, 65},
                 "hole feature: the hole at (5.9055 in, 2.5591 in) does not intersect the target body; no "
                 "material would be removed",
                 UnitSystem::Inches},
        MissCase{"HalfOffTheSide", {120, 40}, ""}, MissCase{"GrazingTheSide", {123.9, 40}, ""}),
    [](const auto& info) { return info.param.name; });

TEST(ExtrudeCutMisses, ACutBesideOrAboveThePlateFails) {
    Plate p;
    PartHarness& h = p.h;
    const FeatureId beside = h.add("Cut-Extrude1", ExtrudeCut{.sketch = h.rect_sketch(xy_plane(), {130, 0}, {140, 10}),
                                                              .end = extrude_end::ThroughAll{}});
    const FeatureId above =
        h.add("Cut-Extrude2", ExtrudeCut{.sketch = h.rect_sketch(offset_plane(xy_plane(), 10), {10, 10}, {20, 20}),
                                         .distance = 5,
                                         .reverse = true});
    const FeatureId pocket =
        h.add("Cut-Extrude3", ExtrudeCut{.sketch = h.rect_sketch(offset_plane(xy_plane(), 10), {10, 10}, {20, 20}),
                                         .distance = 7,
                                         .reverse = true});
    Rebuilt built = rebuild(h.doc, *h.kernel);
    const std::string misses = "cut does not intersect the target body; no material would be removed";
    EXPECT_EQ(messages(built.report), (std::vector<std::string>{failure(beside, misses), failure(above, misses)}));
    EXPECT_TRUE(std::holds_alternative<feature_status::Ok>(find_feature(h.doc, pocket)->status));
    EXPECT_NEAR(total_volume(*h.kernel, built.state), 38400 - 100, 1e-3);
    release_rebuild_state(*h.kernel, built.state);
}

// A tool around a whole lump of the body takes that lump, though none of its faces is left.
TEST(ExtrudeCutMisses, ACutAroundAWholeLumpTakesIt) {
    PartHarness h;
    sketch::Sketch two = sketch::new_sketch();
    sketch::add_corner_rectangle(two, {0, 0}, {10, 10});
    sketch::add_corner_rectangle(two, {20, 0}, {30, 10});
    h.add("Extrude1", ExtrudeBoss{.sketch = h.sketch_on(xy_plane(), std::move(two)), .distance = 5});
    h.add("Cut-Extrude1",
          ExtrudeCut{.sketch = h.rect_sketch(xy_plane(), {15, -5}, {35, 15}), .end = extrude_end::ThroughAll{}});
    Rebuilt built = rebuild(h.doc, *h.kernel);
    EXPECT_TRUE(built.report.errors.empty()) << ::testing::PrintToString(messages(built.report));
    EXPECT_NEAR(total_volume(*h.kernel, built.state), 500, 1e-6);
    release_rebuild_state(*h.kernel, built.state);
}

// ---- suppression ----------------------------------------------------------------------------

// The plate with four Ø8 holes (Hole1) on its top face, R5 rounds on the vertical edges picked on
// the holes' result, a Ø10 boss 5 high sketched on the top face of the rounds' result and a row
// of three of it 30 apart.
struct HoledPlate : Plate {
    FeatureId hole, rounds, boss, pattern;
    HoledPlate() {
        Rebuilt built = clean_rebuild(h);
        const PlaneRef top = plane_ref::Face{top_face(*h.kernel, built, extrude)};
        hole = h.add("Hole1", Hole{.sketch = points_on(top, {{10, 10}, {110, 10}, {10, 70}, {110, 70}}),
                                   .kind = hole_kind::Through{.diameter = 8}});
        release_rebuild_state(*h.kernel, built.state);
        built = clean_rebuild(h);
        rounds = h.add("Fillet1", Fillet{.edges = vertical_edges(*h.kernel, built, hole), .radius = 5});
        release_rebuild_state(*h.kernel, built.state);
        built = clean_rebuild(h);
        const PlaneRef face = plane_ref::Face{top_face(*h.kernel, built, rounds)};
        boss = h.add("Boss-Extrude1", ExtrudeBoss{.sketch = h.circle_sketch(face, {0, -30}, 5), .distance = 5});
        pattern = h.add("LPattern1", LinearPattern{.feature = boss, .direction = {1, 0, 0}, .count = 3, .spacing = 30});
        release_rebuild_state(*h.kernel, built.state);
    }
    void set_suppressed(const FeatureId& id, bool suppressed) {
        find_feature(h.doc, id)->suppressed = suppressed;
        invalidate_features_from(h.doc, id);
    }
};

constexpr double kRounds = 4 * (25 - 25 * kPi / 4) * 4;
constexpr double kBosses = 3 * kPi * 25 * 5;
constexpr double kHoles = 4 * kPi * 16 * 4;

TEST(Suppression, KeepsTheFeaturesThatOnlyReadWhatItPassedOnAndUnsuppressGivesThePartBack) {
    HoledPlate p;
    PartHarness& h = p.h;
    Rebuilt live = clean_rebuild(h);
    const double whole = 38400 - kHoles - kRounds + kBosses;
    EXPECT_NEAR(total_volume(*h.kernel, live.state), whole, 1e-6 * whole);
    const Document before = h.doc;

    p.set_suppressed(p.hole, true);
    live.report = rebuild_part(h.doc, *h.kernel, feature_evaluator(), live.state);
    EXPECT_TRUE(live.report.errors.empty()) << ::testing::PrintToString(messages(live.report));
    for (const FeatureNode& node : h.doc.features) {
        if (node.suppressed) continue;
        EXPECT_TRUE(std::holds_alternative<feature_status::Ok>(node.status)) << node.name;
    }
    const double without = 38400 - kRounds + kBosses;
    EXPECT_NEAR(total_volume(*h.kernel, live.state), without, 1e-6 * without);
    // The references still name the suppressed feature: nothing was handed over for good.
    EXPECT_EQ(std::get<Fillet>(find_feature(h.doc, p.rounds)->def),
              std::get<Fillet>(find_feature(before, p.rounds)->def));
    // The boss's face stays the rounds' top face; its hint follows that face, holes gone.
    const auto boss_face = [&](const Document& doc) {
        const PlaneRef& plane = doc.sketches.at(std::get<ExtrudeBoss>(find_feature(doc, p.boss)->def).sketch).plane;
        return std::get<plane_ref::Face>(plane.as_variant()).value.owning_feature;
    };
    EXPECT_EQ(boss_face(h.doc), boss_face(before));
    EXPECT_EQ(boss_face(h.doc), p.rounds);

    Rebuilt scratch = rebuild(h.doc, *h.kernel);
    EXPECT_TRUE(scratch.report.errors.empty());
    EXPECT_NEAR(total_volume(*h.kernel, scratch.state), without, 1e-6 * without);
    release_rebuild_state(*h.kernel, scratch.state);

    p.set_suppressed(p.hole, false);
    live.report = rebuild_part(h.doc, *h.kernel, feature_evaluator(), live.state);
    EXPECT_TRUE(live.report.errors.empty());
    EXPECT_NEAR(total_volume(*h.kernel, live.state), whole, 1e-6 * whole);
    for (std::size_t i = 0; i < h.doc.features.size(); ++i) EXPECT_EQ(h.doc.features[i].def, before.features[i].def);
    EXPECT_EQ(h.doc.sketches, before.sketches);
    release_rebuild_state(*h.kernel, live.state);
}

// An edit while the holes are suppressed moves what the handed-over references read; the moved
// hints come back to the part with its references, so the holes, unsuppressed, find their
// rounds and the boss its face on the thicker plate as a rebuild from scratch does.
TEST(Suppression, AThickerPlateWhileSuppressedKeepsEveryFeatureAfterUnsuppress) {
    HoledPlate p;
    PartHarness& h = p.h;
    Rebuilt live = clean_rebuild(h);
    p.set_suppressed(p.hole, true);
    live.report = rebuild_part(h.doc, *h.kernel, feature_evaluator(), live.state);
    EXPECT_TRUE(live.report.errors.empty());

    std::get<ExtrudeBoss>(find_feature(h.doc, p.extrude)->def).distance = 8;
    invalidate_features_from(h.doc, p.extrude);
    live.report = rebuild_part(h.doc, *h.kernel, feature_evaluator(), live.state);
    EXPECT_TRUE(live.report.errors.empty()) << ::testing::PrintToString(messages(live.report));
    const double without = 76800 - 2 * kRounds + kBosses;
    EXPECT_NEAR(total_volume(*h.kernel, live.state), without, 1e-6 * without);
    EXPECT_EQ(std::get<Fillet>(find_feature(h.doc, p.rounds)->def).edges.front().owning_feature, p.hole);

    p.set_suppressed(p.hole, false);
    live.report = rebuild_part(h.doc, *h.kernel, feature_evaluator(), live.state);
    EXPECT_TRUE(live.report.errors.empty()) << ::testing::PrintToString(messages(live.report));
    const double whole = without - 2 * kHoles;
    EXPECT_NEAR(total_volume(*h.kernel, live.state), whole, 1e-6 * whole);
    Rebuilt scratch = rebuild(h.doc, *h.kernel);
    EXPECT_TRUE(scratch.report.errors.empty());
    EXPECT_NEAR(total_volume(*h.kernel, scratch.state), whole, 1e-6 * whole);
    release_rebuild_state(*h.kernel, scratch.state);
    release_rebuild_state(*h.kernel, live.state);
}

// A pocket sketched on the top face picked on the holes' result, a boss sketched on the top face
// picked on the pocket's, a row of three of it and the seed's top rim chamfered after the row; the
// part rebuilt from scratch with the holes suppressed. The pocket's face names Hole1, so the first
// pass fails the pocket and all that reads it, and the next builds them on the reference handed
// over. That pass must order the chamfer after the row that changes the body before it, as a
// rebuild that kept its outcomes does: built beside the row on the body as the boss left it, it
// took the two further bosses away again while every feature said "ok".
TEST(Suppression, AChamferAfterThePatternKeepsThePatternFromScratch) {
    Plate p;
    PartHarness& h = p.h;
    Rebuilt built = clean_rebuild(h);
    const FeatureId hole =
        h.add("Hole1", Hole{.sketch = p.points_on(plane_ref::Face{top_face(*h.kernel, built, p.extrude)},
                                                  {{10, 10}, {110, 10}, {10, 70}, {110, 70}}),
                            .kind = hole_kind::Through{.diameter = 8}});
    release_rebuild_state(*h.kernel, built.state);
    built = clean_rebuild(h);
    const PlaneRef holed = plane_ref::Face{top_face(*h.kernel, built, hole)};
    sketch::Sketch square = new_sketch_for_plane(h.doc, holed);
    sketch::add_corner_rectangle(square, {50, 30}, {70, 50});
    const FeatureId pocket =
        h.add("Cut1", ExtrudeCut{.sketch = h.sketch_on(holed, std::move(square)), .distance = 2, .reverse = true});
    release_rebuild_state(*h.kernel, built.state);
    built = clean_rebuild(h);
    const PlaneRef pocketed = plane_ref::Face{top_face(*h.kernel, built, pocket)};
    sketch::Sketch circle = new_sketch_for_plane(h.doc, pocketed);
    sketch::add_entity(circle, sketch::Entity{.geo = sketch::Circle{{20, 20}, 5}});
    const FeatureId boss =
        h.add("Boss-Extrude1", ExtrudeBoss{.sketch = h.sketch_on(pocketed, std::move(circle)), .distance = 5});
    h.add("LPattern1", LinearPattern{.feature = boss, .direction = {0, 1, 0}, .count = 3, .spacing = 20});
    release_rebuild_state(*h.kernel, built.state);
    built = clean_rebuild(h);
    const auto topology = h.kernel->topology(*built.state.outcomes.at(boss).body);
    const std::uint32_t rim = first_index(topology->edges, [](const EdgeInfo& e) {
        return e.circle && std::abs(e.circle->radius - 5) < 1e-6 && norm(e.circle->center - Vec3{20, 20, 9}) < 1e-6;
    });
    h.add("Chamfer1", Chamfer{.edges = {edge_ref(boss, *topology, rim)}, .distance = 0.5});
    release_rebuild_state(*h.kernel, built.state);
    find_feature(h.doc, hole)->suppressed = true;
    invalidate_features_from(h.doc, hole);

    // A 45° chamfer takes a ring of triangles d²/2 whose centroid lies d/3 inside the rim.
    const double chamfer = 2 * kPi * (5 - 0.5 / 3) * 0.5 * 0.5 / 2;
    const double without = 38400 - 20 * 20 * 2 + kBosses - chamfer;
    Rebuilt scratch = rebuild(h.doc, *h.kernel);
    EXPECT_TRUE(scratch.report.errors.empty()) << ::testing::PrintToString(messages(scratch.report));
    EXPECT_NEAR(total_volume(*h.kernel, scratch.state), without, 1e-6 * without);
    release_rebuild_state(*h.kernel, scratch.state);
}

// A round on a hole's rim reads an edge the hole made: no earlier state holds it.
TEST(Suppression, FailsWhatReadsWhatTheSuppressedFeatureMade) {
    HoledPlate p;
    PartHarness& h = p.h;
    Rebuilt built = clean_rebuild(h);
    const auto topology = h.kernel->topology(*built.state.outcomes.at(p.hole).body);
    const std::uint32_t rim = first_index(topology->edges, [](const EdgeInfo& e) {
        return e.circle && norm(e.circle->center - Vec3{10, 10, 4}) < 1e-6;
    });
    const FeatureId rim_round = h.add("Fillet2", Fillet{.edges = {edge_ref(p.hole, *topology, rim)}, .radius = 1});
    release_rebuild_state(*h.kernel, built.state);
    built = clean_rebuild(h);

    p.set_suppressed(p.hole, true);
    built.report = rebuild_part(h.doc, *h.kernel, feature_evaluator(), built.state);
    EXPECT_EQ(messages(built.report),
              std::vector<std::string>{"reference could not be resolved: referenced feature 'Hole1' is suppressed"});
    EXPECT_TRUE(std::holds_alternative<feature_status::Error>(find_feature(h.doc, rim_round)->status));
    const double without = 38400 - kRounds + kBosses;
    EXPECT_NEAR(total_volume(*h.kernel, built.state), without, 1e-6 * without);
    release_rebuild_state(*h.kernel, built.state);
}

}  // namespace
}  // namespace cad
