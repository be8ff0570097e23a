#include "ui/drawing/core/model_drawing_state.h"

#include <mutex>
#include <utility>

#include "ui/state/session_records.h"

namespace cad::ui {

namespace {

// What one session has under way.
struct SessionDrawingJobs {
    std::optional<PendingModelDrawing> model;
    std::optional<PendingDrawingProjection> projection;
};

// By session number. A session's own slot: only its tab's frames and its destructor reach it, so
// a record found stays the finder's; the map itself is shared with the sessions that end on a
// job's thread.
using PendingDrawings = SessionRecords<SessionDrawingJobs>;

PendingDrawings& pending_drawings() {
    static PendingDrawings pending;
    return pending;
}

// One kind in the session's entry, or null.
template <class T>
T* find_in(std::uint64_t session, std::optional<T> SessionDrawingJobs::*slot) {
    PendingDrawings& pending = pending_drawings();
    std::lock_guard lock(pending.mutex);
    const auto it = pending.by_session.find(session);
    if (it == pending.by_session.end() || !(it->second.*slot)) return nullptr;
    return &*(it->second.*slot);
}

// Takes one kind out of the session's entry, which goes once it holds nothing.
template <class T>
std::optional<T> take_from(std::uint64_t session, std::optional<T> SessionDrawingJobs::*slot) {
    PendingDrawings& pending = pending_drawings();
    std::lock_guard lock(pending.mutex);
    const auto it = pending.by_session.find(session);
    if (it == pending.by_session.end()) return std::nullopt;
    std::optional<T> taken = std::exchange(it->second.*slot, std::nullopt);
    if (!it->second.model && !it->second.projection) pending.by_session.erase(it);
    return taken;
}

// A new record in the session's slot; the one it replaces is dropped outside the lock.
template <class T>
T& emplace_in(std::uint64_t session, std::optional<T> SessionDrawingJobs::*slot) {
    std::optional<T> replaced = take_from(session, slot);
    PendingDrawings& pending = pending_drawings();
    std::lock_guard lock(pending.mutex);
    return (pending.by_session[session].*slot).emplace();
}

}  // namespace

PendingModelDrawing* pending_model_drawing(std::uint64_t session) {
    return find_in(session, &SessionDrawingJobs::model);
}

PendingModelDrawing& emplace_pending_model_drawing(std::uint64_t session) {
    return emplace_in(session, &SessionDrawingJobs::model);
}

std::optional<PendingModelDrawing> take_pending_model_drawing(std::uint64_t session) {
    return take_from(session, &SessionDrawingJobs::model);
}

std::size_t pending_model_drawing_count() {
    PendingDrawings& pending = pending_drawings();
    std::lock_guard lock(pending.mutex);
    std::size_t count = 0;
    for (const auto& [session, jobs] : pending.by_session) count += jobs.model ? 1 : 0;
    return count;
}

PendingDrawingProjection* pending_drawing_projection(std::uint64_t session) {
    return find_in(session, &SessionDrawingJobs::projection);
}

PendingDrawingProjection& emplace_pending_drawing_projection(std::uint64_t session) {
    return emplace_in(session, &SessionDrawingJobs::projection);
}

std::optional<PendingDrawingProjection> take_pending_drawing_projection(std::uint64_t session) {
    return take_from(session, &SessionDrawingJobs::projection);
}

void drop_session_drawing_jobs(std::uint64_t session) { pending_drawings().take(session); }

}  // namespace cad::ui
