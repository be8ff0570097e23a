// Zoom to Fit over a large part: one pass over the shown body's vertex positions (the mesh of
// the final body as the rebuild delivered it) and the camera fit.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "geometry/null_kernel.h"
#include "sphere_mesh.h"
#include "ui/state/app_state.h"
#include "ui/state/session_results.h"
#include "ui/view3d/zoom_fit.h"

namespace {

using namespace cad;

void BM_fit_view(benchmark::State& state) {
    ui::WorkerServices services;
    services.kernel = std::make_shared<NullKernel>();
    ui::AppState app = ui::new_app_state(services, std::string("/nonexistent/korvex-bench"));
    auto mesh = bench::sphere_mesh(static_cast<std::size_t>(state.range(0)));
    const FeatureId owner = FeatureId::new_id();
    BodyEntry body;
    body.key = UuidBytes{7};
    body.body = BodyId(owner.bytes());
    app.active_session().rebuild_result().bodies = {body};
    app.active_session().rebuild_result().body_owners[body.key] = owner;
    app.active_session().rebuild_result().meshes_by_body[body.key] = *mesh;
    for (auto _ : state) {
        app.active_session().camera = default_camera();
        ui::fit_view_to_model(app);
        benchmark::DoNotOptimize(app.active_session().camera.distance);
    }
    state.counters["triangles"] = static_cast<double>(mesh->indices.size() / 3);
    state.counters["vertices"] = static_cast<double>(mesh->positions.size());
}

BENCHMARK(BM_fit_view)->ArgName("triangles")->Arg(2'000'000)->Unit(benchmark::kMillisecond);

}  // namespace
