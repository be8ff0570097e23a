// STEP export and import of large files, STL export, and hidden-line projection of parts with
// many curved faces (the hidden silhouettes cost one computation per curved face and are skipped
// above 400 of them, so 400 and 401 show both sides of that limit).
//
// 1600 and 7500 cylinders give STEP files of about 10 and 48 MB.
// Run: build/bench/bench_geometry --benchmark_filter='^(StepExport|StepImport|StlExport|HlrCurvedFaces)'
// (or --benchmark_filter=HlrCurvedFaces for the projections alone)

#include <benchmark/benchmark.h>

#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Ax2.hxx>

#include <fmt/format.h>
#include <unistd.h>
#include <filesystem>
#include <system_error>

#include "geometry/occt/occt_kernel.h"
#include "geometry/occt/occt_store.h"

namespace {

using namespace cad;

// n separate cylinders in a grid; each has one curved face.
ShapeHandle store_cylinders(OcctKernel& kernel, int n) {
    TopoDS_Compound compound;
    BRep_Builder builder;
    builder.MakeCompound(compound);
    const int row = 32;
    for (int i = 0; i < n; ++i) {
        const gp_Ax2 axis(gp_Pnt(12.0 * (i % row), 12.0 * (i / row), 0), gp_Dir(0, 0, 1));
        builder.Add(compound, BRepPrimAPI_MakeCylinder(axis, 4, 10).Shape());
    }
    PoisonGuard occt(OcctKernelAccess::impl(kernel).occt_lock);
    return OcctKernelAccess::insert_shape(kernel, compound);
}

std::filesystem::path bench_file(const char* name) {
    return std::filesystem::temp_directory_path() / fmt::format("bench-{}-{}", ::getpid(), name);
}

void StepExport(benchmark::State& state) {
    OcctKernel kernel;
    const ShapeHandle part = store_cylinders(kernel, static_cast<int>(state.range(0)));
    const auto path = bench_file("export.step");
    for (auto _ : state) {
        if (!kernel.export_step({part}, path)) state.SkipWithError("export failed");
    }
    std::error_code ec;
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(path, ec)) / 1e6;
    std::filesystem::remove(path, ec);
}
BENCHMARK(StepExport)->Arg(1600)->Arg(7500)->Unit(benchmark::kMillisecond)->Iterations(1);

void StepImport(benchmark::State& state) {
    OcctKernel kernel;
    const ShapeHandle part = store_cylinders(kernel, static_cast<int>(state.range(0)));
    const auto path = bench_file("import.step");
    if (!kernel.export_step({part}, path)) state.SkipWithError("export failed");
    for (auto _ : state) {
        auto handles = kernel.import_step(path);
        if (!handles) state.SkipWithError("import failed");
        else kernel.release_shape(handles->front());
    }
    std::error_code ec;
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(path, ec)) / 1e6;
    std::filesystem::remove(path, ec);
}
BENCHMARK(StepImport)->Arg(1600)->Arg(7500)->Unit(benchmark::kMillisecond)->Iterations(1);

void StlExport(benchmark::State& state) {
    OcctKernel kernel;
    const ShapeHandle part = store_cylinders(kernel, static_cast<int>(state.range(0)));
    const auto path = bench_file("export.stl");
    for (auto _ : state) {
        if (!kernel.export_stl(part, path, 0.05)) state.SkipWithError("export failed");
    }
    std::error_code ec;
    std::filesystem::remove(path, ec);
}
BENCHMARK(StlExport)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void HlrCurvedFaces(benchmark::State& state) {
    OcctKernel kernel;
    const ShapeHandle part = store_cylinders(kernel, static_cast<int>(state.range(0)));
    const HlrView view{{0, 0, 0}, {1, -1, 0}, {-1, -1, -1}};
    for (auto _ : state) {
        auto lines = kernel.hlr_project(part, view);
        if (!lines) state.SkipWithError("projection failed");
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(HlrCurvedFaces)->Arg(100)->Arg(400)->Arg(401)->Unit(benchmark::kMillisecond);

}  // namespace
