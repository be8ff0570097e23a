/*
 * Exercises the queries and list edits that support a rebuild: who uses a sketch or depends on a
 * feature, which edge matches a stored reference, which bodies an inactive consumer gives back,
 * and which errors, sheet bodies and sheet warnings remain. Tests build a small history, then
 * change suppression, rollback position or status directly and ask again. Build results are passed
 * in as maps from feature to optional body, so no geometry is built. Many expectations compare
 * whole lists, which makes order and repeated entries part of the checked behaviour.
 */
#include "document/rebuild_bookkeeping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "document/history.h"
#include "fixtures.h"
#include "history_fixtures.h"

namespace cad {
namespace {

using test::id_of;
using test::independent;
using test::settle;
using Ids = std::vector<FeatureId>;

// A body can carry the same bytes as the feature that made it. The tests rely on this to compare
// bodies named in definitions with feature ids in results.
BodyId body_of(FeatureId id) { return BodyId(id.bytes()); }

// Adds one independent feature per letter, named by that letter so that id_of can find it.
// Position in the string is position in the history.
Document lettered(std::string_view letters) {
    Document doc = new_part_document("Part1");
    for (char c : letters) insert_feature_node(doc, std::string(1, c), independent());
    settle(doc);
    return doc;
}

TEST(RebuildBookkeeping, FeaturesUsingASketchListEachUserOnce) {
    Document doc = lettered("A");
    const SketchId s = SketchId::new_id();
    // The sketch is listed twice in the loft, which must still appear only once in the result.
    insert_feature_node(doc, "Loft1", test::with<Loft>([&](Loft& l) { l.sketches = {s, SketchId::new_id(), s}; }));
    insert_feature_node(doc, "B", test::using_sketch(s));
    doc.features.back().suppressed = true;
    // Only A is left active: Loft1 is beyond the rollback position, and B is suppressed as well.
    // Both are still reported, since inactive features keep their reference to the sketch.
    doc.rollback_index = 1;
    EXPECT_EQ(features_using_sketch(doc, s), (Ids{id_of(doc, "Loft1"), id_of(doc, "B")}));
    EXPECT_EQ(features_using_sketch(doc, SketchId::new_id()), Ids{});
}

TEST(RebuildBookkeeping, DependentFeaturesFollowChainsAndSurviveCycles) {
    Document doc = lettered("ABCD");
    const FeatureId a = id_of(doc, "A"), b = id_of(doc, "B"), c = id_of(doc, "C"), d = id_of(doc, "D");
    // An entry maps a feature to what it needs, so here A and B need each other. The search from A
    // has to end although it comes back to A, and must not list A as its own dependent.
    const DependencyMap cyclic{{a, {b}}, {b, {a}}};
    EXPECT_EQ(dependent_features(doc.features, c, cyclic), Ids{});
    EXPECT_EQ(dependent_features(doc.features, a, cyclic), Ids{b});

    // D needs C through an id that is no feature (a sketch); C needs B; B needs A.
    const FeatureId sketch_as_id(SketchId::new_id().bytes());
    const DependencyMap chain{{b, {a}}, {c, {b}}, {sketch_as_id, {c}}, {d, {sketch_as_id}}};
    // The sketch id is followed but not reported, because only members of the feature list are
    // returned. Stopping at it would lose D.
    EXPECT_EQ(dependent_features(doc.features, a, chain), (Ids{b, c, d}));
    EXPECT_EQ(dependent_features(doc.features, c, chain), Ids{d});
    EXPECT_EQ(dependent_features(doc.features, d, chain), Ids{});
    EXPECT_EQ(dependent_features(doc.features, a, {}), Ids{});
}

TEST(RebuildBookkeeping, SketchesWithModelLinks) {
    Document doc = new_part_document("Part1");
    SketchNode plain{"plain", {}, {}, true};
    SketchNode projected = plain;
    // An empty reference is enough: the presence of an entry marks the sketch, not what the entry
    // points to. The vertex link below works the same way, and either kind alone suffices.
    projected.sketch.projected_sources[SketchEntityId::new_id()] = GeometryRef{};
    SketchNode linked = plain;
    linked.sketch.vertex_links[SketchEntityId::new_id()] = VertexRef{};
    const SketchId p = test::id_n<SketchId>(3);
    const SketchId l = test::id_n<SketchId>(1);
    doc.sketches = {{test::id_n<SketchId>(2), plain}, {p, projected}, {l, linked}};
    // The linked sketch (1) comes before the projected one (3), although it is written last in the
    // list above.
    EXPECT_EQ(sketches_with_model_links(doc), (std::vector<SketchId>{l, p}));
}

// Only the kind and the hint are filled in, which is what the scoring tests compare against: a
// point and a measure.
GeometryRef reference_at(Vec3 point, double measure) {
    GeometryRef ref;
    ref.kind = TopoKind::Edge;
    ref.hint.point = point;
    ref.hint.measure = measure;
    return ref;
}

// The score adds the absolute logarithm of the measure ratio to the distance divided by the
// reference measure, so 0 is a perfect match. For the third candidate this is |ln(20 / 10)| + 5 /
// 10, about 1.19. Using the logarithm makes twice as long and half as long equally bad.
TEST(RebuildBookkeeping, EdgeCandidatesAreScoredByMeasureRatioAndDistance) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const GeometryRef ref = reference_at({0, 0, 0}, 10);
    const std::vector<EdgeCandidate> candidates{
        {0, {0, 0, 0}, 10},    // exact: 0
        {1, {0, 0, 0}, 10},    // wrong kind
        {0, {3, 4, 0}, 20},    // ln 2 + 5 / 10
        {0, {0, 0, 0}, 1e-4},  // measure too small
        {0, {nan, 0, 0}, 10},  // point not finite
        {0, {0, 0, 0}, inf},   // measure not finite
        {0, {0, 0, 0}, 1.00001e-4},
    };
    const auto scores = score_edge_candidates(candidates, 0, ref);
    ASSERT_EQ(scores.size(), 3u);
    EXPECT_EQ(scores[0], (EdgeScore{0, 0.0}));
    // The index is the position in the candidate list given, not among those that survived;
    // otherwise the caller would pick the wrong edge after a rejection.
    EXPECT_EQ(scores[1].index, 2u);
    EXPECT_DOUBLE_EQ(scores[1].score, std::log(2.0) + 0.5);
    EXPECT_EQ(scores[2].index, 6u);
    // The limit of 1e-4 is exclusive, so this one just passes. It scores about 11.5: scoring drops
    // only unusable candidates and leaves poor matches to the choice.
    EXPECT_NEAR(scores[2].score, std::abs(std::log(1.00001e-5)), 1e-9);

