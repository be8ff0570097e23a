#include "document/rebuild_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "document/history.h"
#include "document/rebuild_bookkeeping.h"
#include "fixtures.h"
#include "sketch/edit.h"
#include "support/feature_dependency_walk.h"

namespace cad {
namespace {

using test::feature_depends_on;
using test::id_n;
using test::offset_chain;
using test::ref_of;
using test::with;

using Ids = std::vector<FeatureId>;

// The planner's list in the argument order of the history's dependency lister, each list searched.
std::vector<FeatureId> planned_feature_dependencies(const FeatureNode& node, const Document& document) {
    return feature_dependencies(document, node);
}

const FeatureId F1 = id_n<FeatureId>(1);
const FeatureId F2 = id_n<FeatureId>(2);
const FeatureId F3 = id_n<FeatureId>(3);
const FeatureId F4 = id_n<FeatureId>(4);
const FeatureId F5 = id_n<FeatureId>(5);
const FeatureId F6 = id_n<FeatureId>(6);
const FeatureId Missing = id_n<FeatureId>(0x77);
const SketchId S1 = id_n<SketchId>(1);
const SketchId S2 = id_n<SketchId>(2);

BodyId body(const FeatureId& f) { return body_id_of(f); }

// The target body with the outcomes' bodies looked up the way a rebuild pass looks them up.
TargetBody target_of(const Document& document, const FeatureNode& node, std::span<const BodyId> bodies,
                     const OutcomeBodies& outcomes) {
    return resolve_target_body(document, node, bodies, outcome_body_lookup(outcomes));
}

// A part built up feature by feature, with sketches on given planes.
struct Part {
    Document doc = new_part_document("plan");

