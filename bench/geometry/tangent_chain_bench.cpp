// Tangent propagation of one edge pick around the top outline of a prism on a many-sided
// polygon: every corner turns less than the tolerance, so the chain visits the whole outline,
// as it does around a filleted top in the fillet page.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "geometry/occt/occt_kernel.h"
#include "geometry/tangent_chain.h"

namespace cad {
namespace {

void BM_tangent_edge_chain(benchmark::State& state) {
    const int sides = static_cast<int>(state.range(0));
    auto kernel = new_occt_kernel();
    Contour contour;
    auto corner = [&](int i) {
        const double a = 2 * std::numbers::pi * i / sides;
        return Vec2{50 * std::cos(a), 50 * std::sin(a)};
    };
    for (int i = 0; i < sides; ++i) contour.segments.push_back(CurveSeg::Line{corner(i), corner(i + 1)});
    auto solid = kernel->extrude(Profile{{contour}, Plane::xy()}, ExtrudeParams{20, false, false});
    if (!solid) {
        state.SkipWithError("the prism could not be built");
        return;
    }
    const auto topology = kernel->topology(*solid);
    const auto mesh = kernel->tessellate(*solid, 0.1);
    if (!topology || !mesh) {
        state.SkipWithError("the prism could not be described");
        return;
    }
    std::uint32_t seed = 0;
    while (seed < topology->edges.size() && !(std::abs(topology->edges[seed].midpoint[2] - 20) < 1e-6)) ++seed;
    std::size_t reached = 0;
    for (auto _ : state) {
        const auto chain = tangent_edge_chain(*topology, *mesh, {&seed, 1}, kTangentChainTolerance);
        reached = chain.size();
        benchmark::DoNotOptimize(chain.data());
    }
    if (reached != static_cast<std::size_t>(sides)) state.SkipWithError("the chain did not run around the top");
    state.SetItemsProcessed(state.iterations() * sides);
}
BENCHMARK(BM_tangent_edge_chain)->ArgName("sides")->Arg(120)->Arg(1200)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cad
