#include "ui/worker/rebuild_worker.h"

#include <malloc.h>
#include <pthread.h>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <type_traits>

#include <fmt/format.h>

#include "cad_core/fatal.h"
#include "cad_core/log.h"
#include "document/rebuild.h"
#include "document/rebuild_waves.h"
#include "ui/worker/background_job.h"
#include "ui/worker/worker_jobs.h"
#include "ui/worker/worker_mailbox.h"
#include "ui/worker/worker_messages.h"

namespace cad::ui {

// ---- the loop --------------------------------------------------------------------------------

namespace {

auto worker_log() { return log_target("ui::rebuild_worker"); }

class WorkerLoop {
public:
    WorkerLoop(std::shared_ptr<WorkerMailbox> mailbox, std::shared_ptr<ResultChannel> channel,
               std::shared_ptr<GeometryKernel> kernel, std::shared_ptr<RepaintContext> repaint,
               RebuildPartFunction rebuild, std::shared_ptr<JobFeatureBuilder> builder,
               std::shared_ptr<std::atomic<std::size_t>> cached_shapes)
        : mailbox_(std::move(mailbox)),
          channel_(std::move(channel)),
          kernel_(std::move(kernel)),
          repaint_(std::move(repaint)),
          rebuild_(std::move(rebuild)),
          builder_(std::move(builder)),
          cached_shapes_(std::move(cached_shapes)) {}

    void run() {
        for (;;) {
            WorkerRequest request = mailbox_->take();
            if (std::holds_alternative<ShutdownRequest>(request)) break;
            const WorkerRequestKind kind = request_kind(request);
            const std::uint64_t generation = request_generation(request);
            const JobHandle job = request_job(request);
            // Given up while it waited: nobody wants its answer.
            if (job && job->cancelled()) {
                mailbox_->job_done();
                continue;
            }
            std::optional<WorkerResult> result;
            {
                const JobScope scope(job.get());
                try {
                    result = run_job(std::move(request));
                } catch (const std::exception& e) {
                    result = job_failed(kind, generation, e.what());
                } catch (...) {
                    result = job_failed(kind, generation, "unknown exception");
                }
            }
            mailbox_->job_done();
            const bool stopped = job && job->cancelled();
            if (stopped) {
                // Its answer is dropped here, owned shapes and all.
                result.reset();
                if (kind == WorkerRequestKind::Rebuild) keep_what_a_stopped_rebuild_left();
            }
            if (builder_) (void)builder_->take_stopped();
            // Counted before the answer goes: whoever reads the answer reads the count it left.
            cached_shapes_->store(cache_shape_count(cache_));
            // A result handed back because nobody receives any more is dropped here; its owned
            // shapes release themselves.
            if (result) (void)channel_->send(std::move(*result));
            repaint_->notify();
            // The topology first: the frame that shows the drafts reads it, and would wait for the
            // kernel behind the whole refinement otherwise.
            if (kind == WorkerRequestKind::Rebuild && !stopped) {
                describe_results_while_idle();
                refine_draft_meshes();
            }
            if (kind == WorkerRequestKind::Preview && !stopped) mesh_preview_ahead();
        }
        // The tab is closing: nothing can reuse the cache, so its shapes go back to the kernel.
        release_worker_cache(*kernel_, cache_);
    }

private:
    // A stopped rebuild left the cache with outcomes for the features it built, some of them
    // broken off: those are built again next time. Without the builder's notes, a rebuild the
    // loop cannot follow, the next one starts from nothing.
    void keep_what_a_stopped_rebuild_left() {
        if (!builder_) {
            release_worker_cache(*kernel_, cache_);
            return;
        }
        for (const FeatureId& id : builder_->take_stopped()) cache_.stopped_builds.insert(id);
    }

    // A rebuild leaves the topology of what it built to be described on the first read. Read here
    // between requests, the interface's first pick, label or check on a new result finds it made
    // instead of waiting for the kernel behind the worker's next job. A new request comes first.
    void describe_results_while_idle() {
        for (const auto& [id, outcome] : cache_.state.outcomes) {
            if (outcome.topology.ready()) continue;
            const auto [waiting, behind] = mailbox_->pending();
            if (waiting || behind || mailbox_->forget_pending()) return;
            (void)outcome.topology.get();
        }
    }

