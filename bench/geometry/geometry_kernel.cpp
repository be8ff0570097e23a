// Kernel hot paths: meshing filleted parts (again and from scratch), describing a plate with many holes, and how long
// a UI-thread call waits while worker threads keep the kernel busy.

#include <benchmark/benchmark.h>

#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepTools.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "geometry/occt/occt_kernel.h"
#include "geometry/occt/occt_store.h"
#include "geometry/occt/tessellation.h"
#include "geometry/occt/topology.h"
#include "holed_plate.h"

namespace cad {
namespace {

Contour rect(double x0, double y0, double x1, double y1) {
    return Contour{{CurveSeg::Line{{x0, y0}, {x1, y0}}, CurveSeg::Line{{x1, y0}, {x1, y1}},
                    CurveSeg::Line{{x1, y1}, {x0, y1}}, CurveSeg::Line{{x0, y1}, {x0, y0}}}};
}

// A 60 x 40 x 20 block with every edge rounded by 4.
ShapeHandle filleted_block(OcctKernel& kernel) {
    PoisonGuard lock(occt_process_lock());
    TopoDS_Shape box = BRepPrimAPI_MakeBox(60, 40, 20).Shape();
    BRepFilletAPI_MakeFillet fillet(box);
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(box, TopAbs_EDGE, edges);
    for (int i = 1; i <= edges.Extent(); ++i) fillet.Add(4.0, TopoDS::Edge(edges(i)));
    fillet.Build();
    return OcctKernelAccess::insert_shape(kernel, fillet.Shape());
}

void BM_tessellate_filleted(benchmark::State& state) {
    OcctKernel kernel;
    const ShapeHandle part = filleted_block(kernel);
    const double deflection = state.range(0) == 0 ? 0.1 : 0.01;
    std::size_t triangles = 0;
    for (auto _ : state) {
        auto mesh = kernel.tessellate(part, deflection);
        if (!mesh) state.SkipWithError(mesh.error().to_string().c_str());
        triangles = mesh ? mesh->triangle_count() : 0;
        benchmark::DoNotOptimize(triangles);
    }
    state.counters["triangles"] = static_cast<double>(triangles);
    state.SetLabel(state.range(0) == 0 ? "deflection 0.1" : "deflection 0.01");
}
BENCHMARK(BM_tessellate_filleted)->ArgName("fine")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The holed plate with every edge rounded by 1: many curved faces of every kind the mesher meets
// (planes, cylinders, tori, blends).
ShapeHandle filleted_plate(OcctKernel& kernel) {
    const ShapeHandle body = bench::holed_plate(kernel);
    const IndexList edges = bench::all_edges(kernel, body);
    const ShapeHandle rounded = *kernel.fillet(body, edges, std::vector<double>(edges.size(), 1.0));
    kernel.release_shape(body);
    return rounded;
}

// Times the whole mesher on `shape` each iteration: the mesh an earlier iteration left on it is
// removed untimed first. Returns the last mesh's triangle count.
std::size_t time_fresh_meshes(benchmark::State& state, const TopoDS_Shape& shape, double face_deflection,
                              double edge_deflection, MeshThreads threads) {
    std::size_t triangles = 0;
    for (auto _ : state) {
        PoisonGuard lock(occt_process_lock());
        state.PauseTiming();
        BRepTools::Clean(shape);
        state.ResumeTiming();
        auto mesh = tessellate_shape(shape, face_deflection, edge_deflection, threads);
        if (!mesh) state.SkipWithError(mesh.error().to_string().c_str());
        triangles = mesh ? mesh->triangle_count() : 0;
        benchmark::DoNotOptimize(triangles);
    }
    return triangles;
}

// Meshing from scratch: the mesh an earlier iteration left on the shape is removed (untimed)
// before each call, so every iteration runs the whole mesher, not just the read-back. The
// mesher's thread mode is the argument, so one run shows both.
void BM_tessellate_fresh(benchmark::State& state, bool plate) {
    OcctKernel kernel;
    const ShapeHandle part = plate ? filleted_plate(kernel) : filleted_block(kernel);
    const TopoDS_Shape shape = *OcctKernelAccess::stored_shape(kernel, part);
    const double deflection = plate ? 0.05 : 0.01;
    const MeshThreads threads = state.range(0) == 1 ? MeshThreads::Parallel : MeshThreads::Sequential;
    const std::size_t triangles = time_fresh_meshes(state, shape, deflection, deflection, threads);
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(shape, TopAbs_FACE, faces);
    state.counters["faces"] = faces.Extent();
    state.counters["triangles"] = static_cast<double>(triangles);
}
// Sequential (0) and parallel (1) meshing, timed on the wall clock: the mesher's helper threads
// do not show in the calling thread's CPU time.
void both_thread_modes(benchmark::internal::Benchmark* b) {
    b->ArgName("parallel")->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
}
// The formatter would split the deflections in the names at the decimal point.
// clang-format off
BENCHMARK_CAPTURE(BM_tessellate_fresh, filleted_block_deflection_0.01, false)->Apply(both_thread_modes);
BENCHMARK_CAPTURE(BM_tessellate_fresh, filleted_plate_20_holes_deflection_0.05, true)->Apply(both_thread_modes);
// clang-format on

// The dense plate of the plate benchmarks as one extrusion: ten through holes of diameter 4 a row
// 16/3 mm apart, 10 mm of plate round the grid, 10 thick.
std::optional<ShapeHandle> dense_plate(benchmark::State& state, OcctKernel& kernel, int holes) {
    const double pitch = 16.0 / 3;
    const int rows = (holes + 9) / 10;
    Profile p;
    p.contours.push_back(rect(0, 0, 20 + 9 * pitch, 20 + (rows - 1) * pitch));
    for (int i = 0; i < holes; ++i) {
        p.contours.push_back(Contour{{CurveSeg::Circle{{10 + pitch * (i % 10), 10 + pitch * (i / 10)}, 2}}});
    }
    auto plate = kernel.extrude(p, ExtrudeParams{10.0, false, false});
    if (!plate) {
        state.SkipWithError(plate.error().to_string().c_str());
        return std::nullopt;
    }
    return *plate;
}

// The dense plate meshed with the deflections the program shows a part with (0.1 for the faces,
// 1/24 for the edges), as the rebuild worker meshes a part it opens. Most of the work is the two
// planar faces with all the holes.
void BM_tessellate_dense_plate(benchmark::State& state) {
    OcctKernel kernel;
    const std::optional<ShapeHandle> plate = dense_plate(state, kernel, static_cast<int>(state.range(0)));
    if (!plate) return;
    const TopoDS_Shape shape = *OcctKernelAccess::stored_shape(kernel, *plate);
    const std::size_t triangles = time_fresh_meshes(state, shape, 0.1, 1.0 / 24.0, MeshThreads::Parallel);
    state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_tessellate_dense_plate)
    ->ArgName("holes")
    ->Arg(200)
    ->Arg(500)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The draft mesh the rebuild worker shows first when it opens the dense plate: eight times the
// display deflections.
void BM_tessellate_draft_dense_plate(benchmark::State& state) {
    OcctKernel kernel;
    const std::optional<ShapeHandle> plate = dense_plate(state, kernel, static_cast<int>(state.range(0)));
    if (!plate) return;
    std::size_t triangles = 0;
    for (auto _ : state) {
        auto mesh = kernel.tessellate_draft(*plate, 0.8, 1.0 / 3.0);
        if (!mesh || !*mesh) {
            state.SkipWithError("no draft mesh");
            return;
        }
        triangles = (*mesh)->triangle_count();
        benchmark::DoNotOptimize(triangles);
    }
    state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_tessellate_draft_dense_plate)
    ->ArgName("holes")
    ->Arg(200)
    ->Arg(500)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// A plate with holes x holes round holes.
Profile perforated_plate(int holes_per_side) {
    Profile p;
    const double pitch = 5.0;
    const double size = pitch * holes_per_side;
    p.contours.push_back(rect(0, 0, size, size));
    for (int i = 0; i < holes_per_side; ++i) {
        for (int j = 0; j < holes_per_side; ++j) {
            p.contours.push_back(Contour{{CurveSeg::Circle{{pitch * (i + 0.5), pitch * (j + 0.5)}, 1.5}}});
        }
    }
    return p;
}

void BM_topology_perforated_plate(benchmark::State& state) {
    OcctKernel kernel;
    const int side = static_cast<int>(state.range(0));
    auto plate = kernel.extrude(perforated_plate(side), ExtrudeParams{3.0, false, false});
    if (!plate) {
        state.SkipWithError(plate.error().to_string().c_str());
        return;
    }
    std::size_t edges = 0;
    for (auto _ : state) {
        auto topo = kernel.topology(*plate);
        edges = topo ? topo->edges.size() : 0;
        benchmark::DoNotOptimize(edges);
    }
    state.counters["holes"] = side * side;
    state.counters["edges"] = static_cast<double>(edges);
}
BENCHMARK(BM_topology_perforated_plate)->ArgName("holes_per_side")->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

// The geometric edge look-up of the description alone, scanning every key per query as a plain
// loop would, against the bucketed look-up the description uses.
void BM_edge_lookup(benchmark::State& state) {
    OcctKernel kernel;
    auto plate = kernel.extrude(perforated_plate(static_cast<int>(state.range(1))), ExtrudeParams{3.0, false, false});
    if (!plate) {
        state.SkipWithError(plate.error().to_string().c_str());
        return;
    }
    const TopoDS_Shape shape = *OcctKernelAccess::stored_shape(kernel, *plate);
    PoisonGuard lock(occt_process_lock());
    TopologyMaps maps(shape);
    const bool linear = state.range(0) == 1;
    for (auto _ : state) {
        std::size_t found = 0;
        if (linear) {
            for (int k = 1; k <= maps.edges.Extent(); ++k)
                found += find_edge_index(maps.edges, TopoDS::Edge(maps.edges(k))) ? 1 : 0;
        } else {
            EdgeLookup lookup(maps.edges);
            for (int k = 1; k <= maps.edges.Extent(); ++k) found += lookup.find(TopoDS::Edge(maps.edges(k))) ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetLabel(linear ? "linear scan" : "bucketed");
}
BENCHMARK(BM_edge_lookup)
    ->ArgNames({"linear", "holes_per_side"})
    ->Args({0, 20})
    ->Args({1, 20})
    ->Unit(benchmark::kMillisecond);

// Wall time of one small UI-thread call (mass properties of a box) while `workers` threads run
// extrudes whose profiles carry holes, so every one of them also runs a Boolean cut.
void BM_ui_call_latency_under_load(benchmark::State& state) {
    auto kernel = new_occt_kernel();
    const int workers = static_cast<int>(state.range(0));
    auto small = kernel->extrude(Profile{{rect(0, 0, 1, 1)}, Plane::xy()}, ExtrudeParams{1.0, false, false});
    Profile holed{{rect(0, 0, 40, 40), Contour{{CurveSeg::Circle{{20, 20}, 10}}}, rect(5, 5, 8, 8)}, Plane::xy()};
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < workers; ++t) {
        threads.emplace_back([&] {
            while (!stop.load()) {
                auto h = kernel->extrude(holed, ExtrudeParams{5.0, false, false});
                if (h) kernel->release_shape(*h);
            }
        });
    }
    std::vector<double> waits;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto mp = kernel->mass_properties(*small);
        benchmark::DoNotOptimize(mp);
        const auto end = std::chrono::steady_clock::now();
        const double ms = std::chrono::duration<double, std::milli>(end - start).count();
        waits.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    stop = true;
    for (auto& t : threads) t.join();
    if (!waits.empty()) {
        std::sort(waits.begin(), waits.end());
        state.counters["p50_ms"] = waits[waits.size() / 2];
        state.counters["max_ms"] = waits.back();
    }
}
BENCHMARK(BM_ui_call_latency_under_load)
    ->ArgName("workers")
    ->Arg(0)
    ->Arg(2)
    ->Arg(4)
    ->UseManualTime()
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cad
