#pragma once
// The small figures the benchmarks that time whole rounds themselves report: the milliseconds since
// a point of the steady clock, and the median of the rounds.

#include <algorithm>
#include <chrono>
#include <vector>

namespace cad::bench {

inline double ms_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The middle value, or the mean of the two middle ones; 0 for no values.
inline double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::ranges::sort(values);
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

}  // namespace cad::bench