    // The display meshes of the bodies the rebuild just sent as drafts, while the interface shows
    // the drafts. Always answered, so that nothing waits on it: a failure answers with no meshes
    // (the drafts stay), and an answer nobody wants any more is dropped there. A new rebuild breaks
    // it off (its answer then has the meshes made so far): that rebuild meshes every body again.
    void refine_draft_meshes() {
        if (!cache_.refine) return;
        MeshRefineResult refined;
        refined.generation = cache_.refine->generation;
        const JobHandle refinement = std::make_shared<JobControl>();
        mailbox_->refinement_started(refinement);
        {
            const JobScope scope(refinement.get());
            try {
                refined = run_mesh_refine_job(*kernel_, cache_);
            } catch (const std::exception& e) {
                worker_log()->error("display meshes not refined error={}", e.what());
            } catch (...) {
                worker_log()->error("display meshes not refined error=unknown exception");
            }
        }
        mailbox_->refinement_done();
        cache_.refine.reset();
        (void)channel_->send(std::move(refined));
        repaint_->notify();
    }

    // The display meshes of the part as previewed, made while the user looks at the preview, so
    // that OK shows the part at once. Any request stops it: it is for a request that may never
    // come, and nothing waits for it.
    void mesh_preview_ahead() {
        if (!cache_.preview) return;
        const JobHandle meshing = std::make_shared<JobControl>();
        mailbox_->refinement_started(meshing, true);
        {
            const JobScope scope(meshing.get());
            try {
                mesh_kept_preview(*kernel_, cache_);
            } catch (const std::exception& e) {
                worker_log()->error("preview not meshed ahead error={}", e.what());
            } catch (...) {
                worker_log()->error("preview not meshed ahead error=unknown exception");
            }
        }
        mailbox_->refinement_done();
    }

    // Nothing will reuse what the cache holds for the part it built last: its shapes go back to the
    // kernel and the freed pages to the system, as when the tab closes.
    void forget_part() {
        const std::size_t shapes = cache_shape_count(cache_);
        release_worker_cache(*kernel_, cache_);
        malloc_trim(0);
        worker_log()->info("rebuild cache forgotten shapes={}", shapes);
    }

    WorkerResult job_failed(WorkerRequestKind kind, std::uint64_t generation, std::string_view what) {
        worker_log()->error("background job failed kind={} generation={} error={}", static_cast<int>(kind), generation,
                            what);
        // The cache may be half updated: start the next rebuild from nothing.
        if (kind == WorkerRequestKind::Rebuild) release_worker_cache(*kernel_, cache_);
        return WorkerFailure{kind, generation, std::string(what)};
    }

    // The request's job; Shutdown has none.
    std::optional<WorkerResult> run_job(WorkerRequest request) {
        return std::visit(
            [this]<class Request>(Request& r) -> std::optional<WorkerResult> {
                if constexpr (std::is_same_v<Request, std::unique_ptr<RebuildRequest>>) {
                    return run_rebuild_job(std::move(*r), *kernel_, rebuild_, cache_);
                } else if constexpr (std::is_same_v<Request, std::unique_ptr<PreviewRequest>>) {
                    return run_preview_job(std::move(*r), kernel_, rebuild_, cache_);
                } else if constexpr (std::is_same_v<Request, LodRequest>) {
                    return run_lod_job(r, *kernel_);
                } else if constexpr (std::is_same_v<Request, SectionClipRequest>) {
                    return run_section_clip_job(std::move(r), kernel_);
                } else if constexpr (std::is_same_v<Request, ShutdownRequest>) {
                    return std::nullopt;
                } else if constexpr (std::is_same_v<Request, ForgetRequest>) {
                    forget_part();
                    return std::nullopt;
                } else {
                    static_assert(sizeof(Request) == 0, "a new worker request needs its job");
                }
            },
            request);
    }

