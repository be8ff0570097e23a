// The entry of bench_app: every file of this folder registers its benchmarks, and
// --benchmark_filter picks which of them run.

#include "../quiet_benchmarks.h"

int main(int argc, char** argv) { return cad::bench::run_quiet_benchmarks(argc, argv); }
