// The interference check on an assembly where most pairs of bodies only look close: diagonal
// chains of turned cubes whose bounds overlap their neighbours' while the solids keep 4 mm apart,
// and a few pairs of cubes that overlap by 100 mm³. Its cost is set against the Boolean commons
// of the interfering pairs alone, run one after another: the pairs that keep apart must cost
// little beside them.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "assembly/interference.h"
#include "geometry/occt/occt_kernel.h"

namespace cad {
namespace {

constexpr double kEdge = 10;

Matrix4 placement(double degrees, double x, double y) {
    const double a = degrees * std::numbers::pi / 180.0;
    Matrix4 m;
    m.m[0] = std::cos(a);
    m.m[1] = std::sin(a);
    m.m[4] = -std::sin(a);
    m.m[5] = std::cos(a);
    m.m[12] = x;
    m.m[13] = y;
    return m;
}

// A cube from the origin to (kEdge, kEdge, kEdge).
ShapeHandle make_cube(GeometryKernel& kernel) {
    const Contour square{
        {CurveSeg{CurveSeg::Line{{0, 0}, {kEdge, 0}}}, CurveSeg{CurveSeg::Line{{kEdge, 0}, {kEdge, kEdge}}},
         CurveSeg{CurveSeg::Line{{kEdge, kEdge}, {0, kEdge}}}, CurveSeg{CurveSeg::Line{{0, kEdge}, {0, 0}}}}};
    ExtrudeParams params;
    params.distance = kEdge;
    return *kernel.extrude(Profile{{square}, Plane::xy()}, params);
}

ComponentId component(std::size_t n) {
    UuidBytes bytes{};
    bytes[14] = static_cast<std::uint8_t>(n >> 8);
    bytes[15] = static_cast<std::uint8_t>(n);
    return ComponentId(bytes);
}

InterferenceBody record(ShapeHandle cube, std::size_t owner, const Matrix4& m) {
    InterferenceBody body{m, component(owner), {1e300, 1e300, 1e300}, {-1e300, -1e300, -1e300}, cube};
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 p{corner & 1 ? kEdge : 0, corner & 2 ? kEdge : 0, corner & 4 ? kEdge : 0};
        for (int r = 0; r < 3; ++r) {
            const double w = m.at(r, 0) * p[0] + m.at(r, 1) * p[1] + m.at(r, 2) * p[2] + m.at(r, 3);
            body.world_min[r] = std::min(body.world_min[r], w);
            body.world_max[r] = std::max(body.world_max[r], w);
        }
    }
    return body;
}

struct Scene {
    std::vector<InterferenceBody> bodies;
    std::vector<std::pair<std::size_t, std::size_t>> interfering;  // record positions
};

// `pairs` pairs of bodies whose bounds overlap, `interfering` of them solids that overlap; the
// bodies go round-robin to `components` components.
Scene make_scene(ShapeHandle cube, std::size_t components, std::size_t pairs, std::size_t interfering) {
    Scene scene;
    auto add = [&](const Matrix4& m) {
        scene.bodies.push_back(record(cube, scene.bodies.size() % components, m));
        return scene.bodies.size() - 1;
    };
    for (std::size_t k = 0; k < interfering; ++k) {
        const double x = 100.0 * static_cast<double>(k);
        const std::size_t a = add(placement(0, x, -1000));
        const std::size_t b = add(placement(0, x + kEdge - 1, -1000));
        scene.interfering.emplace_back(a, b);
    }
    // Turned by 45° about z, centres 10 mm apart along x and y: the bounds (14.1 mm wide)
    // overlap, the facing faces keep 10√2 − 10 mm apart. Chains of 20, far from one another.
    const double rise = kEdge / std::sqrt(2.0);
    const std::size_t apart = pairs - interfering;
    for (std::size_t chain = 0; chain * 19 < apart; ++chain) {
        const std::size_t links = std::min<std::size_t>(19, apart - chain * 19);
        for (std::size_t k = 0; k <= links; ++k) {
            const double c = 10.0 * static_cast<double>(k);
            add(placement(45, c, 1000.0 * static_cast<double>(chain) + c - rise));
        }
    }
    return scene;
}

void BM_interference(benchmark::State& state) {
    auto kernel = new_occt_kernel();
    const ShapeHandle cube = make_cube(*kernel);
    const Scene scene = make_scene(cube, static_cast<std::size_t>(state.range(0)),
                                   static_cast<std::size_t>(state.range(1)), static_cast<std::size_t>(state.range(2)));
    const std::size_t stored = kernel->stored_shape_count();
    for (auto _ : state) {
        InterferenceReport report = check_interference(*kernel, scene.bodies);
        if (report.interferences.empty() || report.resolved_pair_count != report.pair_count) {
            state.SkipWithError("the check did not find the interfering pairs");
            break;
        }
        benchmark::DoNotOptimize(report);
    }
    if (kernel->stored_shape_count() != stored) state.SkipWithError("the check left shapes in the store");
    kernel->release_shape(cube);
}
BENCHMARK(BM_interference)
    ->ArgNames({"components", "box_pairs", "interfering"})
    ->Args({100, 200, 20})
    ->Unit(benchmark::kMillisecond);

// The yardstick: the commons of the interfering pairs alone, one after another, on bodies placed
// beforehand, each measured and released.
void BM_interference_commons_alone(benchmark::State& state) {
    auto kernel = new_occt_kernel();
    const ShapeHandle cube = make_cube(*kernel);
    const Scene scene = make_scene(cube, 100, 200, static_cast<std::size_t>(state.range(0)));
    std::vector<std::pair<ShapeHandle, ShapeHandle>> placed;
    for (const auto& [a, b] : scene.interfering) {
        placed.emplace_back(*kernel->transform_shape(cube, scene.bodies[a].placement),
                            *kernel->transform_shape(cube, scene.bodies[b].placement));
    }
    for (auto _ : state) {
        double volume = 0;
        for (const auto& [a, b] : placed) {
            auto common = kernel->intersect_solids(a, b);
            if (!common || !*common) continue;
            volume += kernel->mass_properties(**common)->volume;
            kernel->release_shape(**common);
        }
        benchmark::DoNotOptimize(volume);
    }
    for (const auto& [a, b] : placed) {
        kernel->release_shape(a);
        kernel->release_shape(b);
    }
    kernel->release_shape(cube);
}
BENCHMARK(BM_interference_commons_alone)->ArgNames({"interfering"})->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cad
