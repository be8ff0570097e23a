#pragma once
// A drawing's views projected off the frame: placing a view on a sheet, Update views and the
// views brought up to date on the way back to a drawing each split into the kernel's work, which
// reads nothing of the application and runs on a thread of its own (background_job.h) while the
// window keeps drawing, and the frame's step that puts its result on the sheet once it is done.
// While it runs the status line says what is projected; Escape, Undo, a new projection, leaving
// the drawing and closing the tab drop it within the frame, and a result made for a drawing that
// has changed since is dropped instead of put on it.
//
// UI thread, on the live tab; the work runs in the scope of its job's control, so a dropped
// projection breaks off where the kernel allows it and its answer is thrown away.

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "geometry/kernel.h"
#include "ui/drawing/core/model_drawing_state.h"
#include "ui/state/drawing_context.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;

using ProjectionAnswer = std::expected<std::string, std::string>;
// The kernel's part of a projection: reads nothing of the application, so it runs on any thread,
// and answers the frame's step that puts what it made on the sheet.
using DrawingProjectionWork = std::function<DrawingProjectionFinish(const std::shared_ptr<GeometryKernel>&)>;

// A finish that only answers `failure` (the work's own refusal).
DrawingProjectionFinish projection_failure(std::string failure);

// The live tab's stamp now.
DrawingProjectionStamp drawing_projection_stamp(const DocumentSession& session);

// What the frame does with the tab's projection: wait for it, take its result, or drop it because
// the drawing or its model moved on since it started.
enum class ProjectionTurn : std::uint8_t { Wait, Take, Drop };
ProjectionTurn projection_turn(const DrawingProjectionStamp& started, const DrawingProjectionStamp& now, bool done);

// Runs `work` for the live tab. With a window to wake it runs on a thread of its own, after any
// projection still under way is dropped, and the answer is `running` ("Projecting Drawing View1…"),
// the status line until finish_drawing_projection puts the result on the sheet; without one it
// runs at once and the answer is its finish's.
ProjectionAnswer run_drawing_projection(DrawingContext context, std::string running, const DrawingProjectionWork& work);

// The same for a command whose answer tells apart work under way from work done at once: the
// running text while it runs, nothing when it was done at once, or the failure.
std::expected<std::optional<std::string>, std::string> run_panel_projection(DrawingContext context, std::string running,
                                                                            const DrawingProjectionWork& work);

// The frame's step of a refresh to a new sheet: `page` appended as a new sheet (one undo step)
// and the drawing made a snapshot, answering an empty text; or the failure.
DrawingProjectionFinish appended_snapshot_sheet(std::expected<DrawingSheetPage, std::string> page);

// While it lives, a projection started in its scope words its final answer through `wrap` (the
// caller's own framing of the answer it would have given at once). Scopes nest, inner first.
class ProjectionWrapScope {
public:
    explicit ProjectionWrapScope(std::function<ProjectionAnswer(ProjectionAnswer)> wrap);
    ~ProjectionWrapScope();
    ProjectionWrapScope(const ProjectionWrapScope&) = delete;
    ProjectionWrapScope& operator=(const ProjectionWrapScope&) = delete;
};

// Once a frame: drops the tab's projection when its stamp no longer holds, else takes the result
// once the work is done (with `wait`, waiting for it) and puts it on the sheet when the drawing is
// still as it was, writing the answer into the status line. True when a projection was on its way
// and is now done with.
bool finish_drawing_projection(DrawingContext context, bool wait = false);

// Escape and Undo: drops the tab's projection under way ("Drawing projection stopped"). False
// when none runs.
bool drop_drawing_projection(DrawingContext context);

}  // namespace cad::ui
