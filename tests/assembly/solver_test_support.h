#pragma once
// Small builders for solver tests: components posed by axis-angle rotations and a map of them.

#include <cmath>

#include "assembly/solver_model.h"

namespace cad::solver::test {

inline Quat4 quat_about(const Vec3& axis, double angle) {
    const Vec3 a = normalized(axis);
    const double s = std::sin(angle / 2);
    return {a[0] * s, a[1] * s, a[2] * s, std::cos(angle / 2)};
}

// Modified Rodrigues parameters of a unit quaternion (w > -1).
inline Vec3 rodrigues_of(const Quat4& q) {
    const double k = 1.0 / (1.0 + q[3]);
    return {q[0] * k, q[1] * k, q[2] * k};
}

inline void set_pose(SolverComponent& c, const Quat4& q, const Vec3& t = {}) {
    c.rotation = rodrigues_of(q);
    c.translation = t;
}

inline double deg(double d) { return d * kPi / 180.0; }

}  // namespace cad::solver::test
