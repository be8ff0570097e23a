// The heavy frames of the workflows as their user waits for them, in the real program in test
// mode: each iteration is a new process on a fresh private folder, driven to the point where a
// page opens. A ping answers after about one ordinary frame, so the median of ten pings before
// the opening (`ping_ms`) stands for the scene's ordinary frame, and the slowest of the pings
// after it (`slowest_after_ms`) shows a heavy frame among the ones that follow: work the page
// left for later, such as a preview the worker sends back, lands there rather than in the
// opening command's own answer (`open_ms`).
// - The mate editor: an assembly of two blocks, the Mate command run, then the first face picked
//   into it (`first_pick_ms`).
// - The Edge Flange page: a sheet-metal plate, Edge Flange run and its edge picked in the view,
//   which opens the page; its preview follows from the worker.
// - New Drawing: the 20-hole filleted plate (support/holed_plate.h) in a 1440 x 900 window, New
//   Drawing run on it; its answer comes once the drawing is in place, with the interval of every
//   frame from the command's own on (`longest_frame_ms` the longest, `longest_over_ping` against
//   the scene's ordinary frame; goal at most 2). The sheet's own first frames (its text sizes
//   baked into the sheet texts' own font atlas) follow the answer and show in `slowest_after_ms`
//   (`slowest_after_over_ping`).
// - Flat Pattern: the same plate, the command turned on.
// - The Extrude page: a rectangle sketch selected in the tree, Extrude run on it.
// Each runs with the driver's shader cache as the user has it and with an empty one of its own
// (`cold_driver_cache:1`): the first draw of a drawing state costs the software driver its
// compilation, which a filled cache mostly saves.
// Needs a display (run under xvfb-run on a machine without one).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "../bench_stats.h"
#include "../scratch_folder.h"
#include "../test_mode_program.h"
#include "document/document.h"
#include "document/history.h"
#include "file_io/part_file.h"
#include "sketch/builders.h"
#include "support/holed_plate.h"
#include "support/sheet_part.h"

