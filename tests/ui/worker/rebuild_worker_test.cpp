#include "ui/worker/rebuild_worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <numbers>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "document/feature_deps.h"
#include "document/history.h"
#include "document/part_edits.h"
#include "features/evaluator.h"
#include "geometry/occt/occt_kernel.h"
#include "geometry/profile.h"
#include "sketch/builders.h"
#include "support/counting_kernel.h"
#include "support/scripted_builder.h"
#include "ui/worker/background_job.h"
#include "ui/worker/worker_jobs.h"
#include "ui/worker/worker_mailbox.h"
#include "ui/worker_test_support.h"
#include "viewport/camera.h"

namespace cad::ui {
namespace {

using test::clip;
using test::CountingRepaint;
using test::Gate;
using test::next_result;
using test::result_generation;

// ---- the worker with a scripted rebuild --------------------------------------------------

// Documents name their request so the script can tell which one it was given.
RebuildRequest named_rebuild(std::uint64_t generation) {
    RebuildRequest r;
    r.document = new_part_document("gen" + std::to_string(generation));
    r.generation = generation;
    return r;
}

struct ScriptedRebuild {
    std::mutex mutex;
    std::vector<std::string> seen;
    Gate gate;
    bool hold_first = true;
    std::function<void(int call)> also;

