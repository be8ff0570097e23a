#pragma once
// Small builders for solver tests: components posed by axis-angle rotations, components and
// relation ids with fixed numbers (so that map orders are known), and a small assembly whose maps
// outlive the problems built from them.

#include <cmath>
#include <cstdint>
#include <utility>

#include "assembly/solver_model.h"
#include "assembly/solver_problem.h"
#include "support/fixed_ids.h"

namespace cad::solver::test {

inline Quat quat_about(const Vec3& axis, double angle) { return quaternion_about_axis(normalized(axis), angle); }

// Modified Rodrigues parameters of a unit quaternion (w > -1).
inline Vec3 rodrigues_of(const Quat& q) {
    const double k = 1.0 / (1.0 + q[3]);
    return {q[0] * k, q[1] * k, q[2] * k};
}

inline void set_pose(SolverComponent& c, const Quat& q, const Vec3& t = {}) {
    c.rotation = rodrigues_of(q);
    c.translation = t;
}

inline double deg(double d) { return d * kPi / 180.0; }

inline SolverComponent fixed_component() {
    SolverComponent c = new_solver_component();
    c.fixed = true;
    return c;
}

// A component whose id sorts by `n`.
inline SolverComponent component(std::uint8_t n, bool fixed = false) {
    SolverComponent c = new_solver_component();
    c.id = cad::test::fixed_id<ids::ComponentId>(n);
    c.fixed = fixed;
    return c;
}

inline MateId mate_id(std::uint8_t n) { return cad::test::fixed_id<MateId>(n); }

struct Bench {
    ComponentMap components;
    MateMap mates;

    SolverComponent& add(SolverComponent c) { return components[c.id] = std::move(c); }
    void mate(SolverMate m) { mates.emplace(new_mate_id(), std::move(m)); }
    AssemblyProblem problem() const { return build_assembly_problem(components, mates); }
};

}  // namespace cad::solver::test
