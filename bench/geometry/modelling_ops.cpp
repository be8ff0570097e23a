// Modelling operations: a cut with and without the enclosure test, a sweep along a long helix,
// and a fillet of every edge of a plate with many holes.

#include <benchmark/benchmark.h>

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>

#include "geometry/occt/build_steps.h"
#include "geometry/occt/occt_kernel.h"
#include "geometry/occt/occt_store.h"
#include "holed_plate.h"

namespace cad {
namespace {

ShapeHandle store(OcctKernel& kernel, const TopoDS_Shape& shape) {
    PoisonGuard lock(occt_process_lock());
    return OcctKernelAccess::insert_shape(kernel, shape);
}

// An ordinary cut: the box test already clears the tool.
void BM_boolean_cut_enclosure_test(benchmark::State& state) {
    OcctKernel kernel;
    const ShapeHandle block = store(kernel, BRepPrimAPI_MakeBox(40, 40, 20).Shape());
    const ShapeHandle pin =
        store(kernel, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(20, 20, -5), gp_Dir(0, 0, 1)), 5, 30).Shape());
    for (auto _ : state) {
        auto r = kernel.boolean(block, pin, BooleanOp::Cut);
        if (!r) state.SkipWithError(r.error().to_string().c_str());
        kernel.release_shape(*r);
    }
}
BENCHMARK(BM_boolean_cut_enclosure_test)
    ->Name("BM_boolean_cut/enclosure_test:box_stage")
    ->Unit(benchmark::kMillisecond);

// The same cut without the enclosure test.
void BM_cut_shapes_no_enclosure_test(benchmark::State& state) {
    PoisonGuard lock(occt_process_lock());
    const TopoDS_Shape block = BRepPrimAPI_MakeBox(40, 40, 20).Shape();
    const TopoDS_Shape pin = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(20, 20, -5), gp_Dir(0, 0, 1)), 5, 30).Shape();
    for (auto _ : state) benchmark::DoNotOptimize(cut_shapes(block, pin));
}
BENCHMARK(BM_cut_shapes_no_enclosure_test)->Name("BM_boolean_cut/enclosure_test:none")->Unit(benchmark::kMillisecond);

// A sphere whose seam lies inside a slab while its bulge does not: every stage runs, the mesh
// included.
void BM_boolean_cut_mesh_stage(benchmark::State& state) {
    OcctKernel kernel;
    const ShapeHandle sphere = store(kernel, BRepPrimAPI_MakeSphere(10).Shape());
    const ShapeHandle slab = store(kernel, BRepPrimAPI_MakeBox(gp_Pnt(-11, -1, -11), 22, 12, 22).Shape());
    for (auto _ : state) {
        auto r = kernel.boolean(sphere, slab, BooleanOp::Cut);
        if (!r) state.SkipWithError(r.error().to_string().c_str());
        kernel.release_shape(*r);
    }
}
BENCHMARK(BM_boolean_cut_mesh_stage)->Name("BM_boolean_cut/enclosure_test:mesh_stage")->Unit(benchmark::kMillisecond);

void BM_sweep_along_helix(benchmark::State& state) {
    OcctKernel kernel;
    const double turns = static_cast<double>(state.range(0));
    const ShapeHandle spine = *kernel.helix(Plane{}, 10, 3, turns, false);
    const Profile disc{{Contour{{CurveSeg::Circle{{10, 0}, 1}}}}, Plane{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}};
    for (auto _ : state) {
        auto r = kernel.sweep_along_wire(disc, spine);
        if (!r) {
            state.SkipWithError(r.error().to_string().c_str());
            break;
        }
        kernel.release_shape(*r);
    }
}
BENCHMARK(BM_sweep_along_helix)
    ->Name("BM_sweep_along_helix/turns")
    ->Arg(5)
    ->Arg(20)
    ->Arg(50)
    ->Unit(benchmark::kMillisecond);

// A 200 x 100 x 10 plate with a grid of 20 through holes; every edge rounded by 1.
void BM_fillet_all_edges(benchmark::State& state) {
    OcctKernel kernel;
    const ShapeHandle body = bench::holed_plate(kernel);
    const IndexList edges = bench::all_edges(kernel, body);
    const auto edge_count = static_cast<std::uint32_t>(edges.size());
    const std::vector<double> radii(edges.size(), 1.0);
    for (auto _ : state) {
        auto r = kernel.fillet(body, edges, radii);
        if (!r) {
            state.SkipWithError(r.error().to_string().c_str());
            break;
        }
        kernel.release_shape(*r);
    }
    state.counters["edges"] = edge_count;
}
BENCHMARK(BM_fillet_all_edges)->Name("BM_fillet_all_edges/holes")->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cad
