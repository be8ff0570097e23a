// Rebuild, preview and section-clip requests of the active tab and the application of the
// worker's results, through a real worker on a real kernel. The rebuild engine is scripted
// here (the feature evaluator is not part of these tests): it makes one box body for the part
// and one for a previewed feature, and marks features the way the engine does.
#include "ui/state/requests.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "document/history.h"
#include "geometry/occt/occt_kernel.h"
#include "support/counting_kernel.h"
#include "support/temp_dir.h"
#include "ui/commands/cancel_command.h"
#include "ui/state/app_state.h"
#include "ui/state/document_tabs.h"
#include "ui/state/session_results.h"
#include "ui/state/worker_results.h"
#include "ui/worker/background_job.h"
#include "ui/worker/rebuild_worker.h"
#include "ui/worker_test_support.h"

namespace cad::ui {
namespace {

using test::Gate;

// A plate of a hundred round holes: a body slow enough to mesh for a draft first.
KernelResult<ShapeHandle> holed_plate(GeometryKernel& kernel) {
    // The outline is one closed loop of four lines, each starting where the one before ends:
    // (0,0), (120,0), (120,60), (0,60) and back to (0,0). It goes in as the first contour, and the
    // circles added below are the holes cut from it.
    Profile plate{{Contour{{CurveSeg::Line{{0, 0}, {120, 0}}, CurveSeg::Line{{120, 0}, {120, 60}},
                            CurveSeg::Line{{120, 60}, {0, 60}}, CurveSeg::Line{{0, 60}, {0, 0}}}}},
                  Plane::xy()};
    // The holes form ten columns by ten rows: i % 10 picks the column and the integer division i /
    // 10 the row. Hole 0 sits at (10, 7), hole 37 at (80, 22) and hole 99 at (100, 52), so with a
    // radius of 2 every circle stays inside the 120 by 60 outline and clear of its neighbours,
    // which are at least 5 apart.
    for (int i = 0; i < 100; ++i)
        plate.contours.push_back(Contour{{CurveSeg::Circle{{10.0 + 10.0 * (i % 10), 7.0 + 5.0 * (i / 10)}, 2}}});
    // The extrusion can be refused, for example when the job is stopped meanwhile, so the result
    // is handed back unchecked and run() tells a stopped job from a real failure.
    return kernel.extrude(plate, ExtrudeParams{6.0});
}

struct Script {
    std::mutex mutex;
    int calls = 0;
    std::unique_ptr<Gate> gate;               // when set, every call passes it
    std::optional<std::string> fail_preview;  // the previewed feature fails with this message
    // One-shot: the next call takes the flag and clears it in the same step, so the call after the
    // throwing one runs normally.
    bool throw_next = false;
    RebuildReport report;

    // Behaves differently by feature name: "Preview" gets a new box on every call, "Holed" gets
    // the slow plate, "Plain" gets no body, and any other name gets a box once. A cancelled job
    // returns an empty report, and otherwise the scripted report comes back as the test set it,
    // whatever was really built.
    RebuildReport run(Document& document, GeometryKernel& kernel, RebuildState& state) {
        Gate* g = nullptr;
        bool do_throw = false;
        {
            // The lock ends with this block, before the gate is passed. A call held at a closed
            // gate would otherwise keep the mutex, and a test asking for calls() meanwhile would
            // wait for a gate that only the test itself can open.
            std::lock_guard lock(mutex);
            ++calls;
            g = gate.get();
            do_throw = std::exchange(throw_next, false);
        }
        // The gate comes before the throw and before the cancellation check, so a job stopped
        // while it is held here sees that as soon as the gate opens, before it touches the
        // document or the kernel.
        if (g) g->pass();
        if (do_throw) throw std::runtime_error("boom");
        // A stopped job's kernel work is refused, as a real rebuild finds it.
        if (job_cancelled()) return RebuildReport{};
        // Watched sketches come back "solved".
        for (auto& [id, equations] : document.dimension_equations) {
            // An equation entry may name a sketch the document does not hold; find() skips it,
            // where operator[] would add an empty sketch. The plane origin written here is the
            // mark by which tests tell a solved sketch from the live one.
            if (auto it = document.sketches.find(id); it != document.sketches.end()) {
                it->second.sketch.plane_origin = sketch::PlaneOrigin::ProjectedPartOrigin;
            }
        }
        for (FeatureNode& node : document.features) {
            // An outcome already in the state means the feature was built by an earlier call, so
            // its body is kept and not made twice. A previewed feature is built regardless, since
            // its definition may have changed under the same name.
            if (node.name == "Preview" || (!state.outcomes.contains(node.id) && node.name != "Plain")) {
                // The job may be stopped while it runs: the kernel then refuses the box.
                auto made = node.name == "Holed" ? holed_plate(kernel) : test::try_make_box(kernel);
                // A refusal counts as a test failure only if nobody stopped the job. The early
                // return leaves this and the later features with the status they came with.
                if (!made && job_cancelled()) return RebuildReport{};
                // ADD_FAILURE records the failure without leaving the function, so the loop goes
                // on with the empty handle that value_or supplies below.
                if (!made) ADD_FAILURE() << made.error().to_string();
                const ShapeHandle box = made.value_or(ShapeHandle{});
                // The body id reuses the bytes of the feature id, so a test can work out a
                // feature's body without looking it up; the hidden-body test relies on this. The
                // entry's key, by contrast, is a new UUID for every body made.
                const BodyId body(node.id.bytes());
                state.outcomes[node.id].body = box;
                state.outcomes[node.id].body_id = body;
                state.bodies.push_back(BodyEntry{next_uuid(), body, box});
                state.body_shapes.push_back(box);
            }
            // The box has already been made when the preview is marked as failed. A failing
            // preview therefore still owns a shape, which is what lets the tests check that the
            // shape is released.
            if (node.name == "Preview" && fail_preview) {
                node.status = feature_status::Error{*fail_preview};
            } else {
                node.status = feature_status::Ok{};
            }
        }
        document.features_to_rebuild.clear();
        // Locked again only to copy the report out. The returned copy is made before the lock is
        // released, as locals are destroyed after the return value is built.
        std::lock_guard lock(mutex);
        return report;
    }
};

// Each test gets its own script, counting kernel, temporary directory and application state. Tests
// drive the frames by hand: request_rebuild only marks the session, request_background_rebuild
// sends what is marked, and apply_worker_results takes in what the worker has finished.
class RequestsTest : public cad::test::TempDirTest {
protected:
    // The deadline counts from the moment of the call, so loops fetch it once in their
    // initialiser; fetched in the loop condition it would move on with the clock and never be
    // reached.
    static std::chrono::steady_clock::time_point frames_deadline() {
        return std::chrono::steady_clock::now() + std::chrono::seconds(60);
    }

