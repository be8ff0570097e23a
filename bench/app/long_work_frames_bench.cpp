// The slowest frame the window draws while a long piece of work runs, in the real program in test
// mode, beside the time the work itself takes; goal: no frame over 50 ms here under software
// rendering. Each iteration is a new process on a fresh private folder. Every answer of the test
// mode carries the intervals of the frames drawn while it was under way, so `slowest_frame_ms` is
// the longest of them over the commands that start the work and wait for it (and a few pings
// after), and `job_ms` the wall time from starting the work until the program has settled.
// - pattern_preview: Circular Pattern of a through hole in a 100 x 100 x 10 plate, 500 instances
//   typed into the open page, until its preview is shown;
// - csv_import: the Sheet Metal Tables window of a sheet-metal plate loading a 16 MiB CSV file of
//   8,388,607 bad rows, until its errors are shown;
// - reference_mesh: a reference mesh of 100,000 triangles imported into the plate and shown for
//   the first time, until it is drawn;
// - assembly_save: Save of an assembly of 50 components of the plate;
// - assembly_drawing: New Drawing of that assembly, until the drawing is in place;
// - assembly_refresh: "Refresh assembly to new sheet" on that drawing, until the new sheet is in
//   place (the saved assembly rebuilt on the side and drawn again);
// - part_update_views: the drawing of the plate with its hole patterned 100 times about the Z axis,
//   left for the part, which gains a second pattern, and shown again, until its views are brought
//   up to date (Update views on the way back);
// - tab_switch: two tabs of the 500-hole dense plate, the first shown again from the second (its
//   first showing since the second tab's strip narrowed the view); then `again_frame_ms`, the
//   slowest frame of showing the second and the first once more, and `orbit_frame_ms`, that of a
//   small turn of the first's view: one frame drawing the part, which any showing of it costs;
// - part_standard_three_view: Standard 3 View of that plate (its hole patterned 100 times) on a
//   new sheet of its drawing, until the views are on it.
// Needs a display (run under xvfb-run on a machine without one).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "../features/plate_part.h"
#include "../scratch_folder.h"
#include "../test_mode_program.h"
#include "document/assembly_doc.h"
#include "document/document.h"
#include "document/history.h"
#include "file_io/assembly_file.h"
#include "file_io/part_file.h"
#include "geometry/occt/occt_kernel.h"
#include "support/one_hole_plate.h"
#include "support/sheet_part.h"

namespace cad {
namespace {

namespace fs = std::filesystem;

// The plate with its one hole (support/one_hole_plate.h).
bool save_plate(const fs::path& path) { return save_part_file(test::one_hole_plate(), path).has_value(); }

bool save_sheet(const fs::path& path) {
    Document part = new_part_document("Sheet");
    test::add_base_flange(part, {0, 0}, {100, 60});
    return save_part_file(part, path).has_value();
}

// Fifty plates in a row of ten by five, 120 mm apart.
bool save_assembly(const fs::path& path, const fs::path& plate) {
    AssemblyDoc assembly = new_assembly_document("Plates");
    for (int k = 0; k < 50; ++k) {
        const ComponentId id = new_component_instance(assembly, "Plate", RelativePath{plate.filename().string()});
        for (ComponentInstance& c : assembly.components)
            if (c.id == id) c.transform.translation = {120.0 * (k % 10), 120.0 * (k / 10), 0.0};
    }
    return save_assembly_file(assembly, path).has_value();
}

// 8,388,607 rows "x": each a gauge row error, 16 MiB less two bytes in all.
bool save_bad_csv(const fs::path& path) {
    constexpr std::uintmax_t kBytes = 16u * 1024u * 1024u - 2u;
    {
        std::ofstream out(path, std::ios::binary);
        std::string rows;
        for (std::size_t k = 0; k < 4096; ++k) rows += "x\n";
        for (int k = 0; k < 2048; ++k) out << rows;
    }
    std::error_code ec;
    std::filesystem::resize_file(path, kBytes, ec);
    return !ec && std::filesystem::file_size(path, ec) == kBytes;
}

// A binary STL of `triangles` small triangles on a 100 x 100 grid above the plate.
bool save_mesh(const fs::path& path, std::uint32_t triangles) {
    std::ofstream out(path, std::ios::binary);
    const std::string header(80, ' ');
    out.write(header.data(), 80);
    out.write(reinterpret_cast<const char*>(&triangles), 4);
    const std::uint32_t side = static_cast<std::uint32_t>(std::ceil(std::sqrt(triangles / 2.0)));
    for (std::uint32_t t = 0; t < triangles; ++t) {
        const std::uint32_t cell = t / 2;
        const float x = -50.0f + 100.0f * static_cast<float>(cell % side) / static_cast<float>(side);
        const float y = -50.0f + 100.0f * static_cast<float>(cell / side) / static_cast<float>(side);
        const float d = 100.0f / static_cast<float>(side);
        const float z = 20.0f;
        const float values[12] = {0, 0, 1, x, y, z, x + d, y + (t % 2 ? d : 0.0f), z, x + (t % 2 ? 0.0f : d), y + d, z};
        out.write(reinterpret_cast<const char*>(values), sizeof values);
        const std::uint16_t attribute = 0;
        out.write(reinterpret_cast<const char*>(&attribute), 2);
    }
    return static_cast<bool>(out);
}

// One program in test mode on a fresh private folder, started on one document.
class Run {
public:
    explicit Run(const std::function<bool(const fs::path& root, fs::path& document)>& make) {
        const fs::path& root = scratch_.path();
        if (root.empty()) {
            error_ = "no scratch folder";
            return;
        }
        qa_ = root / "qa";
        fs::create_directory(qa_);
        fs::permissions(qa_, fs::perms::owner_all, fs::perm_options::replace);
        fs::path document;
        if (!make(root, document)) {
            error_ = "the fixtures were not saved";
            return;
        }
        program_.emplace(qa_, bench::TestModeProgram::Options{.files = {document.string()}, .env = {}, .quiet = true});
    }

