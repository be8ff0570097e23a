#include "ui/state/model_drawing_state.h"

#include <map>
#include <utility>

namespace cad::ui {

namespace {

// What one session has under way.
struct SessionDrawingJobs {
    std::optional<PendingModelDrawing> model;
    std::optional<PendingDrawingProjection> projection;
};

// By session number. A session's own slot: only its tab's frames and its destructor reach it.
std::map<std::uint64_t, SessionDrawingJobs>& pending_drawings() {
    static std::map<std::uint64_t, SessionDrawingJobs> pending;
    return pending;
}

// The session's entry (none when it has nothing under way).
SessionDrawingJobs* jobs_of(std::uint64_t session) {
    auto& pending = pending_drawings();
    const auto it = pending.find(session);
    return it == pending.end() ? nullptr : &it->second;
}

// One kind in the session's entry, or null.
template <class T>
T* find_in(std::uint64_t session, std::optional<T> SessionDrawingJobs::*slot) {
    SessionDrawingJobs* jobs = jobs_of(session);
    return jobs && (jobs->*slot) ? &*(jobs->*slot) : nullptr;
}

// Takes one kind out of the session's entry, which goes once it holds nothing.
template <class T>
std::optional<T> take_from(std::uint64_t session, std::optional<T> SessionDrawingJobs::*slot) {
    auto& pending = pending_drawings();
    const auto it = pending.find(session);
    if (it == pending.end()) return std::nullopt;
    std::optional<T> taken = std::exchange(it->second.*slot, std::nullopt);
    if (!it->second.model && !it->second.projection) pending.erase(it);
    return taken;
}

}  // namespace

PendingModelDrawing* pending_model_drawing(std::uint64_t session) {
    return find_in(session, &SessionDrawingJobs::model);
}

PendingModelDrawing& emplace_pending_model_drawing(std::uint64_t session) {
    take_pending_model_drawing(session);
    return pending_drawings()[session].model.emplace();
}

std::optional<PendingModelDrawing> take_pending_model_drawing(std::uint64_t session) {
    return take_from(session, &SessionDrawingJobs::model);
}

std::size_t pending_model_drawing_count() {
    std::size_t count = 0;
    for (const auto& [session, jobs] : pending_drawings()) count += jobs.model ? 1 : 0;
    return count;
}

PendingDrawingProjection* pending_drawing_projection(std::uint64_t session) {
    return find_in(session, &SessionDrawingJobs::projection);
}

PendingDrawingProjection& emplace_pending_drawing_projection(std::uint64_t session) {
    take_pending_drawing_projection(session);
    return pending_drawings()[session].projection.emplace();
}

std::optional<PendingDrawingProjection> take_pending_drawing_projection(std::uint64_t session) {
    return take_from(session, &SessionDrawingJobs::projection);
}

void drop_session_drawing_jobs(std::uint64_t session) { pending_drawings().erase(session); }

}  // namespace cad::ui
