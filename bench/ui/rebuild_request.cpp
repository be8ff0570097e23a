// What a rebuild request costs the user-interface thread: the whole copy of the part it
// carries, and the request as the frame sends it (the copy, the mailbox lock, the wake-up, the
// release of a displaced request, and draining the answers). The worker behind the mailbox
// rebuilds nothing here, but it runs alongside and copies its answers.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "cad_core/log.h"
#include "document/document.h"
#include "document/history.h"
#include "geometry/null_kernel.h"
#include "sketch/builders.h"
#include "ui/app_state.h"
#include "ui/requests.h"

namespace cad::ui {
namespace {

// A part of `features` features, cycling through extrudes (each on its own rectangle sketch),
// fillets of eight edges, linear patterns and offset planes.
Document sample_part(std::uint32_t features) {
  Document doc = new_part_document("Bench");
  std::optional<FeatureId> previous;
  for (std::uint32_t i = 0; i < features; ++i) {
    FeatureDef def;
    switch (i % 4) {
      case 0: {
        SketchNode node{"Sketch" + std::to_string(i), new_sketch_for_node(), {}, true};
        sketch::add_corner_rectangle(node.sketch, {0.0, 0.0}, {10.0 + i, 20.0});
        ExtrudeBoss boss;
        boss.sketch = add_sketch(doc, std::move(node));
        boss.distance = 10;
        def = boss;
        break;
      }
      case 1: {
        Fillet fillet;
        for (int e = 0; e < 8; ++e) {
          GeometryRef edge;
          edge.owning_feature = *previous;
          edge.kind = TopoKind::Edge;
          edge.hint.point = {double(e), 0, 0};
          fillet.edges.push_back(edge);
        }
        fillet.radius = 1;
        def = fillet;
        break;
      }
      case 2: {
        LinearPattern pattern;
        pattern.feature = *previous;
        pattern.count = 4;
        pattern.spacing = 20;
        def = pattern;
        break;
      }
      default: {
        ReferencePlane plane;
        plane.plane = plane_ref::Offset{Box<PlaneRef>(plane_ref::Datum{*previous}), 5};
        def = plane;
        break;
      }
    }
    previous = insert_feature_node(doc, "Feature" + std::to_string(i), std::move(def));
  }
  return doc;
}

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
  app.part = sample_part(static_cast<std::uint32_t>(state.range(0)));
  for (auto _ : state) {
    request_rebuild(app);
    request_background_rebuild(app);
    // The frame drains the channel too; results of superseded requests are dropped unread.
    while (app.worker.try_recv_worker_result()) {
    }
  }
}
BENCHMARK(BM_request_background_rebuild)->ArgName("features")->Arg(20)->Arg(200);

}  // namespace
}  // namespace cad::ui

int main(int argc, char** argv) {
  cad::init_logging("warn");  // the worker logs every rebuild at info
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
