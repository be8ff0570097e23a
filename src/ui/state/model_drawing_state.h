#pragma once
// A part's or an assembly's standard drawing under way for one tab: made on a thread of its own from the tab's
// shapes and values taken when New Drawing ran, so that the window keeps drawing while the views
// are projected, with what it was made from, so that a result that no longer fits the tab is
// dropped instead of installed (model_drawing.h starts and installs it).
//
// Each tab has at most one, kept under the tab's session number (never reused within the
// process) and dropped with the session: dropping it stops its job and leaves the thread to end
// on its own (background_job.h), so closing the tab never waits for the projections. The thread
// owns the drawing record it fills until it hands it over through the future.
//
// Interface thread only.

#include <cstdint>
#include <future>
#include <optional>
#include <string>
#include <thread>

#include "ui/state/drawing_mode_state.h"
#include "ui/worker/background_job.h"

namespace cad::ui {

// The drawing as the thread made it: the record to install with its sheet setup message, or the
// status text of its failure.
struct MadeModelDrawing {
    std::optional<DrawingModeState> mode;
    std::optional<std::string> setup;
    std::string failure;
};

struct PendingModelDrawing {
    PendingModelDrawing() = default;
    PendingModelDrawing(PendingModelDrawing&&) noexcept = default;
    PendingModelDrawing& operator=(PendingModelDrawing&&) noexcept = default;
    ~PendingModelDrawing() {
        if (job) job->cancel();
        retire_thread(std::move(thread), std::move(ending), std::chrono::milliseconds(0));
    }

    bool assembly = false;                // an assembly's drawing, else a part's
    std::uint64_t part_revision = 0;      // the part's (or the assembly's) undo revision when it started
    std::uint64_t rebuild_requested = 0;  // the rebuild generation asked for by then
    std::future<MadeModelDrawing> result;
    JobHandle job = std::make_shared<JobControl>();  // the thread works in its scope
    std::shared_ptr<ThreadEnding> ending = std::make_shared<ThreadEnding>();
    std::thread thread;
};

// The session's drawing under way, or null.
PendingModelDrawing* pending_model_drawing(std::uint64_t session);
// A new one for the session, replacing (and waiting for) any it had.
PendingModelDrawing& emplace_pending_model_drawing(std::uint64_t session);
// Takes the session's out of the list (nothing when it has none).
std::optional<PendingModelDrawing> take_pending_model_drawing(std::uint64_t session);
// How many sessions have one (tests).
std::size_t pending_model_drawing_count();

}  // namespace cad::ui
