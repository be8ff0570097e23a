#pragma once
// The values the tests feed to checks of finite input, and pi, defined once for every test: a
// test program compiles several of its files as one unit, where each file's own copy would clash.

#include <limits>
#include <numbers>

namespace cad::test {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInf = std::numeric_limits<double>::infinity();
inline constexpr double kPi = std::numbers::pi;

}  // namespace cad::test
