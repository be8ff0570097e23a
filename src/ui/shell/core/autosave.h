#pragma once
// Autosave of the open tabs: the per-frame tick, the forced pass of the test mode, and the pass
// that turns due, unsaved tabs into backups.
//
// Runs on the user-interface thread. The pass serialises the documents here and hands the bytes
// to a writer thread (file_io/autosave_writer.h), so the frame never waits for the disk; the forced pass
// waits for its writer and answers only once the files are written. Write failures reported by
// writer threads reach the status line at the next tick as "Autosave failed: {}".

#include <cstddef>
#include <expected>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "ui/shell/core/autosave_jobs.h"
#include "ui/state/app_state.h"

namespace cad::ui {

// A tab to back up: its unsaved kinds in order, and its index.
struct AutosaveCandidate {
    std::vector<DocumentKind> kinds;
    std::size_t tab = 0;
    friend bool operator==(const AutosaveCandidate&, const AutosaveCandidate&) = default;
};

// The tabs with unsaved documents, in tab order; without `force` only those whose interval has
// run out. The enabled setting is not tested here.
std::vector<AutosaveCandidate> autosave_candidates(const AppState& app, bool force);

// A pass that was handed to its writer: the backups it will write, and the writer's answer.
struct StartedAutosave {
    std::vector<std::filesystem::path> backups;
    std::shared_future<WriterReport> written;
};

// Serialises the candidates' documents and starts one writer for them. Fails with the last
// "Autosave failed: {}" text when nothing serialised, or "nothing to autosave".
std::expected<StartedAutosave, std::string> autosave_pass(AppState& app, const std::vector<AutosaveCandidate>& jobs);

// Once per frame: shows the failures writers reported, then backs up the due tabs when autosave
// is on. Clean tabs restart their interval; the active tab outside drawing mode keeps its
// run-out interval, so its first edit after a quiet spell is backed up on the next frame.
void autosave_tick(AppState& app);

// Every unsaved tab now, whatever the interval and the setting; answers the backups once they
// are written, or "the document has no unsaved changes to autosave", or the failure.
std::expected<std::vector<std::filesystem::path>, std::string> autosave_now(AppState& app);

// Tells the other running instances which backups of the autosave folder this one holds (those
// queued for recovery at start-up among them), on a writer thread; nothing when it holds none.
void publish_protected_backups(const AppState& app);

// The backups no pruning may remove: every tab's recorded and restored-from backups and the
// backups offered for recovery.
std::vector<std::filesystem::path> protected_backups(const AppState& app);

}  // namespace cad::ui
