#include "ui/state/model_drawing_state.h"

#include <map>
#include <utility>

namespace cad::ui {

namespace {

// By session number. A session's own slot: only its tab's frames and its destructor reach it.
std::map<std::uint64_t, PendingModelDrawing>& pending_drawings() {
    static std::map<std::uint64_t, PendingModelDrawing> pending;
    return pending;
}

}  // namespace

PendingModelDrawing* pending_model_drawing(std::uint64_t session) {
    auto& pending = pending_drawings();
    const auto it = pending.find(session);
    return it == pending.end() ? nullptr : &it->second;
}

PendingModelDrawing& emplace_pending_model_drawing(std::uint64_t session) {
    take_pending_model_drawing(session);
    return pending_drawings()[session];
}

std::optional<PendingModelDrawing> take_pending_model_drawing(std::uint64_t session) {
    auto& pending = pending_drawings();
    const auto it = pending.find(session);
    if (it == pending.end()) return std::nullopt;
    std::optional<PendingModelDrawing> taken(std::move(it->second));
    pending.erase(it);
    return taken;
}

std::size_t pending_model_drawing_count() { return pending_drawings().size(); }

}  // namespace cad::ui
