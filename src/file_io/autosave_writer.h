#pragma once
// The autosave writer: the short-lived writer thread that writes finished backup bytes and prunes
// old untitled backups.
//
// Whoever serialises the documents hands the bytes to a writer thread (start_autosave_writer);
// the thread never touches a document. For one tab, its AutosaveGuard
// orders the writers: a writer item whose generation is no longer the guard's (a newer pass, a
// save or a discard came since) writes nothing. Every file goes through write_file_atomically,
// so a backup on disk is always whole, also when the process dies mid-write. Write failures are
// logged and handed back: to the guard, whose tab shows them in the status line, and to whoever
// waits for the writer (the forced pass of the test mode). Events carry the target
// "ui::app_state::session_autosave".
//
// Pruning keeps five untitled backups of a folder besides the protected ones: the backups open
// tabs write to or were restored from, the ones queued for recovery, and those every other
// running instance protects. Each instance publishes its protected names in the autosave folder
// beside a lock file it holds for its whole life, so a dead instance's list stops counting.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "file_io/autosave_guard.h"
#include "platform/user_files.h"

namespace cad {

// One backup to write.
struct AutosaveJob {
    std::filesystem::path target;
    std::string bytes;  // the whole document file
    // The folder to create first: the autosave folder, present only for untitled backups.
    std::optional<std::filesystem::path> folder;
    DocumentKind kind = DocumentKind::Part;
    // The document a backup beside it belongs to; recorded in the backup index.
    std::optional<std::filesystem::path> document;
};

// The work of one tab for a writer thread.
struct WriterItem {
    std::vector<AutosaveJob> jobs;
    std::shared_ptr<AutosaveGuard> guard;
    std::uint64_t generation = 0;
};

// What one writer thread did.
struct WriterReport {
    std::vector<std::filesystem::path> written;
    std::vector<std::string> failures;  // "Autosave failed: {}"
    std::size_t pruned = 0;
};

// Writes one item's jobs under its guard, unless the item is stale; appends each folder of a
// job written successfully to `written_folders` once. Failures go into `report` and the guard.
void run_autosave_jobs(AutosaveGuard& guard, std::uint64_t generation, const std::vector<AutosaveJob>& jobs,
                       const std::filesystem::path& autosave_folder,
                       std::vector<std::filesystem::path>& written_folders, WriterReport& report);

// The whole body of one writer thread: every item in order, then the pruning of each folder that
// received a backup, then the sweep of the autosave folder.
WriterReport autosave_writer_thread_body(std::vector<WriterItem> items, std::vector<std::filesystem::path> protect,
                                         std::filesystem::path autosave_folder);

// Starts a writer thread and leaves it running on its own; the future is ready once it is done.
// When no thread can be started the body runs here, so nothing is lost.
std::shared_future<WriterReport> start_autosave_writer(std::vector<WriterItem> items,
                                                       std::vector<std::filesystem::path> protect,
                                                       std::filesystem::path autosave_folder);

// Removes the untitled backups of a folder beyond the `keep` newest that no one protects (the
// given paths and the lists of the other running instances); the number removed.
std::size_t prune_unsaved_autosaves(const std::filesystem::path& folder, std::size_t keep,
                                    const std::vector<std::filesystem::path>& protect);

// Removes the temporaries that writes into the autosave folder and its backup index left when
// their process died (the temporary's lock tells), whatever backup, keep list or index entry they
// were for, and the hidden lock of an instance that died while taking it; the number removed. Run
// at start-up and after each writer pass.
std::size_t sweep_autosave_temporaries(const std::filesystem::path& autosave_folder);

// Enabled and at least `interval` since the last backup (equal counts as due).
bool autosave_due(std::chrono::steady_clock::duration interval, bool enabled,
                  std::chrono::steady_clock::time_point last, std::chrono::steady_clock::time_point now);

// Test seam: called on the writer thread with each backup's target just before it is written.
void set_autosave_write_gate(std::function<void(const std::filesystem::path&)> gate);

}  // namespace cad
