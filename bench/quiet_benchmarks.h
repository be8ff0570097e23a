#pragma once
// The run of a benchmark program whose code logs as it works (rebuilds, saves, autosave passes):
// only warnings and errors are shown, so that the figures are not buried under info lines.

#include <benchmark/benchmark.h>

#include "cad_core/log.h"

namespace cad::bench {

inline int run_quiet_benchmarks(int argc, char** argv) {
    cad::init_logging("warn");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace cad::bench
