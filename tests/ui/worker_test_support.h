#pragma once
// Helpers of the rebuild-worker, mailbox, session and request tests: a gate that holds a job, a
// repaint counter, an empty section clip, waiting for results, the generation a result answers,
// and a real box from the kernel.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <variant>

#include "geometry/kernel.h"
#include "geometry/profile.h"
#include "ui/worker/rebuild_worker.h"
#include "ui/worker/worker_messages.h"

namespace cad::ui::test {

// Holds whoever passes until it is opened; counts who arrived.
class Gate {
public:
    void pass() {
        std::unique_lock lock(mutex_);
        ++arrived_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return open_; });
    }
    // Waits until `count` callers have arrived (false after ten seconds).
    bool wait_for_arrivals(int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return arrived_ >= count; });
    }
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    int arrived() {
        std::lock_guard lock(mutex_);
        return arrived_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    int arrived_ = 0;
};

class CountingRepaint final : public RepaintTarget {
public:
    void request_repaint() override { ++count; }
    std::atomic<int> count{0};
};

// A section clip with no jobs: what it carries is its generation.
inline SectionClipRequest clip(std::uint64_t generation) {
    SectionClipRequest r;
    r.generation = generation;
    return r;
}

// The next result of the worker, waiting up to a minute. The bound only ends a wait that would
// never end: under the sanitizers on a loaded machine one rebuild of the 100-hole plate takes ten
// seconds.
inline std::optional<WorkerResult> next_result(RebuildWorker& worker) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        if (auto r = worker.try_recv_worker_result()) return r;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ADD_FAILURE() << "no worker result within a minute";
    return std::nullopt;
}

// A 10 x 20 x 30 box, or why the kernel refused it (a stopped job's kernel work is refused).
inline KernelResult<ShapeHandle> try_make_box(GeometryKernel& kernel) {
    Contour rect{{CurveSeg::Line{{0, 0}, {10, 0}}, CurveSeg::Line{{10, 0}, {10, 20}}, CurveSeg::Line{{10, 20}, {0, 20}},
                  CurveSeg::Line{{0, 20}, {0, 0}}}};
    return kernel.extrude(Profile{{rect}, Plane::xy()}, ExtrudeParams{30.0});
}

// A 10 x 20 x 30 box.
inline ShapeHandle make_box(GeometryKernel& kernel) {
    auto shape = try_make_box(kernel);
    if (!shape) {
        ADD_FAILURE() << shape.error().to_string();
        return ShapeHandle{};
    }
    return *shape;
}

// The generation of the request a worker result answers, whatever its kind.
inline std::uint64_t result_generation(const WorkerResult& result) {
    return std::visit([](const auto& r) { return r.generation; }, result);
}

}  // namespace cad::ui::test
