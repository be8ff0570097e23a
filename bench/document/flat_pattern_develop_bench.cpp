// The flat-pattern display redoes the whole chain whenever the part changes: the development
// from the document and its bend records, the material region and its triangles. A plate with
// six edge flanges and a grid of 200 holes is the heavy everyday case. The part is rebuilt once
// on the real kernel before timing, so the bend records are the ones the program writes.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "document/rebuild.h"
#include "features/evaluator.h"
#include "geometry/occt/occt_kernel.h"
#include "sheet_metal/flat_pattern_entry.h"
#include "sheet_metal/flat_pattern_outputs.h"
#include "support/sheet_part.h"

namespace cad {
namespace {

void BM_flat_pattern(benchmark::State& state) {
    Document part = new_part_document("Plate");
    test::add_flanged_plate(part, static_cast<std::size_t>(state.range(0)), static_cast<std::size_t>(state.range(1)));
    auto kernel = new_occt_kernel();
    RebuildState rebuilt = new_rebuild_state();
    const RebuildReport report = rebuild_part(part, *kernel, feature_evaluator(), rebuilt);
    if (!report.errors.empty()) {
        state.SkipWithError(("rebuild: " + report.errors.front().message).c_str());
        return;
    }
    for (auto _ : state) {
        auto flat = flat_pattern(part);
        if (!flat) {
            state.SkipWithError(flat.error().to_string().c_str());
            return;
        }
        auto region = flat_pattern_material(*flat);
        if (!region) {
            state.SkipWithError(region.error().to_string().c_str());
            return;
        }
        auto triangles = flat_region_triangles(*region);
        if (!triangles) {
            state.SkipWithError(triangles.error().to_string().c_str());
            return;
        }
        benchmark::DoNotOptimize(triangles->data());
    }
}
BENCHMARK(BM_flat_pattern)->ArgNames({"flanges", "holes"})->Args({6, 200})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cad
