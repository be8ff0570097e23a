#pragma once
// The small point checks and angle factors that many units use, in one place rather than a copy in
// each unit's anonymous namespace (copies that would also collide when units are compiled together).

#include <cmath>
#include <numbers>

#include "cad_core/vec.h"

namespace cad {

inline constexpr double kDegToRad = std::numbers::pi / 180.0;
inline constexpr double kRadToDeg = 180.0 / std::numbers::pi;

inline bool finite(double v) { return std::isfinite(v); }
inline bool finite(const Vec2& p) { return std::isfinite(p[0]) && std::isfinite(p[1]); }
inline bool finite(const Vec3& p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

inline double distance(const Vec2& a, const Vec2& b) { return norm(a - b); }
inline double distance(const Vec3& a, const Vec3& b) { return norm(a - b); }

}  // namespace cad
