#include "ui/state/past_status.h"

#include <utility>

#include "document/undo.h"
#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

PastStatus where_now(const AppState& state, std::string text) {
    const DocumentSession& session = state.active_session();
    return PastStatus{.text = std::move(text),
                      .mode = static_cast<std::uint8_t>(session.editor_mode),
                      .sketch = session.active_sketch,
                      .part_revision = session.part_history().current_revision,
                      .assembly_revision = session.assembly_history().current_revision};
}

}  // namespace

void say_past_action(AppState& state, std::string text) {
    state.status_text = text;
    state.past_status = where_now(state, std::move(text));
}

void say_beside_past_action(std::string& status_text, std::optional<PastStatus>& past, std::string text) {
    if (past && status_text == past->text) {
        status_text += "; " + text;
        past->text = status_text;
        return;
    }
    status_text = std::move(text);
}

void let_past_status_go(AppState& state) {
    if (!state.past_status) return;
    if (state.status_text != state.past_status->text) {
        state.past_status.reset();  // something else was said since
        return;
    }
    const PastStatus now = where_now(state, state.status_text);
    if (now.mode == state.past_status->mode && now.sketch == state.past_status->sketch &&
        now.part_revision == state.past_status->part_revision &&
        now.assembly_revision == state.past_status->assembly_revision)
        return;
    state.status_text = "Ready";
    state.past_status.reset();
}

}  // namespace cad::ui
