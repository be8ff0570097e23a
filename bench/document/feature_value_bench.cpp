// What telling an edited definition from the stored one costs, beside writing that definition's
// file text: a table pattern of 10,000 offset rows. feature_defs_equal builds both values and
// compares them; the preview key is the text the preview of an edit is keyed by; the debug text
// is the one-line text of every member. Each should stay within twice the file text's time.
//
//   build/bench/bench_document --benchmark_filter='BM_(write_)?feature_def|BM_preview_key'
//
// with --benchmark_counters_tabular=true for the counters in columns.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "cad_core/log.h"
#include "document/feature_json.h"
#include "document/feature_value.h"
#include "document/rebuild_records.h"
#include "geometry/null_kernel.h"
#include "json/io.h"
#include "json/value.h"
#include "ui/state/app_state.h"
#include "ui/state/requests.h"

namespace cad {
namespace {

FeatureDef table_pattern(std::int64_t rows) {
    TablePattern pattern;
    pattern.feature = FeatureId::new_id();
    pattern.offsets.reserve(static_cast<std::size_t>(rows));
    for (std::int64_t i = 0; i < rows; ++i) {
        const double x = static_cast<double>(i);
        pattern.offsets.push_back(TablePatternRow{{x * 12.5, x * 0.1 + 3.0, -x / 7.0}});
    }
    return pattern;
}

void BM_write_feature_def_text(benchmark::State& state) {
    const FeatureDef def = table_pattern(state.range(0));
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto text = json::to_pretty_text(def);
        bytes += text->size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_write_feature_def_text)->ArgName("table_pattern_offsets")->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_feature_defs_equal(benchmark::State& state) {
    const FeatureDef stored = table_pattern(state.range(0));
    const FeatureDef edited = stored;
    for (auto _ : state) benchmark::DoNotOptimize(feature_defs_equal(stored, edited));
}
BENCHMARK(BM_feature_defs_equal)->ArgName("table_pattern_offsets")->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_feature_def_debug_text(benchmark::State& state) {
    const FeatureDef def = table_pattern(state.range(0));
    for (auto _ : state) {
        std::string text;
        fmt_feature_def(text, def);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_feature_def_debug_text)->ArgName("table_pattern_offsets")->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_preview_key(benchmark::State& state) {
    ui::WorkerServices services{std::make_shared<NullKernel>(), nullptr,
                                [](Document&, GeometryKernel&, RebuildState&) { return RebuildReport{}; }};
    ui::AppState app = ui::new_app_state(services, std::string("/nonexistent/korvex-bench"));
    const FeatureDef def = table_pattern(state.range(0));
    const ui::PreviewTarget target{true, FeatureId::new_id()};
    for (auto _ : state) benchmark::DoNotOptimize(ui::feature_preview_key(cad::ui::ConstPartContext{app}, def, target));
}
BENCHMARK(BM_preview_key)->ArgName("table_pattern_offsets")->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cad