    // A reference measure of 0 rejects every candidate.
    EXPECT_TRUE(score_edge_candidates(candidates, 0, reference_at({0, 0, 0}, 0)).empty());
}

TEST(RebuildBookkeeping, TheBestEdgeCandidateMustBeCloseAndUnambiguous) {
    using Scores = std::vector<EdgeScore>;
    using Chosen = std::expected<std::size_t, EdgeMatchProblem>;
    // A score of exactly 1.0 is still accepted, while 1.01 below is not. The answer is the stored
    // index 4, not position 0 in the list.
    EXPECT_EQ(choose_edge_candidate(Scores{{4, 1.0}}), Chosen(4u));
    // Two scores only 0.0005 apart cannot tell the edges apart, so neither is chosen even though
    // both are good. The gap of 0.05 in the next case is enough, and the list need not be sorted.
    EXPECT_EQ(choose_edge_candidate(Scores{{0, 0.2}, {1, 0.2005}}), Chosen(std::unexpected(EdgeMatchProblem::NotSafe)));
    EXPECT_EQ(choose_edge_candidate(Scores{{0, 0.5}, {1, 0.2}, {2, 0.25}}), Chosen(1u));
    EXPECT_EQ(choose_edge_candidate(Scores{{0, 1.01}}), Chosen(std::unexpected(EdgeMatchProblem::NotSafe)));
    EXPECT_EQ(choose_edge_candidate(Scores{}), Chosen(std::unexpected(EdgeMatchProblem::NoCandidate)));
    EXPECT_EQ(edge_match_problem_text(EdgeMatchProblem::NoCandidate, "Extrude1"),
              "the source edge on 'Extrude1' no longer resolves");
    EXPECT_EQ(edge_match_problem_text(EdgeMatchProblem::NotSafe, "Extrude1"),
              "the source edge on 'Extrude1' no longer resolves safely");
}

// The result type the templated queries are given: they need only an optional body. Whether a
// feature has an entry and whether that entry holds a body are separate facts.
struct Result {
    std::optional<BodyId> body;
};
using Results = std::unordered_map<FeatureId, Result>;

TEST(RebuildBookkeeping, ReleasedBodiesComeFromExcludedConsumersThatBuiltBefore) {
    // History positions are P 0, Q 1, R 2, Knit1 3, Combine1 4 and Delete1 5; the suppression and
    // rollback below count on them.
    Document doc = lettered("PQR");
    const FeatureId p = id_of(doc, "P"), q = id_of(doc, "Q"), r = id_of(doc, "R");
    const FeatureId knit = insert_feature_node(doc, "Knit1", Knit{{body_of(p), body_of(q), body_of(r)}, 0.001});
    const FeatureId combine =
        insert_feature_node(doc, "Combine1", Combine{CombineOp::Add, body_of(p), {body_of(r), body_of(q)}});
    const FeatureId del = insert_feature_node(doc, "Delete1", DeleteKeepBody{{body_of(p)}, false});
    // The entries hold no body. Having an entry is enough to count as built before.
    const Results built{{knit, {}}, {combine, {}}, {del, {}}};

    // Nothing excluded: nothing released, whatever the consumers hold.
    EXPECT_EQ(released_body_ids(doc, built), Ids{});

    doc.features[3].suppressed = true;  // the knit
    // The knit gives back its bodies after the first, so p is not released.
    EXPECT_EQ(released_body_ids(doc, built), (Ids{q, r}));
    // Without an earlier result the suppressed knit had not consumed anything, so there is nothing
    // to give back.
    EXPECT_EQ(released_body_ids(doc, Results{}), Ids{});

    doc.rollback_index = 4;  // the combine and the delete are rolled back
    // The contributions follow in history order: q, r from the knit, then r, q from the combine's
    // tools without its target, then all six features for the delete, although it names only p.
    // Repeats are kept, so a caller cannot treat the list as a set.
    EXPECT_EQ(released_body_ids(doc, built), (Ids{q, r, r, q, p, q, r, knit, combine, del}));
    EXPECT_EQ(released_body_ids(doc, Results{{del, {}}}), (Ids{p, q, r, knit, combine, del}));

    // A knit of fewer than two bodies releases nothing.
    std::get<Knit>(doc.features[3].def).bodies = {body_of(p)};
    EXPECT_EQ(released_body_ids(doc, Results{{knit, {}}}), Ids{});
}

TEST(RebuildBookkeeping, MissingDependenciesAndFlaggedPositions) {
    const FeatureId a = FeatureId::new_id(), b = FeatureId::new_id();
    // Each absent dependency is listed as often as it is asked for, in the order of the first
    // list.
    EXPECT_EQ(missing_dependencies(Ids{a, b, a}, {b}), (Ids{a, a}));
    EXPECT_EQ(missing_dependencies(Ids{a, b}, {a, b}), Ids{});
    EXPECT_EQ(flagged_positions(std::vector<bool>{false, true, true, false, true}),
              (std::vector<std::size_t>{1, 2, 4}));
    EXPECT_EQ(flagged_positions(std::vector<bool>{}), std::vector<std::size_t>{});
}

TEST(RebuildBookkeeping, PruneKeepsOnlyErrorsOfFeaturesThatStillFail) {
    Document doc = lettered("ABC");
    const FeatureId a = id_of(doc, "A"), b = id_of(doc, "B"), c = id_of(doc, "C");
    doc.features[0].status = feature_status::Error{"still broken"};
    doc.features[2].status = feature_status::Error{"also broken"};
    const FeatureId deleted = FeatureId::new_id();
    // Errors are in neither history order nor id order. Those of C and A stay in their places with
    // their own texts, not the texts of the statuses; B has no error status and the deleted id is
    // no longer in the document.
    std::vector<FeatureError> errors{{c, "c"}, {deleted, "gone"}, {b, "now builds"}, {a, "a"}};
    prune_rebuild_errors(errors, doc);
    EXPECT_EQ(errors, (std::vector<FeatureError>{{c, "c"}, {a, "a"}}));
}

TEST(RebuildBookkeeping, DroppingPositions) {
    Document doc = lettered("ABCD");
    // Positions 3 and 0 are D and A and are dropped. Position 9 lies beyond the four features and
    // must be kept without being looked up.
    std::vector<std::size_t> positions{3, 0, 2, 9};
    drop_positions_in_set(positions, doc.features, {id_of(doc, "A"), id_of(doc, "D")});
    EXPECT_EQ(positions, (std::vector<std::size_t>{2, 9}));
    drop_positions_in_set(positions, doc.features, {});
    EXPECT_EQ(positions, (std::vector<std::size_t>{2, 9}));

    std::vector<std::size_t> list{3, 1, 4, 1, 5};
    // Each occurrence of a listed value goes, here both 1s, and the 9 that is not in the list has
    // no effect.
    drop_positions_in_list(list, std::vector<std::size_t>{1, 9});
    EXPECT_EQ(list, (std::vector<std::size_t>{3, 4, 5}));
}

TEST(ConvertedSheetBodies, OnlyBuiltActiveConversionsWithABodyCount) {
    Document doc = new_part_document("Part1");
    auto add = [&](const char* name, FeatureDef def) { return insert_feature_node(doc, name, std::move(def)); };
    const FeatureId ok = add("Convert1", ConvertToSheetMetal{});
    const FeatureId failed = add("Convert2", ConvertToSheetMetal{});
    const FeatureId suppressed = add("Convert3", ConvertToSheetMetal{});
    const FeatureId bends = add("Bends1", InsertBends{});
    const FeatureId no_body = add("Bends2", InsertBends{});
    const FeatureId rip = add("Rip1", Rip{});
    const FeatureId same_body = add("Bends3", InsertBends{});
    const FeatureId rolled_back = add("Convert4", ConvertToSheetMetal{});
    settle(doc);
    doc.features[1].status = feature_status::Error{"no"};
    doc.features[2].suppressed = true;
    // Positions 0 to 6 stay active, so only Convert4 is rolled back.
    doc.rollback_index = 7;

    // b2 is recorded just by features that must not count: the failed, the suppressed and the
    // rolled back conversion, and the rip. If it turns up, one of those filters is broken. b1 is
    // recorded by two valid conversions.
    const BodyId b1 = test::id_n<BodyId>(9), b2 = test::id_n<BodyId>(2), b3 = test::id_n<BodyId>(5);
    const Results results{{ok, {b1}},    {failed, {b2}}, {suppressed, {b2}}, {bends, {b3}},
                          {no_body, {}}, {rip, {b2}},    {same_body, {b1}},  {rolled_back, {b2}}};
    EXPECT_EQ(converted_sheet_bodies(doc.features, doc.rollback_index, results), (std::set<BodyId>{b3, b1}));

    // A Dirty conversion is not built yet; the body stays while another conversion records it.
    doc.features[0].status = feature_status::Dirty{};
    EXPECT_EQ(converted_sheet_bodies(doc.features, doc.rollback_index, results), (std::set<BodyId>{b3, b1}));
    // Now neither conversion that records b1 is built, so it leaves the set and only the body of
    // Bends1 remains.
    doc.features[6].status = feature_status::Dirty{};
    EXPECT_EQ(converted_sheet_bodies(doc.features, doc.rollback_index, results), (std::set<BodyId>{b3}));

    EXPECT_TRUE(converted_sheet_bodies(doc.features, doc.rollback_index, Results{}).empty());
    // The results alone are not enough: none of their ids belongs to this history, so they are
    // ignored even with no rollback set.
    EXPECT_TRUE(converted_sheet_bodies(lettered("AB").features, std::nullopt, results).empty());
}

TEST(ConvertedSheetBodies, RefreshDropsStaleConversionsAndKeepsBaseFlanges) {
    Document doc = new_part_document("Part1");
    const FeatureId flange = insert_feature_node(doc, "BaseFlange1", BaseFlange{});
    const FeatureId convert = insert_feature_node(doc, "Convert1", ConvertToSheetMetal{});
    settle(doc);
    // A base flange's body stays even while the flange is suppressed, whereas a conversion's body
    // has to be earned again by an active, built conversion.
    doc.features[0].suppressed = true;
    doc.features[1].suppressed = true;  // its recorded body has to leave
    const BodyId stale = body_of(convert);
    const BodyId fresh = test::id_n<BodyId>(77);
    const BodyId unrelated = test::id_n<BodyId>(78);
    // The third body belongs to neither a base flange nor a conversion, so the refresh has to
    // remove it too.
    doc.sheet_bodies = {body_of(flange), stale, unrelated};

    const Results results{{convert, {stale}}};
    const auto converted = converted_sheet_bodies(doc.features, doc.rollback_index, results);
    EXPECT_TRUE(converted.empty());
    refresh_sheet_bodies(doc, converted);
    EXPECT_EQ(doc.sheet_bodies, std::set<BodyId>{body_of(flange)});

    // The refresh also adds: this body was not in the set before.
    refresh_sheet_bodies(doc, {fresh});
    EXPECT_EQ(doc.sheet_bodies, (std::set<BodyId>{body_of(flange), fresh}));

    std::set<BodyId> bodies{fresh, unrelated, body_of(flange)};
    // Retaining only filters. A body stays if it belongs to a listed base flange or is in the
    // converted set, so fresh is dropped while unrelated, now listed as converted, is kept.
    retain_sheet_bodies(bodies, {flange}, {unrelated});
    EXPECT_EQ(bodies, (std::set<BodyId>{unrelated, body_of(flange)}));
}

// The default radius of 1 is also below the minimum of 0.5 x 3 = 1.5, but that warning appears
// only when an active feature has bends.
SheetParams warned_params(double bend_radius = 1) {
    // K above the typical maximum, and a thickness no gauge row has.
    return SheetParams{.thickness_mm = 3, .bend_radius_mm = bend_radius, .k_factor = 0.6};
}

TEST(SheetTableMessages, EveryUnsuppressedSheetFeatureGetsTheWarningsInHistoryOrder) {
    Document doc = new_part_document("Part1");
    const FeatureId f1 = insert_feature_node(doc, "F1", BaseFlange{});
    insert_feature_node(doc, "F2", BaseFlange{});
    insert_feature_node(doc, "E", independent());
    insert_feature_node(doc, "Hem1", Hem{});
    const FeatureId f3 = insert_feature_node(doc, "F3", BaseFlange{});
    doc.features[1].suppressed = true;
    doc.rollback_index = 4;  // F3 rolled back: still warned
    doc.gauge_table = {GaugeRow{10, 3.4}};
    EXPECT_TRUE(sheet_table_messages(doc).empty());  // no sheet parameters

    doc.sheet_params = warned_params();
    const std::string k = "K-factor 0.600 is above the typical maximum 0.5";
    const std::string gauge =
        "Sheet thickness 3.000 mm does not match a gauge table entry; nearest gauges are gauge 10 (3.400 mm)";
    // Messages are grouped by feature, K-factor before gauge. F2 is suppressed, and E and Hem1 get
    // none. No radius warning appears because the document has no bends.
    EXPECT_EQ(sheet_table_messages(doc), (std::vector<TableMessage>{{f1, k}, {f1, gauge}, {f3, k}, {f3, gauge}}));

    // Parameters that break the hard rule give none: the feature's build reports them.
    doc.sheet_params->k_factor = 1;
    // The gauge mismatch still exists, but a K-factor of 1 silences it as well: the warnings are
    // given only for parameters that pass the hard rule.
    EXPECT_TRUE(sheet_table_messages(doc).empty());
}

TEST(SheetTableMessages, TheRadiusWarningNeedsABendOfAnActiveFeature) {
    Document doc = new_part_document("Part1");
    const FeatureId f1 = insert_feature_node(doc, "F1", BaseFlange{});
    const FeatureId hem = insert_feature_node(doc, "Hem1", Hem{});
    // A radius of 1.2 is under the minimum of 1.5, yet nothing is said about it until a bend of an
    // active feature is recorded.
    doc.sheet_params = warned_params(1.2);
    const std::string radius =
        "Bend radius 1.200 mm is below the minimum 1.500 mm (0.5x sheet thickness 3.000 mm); tighter inside radii "
        "risk cracking the outer fiber";
    EXPECT_FALSE(active_feature_has_bends(doc));
    doc.bends = {BendRecord{FeatureId::new_id(), {}, 1, 1, 0.4, std::nullopt}};
    EXPECT_FALSE(active_feature_has_bends(doc));      // a feature no longer in the history
    EXPECT_EQ(sheet_table_messages(doc).size(), 1u);  // the K-factor only
    doc.bends.push_back(BendRecord{hem, {}, 1, 1, 0.4, std::nullopt});
    EXPECT_TRUE(active_feature_has_bends(doc));
    const auto messages = sheet_table_messages(doc);
    ASSERT_EQ(messages.size(), 2u);
    // The warning goes to F1, the base flange, although the bend that triggers it belongs to the
    // hem. It comes before the K-factor message.
    EXPECT_EQ(messages[0], (TableMessage{f1, radius}));
    // Leaves only F1 active, so the hem's bend no longer counts.
    doc.rollback_index = 1;
    EXPECT_FALSE(active_feature_has_bends(doc));
    // Brings the hem back first, so that the last check fails through suppression alone.
    doc.rollback_index.reset();
    doc.features[1].suppressed = true;
    EXPECT_FALSE(active_feature_has_bends(doc));
}

TEST(RebuildListOperations, PositionsIdsAfterAndFreshPairs) {
    Document doc = lettered("ABC");
    const auto positions = feature_positions(doc.features);
    EXPECT_EQ(positions.size(), 3u);
    EXPECT_EQ(positions.at(id_of(doc, "C")), 2u);

    const FeatureId x = FeatureId::new_id(), y = FeatureId::new_id(), z = FeatureId::new_id();
    const Ids ids{x, y, x, z};
    // The span only refers to ids, which therefore has to outlive it and keep its size.
    const std::span<const FeatureId> view(ids);
    const auto by_id = id_positions(view);
    EXPECT_EQ(by_id.at(x), 2u);  // a repeated id keeps its last position
    EXPECT_EQ(by_id.at(z), 3u);

    // The position itself is included: 0 gives the whole list and 3 just the last id. At the
    // length of 4 or beyond the result is empty, so callers need no range check.
    EXPECT_EQ(ids_after(view, 0), ids);
    EXPECT_EQ(ids_after(view, 3), Ids{z});
    EXPECT_EQ(ids_after(view, 4), Ids{});
    EXPECT_EQ(ids_after(view, 99), Ids{});

    // One pair is made per position, not per distinct id: x occurs twice and gets two different
    // fresh ids. The values start out empty, to be filled in later.
    const auto pairs = fresh_id_pairs<int>(view);
    ASSERT_EQ(pairs.size(), 4u);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(pairs[i].id, ids[i]);
        EXPECT_FALSE(pairs[i].value.has_value());
        for (const auto& other : ids) EXPECT_NE(pairs[i].fresh, other);
    }
    EXPECT_NE(pairs[0].fresh, pairs[2].fresh);
}

}  // namespace
}  // namespace cad
