// Costs of the mate solver's outer loop on assemblies of 100 free components and 300 relations:
// a full solve with its classification from perturbed poses, for a chain (each part joined to
// the one before), a star (every part joined to the base) and a closed loop (a ring of parts, one
// of them fixed, so the closing joint repeats what the others fix); and one frame of a drag of a
// linkage's tip. Every joint is a concentric pair of axes, a face distance and a third relation:
// an angle about the axis for the solves, a slack distance limit for the drag (which leaves each
// joint its turn).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "assembly/assembly_solver.h"
#include "support/seeded_ids.h"

namespace cad::solver {
namespace {

enum class Shape : std::uint8_t { Chain, Star, Loop };

constexpr int kParts = 100;

Quat about_z(double angle) { return {0, 0, std::sin(angle / 2), std::cos(angle / 2)}; }

struct TruePose {
    Vec3 translation;
    Quat rotation;
};

Vec3 to_local(const TruePose& pose, const Vec3& world) {
    return rotate_vector(quaternion_conjugate(pose.rotation), world - pose.translation);
}
Vec3 direction_to_local(const TruePose& pose, const Vec3& world) {
    return rotate_vector(quaternion_conjugate(pose.rotation), world);
}

struct Built {
    AssemblySolver solver;
    ids::ComponentId tip;
    Vec3 tip_translation{};
};

// Joints are built at the true poses, where every relation holds; the parts then start from
// poses a little off (up to about half a millimetre and two degrees).
Built build(Shape shape, bool slack_joints, bool perturb, int links = kParts) {
    // The solver orders components and relations by id; seeded ids give every run of the
    // program the same order, so that its figures compare from run to run.
    const test::SeededIds seeded;
    std::vector<TruePose> poses;
    std::vector<SolverComponent> parts;
    const int count = shape == Shape::Loop ? links : links + 1;  // the loop's base is one of the ring
    for (int i = 0; i < count; ++i) {
        const double a = 0.3 * i;
        Vec3 t{};
        if (shape == Shape::Chain) t = {20.0 * i, 15.0 * std::sin(0.2 * i), 0};
        if (shape == Shape::Star && i > 0) t = {200 * std::cos(0.0628 * i), 200 * std::sin(0.0628 * i), 0};
        if (shape == Shape::Loop) t = {300 * std::cos(0.0628318 * i), 300 * std::sin(0.0628318 * i), 0};
        poses.push_back({t, about_z(a)});
        SolverComponent c = new_solver_component();
        c.fixed = i == 0;
        parts.push_back(c);
    }

    struct Joint {
        int parent, child;
    };
    std::vector<Joint> joints;
    for (int i = 1; i < count; ++i) joints.push_back({shape == Shape::Star ? 0 : i - 1, i});
    if (shape == Shape::Loop) joints.push_back({count - 1, 0});

    std::vector<SolverMate> relations;
    for (const Joint& j : joints) {
        const TruePose& pp = poses[static_cast<std::size_t>(j.parent)];
        const TruePose& cp = poses[static_cast<std::size_t>(j.child)];
        SolverComponent& p = parts[static_cast<std::size_t>(j.parent)];
        SolverComponent& c = parts[static_cast<std::size_t>(j.child)];
        const Vec3 w = cp.translation;
        const Vec3 z{0, 0, 1};
        const SolverEntityRef pa = add_axis(p, to_local(pp, w), direction_to_local(pp, z));
        const SolverEntityRef ca = add_axis(c, to_local(cp, w), direction_to_local(cp, z));
        const SolverEntityRef pf = add_plane(p, to_local(pp, w), direction_to_local(pp, z));
        const SolverEntityRef cf = add_plane(c, to_local(cp, w), direction_to_local(cp, z));
        relations.push_back(mates::Coaxial{pa, ca});
        relations.push_back(mates::Distance{{MateSideKind::Plane, pf}, {MateSideKind::Plane, cf}, 0.0});
        if (slack_joints) {
            relations.push_back(mates::DistanceLimits{{MateSideKind::Plane, pf}, {MateSideKind::Plane, cf}, -1.0, 1.0});
        } else {
            const Vec3 n1{1, 0, 0};
            const Vec3 n2 = rotate_vector(about_z(1.0), n1);  // about 57 degrees
            const SolverEntityRef ps = add_plane(p, to_local(pp, w), direction_to_local(pp, n1));
            const SolverEntityRef cs = add_plane(c, to_local(cp, w), direction_to_local(cp, n2));
            relations.push_back(mates::Angle{{MateSideKind::Plane, ps}, {MateSideKind::Plane, cs}, 1.0});
        }
    }

    Built built;
    for (int i = 0; i < count; ++i) {
        SolverComponent& c = parts[static_cast<std::size_t>(i)];
        const TruePose& pose = poses[static_cast<std::size_t>(i)];
        Quat q = pose.rotation;
        Vec3 t = pose.translation;
        if (perturb && !c.fixed) {
            const double s = static_cast<double>(i);
            t = t + Vec3{0.5 * std::sin(1.7 * s), 0.5 * std::cos(2.3 * s), 0.5 * std::sin(0.9 * s)};
            const Vec3 axis = normalized(Vec3{std::sin(s), std::cos(s), 1});
            const double h = 0.5 * 0.035 * std::sin(3.1 * s + 1);
            q = quaternion_multiply({axis[0] * std::sin(h), axis[1] * std::sin(h), axis[2] * std::sin(h), std::cos(h)},
                                    q);
        }
        c.translation = t;
        c.rotation = quaternion_to_rodrigues(q);
        add_solver_component(built.solver, c);
    }
    for (const SolverMate& m : relations) add_solver_mate(built.solver, m);
    built.tip = parts.back().id;
    built.tip_translation = parts.back().translation;
    return built;
}

void BM_solve(benchmark::State& state, Shape shape) {
    const Built built = build(shape, false, true);
    for (auto _ : state) {
        AssemblySolveResult result = run_assembly_solver(built.solver);
        // The whole result: handed a lone double, this library's DoNotOptimize garbled its value
        // for the counters below.
        benchmark::DoNotOptimize(result);
        state.counters["iterations"] = static_cast<double>(result.iterations);
        state.counters["norm"] = result.residual_norm;
        state.counters["remaining_dof"] = static_cast<double>(result.remaining_dof);
        state.counters["flagged"] = static_cast<double>(result.flagged_mates.size());
        state.counters["status"] = static_cast<double>(result.status.index());
    }
}

// One frame of a drag: the linkage's tip is pulled a few millimetres in its plane.
void BM_drag_step(benchmark::State& state) {
    const Built built = build(Shape::Chain, true, false);
    const DragTarget target{built.tip, built.tip_translation + Vec3{-4, 6, 0}};
    for (auto _ : state) {
        AssemblySolveResult result = run_assembly_solver_with_drag(built.solver, target);
        benchmark::DoNotOptimize(result);
        state.counters["iterations"] = static_cast<double>(result.iterations);
        state.counters["norm"] = result.residual_norm;
        state.counters["status"] = static_cast<double>(result.status.index());
    }
}

// Where the automatic choice of algebra switches: a short chain solved with each algebra forced.
void BM_solve_algebra(benchmark::State& state, SolverAlgebra algebra) {
    Built built = build(Shape::Chain, false, true, static_cast<int>(state.range(0)));
    built.solver.algebra = algebra;
    for (auto _ : state) {
        AssemblySolveResult result = run_assembly_solver(built.solver);
        benchmark::DoNotOptimize(result);
        state.counters["iterations"] = static_cast<double>(result.iterations);
        state.counters["status"] = static_cast<double>(result.status.index());
    }
}

const bool registered = [] {
    const std::string name = "BM_solve/components:100/mates:300/";
    benchmark::RegisterBenchmark((name + "chain").c_str(), BM_solve, Shape::Chain)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((name + "star").c_str(), BM_solve, Shape::Star)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((name + "loop").c_str(), BM_solve, Shape::Loop)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_drag_step/components:100/mates:300", BM_drag_step)->Unit(benchmark::kMillisecond);
    for (const auto& [name, algebra] :
         {std::pair{"dense", SolverAlgebra::Dense}, std::pair{"sparse", SolverAlgebra::Sparse}})
        benchmark::RegisterBenchmark((std::string("BM_solve_algebra/chain/") + name).c_str(), BM_solve_algebra, algebra)
            ->ArgName("components")
            ->DenseRange(1, 6, 1)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
}  // namespace cad::solver
