// The parallel pass: waves of ready features on worker threads, what each worker may see, the
// fall back to the sequential pass, and that the outcome is the sequential pass's.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <set>
#include <stdexcept>
#include <thread>

#include "document/rebuild_waves.h"
#include "geometry/null_kernel.h"
#include "rebuild_engine_fixtures.h"

namespace cad::test {
namespace {

using namespace std::chrono_literals;

// Adds the means to tell which pass ran. The sequential pass builds on the calling thread and the
// parallel one on worker threads, so the thread recorded with each builder call gives the answer.
class RebuildWaves : public RebuildEngine {
public:
    std::size_t chunk = rebuild_chunk_size(std::thread::hardware_concurrency());

    // The system may give the id of a finished thread to a new one, so the size of this set is a
    // lower bound on the threads used, not a count of them.
    std::set<std::thread::id> worker_threads() const {
        std::set<std::thread::id> out;
        for (const auto& call : builder.calls()) out.insert(call.thread);
        return out;
    }
    // False when no build was recorded, since the set is then empty; a pass that built nothing
    // cannot meet this check.
    bool all_on_this_thread() const {
        const auto threads = worker_threads();
        return threads.size() == 1 && *threads.begin() == std::this_thread::get_id();
    }
};

TEST(RebuildChunkSize, FollowsTheAvailableParallelism) {
    struct Case {
        unsigned available;
        std::size_t chunk;
    };
    // hardware_concurrency may return 0 when the number is unknown, and that gives 4. A single
    // thread is raised to 2; the larger numbers here are taken as they are, 64 included.
    for (const Case& c : {Case{0, 4}, Case{1, 2}, Case{2, 2}, Case{3, 3}, Case{8, 8}, Case{64, 64}}) {
        EXPECT_EQ(rebuild_chunk_size(c.available), c.chunk) << c.available;
    }
}

TEST_F(RebuildWaves, IndependentBodiesBuildConcurrentlyAndRecordInHistoryOrder) {
    // More features than one chunk holds; later features finish first.
    const std::size_t n = chunk + 3;
    std::vector<FeatureId> ids;
    for (std::size_t i = 0; i < n; ++i) {
        ids.push_back(boss("Boss" + std::to_string(i + 1)));
        builder.scripts[ids.back()].delay = std::chrono::microseconds(40000 - 1000 * static_cast<long>(i));
    }
    // The failures sit at the second place and at the very end, so they fall into different
    // chunks. The report must list them in history order.
    builder.scripts[ids[1]].failure = "first failure";
    builder.scripts[ids[n - 1]].failure = "last failure";
    const RebuildReport report = parallel();

    EXPECT_GT(builder.max_concurrency(), 1);
    EXPECT_LE(static_cast<std::size_t>(builder.max_concurrency()), chunk);
    EXPECT_FALSE(worker_threads().contains(std::this_thread::get_id()));
    // A failed feature does not count as executed, and it leaves no body, which is why the loop
    // below leaves out the same two positions.
    EXPECT_EQ(report.executed, n - 2);
    ASSERT_EQ(report.errors.size(), 2u);
    EXPECT_EQ(report.errors[0].feature, ids[1]);
    EXPECT_EQ(report.errors[1].feature, ids[n - 1]);
    std::vector<BodyId> expected;
    for (std::size_t i = 0; i < n; ++i)
        if (i != 1 && i != n - 1) expected.push_back(body_id_of(ids[i]));
    EXPECT_EQ(live_bodies(), expected);
}

TEST_F(RebuildWaves, WorkersSeeOnlyOutcomesBeforeThem) {
    const FeatureId a = boss("A");
    const FeatureId b = fillet("B", a);
    const FeatureId c = boss("C");
    const FeatureId d = fillet("D", c);
    for (const auto& id : {a, b, c, d}) builder.scripts[id].delay = 5ms;
    parallel();
    // Wave 1 builds A and C, wave 2 builds B and D; B lies before C, so it must not see C.
    std::map<FeatureId, std::vector<FeatureId>> seen;
    for (const auto& call : builder.calls()) seen[call.feature] = call.visible;
    auto sorted = [](std::vector<FeatureId> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    EXPECT_EQ(seen.at(a), std::vector<FeatureId>{});
    EXPECT_EQ(seen.at(c), std::vector<FeatureId>{});
    EXPECT_EQ(seen.at(b), std::vector<FeatureId>{a});
    // B lies before D as well, but it is built in the same wave, so its outcome is not yet there
    // for D to see.
    EXPECT_EQ(seen.at(d), sorted({a, c}));
}

TEST_F(RebuildWaves, JobSnapshotHidesWhatThisPassRecordedAtOrAfterThePosition) {
    const FeatureId a = boss("A");
    const FeatureId b = boss("B");
    const FeatureId c = boss("C");
    const FeatureId ghost = FeatureId::new_id();  // an outcome of a feature no longer in the history
    const auto history_index = feature_positions(doc.features);
    FeatureOutcomes base;
    base[b] = FeatureOutcome{};
    base[b].refs_direct = 1;  // as it was when the base was taken
    state.outcomes[a] = FeatureOutcome{};
    state.outcomes[b] = FeatureOutcome{};
    state.outcomes[b].refs_direct = 2;
    state.outcomes[c] = FeatureOutcome{};
    state.outcomes[ghost] = FeatureOutcome{};
    const std::unordered_set<FeatureId> done{a, b, c, ghost};

    struct Case {
        std::size_t p;
        std::set<FeatureId> keys;
        std::uint32_t b_refs;
    };
    // An outcome done in this pass shows when its position is below p; otherwise the one in base
    // takes its place, if there is one. At p = 1, A at 0 shows, B at 1 falls back to base with 1,
    // and C at 2 has no base entry and is missing. At p = 2, B shows with its new 2. The ghost is
    // done but has no position, so it shows in none of the cases.
    for (const Case& k : {Case{0, {b}, 1}, Case{1, {a, b}, 1}, Case{2, {a, b}, 2}, Case{3, {a, b, c}, 2}}) {
        SCOPED_TRACE(k.p);
        const FeatureOutcomes snapshot = job_outcome_snapshot(state, base, done, history_index, k.p);
        std::set<FeatureId> keys;
        for (const auto& [id, outcome] : snapshot) keys.insert(id);
        EXPECT_EQ(keys, k.keys);
        EXPECT_EQ(snapshot.at(b).refs_direct, k.b_refs);
    }
    // Outcomes of features not done in this pass are always visible.
    const FeatureOutcomes fresh = job_outcome_snapshot(state, base, {}, history_index, 0);
    EXPECT_EQ(fresh.size(), 4u);
}

TEST_F(RebuildWaves, BodyListEditorsOrNoParallelismMeanTheSequentialPass) {
    struct Case {
        const char* name;
        std::function<void(RebuildWaves&)> arrange;
        bool parallel_allowed;
    };
    // Either kind of body list feature is enough, even a suppressed one. The last case has neither
    // and turns parallel work off by the flag alone.
    const std::vector<Case> cases{
        {"suppressed move/copy body",
         [](RebuildWaves& t) {
             const FeatureId m = t.add("Move1", MoveCopyBody{});
             find_feature(t.doc, m)->suppressed = true;
         },
         true},
        {"delete/keep body", [](RebuildWaves& t) { t.add("Delete1", DeleteKeepBody{}); }, true},
        {"parallel not allowed", [](RebuildWaves&) {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc = new_part_document("Part1");
        state = new_rebuild_state();
        builder.clear_calls();
        // Four independent bodies of 2 ms each could overlap on workers if the parallel pass were
        // taken, so a concurrency of 1 says something.
        for (int i = 0; i < 4; ++i) builder.scripts[boss("Boss" + std::to_string(i))].delay = 2ms;
        c.arrange(*this);
        rebuild_document(doc, *kernel, builder, state, c.parallel_allowed);
        EXPECT_TRUE(all_on_this_thread());
        EXPECT_EQ(builder.max_concurrency(), 1);
    }
}

TEST_F(RebuildWaves, PlanCycleFallsBackToTheSequentialPass) {
    boss("A");
    boss("B");
    const FeatureId self = add("Plane1", ReferencePlane{});
    // A feature has to exist before its id can be named, so the plane is added first and then
    // defined on itself. Waiting for itself, it would never become ready in a wave.
    find_feature(doc, self)->def = ReferencePlane{plane_ref::Datum{self}};
    builder.scripts[self].pass_input = true;
    const RebuildReport report = parallel();
    EXPECT_TRUE(all_on_this_thread());
    EXPECT_EQ(report.executed, 3u);
}

TEST_F(RebuildWaves, CycleTestHoldsOnlyActiveFeaturesAsSettled) {
    const FeatureId a = boss("A");
    const FeatureId b = fillet("B", a);
    boss("C");
    // Indexed by history position, as the plan is. A needs no build and so counts as settled from
    // the start; that lets B settle, and B then lets C settle.
    std::vector<bool> needs_build{false, true, true};
    DependencyPlan plan;
    plan.feature_count = 3;
    plan.dependencies = {{}, {a}, {b}};
    plan.fallback = {false, false, false};
    EXPECT_FALSE(plan_has_cycle(doc, plan, needs_build));
    // A suppressed dependency never settles.
    find_feature(doc, a)->suppressed = true;
    EXPECT_TRUE(plan_has_cycle(doc, plan, needs_build));
    find_feature(doc, a)->suppressed = false;
    // Nor does one at or after the rollback bar.
    plan.dependencies = {{}, {}, {b}};
    // Only position 0 is now active. B at 1 needs no build, but behind the bar it does not count
    // as settled, so C waits for it in vain.
    doc.rollback_index = 1;
    EXPECT_TRUE(plan_has_cycle(doc, plan, {false, false, true}));
}

TEST_F(RebuildWaves, EmptyAndFullyReusedParts) {
    const RebuildReport empty = parallel();
    EXPECT_EQ(empty.executed, 0u);
    EXPECT_EQ(empty.skipped, 0u);
    EXPECT_TRUE(state.bodies.empty());

    const FeatureId a = boss("A");
    fillet("B", a);
    const FeatureId c = boss("C");
    parallel();
    builder.clear_calls();
    const RebuildReport again = parallel();
    EXPECT_EQ(again.executed, 0u);
    EXPECT_EQ(again.skipped, 3u);
    EXPECT_EQ(builder.call_count(), 0u);
    // The bodies are still there after a pass without a build call. B works on A's body and keeps
    // its id, so three features leave two bodies.
    EXPECT_EQ(live_bodies(), (std::vector<BodyId>{body_id_of(a), body_id_of(c)}));
}

TEST_F(RebuildWaves, KernelWithoutConcurrentBuildsSerialisesTheWorkers) {
    auto null = std::make_shared<CountingKernel>(std::make_shared<NullKernel>());
    // The handler below may run on different worker threads, so the counter is atomic. Each call
    // gets a handle of its own without asking the kernel for a shape.
    std::atomic<std::uint64_t> next{1000};
    builder.fallback.answer = [&](const FeatureBuildContext&, const FeatureNode&) -> FeatureBuildResult {
        std::this_thread::sleep_for(3ms);
        FeatureBuildOutput out;
        out.body = ShapeHandle(next++);
        return out;
    };
    for (int i = 0; i < 6; ++i) boss("Boss" + std::to_string(i));
    const RebuildReport report = rebuild_part(doc, *null, builder, state);
    EXPECT_EQ(report.executed, 6u);
    EXPECT_EQ(builder.max_concurrency(), 1);
    // This tells serialised workers from the sequential pass, which would also show a concurrency
    // of 1.
    EXPECT_FALSE(worker_threads().contains(std::this_thread::get_id()));
}

// G's edge now names a feature that is gone: it fails while F, before it in the same wave, is
// built again. What G built on in the rebuild before is not passed on over F's new shape.
TEST_F(RebuildWaves, AFailedTargetPassesNothingOnOverTheFeaturesBefore) {
    const FeatureId a = boss("A");
    const FeatureId f = fillet("F", a);
    const FeatureId g = fillet("G", a);
    const FeatureId h = fillet("H", f);
    parallel();
    const ShapeHandle old = *state.outcomes.at(g).body;
    // Put in by hand, so that the check below can show that a failing feature loses its mesh.
    state.meshes[g] = BodyMesh{};

    std::get<Fillet>(find_feature(doc, g)->def).edges = {ref_of(FeatureId::new_id())};
    invalidate_features_from(doc, f);
    builder.clear_calls();
    const RebuildReport report = parallel();
    ASSERT_EQ(report.errors.size(), 1u);
    EXPECT_EQ(report.errors[0].feature, g);
    EXPECT_EQ(state.outcomes.at(g), FeatureOutcome{});
    EXPECT_FALSE(state.meshes.contains(g));
    const ShapeHandle made = *state.outcomes.at(f).body;
    EXPECT_NE(made, old);
    const auto calls = builder.calls();
    const auto built_h = std::ranges::find_if(calls, [&](const BuildCall& c) { return c.feature == h; });
    ASSERT_NE(built_h, calls.end());
    // H comes after G in the history but names F. It must get F's new shape, not the old one that
    // G had left on the same body.
    EXPECT_EQ(built_h->input, made);
    EXPECT_EQ(live_bodies(), std::vector<BodyId>{body_id_of(a)});
    EXPECT_EQ(state.bodies[0].shape, *state.outcomes.at(h).body);
}

TEST_F(RebuildWaves, WeldmentMembersAreEntriesOfTheirOwnIds) {
    const FeatureId w = add("Weldment1", Weldment{});
    builder.scripts[w].extra_boxes = 2;
    const FeatureId b = boss("B");
    parallel();
    // The weldment's first shape keeps the feature's own body id; the two extra ones get member
    // ids counted from 1 and stand right after it, before B.
    EXPECT_EQ(live_bodies(), (std::vector<BodyId>{body_id_of(w), weldment_member_body_id(w, 1),
                                                  weldment_member_body_id(w, 2), body_id_of(b)}));
}

// The same part rebuilt by both passes, from scratch and after edits, ends in the same report,
// statuses, outcomes and bodies.
TEST_F(RebuildWaves, ParallelPassEqualsTheSequentialPass) {
    const FeatureId a = boss("A");
    const FeatureId b = fillet("B", a);
    const FeatureId c = boss("C");
    const FeatureId d = fillet("D", c);
    const FeatureId e = boss("E");
    combine("Combine1", a, {e});
    passthrough("Same1", a);
    const FeatureId w = add("Weldment1", Weldment{});
    // The id names no feature, and the next fillet targets D, which is scripted to fail, so the
    // passes are compared on broken references and failures too.
    fillet("Dangling", FeatureId::new_id());
    fillet("OnFailed", d);
    const FeatureId last = fillet("Last", a);
    builder.scripts[w].extra_boxes = 2;
    builder.scripts[d].failure = "too big";
    for (auto& [id, script] : builder.scripts) script.delay = 1ms;

    // A copy keeps the feature ids, so results can be matched id by id. State and builder are
    // separate, because each pass writes to its own; the kernel is shared.
    Document doc2 = doc;
    RebuildState state2 = new_rebuild_state();
    ScriptedBuilder builder2;
    builder2.scripts = builder.scripts;

    // Shape handles are not compared, since each pass makes its own shapes in the shared kernel.
    // What must agree is whether a body is there, how many extra shapes there are, and the
    // topology by value.
    auto compare = [&](const RebuildReport& p, const RebuildReport& s) {
        EXPECT_EQ(p.errors, s.errors);
        EXPECT_EQ(p.executed, s.executed);
        EXPECT_EQ(p.skipped, s.skipped);
        EXPECT_EQ(p.equation_errors, s.equation_errors);
        EXPECT_EQ(p.sketch_problems, s.sketch_problems);
        EXPECT_EQ(statuses(doc), statuses(doc2));
        EXPECT_EQ(doc.features_to_rebuild, doc2.features_to_rebuild);
        ASSERT_EQ(state.outcomes.size(), state2.outcomes.size());
        for (const auto& [id, o] : state.outcomes) {
            const FeatureOutcome& o2 = state2.outcomes.at(id);
            EXPECT_EQ(o.body_id, o2.body_id) << id.debug();
            EXPECT_EQ(o.body.has_value(), o2.body.has_value()) << id.debug();
            EXPECT_EQ(o.extra_shapes.size(), o2.extra_shapes.size()) << id.debug();
            EXPECT_EQ(o.topology == nullptr, o2.topology == nullptr) << id.debug();
            if (o.topology && o2.topology) {
                EXPECT_EQ(*o.topology, *o2.topology) << id.debug();
            }
        }
        std::vector<BodyId> bodies2;
        for (const auto& entry : state2.bodies) bodies2.push_back(entry.body);
        EXPECT_EQ(live_bodies(), bodies2);
    };
    {
        SCOPED_TRACE("first build");
        const RebuildReport p = parallel();
        const RebuildReport s = rebuild_part_sequential(doc2, *kernel, builder2, state2);
        // Without this check the test could pass with both sides building on the calling thread.
        EXPECT_GT(worker_threads().size(), 1u);
        compare(p, s);
    }
    for (const FeatureId& edited : {last, c, b, a}) {
        SCOPED_TRACE(position(edited));
        doc.features_to_rebuild.insert(edited);
        doc2.features_to_rebuild.insert(edited);
        const RebuildReport p = parallel();
        const RebuildReport s = rebuild_part_sequential(doc2, *kernel, builder2, state2);
        compare(p, s);
    }
}

TEST(RebuildStall, LinesNameEveryPendingFeature) {
    StalledFeature s;
    s.position = 3;
    s.name = "Fillet1";
    s.fallback = true;
    // The first four bytes make the eight digits shown, ab cd ef 01 as abcdef01; the rest of the
    // id is not printed.
    s.missing = {FeatureId(UuidBytes{0xab, 0xcd, 0xef, 0x01, 0x23, 0x45, 0x67, 0x89})};
    EXPECT_EQ(stall_line(s),
              "STALL: pending idx 3 (Fillet1) fallback=true missing=[FeatureId(abcdef01)] fold_last=None "
              "last_writer=None writer_done=false");
    s.missing.clear();
    s.fold_last = BodyId(UuidBytes{0x12, 0x34, 0x56, 0x78});
    s.last_writer = FeatureId(UuidBytes{0x9a, 0xbc, 0xde, 0xf0});
    s.writer_done = true;
    EXPECT_EQ(stall_line(s),
              "STALL: pending idx 3 (Fillet1) fallback=true missing=[] fold_last=Some(BodyId(12345678)) "
              "last_writer=Some(FeatureId(9abcdef0)) writer_done=true");
}

TEST(RebuildStallDeathTest, PrintsTheLinesThenStops) {
    // This style runs the test binary again for the child process instead of going on from a fork,
    // which matters where other threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    StalledFeature a;
    a.position = 1;
    a.name = "A";
    StalledFeature b;
    b.position = 2;
    b.name = "B";
    const std::vector<StalledFeature> stalled{a, b};
    // The text is a regular expression matched against stderr, hence the escaped brackets. The two
    // stall lines must come in the order given and before the final message; the loose part in the
    // middle skips the rest of B's line.
    EXPECT_DEATH(stop_stalled_rebuild(stalled),
                 "STALL: pending idx 1 \\(A\\) fallback=false missing=\\[\\] fold_last=None last_writer=None "
                 "writer_done=false\nSTALL: pending idx 2 \\(B\\)(.|\n)*parallel rebuild wave stalled; "
                 "plan_has_cycle must have missed a cycle");
}

using RebuildWavesDeathTest = RebuildWaves;

// The alias gives the fixture a suite name ending in DeathTest, and googletest runs such suites
// before the others.
TEST_F(RebuildWavesDeathTest, WorkerThatThrowsStopsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    boss("A");
    const FeatureId b = boss("B");
    // A scripted failure would be an ordinary error in the report; an exception out of a handler
    // ends the whole process instead.
    builder.scripts[b].answer = [](const FeatureBuildContext&, const FeatureNode&) -> FeatureBuildResult {
        throw std::runtime_error("handler bug");
    };
    EXPECT_DEATH(parallel(), "rebuild worker thread panicked");
}

}  // namespace
}  // namespace cad::test
