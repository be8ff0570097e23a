// Costs of the sheet-metal tables: reading a large allowance table from its CSV text (the
// tables window re-reads it on every paste), resolving the allowance of every bend of a part
// against a long table (the flat pattern does it per bend, per development), and reading a
// table pattern's offsets (every rebuild of the pattern).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <limits>
#include <numbers>
#include <string>

#include "document/sheet_params.h"
#include "document/sheet_tables.h"

namespace cad {
namespace {

// Rows for thicknesses 0.5..(n/10) mm, radii 1..10, each covering 0..180 degrees.
std::string allowance_csv(std::int64_t rows) {
    std::string text = "thickness_mm,radius_mm,angle_min_deg,angle_max_deg,allowance_mm,mode\n";
    for (std::int64_t i = 0; i < rows; ++i) {
        text += std::to_string(0.5 + static_cast<double>(i / 10) * 0.1) + "," + std::to_string(1 + i % 10) +
                ",0,180,0.0" + std::to_string(100 + i % 900) + ",per_degree\n";
    }
    return text;
}

void BM_check_bend_allowance_csv(benchmark::State& state) {
    const std::string text = allowance_csv(state.range(0));
    for (auto _ : state) {
        auto rows = check_bend_allowance_csv(text, std::numeric_limits<std::size_t>::max());
        benchmark::DoNotOptimize(rows);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_check_bend_allowance_csv)->Arg(100)->Arg(10000);

// Every bend matches the table's last row: the longest walk.
void BM_resolve_bend_allowance(benchmark::State& state) {
    Document doc;
    auto rows = check_bend_allowance_csv(allowance_csv(state.range(0)), 0);
    if (!rows) {
        state.SkipWithError("table did not read");
        return;
    }
    doc.bend_allowance_table = std::move(*rows);
    const BendAllowanceRow& last = doc.bend_allowance_table.back();
    const BendRecord bend{.angle = std::numbers::pi / 2, .radius = last.radius_mm, .k_factor = 0.44};
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            auto allowance = resolve_bend_allowance(doc, last.thickness_mm, bend);
            benchmark::DoNotOptimize(allowance);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 100);
}
BENCHMARK(BM_resolve_bend_allowance)->Arg(10)->Arg(1000);

void BM_parse_table_pattern_csv(benchmark::State& state) {
    std::string text = "x,y,z\n";
    for (std::int64_t i = 0; i < state.range(0); ++i)
        text += std::to_string(i * 12.5) + "," + std::to_string((i % 7) * 3.25) + ",0\n";
    for (auto _ : state) {
        auto offsets = parse_table_pattern_csv(text);
        benchmark::DoNotOptimize(offsets);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_parse_table_pattern_csv)->Arg(1000);

}  // namespace
}  // namespace cad
