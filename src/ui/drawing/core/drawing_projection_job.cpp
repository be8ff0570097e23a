#include "ui/drawing/core/drawing_projection_job.h"

#include <utility>
#include <vector>

#include "cad_core/log.h"
#include "document/undo.h"
#include "ui/drawing/core/drawing_tab_files.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/core/drawing_working_copy.h"
#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

using ProjectionWrap = std::function<ProjectionAnswer(ProjectionAnswer)>;

constexpr const char* kStopped = "Drawing projection stopped";
constexpr const char* kDropped = "Drawing projection dropped: the drawing or its model changed while it ran";

// The wraps of the scopes open now on this thread, innermost last: a scope is opened and closed
// on the thread that starts the projections in it, and a private state working on a job's thread
// never sees the interface thread's.
std::vector<ProjectionWrap>& open_wraps() {
    thread_local std::vector<ProjectionWrap> wraps;
    return wraps;
}

// The open scopes' wraps as one, innermost first.
ProjectionWrap combined_wrap() {
    std::vector<ProjectionWrap> wraps = open_wraps();
    if (wraps.empty()) return {};
    return [wraps = std::move(wraps)](ProjectionAnswer answer) {
        for (auto it = wraps.rbegin(); it != wraps.rend(); ++it) answer = (*it)(std::move(answer));
        return answer;
    };
}

// The frame's step with the scopes' wording, which a projection taken in a later frame keeps.
DrawingProjectionFinish worded(DrawingProjectionFinish finish, ProjectionWrap wrap) {
    if (!wrap) return finish;
    return
        [finish = std::move(finish), wrap = std::move(wrap)](DrawingContext context) { return wrap(finish(context)); };
}

// Whether the status line still tells of the projection: as it was started, or within the text a
// command put around it ("Returned to this model's drawing; Updating the views of Sheet1…").
bool shows_running(const std::string& status, const std::string& running) {
    return !running.empty() && status.find(running) != std::string::npos;
}

}  // namespace

DrawingProjectionFinish projection_failure(std::string failure) {
    return [failure = std::move(failure)](DrawingContext) -> ProjectionAnswer { return std::unexpected(failure); };
}

DrawingProjectionStamp drawing_projection_stamp(const DocumentSession& session) {
    const DrawingModeState& mode = drawing_mode_state(session);
    return DrawingProjectionStamp{session.editor_mode == EditorMode::Drawing,
                                  mode.undo_stack.size(),
                                  mode.redo_stack.size(),
                                  mode.document.active_sheet,
                                  session.part_history().current_revision,
                                  session.assembly_history().current_revision,
                                  session.rebuild_generations.requested};
}

ProjectionTurn projection_turn(const DrawingProjectionStamp& started, const DrawingProjectionStamp& now, bool done) {
    if (!now.drawing_mode || started != now) return ProjectionTurn::Drop;
    return done ? ProjectionTurn::Take : ProjectionTurn::Wait;
}

ProjectionAnswer run_drawing_projection(DrawingContext context, std::string running,
                                        const DrawingProjectionWork& work) {
    take_pending_drawing_projection(context.session.id);
    if (!context.repaint_context) return work(context.services.kernel)(context);
    PendingDrawingProjection& pending = emplace_pending_drawing_projection(context.session.id);
    pending.running = running;
    pending.started = std::chrono::steady_clock::now();
    pending.stamp = drawing_projection_stamp(context.session);
    pending.sheets = collect_drawing_sheets(drawing_mode_state(context.session));
    pending.job = BackgroundJob<DrawingProjectionFinish>::start(
        "drawing-project",
        [work, kernel = context.services.kernel, wrap = combined_wrap()] { return worded(work(kernel), wrap); },
        [](const std::string& what) { return projection_failure("Drawing projection failed: " + what); },
        context.repaint_context);
    return running;
}

std::expected<std::optional<std::string>, std::string> run_panel_projection(DrawingContext context, std::string running,
                                                                            const DrawingProjectionWork& work) {
    auto answer = run_drawing_projection(context, std::move(running), work);
    if (!answer) return std::unexpected(std::move(answer.error()));
    if (pending_drawing_projection(context.session.id)) return std::optional<std::string>(std::move(*answer));
    return std::optional<std::string>();
}

DrawingProjectionFinish appended_snapshot_sheet(std::expected<DrawingSheetPage, std::string> page) {
    if (!page) return projection_failure(std::move(page.error()));
    auto made = std::make_shared<DrawingSheetPage>(std::move(*page));
    return [made](DrawingContext app) -> ProjectionAnswer {
        append_refreshed_sheet(drawing_mode_state(app.session), std::move(*made));
        drawing_mode_state(app.session).source_mode.reset();
        drawing_mode_state(app.session).live_source_link.reset();
        return std::string();
    };
}

ProjectionWrapScope::ProjectionWrapScope(std::function<ProjectionAnswer(ProjectionAnswer)> wrap) {
    open_wraps().push_back(std::move(wrap));
}

ProjectionWrapScope::~ProjectionWrapScope() { open_wraps().pop_back(); }

bool finish_drawing_projection(DrawingContext context, bool wait) {
    PendingDrawingProjection* under_way = pending_drawing_projection(context.session.id);
    if (!under_way) return false;
    const DrawingProjectionStamp now = drawing_projection_stamp(context.session);
    if (projection_turn(under_way->stamp, now, false) == ProjectionTurn::Drop) {
        const bool shown = shows_running(context.status_text, under_way->running);
        take_pending_drawing_projection(context.session.id);
        log_target("ui::app_state")->info("drawing projection dropped: the drawing or its model changed");
        // A newer message on the status line stays.
        if (shown) context.status_text = kDropped;
        return true;
    }
    std::optional<DrawingProjectionFinish> finish = under_way->job.take(wait);
    if (!finish) return false;
    std::optional<PendingDrawingProjection> pending = take_pending_drawing_projection(context.session.id);
    // A change that left the history as deep as it was (an edit at the undo limit) shows here; the
    // drawing is compared where it stands, not copied for it.
    if (!drawing_equals_state(drawing_mode_state(context.session), pending->sheets)) {
        if (shows_running(context.status_text, pending->running)) context.status_text = kDropped;
        return true;
    }
    ProjectionAnswer answer = (*finish)(context);
    context.status_text = answer ? std::move(*answer) : std::move(answer.error());
    return true;
}

bool drop_drawing_projection(DrawingContext context) {
    if (!take_pending_drawing_projection(context.session.id)) return false;
    context.status_text = kStopped;
    return true;
}

}  // namespace cad::ui
