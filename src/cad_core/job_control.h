#pragma once
// The control of one piece of background work (a rebuild, a preview, an import) shared by the
// thread that asked for it and the threads that do it. The asking side may stop the job at any
// moment and reads what it is doing; the doing side says which step runs and how far it is, and
// looks whether it was stopped at the places where it can end early (between features, between
// pattern instances, inside the kernel's long operations).
//
// A thread says which job it works for with a JobScope; code far below (the kernel's progress
// indicator, a pattern's instance loop) finds it through current_job_place() without the job
// being passed down every call. A program module with its own copy of this library (the kernel
// module) follows the program's scopes once follow_jobs_of hands it the program's reading.
//
// Any thread; a JobControl guards itself.

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace cad {

class JobControl {
public:
    // Stops the job: every later look at cancelled() says so. Never undone.
    void cancel() noexcept { cancelled_.store(true, std::memory_order_relaxed); }
    [[nodiscard]] bool cancelled() const noexcept { return cancelled_.load(std::memory_order_relaxed); }

    // What runs now ("CircularPattern1"); the fraction of the step before is forgotten.
    void begin_step(std::string name);
    // How far the running step is, 0 to 1; a fraction that goes back is kept at the higher one.
    void set_fraction(double fraction) noexcept;

    struct Progress {
        std::string step;                // empty before the first step
        std::optional<double> fraction;  // none while the step has said nothing of it
    };
    [[nodiscard]] Progress progress() const;

private:
    std::atomic<bool> cancelled_{false};
    mutable std::mutex mutex_;
    std::string step_;
    double fraction_ = -1.0;  // negative: unknown
};

using JobHandle = std::shared_ptr<JobControl>;

// Where the calling thread stands: the job it works for (none outside any) and the part of the
// running step's progress its work fills, from `low` to `high`.
struct JobPlace {
    JobControl* job = nullptr;
    double low = 0.0;
    double high = 1.0;
};

JobPlace current_job_place() noexcept;
// True when the calling thread works for a job that was stopped.
bool job_cancelled() noexcept;
// Reports `fraction` (0 to 1) of the calling thread's share of the step, if it works for a job.
void report_job_fraction(double fraction) noexcept;

// Makes `place` the calling thread's for the scope's life, the one before coming back after.
class JobScope {
public:
    explicit JobScope(JobPlace place) noexcept;
    explicit JobScope(JobControl* job) noexcept : JobScope(JobPlace{job, 0.0, 1.0}) {}
    ~JobScope();
    JobScope(const JobScope&) = delete;
    JobScope& operator=(const JobScope&) = delete;

private:
    JobPlace before_;
};

// The calling thread's share from `from` to `to` (each 0 to 1 of its present share): work that
// runs in steps (a pattern's instances) gives each its part of the progress.
class ProgressShare {
public:
    ProgressShare(double from, double to) noexcept;
    ~ProgressShare();
    ProgressShare(const ProgressShare&) = delete;
    ProgressShare& operator=(const ProgressShare&) = delete;

private:
    JobPlace before_;
    bool active_ = false;
};

// How another copy of this library reads the calling thread's place.
using JobPlaceSource = JobPlace (*)() noexcept;
// From now on this copy answers current_job_place() through `source` (the program's own), which
// a module's copy needs since the program's scopes are not its own; null goes back to this
// copy's scopes.
void follow_jobs_of(JobPlaceSource source) noexcept;

}  // namespace cad
