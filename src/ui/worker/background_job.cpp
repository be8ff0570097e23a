/*
 * Lets a caller give up a background thread without blocking for long. A thread signals its end
 * through a shared ThreadEnding; one that does not signal within the limit moves to a process-wide
 * list guarded by a mutex. Later retirements join those that have ended, and the final join waits
 * for the rest.
 */
#include "ui/worker/background_job.h"

#include <pthread.h>

#include <algorithm>
#include <vector>

namespace cad::ui {

namespace {

struct RetiredThread {
    std::thread thread;
    std::shared_ptr<ThreadEnding> ending;
};

// A program that ends without join_retired_threads (a test program) still waits for them: a
// thread left joinable would stop the process at its exit.
struct RetiredThreads {
    std::mutex mutex;
    std::vector<RetiredThread> threads;
    ~RetiredThreads() {
        for (RetiredThread& r : threads) r.thread.join();
    }
};

RetiredThreads& retired() {
    static RetiredThreads registry;
    return registry;
}

std::mutex& retired_mutex() { return retired().mutex; }

std::vector<RetiredThread>& retired_threads() { return retired().threads; }

}  // namespace

void ThreadEnding::end() {
    std::lock_guard lock(mutex_);
    done_ = true;
    changed_.notify_all();
}

bool ThreadEnding::ended() {
    std::lock_guard lock(mutex_);
    return done_;
}

// The predicate is checked before waiting, so an end signalled earlier returns at once, and a
// spurious wakeup does not count as an end.
bool ThreadEnding::wait_for(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [this] { return done_; });
}

// Without an `ending` there is nothing to wait on with a limit, so the thread is joined however
// long it takes. Every listed entry therefore has a non-null `ending`.
void retire_thread(std::thread thread, std::shared_ptr<ThreadEnding> ending, std::chrono::milliseconds limit) {
    if (!thread.joinable()) return;
    if (!ending || ending->wait_for(limit)) {
        thread.join();
        return;
    }
    std::vector<RetiredThread> ended;
    {
        std::lock_guard lock(retired_mutex());
        auto& retired = retired_threads();
        // Those that ended since are joined now (outside the lock), so the list stays short.
        auto first_ended =
            std::stable_partition(retired.begin(), retired.end(), [](RetiredThread& r) { return !r.ending->ended(); });
        // The ended threads must be moved out before the erase: destroying a std::thread that is
        // still joinable terminates the process.
        ended.assign(std::make_move_iterator(first_ended), std::make_move_iterator(retired.end()));
        retired.erase(first_ended, retired.end());
        retired.push_back(RetiredThread{std::move(thread), std::move(ending)});
    }
    for (RetiredThread& r : ended) r.thread.join();
}

void join_retired_threads() {
    std::vector<RetiredThread> threads;
    {
        std::lock_guard lock(retired_mutex());
        // Takes the whole list under the lock and joins after releasing it, so other callers are
        // not held up by a slow thread.
        threads = std::exchange(retired_threads(), {});
    }
    for (RetiredThread& r : threads) r.thread.join();
}

// Ended threads still waiting to be joined are not counted.
std::size_t retired_threads_running() {
    std::lock_guard lock(retired_mutex());
    return static_cast<std::size_t>(std::count_if(retired_threads().begin(), retired_threads().end(),
                                                  [](const RetiredThread& r) { return !r.ending->ended(); }));
}

// Linux accepts at most 15 characters; a longer name is refused and the thread keeps its old one.
void name_background_thread(const char* name) { pthread_setname_np(pthread_self(), name); }

}  // namespace cad::ui