namespace cad {
namespace {

namespace fs = std::filesystem;

// The 120 x 80 x 40 block centred on the origin, from z = 0 up.
bool save_block(const fs::path& path) {
    Document part = new_part_document("Block");
    sketch::Sketch s = sketch::new_sketch();
    sketch::add_corner_rectangle(s, {-60, -40}, {60, 40});
    const SketchId sketch = SketchId::new_id();
    part.sketches.emplace(
        sketch, SketchNode{.name = "Sketch1", .sketch = std::move(s), .plane = plane_ref::Reference{RefPlane::XY}});
    ExtrudeBoss boss;
    boss.sketch = sketch;
    boss.distance = 40;
    insert_feature_node(part, "Extrude1", std::move(boss));
    return save_part_file(part, path).has_value();
}

// A 100 x 50 rectangle sketched on the top plane, nothing made of it yet.
bool save_sketch(const fs::path& path) {
    Document part = new_part_document("Sketch");
    sketch::Sketch s = sketch::new_sketch();
    sketch::add_corner_rectangle(s, {0, 0}, {100, 50});
    add_sketch(part,
               SketchNode{.name = "Sketch1", .sketch = std::move(s), .plane = plane_ref::Reference{RefPlane::XY}});
    return save_part_file(part, path).has_value();
}

// A Base Flange plate of 100 x 60, sheet 2 thick.
bool save_plate(const fs::path& path) {
    Document part = new_part_document("Plate");
    test::add_base_flange(part, {0, 0}, {100, 60});
    return save_part_file(part, path).has_value();
}

// One program in test mode on a fresh private folder, started on a part file.
class Session {
public:
    // With `cold_driver_cache` the software OpenGL driver starts on an empty shader cache of the
    // run's own, as on a machine that never ran the program; otherwise it keeps the user's, which
    // earlier runs filled.
    Session(const std::function<bool(const fs::path&)>& make_fixture, bool cold_driver_cache) {
        if (scratch_.path().empty()) {
            error_ = "no scratch folder";
            return;
        }
        const fs::path& root = scratch_.path();
        qa_ = root / "qa";
        fs::create_directory(qa_);
        fs::permissions(qa_, fs::perms::owner_all, fs::perm_options::replace);
        fixture_ = root / "fixture.cadpart";
        if (!make_fixture(fixture_)) {
            error_ = "the fixture was not saved";
            return;
        }
        std::vector<std::string> env;
        if (cold_driver_cache) {
            fs::create_directory(root / "shader-cache");
            env.push_back("MESA_SHADER_CACHE_DIR=" + (root / "shader-cache").string());
        }
        program_.emplace(
            qa_, bench::TestModeProgram::Options{.files = {fixture_.string()}, .env = std::move(env), .quiet = true});
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool ok() const { return error_.empty() && program_ && program_->ok(); }
    const std::string& error() const { return error_.empty() && program_ ? program_->error() : error_; }
    const fs::path& fixture() const { return fixture_; }

    // Runs one command and returns the wall time until its answer, in milliseconds; a command that
    // fails or is not answered marks the session failed.
    double call(const std::string& verb, const std::string& args_json) {
        return program_ ? program_->call(verb, args_json).value_or(0) : 0;
    }
    // A number of the last answer (bench::TestModeProgram::answer_number), 0 when it has none.
    double answer_number(std::string_view key) const { return program_ ? program_->answer_number(key).value_or(0) : 0; }

    // The slowest of eight pings: a heavy frame among the ones that follow shows as one slow ping.
    double slowest_ping() {
        double slowest = 0;
        for (int i = 0; i < 8; ++i) slowest = std::max(slowest, call("ping", "{}"));
        return slowest;
    }

    // The median wall time of ten pings: one ordinary frame of the scene as it stands.
    double median_ping() {
        std::vector<double> times;
        for (int i = 0; i < 10; ++i) times.push_back(call("ping", "{}"));
        std::ranges::sort(times);
        return (times[4] + times[5]) / 2;
    }

private:
    bench::ScratchFolder scratch_{"cad-frames-bench"};  // declared first: it goes after the program quits
    fs::path qa_, fixture_;
    std::optional<bench::TestModeProgram> program_;
    std::string error_;
};

using bench::median;

// Each workflow as the user's driver cache has it and with an empty one, three new processes each.
void with_and_without_driver_cache(benchmark::internal::Benchmark* b) {
    b->ArgName("cold_driver_cache")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
}

// Extra figures a workflow reads after its measured step, each reported as the median over the
// iterations under its own name.
using StepFigures = std::map<std::string, std::vector<double>>;

// A step taken after the opening, its answer reported under `name`; the frames it costs count
// among those after the opening.
struct FollowUp {
    std::string name;
    std::function<double(Session&)> step;
};

// A fresh process on the part `save` writes, its window resized to `size` (the test mode's resize
// arguments), `before` run on it, then `open_step`, the step whose frames are measured: the median
// ping after `before`, the opening's own answer, the slowest ping after it (and after the
// follow-up, if any) and that against the ping. `answer_figures` may read more from the step's
// answer, given the iteration's ping.
void workflow_frames(benchmark::State& st, bool (*save)(const fs::path&), const std::string& size,
                     const std::function<void(Session&)>& before, const std::function<double(Session&)>& open_step,
                     const std::function<void(Session&, double ping, StepFigures&)>& answer_figures = {},
                     const FollowUp& follow_up = {}) {
    if (!std::getenv("DISPLAY")) {
        st.SkipWithError("no display: run under xvfb-run");
        return;
    }
    std::vector<double> open, ping, after;
    StepFigures extra;
    for (auto _ : st) {
        Session qa(save, st.range(0) == 1);
        if (!qa.ok()) {
            st.SkipWithError(qa.error().c_str());
            return;
        }
        qa.call("resize", size);
        qa.call("settle", R"({"timeout_ms":20000})");
        before(qa);
        ping.push_back(qa.median_ping());
        open.push_back(open_step(qa));
        // Read before the pings after it replace the answer.
        if (answer_figures) answer_figures(qa, ping.back(), extra);
        after.push_back(qa.slowest_ping());
        if (follow_up.step) {
            extra[follow_up.name].push_back(follow_up.step(qa));
            after.back() = std::max(after.back(), qa.slowest_ping());
        }
        extra["slowest_after_over_ping"].push_back(ping.back() > 0 ? after.back() / ping.back() : 0);
        if (!qa.ok()) {
            st.SkipWithError(qa.error().c_str());
            return;
        }
    }
    st.counters["ping_ms"] = median(ping);
    st.counters["open_ms"] = median(open);
    st.counters["slowest_after_ms"] = median(after);
    for (const auto& [name, values] : extra) st.counters[name] = median(values);
}

// Two blocks inserted into a new assembly, then Mate; the first face picked into the editor is
// the follow-up.
void BM_mate_editor_open(benchmark::State& st) {
    workflow_frames(
        st, save_block, R"({"width":1280,"height":900})",
        [](Session& qa) {
            qa.call("command", R"({"name":"New Assembly"})");
            qa.call("standard_view", R"({"name":"top"})");
            for (const char* x : {"0.5", "0.8"}) {
                qa.call("arm_file_dialog", R"({"purpose":"open","path":")" + qa.fixture().string() + R"("})");
                qa.call("command", R"({"name":"Insert Component"})");
                qa.call("click_viewport", std::string(R"({"x":)") + x + R"(,"y":0.5})");
                qa.call("settle", R"({"timeout_ms":20000})");
            }
            qa.call("standard_view", R"({"name":"isometric"})");
            qa.call("command", R"({"name":"Zoom to Fit"})");
            qa.call("settle", R"({"timeout_ms":20000})");
        },
        [](Session& qa) { return qa.call("command", R"({"name":"Mate"})"); }, {},
        {"first_pick_ms", [](Session& qa) { return qa.call("pick_world", R"({"x":-50,"y":-30,"z":40})"); }});
}
BENCHMARK(BM_mate_editor_open)->Apply(with_and_without_driver_cache);

// The first feature page of a session: Extrude on the selected sketch, its preview from the worker
// among the frames after.
void BM_extrude_page_open(benchmark::State& st) {
    workflow_frames(
        st, save_sketch, R"({"width":1280,"height":800})",
        [](Session& qa) { qa.call("click", R"({"role":"TreeItem","name":"Sketch1"})"); },
        [](Session& qa) { return qa.call("command", R"({"name":"Extrude"})"); });
}
BENCHMARK(BM_extrude_page_open)->Apply(with_and_without_driver_cache);

void plate_workflow(benchmark::State& st, const std::function<void(Session&)>& before,
                    const std::function<double(Session&)>& open_step) {
    workflow_frames(st, save_plate, R"({"width":1280,"height":800})", before, open_step);
}

void BM_edge_flange_page_open(benchmark::State& st) {
    plate_workflow(
        st, [](Session& qa) { qa.call("command", R"({"name":"Edge Flange"})"); },
        [](Session& qa) { return qa.call("pick_world", R"({"x":50,"y":0,"z":2})"); });
}
BENCHMARK(BM_edge_flange_page_open)->Apply(with_and_without_driver_cache);

bool save_holed_plate(const fs::path& path) { return save_part_file(test::holed_plate().part, path).has_value(); }

// The answer of New Drawing carries the timing of every frame from its own until the drawing is
// in place.
void BM_new_drawing_frames(benchmark::State& st) {
    workflow_frames(
        st, save_holed_plate, R"({"width":1440,"height":900})", [](Session&) {},
        [](Session& qa) { return qa.call("command", R"({"name":"New Drawing"})"); },
        [](Session& qa, double ping, StepFigures& out) {
            const double longest = qa.answer_number("max_ms");
            out["longest_frame_ms"].push_back(longest);
            out["frames"].push_back(qa.answer_number("count"));
            out["longest_over_ping"].push_back(ping > 0 ? longest / ping : 0);
        });
}
BENCHMARK(BM_new_drawing_frames)->Apply(with_and_without_driver_cache);

// Flat Pattern turned on for the plate: the view swaps the folded body for the unfolded sheet.
void BM_flat_pattern_open(benchmark::State& st) {
    plate_workflow(
        st, [](Session&) {}, [](Session& qa) { return qa.call("command", R"({"name":"Flat Pattern"})"); });
}
BENCHMARK(BM_flat_pattern_open)->Apply(with_and_without_driver_cache);

}  // namespace
}  // namespace cad
