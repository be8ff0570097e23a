#pragma once
// Work spread over a few threads for the span of one call.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

#include "cad_core/job_control.h"

namespace cad {

// Runs work(0) to work(count - 1) on up to eight threads, the calling one among them, taking the
// items in order as threads come free, and returns when all are done. Work must not throw. The
// helper threads work for the calling thread's job.
template <class Work>
void parallel_items(std::size_t count, Work&& work) {
    std::atomic<std::size_t> next{0};
    const JobPlace job = current_job_place();
    auto worker = [&] {
        const JobScope scope(job);
        for (std::size_t k = next++; k < count; k = next++) work(k);
    };
    const std::size_t threads =
        std::min<std::size_t>(count, std::max(1u, std::min(8u, std::thread::hardware_concurrency())));
    std::vector<std::jthread> pool;
    for (std::size_t t = 1; t < threads; ++t) pool.emplace_back(worker);
    worker();
}

}  // namespace cad
