// The cost of a failure early in a part, on the real kernel: a plate 120 x 80 x 10, a chamfer on
// its corner edge, then `holes` Hole features, each a Ø4 hole sketched on the top face as the
// feature before it left it, so every sketch reads what the chamfer passed on. Rebuilt after an
// edit of the last hole: with the chamfer built, the holes before the last are reused; with a
// distance the plate cannot take, the chamfer fails, builds again in every rebuild with
// everything after it, and the holes' sketches read the top face in the plate before it.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "document/history.h"
#include "document/rebuild.h"
#include "document/rebuild_release.h"
#include "features/evaluator.h"
#include "geometry/occt/occt_kernel.h"
#include "support/chained_holes_plate.h"

namespace cad {
namespace {

void rebuild_after_editing_the_last_hole(benchmark::State& state, bool fails) {
    const auto kernel = new_occt_kernel();
    Document doc = test::chained_holes_plate(state.range(0), fails ? 500 : 5);
    RebuildState rebuild = new_rebuild_state();
    rebuild_part(doc, *kernel, feature_evaluator(), rebuild);
    std::size_t errors = 0;
    std::uint64_t executed = 0;
    for (auto _ : state) {
        invalidate_features_from(doc, doc.features.back().id);
        const RebuildReport report = rebuild_part(doc, *kernel, feature_evaluator(), rebuild);
        errors = report.errors.size();
        executed = report.executed;
    }
    state.counters["errors"] = static_cast<double>(errors);
    state.counters["executed"] = static_cast<double>(executed);
    release_rebuild_state(*kernel, rebuild);
}

void BM_rebuild_past_a_built_chamfer(benchmark::State& state) { rebuild_after_editing_the_last_hole(state, false); }
void BM_rebuild_past_a_failed_chamfer(benchmark::State& state) { rebuild_after_editing_the_last_hole(state, true); }
BENCHMARK(BM_rebuild_past_a_built_chamfer)->ArgName("holes")->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_rebuild_past_a_failed_chamfer)->ArgName("holes")->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cad
