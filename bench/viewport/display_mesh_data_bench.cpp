// What the rebuild worker makes of a new display mesh before the interface first draws it
// (build_display_mesh_data: the face and edge vertex lists and the silhouette layout), and the
// silhouette candidates alone, on the fine mesh of the dense plate of 200 holes (bench/features/
// plate_part.h, rebuilt once and meshed with the program's display deflections, 0.1 for the faces
// and 1/24 for the edges). Opening that part waits for this after the fine mesh is made. Beside
// them the edge quads alone, with their coarser levels.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

#include "../features/plate_part.h"
#include "geometry/occt/occt_kernel.h"
#include "viewport/display_mesh_data.h"
#include "viewport/mesh_vertices.h"
#include "viewport/silhouette.h"

namespace cad {
namespace {

// The plate's fine display mesh, made once for the process.
const std::optional<BodyMesh>& dense_plate_mesh() {
    static const std::optional<BodyMesh> mesh = []() -> std::optional<BodyMesh> {
        const std::shared_ptr<GeometryKernel> kernel = new_occt_kernel();
        Document doc = bench_plate::plate_part(*kernel, bench_plate::dense_plate(200));
        RebuildState state = new_rebuild_state();
        const RebuildReport report = rebuild_part(doc, *kernel, feature_evaluator(), state);
        if (!report.errors.empty() || state.bodies.empty()) return std::nullopt;
        auto mesh = kernel->tessellate_with_edge_deflection(state.bodies.back().shape, 0.1, 1.0 / 24.0);
        if (!mesh) return std::nullopt;
        return std::move(*mesh);
    }();
    return mesh;
}

void BM_display_mesh_data(benchmark::State& state) {
    const auto& mesh = dense_plate_mesh();
    if (!mesh) {
        state.SkipWithError("the plate was not meshed");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(build_display_mesh_data(*mesh));
    state.counters["triangles"] = static_cast<double>(mesh->triangle_count());
}
BENCHMARK(BM_display_mesh_data)
    ->Name("BM_display_mesh_data/dense_plate/holes:200")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_silhouette_candidates(benchmark::State& state) {
    const auto& mesh = dense_plate_mesh();
    if (!mesh) {
        state.SkipWithError("the plate was not meshed");
        return;
    }
    std::size_t candidates = 0;
    for (auto _ : state) {
        candidates = build_silhouette_data(*mesh).candidates.size();
        benchmark::DoNotOptimize(candidates);
    }
    state.counters["candidates"] = static_cast<double>(candidates);
}
BENCHMARK(BM_silhouette_candidates)
    ->Name("BM_silhouette_candidates/dense_plate/holes:200")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The edge quads with their coarser levels of detail, which build_display_mesh_data makes on a
// thread of their own beside the faces and the silhouettes.
void BM_edge_vertices(benchmark::State& state) {
    const auto& mesh = dense_plate_mesh();
    if (!mesh) {
        state.SkipWithError("the plate was not meshed");
        return;
    }
    EdgeVertices edges;
    for (auto _ : state) {
        edges = build_indexed_edge_vertices(*mesh);
        benchmark::DoNotOptimize(edges.indices.data());
    }
    state.counters["levels"] = static_cast<double>(edges.levels.size());
    state.counters["quads"] = static_cast<double>(edges.indices.size() / 6);
    if (!edges.levels.empty()) state.counters["level0_quads"] = edges.levels.front().index_count / 6.0;
}
BENCHMARK(BM_edge_vertices)
    ->Name("BM_edge_vertices/dense_plate/holes:200")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cad