    Part& add(FeatureId id, FeatureDef def, std::string name = {}) {
        FeatureNode node;
        node.id = id;
        node.name = name.empty() ? std::string(feature_kind_name(def)) : std::move(name);
        node.def = std::move(def);
        doc.features.push_back(std::move(node));
        return *this;
    }
    Part& sketch(SketchId id, PlaneRef plane) {
        SketchNode node;
        node.name = "Sketch";
        node.plane = std::move(plane);
        doc.sketches.insert_or_assign(id, std::move(node));
        return *this;
    }
    FeatureNode& node(const FeatureId& id) {
        return *std::find_if(doc.features.begin(), doc.features.end(), [&](const auto& n) { return n.id == id; });
    }
    const FeatureNode& operator[](const FeatureId& id) { return node(id); }
};

PlaneRef face_of(FeatureId owner) { return plane_ref::Face{ref_of(owner, TopoKind::Face)}; }
PlaneRef xy() { return plane_ref::Reference{RefPlane::XY}; }

ExtrudeBoss boss(SketchId sketch, bool merge = true) {
    return with<ExtrudeBoss>([&](auto& k) {
        k.sketch = sketch;
        k.merge_result = merge;
    });
}

OutcomeBodies outcomes_with(std::initializer_list<std::pair<FeatureId, std::optional<BodyId>>> entries) {
    OutcomeBodies out;
    for (const auto& [id, b] : entries) out[id] = OutcomeBody{b, b.has_value()};
    return out;
}

// The resolved target; a resolution error fails the test.
std::optional<BodyId> value(const TargetBody& t) {
    EXPECT_TRUE(t.has_value()) << t.error().to_string();
    return t ? *t : std::nullopt;
}

std::string error_text(const TargetBody& t) { return t ? std::string("<no error>") : t.error().to_string(); }

// ---- dependencies ----------------------------------------------------------------------

TEST(FeatureDependenciesTest, SketchPlanesProjectionsAndPatternSeedsAreFollowed) {
    Part part;
    part.sketch(S1, plane_ref::Offset{Box<PlaneRef>(face_of(F3)), 5.0});
    auto& sketch = part.doc.sketches.at(S1).sketch;
    sketch.projected_sources[id_n<SketchEntityId>(1)] = ref_of(F2);
    VertexRef link;
    link.owning_feature = F1;
    sketch.vertex_links[id_n<SketchEntityId>(2)] = link;
    part.sketch(S2, face_of(F4));

    part.add(F5, boss(S1)).add(F6, with<LinearPattern>([&](auto& k) {
                                   k.feature = F5;
                                   k.target_body = body(F2);
                               }));
    // The ids come back ascending, once each, whatever order the definition holds them in.
    EXPECT_EQ(feature_dependencies(part.doc, part[F5]), (Ids{F1, F2, F3}));
    // A pattern waits for its seed and for everything the seed's sketch rests on.
    EXPECT_EQ(feature_dependencies(part.doc, part[F6]), (Ids{F1, F2, F3, F5}));

    // A sketch that is not in the document adds nothing.
    part.add(F4, boss(id_n<SketchId>(9)));
    EXPECT_EQ(feature_dependencies(part.doc, part[F4]), Ids{});

    // Sweep: the profile and path sketches and the helix.
    Part sweep;
    sweep.sketch(S1, face_of(F1)).sketch(S2, face_of(F2));
    sweep.add(F3, with<Sweep>([&](auto& k) {
                  k.profile_sketch = S1;
                  k.path_sketch = S2;
                  k.helix_path = F4;
              }));
    EXPECT_EQ(feature_dependencies(sweep.doc, sweep[F3]), (Ids{F1, F2, F4}));
}

TEST(FeatureDependenciesTest, KindsWhoseListsDifferFromTheNamedIds) {
    Part part;
    part.sketch(S1, face_of(F4));
    part.add(F1, with<MoveFace>([&](auto& k) { k.face = ref_of(F2, TopoKind::Face); }))
        .add(F2, with<SplitLine>([&](auto& k) {
                 k.body = body(F1);
                 k.faces = {ref_of(F3, TopoKind::Face)};
                 k.mode = split_line_mode::Projection{S1, {0, 0, 1}};
             }))
        .add(F3, with<Combine>([&](auto& k) {
                 k.target_body = body(F2);
                 k.tool_bodies = {body(F1), body(F2)};
             }))
        .add(F5, with<ReferenceAxis>([&](auto& k) {
                 k.source = axis_source::TwoPoints{axis_point::SketchPoint{S1, id_n<SketchEntityId>(1)},
                                                   axis_point::Vertex{ref_of(F6, TopoKind::Vertex)}};
             }));
    EXPECT_EQ(feature_dependencies(part.doc, part[F1]), Ids{F2});
    EXPECT_EQ(feature_dependencies(part.doc, part[F2]), (Ids{F1, F3, F4}));
    EXPECT_EQ(feature_dependencies(part.doc, part[F3]), (Ids{F1, F2}));
    EXPECT_EQ(feature_dependencies(part.doc, part[F5]), (Ids{F4, F6}));
}

TEST(FeatureDependenciesTest, DatumOrderCheck) {
    Part part;
    part.add(F1, ReferencePlane{plane_ref::Datum{F1}}, "Plane1");
    // A datum built on itself names itself.
    EXPECT_EQ(feature_dependencies(part.doc, part[F1]), Ids{F1});
    EXPECT_EQ(feature_dependencies_by_id(part.doc, part[F1]), "'Plane1' is built on itself");

    // A feature using a datum placed after it.
    Part later;
    later.sketch(S1, plane_ref::Datum{F2});
    later.add(F1, boss(S1), "Boss1").add(F2, ReferencePlane{xy()}, "Plane2");
    EXPECT_EQ(feature_dependencies_by_id(later.doc, later[F1]),
              "'Boss1' uses 'Plane2', which is below it in the feature tree; a feature can only use "
              "datums above it");
    // The same datum above the feature is fine, and so is a later feature that is no datum.
    std::swap(later.doc.features[0], later.doc.features[1]);
    EXPECT_EQ(feature_dependencies_by_id(later.doc, later[F1]), std::nullopt);
    Part solid;
    solid.add(F1, with<Fillet>([&](auto& k) { k.edges = {ref_of(F2)}; })).add(F2, boss(S1));
    EXPECT_EQ(feature_dependencies_by_id(solid.doc, solid[F1]), std::nullopt);
}

TEST(FeatureDependenciesTest, AnIndexedHistoryGivesTheListsOfASearchedOne) {
    // A weldment along a path of three lines makes two further members; a Combine reads the
    // second by its body id. The pattern's seed id is held twice: the first node counts.
    const SketchId path = id_n<SketchId>(0x30);
    Part part;
    part.sketch(path, xy()).sketch(S1, face_of(F1)).sketch(S2, face_of(F2));
    auto& lines = part.doc.sketches.at(path).sketch;
    for (double x : {0.0, 10.0, 20.0}) sketch::add_entity(lines, sketch::Entity{sketch::Line{{x, 0}, {x + 10, 0}}});
    const FeatureId weldment = F3;
    part.add(F1, boss(S1))
        .add(F2, boss(S1))
        .add(weldment, with<Weldment>([&](auto& k) { k.path_sketch = path; }))
        .add(F4, with<Combine>([&](auto& k) {
                 k.target_body = body(F1);
                 k.tool_bodies = {weldment_member_body_id(weldment, 2), body(Missing)};
             }))
        .add(F5, boss(S2))
        .add(F5, boss(S1))
        .add(F6, with<LinearPattern>([&](auto& k) { k.feature = F5; }));

    const HistoryIndex index(part.doc);
    EXPECT_EQ(index.feature(F5), &part.doc.features[4]);
    EXPECT_EQ(index.feature(Missing), nullptr);
    EXPECT_EQ(index.member_weldment(feature_id_of(weldment_member_body_id(weldment, 1))), weldment);
    EXPECT_EQ(index.member_weldment(F1), std::nullopt);

    EXPECT_EQ(feature_dependencies(part.doc, part.doc.features[3], index), (Ids{F1, weldment, Missing}));
    EXPECT_EQ(feature_dependencies(part.doc, part.doc.features[6], index), (Ids{F2, F5}));
    for (const FeatureNode& node : part.doc.features)
        EXPECT_EQ(feature_dependencies(part.doc, node, index), feature_dependencies(part.doc, node)) << node.name;

    // The move checks' lister answers for the document it was made for; asked about another,
    // it searches that one rather than trust its index.
    const FeatureDependencyLister lister = planned_dependency_lister(part.doc);
    Part other;
    other.sketch(S1, face_of(F2)).add(F2, boss(S1)).add(F5, boss(S1));
    other.add(F6, with<LinearPattern>([&](auto& k) { k.feature = F5; }));
    for (int twice = 0; twice < 2; ++twice) {
        EXPECT_EQ(lister(part.doc.features[6], part.doc), (Ids{F2, F5}));
        EXPECT_EQ(lister(other.doc.features[2], other.doc), (Ids{F2, F5}));
        EXPECT_EQ(lister(other.doc.features[0], other.doc), Ids{F2});
    }
}

TEST(FeatureDependenciesTest, HistoryMovesSeeSketchPlanes) {
    // The boss's sketch lies on the datum: the datum cannot move below the boss.
    const SketchId on_datum = id_n<SketchId>(0x40);
    Part part;
    part.sketch(on_datum, plane_ref::Datum{F1});
    part.add(F1, ReferencePlane{xy()}).add(F2, boss(on_datum));
    // The objection names the boss, which would come before the datum it depends on; the
    // history's own checks see the sketch plane by default.
    EXPECT_EQ(check_feature_move(part.doc, F1, 2, planned_feature_dependencies), F2);
    EXPECT_FALSE(can_move_feature(part.doc, F1, 2));
    EXPECT_FALSE(can_move_feature(part.doc, F2, 0, planned_feature_dependencies));
}

// ---- target bodies -----------------------------------------------------------------------

TEST(TargetBodyTest, SketchPlaneRule) {
    Part part;
    part.sketch(S1, xy()).sketch(S2, offset_chain(64, face_of(F1)));
    part.add(F1, boss(S1)).add(F2, boss(S1, false)).add(F3, boss(S2));
    const std::vector<BodyId> bodies{body(F1), body(F5)};
    const auto outcomes = outcomes_with({{F1, body(F1)}});

    // Without merging there is no target; merged on a standard plane: the latest body.
    EXPECT_EQ(value(target_of(part.doc, part[F2], bodies, outcomes)), std::optional<BodyId>{});
    EXPECT_EQ(value(target_of(part.doc, part[F1], bodies, outcomes)), std::optional<BodyId>(body(F5)));
    // 64 offsets over a face still reach the face's feature; 65 give up and take the latest.
    EXPECT_EQ(value(target_of(part.doc, part[F3], bodies, outcomes)), std::optional<BodyId>(body(F1)));
    part.sketch(S2, offset_chain(65, face_of(F1)));
    EXPECT_EQ(value(target_of(part.doc, part[F3], bodies, outcomes)), std::optional<BodyId>(body(F5)));

    // A datum naming a missing feature, or one that is no reference plane, ends the chain.
    part.sketch(S2, plane_ref::Datum{Missing});
    EXPECT_EQ(value(target_of(part.doc, part[F3], bodies, outcomes)), std::optional<BodyId>(body(F5)));
    part.sketch(S2, plane_ref::Datum{F1});
    EXPECT_EQ(value(target_of(part.doc, part[F3], bodies, outcomes)), std::optional<BodyId>(body(F5)));
    // A datum plane resting on a face leads to that face's feature.
    part.add(F4, ReferencePlane{face_of(F1)});
    part.sketch(S2, plane_ref::Datum{F4});
    EXPECT_EQ(value(target_of(part.doc, part[F3], bodies, outcomes)), std::optional<BodyId>(body(F1)));

    part.doc.sketches.erase(S2);
    EXPECT_EQ(error_text(target_of(part.doc, part[F3], bodies, outcomes)),
              "reference could not be resolved: sketch " + S2.debug() + " not found");
}

TEST(TargetBodyTest, LatestBodySkipsCurveBodies) {
    Part part;
    part.add(F1, Loft{}).add(F2, ImportedBody{}).add(F3, MoveCopyBody{}).add(F4, Knit{});
    part.doc.curve_bodies = {body(F5), body(F6)};
    for (const auto& bodies : {std::vector<BodyId>{}, std::vector<BodyId>{body(F5), body(F6)}}) {
        for (const auto& id : {F1, F2, F3, F4}) {
            EXPECT_EQ(value(target_of(part.doc, part[id], bodies, OutcomeBodies{})), std::optional<BodyId>{});
        }
    }
    const std::vector<BodyId> bodies{body(F6), body(F1), body(F5)};
    EXPECT_EQ(value(target_of(part.doc, part[F1], bodies, OutcomeBodies{})), std::optional<BodyId>(body(F1)));
    // An empty Move/Copy Body has no target; an empty Knit takes the latest body.
    EXPECT_EQ(value(target_of(part.doc, part[F3], bodies, OutcomeBodies{})), std::optional<BodyId>{});
    EXPECT_EQ(value(target_of(part.doc, part[F4], bodies, OutcomeBodies{})), std::optional<BodyId>(body(F1)));
}

TEST(TargetBodyTest, ReferencedFeatureErrors) {
    Part part;
    part.add(F1, BaseFlange{}, "Flange")
        .add(F2, with<EdgeFlange>([&](auto& k) { k.edge = ref_of(F1); }))
        .add(F3, with<Fillet>([&](auto& k) { k.edges = {ref_of(F1)}; }))
        .add(F4, with<Combine>([&](auto& k) { k.target_body = body(Missing); }))
        .add(F5, with<Thicken>([&](auto& k) { k.body = body(F6); }))
        .add(F6, Helix{});
    const auto outcomes = outcomes_with({{F1, body(F1)}, {F6, std::nullopt}});
    const std::vector<BodyId> bodies{body(F1)};

    EXPECT_EQ(error_text(target_of(part.doc, part[F4], bodies, outcomes)),
              "reference could not be resolved: referenced feature " + Missing.debug() + " does not exist");
    EXPECT_EQ(error_text(target_of(part.doc, part[F5], bodies, outcomes)),
              "reference could not be resolved: referenced feature '" + part[F6].name + "' has no rebuilt body");
    EXPECT_EQ(error_text(target_of(part.doc, part[F5], bodies, OutcomeBodies{})),
              "reference could not be resolved: referenced feature '" + part[F6].name + "' has no rebuilt body");

    // A face owner in an error state is refused although its old outcome still has a body;
    // an edge-owner target does not look at the status.
    part.node(F1).status = feature_status::Error{"boom"};
    EXPECT_EQ(error_text(target_of(part.doc, part[F3], bodies, outcomes)),
              "reference could not be resolved: referenced feature 'Flange' is in a rebuild error state");
    EXPECT_EQ(value(target_of(part.doc, part[F2], bodies, outcomes)), std::optional<BodyId>(body(F1)));

    part.node(F1).status = feature_status::Ok{};
    part.node(F1).suppressed = true;
    EXPECT_EQ(error_text(target_of(part.doc, part[F3], bodies, outcomes)),
              "reference could not be resolved: referenced feature 'Flange' is suppressed");
}

TEST(TargetBodyTest, FirstReferenceOrBodyField) {
    Part part;
    part.add(F2, BaseFlange{})
        .add(F5, BaseFlange{})
        .add(F1, with<Mirror>([&](auto& k) { k.target_body = body(F2); }))
        .add(F3, with<FaceFillet>([&](auto& k) { k.face_set2 = {ref_of(F2, TopoKind::Face)}; }))
        .add(F4, with<Mirror>([&](auto& k) {
                 k.features = {F5, F2};
             }));
    const auto outcomes = outcomes_with({{F2, body(F2)}, {F5, body(F5)}});
    const std::vector<BodyId> bodies{body(F2), body(F5)};
    // Mirror with a target body and no seeds builds on that body, yet may take the newest.
    EXPECT_EQ(value(target_of(part.doc, part[F1], bodies, outcomes)), std::optional<BodyId>(body(F2)));
    // FaceFillet without a first set takes the first face of the second.
    EXPECT_EQ(value(target_of(part.doc, part[F3], bodies, outcomes)), std::optional<BodyId>(body(F2)));
    EXPECT_EQ(value(target_of(part.doc, part[F4], bodies, outcomes)), std::optional<BodyId>(body(F5)));
    const auto plan = build_dependency_plan(part.doc, outcomes, std::vector<bool>(5, true));
    EXPECT_EQ(plan.fallback, (std::vector<bool>{false, false, true, true, false}));
}

TEST(ResultBodyTest, OwnIdTargetOrNone) {
    const BodyId target = body(F6);
    struct Case {
        FeatureDef def;
        std::optional<BodyId> with_target;
        std::optional<BodyId> without_target;
    };
    const std::vector<Case> cases{
        {BaseFlange{}, body(F1), body(F1)},
        {Loft{}, target, body(F1)},
        {boss(S1, true), target, body(F1)},
        {boss(S1, false), body(F1), body(F1)},
        {with<Revolve>([](auto& k) { k.cut = true; }), target, std::nullopt},
        {DeleteKeepBody{}, std::nullopt, std::nullopt},
        {Fillet{}, target, std::nullopt},
    };
    for (const auto& c : cases) {
        FeatureNode node;
        node.id = F1;
        node.def = c.def;
        EXPECT_EQ(result_body_id(node, target), c.with_target) << feature_kind_name(c.def);
        EXPECT_EQ(result_body_id(node, std::nullopt), c.without_target) << feature_kind_name(c.def);
    }
}

// ---- the plan ----------------------------------------------------------------------------

TEST(DependencyPlanTest, SelfEdgesAndEdgesToLaterDatums) {
    Part part;
    part.sketch(S1, plane_ref::Datum{F3});
    part.add(F1, ReferencePlane{plane_ref::Datum{F1}})
        .add(F2, boss(S1))
        .add(F3, ReferencePlane{xy()})
        .add(F4, with<Fillet>([&](auto& k) { k.edges = {ref_of(Missing)}; }));
    const auto plan = build_dependency_plan(part.doc, {}, {true, true, true, true});
    ASSERT_EQ(plan.feature_count, 4u);
    EXPECT_EQ(plan.dependencies[0], Ids{F1});
    // The later datum waits for the feature that uses it; ids naming nothing are dropped.
    EXPECT_EQ(plan.dependencies[1], Ids{});
    EXPECT_EQ(plan.dependencies[2], Ids{F2});
    // A target that does not resolve predicts no body and adds no writer.
    EXPECT_EQ(plan.dependencies[3], Ids{});
    EXPECT_EQ(plan.predicted_outcomes.at(F4).body_id, std::nullopt);
    EXPECT_EQ(plan.predicted_outcomes.at(F2).body_id, body(F2));
}

TEST(DependencyPlanTest, BodyWritersCombineConsumersAndFallbackFeatures) {
    // F1 and F2 make two bodies, F3 fillets the tool body, F4 combines, F5 lofts onto the newest.
    Part part;
    part.sketch(S1, xy());
    part.add(F1, boss(S1, false))
        .add(F2, boss(S1, false))
        .add(F3, with<Fillet>([&](auto& k) { k.edges = {ref_of(F2)}; }))
        .add(F4, with<Combine>([&](auto& k) {
                 k.target_body = body(F1);
                 k.tool_bodies = {body(F2)};
             }))
        .add(F5, Loft{})
        .add(F6, with<Chamfer>([&](auto& k) { k.edges = {ref_of(F2)}; }));
    const auto plan = build_dependency_plan(part.doc, {}, std::vector<bool>(6, true));

    EXPECT_EQ(plan.dependencies[0], Ids{});
    EXPECT_EQ(plan.dependencies[1], Ids{});
    // The fillet waits for the body's maker; the Combine, which consumes that body, waits for
    // the fillet (consumer edge).
    EXPECT_EQ(plan.dependencies[2], (Ids{F2, F2}));
    // It also waits for the last writers of its target and tool bodies.
    EXPECT_EQ(plan.dependencies[3], (Ids{F3, F3, F1, F2, F1, F3}));
    // The loft builds on the newest body: it waits for every body maker and consumer before it.
    EXPECT_TRUE(plan.fallback[4]);
    EXPECT_EQ(plan.dependencies[4], (Ids{F1, F2, F4}));
    // A later user of the consumed body waits for the Combine and finds its body gone.
    EXPECT_EQ(plan.dependencies[5], (Ids{F2, F4}));

    EXPECT_EQ(plan.predicted_outcomes.at(F1).body_id, body(F1));
    EXPECT_EQ(plan.predicted_outcomes.at(F2).body_id, std::nullopt);  // consumed
    EXPECT_EQ(plan.predicted_outcomes.at(F3).body_id, body(F2));      // only the consumed body's maker is cleared
    EXPECT_EQ(plan.predicted_outcomes.at(F4).body_id, body(F1));
    EXPECT_EQ(plan.predicted_outcomes.at(F5).body_id, body(F1));
    EXPECT_EQ(plan.predicted_outcomes.at(F6).body_id, std::nullopt);  // no rebuilt body: no prediction
}

TEST(DependencyPlanTest, FeaturesNotBuiltContributeTheirRecordedBodies) {
    Part part;
    part.sketch(S1, xy());
    part.add(F1, boss(S1, false)).add(F2, boss(S1, false)).add(F3, Loft{}).add(F4, with<Shell>([&](auto& k) {
                                                                                   k.faces = {
                                                                                       ref_of(F2, TopoKind::Face)};
                                                                               }));
    // F1 kept its outcome with a shape; F2's outcome lost its shape, so its body is not live.
    OutcomeBodies outcomes;
    outcomes[F1] = OutcomeBody{body(F1), true};
    outcomes[F2] = OutcomeBody{body(F2), false};
    const auto plan = build_dependency_plan(part.doc, outcomes, {false, false, true, true});
    EXPECT_EQ(plan.dependencies[0], Ids{});
    EXPECT_FALSE(plan.fallback[0]);
    EXPECT_EQ(plan.predicted_outcomes.at(F1).body_id, body(F1));
    EXPECT_EQ(plan.predicted_outcomes.at(F2).body_id, body(F2));
    // The loft lands on F1's body, the only live one; nothing built in this pass came before it.
    EXPECT_EQ(plan.predicted_outcomes.at(F3).body_id, body(F1));
    EXPECT_EQ(plan.dependencies[2], Ids{});
    // The shell resolves its face owner's recorded body; its last writer is F2 itself.
    EXPECT_EQ(plan.dependencies[3], (Ids{F2, F2}));
    EXPECT_EQ(plan.predicted_outcomes.at(F4).body_id, body(F2));
}

// ---- dependants ----------------------------------------------------------------------------

TEST(DependentFeaturesTest, ChainsSharedDependenciesAndCycles) {
    Part part;
    part.add(F1, BaseFlange{})
        .add(F2, with<EdgeFlange>([&](auto& k) { k.edge = ref_of(F1); }))
        .add(F3, with<Hem>([&](auto& k) { k.edge = ref_of(F2); }))
        .add(F4, with<Jog>([&](auto& k) { k.edge = ref_of(F1); }))
        // F5 and F6 depend on each other and on nothing else.
        .add(F5, with<Thicken>([&](auto& k) { k.body = body(F6); }))
        .add(F6, with<Thicken>([&](auto& k) { k.body = body(F5); }));
    EXPECT_EQ(dependent_features(part.doc, F1), (Ids{F2, F3, F4}));
    // F3 and F4 only share F1 with F2.
    EXPECT_EQ(dependent_features(part.doc, F2), Ids{F3});
    EXPECT_EQ(dependent_features(part.doc, F3), Ids{});
    // On a cycle a feature is never its own dependant.
    EXPECT_EQ(dependent_features(part.doc, F5), Ids{F6});
    EXPECT_EQ(dependent_features(part.doc, Missing), Ids{});

    DependencyMap map{{F5, {F6}}, {F6, {F5}}, {F2, {F1}}};
    std::unordered_set<FeatureId> visited;
    EXPECT_FALSE(feature_depends_on(F5, F1, map, visited));
    visited.clear();
    EXPECT_TRUE(feature_depends_on(F2, F1, map, visited));
}

}  // namespace
}  // namespace cad
