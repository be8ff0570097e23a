#pragma once
// The two places where the user-interface thread and a session's rebuild worker meet: the
// mailbox the interface posts requests into and the worker takes them from, and the channel the
// worker sends results on and the interface takes them from once per frame. Both are shared by
// the two threads (held by shared_ptr from the worker handle and from the worker's loop) and
// each guards itself with one mutex. The repaint context through which the worker wakes the
// window lives here too.
//
// The mailbox is two slots and a flag, not a queue: it keeps only the newest request of each
// class and never looks at generations; the flag asks the worker to forget its part. The interface never waits on
// either side.

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "ui/worker/worker_messages.h"
#include "ui/worker/worker_types.h"

namespace cad::ui {

// Two request slots under one mutex and the condition variable the worker sleeps on.
//   slot_b is empty or holds a SectionClip; at most one SectionClip and at most one request of
//   the other kinds (always in slot_a) are pending; while slot_a holds a SectionClip slot_b is
//   empty.
class WorkerMailbox {
public:
    // Places a Rebuild, Preview, Lod or Shutdown: a SectionClip waiting in slot_a moves to
    // slot_b; any other request waiting in slot_a is dropped unrun. Wakes the worker. Shutdown
    // also stops the running job: nobody will receive its result.
    void submit_rebuild_request(WorkerRequest request);
    // Places a SectionClip: it replaces a waiting SectionClip, else waits in slot_b behind the
    // request in slot_a, else takes slot_a. Wakes the worker.
    void submit_section_clip_request(SectionClipRequest request);

    // Asks the worker to forget the part it built (a ForgetRequest). It waits beside the slots and
    // is taken before them, so that no request displaces it and it displaces none; it stops a
    // refinement or a meshing ahead, which work for that part. Wakes the worker.
    void submit_forget();

    // The worker's side: a Forget first, then slot_a, then slot_b, else sleeps until a submission. The request's
    // job is the running one until job_done().
    WorkerRequest take();
    void job_done();
    // The worker's side too: the refinement of draft meshes it runs between requests, under a
    // job of its own. A rebuild or the shutdown submitted while it runs, or waiting when it starts,
    // stops it: the rebuild meshes every body again. Work that only prepares for a later request
    // (`any_request_stops`) is stopped by every request. refinement_done() forgets it.
    void refinement_started(JobHandle job, bool any_request_stops = false);
    void refinement_done();
    // For tests and checks: the kinds waiting now, slot_a then slot_b.
    [[nodiscard]] std::pair<std::optional<WorkerRequestKind>, std::optional<WorkerRequestKind>> pending() const;
    [[nodiscard]] bool forget_pending() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable wakeup_;
    std::optional<WorkerRequest> slot_a_;
    std::optional<WorkerRequest> slot_b_;
    bool forget_ = false;
    JobHandle running_;
    JobHandle refining_;
    bool refining_stops_for_any_ = false;
};

// One mutex over an optional repaint target.
class RepaintContext {
public:
    void set(RepaintHandle target);
    // Asks the stored target (if any) to repaint at once, under the lock.
    void notify();

private:
    std::mutex mutex_;
    RepaintHandle target_;
};

// The unbounded first-in-first-out result channel. Sending never blocks; once the receiving
// end is closed a send hands the result back.
class ResultChannel {
public:
    std::optional<WorkerResult> send(WorkerResult result);
    std::optional<WorkerResult> try_recv();
    // Closes the receiving end and hands back what was still queued.
    std::deque<WorkerResult> close_receiver();

private:
    std::mutex mutex_;
    std::deque<WorkerResult> queue_;
    bool receiver_open_ = true;
};

}  // namespace cad::ui
