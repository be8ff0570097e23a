#pragma once
// A part's or an assembly's standard drawing under way for one tab: made on a thread of its own from the tab's
// shapes and values taken when New Drawing ran, so that the window keeps drawing while the views
// are projected, with what it was made from, so that a result that no longer fits the tab is
// dropped instead of installed (model_drawing.h starts and installs it).
//
// Each tab has at most one, kept under the tab's session number (never reused within the
// process) and dropped with the session: dropping it stops its job and leaves the thread to end
// on its own (background_job.h), so closing the tab never waits for the projections. The thread
// owns the drawing record it fills until the frame takes it.
//
// A tab in drawing mode has in the same way at most one projection of its drawing's views under
// way (a view placed, Update views, the views brought up to date on return to the drawing;
// drawing_projection_job.h starts and takes it), dropped with the session as well.
//
// The records are the interface thread's; the list that holds them is locked, because a private
// state made on a job's thread (an assembly rebuilt on the side) drops its sessions there.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>

#include "ui/drawing/core/drawing_mode_state.h"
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
    bool assembly = false;                // an assembly's drawing, else a part's
    std::uint64_t part_revision = 0;      // the part's (or the assembly's) undo revision when it started
    std::uint64_t rebuild_requested = 0;  // the rebuild generation asked for by then
    std::chrono::steady_clock::time_point started;
    BackgroundJob<MadeModelDrawing> job;  // dropped with the record: stopped, its thread left to end
};

struct AppState;
struct DrawingContext;  // drawing_context.h

// The frame's last step of a drawing projection: puts what the work made on the sheet and answers
// the status text, or the failure.
using DrawingProjectionFinish = std::function<std::expected<std::string, std::string>(DrawingContext)>;

// What a projection's result is put on: the drawing's history and active sheet and the model's
// revisions. A result made for another stamp than the tab's now is dropped.
struct DrawingProjectionStamp {
    bool drawing_mode = false;  // the tab shows its drawing
    std::size_t undo = 0;       // the drawing's undo and redo depths
    std::size_t redo = 0;
    std::uint64_t active_sheet = 0;
    std::uint64_t part_revision = 0;
    std::uint64_t assembly_revision = 0;
    std::uint64_t rebuild_requested = 0;
    friend bool operator==(const DrawingProjectionStamp&, const DrawingProjectionStamp&) = default;
};

struct PendingDrawingProjection {
    std::string running;  // the status line while it runs ("Projecting Drawing View1…")
    std::chrono::steady_clock::time_point started;
    DrawingProjectionStamp stamp;
    DrawingDocument sheets;  // the drawing when it started
    BackgroundJob<DrawingProjectionFinish> job;
};

// The session's drawing under way, or null.
PendingModelDrawing* pending_model_drawing(std::uint64_t session);
// A new one for the session, dropping any it had (its thread is left to end on its own).
PendingModelDrawing& emplace_pending_model_drawing(std::uint64_t session);
// Takes the session's out of the list (nothing when it has none).
std::optional<PendingModelDrawing> take_pending_model_drawing(std::uint64_t session);
// How many sessions have one (tests).
std::size_t pending_model_drawing_count();

// The session's drawing projection under way, or null.
PendingDrawingProjection* pending_drawing_projection(std::uint64_t session);
// A new one for the session, dropping any it had (its thread is left to end on its own).
PendingDrawingProjection& emplace_pending_drawing_projection(std::uint64_t session);
// Takes the session's out of the list (nothing when it has none).
std::optional<PendingDrawingProjection> take_pending_drawing_projection(std::uint64_t session);

// Drops everything the session had under way: the tab goes.
void drop_session_drawing_jobs(std::uint64_t session);

}  // namespace cad::ui