    std::shared_ptr<WorkerMailbox> mailbox_;
    std::shared_ptr<ResultChannel> channel_;
    std::shared_ptr<GeometryKernel> kernel_;
    std::shared_ptr<RepaintContext> repaint_;
    RebuildPartFunction rebuild_;
    std::shared_ptr<JobFeatureBuilder> builder_;
    std::shared_ptr<std::atomic<std::size_t>> cached_shapes_;
    WorkerCache cache_;
};

}  // namespace

RebuildPartFunction worker_rebuild_function(const WorkerServices& services) {
    if (services.rebuild) return services.rebuild;
    if (services.builder) {
        return [builder = services.builder](Document& document, GeometryKernel& kernel, RebuildState& state) {
            return rebuild_part(document, kernel, *builder, state);
        };
    }
    return [](Document&, GeometryKernel&, RebuildState&) -> RebuildReport {
        throw std::logic_error("no feature builder was given to the rebuild worker");
    };
}

// ---- the handle ------------------------------------------------------------------------------

RebuildWorker& RebuildWorker::operator=(RebuildWorker&& other) noexcept {
    if (this != &other) {
        shutdown();
        channel_ = std::move(other.channel_);
        mailbox_ = std::move(other.mailbox_);
        repaint_ = std::move(other.repaint_);
        failure_ = std::move(other.failure_);
        ending_ = std::move(other.ending_);
        cached_shapes_ = std::move(other.cached_shapes_);
        thread_ = std::move(other.thread_);
    }
    return *this;
}

void RebuildWorker::set_repaint_context(RepaintHandle target) { repaint_->set(std::move(target)); }

void RebuildWorker::notify_repaint() { repaint_->notify(); }

void RebuildWorker::submit_rebuild_box(RebuildRequest request) {
    submit_rebuild_request(std::make_unique<RebuildRequest>(std::move(request)));
}

// The request and result types are large variants: these stay out of line so that the units
// including this header do not each instantiate their copies and destructors.
void RebuildWorker::submit_rebuild_request(WorkerRequest request) {
    mailbox_->submit_rebuild_request(std::move(request));
}

void RebuildWorker::submit_section_clip_request(SectionClipRequest request) {
    mailbox_->submit_section_clip_request(std::move(request));
}

std::size_t RebuildWorker::cached_shapes() const { return cached_shapes_ ? cached_shapes_->load() : 0; }

void RebuildWorker::forget_part() {
    if (mailbox_) mailbox_->submit_forget();
}

std::optional<WorkerResult> RebuildWorker::try_recv_worker_result() { return channel_->try_recv(); }

void RebuildWorker::submit_preview_request(PreviewRequest request) {
    submit_rebuild_request(std::make_unique<PreviewRequest>(std::move(request)));
    notify_repaint();
}

void RebuildWorker::submit_lod_request(LodRequest request) { submit_rebuild_request(request); }

std::optional<std::string> RebuildWorker::thread_failure() const {
    if (!failure_) return std::nullopt;
    std::lock_guard lock(failure_->mutex);
    return failure_->message;
}

void RebuildWorker::shutdown() {
    if (!mailbox_) return;
    // Shutdown stops the running job. One that stops at once is waited for; one that runs on
    // (a kernel operation that does not look at the stop) is left to end on its own thread, so
    // that closing a tab never holds the frame.
    mailbox_->submit_rebuild_request(ShutdownRequest{});
    repaint_->set(nullptr);
    retire_thread(std::move(thread_), ending_, kShutdownWait);
    // Results nobody received release their shapes as they go.
    (void)channel_->close_receiver();
    channel_.reset();
    mailbox_.reset();
    repaint_.reset();
    failure_.reset();
    ending_.reset();
    cached_shapes_.reset();
}

RebuildWorker spawn_rebuild_worker(WorkerServices services) {
    if (!services.kernel) fatal("rebuild worker started without a geometry kernel");
    RebuildWorker worker;
    worker.channel_ = std::make_shared<ResultChannel>();
    worker.mailbox_ = std::make_shared<WorkerMailbox>();
    worker.repaint_ = std::make_shared<RepaintContext>();
    worker.failure_ = std::make_shared<RebuildWorker::ThreadFailure>();
    worker.ending_ = std::make_shared<ThreadEnding>();
    worker.cached_shapes_ = std::make_shared<std::atomic<std::size_t>>(0);
    std::shared_ptr<JobFeatureBuilder> job_builder;
    if (!services.rebuild && services.builder) {
        job_builder = std::make_shared<JobFeatureBuilder>(services.builder);
        services.builder = job_builder;
    }
    auto loop =
        std::make_shared<WorkerLoop>(worker.mailbox_, worker.channel_, services.kernel, worker.repaint_,
                                     worker_rebuild_function(services), std::move(job_builder), worker.cached_shapes_);
    try {
        worker.thread_ =
            std::thread([loop = std::move(loop), failure = worker.failure_, ending = worker.ending_]() mutable {
                pthread_setname_np(pthread_self(), "rebuild-worker");
                try {
                    loop->run();
                } catch (const std::exception& e) {
                    // Jobs catch their own failures; this is the mailbox or the channel failing.
                    worker_log()->error("rebuild-worker stopped error={}", e.what());
                    std::lock_guard lock(failure->mutex);
                    failure->message = e.what();
                } catch (...) {
                    worker_log()->error("rebuild-worker stopped error=unknown exception");
                    std::lock_guard lock(failure->mutex);
                    failure->message = "unknown exception";
                }
                loop.reset();
                // The cache just went back to the allocator in pieces: its free pages go back to
                // the system, as the tab's own do when it closes (this thread may end after it).
                malloc_trim(0);
                ending->end();
            });
    } catch (const std::system_error& e) {
        fatal(fmt::format("failed to spawn rebuild-worker thread: {}", e.what()));
    }
    return worker;
}

}  // namespace cad::ui
