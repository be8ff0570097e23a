#pragma once
// The background rebuild worker of one document session: its loop and its handle.
//
// Every open tab owns one thread named "rebuild-worker" that does the session's expensive
// geometry work (the jobs in ui/worker_jobs.h). The user-interface thread never waits for it:
// it posts requests into the worker's mailbox and takes finished results off its channel
// without blocking, once per frame (ui/worker_mailbox.h; what travels is in
// ui/worker_messages.h). The handle is owned by the session and lives on the interface thread;
// the loop lives on the worker thread and shares the mailbox, the channel and the repaint
// context with the handle.
//
// A job that throws does not end the thread silently: the loop catches it, reports it in the
// log and sends a WorkerFailure carrying the job's kind and generation, so the receiving side
// can give the request up instead of waiting for it for ever; then the worker goes on.
//
// Each job runs for its request's control (cad_core/job_control.h). A job stopped through it ends
// early and sends nothing; so does one given up before it started. Dropping the handle stops the
// running job and never waits for more than a moment: a job still running then ends on its own
// thread, which join_retired_threads (background_job.h) waits for at the program's end.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "geometry/kernel.h"
#include "ui/worker/worker_types.h"

namespace cad::ui {

// The rebuild the worker runs for these services.
RebuildPartFunction worker_rebuild_function(const WorkerServices& services);

// The handle of one session's worker; owned by the session, never copied. Dropping it submits
// Shutdown (a waiting rebuild, preview or level-of-detail request is dropped unrun, the running
// job is stopped), waits up to kShutdownWait for the thread to end, and drops the results nobody
// received; a thread that did not end by then is retired (it ends when its job does).
class RebuildWorker {
public:
    RebuildWorker() = default;  // no thread; only a moved-from or placeholder handle
    RebuildWorker(RebuildWorker&&) noexcept = default;
    RebuildWorker& operator=(RebuildWorker&& other) noexcept;
    RebuildWorker(const RebuildWorker&) = delete;
    RebuildWorker& operator=(const RebuildWorker&) = delete;
    ~RebuildWorker() { shutdown(); }

    [[nodiscard]] bool running() const { return thread_.joinable(); }

    WorkerMailbox& mailbox() { return *mailbox_; }
    void submit_rebuild_request(WorkerRequest request);
    void submit_rebuild_box(RebuildRequest request);
    // Also asks the window to repaint.
    void submit_preview_request(PreviewRequest request);
    void submit_lod_request(LodRequest request);
    void submit_section_clip_request(SectionClipRequest request);
    // The part the worker built is no longer shown: the worker gives back what it keeps to rebuild
    // it (worker_mailbox.h: submit_forget).
    void forget_part();

    // Replaces the stored repaint target.
    void set_repaint_context(RepaintHandle target);
    void notify_repaint();

    // The oldest result, or nothing; never blocks.
    std::optional<WorkerResult> try_recv_worker_result();

    // The message of a failure that ended the thread outside any job (nothing while it serves).
    [[nodiscard]] std::optional<std::string> thread_failure() const;

    // How many shapes the worker keeps to rebuild its part quickly (its rebuild state and a kept
    // preview) as its last job left them; 0 for an empty handle. For the test mode's report.
    [[nodiscard]] std::size_t cached_shapes() const;

    // Submits Shutdown and joins or retires the thread; the handle is empty afterwards. Safe to
    // call twice.
    void shutdown();

    static constexpr std::chrono::milliseconds kShutdownWait{10};

private:
    friend RebuildWorker spawn_rebuild_worker(WorkerServices services);
    struct ThreadFailure {
        std::mutex mutex;
        std::optional<std::string> message;
    };
    std::shared_ptr<ResultChannel> channel_;
    std::shared_ptr<WorkerMailbox> mailbox_;
    std::shared_ptr<RepaintContext> repaint_;
    std::shared_ptr<ThreadFailure> failure_;
    std::shared_ptr<ThreadEnding> ending_;
    std::shared_ptr<std::atomic<std::size_t>> cached_shapes_;
    std::thread thread_;
};

// Starts the session's "rebuild-worker" thread; it sleeps until the first request. A thread
// that cannot be started stops the program.
RebuildWorker spawn_rebuild_worker(WorkerServices services);

}  // namespace cad::ui