    bool ok() const { return error_.empty() && program_ && program_->ok(); }
    std::string error() const { return !error_.empty() ? error_ : program_ ? program_->error() : "no program"; }
    const fs::path& root() const { return scratch_.path(); }

    // Runs a command, answered ok or not; its frames count among the workload's.
    double step(const std::string& verb, const std::string& args,
                std::chrono::seconds limit = std::chrono::seconds(60)) {
        const auto elapsed = program_ ? program_->call_answered(verb, args, limit) : std::nullopt;
        if (!elapsed) {
            if (error_.empty()) error_ = verb + ": no answer";
            return 0;
        }
        slowest_ = std::max(slowest_, program_->answer_number("max_ms").value_or(0));
        return *elapsed;
    }
    // A step the workload cannot go on without: an answer that is not "ok" fails the run, so
    // that a refused step does not leave the work after it timing nothing.
    void need(const std::string& verb, const std::string& args) {
        step(verb, args);
        if (error_.empty() && program_ && !bench::TestModeProgram::answered_ok(program_->last_answer()))
            error_ = verb + " " + args + ": " + program_->last_answer().substr(0, 400);
    }
    // The slowest frame since the last reset.
    double slowest() const { return slowest_; }
    void reset() { slowest_ = 0; }

private:
    bench::ScratchFolder scratch_{"cad-long-work-bench"};  // first: it goes after the program quits
    fs::path qa_;
    std::optional<bench::TestModeProgram> program_;
    std::string error_;
    double slowest_ = 0;
};

constexpr const char* kSettleLong = R"({"timeout_ms":600000})";

// More work after the measured one, each with its slowest frame as a counter of its own.
struct FollowUp {
    const char* counter;
    std::function<void(Run&)> work;
};

// A fresh program per iteration: `prepare` brings it to the point where the work starts, `work`
// starts it and waits for it; the frames of `work` and of the pings after it are measured, and
// then those of each follow-up the same way.
void long_work_frames(benchmark::State& st, const std::function<bool(const fs::path&, fs::path&)>& make,
                      const std::function<void(Run&)>& prepare, const std::function<void(Run&)>& work,
                      const std::vector<FollowUp>& follow_ups = {}) {
    if (!std::getenv("DISPLAY")) {
        st.SkipWithError("no display: run under xvfb-run");
        return;
    }
    std::vector<double> slowest, job;
    std::vector<std::vector<double>> followed(follow_ups.size());
    for (auto _ : st) {
        Run run(make);
        if (!run.ok()) {
            st.SkipWithError(run.error().c_str());
            return;
        }
        run.step("resize", R"({"width":1280,"height":800})");
        run.step("settle", kSettleLong, std::chrono::seconds(600));
        prepare(run);
        run.reset();
        const auto start = std::chrono::steady_clock::now();
        work(run);
        run.step("settle", kSettleLong, std::chrono::seconds(600));
        job.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        for (int i = 0; i < 5; ++i) run.step("ping", "{}");
        slowest.push_back(run.slowest());
        for (std::size_t f = 0; f < follow_ups.size(); ++f) {
            run.reset();
            follow_ups[f].work(run);
            run.step("settle", kSettleLong, std::chrono::seconds(600));
            for (int i = 0; i < 5; ++i) run.step("ping", "{}");
            followed[f].push_back(run.slowest());
        }
        if (!run.ok()) {
            st.SkipWithError(run.error().c_str());
            return;
        }
    }
    std::ranges::sort(slowest);
    std::ranges::sort(job);
    st.counters["slowest_frame_ms"] = slowest[slowest.size() / 2];
    st.counters["job_ms"] = job[job.size() / 2];
    for (std::size_t f = 0; f < follow_ups.size(); ++f) {
        std::ranges::sort(followed[f]);
        st.counters[follow_ups[f].counter] = followed[f][followed[f].size() / 2];
    }
}

bool plate_only(const fs::path& root, fs::path& document) {
    document = root / "plate.cadpart";
    return save_plate(document);
}

void BM_long_work_frames_pattern_preview(benchmark::State& st) {
    long_work_frames(
        st, plate_only,
        [](Run& run) {
            run.step("click", R"({"role":"TreeItem","name":"Hole"})");
            run.step("command", R"({"name":"Circular Pattern"})");
            run.step("click", R"({"role":"Button","name":"Origin Z axis"})");
        },
        [](Run& run) { run.step("set_value", R"({"name":"Number of Instances","value":"500"})"); });
}
BENCHMARK(BM_long_work_frames_pattern_preview)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_long_work_frames_csv_import(benchmark::State& st) {
    long_work_frames(
        st,
        [](const fs::path& root, fs::path& document) {
            document = root / "sheet.cadpart";
            return save_sheet(document) && save_bad_csv(root / "rows.csv");
        },
        [](Run& run) {
            run.step("command", R"({"name":"Sheet Metal Tables"})");
            run.step("arm_file_dialog", R"({"purpose":"open","path":")" + (run.root() / "rows.csv").string() + R"("})");
        },
        [](Run& run) { run.step("click", R"({"role":"Button","name":"Load .csv..."})"); });
}
BENCHMARK(BM_long_work_frames_csv_import)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_long_work_frames_reference_mesh(benchmark::State& st) {
    long_work_frames(
        st,
        [](const fs::path& root, fs::path& document) {
            document = root / "plate.cadpart";
            return save_plate(document) && save_mesh(root / "scan.stl", 100000);
        },
        [](Run& run) {
            run.step("arm_file_dialog", R"({"purpose":"open","path":")" + (run.root() / "scan.stl").string() + R"("})");
        },
        [](Run& run) { run.step("command", R"({"name":"Import Reference Mesh"})"); });
}
BENCHMARK(BM_long_work_frames_reference_mesh)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The test mode starts on a part: the assembly beside it is opened in a tab of its own.
bool plates_assembly(const fs::path& root, fs::path& document) {
    document = root / "plate.cadpart";
    return save_plate(document) && save_assembly(root / "plates.cadasm", document);
}

void open_assembly(Run& run) {
    run.step("open", R"({"path":")" + (run.root() / "plates.cadasm").string() + R"("})");
    run.step("settle", kSettleLong, std::chrono::seconds(600));
}

void BM_long_work_frames_assembly_save(benchmark::State& st) {
    long_work_frames(st, plates_assembly, open_assembly, [](Run& run) { run.step("command", R"({"name":"Save"})"); });
}
BENCHMARK(BM_long_work_frames_assembly_save)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_long_work_frames_assembly_drawing(benchmark::State& st) {
    long_work_frames(st, plates_assembly, open_assembly,
                     [](Run& run) { run.step("command", R"({"name":"New Drawing"})"); });
}
BENCHMARK(BM_long_work_frames_assembly_drawing)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_long_work_frames_assembly_refresh(benchmark::State& st) {
    long_work_frames(
        st, plates_assembly,
        [](Run& run) {
            open_assembly(run);
            run.step("command", R"({"name":"New Drawing"})");
            run.step("settle", kSettleLong, std::chrono::seconds(600));
        },
        [](Run& run) { run.step("click", R"({"role":"Button","name":"Refresh assembly to new sheet"})"); });
}
BENCHMARK(BM_long_work_frames_assembly_refresh)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The plate's hole patterned `count` times about the Z axis.
void pattern_hole(Run& run, const char* count) {
    run.need("click", R"({"role":"TreeItem","name":"Hole"})");
    run.need("command", R"({"name":"Circular Pattern"})");
    run.need("click", R"({"role":"Button","name":"Origin Z axis"})");
    run.need("set_value", std::string(R"({"name":"Number of Instances","value":")") + count + R"("})");
    run.need("click", R"({"role":"Button","name":"Accept feature"})");
    run.step("settle", kSettleLong, std::chrono::seconds(600));
}

// The plate's hole patterned 100 times about the Z axis, its drawing made, saved and left for the
// part, and the part given a second pattern: the drawing's views are then out of date. The second
// pattern's three copies fall between holes of the first (at 120 and 240 degrees, off its 3.6
// degree steps), so they change the body; two would fall on a hole of the first and change
// nothing, which the pattern refuses.
void heavy_part_drawing_left(Run& run) {
    pattern_hole(run, "100");
    run.need("command", R"({"name":"New Drawing"})");
    run.need("command", R"({"name":"Return to model"})");
    run.need("arm_file_dialog", R"({"purpose":"save","path":")" + (run.root() / "plate.caddraw").string() + R"("})");
    run.need("click", R"({"role":"Button","name":"Save drawing"})");
    pattern_hole(run, "3");
}

void BM_long_work_frames_part_update_views(benchmark::State& st) {
    long_work_frames(st, plate_only, heavy_part_drawing_left,
                     [](Run& run) { run.need("command", R"({"name":"New Drawing"})"); });
}
BENCHMARK(BM_long_work_frames_part_update_views)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_long_work_frames_part_standard_three_view(benchmark::State& st) {
    long_work_frames(
        st, plate_only,
        [](Run& run) {
            pattern_hole(run, "100");
            run.step("command", R"({"name":"New Drawing"})");
            run.step("command", R"({"name":"Add Sheet"})");
        },
        [](Run& run) { run.step("command", R"({"name":"Standard 3 View"})"); });
}
BENCHMARK(BM_long_work_frames_part_standard_three_view)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Two tabs of the 500-hole dense plate: the first shown again from the second.
void BM_long_work_frames_tab_switch(benchmark::State& st) {
    long_work_frames(
        st,
        [](const fs::path& root, fs::path& document) {
            const auto kernel = new_occt_kernel();
            const Document plate = bench_plate::plate_part(*kernel, bench_plate::dense_plate(500));
            document = root / "plate.cadpart";
            return save_part_file(plate, document).has_value() &&
                   save_part_file(plate, root / "other.cadpart").has_value();
        },
        [](Run& run) {
            run.step("open", fmt::format(R"({{"path":"{}"}})", (run.root() / "other.cadpart").string()),
                     std::chrono::seconds(600));
            run.step("settle", kSettleLong, std::chrono::seconds(600));
            // The frame that draws the second tab's last mesh may follow the settle's answer:
            // it is the second tab's, not the switch's.
            for (int i = 0; i < 2; ++i) run.step("ping", "{}");
        },
        [](Run& run) { run.step("switch_session", R"({"index":0})"); },
        {{"again_frame_ms",
          [](Run& run) {
              run.step("switch_session", R"({"index":1})");
              run.step("settle", kSettleLong, std::chrono::seconds(600));
              run.step("switch_session", R"({"index":0})");
          }},
         {"orbit_frame_ms", [](Run& run) { run.step("orbit", R"({"dx":10,"dy":0})"); }}});
}
BENCHMARK(BM_long_work_frames_tab_switch)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace cad
