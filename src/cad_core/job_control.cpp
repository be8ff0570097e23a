/*
 * Passes progress and cancellation between the thread that asked for a job and the threads doing
 * it. Each thread keeps its place, a job with a low to high range, in thread-local storage; scopes
 * overwrite it and put the saved one back when destroyed, so they have to end in reverse order on
 * the thread that made them. Reports look the place up, map their fraction into its range and end
 * in the job's mutex-guarded state.
 */
#include "cad_core/job_control.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace cad {

namespace {

thread_local JobPlace this_thread_place;
std::atomic<JobPlaceSource> followed_source{nullptr};

// Only scopes made in this copy change the place; a copy that follows another reads it there.
void set_place(const JobPlace& place) noexcept { this_thread_place = place; }

}  // namespace

void JobControl::begin_step(std::string name) {
    std::lock_guard lock(mutex_);
    step_ = std::move(name);
    fraction_ = -1.0;
}

void JobControl::set_fraction(double fraction) noexcept {
    if (!std::isfinite(fraction)) return;
    std::lock_guard lock(mutex_);
    // The unknown mark -1 loses to any clamped value, so a first report of 0.0 already counts as
    // known.
    fraction_ = std::max(fraction_, std::clamp(fraction, 0.0, 1.0));
}

JobControl::Progress JobControl::progress() const {
    std::lock_guard lock(mutex_);
    Progress p{step_, std::nullopt};
    if (fraction_ >= 0.0) p.fraction = fraction_;
    return p;
}

JobPlace current_job_place() noexcept {
    // A thread this copy started itself (a parallel loop's helper) has its place here.
    if (const JobPlaceSource source = followed_source.load(std::memory_order_acquire)) {
        if (const JobPlace followed = source(); followed.job) return followed;
    }
    return this_thread_place;
}

bool job_cancelled() noexcept {
    const JobPlace place = current_job_place();
    return place.job && place.job->cancelled();
}

void report_job_fraction(double fraction) noexcept {
    const JobPlace place = current_job_place();
    if (!place.job || !std::isfinite(fraction)) return;
    // With a share of 0.5 to 0.75, a fraction of 0.4 arrives as 0.5 + 0.4 * 0.25 = 0.6.
    place.job->set_fraction(place.low + std::clamp(fraction, 0.0, 1.0) * (place.high - place.low));
}

JobScope::JobScope(JobPlace place) noexcept : before_(this_thread_place) { set_place(place); }

JobScope::~JobScope() { set_place(before_); }

ProgressShare::ProgressShare(double from, double to) noexcept : before_(this_thread_place) {
    if (!before_.job) return;
    active_ = true;
    // Shares nest by scaling: within 0.5 to 1.0, a share from 0.2 to 0.6 becomes 0.6 to 0.8.
    const double span = before_.high - before_.low;
    set_place(JobPlace{before_.job, before_.low + std::clamp(from, 0.0, 1.0) * span,
                       before_.low + std::clamp(to, 0.0, 1.0) * span});
}

ProgressShare::~ProgressShare() {
    if (active_) set_place(before_);
}

void follow_jobs_of(JobPlaceSource source) noexcept { followed_source.store(source, std::memory_order_release); }

}  // namespace cad
