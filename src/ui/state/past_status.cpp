/*
 * Pairs the status line with a snapshot of mode, sketch and revisions, and resets the line to
 * "Ready" once that snapshot no longer matches the session. The stored text must equal the line
 * for the report to count as still shown.
 */
#include "ui/state/past_status.h"

#include <utility>

#include "document/undo.h"
#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

PastStatus where_now(const AppState& app, std::string text) {
    const DocumentSession& session = app.active_session();
    return PastStatus{.text = std::move(text),
                      .mode = static_cast<std::uint8_t>(session.editor_mode),
                      .sketch = session.active_sketch,
                      .part_revision = session.part_history().current_revision,
                      .assembly_revision = session.assembly_history().current_revision};
}

}  // namespace

void say_past_action(AppState& app, std::string text) {
    // Copied before the move below empties `text`; the line and the record must hold equal
    // strings.
    app.status_text = text;
    app.past_status = where_now(app, std::move(text));
}

void say_beside_past_action(std::string& status_text, std::optional<PastStatus>& past, std::string text) {
    if (past && status_text == past->text) {
        status_text += "; " + text;
        // Without this the joined line would differ from the record, and let_past_status_go would
        // drop the record and leave the line standing.
        past->text = status_text;
        return;
    }
    status_text = std::move(text);
}

void let_past_status_go(AppState& app) {
    if (!app.past_status) return;
    if (app.status_text != app.past_status->text) {
        app.past_status.reset();  // something else was said since
        return;
    }
    const PastStatus now = where_now(app, app.status_text);
    if (now.mode == app.past_status->mode && now.sketch == app.past_status->sketch &&
        now.part_revision == app.past_status->part_revision &&
        now.assembly_revision == app.past_status->assembly_revision)
        return;
    app.status_text = "Ready";
    app.past_status.reset();
}

}  // namespace cad::ui
