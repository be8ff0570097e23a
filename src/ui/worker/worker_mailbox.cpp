/*
 * Passes work to one worker thread through two waiting slots and a forget flag, and its results
 * back through a queue. Submitting never waits for a job: a newer request displaces an older one
 * of its sort, and take() hands out a pending forget first, then slot A, then slot B. The mailbox
 * also holds the handles of the running job and of a refinement, so that a submit can cancel them
 * from another thread. Each class guards its state with its own mutex.
 */
#include "ui/worker/worker_mailbox.h"

namespace cad::ui {

// ---- mailbox ---------------------------------------------------------------------------------

namespace {

bool is_section_clip(const std::optional<WorkerRequest>& slot) {
    return slot && std::holds_alternative<SectionClipRequest>(*slot);
}

bool stops_refinement(const WorkerRequest& request) {
    const WorkerRequestKind kind = request_kind(request);
    return kind == WorkerRequestKind::Rebuild || kind == WorkerRequestKind::Shutdown;
}

}  // namespace

void WorkerMailbox::submit_rebuild_request(WorkerRequest request) {
    // Displaced requests are released after the lock is let go: a document copy can be large.
    std::optional<WorkerRequest> displaced;
    {
        std::lock_guard lock(mutex_);
        // Only a shutdown breaks off the running job; other requests wait in their slot for the
        // next take().
        if (std::holds_alternative<ShutdownRequest>(request) && running_) running_->cancel();
        if (refining_ && (refining_stops_for_any_ || stops_refinement(request))) refining_->cancel();
        // A waiting clip moves to slot B instead of being lost: with a clip in A, a rebuild takes
        // A and runs first, the clip after it.
        if (is_section_clip(slot_a_)) {
            displaced = std::exchange(slot_b_, std::move(slot_a_));
        } else {
            displaced = std::move(slot_a_);
        }
        slot_a_ = std::move(request);
        wakeup_.notify_one();
    }
}

void WorkerMailbox::submit_section_clip_request(SectionClipRequest request) {
    std::optional<WorkerRequest> displaced;
    {
        std::lock_guard lock(mutex_);
        if (refining_ && refining_stops_for_any_) refining_->cancel();
        // A clip replaces the clip still waiting, in whichever slot that is, and never displaces a
        // waiting rebuild.
        if (is_section_clip(slot_a_)) {
            displaced = std::exchange(slot_a_, WorkerRequest(std::move(request)));
        } else if (slot_a_) {
            displaced = std::exchange(slot_b_, WorkerRequest(std::move(request)));
        } else if (!slot_b_) {
            // Slot A is free while B is full once take() has emptied A; the new clip then replaces
            // the one in B, so that two clips never wait together.
            slot_a_ = WorkerRequest(std::move(request));
        } else {
            displaced = std::exchange(slot_b_, WorkerRequest(std::move(request)));
        }
        wakeup_.notify_one();
    }
}

void WorkerMailbox::submit_forget() {
    std::lock_guard lock(mutex_);
    if (refining_) refining_->cancel();
    forget_ = true;
    wakeup_.notify_one();
}

WorkerRequest WorkerMailbox::take() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // The slots stay as they are, so waiting requests run after the forget; several forgets
        // submitted before this point count as one.
        if (forget_) {
            forget_ = false;
            running_.reset();
            return ForgetRequest{};
        }
        if (slot_a_) {
            WorkerRequest r = std::move(*slot_a_);
            slot_a_.reset();
            running_ = request_job(r);
            return r;
        }
        if (slot_b_) {
            WorkerRequest r = std::move(*slot_b_);
            slot_b_.reset();
            running_ = request_job(r);
            return r;
        }
        // The wait releases the mutex, and the loop checks flag and slots again after every
        // wakeup, spurious ones included.
        wakeup_.wait(lock);
    }
}

void WorkerMailbox::job_done() {
    std::lock_guard lock(mutex_);
    running_.reset();
}

void WorkerMailbox::refinement_started(JobHandle job, bool any_request_stops) {
    std::lock_guard lock(mutex_);
    refining_ = std::move(job);
    refining_stops_for_any_ = any_request_stops;
    // A request that came before the handle was stored found nothing to cancel, so what already
    // waits is checked here under the same lock.
    const bool waiting = any_request_stops ? slot_a_ || slot_b_ : slot_a_ && stops_refinement(*slot_a_);
    if (refining_ && (waiting || forget_)) refining_->cancel();
}

void WorkerMailbox::refinement_done() {
    std::lock_guard lock(mutex_);
    refining_.reset();
    refining_stops_for_any_ = false;
}

std::pair<std::optional<WorkerRequestKind>, std::optional<WorkerRequestKind>> WorkerMailbox::pending() const {
    std::lock_guard lock(mutex_);
    std::optional<WorkerRequestKind> a, b;
    if (slot_a_) a = request_kind(*slot_a_);
    if (slot_b_) b = request_kind(*slot_b_);
    return {a, b};
}

bool WorkerMailbox::forget_pending() const {
    std::lock_guard lock(mutex_);
    return forget_;
}

// ---- repaint and channel ---------------------------------------------------------------------

void RepaintContext::set(RepaintHandle target) {
    RepaintHandle old;
    {
        std::lock_guard lock(mutex_);
        old = std::exchange(target_, std::move(target));
    }
}

void RepaintContext::notify() {
    // Calling the target under the lock means that once set() has returned, the old target gets no
    // more calls from here.
    std::lock_guard lock(mutex_);
    if (target_) target_->request_repaint();
}

std::optional<WorkerResult> ResultChannel::send(WorkerResult result) {
    std::lock_guard lock(mutex_);
    // After the close the result goes back to the sender, which still has to dispose of what it
    // carries.
    if (!receiver_open_) return result;
    queue_.push_back(std::move(result));
    return std::nullopt;
}

std::optional<WorkerResult> ResultChannel::try_recv() {
    std::lock_guard lock(mutex_);
    if (queue_.empty()) return std::nullopt;
    WorkerResult r = std::move(queue_.front());
    queue_.pop_front();
    return r;
}

std::deque<WorkerResult> ResultChannel::close_receiver() {
    std::lock_guard lock(mutex_);
    // Closing and emptying under one lock leaves no gap: a result is either in the returned queue
    // or handed back by send().
    receiver_open_ = false;
    return std::exchange(queue_, {});
}

}  // namespace cad::ui
