#pragma once
// Work that takes longer than a frame and needs no session worker (reading and parsing a file,
// loading a mesh, writing a document), run on a thread of its own with the control of its job
// (cad_core/job_control.h), so the window keeps drawing. The interface thread starts it, looks once
// a frame whether its answer is there, and takes it; nothing waits.
//
// Dropping a job that still runs stops it and leaves it to end on its own thread, which owns
// everything its work took by value; its answer is then dropped. The program's end waits for such
// threads (join_retired_threads), so none outlives the libraries it uses. A job's thread wakes the
// window when it is done, through the repaint target it was given.
//
// A BackgroundJob is owned by the interface thread; the thread shares only its Slot.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "cad_core/job_control.h"
#include "ui/worker/worker_mailbox.h"

namespace cad::ui {

// Set by a thread as its last act; a thread whose owner went before it is retired with its Ending.
struct ThreadEnding {
    void end();
    [[nodiscard]] bool ended();
    // True once ended, waiting at most `limit`.
    bool wait_for(std::chrono::milliseconds limit);

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool done_ = false;
};

// Joins `thread` if it ends within `limit`, else keeps it to be joined when it has ended (by a
// later retirement or by join_retired_threads).
void retire_thread(std::thread thread, std::shared_ptr<ThreadEnding> ending, std::chrono::milliseconds limit);
// Waits for every retired thread to end.
void join_retired_threads();
// How many retired threads still run.
std::size_t retired_threads_running();

template <class T>
class BackgroundJob {
public:
    BackgroundJob() = default;
    BackgroundJob(BackgroundJob&&) noexcept = default;
    BackgroundJob& operator=(BackgroundJob&& other) noexcept {
        if (this != &other) {
            drop();
            slot_ = std::move(other.slot_);
            thread_ = std::move(other.thread_);
        }
        return *this;
    }
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;
    ~BackgroundJob() { drop(); }

    // Runs `work()` (returning T) on a thread named `name`; an exception it throws becomes the
    // answer `failed(message)`.
    template <class Work, class Failed>
    static BackgroundJob start(const char* name, Work work, Failed failed, RepaintHandle repaint) {
        BackgroundJob job;
        job.slot_ = std::make_shared<Slot>();
        job.thread_ = std::thread([slot = job.slot_, name, work = std::move(work), failed = std::move(failed),
                                   repaint = std::move(repaint)]() mutable {
            name_this_thread(name);
            std::optional<T> answer;
            {
                const JobScope scope(&slot->control);
                try {
                    answer.emplace(work());
                } catch (const std::exception& e) {
                    answer.emplace(failed(e.what()));
                } catch (...) {
                    answer.emplace(failed("unknown exception"));
                }
            }
            {
                std::lock_guard lock(slot->mutex);
                slot->answer = std::move(answer);
            }
            if (repaint && !slot->control.cancelled()) repaint->request_repaint();
            slot->ending->end();
        });
        return job;
    }

    [[nodiscard]] bool active() const { return slot_ != nullptr; }
    // What the job is doing, for a status line.
    [[nodiscard]] JobControl::Progress progress() const {
        return slot_ ? slot_->control.progress() : JobControl::Progress{};
    }

    // The answer once the work is done (the job is then inactive); nothing while it runs, and
    // with `wait` it waits for it.
    std::optional<T> take(bool wait = false) {
        if (!slot_) return std::nullopt;
        if (wait) slot_->ending->wait_for(std::chrono::hours(24));
        std::optional<T> answer;
        {
            std::lock_guard lock(slot_->mutex);
            if (!slot_->answer) return std::nullopt;
            answer = std::move(slot_->answer);
        }
        thread_.join();
        slot_.reset();
        return answer;
    }

    // Stops the work; its answer, whenever it comes, is dropped. The job is inactive afterwards.
    void drop() {
        if (!slot_) return;
        slot_->control.cancel();
        retire_thread(std::move(thread_), slot_->ending, std::chrono::milliseconds(0));
        slot_.reset();
    }

private:
    struct Slot {
        JobControl control;
        std::shared_ptr<ThreadEnding> ending = std::make_shared<ThreadEnding>();
        std::mutex mutex;
        std::optional<T> answer;
    };

    static void name_this_thread(const char* name);

    std::shared_ptr<Slot> slot_;
    std::thread thread_;
};

// pthread_setname_np, out of line so that this header stays free of system headers.
void name_background_thread(const char* name);

template <class T>
void BackgroundJob<T>::name_this_thread(const char* name) {
    name_background_thread(name);
}

}  // namespace cad::ui
