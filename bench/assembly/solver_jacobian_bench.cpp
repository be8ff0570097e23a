// Cost of the mate solver's finite-difference Jacobian on a long chain: every free component is
// tied to the one before it (the first to a fixed ground) by an axis pair, a plane distance and a
// plane angle, three relations per link. Each local-solve pass pays one such Jacobian, dense for a
// few components and sparse for many.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "assembly/solver_problem.h"

namespace cad::solver {
namespace {

struct Chain {
    ComponentMap components;
    MateMap mates;
};

Chain chain(std::int64_t links) {
    Chain out;
    std::vector<SolverComponent> parts;
    SolverComponent ground = new_solver_component();
    ground.fixed = true;
    parts.push_back(ground);
    for (std::int64_t i = 0; i < links; ++i) {
        SolverComponent c = new_solver_component();
        c.translation = {0.1 * static_cast<double>(i), 10.0 * static_cast<double>(i + 1), 0.3};
        c.rotation = {0.01 * std::sin(static_cast<double>(i)), 0.02, -0.01};
        parts.push_back(c);
    }
    std::vector<std::array<SolverEntityRef, 4>> ends(parts.size());  // axis, plane, side plane, top
    for (std::size_t i = 0; i < parts.size(); ++i) {
        SolverComponent& c = parts[i];
        ends[i] = {add_axis(c, {0, 0, 0}, {0, 1, 0}), add_plane(c, {0, 0, 0}, {0, 1, 0}),
                   add_plane(c, {1, 0, 0}, {1, 0, 0}), add_axis(c, {0, 10, 0}, {0, 1, 0})};
    }
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const auto& prev = ends[i - 1];
        const auto& here = ends[i];
        out.mates.emplace(new_mate_id(), mates::Coaxial{prev[3], here[0]});
        out.mates.emplace(new_mate_id(),
                          mates::Distance{{MateSideKind::Plane, prev[1]}, {MateSideKind::Plane, here[1]}, 10});
        out.mates.emplace(new_mate_id(),
                          mates::Angle{{MateSideKind::Plane, prev[2]}, {MateSideKind::Plane, here[2]}, 0.5});
    }
    for (SolverComponent& c : parts) out.components.emplace(c.id, std::move(c));
    return out;
}

void BM_assembly_jacobian(benchmark::State& state) {
    const Chain c = chain(state.range(0));
    const AssemblyProblem problem = build_assembly_problem(c.components, c.mates);
    const ParameterVector x = initial_parameters(problem);
    for (auto _ : state) {
        Matrix j = assembly_jacobian(problem, x);
        benchmark::DoNotOptimize(j.data());
    }
    state.counters["mates"] = static_cast<double>(c.mates.size());
}
BENCHMARK(BM_assembly_jacobian)->ArgName("components")->Arg(100)->Unit(benchmark::kMillisecond);

// The same numbers as a sparse matrix, built from the touching relations' entries alone.
void BM_sparse_assembly_jacobian(benchmark::State& state) {
    const Chain c = chain(state.range(0));
    const AssemblyProblem problem = build_assembly_problem(c.components, c.mates);
    const ParameterVector x = initial_parameters(problem);
    for (auto _ : state) {
        SparseMatrix j = sparse_assembly_jacobian(problem, x);
        benchmark::DoNotOptimize(j.valuePtr());
    }
    state.counters["mates"] = static_cast<double>(c.mates.size());
}
BENCHMARK(BM_sparse_assembly_jacobian)->ArgName("components")->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cad::solver
