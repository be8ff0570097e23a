// The first 100 frames of the main window as the program starts: the whole frame (panels, the 3D
// view with its grid and triad, the background steps), rendered and presented in a real 1440 x 900
// window. Each iteration is a freshly built application running its first 100 frames; the time
// reported is per frame. Needs a display (run under xvfb-run on a machine without one).

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "../viewport/sphere_mesh.h"
#include "geometry/null_kernel.h"
#include "ui/shell/cad_app.h"
#include "ui/shell/frame_update.h"
#include "ui/state/session_results.h"

namespace {

using namespace cad;

ui::WindowShell* shell() {
    static std::unique_ptr<ui::WindowShell> window = [] {
        auto opened = ui::WindowShell::open(ui::main_window_options());
        return opened ? std::move(*opened) : nullptr;
    }();
    return window.get();
}

void run(benchmark::State& st, std::size_t triangles) {
    ui::WindowShell* window = shell();
    if (!window) {
        st.SkipWithError("no window (no display?)");
        return;
    }
    const std::shared_ptr<const BodyMesh> mesh = triangles ? bench::sphere_mesh(triangles) : nullptr;
    double app_cpu_ms = 0;
    for (auto _ : st) {
        ui::WorkerServices services;
        services.kernel = std::make_shared<NullKernel>();
        ui::AppState state = ui::new_app_state(std::move(services), std::string("/nonexistent/korvex-bench"));
        if (mesh) {
            // One rebuilt body whose display mesh the worker delivered.
            const BodyEntry body{UuidBytes{1}, BodyId::new_id(), ShapeHandle{1}};
            state.active_session().rebuild_result().bodies = {body};
            state.active_session().rebuild_result().body_owners[body.key] = FeatureId::new_id();
            state.active_session().body_mesh_cache()[body.key] = mesh;
        }
        ui::CreationContext context{window->ui(), &window->gpu(), window->native(), nullptr};
        ui::CadApp app = ui::cad_app_new(std::move(state), context);
        ui::ShellWindowControl control(*window);

        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 100; ++i)
            window->run_frame([&](ui::UiContext& ui) { ui::cad_app_update(app, ui, control); });
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        st.SetIterationTime(elapsed.count() / 100);
        app_cpu_ms =
            (static_cast<double>(app.frame_cpu_time.seconds) + app.frame_cpu_time.nanoseconds / 1e9) * 1000 / 100;
    }
    // The frame's own measure: the CPU time of the update alone, without rendering.
    st.counters["update_cpu_ms"] = app_cpu_ms;
    st.counters["triangles"] = mesh ? static_cast<double>(mesh->triangle_count()) : 0;
}

void BM_first_frames_empty_part(benchmark::State& st) { run(st, 0); }
void BM_first_frames_body(benchmark::State& st) { run(st, static_cast<std::size_t>(st.range(0))); }

BENCHMARK(BM_first_frames_empty_part)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_first_frames_body)->ArgName("triangles")->Arg(100'000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
