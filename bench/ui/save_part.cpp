// What Save costs beyond writing the file: a part of 200 features, one of them a body whose
// STEP text (20 MB) is stored in the part, saved by the file layer's save_part_file alone and by
// the application's Save to the tab's file (the autosave guard, the backups beside the file, the
// status line, the last-save record and the recent-files list). Both write into one private
// folder made for the run. Beside them, what Save asks of the disk before it writes over the tab's
// own file: the look at the file's stamp that finds it as the tab left it (every save over an
// unchanged file), and the read and comparison of the document when the stamp changed because
// the file was only touched.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "../scratch_folder.h"
#include "cad_core/log.h"
#include "document/history.h"
#include "file_io/part_file.h"
#include "geometry/null_kernel.h"
#include "ui/shell/core/app_files.h"
#include "ui/state/app_state.h"
#include "ui/state/file_on_disk.h"

namespace cad::ui {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kStepBytes = 20u << 20;

std::string step_text(std::size_t bytes) {
    std::string text = "ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\n";
    for (std::size_t i = 1; text.size() < bytes; ++i)
        text += "#" + std::to_string(i) + "=CARTESIAN_POINT('',(" + std::to_string(i % 997) + ".,2.5,-3.));\n";
    text += "ENDSEC;\nEND-ISO-10303-21;\n";
    return text;
}

// One embedded STEP body, then offset planes stacked on one another.
Document sample_part(std::size_t features) {
    Document doc = new_part_document("Bench");
    FeatureId previous = insert_feature_node(doc, "Imported1", EmbeddedStep{"Imported1", step_text(kStepBytes)});
    for (std::size_t i = 1; i < features; ++i) {
        ReferencePlane plane;
        plane.plane = plane_ref::Offset{Box<PlaneRef>(plane_ref::Datum{previous}), 5.0 + double(i)};
        previous = insert_feature_node(doc, "Plane" + std::to_string(i), std::move(plane));
    }
    return doc;
}

// Empty when no folder could be made; the benchmarks then skip.
const fs::path& bench_folder() {
    static const bench::ScratchFolder folder("korvex-save-bench");
    return folder.path();
}

void BM_save_part_file(benchmark::State& state) {
    const Document part = sample_part(static_cast<std::size_t>(state.range(0)));
    if (bench_folder().empty()) {
        state.SkipWithError("no scratch folder");
        return;
    }
    const fs::path target = bench_folder() / "direct.cadpart";
    for (auto _ : state) {
        if (!save_part_file(part, target)) state.SkipWithError("save_part_file failed");
    }
}
BENCHMARK(BM_save_part_file)->ArgName("features")->Arg(200)->Unit(benchmark::kMillisecond);

void BM_app_save(benchmark::State& state) {
    if (bench_folder().empty()) {
        state.SkipWithError("no scratch folder");
        return;
    }
    WorkerServices services;
    services.kernel = std::make_shared<NullKernel>();
    AppState app = new_app_state(services, (bench_folder() / "appdata").string());
    app.active_session().part = sample_part(static_cast<std::size_t>(state.range(0)));
    app.active_session().file_path = bench_folder() / "app.cadpart";
    for (auto _ : state) {
        cmd_save_document(app);
        if (app.save_failure) state.SkipWithError(app.save_failure->c_str());
    }
}
BENCHMARK(BM_app_save)->ArgName("features")->Arg(200)->Unit(benchmark::kMillisecond);

void BM_file_changed_check(benchmark::State& state) {
    if (bench_folder().empty()) {
        state.SkipWithError("no scratch folder");
        return;
    }
    const bool touched = state.range(1) != 0;
    WorkerServices services;
    services.kernel = std::make_shared<NullKernel>();
    AppState app = new_app_state(services, (bench_folder() / "appdata").string());
    app.active_session().part = sample_part(static_cast<std::size_t>(state.range(0)));
    const fs::path path = bench_folder() / (touched ? "touched.cadpart" : "unchanged.cadpart");
    app.active_session().file_path = path;
    cmd_save_document(app);
    if (app.save_failure) state.SkipWithError(app.save_failure->c_str());
    if (touched) fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(5));
    for (auto _ : state) {
        if (file_changed_on_disk(app.active_session(), DocumentKind::Part, path))
            state.SkipWithError("the file counts as changed");
    }
}
BENCHMARK(BM_file_changed_check)
    ->ArgNames({"features", "touched"})
    ->Args({200, 0})
    ->Args({200, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cad::ui