    RebuildPartFunction function() {
        return [this](Document& document, GeometryKernel&, RebuildState&) {
            int call = 0;
            {
                std::lock_guard lock(mutex);
                seen.push_back(document.meta.name);
                call = static_cast<int>(seen.size());
            }
            if (hold_first && call == 1) gate.pass();
            if (also) also(call);
            return RebuildReport{};
        };
    }
    std::vector<std::string> calls() {
        std::lock_guard lock(mutex);
        return seen;
    }
};

std::shared_ptr<GeometryKernel> real_kernel() { return new_occt_kernel(); }

TEST(RebuildWorker, TwoRebuildsWhileBusyRunOnceWithTheSecondGeneration) {
    ScriptedRebuild script;
    RebuildWorker worker = spawn_rebuild_worker({real_kernel(), nullptr, script.function()});
    worker.submit_rebuild_box(named_rebuild(1));
    ASSERT_TRUE(script.gate.wait_for_arrivals(1));
    worker.submit_rebuild_box(named_rebuild(2));
    worker.submit_rebuild_box(named_rebuild(3));
    script.gate.open();

    std::vector<std::uint64_t> generations;
    for (int i = 0; i < 2; ++i) {
        auto r = next_result(worker);
        ASSERT_TRUE(r);
        ASSERT_TRUE(std::holds_alternative<RebuildResult>(*r));
        generations.push_back(result_generation(*r));
    }
    EXPECT_EQ(generations, (std::vector<std::uint64_t>{1, 3}));
    worker.shutdown();
    EXPECT_EQ(script.calls(), (std::vector<std::string>{"gen1", "gen3"}));
}

TEST(RebuildWorker, AJobThatThrowsIsReportedWithItsGenerationAndTheWorkerGoesOn) {
    ScriptedRebuild script;
    script.hold_first = false;
    script.also = [](int call) {
        if (call == 1) throw std::runtime_error("solver blew up");
    };
    RebuildWorker worker = spawn_rebuild_worker({real_kernel(), nullptr, script.function()});
    worker.submit_rebuild_box(named_rebuild(7));
    auto failed = next_result(worker);
    ASSERT_TRUE(failed);
    ASSERT_TRUE(std::holds_alternative<WorkerFailure>(*failed));
    const auto& failure = std::get<WorkerFailure>(*failed);
    EXPECT_EQ(failure.kind, WorkerRequestKind::Rebuild);
    EXPECT_EQ(failure.generation, 7u);
    EXPECT_EQ(failure.message, "solver blew up");

    worker.submit_rebuild_box(named_rebuild(8));
    auto next = next_result(worker);
    ASSERT_TRUE(next);
    EXPECT_TRUE(std::holds_alternative<RebuildResult>(*next));
    EXPECT_EQ(result_generation(*next), 8u);
    EXPECT_FALSE(worker.thread_failure());
}

TEST(RebuildWorker, WithoutABuilderARebuildIsAFailureNotASilentStop) {
    RebuildWorker worker = spawn_rebuild_worker({real_kernel(), nullptr, {}});
    worker.submit_rebuild_box(named_rebuild(1));
    auto r = next_result(worker);
    ASSERT_TRUE(r);
    ASSERT_TRUE(std::holds_alternative<WorkerFailure>(*r));
    EXPECT_EQ(std::get<WorkerFailure>(*r).generation, 1u);
}

TEST(RebuildWorker, ASectionClipWaitingBehindARebuildRunsRightAfterIt) {
    ScriptedRebuild script;
    RebuildWorker worker = spawn_rebuild_worker({real_kernel(), nullptr, script.function()});
    worker.submit_rebuild_box(named_rebuild(1));
    ASSERT_TRUE(script.gate.wait_for_arrivals(1));
    worker.submit_section_clip_request(clip(5));
    worker.submit_rebuild_box(named_rebuild(2));  // the clip stays behind it, not displaced
    script.gate.open();

    std::vector<std::pair<std::size_t, std::uint64_t>> order;
    for (int i = 0; i < 3; ++i) {
        auto r = next_result(worker);
        ASSERT_TRUE(r);
        order.emplace_back(r->index(), result_generation(*r));
        if (auto* c = std::get_if<SectionClipResult>(&*r)) {
            EXPECT_TRUE(c->outcomes.empty());
        }
    }
    EXPECT_EQ(order, (std::vector<std::pair<std::size_t, std::uint64_t>>{{0, 1}, {0, 2}, {3, 5}}));
}

TEST(RebuildWorker, DroppingTheHandleWhileBusyDropsWhatWaitsAndLeavesTheRunningJobToItsThread) {
    ScriptedRebuild script;
    auto repaint = std::make_shared<CountingRepaint>();
    {
        RebuildWorker worker = spawn_rebuild_worker({real_kernel(), nullptr, script.function()});
        worker.set_repaint_context(repaint);
        RebuildRequest first = named_rebuild(1);
        first.job = std::make_shared<JobControl>();
        const JobHandle running = first.job;
        worker.submit_rebuild_box(std::move(first));
        ASSERT_TRUE(script.gate.wait_for_arrivals(1));
        worker.submit_rebuild_box(named_rebuild(2));
        worker.submit_section_clip_request(clip(3));
        // The scripted job never looks at its stop: the handle must not wait for it to end.
        const auto start = std::chrono::steady_clock::now();
        worker.shutdown();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
        EXPECT_TRUE(running->cancelled()) << "closing stops the running job";
        EXPECT_EQ(retired_threads_running(), 1u);
    }
    script.gate.open();
    join_retired_threads();
    EXPECT_EQ(retired_threads_running(), 0u);
    EXPECT_EQ(script.calls(), (std::vector<std::string>{"gen1"}));
    EXPECT_EQ(repaint->count.load(), 0) << "a closed tab's job does not wake the window";
}

TEST(RebuildWorker, RepaintTargetIsAskedAfterEveryJobAndReplacingItLetsTheOldOneGo) {
    ScriptedRebuild script;
    script.hold_first = false;
    RebuildWorker worker = spawn_rebuild_worker({real_kernel(), nullptr, script.function()});
    worker.notify_repaint();  // nothing stored yet: nothing happens

    auto first = std::make_shared<CountingRepaint>();
    std::weak_ptr<CountingRepaint> first_alive = first;
    worker.set_repaint_context(first);
    worker.submit_rebuild_box(named_rebuild(1));
    ASSERT_TRUE(next_result(worker));
    // The repaint comes right after the send; wait for it.
    for (int i = 0; i < 1000 && first->count.load() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(first->count.load(), 1);
    first.reset();
    EXPECT_FALSE(first_alive.expired()) << "the worker holds its target";

    auto second = std::make_shared<CountingRepaint>();
    worker.set_repaint_context(second);
    EXPECT_TRUE(first_alive.expired());
    worker.notify_repaint();
    EXPECT_EQ(second->count.load(), 1);
}

TEST(RebuildWorker, TheChannelKeepsEveryResultInOrder) {
    ScriptedRebuild script;
    script.hold_first = false;
    RebuildWorker worker = spawn_rebuild_worker({real_kernel(), nullptr, script.function()});
    EXPECT_FALSE(worker.try_recv_worker_result());
    for (std::uint64_t g = 1; g <= 20; ++g) {
        worker.submit_section_clip_request(clip(g));
        // Wait until the worker took it, so that no clip displaces another.
        while (worker.mailbox().pending().first || worker.mailbox().pending().second) std::this_thread::yield();
    }
    for (std::uint64_t g = 1; g <= 20; ++g) {
        auto r = next_result(worker);
        ASSERT_TRUE(r);
        EXPECT_EQ(result_generation(*r), g);
    }
}

// ---- jobs against the real kernel ----------------------------------------------------------

class WorkerKernelTest : public ::testing::Test {
protected:
    std::shared_ptr<cad::test::CountingKernel> kernel = std::make_shared<cad::test::CountingKernel>(new_occt_kernel());
};

TEST_F(WorkerKernelTest, LevelOfDetailTessellatesTheShapeAndAStaleHandleGivesNoMesh) {
    const ShapeHandle box = test::make_box(*kernel);
    RebuildWorker worker = spawn_rebuild_worker({kernel, nullptr, {}});
    worker.submit_lod_request(LodRequest{0.05, 0.02, 4, box});
    auto fine = next_result(worker);
    ASSERT_TRUE(fine && std::holds_alternative<LodResult>(*fine));
    const auto& lod = std::get<LodResult>(*fine);
    EXPECT_EQ(lod.generation, 4u);
    EXPECT_EQ(lod.deflection, 0.05);
    ASSERT_TRUE(lod.mesh);
    EXPECT_EQ(lod.triangles, lod.mesh->indices.size() / 3);
    EXPECT_EQ(lod.triangles, 12u);  // a box: six faces of two triangles

    worker.submit_lod_request(LodRequest{0.05, 0.02, 5, ShapeHandle{987654}});
    auto stale = next_result(worker);
    ASSERT_TRUE(stale && std::holds_alternative<LodResult>(*stale));
    EXPECT_FALSE(std::get<LodResult>(*stale).mesh);
    EXPECT_EQ(std::get<LodResult>(*stale).triangles, 0u);
}

TEST_F(WorkerKernelTest, SectionClipOutcomesPerJobAndDroppedResultsReleaseTheirSections) {
    const ShapeHandle box = test::make_box(*kernel);
    auto mesh = std::make_shared<const BodyMesh>(*kernel->tessellate(box, 0.1));
    const std::size_t live_before = kernel->live_shapes();
    RebuildWorker worker = spawn_rebuild_worker({kernel, nullptr, {}});

    const SectionClipKey at_z10{box, 10.0, 0, false};
    const SectionClipKey stale{ShapeHandle{424242}, 10.0, 0, false};
    SectionClipRequest request;
    request.generation = 1;
    request.jobs = {
        SectionClipJob{mesh, at_z10, false, false},    // kernel section
        SectionClipJob{nullptr, at_z10, true, false},  // mesh only, no mesh
        SectionClipJob{mesh, at_z10, false, true},     // a sweep body
        SectionClipJob{mesh, stale, false, false},     // section fails, the mesh is clipped
        SectionClipJob{nullptr, stale, false, false},  // section fails, nothing to clip
    };
    worker.submit_section_clip_request(std::move(request));
    {
        auto r = next_result(worker);
        ASSERT_TRUE(r && std::holds_alternative<SectionClipResult>(*r));
        auto& outcomes = std::get<SectionClipResult>(*r).outcomes;
        ASSERT_EQ(outcomes.size(), 5u);

        EXPECT_TRUE(outcomes[0].section_shape);
        ASSERT_TRUE(outcomes[0].mesh);
        EXPECT_FALSE(outcomes[0].mesh->cap_face_ids.empty()) << "the cut face lies in the section plane";
        EXPECT_FALSE(outcomes[0].error);
        EXPECT_EQ(outcomes[0].key, at_z10);
        EXPECT_EQ(kernel->live_shapes(), live_before + 1);

        EXPECT_TRUE(outcomes[1].skipped);
        EXPECT_FALSE(outcomes[1].skipped_sweep);
        EXPECT_FALSE(outcomes[1].mesh);

        EXPECT_TRUE(outcomes[2].skipped_sweep);
        EXPECT_FALSE(outcomes[2].mesh);

        EXPECT_FALSE(outcomes[3].error);
        ASSERT_TRUE(outcomes[3].mesh);
        EXPECT_LT(outcomes[3].mesh->indices.size(), mesh->indices.size());
        EXPECT_FALSE(outcomes[3].section_shape);

        ASSERT_TRUE(outcomes[4].error);
        EXPECT_EQ(*outcomes[4].error, "stale shape handle ShapeHandle(424242)");
    }
    EXPECT_EQ(kernel->live_shapes(), live_before) << "dropping the result releases its section";
    EXPECT_EQ(kernel->calls("release_shape"), 1u) << "exactly once";

    // A result nobody receives goes when the handle goes, its section with it.
    SectionClipRequest unread;
    unread.generation = 2;
    unread.jobs = {SectionClipJob{mesh, at_z10, false, false}};
    worker.submit_section_clip_request(std::move(unread));
    while (kernel->calls("tessellate") < 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    worker.shutdown();
    join_retired_threads();
    EXPECT_EQ(kernel->live_shapes(), live_before);
    EXPECT_EQ(kernel->calls("release_shape"), 2u);
}

// A clip given up while the kernel cuts (the plane moved on) ends in the cut, as the features'
// Booleans do: it answers the stop, clips no mesh instead, and the bodies after it are not cut.
TEST_F(WorkerKernelTest, AStoppedSectionClipEndsInItsCut) {
    // A plate with 60 holes: its cut reports its progress, and is stopped at the first report.
    Profile plate;
    plate.contours.push_back(Contour{{CurveSeg::Line{{0, 0}, {200, 0}}, CurveSeg::Line{{200, 0}, {200, 120}},
                                      CurveSeg::Line{{200, 120}, {0, 120}}, CurveSeg::Line{{0, 120}, {0, 0}}}});
    for (int i = 0; i < 60; ++i)
        plate.contours.push_back(Contour{{CurveSeg::Circle{{10.0 + 20.0 * (i % 10), 10.0 + 20.0 * (i / 10)}, 4}}});
    const ShapeHandle holed = *kernel->extrude(plate, ExtrudeParams{10, false, false});
    // Any mesh: what would be clipped if the cut had failed otherwise.
    const ShapeHandle box = test::make_box(*kernel);
    const auto mesh = std::make_shared<const BodyMesh>(*kernel->tessellate(box, 1.0));
    kernel->release_shape(box);
    const std::size_t live_before = kernel->live_shapes();
    SectionClipRequest request;
    request.jobs = {SectionClipJob{mesh, SectionClipKey{holed, 5.0, 0, false}, false, false},
                    SectionClipJob{mesh, SectionClipKey{holed, 6.0, 0, false}, false, false}};

    // Stopped as soon as the cut says how far it is.
    JobControl job;
    std::atomic<bool> finished{false};
    std::thread stopper([&] {
        while (!finished.load() && !job.progress().fraction) std::this_thread::yield();
        job.cancel();
    });
    const std::size_t meshes = kernel->calls("tessellate");
    SectionClipResult result;
    {
        const JobScope scope(&job);
        result = run_section_clip_job(std::move(request), kernel);
    }
    finished.store(true);
    stopper.join();

    EXPECT_EQ(kernel->calls("tessellate"), meshes) << "the stop came in the cut, before its mesh";
    ASSERT_EQ(result.outcomes.size(), 1u) << "the second body is not cut";
    EXPECT_FALSE(result.outcomes[0].mesh) << "nor clipped as a mesh instead";
    EXPECT_FALSE(result.outcomes[0].section_shape);
    EXPECT_EQ(result.outcomes[0].error, KernelError::stopped().to_string());
    EXPECT_EQ(kernel->live_shapes(), live_before);
    kernel->release_shape(holed);
}

TEST_F(WorkerKernelTest, ShapesTheRebuildCacheHoldsGoBackToTheKernelWhenTheWorkerStops) {
    // A scripted rebuild that leaves one body in the cache, the way the rebuild engine does.
    auto rebuild = [](Document& document, GeometryKernel& kernel, RebuildState& state) {
        if (state.bodies.empty()) {
            const FeatureId feature = FeatureId::new_id();
            const ShapeHandle box = test::make_box(kernel);
            const BodyId body(feature.bytes());
            document.features.push_back(FeatureNode{feature, "Boss", ExtrudeBoss{}, false, feature_status::Ok{}});
            state.outcomes[feature].body = box;
            state.outcomes[feature].body_id = body;
            state.bodies.push_back(BodyEntry{next_uuid(), body, box});
            state.body_shapes.push_back(box);
        }
        return RebuildReport{};
    };
    {
        RebuildWorker worker = spawn_rebuild_worker({kernel, nullptr, rebuild});
        worker.submit_rebuild_box(named_rebuild(1));
        auto r = next_result(worker);
        ASSERT_TRUE(r && std::holds_alternative<RebuildResult>(*r));
        EXPECT_EQ(kernel->live_shapes(), 1u);
    }
    join_retired_threads();
    EXPECT_EQ(kernel->live_shapes(), 0u);
    EXPECT_EQ(kernel->calls("release_shape"), 1u) << "each shape exactly once";
}

// ---- the worker over the rebuild engine, with a builder that waits at a gate ------------

// The scripted test builder (a box per feature) whose first build waits at the gate while
// `hold` is set, and which fails a feature named "bad".
std::shared_ptr<cad::test::ScriptedBuilder> gated_builder(Gate& gate, bool hold) {
    auto builder = std::make_shared<cad::test::ScriptedBuilder>();
    auto first = std::make_shared<std::atomic<bool>>(hold);
    builder->fallback.answer = [&gate, first](const FeatureBuildContext& context,
                                              const FeatureNode& node) -> FeatureBuildResult {
        if (first->exchange(false)) gate.pass();
        if (node.name == "bad") return std::unexpected(CadError::feature(node.id, "wall too thin"));
        FeatureBuildOutput out;
        out.body = *cad::test::ScriptedBuilder::make_box(context.kernel, 10.0);
        return out;
    };
    return builder;
}

// A boss on its own sketch (the builder does not read the sketch).
ExtrudeBoss boss_on(Document& part) {
    ExtrudeBoss boss;
    boss.sketch = add_sketch(part, SketchNode{"Sketch1", new_sketch_for_node(), {}, true});
    boss.distance = 30;
    return boss;
}

Document part_with_boss(const std::string& part_name) {
    Document part = new_part_document(part_name);
    insert_feature_node(part, "Boss", boss_on(part));
    return part;
}

TEST_F(WorkerKernelTest, TwoRebuildsSubmittedWhileTheBuilderIsBusyRunOnceWithTheSecondGeneration) {
    Gate gate;
    auto builder = gated_builder(gate, true);
    RebuildWorker worker = spawn_rebuild_worker({kernel, builder, {}});
    worker.submit_rebuild_box(RebuildRequest{part_with_boss("first"), 1, 0.1, 1.0 / 24.0});
    ASSERT_TRUE(gate.wait_for_arrivals(1));
    worker.submit_rebuild_box(RebuildRequest{part_with_boss("second"), 2, 0.1, 1.0 / 24.0});
    worker.submit_rebuild_box(RebuildRequest{part_with_boss("third"), 3, 0.1, 1.0 / 24.0});
    EXPECT_EQ(worker.mailbox().pending().first, WorkerRequestKind::Rebuild);
    gate.open();

    auto first = next_result(worker);
    auto second = next_result(worker);
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(std::holds_alternative<RebuildResult>(*first));
    ASSERT_TRUE(std::holds_alternative<RebuildResult>(*second));
    EXPECT_EQ(result_generation(*first), 1u);
    EXPECT_EQ(result_generation(*second), 3u);
    EXPECT_EQ(builder->call_count(), 2u) << "the second request was dropped unrun";

    const auto& result = std::get<RebuildResult>(*second);
    ASSERT_EQ(result.feature_states.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<feature_status::Ok>(result.feature_states[0].status));
    ASSERT_EQ(result.meshes.size(), 1u);
    EXPECT_EQ(result.meshes[0].owner, result.feature_states[0].feature);
    EXPECT_EQ(result.meshes[0].mesh->triangle_count(), 12u);
    EXPECT_EQ(result.meshes_by_body.size(), 1u);
    EXPECT_TRUE(result.meshes_by_feature.contains(result.meshes[0].owner));
    EXPECT_FALSE(worker.try_recv_worker_result());
}

// The worker keeps its rebuild state from one request to the next; its meshes are only those of
// the bodies the last rebuild made, however many features came and went before.
TEST_F(WorkerKernelTest, TheMeshesSentAreThoseOfTheDocumentAfterAHundredEdits) {
    Gate gate;
    RebuildWorker worker = spawn_rebuild_worker({kernel, gated_builder(gate, false), {}});
    Document part = new_part_document("edited");
    for (std::uint64_t edit = 1; edit <= 100; ++edit) {
        // Every edit adds a boss; every third also deletes the oldest one left.
        insert_feature_node(part, "Boss", boss_on(part));
        if (edit % 3 == 0) part.features.erase(part.features.begin());
        worker.submit_rebuild_box(RebuildRequest{part, edit, 0.1, 1.0 / 24.0});
        auto r = next_result(worker);
        ASSERT_TRUE(r && std::holds_alternative<RebuildResult>(*r)) << "edit " << edit;
        const auto& result = std::get<RebuildResult>(*r);
        ASSERT_FALSE(result.meshes.empty()) << "edit " << edit;
        std::set<FeatureId> owners;
        for (const BodyMeshItem& item : result.meshes) owners.insert(item.owner);
        std::set<FeatureId> sent;
        for (const auto& [feature, mesh] : result.meshes_by_feature) sent.insert(feature);
        EXPECT_EQ(sent, owners) << "edit " << edit;
        EXPECT_EQ(result.meshes_by_body.size(), result.meshes.size()) << "edit " << edit;
        EXPECT_LE(sent.size(), part.features.size()) << "edit " << edit;
    }
}

TEST_F(WorkerKernelTest, APreviewKeepsOnlyThePreviewedShapeAndAFailingOneKeepsNone) {
    Gate unused;
    auto builder = gated_builder(unused, false);
    RebuildWorker worker = spawn_rebuild_worker({kernel, builder, {}});
    Document part = part_with_boss("part");
    const FeatureId boss = part.features[0].id;
    const ExtrudeBoss def = std::get<ExtrudeBoss>(part.features[0].def);

    // A new feature: added as "Preview" on top of the part.
    worker.submit_preview_request(PreviewRequest{part, def, 1, std::nullopt});
    {
        auto r = next_result(worker);
        ASSERT_TRUE(r && std::holds_alternative<PreviewResult>(*r));
        auto& preview = std::get<PreviewResult>(*r);
        EXPECT_EQ(preview.generation, 1u);
        EXPECT_TRUE(preview.shape);
        ASSERT_TRUE(preview.mesh);
        EXPECT_FALSE(preview.error);
        EXPECT_EQ(kernel->live_shapes(), 1u) << "every other shape of the preview rebuild is released";
    }
    EXPECT_EQ(kernel->live_shapes(), 0u) << "the receiver owns the previewed shape";

    // An existing feature edited into one that fails.
    Document failing = part;
    failing.features[0].name = "bad";
    worker.submit_preview_request(PreviewRequest{failing, def, 2, boss});
    {
        auto r = next_result(worker);
        ASSERT_TRUE(r && std::holds_alternative<PreviewResult>(*r));
        auto& preview = std::get<PreviewResult>(*r);
        EXPECT_FALSE(preview.shape);
        EXPECT_FALSE(preview.mesh);
        ASSERT_TRUE(preview.error);
        EXPECT_NE(preview.error->find("wall too thin"), std::string::npos) << *preview.error;
        EXPECT_EQ(preview.edited_feature, boss);
    }
    EXPECT_EQ(kernel->live_shapes(), 0u);

    // An edited feature that is not in the copy is added as a new one instead.
    worker.submit_preview_request(PreviewRequest{part, def, 3, FeatureId::new_id()});
    {
        auto r = next_result(worker);
        ASSERT_TRUE(r && std::holds_alternative<PreviewResult>(*r));
        EXPECT_TRUE(std::get<PreviewResult>(*r).shape);
    }
    EXPECT_EQ(kernel->live_shapes(), 0u);
}

// The preview of an edited feature that built stays in the worker, whole, until a rebuild of the
// same part takes it over (building nothing), a rebuild of another part or a new preview drops it,
// or the worker ends: never more than one preview's shapes beside the cache.
TEST_F(WorkerKernelTest, AnEditsPreviewIsKeptUntilARebuildTakesItOverOrDropsIt) {
    Gate unused;
    auto builder = gated_builder(unused, false);
    {
        RebuildWorker worker = spawn_rebuild_worker({kernel, builder, {}});
        Document part = part_with_boss("part");
        insert_feature_node(part, "Boss2", boss_on(part));
        const FeatureId boss = part.features[0].id;
        ExtrudeBoss taller = std::get<ExtrudeBoss>(part.features[0].def);
        taller.distance = 40;
        worker.submit_rebuild_box(RebuildRequest{part, 1, 0.1, 1.0 / 24.0});
        ASSERT_TRUE(next_result(worker));
        ASSERT_EQ(kernel->live_shapes(), 2u);

        // The part an Accept sends: the edited definition, the features from it marked.
        Document accepted = part;
        accepted.features[0].def = taller;
        invalidate_features_from(accepted, boss);
        struct Case {
            std::string name;
            Document sent;
            std::filesystem::path folder;
            bool taken;
        };
        Document renamed = accepted;
        renamed.features[1].name = "Renamed";
        const std::vector<Case> cases{
            {"the part as previewed", accepted, {}, true},
            {"a feature renamed since", renamed, {}, false},
            {"another folder", accepted, "/elsewhere", false},
        };
        std::uint64_t generation = 2;
        for (const Case& c : cases) {
            worker.submit_preview_request(PreviewRequest{part, taller, generation++, boss});
            auto r = next_result(worker);
            ASSERT_TRUE(r && std::holds_alternative<PreviewResult>(*r)) << c.name;
            const auto& preview = std::get<PreviewResult>(*r);
            EXPECT_FALSE(preview.shape) << "the kept rebuild holds the shape";
            EXPECT_TRUE(preview.mesh) << c.name;
            EXPECT_EQ(kernel->live_shapes(), 4u) << c.name << ": the cache and one kept preview";

            const std::size_t calls = builder->call_count();
            RebuildRequest rebuild{c.sent, generation++, 0.1, 1.0 / 24.0};
            rebuild.part_folder = c.folder;
            worker.submit_rebuild_box(std::move(rebuild));
            auto rebuilt = next_result(worker);
            ASSERT_TRUE(rebuilt && std::holds_alternative<RebuildResult>(*rebuilt)) << c.name;
            const auto& result = std::get<RebuildResult>(*rebuilt);
            EXPECT_EQ(builder->call_count() == calls, c.taken) << c.name;
            ASSERT_EQ(result.feature_states.size(), 2u) << c.name;
            for (const FeatureStateItem& item : result.feature_states)
                EXPECT_TRUE(std::holds_alternative<feature_status::Ok>(item.status)) << c.name;
            EXPECT_TRUE(result.stale_features.empty()) << c.name;
            EXPECT_EQ(result.meshes.size(), 1u) << c.name << ": the second boss builds on the first's body";
            EXPECT_EQ(kernel->live_shapes(), 2u) << c.name << ": the kept preview went";
        }

        // A second preview drops the first one's shapes; the worker's end drops the second's.
        worker.submit_preview_request(PreviewRequest{part, taller, generation++, boss});
        ASSERT_TRUE(next_result(worker));
        worker.submit_preview_request(PreviewRequest{part, taller, generation++, boss});
        ASSERT_TRUE(next_result(worker));
        EXPECT_EQ(kernel->live_shapes(), 4u);
    }
    // A loaded machine may not end the worker's thread within the shutdown's wait; it then ends
    // on its own and gives the shapes back as it goes.
    join_retired_threads();
    EXPECT_EQ(kernel->live_shapes(), 0u);
}

// A worker handed part after part, each time with a feature the one before did not have (the last
// added one replaced, through the preview an Accept takes over or by a plain rebuild) and now and
// then another part altogether, keeps the results of the features of the latest part alone: as
// many shapes after the fortieth part as after the first.
TEST_F(WorkerKernelTest, FeaturesThePartNoLongerHasLeaveNothingInTheCache) {
    Gate unused;
    auto builder = gated_builder(unused, false);
    {
        RebuildWorker worker = spawn_rebuild_worker({kernel, builder, {}});
        std::uint64_t generation = 0;
        const auto rebuilt = [&](const Document& part) {
            worker.submit_rebuild_box(RebuildRequest{part, ++generation, 0.1, 1.0 / 24.0});
            auto r = next_result(worker);
            EXPECT_TRUE(r && std::holds_alternative<RebuildResult>(*r)) << "part " << generation;
            return r && std::holds_alternative<RebuildResult>(*r) ? std::get<RebuildResult>(*r).feature_results.size()
                                                                  : std::size_t{0};
        };
        Document part = part_with_boss("part");
        insert_feature_node(part, "Added", boss_on(part));
        ASSERT_EQ(rebuilt(part), 2u);
        const std::size_t shapes = kernel->live_shapes();
        EXPECT_EQ(worker.cached_shapes(), shapes);
        for (int cycle = 1; cycle <= 40; ++cycle) {
            if (cycle % 10 == 0) part = part_with_boss("another part");
            else part.features.pop_back();
            const FeatureId added = FeatureId::new_id();
            ExtrudeBoss boss = boss_on(part);
            if (cycle % 2 == 0) {
                // Previewed under the id its page adds it with, and accepted as previewed.
                worker.submit_preview_request(
                    PreviewRequest{part, boss, ++generation, std::nullopt, PreviewRequest::NewFeature{added, "Added"}});
                ASSERT_TRUE(next_result(worker)) << "cycle " << cycle;
            }
            add_feature_node(part, "Added", boss, feature_sketch_ids(boss), added);
            EXPECT_EQ(rebuilt(part), 2u) << "cycle " << cycle << ": the results sent are the part's";
            EXPECT_EQ(kernel->live_shapes(), shapes) << "cycle " << cycle;
            EXPECT_EQ(worker.cached_shapes(), shapes) << "cycle " << cycle;
        }
    }
    join_retired_threads();
    EXPECT_EQ(kernel->live_shapes(), 0u);
}

// Forgetting the part gives the cache back whole, with a kept preview; the next rebuild of the
// same part builds every feature again, where without it nothing would be built.
TEST_F(WorkerKernelTest, AForgottenPartLeavesNoShapeAndIsBuiltAnewNextTime) {
    Gate unused;
    auto builder = gated_builder(unused, false);
    RebuildWorker worker = spawn_rebuild_worker({kernel, builder, {}});
    Document part = part_with_boss("part");
    insert_feature_node(part, "Boss2", boss_on(part));
    worker.submit_rebuild_box(RebuildRequest{part, 1, 0.1, 1.0 / 24.0});
    ASSERT_TRUE(next_result(worker));
    part.features_to_rebuild.clear();
    worker.submit_rebuild_box(RebuildRequest{part, 2, 0.1, 1.0 / 24.0});
    ASSERT_TRUE(next_result(worker));
    EXPECT_EQ(builder->call_count(), 2u) << "the second rebuild reuses the first";
    ExtrudeBoss taller = std::get<ExtrudeBoss>(part.features[0].def);
    taller.distance = 40;
    worker.submit_preview_request(PreviewRequest{part, taller, 3, part.features[0].id});
    ASSERT_TRUE(next_result(worker));
    ASSERT_EQ(kernel->live_shapes(), 4u) << "the cache and a kept preview";

    worker.forget_part();
    // A rebuild sent right after the forget runs after it, whatever the worker was doing.
    worker.submit_rebuild_box(RebuildRequest{part, 4, 0.1, 1.0 / 24.0});
    auto r = next_result(worker);
    ASSERT_TRUE(r && std::holds_alternative<RebuildResult>(*r));
    EXPECT_EQ(builder->call_count(), 2u + 2u + 2u) << "the preview's two, and both features again";
    EXPECT_EQ(kernel->live_shapes(), 2u);

    worker.forget_part();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while ((kernel->live_shapes() != 0 || worker.cached_shapes() != 0) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(kernel->live_shapes(), 0u);
    EXPECT_EQ(worker.cached_shapes(), 0u);
    EXPECT_FALSE(worker.try_recv_worker_result()) << "a forget has no answer";
}

// A body's shape is meshed once: a rebuild that keeps the shape keeps its mesh, and the part an
// edit previews is meshed while the preview is shown, so that the rebuild taking it over meshes
// nothing. The jobs as the worker's loop runs them, one after the other.
TEST_F(WorkerKernelTest, AShapeIsMeshedOnceAndAKeptPreviewWhileItIsShown) {
    Gate unused;
    const RebuildPartFunction rebuild = worker_rebuild_function({kernel, gated_builder(unused, false), {}});
    WorkerCache cache;
    Document part = part_with_boss("part");
    const FeatureId boss = part.features[0].id;
    const auto meshes = [&] { return kernel->calls("tessellate_with_edge_deflection"); };
    const auto rebuilt = [&](Document sent, std::uint64_t generation) {
        const RebuildResult result =
            run_rebuild_job(RebuildRequest{std::move(sent), generation, 0.1, 1.0 / 24.0}, *kernel, rebuild, cache);
        EXPECT_EQ(result.meshes.size(), 1u);
        return result.meshes.empty() ? std::size_t{0} : result.meshes[0].mesh->triangle_count();
    };
    EXPECT_EQ(rebuilt(part, 1), 12u);
    EXPECT_EQ(meshes(), 1u);
    part.features_to_rebuild.clear();  // as the interface sends it once the result came
    EXPECT_EQ(rebuilt(part, 2), 12u);
    EXPECT_EQ(meshes(), 1u) << "the shape the rebuild kept was meshed again";

    ExtrudeBoss taller = std::get<ExtrudeBoss>(part.features[0].def);
    taller.distance = 40;
    const PreviewResult preview =
        run_preview_job(PreviewRequest{part, taller, 3, boss, std::nullopt}, kernel, rebuild, cache);
    EXPECT_TRUE(preview.mesh);
    mesh_kept_preview(*kernel, cache);
    EXPECT_EQ(meshes(), 2u) << "the previewed part was not meshed while shown";
    Document accepted = part;
    accepted.features[0].def = taller;
    invalidate_features_from(accepted, boss);
    EXPECT_EQ(rebuilt(accepted, 4), 12u);
    EXPECT_EQ(meshes(), 2u) << "the rebuild taking the preview over meshed it again";
    release_worker_cache(*kernel, cache);
    EXPECT_EQ(kernel->live_shapes(), 0u);
}

// ---- jobs that are stopped -----------------------------------------------------------------

// A builder whose feature named "slow" runs until its job is stopped, as a long kernel operation
// that looks at the stop does; every other feature is a box.
std::shared_ptr<cad::test::ScriptedBuilder> builder_with_a_slow_feature(Gate& started) {
    auto builder = std::make_shared<cad::test::ScriptedBuilder>();
    builder->fallback.answer = [&started](const FeatureBuildContext& context,
                                          const FeatureNode& node) -> FeatureBuildResult {
        if (node.name == "slow") {
            started.pass();
            while (!job_cancelled()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return std::unexpected(KernelError::stopped().to_cad_error());
        }
        FeatureBuildOutput out;
        out.body = *cad::test::ScriptedBuilder::make_box(context.kernel, 10.0);
        return out;
    };
    return builder;
}

std::string file_text_of(const FeatureStatus& status) {
    if (const auto* failed = std::get_if<feature_status::Error>(&status)) return failed->message;
    return std::to_string(status.index());
}

RebuildRequest rebuild_of(Document part, std::uint64_t generation) {
    RebuildRequest request{std::move(part), generation, 0.1, 1.0 / 24.0};
    request.job = std::make_shared<JobControl>();
    return request;
}

TEST_F(WorkerKernelTest, AStoppedRebuildSendsNothingAndTheNextOneRunsAtOnceBuildingWhatItLeft) {
    Gate started;
    started.open();
    auto builder = builder_with_a_slow_feature(started);
    RebuildWorker worker = spawn_rebuild_worker({kernel, builder, {}});
    Document part = part_with_boss("part");
    insert_feature_node(part, "slow", boss_on(part));
    insert_feature_node(part, "after", boss_on(part));

    RebuildRequest first = rebuild_of(part, 1);
    const JobHandle job = first.job;
    worker.submit_rebuild_box(std::move(first));
    ASSERT_TRUE(started.wait_for_arrivals(1));
    EXPECT_EQ(job->progress().step, "slow") << "the running job names the feature it builds";

    // The user leaves: the running rebuild is stopped and the next is sent, with nothing marked
    // for rebuild (the interface never received what the stopped one built).
    Document fixed = part;
    fixed.features[1].name = "quick";
    fixed.features_to_rebuild.clear();
    const auto left = std::chrono::steady_clock::now();
    job->cancel();
    worker.submit_rebuild_box(rebuild_of(fixed, 2));
    auto r = next_result(worker);
    EXPECT_LT(std::chrono::steady_clock::now() - left, std::chrono::seconds(2));
    ASSERT_TRUE(r && std::holds_alternative<RebuildResult>(*r));
    EXPECT_EQ(result_generation(*r), 2u) << "the stopped rebuild sent nothing";
    const auto& result = std::get<RebuildResult>(*r);
    ASSERT_EQ(result.feature_states.size(), 3u);
    for (std::size_t k = 1; k < 3; ++k)
        EXPECT_TRUE(std::holds_alternative<feature_status::Ok>(result.feature_states[k].status))
            << fixed.features[k].name << ": " << file_text_of(result.feature_states[k].status);
    // The boss before the stop kept its outcome; what the stop broke off is built again.
    std::set<std::string> rebuilt;
    for (const auto& call : builder->calls())
        if (call.started >= left) rebuilt.insert(call.name);
    EXPECT_EQ(rebuilt, (std::set<std::string>{"quick", "after"}));
    EXPECT_FALSE(worker.try_recv_worker_result());
}

TEST_F(WorkerKernelTest, ARequestGivenUpWhileItWaitsNeverRuns) {
    Gate started;
    auto builder = builder_with_a_slow_feature(started);
    RebuildWorker worker = spawn_rebuild_worker({kernel, builder, {}});
    Document slow = part_with_boss("part");
    slow.features[0].name = "slow";
    RebuildRequest first = rebuild_of(slow, 1);
    const JobHandle running = first.job;
    worker.submit_rebuild_box(std::move(first));
    ASSERT_TRUE(started.wait_for_arrivals(1));
    // A preview waits behind the rebuild and is given up before the worker takes it.
    PreviewRequest preview{part_with_boss("part"), ExtrudeBoss{}, 1, std::nullopt};
    preview.job = std::make_shared<JobControl>();
    const JobHandle waiting = preview.job;
    worker.submit_preview_request(std::move(preview));
    waiting->cancel();
    running->cancel();
    started.open();
    worker.submit_lod_request(LodRequest{0.1, 0.1, 7, test::make_box(*kernel)});
    auto r = next_result(worker);
    ASSERT_TRUE(r);
    EXPECT_TRUE(std::holds_alternative<LodResult>(*r)) << "neither the stopped rebuild nor the given-up preview answer";
    EXPECT_EQ(builder->call_count(), 1u);
}

// The real kernel and evaluator: a pattern of 500 overlapping cuts stops within moments of its
// job's stop, at whatever step it was, and leaves no shape of its own behind.
// A plate of `holes` round holes, one extrusion on the real feature builder.
Document holed_plate(int holes) {
    Document part = new_part_document("plate");
    sketch::Sketch plate = sketch::new_sketch();
    sketch::add_corner_rectangle(plate, {0, 0}, {120, 60});
    for (int i = 0; i < holes; ++i) {
        const sketch::Circle circle{{10.0 + 10.0 * (i % 10), 7.0 + 5.0 * (i / 10)}, 2};
        plate.entities.emplace(SketchEntityId::new_id(), sketch::Entity{.geo = circle});
    }
    insert_feature_node(part, "Plate",
                        ExtrudeBoss{.sketch = add_sketch(part, SketchNode{"Plate", std::move(plate),
                                                                          plane_ref::Reference{RefPlane::XY}, false}),
                                    .distance = 6});
    return part;
}

// A part just opened that is slow to mesh comes with a draft mesh first, then its display mesh
// in a refinement of the same generation: the mesh a rebuild without drafts sends, when the view
// fitted to the drafts asks for a detail within a factor of two of the request's, which it keeps.
// A part quick to mesh comes with its display mesh at once and no refinement.
TEST(WorkerDraftMeshes, ASlowPartShowsADraftThenTheDisplayMeshAQuickOneOnlyItsMesh) {
    auto kernel = new_occt_kernel();
    RebuildWorker worker = spawn_rebuild_worker(
        {kernel,
         std::shared_ptr<const FeatureBuilder>(std::shared_ptr<const FeatureBuilder>{}, &feature_evaluator()),
         {}});
    const Document part = holed_plate(100);
    RebuildRequest plain = rebuild_of(part, 1);
    worker.submit_rebuild_box(std::move(plain));
    auto r = next_result(worker);
    ASSERT_TRUE(r && std::holds_alternative<RebuildResult>(*r));
    const RebuildResult expected = std::get<RebuildResult>(std::move(*r));
    ASSERT_EQ(expected.meshes.size(), 1u);
    EXPECT_FALSE(expected.refine_follows);

    RebuildRequest opened = rebuild_of(part, 2);
    opened.draft_meshes_first = true;
    opened.fitted_view = RebuildRequest::FittedView{Camera{}.fov_y, 16.0 / 9.0, 800};  // about 0.08 mm
    worker.submit_rebuild_box(std::move(opened));
    r = next_result(worker);
    ASSERT_TRUE(r && std::holds_alternative<RebuildResult>(*r));
    const auto& drafted = std::get<RebuildResult>(*r);
    EXPECT_EQ(drafted.generation, 2u);
    EXPECT_TRUE(drafted.refine_follows);
    ASSERT_EQ(drafted.meshes.size(), 1u);
    EXPECT_LT(drafted.meshes[0].mesh->triangle_count(), expected.meshes[0].mesh->triangle_count());
    auto refined = next_result(worker);
    ASSERT_TRUE(refined && std::holds_alternative<MeshRefineResult>(*refined));
    const auto& display = std::get<MeshRefineResult>(*refined);
    EXPECT_EQ(display.generation, 2u);
    ASSERT_EQ(display.meshes.size(), 1u);
    EXPECT_EQ(display.meshes[0].key, drafted.meshes[0].key);
    EXPECT_EQ(display.meshes[0].owner, drafted.meshes[0].owner);
    EXPECT_TRUE(*display.meshes[0].mesh == *expected.meshes[0].mesh);
    ASSERT_EQ(display.meshes_by_body.size(), 1u);
    EXPECT_TRUE(display.meshes_by_body.at(display.meshes[0].key) == *expected.meshes[0].mesh);
    ASSERT_EQ(display.meshes_by_feature.size(), 1u);
    EXPECT_TRUE(display.meshes_by_feature.at(display.meshes[0].owner) == *expected.meshes[0].mesh);

    RebuildRequest quick = rebuild_of(holed_plate(4), 3);
    quick.draft_meshes_first = true;
    worker.submit_rebuild_box(std::move(quick));
    r = next_result(worker);
    ASSERT_TRUE(r && std::holds_alternative<RebuildResult>(*r));
    EXPECT_FALSE(std::get<RebuildResult>(*r).refine_follows);
    worker.submit_lod_request(LodRequest{0.1, 0.1, 9, ShapeHandle{}});
    r = next_result(worker);
    EXPECT_TRUE(r && std::holds_alternative<LodResult>(*r)) << "no refinement between";
}

// The display mesh after the drafts is made at the detail the view fitted to them asks for (framed
// and sized as the view does it) when the view would not keep the request's, more than twice as
// coarse or as fine: the view would replace it at once.
TEST(WorkerDraftMeshes, TheDisplayMeshAfterTheDraftsIsMadeForTheViewFittedToThem) {
    auto kernel = new_occt_kernel();
    RebuildWorker worker = spawn_rebuild_worker(
        {kernel,
         std::shared_ptr<const FeatureBuilder>(std::shared_ptr<const FeatureBuilder>{}, &feature_evaluator()),
         {}});
    const Document part = holed_plate(100);
    constexpr double kAspect = 16.0 / 9.0, kHeight = 200.0;  // a small view: a coarser mesh than 0.1
    RebuildRequest opened = rebuild_of(part, 1);
    opened.draft_meshes_first = true;
    opened.fitted_view = RebuildRequest::FittedView{Camera{}.fov_y, kAspect, kHeight};
    worker.submit_rebuild_box(std::move(opened));
    auto r = next_result(worker);
    ASSERT_TRUE(r && std::holds_alternative<RebuildResult>(*r));
    const auto drafted = std::get<RebuildResult>(std::move(*r));
    ASSERT_TRUE(drafted.refine_follows);
    ASSERT_EQ(drafted.meshes.size(), 1u);

    Vec3 lo{INFINITY, INFINITY, INFINITY}, hi{-INFINITY, -INFINITY, -INFINITY};
    for (const Vec3f& p : drafted.meshes[0].mesh->positions)
        for (std::size_t i = 0; i < 3; ++i) {
            lo[i] = std::min(lo[i], static_cast<double>(p[i]));
            hi[i] = std::max(hi[i], static_cast<double>(p[i]));
        }
    Camera fitted;
    camera_fit_bounds_aspect(fitted, lo, hi, kAspect);
    const double pixels = camera_pixels_per_unit(fitted, kHeight);
    const double face = lod_base_deflection(norm(hi - lo), pixels);
    const double edge = std::min(lod_deflection(norm(hi - lo), pixels), face);
    ASSERT_GT(face, 0.2) << "the fitted view asks for more than twice the request's 0.1 mm";

    r = next_result(worker);
    ASSERT_TRUE(r && std::holds_alternative<MeshRefineResult>(*r));
    const auto refined = std::get<MeshRefineResult>(std::move(*r));
    ASSERT_EQ(refined.meshes.size(), 1u);
    EXPECT_DOUBLE_EQ(refined.meshes[0].mesh->deflection, face);

    // The body's mesh at that detail, edges and all.
    ASSERT_EQ(drafted.bodies.size(), 1u);
    const auto at_detail = kernel->tessellate_with_edge_deflection(drafted.bodies[0].shape, face, edge);
    ASSERT_TRUE(at_detail);
    EXPECT_TRUE(*at_detail == *refined.meshes[0].mesh);
}

// A rebuild asked for while an opened part is still drafted breaks off the refinement: it answers
// with no display mesh, and the rebuild sends the display meshes itself.
TEST(WorkerDraftMeshes, ARebuildWaitingWhenTheRefinementStartsStopsIt) {
    auto kernel = std::make_shared<cad::test::CountingKernel>(new_occt_kernel());
    RebuildWorker worker = spawn_rebuild_worker(
        {kernel,
         std::shared_ptr<const FeatureBuilder>(std::shared_ptr<const FeatureBuilder>{}, &feature_evaluator()),
         {}});
    const Document part = holed_plate(100);
    worker.submit_rebuild_box(rebuild_of(part, 1));
    auto r = next_result(worker);
    ASSERT_TRUE(r && std::holds_alternative<RebuildResult>(*r));
    const RebuildResult expected = std::get<RebuildResult>(std::move(*r));
    ASSERT_EQ(expected.meshes.size(), 1u);

    RebuildRequest opened = rebuild_of(part, 2);
    opened.draft_meshes_first = true;
    worker.submit_rebuild_box(std::move(opened));
    // The opened part's rebuild is past its own start once its draft is being made: the next
    // request waits behind it. The bound only ends a wait that would never end: a rebuild of the
    // plate takes seconds under the sanitizers on a loaded machine.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (kernel->calls("tessellate_draft") == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(kernel->calls("tessellate_draft"), 1u);
    const std::size_t meshed_before = kernel->calls("tessellate_with_edge_deflection");
    worker.submit_rebuild_box(rebuild_of(part, 3));

    r = next_result(worker);
    ASSERT_TRUE(r && std::holds_alternative<RebuildResult>(*r));
    EXPECT_EQ(result_generation(*r), 2u);
    EXPECT_TRUE(std::get<RebuildResult>(*r).refine_follows);
    r = next_result(worker);
    ASSERT_TRUE(r && std::holds_alternative<MeshRefineResult>(*r));
    const auto& refined = std::get<MeshRefineResult>(*r);
    EXPECT_EQ(refined.generation, 2u);
    EXPECT_TRUE(refined.meshes.empty());
    EXPECT_TRUE(refined.meshes_by_body.empty());
    r = next_result(worker);
    ASSERT_TRUE(r && std::holds_alternative<RebuildResult>(*r));
    const auto& rebuilt = std::get<RebuildResult>(*r);
    EXPECT_EQ(rebuilt.generation, 3u);
    EXPECT_FALSE(rebuilt.refine_follows);
    ASSERT_EQ(rebuilt.meshes.size(), 1u);
    EXPECT_TRUE(*rebuilt.meshes[0].mesh == *expected.meshes[0].mesh);
    EXPECT_EQ(kernel->calls("tessellate_with_edge_deflection"), meshed_before + 1) << "only the rebuild meshed";
}

TEST(WorkerKernelStop, ALongPatternOnTheRealKernelStopsSoonAfterItsJobIs) {
    auto kernel = std::make_shared<cad::test::CountingKernel>(new_occt_kernel());
    Document part = new_part_document("ring");
    sketch::Sketch plate = sketch::new_sketch();
    sketch::add_corner_rectangle(plate, {-50, -50}, {50, 50});
    insert_feature_node(part, "Plate",
                        ExtrudeBoss{.sketch = add_sketch(part, SketchNode{"Plate", std::move(plate),
                                                                          plane_ref::Reference{RefPlane::XY}, false}),
                                    .distance = 10});
    sketch::Sketch hole = sketch::new_sketch();
    hole.entities.emplace(SketchEntityId::new_id(), sketch::Entity{.geo = sketch::Circle{{30, 0}, 3}});
    const FeatureId seed = insert_feature_node(
        part, "Hole",
        ExtrudeCut{
            .sketch = add_sketch(part, SketchNode{"Hole", std::move(hole), plane_ref::Reference{RefPlane::XY}, false}),
            .distance = 1,
            .through_all = true});
    insert_feature_node(part, "CircularPattern1",
                        CircularPattern{.feature = seed,
                                        .axis_origin = {},
                                        .axis_dir = {0, 0, 1},
                                        .count = 500,
                                        .total_angle = 2 * std::numbers::pi,
                                        .axis_ref = {},
                                        .target_body = {},
                                        .skipped = {},
                                        .extra_features = {}});

    RebuildWorker worker = spawn_rebuild_worker(
        {kernel,
         std::shared_ptr<const FeatureBuilder>(std::shared_ptr<const FeatureBuilder>{}, &feature_evaluator()),
         {}});
    RebuildRequest request = rebuild_of(part, 1);
    const JobHandle job = request.job;
    worker.submit_rebuild_box(std::move(request));
    for (int i = 0; i < 20000 && job->progress().step != "CircularPattern1"; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(job->progress().step, "CircularPattern1");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    job->cancel();
    const auto stopped = std::chrono::steady_clock::now();
    worker.submit_lod_request(LodRequest{0.1, 0.1, 9, ShapeHandle{}});
    auto r = next_result(worker);
    ASSERT_TRUE(r && std::holds_alternative<LodResult>(*r)) << "the stopped rebuild sent nothing";
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, std::chrono::seconds(3));
    worker.shutdown();
    join_retired_threads();
    EXPECT_EQ(kernel->live_shapes(), 0u);
}

}  // namespace
}  // namespace cad::ui
