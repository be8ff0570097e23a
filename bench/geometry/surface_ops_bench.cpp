// Surface operations of the kernel: sweeping many contours into faces, knitting a cube tiled
// into many loose faces back into a solid, and thickening an open box of many faces.

#include <benchmark/benchmark.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>

#include <vector>

#include "geometry/occt/occt_kernel.h"
#include "geometry/occt/occt_store.h"

namespace cad {
namespace {

// Holds the process-wide lock just for the insertion; it is released on return, before the caller
// goes on to the kernel's own operations.
ShapeHandle store(OcctKernel& kernel, const TopoDS_Shape& shape) {
    PoisonGuard lock(occt_process_lock());
    return OcctKernelAccess::insert_shape(kernel, shape);
}

// The sides of a 10 mm cube (the top left out when `open`), each cut into n x n square tiles
// stored as loose faces.
std::vector<ShapeHandle> tiled_cube(OcctKernel& kernel, int n, bool open) {
    // n must be at least 1; n = 8 gives tiles of 1.25 mm.
    const double s = 10.0 / n;
    // Each side as an origin and two edge directions spanning it.
    struct Side {
        gp_Pnt origin;
        gp_Vec u, v;
    };
    // On each side u x v points out of the cube, so the corners a, b, c, d below run
    // counter-clockwise seen from outside. A changed entry has to keep this.
    const Side sides[] = {
        {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}},  {{0, 0, 10}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 10, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{10, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    };
    std::vector<ShapeHandle> faces;
    for (int k = 0; k < 6; ++k) {
        // Entry 1 is the side at z = 10, so the order of the table matters here. Closed, the cube
        // has 6 * n * n tiles; open, 5 * n * n.
        if (open && k == 1) continue;
        const Side& side = sides[k];
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                // For n = 8, k = 1, i = 2, j = 3 the corners are a = (2.5, 3.75, 10), b = (3.75,
                // 3.75, 10), c = (3.75, 5, 10) and d = (2.5, 5, 10).
                const gp_Pnt a = side.origin.Translated(side.u * (i * s) + side.v * (j * s));
                const gp_Pnt b = a.Translated(side.u * s);
                const gp_Pnt c = b.Translated(side.v * s);
                const gp_Pnt d = a.Translated(side.v * s);
                // Each tile gets a wire of its own, closed from d back to a by the last argument,
                // so neighbours share no edges and knitting has to join them.
                faces.push_back(store(
                    kernel,
                    BRepBuilderAPI_MakeFace(BRepBuilderAPI_MakePolygon(a, b, c, d, Standard_True).Wire()).Shape()));
            }
        }
    }
    return faces;
}

void BM_extrude_surface(benchmark::State& state) {
    OcctKernel kernel;
    Profile profile{{}, Plane::xy()};
    for (int i = 0; i < state.range(0); ++i) {
        // Squares 10 wide at a pitch of 15 leave gaps of 5, so the contours never touch.
        const double x = 15.0 * i;
        profile.contours.push_back(
            Contour{{CurveSeg::Line{{x, 0}, {x + 10, 0}}, CurveSeg::Line{{x + 10, 0}, {x + 10, 10}},
                     CurveSeg::Line{{x + 10, 10}, {x, 10}}, CurveSeg::Line{{x, 10}, {x, 0}}}});
    }
    for (auto _ : state) {
        auto r = kernel.extrude_surface(profile, ExtrudeParams{.distance = 5, .reverse = false, .symmetric = true});
        if (!r) {
            state.SkipWithError(r.error().to_string().c_str());
            break;
        }
        // Releasing each result keeps shapes from piling up in the kernel over the iterations; the
        // call is inside the timed loop.
        kernel.release_shape(*r);
    }
}
BENCHMARK(BM_extrude_surface)->Name("BM_extrude_surface/contours")->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_knit(benchmark::State& state) {
    OcctKernel kernel;
    // The same loose faces are the input of every iteration, so only the knitted result is
    // released. 8 tiles per side make 384 faces.
    const std::vector<ShapeHandle> faces = tiled_cube(kernel, static_cast<int>(state.range(0)), false);
    for (auto _ : state) {
        auto r = kernel.knit(faces, 0.001);
        if (!r) {
            state.SkipWithError(r.error().to_string().c_str());
            break;
        }
        kernel.release_shape(*r);
    }
    state.counters["faces"] = static_cast<double>(faces.size());
}
BENCHMARK(BM_knit)->Name("BM_knit/tiles_per_side")->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_thicken(benchmark::State& state) {
    OcctKernel kernel;
    const std::vector<ShapeHandle> faces = tiled_cube(kernel, static_cast<int>(state.range(0)), true);
    // The open shell is knitted once, before the timed loop, and reused by each iteration. It must
    // be checked before the loop dereferences it.
    auto shell = kernel.knit(faces, 0.001);
    if (!shell) {
        state.SkipWithError(shell.error().to_string().c_str());
        return;
    }
    for (auto _ : state) {
        auto r = kernel.thicken(*shell, 1, false);
        if (!r) {
            state.SkipWithError(r.error().to_string().c_str());
            break;
        }
        kernel.release_shape(*r);
    }
    // Counts the tiles that went into the shell, not the faces of the result: 5 for one tile per
    // side, 80 for four.
    state.counters["faces"] = static_cast<double>(faces.size());
}
BENCHMARK(BM_thicken)->Name("BM_thicken/tiles_per_side")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cad
