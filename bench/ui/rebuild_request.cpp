// What a rebuild request costs the user-interface thread: the whole copy of the part it
// carries, and the request as the frame sends it (the copy, the mailbox lock, the wake-up, the
// release of a displaced request, and draining the answers). The worker behind the mailbox
// rebuilds nothing here, but it runs alongside and copies its answers.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench_sample_part.h"
#include "cad_core/log.h"
#include "document/document.h"
#include "geometry/null_kernel.h"
#include "ui/state/app_state.h"
#include "ui/state/requests.h"
#include "ui/worker/rebuild_worker.h"
#include "ui/worker/worker_messages.h"

namespace cad::ui {
namespace {

void BM_rebuild_request_copy(benchmark::State& state) {
    const Document part = sample_part(static_cast<std::uint32_t>(state.range(0)));
    for (auto _ : state) {
        Document copy = snapshot_rebuild_request(part);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_rebuild_request_copy)->ArgName("features")->Arg(20)->Arg(200);

void BM_request_background_rebuild(benchmark::State& state) {
    WorkerServices services{std::make_shared<NullKernel>(), nullptr,
                            [](Document&, GeometryKernel&, RebuildState&) { return RebuildReport{}; }};
    AppState app = new_app_state(services, std::string("/nonexistent/korvex-bench"));
    app.active_session().part = sample_part(static_cast<std::uint32_t>(state.range(0)));
    for (auto _ : state) {
        request_rebuild(app.active_session());
        request_background_rebuild(app);
        // The frame drains the channel too; results of superseded requests are dropped unread.
        while (app.active_session().worker().try_recv_worker_result()) {}
    }
}
BENCHMARK(BM_request_background_rebuild)->ArgName("features")->Arg(20)->Arg(200);

}  // namespace
}  // namespace cad::ui
