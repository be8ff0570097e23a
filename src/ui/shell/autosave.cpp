/*
 * Finds the tabs whose unsaved work needs a backup, serializes them and hands the results to a
 * writer that reports later. The periodic tick and the on-demand autosave each build a candidate
 * list and share one pass over it; only the on-demand one waits for the report. Write failures
 * come back through a mutex-guarded list in each tab's session, which the next tick drains into
 * the status text. The backup paths recorded in the sessions, together with the pending recovery
 * offers, form the protected list that goes to the writer.
 */
#include "ui/shell/autosave.h"

#include <chrono>
#include <mutex>
#include <optional>

#include "cad_core/log.h"
#include "document/document.h"
#include "ui/part/feature_commit.h"
#include "ui/state/document_tabs.h"

namespace cad::ui {

namespace {

using Clock = std::chrono::steady_clock;

DocumentSession* mutable_session_of_tab(AppState& app, std::size_t index) {
    return const_cast<DocumentSession*>(session_of_tab(app, index));
}

// The last failure writers left in the tabs' guards, which are emptied.
std::optional<std::string> take_write_failures(AppState& app) {
    std::optional<std::string> last;
    for (std::size_t i = 0; i < tab_count(app); ++i) {
        DocumentSession* session = mutable_session_of_tab(app, i);
        if (!session || !session->autosave_guard) continue;
        // Reading and clearing happen under one lock, so a failure added in between cannot be
        // wiped unread.
        std::lock_guard lock(session->autosave_guard->mutex);
        // Later tabs win: with failures a, b in the first tab and c in the third, c is returned
        // and the other two are dropped.
        if (!session->autosave_guard->write_failures.empty()) last = session->autosave_guard->write_failures.back();
        session->autosave_guard->write_failures.clear();
    }
    return last;
}

void show_write_failures(AppState& app) {
    if (auto failure = take_write_failures(app)) app.status_text = std::move(*failure);
}

// The part a tab's backup holds while a command there has drawn part of it itself and committed
// nothing yet (the Hole Wizard's positions sketch, a profile sketch made for a new feature): the
// part as the command's Cancel would leave it, which is what Save writes, so that a recovered
// file holds no half-made feature's stray sketch. None otherwise, and none when that state has
// left the history: the backup then holds the part as it stands, since losing the work to a
// crash would be worse than a stray sketch.
std::optional<Document> backup_part(const DocumentSession& session) {
    const std::optional<UncommittedCommand> open = uncommitted_command(session);
    if (!open) return std::nullopt;
    std::optional<Document> part = part_before_command(session, *open);
    // The state from before the command may carry an older name, so the current one is put back.
    if (part) part->meta.name = session.part.meta.name;
    return part;
}

}  // namespace

// `force` skips only the interval test; a tab without unsaved kinds is left out either way. The
// result refers to tabs by index, so it must be used before tabs are opened, closed or reordered.
std::vector<AutosaveCandidate> autosave_candidates(const AppState& app, bool force) {
    std::vector<AutosaveCandidate> out;
    const auto now = Clock::now();
    for (std::size_t i = 0; i < tab_count(app); ++i) {
        const DocumentSession* session = session_of_tab(app, i);
        if (!session) continue;
        if (!force && !autosave_due(app.autosave_interval, true, session->last_autosave, now)) continue;
        auto kinds = unsaved_document_kinds(*session);
        if (!kinds.empty()) out.push_back({std::move(kinds), i});
    }
    return out;
}

std::expected<StartedAutosave, std::string> autosave_pass(AppState& app, const std::vector<AutosaveCandidate>& jobs) {
    const std::filesystem::path root = app.autosave_dir;
    const auto start = Clock::now();
    std::optional<std::string> error;
    std::vector<WriterItem> items;
    StartedAutosave started;
    for (const AutosaveCandidate& job : jobs) {
        DocumentSession* session = mutable_session_of_tab(app, job.tab);
        if (!session) continue;
        // Must outlive the serialize call, which gets a pointer to it, or null when no command is
        // open.
        const std::optional<Document> committed = backup_part(*session);
        SerializedAutosave serialized =
            serialize_autosave_jobs(*session, root, next_autosave_id, committed ? &*committed : nullptr);
        if (!serialized.failures.empty()) {
            error = serialized.failures.back();
            app.status_text = *error;
        }
        // Set even when serialization failed, so a failing tab waits for its next interval instead
        // of retrying on every tick.
        session->last_autosave = Clock::now();
        for (const AutosaveJob& entry : serialized.jobs) {
            // Recorded before anything is written, so that the protected list built at the end of
            // this pass already holds the new targets.
            session->autosave_paths[entry.kind] = entry.target;
            started.backups.push_back(entry.target);
        }
        if (serialized.jobs.empty()) continue;
        if (!session->autosave_guard) session->autosave_guard = std::make_shared<AutosaveGuard>();
        // fetch_add returns the old value: a counter at 4 becomes 5 and the item carries 5. A
        // later pass raises the counter past the number that an earlier item holds.
        const std::uint64_t generation = session->autosave_guard->generation.fetch_add(1) + 1;
        items.push_back({std::move(serialized.jobs), session->autosave_guard, generation});
    }
    // A partial failure is not an error here: if one tab fails and another serializes, the pass
    // goes on and the failure shows only in the status text.
    if (items.empty()) return std::unexpected(error.value_or("nothing to autosave"));

    const double serialize_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    log_target("ui::app_state::session_autosave")
        ->debug("autosaved serialize_ms={} backups={}", serialize_ms, started.backups.size());
    started.written = start_autosave_writer(std::move(items), protected_backups(app), root);
    return started;
}

void autosave_tick(AppState& app) {
    // Runs before the enabled check, so failures of earlier writes still surface after autosave is
    // switched off.
    show_write_failures(app);
    if (!app.autosave_enabled) return;
    const auto now = Clock::now();
    std::vector<AutosaveCandidate> jobs;
    for (std::size_t i = 0; i < tab_count(app); ++i) {
        DocumentSession* session = mutable_session_of_tab(app, i);
        if (!session || !autosave_due(app.autosave_interval, true, session->last_autosave, now)) continue;
        auto kinds = unsaved_document_kinds(*session);
        if (!kinds.empty()) {
            // A clean tab in the background or in drawing mode starts a new interval. The active
            // tab otherwise stays due: with a five-minute interval and no changes at minute 5, an
            // edit at minute 6 is backed up on the next tick, not at minute 10.
            jobs.push_back({std::move(kinds), i});
        } else if (i != app.active_tab || session->editor_mode == EditorMode::Drawing) {
            session->last_autosave = now;
        }
    }
    if (!jobs.empty()) (void)autosave_pass(app, jobs);
}

std::expected<std::vector<std::filesystem::path>, std::string> autosave_now(AppState& app) {
    const std::vector<AutosaveCandidate> jobs = autosave_candidates(app, true);
    if (jobs.empty()) return std::unexpected(std::string("the document has no unsaved changes to autosave"));
    auto started = autosave_pass(app, jobs);
    if (!started) return std::unexpected(started.error());
    // Blocks the caller until the writer has finished.
    const WriterReport& report = started->written.get();
    (void)take_write_failures(app);  // answered here, not again at the next tick
    // One failed write makes the whole call an error, even if other backups were written.
    if (!report.failures.empty()) {
        app.status_text = report.failures.back();
        return std::unexpected(report.failures.back());
    }
    return report.written;
}

void publish_protected_backups(const AppState& app) {
    std::vector<std::filesystem::path> protect = protected_backups(app);
    // With no paths to protect, no writer is started.
    if (protect.empty()) return;
    (void)start_autosave_writer({}, std::move(protect), app.autosave_dir);
}

std::vector<std::filesystem::path> protected_backups(const AppState& app) {
    std::vector<std::filesystem::path> out;
    for (std::size_t i = 0; i < tab_count(app); ++i) {
        const DocumentSession* session = session_of_tab(app, i);
        if (!session) continue;
        for (const auto& [kind, path] : session->autosave_paths) out.push_back(path);
        if (session->restored_from_backup) out.push_back(session->restored_from_backup->backup_path);
    }
    // Backups still awaiting the user's answer count too, both the one on offer and those queued
    // behind it.
    if (app.recovery_candidate()) out.push_back(app.recovery_candidate()->autosave_path);
    for (const RecoveryCandidate& queued : app.recovery_queue()) out.push_back(queued.autosave_path);
    return out;
}

}  // namespace cad::ui