    void SetUp() override {
        // The wrapper passes work on to a real OCCT kernel and keeps the counts the tests read:
        // how many shapes are alive and how often an operation was called by name.
        kernel = std::make_shared<cad::test::CountingKernel>(new_occt_kernel());
        // The callback captures its own shared_ptr to the script. A job that outlives the state,
        // or even the fixture, still finds a valid script to run.
        auto rebuild = [s = script](Document& d, GeometryKernel& k, RebuildState& st) { return s->run(d, k, st); };
        WorkerServices services{kernel, nullptr, rebuild};
        state.emplace(new_app_state(services, dir.path().string()));
    }
    // The state goes before the fixture's other members and before the base class cleans up, so
    // its tabs and worker are gone while the kernel and the directory they were given still exist.
    // Resetting an already empty optional does nothing, so a test may close the state itself.
    void TearDown() override { state.reset(); }

    AppState& s() { return *state; }

    // Runs frames until nothing is pending or in flight. Bounded by time, not by frames: at full
    // load a frame's 1 ms sleep and the worker's meshing of the holed plate stretch many times over.
    void settle() {
        // Each pass sends first, then applies, then looks. Applying a result can ask for another
        // rebuild, as when a sketch changed meanwhile, and the pending flag then keeps the loop
        // going until that one is applied too.
        for (const auto until = frames_deadline(); std::chrono::steady_clock::now() < until;) {
            request_background_rebuild(s());
            apply_worker_results(s());
            // Only the active tab is looked at, so work of a background tab does not hold the
            // loop. A mesh refinement counts as busy because the draft it will replace is still
            // showing.
            const bool busy =
                s().active_session().rebuild_pending || s().active_session().rebuild_generations.outstanding() ||
                s().active_session().preview_generations.outstanding() ||
                s().active_session().lod_generations.outstanding() ||
                s().active_session().section_clip_generations.outstanding() || s().active_session().mesh_refine;
            if (!busy) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ADD_FAILURE() << "the worker did not settle";
    }

    // Inserts the feature and marks the session, but sends nothing: a test can still change the
    // script or the status text before the first frame. The name decides what the script builds
    // for the feature.
    FeatureId add_boss(const std::string& name = "Boss") {
        const FeatureId id = insert_feature_node(s().active_session().part, name, ExtrudeBoss{});
        request_rebuild(s().active_session());
        return id;
    }

    int calls() {
        std::lock_guard lock(script->mutex);
        return script->calls;
    }

    std::shared_ptr<Script> script = std::make_shared<Script>();
    std::shared_ptr<cad::test::CountingKernel> kernel;
    std::optional<AppState> state;
};

// ---- rebuilds --------------------------------------------------------------------------------

TEST_F(RequestsTest, EditsOfOneFrameSendOneRequestAndItsResultIsApplied) {
    // Together with the request below, the session is marked twice before any frame runs. Both
    // marks fold into one pending flag, so the frame sends a single request and the generation
    // counter goes from 0 to 1.
    add_boss();
    request_rebuild(s().active_session());
    request_background_rebuild(s());
    EXPECT_FALSE(s().active_session().rebuild_pending);
    EXPECT_EQ(s().active_session().rebuild_generations.requested, 1u);
    EXPECT_EQ(s().status_text, "Rebuilding\u2026");
    request_background_rebuild(s());  // nothing pending: nothing sent
    EXPECT_EQ(s().active_session().rebuild_generations.requested, 1u);

    settle();
    EXPECT_EQ(calls(), 1);
    EXPECT_EQ(s().active_session().rebuild_generations.applied, 1u);
    EXPECT_TRUE(std::holds_alternative<feature_status::Ok>(s().active_session().part.features[0].status));
    ASSERT_EQ(s().active_session().rebuild_result.bodies.size(), 1u);
    const UuidBytes key = s().active_session().rebuild_result.bodies[0].key;
    ASSERT_TRUE(s().active_session().body_mesh_cache.contains(key));
    EXPECT_EQ(s().active_session().feature_mesh_cache.at(s().active_session().part.features[0].id),
              s().active_session().body_mesh_cache.at(key))
        << "one shared mesh";
    EXPECT_EQ(s().active_session().rebuild_result.body_owners.at(key), s().active_session().part.features[0].id);
    EXPECT_EQ(s().status_text, "Ready") << "nothing to report: Rebuilding\u2026 becomes Ready";
}

TEST_F(RequestsTest, TheRequestCarriesTheSmallerDeflectionAndIgnoresNaN) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double edge, deflection, expected;
    };
    // NaN is tried on both sides because a plain std::min depends on the order: std::min(nan, 0.1)
    // gives NaN while std::min(0.1, nan) gives 0.1. Without NaN the smaller value wins, as with
    // 1/24, about 0.0417, against 0.1. EXPECT_EQ compares exactly, so the value must come through
    // unchanged.
    for (const Case c : {Case{0.5, 0.1, 0.1}, Case{0.05, 0.1, 0.05}, Case{1.0 / 24.0, 0.1, 1.0 / 24.0},
                         Case{nan, 0.1, 0.1}, Case{0.2, nan, 0.2}}) {
        EXPECT_EQ(request_edge_deflection(c.edge, c.deflection), c.expected) << c.edge << " " << c.deflection;
    }
}

TEST_F(RequestsTest, StatusReportsTheRebuildUnlessACommandWaitsForInput) {
    s().hooks.command_waiting_for_input = [](const AppState&) { return true; };
    s().status_text = "Edge Flange: select edges";
    add_boss();
    // Set after add_boss and still in time, since nothing is sent before settle() runs its first
    // frame. The report stays in the script, so every later rebuild of this test returns these
    // numbers as well.
    script->report.executed = 1;
    script->report.ms = 2.5;
    settle();
    EXPECT_EQ(s().status_text, "Edge Flange: select edges") << "quiet while the command waits";

    s().hooks.command_waiting_for_input = nullptr;
    request_rebuild(s().active_session());
    request_background_rebuild(s());
    EXPECT_EQ(s().status_text, "Rebuilding\u2026");
    settle();
    EXPECT_EQ(s().status_text, "Rebuilt 1 feature(s) in 2.5 ms (0 reused)");

    const FeatureId boss = s().active_session().part.features[0].id;
    // Added to the report that already holds the counts, so the line shows both: the summary
    // first, then the warning with the feature's id turned into its name.
    script->report.sheet_metal_warnings = {{boss, "gauge table has no row"}};
    request_rebuild(s().active_session());
    settle();
    EXPECT_EQ(s().status_text,
              "Rebuilt 1 feature(s) in 2.5 ms (0 reused) \u2014 Warning: Boss: gauge table has no row");

    // The warning and the counts are still in the report, yet the line shows errors only: they
    // take the place of the summary. Equation errors belong to no feature, so they appear under
    // "Equation:" and are kept in rebuild_messages, apart from the per-feature rebuild_errors.
    script->report.errors = {{boss, "feature Boss failed: no profile"}};
    script->report.equation_errors = {"unknown name d9"};
    request_rebuild(s().active_session());
    settle();
    EXPECT_EQ(s().status_text,
              "Rebuild errors \u2014 Boss: feature Boss failed: no profile | Equation: unknown name d9");
    EXPECT_EQ(s().active_session().rebuild_errors,
              (std::vector<FeatureMessage>{{boss, "feature Boss failed: no profile"}}));
    EXPECT_EQ(s().active_session().rebuild_messages, (std::vector<std::string>{"unknown name d9"}));
}

// A sketch tool reports its outcome and asks for a rebuild in the same frame: the outcome stays
// on the status line through the rebuild, in 2D and 3D sketches alike, but errors still show.
TEST_F(RequestsTest, WhileASketchIsEditedTheStatusLineKeepsTheSketchMessage) {
    add_boss();
    script->report.executed = 1;
    settle();
    for (EditorMode mode : {EditorMode::Sketch, EditorMode::Sketch3d}) {
        s().active_session().editor_mode = mode;
        s().status_text = "Dimension updated (FullyConstrained)";
        request_rebuild(s().active_session());
        request_background_rebuild(s());
        EXPECT_EQ(s().status_text, "Dimension updated (FullyConstrained)");
        settle();
        EXPECT_EQ(s().status_text, "Dimension updated (FullyConstrained)") << "a rebuilt feature says nothing";
    }
    const FeatureId boss = s().active_session().part.features[0].id;
    // The editor is still in Sketch3d mode from the last pass of the loop, so this shows that
    // errors reach the status line even while a sketch is being edited.
    script->report.errors = {{boss, "feature Boss failed: no profile"}};
    request_rebuild(s().active_session());
    settle();
    EXPECT_EQ(s().status_text, "Rebuild errors \u2014 Boss: feature Boss failed: no profile");
}

// A command says what it did and asks for a rebuild in the same frame: its sentence, not the
// rebuild's report, is what the line shows afterwards; errors follow it unless it tells of them.
TEST_F(RequestsTest, TheSentenceOfTheEditOutlivesTheRebuildItStarted) {
    add_boss();
    script->report.executed = 1;
    script->report.ms = 2.5;
    settle();
    ASSERT_EQ(s().status_text, "Rebuilt 1 feature(s) in 2.5 ms (0 reused)");

    // The text has to be set before the frame that sends the rebuild; that is how the sentence is
    // tied to the edit. Neither the sending nor the report may then overwrite it.
    s().status_text = "Extrude1 created";
    request_rebuild(s().active_session());
    request_background_rebuild(s());
    EXPECT_EQ(s().status_text, "Extrude1 created") << "no Rebuilding\u2026 over it either";
    settle();
    EXPECT_EQ(s().status_text, "Extrude1 created");

    // Said in an earlier frame, it is old news: the next rebuild reports itself.
    request_background_rebuild(s());
    // The call above had nothing to send and stands for a frame that passed after the sentence was
    // shown. This request is therefore not tied to the sentence, and its report replaces it.
    request_rebuild(s().active_session());
    settle();
    EXPECT_EQ(s().status_text, "Rebuilt 1 feature(s) in 2.5 ms (0 reused)");

    const FeatureId boss = s().active_session().part.features[0].id;
    script->report.errors = {{boss, "feature Boss failed: no profile"}};
    s().status_text = "Boss edited";
    request_rebuild(s().active_session());
    settle();
    EXPECT_EQ(s().status_text, "Boss edited \u2014 Rebuild errors \u2014 Boss: feature Boss failed: no profile");

    // The script still returns the Boss error, but the sentence already speaks of rebuild errors,
    // so nothing is appended. "Boss edited" above did not mention them and got the error added
    // behind it.
    s().status_text = "Deleted 1 item; 1 dependent feature now reports rebuild errors";
    request_rebuild(s().active_session());
    settle();
    EXPECT_EQ(s().status_text, "Deleted 1 item; 1 dependent feature now reports rebuild errors");
}

// A text that only says a rebuild is asked for ends with that rebuild: "Rebuilding…" takes its
// place once it is sent, and the report or "Ready" once it is done; while a command waits, it
// turns into "Ready" all the same, and the command's own prompt stays.
TEST_F(RequestsTest, TheTextThatARebuildIsAskedForEndsWithIt) {
    add_boss();
    script->report.executed = 1;
    script->report.ms = 2.5;
    settle();

    request_rebuild(s().active_session());
    // Unlike a plain assignment to status_text, this marks the text as lasting only until the
    // rebuild is done. Set plainly in the same frame, it would be kept as the sentence of an edit.
    say_until_rebuilt(s(), "Rebuild requested");
    request_background_rebuild(s());
    EXPECT_EQ(s().status_text, "Rebuilding\u2026");
    settle();
    EXPECT_EQ(s().status_text, "Rebuilt 1 feature(s) in 2.5 ms (0 reused)");

    s().hooks.command_waiting_for_input = [](const AppState&) { return true; };
    request_background_rebuild(s());
    request_rebuild(s().active_session());
    say_until_rebuilt(s(), "Rebuild requested");
    settle();
    EXPECT_EQ(s().status_text, "Ready") << "quiet, but the request is over";

    // A prompt assigned directly is not tied to any rebuild. With the hook still saying that a
    // command waits, the rebuild leaves it alone, whereas the request text above had to give way
    // to "Ready".
    s().status_text = "Edge Flange: select edges";
    request_background_rebuild(s());
    request_rebuild(s().active_session());
    settle();
    EXPECT_EQ(s().status_text, "Edge Flange: select edges");
}

TEST_F(RequestsTest, AResultOvertakenByAnEditIsNeverApplied) {
    // The gate has to be in place before the request is sent, as the script reads it at the start
    // of the call. Waiting for one arrival then proves that the rebuild is really running when the
    // edit comes.
    script->gate = std::make_unique<Gate>();
    add_boss();
    request_background_rebuild(s());
    ASSERT_TRUE(script->gate->wait_for_arrivals(1));
    // The handle is copied before the edit, which makes the session give up this job; the copy
    // lets the test still ask whether the job was cancelled.
    const JobHandle stale = s().active_session().rebuild_generations.job;
    request_rebuild(s().active_session());  // an edit while the rebuild runs
    EXPECT_TRUE(stale->cancelled()) << "the edit stops the rebuild it makes stale";
    script->gate->open();
    // Give the stopped job time to end, then apply without sending the next request.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    apply_worker_results(s());
    EXPECT_EQ(kernel->calls("tessellate_with_edge_deflection"), 0u) << "a stopped rebuild is not tessellated";
    EXPECT_TRUE(std::holds_alternative<feature_status::Dirty>(s().active_session().part.features[0].status));
    EXPECT_TRUE(s().active_session().rebuild_result.bodies.empty());
    EXPECT_EQ(s().status_text, "Rebuilding\u2026") << "a stale result changes nothing, not even the status";
    EXPECT_TRUE(s().active_session().rebuild_pending);

    settle();
    // The applied counter holds the number of the generation applied last, not how many were
    // applied: generation 1 was dropped, and generation 2 is the first to arrive, so it reads 2.
    EXPECT_EQ(s().active_session().rebuild_generations.applied, 2u);
    EXPECT_TRUE(std::holds_alternative<feature_status::Ok>(s().active_session().part.features[0].status));
}

TEST_F(RequestsTest, SolvedSketchesReplaceTheLiveOnesUnlessTheyChangedMeanwhile) {
    const SketchId sketch =
        add_sketch(s().active_session().part, SketchNode{"Sketch1", new_sketch_for_node(), {}, true});
    // An empty entry is enough: the script treats every sketch that has a key in this map as
    // watched and marks it as solved.
    s().active_session().part.dimension_equations[sketch] = {};
    request_rebuild(s().active_session());
    settle();
    EXPECT_EQ(s().active_session().part.sketches.at(sketch).sketch.plane_origin,
              sketch::PlaneOrigin::ProjectedPartOrigin);

    // The sketch changes while the rebuild runs, without a new request: the result is refused and
    // the rebuild asked again.
    s().active_session().part.sketches.at(sketch).sketch.plane_origin = sketch::PlaneOrigin::FaceCentroid;
    script->gate = std::make_unique<Gate>();
    request_rebuild(s().active_session());
    request_background_rebuild(s());
    ASSERT_TRUE(script->gate->wait_for_arrivals(1));
    // The worker is held at the gate with the document it was sent, so these two changes exist
    // only in the live sketch. No rebuild is requested for them; the difference has to be noticed
    // when the result arrives.
    s().active_session().part.sketches.at(sketch).sketch.plane_basis = sketch::PlaneBasis::Legacy;
    s().active_session().part.sketches.at(sketch).sketch.label_offsets[ConstraintId::new_id()] = {1, 2};
    script->gate->open();
    // Only results are applied here. settle() would also send the rebuild asked for again, which
    // clears the pending flag this loop waits to see. The loop ends after 5000 passes at the
    // latest, and the check below then fails.
    for (int i = 0; i < 5000 && !s().active_session().rebuild_pending; ++i) {
        apply_worker_results(s());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(s().active_session().rebuild_pending);
    // FaceCentroid is the live value and the script writes ProjectedPartOrigin, so the old value
    // proves the solved sketch was not taken over. The label offset added meanwhile would have
    // been lost with it.
    EXPECT_EQ(s().active_session().part.sketches.at(sketch).sketch.plane_origin, sketch::PlaneOrigin::FaceCentroid);
    EXPECT_EQ(s().active_session().part.sketches.at(sketch).sketch.label_offsets.size(), 1u);
}

TEST_F(RequestsTest, ASolvedSketchHoldingANaNIsAppliedOnceAndAsksForNoFurtherRebuild) {
    SketchNode node{"Sketch1", new_sketch_for_node(), {}, true};
    // NaN is not equal to itself, so a sketch holding one differs from its own copy under ordinary
    // comparison. If the check for changes made meanwhile worked that way, every result would be
    // refused and another rebuild requested without end.
    node.sketch.label_offsets[ConstraintId::new_id()] = {std::numeric_limits<double>::quiet_NaN(), 1};
    const SketchId sketch = add_sketch(s().active_session().part, std::move(node));
    s().active_session().part.dimension_equations[sketch] = {};
    request_rebuild(s().active_session());
    settle();
    EXPECT_EQ(calls(), 1) << "one rebuild, not one after every result";
    EXPECT_FALSE(s().active_session().rebuild_pending);
    EXPECT_EQ(s().active_session().rebuild_generations.applied, 1u);
    EXPECT_EQ(s().active_session().part.sketches.at(sketch).sketch.plane_origin,
              sketch::PlaneOrigin::ProjectedPartOrigin)
        << "the solved sketch was applied";
}

TEST_F(RequestsTest, ARebuildThatThrowsIsReportedAndDoesNotBlockPreviews) {
    script->throw_next = true;
    add_boss();
    settle();
    EXPECT_EQ(s().status_text, "Rebuild errors \u2014 background rebuild failed: boom");
    EXPECT_TRUE(s().active_session().rebuild_job_failed);
    EXPECT_FALSE(s().active_session().rebuild_generations.outstanding());

    // The failed rebuild left nothing pending or outstanding, so the preview is not held back: the
    // counter reads 1 right after the call, before any frame has run.
    preview_new_feature(PartContext{s()}, ExtrudeBoss{});
    EXPECT_EQ(s().active_session().preview_generations.requested, 1u) << "the preview goes out at once";
    settle();
    EXPECT_TRUE(s().active_session().preview_display);
}

TEST_F(RequestsTest, FitViewAfterTheFirstCleanRebuildOnly) {
    int fits = 0;
    s().hooks.fit_view_to_model = [&](AppState&) { ++fits; };
    s().active_session().fit_view_after_rebuild = true;
    // An equation error alone makes the rebuild unclean, although Boss itself is built and marked
    // Ok. The fit flag is used up by this rebuild, which is why it has to be set again for the
    // second one.
    script->report.equation_errors = {"bad"};
    add_boss();
    settle();
    EXPECT_EQ(fits, 0);
    EXPECT_FALSE(s().active_session().fit_view_after_rebuild) << "cleared even when the fit is skipped";
    script->report.equation_errors.clear();
    s().active_session().fit_view_after_rebuild = true;
    request_rebuild(s().active_session());
    settle();
    EXPECT_EQ(fits, 1);
}

// A part just opened that is slow to mesh shows a draft first; the display mesh replaces it and
// the view, fitted to the draft, is fitted again unless it was moved meanwhile. An edit made while
// the draft shows gets the display meshes of its own rebuild, and no draft.
TEST_F(RequestsTest, AnOpenedPartShowsADraftUntilItsDisplayMeshComes) {
    int fits = 0;
    s().hooks.fit_view_to_model = [&](AppState&) { ++fits; };
    for (const bool moved : {false, true}) {
        SCOPED_TRACE(moved ? "view moved" : "view kept");
        fits = 0;
        s().active_session().fit_view_after_rebuild = true;
        // With the fit flag set and no cached meshes, the session looks like one whose part was
        // just opened, which is the case that gets a draft.
        s().active_session().body_mesh_cache.clear();
        add_boss("Holed");
        std::size_t draft_triangles = 0;
        // settle() would run past the moment of interest, so this loop steps the frames itself and
        // catches the draft while the refinement is outstanding. The test for zero triangles keeps
        // it going until a draft was seen; if none comes before the deadline, the assertion below
        // fails.
        for (const auto until = frames_deadline();
             std::chrono::steady_clock::now() < until &&
             (s().active_session().rebuild_pending || s().active_session().rebuild_generations.outstanding() ||
              s().active_session().mesh_refine || draft_triangles == 0);) {
            request_background_rebuild(s());
            apply_worker_results(s());
            if (s().active_session().mesh_refine && draft_triangles == 0) {
                draft_triangles = s().active_session()
                                      .body_mesh_cache.at(s().active_session().rebuild_result.bodies.back().key)
                                      ->triangle_count();
                // The view is moved after the draft was fitted and before the display mesh
                // arrives. The second fit must then be left out, so the hook is called once here
                // and twice in the pass where the view is kept.
                if (moved) s().active_session().camera.distance *= 2;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_GT(draft_triangles, 0u);
        EXPECT_FALSE(s().active_session().mesh_refine);
        const BodyEntry body = s().active_session().rebuild_result.bodies.back();
        const auto shown = s().active_session().body_mesh_cache.at(body.key);
        EXPECT_GT(shown->triangle_count(), draft_triangles);
        EXPECT_EQ(shown->deflection, s().active_session().lod_deflection);
        // This map holds a mesh by value, so contents are compared; the feature cache below shares
        // the pointer. All three places have to change together when the draft is replaced, or
        // parts of the view would keep showing the coarse mesh.
        EXPECT_EQ(s().active_session().rebuild_result.meshes_by_body.at(body.key), *shown);
        EXPECT_EQ(
            s().active_session().feature_mesh_cache.at(s().active_session().rebuild_result.body_owners.at(body.key)),
            shown);
        EXPECT_EQ(fits, moved ? 1 : 2);
        s().active_session().part.features.clear();
        request_rebuild(s().active_session());
        settle();
    }

    // An edit while the draft shows: the refinement is dropped, the edit's rebuild sends meshes.
    s().active_session().fit_view_after_rebuild = true;
    s().active_session().body_mesh_cache.clear();
    add_boss("Holed");
    for (const auto until = frames_deadline();
         !s().active_session().mesh_refine && std::chrono::steady_clock::now() < until;) {
        request_background_rebuild(s());
        apply_worker_results(s());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(s().active_session().mesh_refine) << "the opened plate shows no draft";
    const std::uint64_t drafted = s().active_session().mesh_refine->generation;
    // "Plain" makes no body in the script, so the plate stays the last body and the check at the
    // end looks at the same plate. Only the rebuild is new, and sending it is what drops the
    // refinement.
    add_boss("Plain");
    request_background_rebuild(s());
    EXPECT_FALSE(s().active_session().mesh_refine);
    settle();
    EXPECT_GT(s().active_session().rebuild_generations.applied, drafted);
    EXPECT_EQ(
        s().active_session().body_mesh_cache.at(s().active_session().rebuild_result.bodies.back().key)->deflection,
        s().active_session().lod_deflection);
}

// ---- previews --------------------------------------------------------------------------------

TEST_F(RequestsTest, APreviewIsSentOncePerDefinitionAndItsShapeIsReleasedWhenItGoes) {
    add_boss();
    settle();
    const std::size_t base = kernel->live_shapes();  // the part's box in the worker's cache

    ExtrudeBoss boss;
    boss.distance = 5;
    preview_new_feature(PartContext{s()}, boss);
    settle();
    ASSERT_TRUE(s().active_session().preview_display);
    EXPECT_TRUE(s().active_session().preview_display->mesh);
    EXPECT_EQ(s().active_session().preview_display->instance, s().active_session().preview_feature_id);
    EXPECT_EQ(kernel->live_shapes(), base + 1) << "only the previewed shape stays alive";

    const std::uint64_t sent = s().active_session().preview_generations.requested;
    // A marker planted by the test: a preview started afresh clears the error, as the changed
    // distance shows further down. That it survives the repeated call proves the call left the
    // running preview's state alone.
    s().active_session().preview_source->error = "kept";
    preview_new_feature(PartContext{s()}, boss);
    EXPECT_EQ(s().active_session().preview_generations.requested, sent) << "an unchanged definition sends nothing";
    EXPECT_EQ(s().active_session().preview_source->error, "kept");
    EXPECT_TRUE(s().active_session().preview_display);

    boss.distance = 6;
    preview_new_feature(PartContext{s()}, boss);
    EXPECT_FALSE(s().active_session().preview_source->error);
    EXPECT_EQ(s().active_session().preview_generations.requested, sent + 1);
    settle();
    ASSERT_TRUE(s().active_session().preview_display);
    // The count is still one above the base, not two: the shape of the preview at distance 5 was
    // released when the one at distance 6 took its place.
    EXPECT_EQ(kernel->live_shapes(), base + 1);

    cancel_feature_preview(s().active_session());
    EXPECT_FALSE(s().active_session().preview_display);
    EXPECT_FALSE(s().active_session().preview_source);
    EXPECT_EQ(kernel->live_shapes(), base);
}

TEST_F(RequestsTest, AFailingPreviewReportsItsErrorAndLeavesNoShapeAlive) {
    script->fail_preview = "profile is open";
    preview_new_feature(PartContext{s()}, ExtrudeBoss{});
    settle();
    EXPECT_FALSE(s().active_session().preview_display);
    ASSERT_TRUE(s().active_session().preview_source);
    EXPECT_EQ(s().active_session().preview_source->error, "profile is open");
    EXPECT_EQ(s().status_text, "Preview unavailable: profile is open");
    // The part has no features here, so no body of its own is alive. The script did make a box
    // before failing the preview, and zero means that box was released.
    EXPECT_EQ(kernel->live_shapes(), 0u);

    script->fail_preview.reset();
    ExtrudeBoss changed;
    // The definition has to differ, since an unchanged one sends nothing even after the script
    // stops failing. The successful preview also clears the "Preview unavailable" text, leaving
    // "Ready".
    changed.distance = 3;
    preview_new_feature(PartContext{s()}, changed);
    settle();
    EXPECT_TRUE(s().active_session().preview_display);
    EXPECT_EQ(s().status_text, "Ready");
}

TEST_F(RequestsTest, APreviewWaitsForTheRebuildAndARebuildDropsThePreview) {
    add_boss();
    // add_boss has marked a rebuild but no frame has sent it, so this preview is only remembered.
    // Sending the rebuild then discards it, and it does not go out by itself afterwards.
    preview_new_feature(PartContext{s()}, ExtrudeBoss{});
    EXPECT_EQ(s().active_session().preview_generations.requested, 0u) << "held back while a rebuild is pending";
    settle();
    EXPECT_FALSE(s().active_session().preview_source) << "the rebuild cancelled the preview";

    preview_new_feature(PartContext{s()}, ExtrudeBoss{});
    settle();
    ASSERT_TRUE(s().active_session().preview_display);
    request_rebuild(s().active_session());
    request_background_rebuild(s());
    EXPECT_FALSE(s().active_session().preview_display);
    EXPECT_FALSE(s().active_session().preview_generations.outstanding());
    settle();
}

TEST_F(RequestsTest, ANewDefinitionStopsThePreviewInFlightAndGoesAtOnce) {
    script->gate = std::make_unique<Gate>();
    ExtrudeBoss boss;
    boss.distance = 5;
    preview_new_feature(PartContext{s()}, boss);
    // No frame has run, yet the worker reaches the gate: preview_new_feature sends its request
    // itself when no rebuild stands in the way.
    ASSERT_TRUE(script->gate->wait_for_arrivals(1));
    const JobHandle first = s().active_session().preview_generations.job;
    ASSERT_TRUE(first);

    boss.distance = 6;
    preview_new_feature(PartContext{s()}, boss);
    EXPECT_TRUE(first->cancelled()) << "the preview nobody waits for any more is stopped";
    EXPECT_EQ(s().active_session().preview_generations.requested, 2u) << "and the new one is sent in the same frame";
    script->gate->open();
    settle();
    ASSERT_TRUE(s().active_session().preview_display);
    // Both requests use the same feature name and give the same box, so the shape cannot tell them
    // apart; the definition kept with the display shows that it is the second one.
    EXPECT_EQ(std::get<ExtrudeBoss>(s().active_session().preview_display->definition).distance, 6);
}

TEST_F(RequestsTest, StoppingARunningPreviewDropsItsResultAndAsksAgainOnlyForANewValue) {
    EXPECT_FALSE(stop_running_preview(PartContext{s()})) << "no preview runs";
    script->gate = std::make_unique<Gate>();
    ExtrudeBoss boss;
    boss.distance = 5;
    preview_new_feature(PartContext{s()}, boss);
    ASSERT_TRUE(script->gate->wait_for_arrivals(1));
    const JobHandle job = s().active_session().preview_generations.job;
    ASSERT_TRUE(job);
    // The script reports no steps, so the test names one on the job itself. The status text quotes
    // the step that was running when the preview was stopped.
    job->begin_step("Boss");

    EXPECT_TRUE(stop_running_preview(PartContext{s()}));
    EXPECT_TRUE(job->cancelled());
    EXPECT_FALSE(s().active_session().preview_generations.outstanding());
    EXPECT_EQ(s().status_text, "Preview stopped at Boss; change a value to preview again.");
    EXPECT_FALSE(stop_running_preview(PartContext{s()})) << "nothing runs any more";
    script->gate->open();
    // Nothing is outstanding after the stop, so this returns after its first frame with nothing
    // left to wait for. The gate was opened before it, which frees the worker for the preview sent
    // further down.
    settle();
    EXPECT_FALSE(s().active_session().preview_display) << "the stopped preview's result is never shown";
    ASSERT_TRUE(s().active_session().preview_source) << "the page's definition stays";

    // The same values are not previewed again by themselves; a changed one is.
    preview_new_feature(PartContext{s()}, boss);
    EXPECT_FALSE(s().active_session().preview_generations.outstanding());
    boss.distance = 6;
    preview_new_feature(PartContext{s()}, boss);
    EXPECT_TRUE(s().active_session().preview_generations.outstanding());
    settle();
    ASSERT_TRUE(s().active_session().preview_display);
    EXPECT_EQ(std::get<ExtrudeBoss>(s().active_session().preview_display->definition).distance, 6);
}

TEST_F(RequestsTest, StoppingARunningRebuildDropsItsResultAndSaysSo) {
    EXPECT_FALSE(stop_running_rebuild(s()));
    script->gate = std::make_unique<Gate>();
    add_boss();
    request_background_rebuild(s());
    ASSERT_TRUE(script->gate->wait_for_arrivals(1));
    const JobHandle job = s().active_session().rebuild_generations.job;
    ASSERT_TRUE(job);
    job->begin_step("Boss");

    EXPECT_TRUE(stop_running_rebuild(s()));
    EXPECT_TRUE(job->cancelled());
    EXPECT_FALSE(s().active_session().rebuild_generations.outstanding());
    EXPECT_EQ(s().status_text, "Rebuild stopped at Boss; the view shows the model as it was last rebuilt.");
    EXPECT_FALSE(stop_running_rebuild(s())) << "nothing runs any more";
    script->gate->open();
    settle();
    EXPECT_TRUE(s().active_session().rebuild_result.bodies.empty()) << "the stopped rebuild's result is never applied";
    EXPECT_EQ(s().status_text, "Rebuild stopped at Boss; the view shows the model as it was last rebuilt.");

    // A rebuild asked for but not yet sent is stopped too.
    request_rebuild(s().active_session());
    // No job exists for a rebuild that was only marked, so there is no step to name and the text
    // leaves out "at Boss". Stopping here means clearing the pending flag, and the call still
    // reports true.
    EXPECT_TRUE(stop_running_rebuild(s()));
    EXPECT_FALSE(s().active_session().rebuild_pending);
    EXPECT_EQ(s().status_text, "Rebuild stopped; the view shows the model as it was last rebuilt.");

    // Escape with no page open does the same.
    request_rebuild(s().active_session());
    request_background_rebuild(s());
    // The gate is open by now, so the job may finish at any time. The request still counts as
    // outstanding because no result is applied before the cancel, and the copied handle keeps the
    // job reachable after the session lets go of it.
    const JobHandle escaped = s().active_session().rebuild_generations.job;
    cancel_active_command(s());
    EXPECT_TRUE(escaped->cancelled());
    EXPECT_FALSE(s().active_session().rebuild_generations.outstanding());
    settle();
}

TEST_F(RequestsTest, PreviewKeysNameTheTargetAndEveryFieldAndSheetParametersOnlyWhereRead) {
    ExtrudeBoss a;
    ExtrudeBoss b;
    // The two definitions differ in this one field, so their keys differ only if it is part of the
    // key. A field left out would make a change to it look like an unchanged definition, and no
    // new preview would be sent.
    b.distance_2 = 11;
    const PreviewTarget fresh{};
    const PreviewTarget existing{true, FeatureId::new_id()};
    EXPECT_NE(feature_preview_key(ConstPartContext{s()}, a, fresh),
              feature_preview_key(ConstPartContext{s()}, b, fresh));
    EXPECT_NE(feature_preview_key(ConstPartContext{s()}, a, fresh),
              feature_preview_key(ConstPartContext{s()}, a, existing));
    EXPECT_EQ(feature_preview_key(ConstPartContext{s()}, a, existing),
              feature_preview_key(ConstPartContext{s()}, a, existing));
    // A file writes both as null; the previews they give differ all the same.
    ExtrudeBoss not_a_number;
    not_a_number.distance = std::numeric_limits<double>::quiet_NaN();
    ExtrudeBoss infinite;
    infinite.distance = std::numeric_limits<double>::infinity();
    EXPECT_NE(feature_preview_key(ConstPartContext{s()}, not_a_number, fresh),
              feature_preview_key(ConstPartContext{s()}, infinite, fresh));

    const std::string boss_key = feature_preview_key(ConstPartContext{s()}, a, fresh);
    const std::string flange_key = feature_preview_key(ConstPartContext{s()}, BaseFlange{}, fresh);
    // The same change of sheet parameters must leave the boss key alone and alter the flange key.
    // If the boss key included them, editing a thickness would restart previews that do not use
    // it; if the flange key did not, its preview would go stale.
    s().active_session().last_sheet_params = SheetParams{};
    s().active_session().last_sheet_params->thickness_mm = 2.5;
    EXPECT_EQ(feature_preview_key(ConstPartContext{s()}, a, fresh), boss_key);
    EXPECT_NE(feature_preview_key(ConstPartContext{s()}, BaseFlange{}, fresh), flange_key);
}

TEST(PreviewStatus, OnlyAPreviewUnavailableTextIsCleared) {
    // No fixture and no worker are needed, as only the status text is read and written. The text
    // is recognised by how it starts, so a message of another origin, such as "Saved bracket",
    // stays.
    AppState state;
    state.status_text = "Preview unavailable: profile is open";
    clear_preview_unavailable_status(PartContext{state});
    EXPECT_EQ(state.status_text, "Ready");
    state.status_text = "Saved bracket";
    clear_preview_unavailable_status(PartContext{state});
    EXPECT_EQ(state.status_text, "Saved bracket");
}

// ---- level of detail -------------------------------------------------------------------------

TEST_F(RequestsTest, AFinerMeshOfTheFinalBodyReplacesItsCachedMeshes) {
    add_boss();
    settle();
    const BodyEntry body = s().active_session().rebuild_result.bodies.back();
    const auto coarse = s().active_session().body_mesh_cache.at(body.key);
    // The request goes straight to the worker, without the view having to ask for a finer mesh.
    // Its number comes from the session's own counter, so settle() waits for the answer and the
    // answer is accepted as the current one.
    s().active_session().worker.submit_lod_request(
        LodRequest{0.01, 0.01, s().active_session().lod_generations.advance(), body.shape});
    settle();
    const auto fine = s().active_session().body_mesh_cache.at(body.key);
    EXPECT_NE(fine, coarse);
    EXPECT_EQ(fine->deflection, 0.01);
    EXPECT_EQ(s().active_session().feature_mesh_cache.at(s().active_session().part.features[0].id), fine);
    EXPECT_EQ(s().active_session().rebuild_result.meshes_by_body.at(body.key), *fine);
}

// ---- section view ----------------------------------------------------------------------------

TEST_F(RequestsTest, SectionClipsAreCachedPerSettingAndReleasedWhenTheyGo) {
    add_boss();
    settle();
    const std::size_t base = kernel->live_shapes();
    toggle_section_view(s().active_session());
    // -0.0 and 0.0 compare equal but differ in their sign bit, so an ordinary comparison could not
    // show which of them was stored. That is why the pending key is checked with signbit below.
    s().active_session().section_offset = -0.0;
    request_section_clip(s().active_session());
    const std::uint64_t first = s().active_session().section_clip_generations.requested;
    EXPECT_EQ(first, 1u);
    ASSERT_EQ(s().active_session().section_clip_pending.size(), 1u);
    EXPECT_FALSE(std::signbit(s().active_session().section_clip_pending.begin()->offset)) << "-0.0 is keyed as 0.0";

    // The offset changes while the clip is in flight: that clip is given up and the new one sent.
    s().active_session().section_offset = 10.0;
    request_section_clip(s().active_session());
    EXPECT_EQ(s().active_session().section_clip_generations.requested, first + 1);
    settle();
    // Only the clip at offset 10 is cached. The one at offset 0 was overtaken before its result
    // was applied, and its shape must not linger, hence exactly one shape more than the base.
    ASSERT_EQ(s().active_session().section_clip_cache.size(), 1u);
    EXPECT_EQ(s().active_session().section_clip_cache.begin()->first.offset, 10.0);
    EXPECT_TRUE(s().active_session().section_clip_cache.begin()->second.shape);
    EXPECT_FALSE(s().active_session().section_status_text);
    EXPECT_EQ(kernel->live_shapes(), base + 1) << "the given-up clip's section was released";

    request_section_clip(s().active_session());
    EXPECT_EQ(s().active_session().section_clip_generations.requested, first + 1) << "cached: nothing asked again";

    // Switching the view off empties the cache, and with it goes the last hold on the clip's
    // shape, so the count returns to what the part alone needs.
    toggle_section_view(s().active_session());
    EXPECT_TRUE(s().active_session().section_clip_cache.empty());
    EXPECT_FALSE(s().active_session().section_status_text);
    EXPECT_EQ(kernel->live_shapes(), base);
}

TEST_F(RequestsTest, AHiddenBodyGetsNoClipAndASweepIsReportedAsSkipped) {
    const FeatureId boss = add_boss();
    settle();
    toggle_section_view(s().active_session());
    // The body is named from the bytes of the feature id, matching the id the script gave it. The
    // part's only body is hidden this way, so no request is sent and the counter stays at 0.
    s().active_session().part.body_visibility[BodyId(boss.bytes())] = false;
    request_section_clip(s().active_session());
    EXPECT_EQ(s().active_session().section_clip_generations.requested, 0u) << "no visible body, nothing to clip";

    s().active_session().part.body_visibility.clear();
    // The definition is swapped in place without a rebuild: the body is still the box made for
    // Boss, and only its owning feature now says it is a sweep. The skip is thus decided by the
    // feature's type, not by the shape.
    s().active_session().part.features[0].def = Sweep{};
    request_section_clip(s().active_session());
    settle();
    EXPECT_TRUE(s().active_session().section_clip_cache.empty());
    EXPECT_EQ(s().active_session().section_status_text, "Section view skipped a sweep body (unsafe OCCT clip)");
}

// ---- tabs and their results --------------------------------------------------------------------

TEST_F(RequestsTest, ABackgroundTabsResultWaitsForItAndIsAppliedWhenItIsLiveAgain) {
    add_boss("First");
    request_background_rebuild(s());
    // The new tab becomes the active one while the first tab's rebuild is still unanswered. From
    // here s().active_session() means the new tab, so the empty result checked next is that of the
    // new part.
    push_session_tab(s(), new_part_document("Other"), EditorMode::Part, std::nullopt, std::nullopt);
    settle();  // the new tab's own rebuild; the first tab's result stays in its channel
    EXPECT_TRUE(s().active_session().rebuild_result.bodies.empty());
    ASSERT_TRUE(switch_to_tab(s(), 0));
    // Checked before any frame runs on the tab: the request is still unanswered from its point of
    // view, even if the worker finished long ago, because results are taken in only for the active
    // tab.
    EXPECT_TRUE(s().active_session().rebuild_generations.outstanding());
    settle();
    EXPECT_EQ(s().active_session().part.meta.name, "Part1");
    EXPECT_EQ(s().active_session().rebuild_result.bodies.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<feature_status::Ok>(s().active_session().part.features[0].status));
}

TEST_F(RequestsTest, ClosingTheStateReleasesEveryShapeItsTabsHeld) {
    add_boss();
    settle();
    // The preview and the section clip are there so that the tab holds shapes of every kind when
    // it closes: the part's body, a previewed feature and a clip, each kept in a different place
    // of the session.
    preview_new_feature(PartContext{s()}, ExtrudeBoss{});
    toggle_section_view(s().active_session());
    request_section_clip(s().active_session());
    settle();
    EXPECT_GT(kernel->live_shapes(), 0u);
    state.reset();
    // A job still running when its tab closed is left to end on its own thread (the close never
    // waits on the kernel), and the shapes it made go with it.
    join_retired_threads();
    EXPECT_EQ(kernel->live_shapes(), 0u);
}

}  // namespace
}  // namespace cad::ui
