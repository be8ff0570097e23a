// The 3D view's window and menu records of the tabs, by session number (viewport_windows_state.h).
#include "ui/state/viewport_windows_state.h"

#include <unordered_map>

namespace cad::ui {

namespace {

// Session numbers are unique within the process, so no tab ever finds another tab's record.
std::unordered_map<std::uint64_t, ViewportWindowsState>& records() {
    static std::unordered_map<std::uint64_t, ViewportWindowsState> by_session;
    return by_session;
}

}  // namespace

ViewportWindowsState& viewport_windows(DocumentSession& session) { return records()[session.id]; }

const ViewportWindowsState& viewport_windows(const DocumentSession& session) {
    static const ViewportWindowsState empty;
    const auto found = records().find(session.id);
    return found == records().end() ? empty : found->second;
}

}  // namespace cad::ui
