// DXF sketch import of a drawing of a grid of 100,000 lines and 20,000 circles held as ASCII
// group text: the reader's walk over the group pairs, then the sketch built from its entities.
//
//   build/bench/bench_file_io --benchmark_filter='BM_(read_dxf|import_dxf_sketch)'

#include <benchmark/benchmark.h>

#include <string>

#include <fmt/format.h>

#include "file_io/dxf_import.h"

namespace {

// Generates a DXF drawing in memory and times its two import stages separately: parsing the text,
// and turning the parsed drawing into a sketch. Both benchmarks build the same text from the line
// count, with a fifth as many circles, so their times can be compared stage by stage.
std::string grid_dxf(int lines, int circles) {
    std::string text = "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < lines; ++i) {
        const double y = 0.5 * i;
        text += fmt::format("0\nLINE\n8\n0\n10\n0.0\n20\n{}\n11\n100.0\n21\n{}\n", y, y + 0.25);
    }
    // Rows hold 200 circles at a pitch of 5, so circle 201 is centred at (5, 5).
    for (int i = 0; i < circles; ++i)
        text += fmt::format("0\nCIRCLE\n8\n0\n10\n{}\n20\n{}\n40\n1.5\n", 5.0 * (i % 200), 5.0 * (i / 200));
    text += "0\nENDSEC\n0\nEOF\n";
    return text;
}

void BM_read_dxf(benchmark::State& state) {
    const std::string text = grid_dxf(static_cast<int>(state.range(0)), static_cast<int>(state.range(0) / 5));
    for (auto _ : state) {
        auto drawing = cad::read_dxf_bytes(text);
        if (!drawing) state.SkipWithError(drawing.error().c_str());
        benchmark::DoNotOptimize(drawing);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_read_dxf)->ArgName("lines")->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_import_dxf_sketch(benchmark::State& state) {
    const std::string text = grid_dxf(static_cast<int>(state.range(0)), static_cast<int>(state.range(0) / 5));
    // Parsed once, ahead of the loop, to keep reading out of the measured time.
    const auto drawing = cad::read_dxf_bytes(text);
    if (!drawing) {
        state.SkipWithError(drawing.error().c_str());
        return;
    }
    for (auto _ : state) {
        auto imported = cad::import_dxf_drawing(*drawing, "grid.dxf");
        if (!imported) state.SkipWithError(imported.error().to_string().c_str());
        benchmark::DoNotOptimize(imported);
    }
}
BENCHMARK(BM_import_dxf_sketch)->ArgName("lines")->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
