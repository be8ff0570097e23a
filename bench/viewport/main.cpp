// The entry of bench_viewport: every file of this folder registers its benchmarks, and
// --benchmark_filter picks which of them run. Logging is held to warnings and errors.

#include "../quiet_benchmarks.h"

int main(int argc, char** argv) { return cad::bench::run_quiet_benchmarks(argc, argv); }
