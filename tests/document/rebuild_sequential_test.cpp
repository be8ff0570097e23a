// The sequential pass: reuse of a leading run of the history, the live-body list, failures
// that pass a shape on, and the log events of a pass.

#include <gtest/gtest.h>

#include <spdlog/sinks/ringbuffer_sink.h>

#include <chrono>
#include <string>
#include <thread>

#include "cad_core/log.h"
#include "document/rebuild_sequential.h"
#include "rebuild_engine_fixtures.h"

namespace cad::test {
namespace {

using RebuildSequential = RebuildEngine;

// The first pass starts with no outcomes, so all four features are built. The second finds nothing
// queued and every outcome usable, so it replays them: the bodies come back with the same ids and
// shapes, without a call to the builder or the kernel.
TEST_F(RebuildSequential, UnchangedPartReusesEveryOutcomeAndRebuildsTheBodyList) {
    const FeatureId a = boss("Boss1");
    fillet("Fillet1", a);
    const FeatureId c = boss("Boss2");
    passthrough("Same1", c);
    const RebuildReport first = sequential();
    EXPECT_EQ(first.executed, 4u);
    EXPECT_EQ(first.skipped, 0u);
    EXPECT_TRUE(first.errors.empty());
    EXPECT_EQ(live_bodies(), (std::vector<BodyId>{body_id_of(a), body_id_of(c)}));
    EXPECT_EQ(statuses(doc), (std::vector<std::string>{"Ok", "Ok", "Ok", "Ok"}));
    EXPECT_TRUE(doc.features_to_rebuild.empty());

    // A copy, because the next pass replaces the list in state and both versions are compared
    // below.
    const auto bodies_before = state.bodies;
    // The kernel's counter runs on through both passes, so it is compared with this value and not
    // with zero; the builder's calls are cleared instead.
    const std::size_t kernel_calls = kernel->total_calls();
    builder.clear_calls();
    const RebuildReport again = sequential();
    EXPECT_EQ(again.executed, 0u);
    EXPECT_EQ(again.skipped, 4u);
    EXPECT_EQ(builder.call_count(), 0u);
    EXPECT_EQ(kernel->total_calls(), kernel_calls);
    ASSERT_EQ(state.bodies.size(), bodies_before.size());
    for (std::size_t i = 0; i < state.bodies.size(); ++i) {
        EXPECT_EQ(state.bodies[i].body, bodies_before[i].body);
        EXPECT_EQ(state.bodies[i].shape, bodies_before[i].shape);
        EXPECT_NE(state.bodies[i].key, bodies_before[i].key);  // entries are made anew
    }
    // body_shapes has to stay parallel to bodies: the same shapes in the same order.
    EXPECT_EQ(state.body_shapes, (std::vector<ShapeHandle>{state.bodies[0].shape, state.bodies[1].shape}));
}

// Reuse covers a leading run of the history and ends at the first queued feature. With C queued (k
// = 2), A and B are skipped, and C and D are built.
TEST_F(RebuildSequential, FirstDirtyFeatureStartsTheBuild) {
    const FeatureId a = boss("A");
    const FeatureId b = fillet("B", a);
    const FeatureId c = boss("C");
    const FeatureId d = fillet("D", c);
    const std::vector<FeatureId> ids{a, b, c, d};
    const std::vector<std::string> names{"A", "B", "C", "D"};
    sequential();
    for (std::size_t k = 0; k < ids.size(); ++k) {
        SCOPED_TRACE(k);
        builder.clear_calls();
        // Just the one feature is queued, none of its followers, so building the rest is up to the
        // pass. Each round relies on the round before having brought all outcomes back and emptied
        // the queue.
        doc.features_to_rebuild.insert(ids[k]);
        const RebuildReport report = sequential();
        EXPECT_EQ(report.skipped, k);
        EXPECT_EQ(report.executed, ids.size() - k);
        // Not only the dirty feature: everything after it is built too.
        EXPECT_EQ(builder.built_names(), std::vector<std::string>(names.begin() + static_cast<long>(k), names.end()));
        EXPECT_TRUE(doc.features_to_rebuild.empty());
    }
}

// An outcome can be reused if the body it names was created at or before its feature. Nothing is
// queued here, so the outcome alone has to end the reuse.
TEST_F(RebuildSequential, OutcomeNamingALaterOrMissingBodyIsNotReused) {
    const FeatureId a = boss("A");
    const FeatureId b = fillet("B", a);
    const FeatureId c = boss("C");
    sequential();

    // As after a reorder: B's outcome names the body of a feature below it.
    state.outcomes.at(b).body_id = body_id_of(c);
    // C creates its body after B's place in the history, so replaying B would refer to a body not
    // yet in the list. A is still reused; B and all after it are built.
    builder.clear_calls();
    sequential();
    EXPECT_EQ(builder.built_names(), (std::vector<std::string>{"B", "C"}));
    // Building B writes its outcome anew, with the body its edge resolves to, which is A's.
    EXPECT_EQ(state.outcomes.at(b).body_id, body_id_of(a));

    // A body whose creator left the history.
    state.outcomes.at(b).body_id = BodyId::new_id();
    builder.clear_calls();
    sequential();
    EXPECT_EQ(builder.built_names(), (std::vector<std::string>{"B", "C"}));
}

// Suppressing a built feature removes its outcome, mesh and bend records, and ends the reuse
// there. A and B both get a mesh and a bend first, to show that the removal is limited to B.
TEST_F(RebuildSequential, SuppressedFeatureLosesItsRecordsAndTheRestIsBuilt) {
    const FeatureId a = boss("A");
    const FeatureId b = fillet("B", a);
    boss("C");
    sequential();
    state.meshes[b] = BodyMesh{};
    state.meshes[a] = BodyMesh{};
    doc.bends.push_back(with<BendRecord>([&](BendRecord& r) { r.feature = b; }));
    doc.bends.push_back(with<BendRecord>([&](BendRecord& r) { r.feature = a; }));

    find_feature(doc, b)->suppressed = true;
    builder.clear_calls();
    const RebuildReport report = sequential();
    EXPECT_EQ(builder.built_names(), std::vector<std::string>{"C"});
    // The one skipped feature is A. Suppressed B counts as neither reused nor built.
    EXPECT_EQ(report.skipped, 1u);
    EXPECT_EQ(status_of(doc, b), "Suppressed");
    EXPECT_FALSE(state.outcomes.contains(b));
    EXPECT_FALSE(state.meshes.contains(b));
    EXPECT_TRUE(state.meshes.contains(a));  // reused features keep their meshes
    ASSERT_EQ(doc.bends.size(), 1u);
    EXPECT_EQ(doc.bends[0].feature, a);

    // Suppressed without an outcome: nothing after it needs building.
    builder.clear_calls();
    // B's outcome went in the pass before, and C was built without B then, so C's outcome already
    // fits the history and can be reused across the suppressed feature.
    EXPECT_EQ(sequential().executed, 0u);
    EXPECT_EQ(builder.call_count(), 0u);
}

TEST_F(RebuildSequential, PassOnItsOwnDropsNewlyInactiveFeatures) {
    // The pass itself (without the reuse step before it) sees the suppressed feature's outcome.
    const FeatureId a = boss("A");
    const FeatureId b = boss("B");
    const FeatureId c = fillet("C", a);
    sequential();
    find_feature(doc, b)->suppressed = true;
    doc.sheet_bodies.insert(body_id_of(b));
    builder.clear_calls();
    // Called directly, so nothing has queued C or dropped B's outcome beforehand. C rounds A's
    // body and does not depend on B, yet it is built: reuse ends by position in the history, not
    // by dependency.
    const RebuildReport report = rebuild_sequential(doc, *kernel, builder, state, std::chrono::steady_clock::now());
    EXPECT_EQ(builder.built_names(), std::vector<std::string>{"C"});
    EXPECT_EQ(report.skipped, 1u);
    EXPECT_FALSE(state.outcomes.contains(b));
    EXPECT_EQ(live_bodies(), std::vector<BodyId>{body_id_of(a)});
    EXPECT_EQ(state.outcomes.at(c).body_id, body_id_of(a));
}

TEST_F(RebuildSequential, RolledBackFeaturesAreInactive) {
    const FeatureId a = boss("A");
    fillet("B", a);
    const FeatureId c = boss("C");
    const FeatureId d = fillet("D", c);
    sequential();
    // The index is the number of features that stay active: with 2, A and B are kept while C and D
    // count as suppressed. No active feature follows them, so nothing is built.
    doc.rollback_index = 2;
    const RebuildReport report = sequential();
    EXPECT_EQ(report.executed, 0u);
    EXPECT_EQ(report.skipped, 2u);
    EXPECT_EQ(statuses(doc), (std::vector<std::string>{"Ok", "Ok", "Suppressed", "Suppressed"}));
    EXPECT_FALSE(state.outcomes.contains(c));
    EXPECT_FALSE(state.outcomes.contains(d));
    EXPECT_EQ(live_bodies(), std::vector<BodyId>{body_id_of(a)});
}

// One outcome can stand for several bodies. The first shape goes under the feature's own body id,
// and extra_shapes[k] under member id k + 1, so extra_shapes[0] is bodies[2] with member 1. A
// replayed outcome must give the same entries as a built one.
TEST_F(RebuildSequential, WeldmentMembersAreEntriesOfTheirOwnIds) {
    const FeatureId a = boss("A");
    const FeatureId w = add("Weldment1", Weldment{});
    builder.scripts[w].extra_boxes = 3;
    for (int round = 0; round < 2; ++round) {  // built, then reused
        SCOPED_TRACE(round);
        sequential();
        EXPECT_EQ(live_bodies(), (std::vector<BodyId>{body_id_of(a), body_id_of(w), weldment_member_body_id(w, 1),
                                                      weldment_member_body_id(w, 2), weldment_member_body_id(w, 3)}));
        const FeatureOutcome& outcome = state.outcomes.at(w);
        ASSERT_EQ(outcome.extra_shapes.size(), 3u);
        EXPECT_EQ(state.bodies[1].shape, *outcome.body);
        for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(state.bodies[2 + k].shape, outcome.extra_shapes[k]);
    }
}

// Here the extra shape belongs to a body that already exists: the first moved body takes the
// outcome's main shape, the second takes extra_shapes[0]. Both replace the shape of their entry,
// so the list stays at two bodies and does not grow to three.
TEST_F(RebuildSequential, MoveWithoutCopiesUpdatesEveryMovedBody) {
    const FeatureId a = boss("A");
    const FeatureId b = boss("B");
    const FeatureId m = add("Move1", with<MoveCopyBody>([&](MoveCopyBody& k) {
                                k.bodies = {body_id_of(a), body_id_of(b)};
                            }));
    builder.scripts[m].extra_boxes = 1;
    sequential();
    const FeatureOutcome& moved = state.outcomes.at(m);
    EXPECT_EQ(moved.body_id, body_id_of(a));
    ASSERT_EQ(state.bodies.size(), 2u);
    EXPECT_EQ(state.bodies[0].body, body_id_of(a));
    EXPECT_EQ(state.bodies[0].shape, *moved.body);
    EXPECT_EQ(state.bodies[1].body, body_id_of(b));
    EXPECT_EQ(state.bodies[1].shape, moved.extra_shapes.at(0));
}

// A Combine consumes its tool body. The sheet mark and the mesh of B are set before the pass, so
// their absence afterwards shows that they are cleared along with the body.
TEST_F(RebuildSequential, CombinedToolBodiesStayGoneWhenThePrefixIsReused) {
    const FeatureId a = boss("A");
    const FeatureId b = boss("B");
    const FeatureId c = combine("Combine1", a, {b});
    doc.sheet_bodies.insert(body_id_of(b));
    state.meshes[b] = BodyMesh{};
    sequential();
    EXPECT_EQ(live_bodies(), std::vector<BodyId>{body_id_of(a)});
    // B keeps an outcome, but an emptied one without shape or body id.
    EXPECT_FALSE(state.outcomes.at(b).body.has_value());
    EXPECT_FALSE(state.outcomes.at(b).body_id.has_value());
    EXPECT_FALSE(state.meshes.contains(b));
    EXPECT_FALSE(doc.sheet_bodies.contains(body_id_of(b)));
    EXPECT_EQ(state.outcomes.at(c).body_id, body_id_of(a));

    // All three are reused, B included. Its emptied outcome adds no body when replayed, so the
    // consumed tool does not reappear.
    const RebuildReport again = sequential();
    EXPECT_EQ(again.skipped, 3u);
    EXPECT_EQ(live_bodies(), std::vector<BodyId>{body_id_of(a)});
}

// The body the boss made in the rebuild before is not shown under its error: a rebuild from
// scratch of the same part has no body, and neither has the part rebuilt on its last state.
TEST_F(RebuildSequential, FailureWithoutInputLeavesNoBody) {
    const FeatureId a = boss("A");
    const FeatureId b = fillet("B", a);
    sequential();
    state.meshes[a] = BodyMesh{};

    builder.scripts[a].failure = "no profile";
    doc.features_to_rebuild.insert(a);
    const RebuildReport report = sequential();
    ASSERT_EQ(report.errors.size(), 2u);  // A, and B whose edge owner failed
    EXPECT_EQ(report.errors[0].feature, a);
    EXPECT_EQ(report.errors[1].feature, b);
    EXPECT_EQ(report.errors[0].message, "feature " + a.debug() + " failed: no profile");
    EXPECT_EQ(status_of(doc, a), "Error:" + report.errors[0].message);
    // rfind with position 0 tests for a prefix: B has to be in error, whatever the text says.
    EXPECT_EQ(status_of(doc, b).rfind("Error:", 0), 0u);
    // The entries still exist, since at() would throw otherwise, but they hold neither a shape nor
    // a body id.
    EXPECT_EQ(state.outcomes.at(a), FeatureOutcome{});
    EXPECT_EQ(state.outcomes.at(b), FeatureOutcome{});
    EXPECT_FALSE(state.meshes.contains(a));
    EXPECT_TRUE(live_bodies().empty());

    RebuildState fresh = new_rebuild_state();
    // The fixture's passes work on state, so an empty one is swapped in to build the same failing
    // part from scratch, and swapped back at the end.
    std::swap(fresh, state);
    sequential();
    EXPECT_TRUE(live_bodies().empty());
    std::swap(fresh, state);
}

// B's target resolves and its build then fails, so B's outcome takes over the shape it was given.
// C goes on from that shape and ends Ok, leaving a single error.
TEST_F(RebuildSequential, FailedBuildPassesItsInputOn) {
    const FeatureId a = boss("A");
    const FeatureId b = fillet("B", a);
    const FeatureId c = fillet("C", a);
    builder.scripts[b].failure = "radius too large";
    const RebuildReport report = sequential();
    ASSERT_EQ(report.errors.size(), 1u);
    const ShapeHandle made = *state.outcomes.at(a).body;
    EXPECT_EQ(state.outcomes.at(b).body, made);
    EXPECT_EQ(state.outcomes.at(b).body_id, body_id_of(a));
    const auto calls = builder.calls();
    // The failed build of B counts as a call too, so C's is the third.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2].feature, c);
    EXPECT_EQ(calls[2].input, made);
    EXPECT_EQ(status_of(doc, c), "Ok");
}

// Unlike a failed build, a target that cannot be resolved gives the feature no input to pass on,
// so its outcome stays empty. The bodies made before it are left as they were.
TEST_F(RebuildSequential, ATargetFailureHoldsNothingAndLeavesTheBodiesBeforeIt) {
    const FeatureId a = boss("A");
    const FeatureId f = fillet("F", a);
    const FeatureId s =
        add("Surface1", with<OffsetSurface>([&](OffsetSurface& k) { k.face = ref_of(a, TopoKind::Face); }));
    sequential();
    EXPECT_TRUE(doc.surface_bodies.contains(body_id_of(s)));
    const ShapeHandle made = *state.outcomes.at(a).body;

    // The fillet's edge now names a feature that is gone: it holds no body, and A's body goes on
    // as A left it.
    std::get<Fillet>(find_feature(doc, f)->def).edges = {ref_of(FeatureId::new_id())};
    // The definition was changed directly, which queues nothing, so the fillet and what follows it
    // are marked here.
    invalidate_features_from(doc, f);
    const RebuildReport report = sequential();
    ASSERT_EQ(report.errors.size(), 1u);
    EXPECT_EQ(report.errors[0].feature, f);
    EXPECT_NE(report.errors[0].message.find("does not exist"), std::string::npos);
    EXPECT_EQ(state.outcomes.at(f), FeatureOutcome{});
    EXPECT_EQ(live_bodies(), (std::vector<BodyId>{body_id_of(a), body_id_of(s)}));
    EXPECT_EQ(state.bodies[0].shape, made);

    // The offset surface's face is on A, in error now: nothing passes through it either.
    builder.scripts[a].failure = "no profile";
    doc.features_to_rebuild.insert(a);
    const RebuildReport failed = sequential();
    // The errors follow the history: A, then F, whose edge still names the missing feature, then
    // the surface at index 2.
    ASSERT_EQ(failed.errors.size(), 3u);
    EXPECT_NE(failed.errors[2].message.find("rebuild error state"), std::string::npos);
    EXPECT_EQ(state.outcomes.at(s), FeatureOutcome{});
    EXPECT_FALSE(doc.surface_bodies.contains(body_id_of(s)));
}

TEST_F(RebuildSequential, LogsTheEventsOfAPass) {
    // Keeps the last 32 messages in memory, enough for the few events of this pass.
    auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(32);
    auto logger = log_target("document::rebuild");
    const auto level = logger->level();
    logger->sinks().push_back(sink);
    logger->set_level(spdlog::level::debug);

    const FeatureId a = boss("A");
    const FeatureId b = boss("B");
    fillet("C", b);
    builder.scripts[b].failure = "boom";
    sequential();
    // The sink added last is taken off and the level restored before any check, so an ASSERT that
    // leaves the test early cannot leave the logger changed.
    logger->sinks().pop_back();
    logger->set_level(level);

    const auto lines = sink->last_formatted();
    // Counts the lines whose message begins with the text, right after the bracket that closes the
    // logger's prefix. Comparing with 1 also catches an event logged twice.
    auto find = [&](const std::string& start) {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.find("] " + start) != std::string::npos; });
    };
    EXPECT_EQ(find("rebuilt feature=A ms="), 1);
    EXPECT_EQ(find("feature failed feature=B error=feature " + b.debug() + " failed: boom"), 1);
    // C's edge is on B, which failed without a body, so C fails at its target and is logged as
    // such, not as a failed build.
    EXPECT_EQ(find("body target resolution failed feature=C error=reference could not be resolved: "), 1);
    // The failed features B and C are counted under errors and not under executed, which leaves A
    // as the one executed.
    EXPECT_EQ(find("rebuild complete executed=1 skipped=0 errors=2 ms="), 1);
    const auto complete = std::find_if(lines.begin(), lines.end(),
                                       [](const std::string& l) { return l.find("rebuild complete") != l.npos; });
    ASSERT_NE(complete, lines.end());
    // The body count comes after the elapsed time, which varies, so it is looked up separately in
    // the same line. The one body is A's.
    EXPECT_NE(complete->find(" bodies=1"), std::string::npos) << *complete;
    (void)a;
}

}  // namespace
}  // namespace cad::test
