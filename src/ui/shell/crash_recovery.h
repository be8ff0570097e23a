#pragma once
// Crash recovery: the "Crash Recovery" window that offers the autosave backups found at start-up
// one at a time, newest first, and its three effects: recovering a backup into a tab, discarding
// it (the file is deleted), and finishing a candidate so that the next one is shown.
//
// On the user-interface thread, once per frame from the frame update. Candidates are found once
// at start-up (queue_recovery_candidates); nothing is queued later. A backup recovered into a tab
// stays that document's backup until the document is saved. When the tab holding the backup's
// document was edited since start-up, the backup is recovered into a new untitled tab instead, so
// neither version replaces the other.

#include <cstdint>
#include <filesystem>
#include <optional>

#include "platform/user_files.h"
#include "ui/kit/context.h"
#include "ui/state/app_state.h"

namespace cad::ui {

// The answers of the window's button row.
enum class RecoveryAnswer : std::uint8_t { Recover = 0, Discard = 1, RecoverAll = 2 };

// Each frame: shows the candidate (taking the next queued one when none is shown) and acts on
// the answer; closing the window skips the candidate, whose file stays.
void crash_recovery_dialog(AppState& app, UiContext& ctx);

// Acts on an answer for the candidate shown (also what the window's buttons do).
void answer_recovery(AppState& app, RecoveryAnswer answer);

// Loads the backup into a tab and marks it restored from that backup. On failure the status
// line says "Recovery failed: {}", no tab changes and the candidate stays. True on success.
bool recover_backup(AppState& app, const RecoveryCandidate& candidate);

// The texts of the window for the candidate shown with `queued` more after it.
std::string more_backups_text(std::size_t queued);

}  // namespace cad::ui
