// Latency of one CPU pick under the cursor (faces, vertices and edges, as a hover pick does).

#include <benchmark/benchmark.h>

#include <limits>

#include "sphere_mesh.h"
#include "viewport/pick.h"
#include "viewport/pick_index.h"

namespace {

using namespace cad;

// The hover case, run with a triangle index in place. It shares its scene setup with the two pick
// benchmarks below, so their times can be set side by side.
void BM_pick_any(benchmark::State& state) {
    auto mesh = bench::sphere_mesh(static_cast<std::size_t>(state.range(0)));
    SceneInstance inst;
    inst.mesh = mesh;
    std::vector<SceneInstance> scene{inst};
    Camera cam = default_camera();
    const double w = 1280, h = 720, tolerance = 6 * camera_world_pixel(cam, h);
    // Without this wait, the first iterations could time the brute-force pass instead of the
    // indexed one.
    wait_for_triangle_index(mesh);  // steady state: the index is built off the UI thread
    double x = w / 2;
    for (auto _ : state) {
        // From 640, x climbs by 1 to 661, the first value above 660, then drops to 620, so the
        // cursor cycles within 620 to 661.
        x = x > w / 2 + 20 ? w / 2 - 20 : x + 1;  // a moving hover
        benchmark::DoNotOptimize(pick_filtered(scene, cam, x, h / 2, w, h, tolerance, PickFilter::All));
    }
    state.counters["triangles"] = static_cast<double>(mesh->indices.size() / 3);
}

void BM_pick_faces(benchmark::State& state) {
    auto mesh = bench::sphere_mesh(static_cast<std::size_t>(state.range(0)));
    SceneInstance inst;
    inst.mesh = mesh;
    std::vector<SceneInstance> scene{inst};
    Camera cam = default_camera();
    wait_for_triangle_index(mesh);
    for (auto _ : state) {
        // The cursor stays at the centre of the 1280 by 720 view.
        benchmark::DoNotOptimize(pick_filtered(scene, cam, 640, 360, 1280, 720, 1.0, PickFilter::Faces));
    }
}

// The brute-force pass a pick makes while a mesh's index is still being built.
void BM_pick_any_unindexed(benchmark::State& state) {
    // No triangle count reaches this maximum, so the picks below stay unindexed; it is set before
    // the mesh is made.
    set_triangle_index_threshold(std::numeric_limits<std::size_t>::max());
    auto mesh = bench::sphere_mesh(static_cast<std::size_t>(state.range(0)));
    SceneInstance inst;
    inst.mesh = mesh;
    std::vector<SceneInstance> scene{inst};
    Camera cam = default_camera();
    for (auto _ : state) {
        // The tolerance is worked out inside the timed loop here, but before it in BM_pick_any.
        benchmark::DoNotOptimize(
            pick_filtered(scene, cam, 640, 360, 1280, 720, 6 * camera_world_pixel(cam, 720), PickFilter::All));
    }
    // The setting outlives this function, so later benchmarks depend on this call.
    set_triangle_index_threshold(4096);
}

void BM_pick_index_build(benchmark::State& state) {
    auto mesh = bench::sphere_mesh(static_cast<std::size_t>(state.range(0)));
    // Calling the builder directly times the build without a pick.
    for (auto _ : state) benchmark::DoNotOptimize(build_triangle_index(*mesh));
}

BENCHMARK(BM_pick_any_unindexed)
    ->ArgName("triangles")
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_pick_index_build)->ArgName("triangles")->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_pick_any)->ArgName("triangles")->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_pick_faces)
    ->ArgName("triangles")
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
