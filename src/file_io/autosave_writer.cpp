/*
 * Carries one autosave pass from finished bytes to disk on a thread of its own. The pass first
 * publishes which backups this instance protects, then writes each tab's jobs under that tab's
 * guard, then prunes the folders that received untitled backups and sweeps leftover temporaries.
 * Results come back through a shared future, and failures of single jobs also reach the tab
 * through its guard. Passes may overlap: a process-wide sequence number orders their published
 * lists, and the guards' generations keep stale bytes off the disk.
 */
#include "file_io/autosave_writer.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>

#include "cad_core/log.h"
#include "file_io/autosave_instances.h"
#include "platform/atomic_file.h"

namespace cad {

namespace {

constexpr std::size_t kUnsavedBackupsKept = 5;

std::shared_ptr<spdlog::logger> autosave_log() { return log_target("ui::app_state::session_autosave"); }

std::mutex g_gate_mutex;
std::function<void(const std::filesystem::path&)> g_gate;
std::atomic<std::uint64_t> g_writer_sequence{0};

// The gate is copied under the mutex and called outside it, so a gate that blocks does not hold up
// set_autosave_write_gate or other writers.
void pass_gate(const std::filesystem::path& target) {
    std::function<void(const std::filesystem::path&)> gate;
    {
        std::lock_guard lock(g_gate_mutex);
        gate = g_gate;
    }
    if (gate) gate(target);
}

// The index entry beside-document backups leave, written before the backup so that recovery
// finds every backup that made it to disk.
void record_in_index(const std::filesystem::path& autosave_folder, const std::filesystem::path& document) {
    std::error_code ec;
    std::filesystem::create_directories(autosave_index_dir(autosave_folder), ec);
    if (ec) {
        autosave_log()->error("autosave dir create failed path={} error={}",
                              autosave_index_dir(autosave_folder).string(), ec.message());
        // Failures here are only logged; the backup itself is still attempted.
        return;
    }
    if (auto written = write_file_atomically(document.native(), autosave_index_entry(autosave_folder, document));
        !written) {
        autosave_log()->error("autosave index write failed path={} error={}", document.string(),
                              written.error().to_string());
    }
}

// The writer threads not yet joined. A pass's thread is joined by a later pass that finds it
// done, and every one still there when the process ends is joined before the program's statics
// go: none may still run, or be ending, while the process exits, where the leak checker stops
// every thread to scan it and one that ends under it crashes its tracer.
class WriterThreads {
public:
    // Waits for writers still at work, however long their writes take. The threads never take
    // mutex_ themselves, so joining under it cannot deadlock.
    ~WriterThreads() {
        std::lock_guard lock(mutex_);
        for (auto& [thread, done] : threads_) thread.join();
    }
    void add(std::thread thread, std::shared_future<WriterReport> done) {
        std::lock_guard lock(mutex_);
        std::erase_if(threads_, [](auto& entry) {
            // A zero wait only asks whether the report is set, so starting a new pass does not
            // wait for one still writing.
            if (entry.second.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
            entry.first.join();  // its report is set: it is returning
            return true;
        });
        threads_.emplace_back(std::move(thread), std::move(done));
    }

private:
    std::mutex mutex_;
    std::vector<std::pair<std::thread, std::shared_future<WriterReport>>> threads_;
};

WriterThreads& writer_threads() {
    static WriterThreads threads;
    return threads;
}

}  // namespace

void run_autosave_jobs(AutosaveGuard& guard, std::uint64_t generation, const std::vector<AutosaveJob>& jobs,
                       const std::filesystem::path& autosave_folder,
                       std::vector<std::filesystem::path>& written_folders, WriterReport& report) {
    // Held for the whole item, so two writers of the same tab cannot interleave their files, and
    // the failure list can be appended to without further locking.
    std::lock_guard lock(guard.mutex);
    // A newer pass, a save or a discard came after these bytes were made.
    if (guard.generation.load() != generation) return;
    // Each message goes to two readers: the report for whoever waits on the future, and the guard
    // for the tab.
    auto fail = [&](std::string text) {
        report.failures.push_back(text);
        guard.write_failures.push_back(std::move(text));
    };
    for (const AutosaveJob& job : jobs) {
        if (job.folder) {
            std::error_code ec;
            std::filesystem::create_directories(*job.folder, ec);
            if (ec) {
                autosave_log()->error("autosave dir create failed path={} error={}", job.folder->string(),
                                      ec.message());
                fail("Autosave failed: cannot create " + job.folder->string() + ": " + ec.message());
                // A failed job does not stop the ones after it.
                continue;
            }
        }
        if (job.document) record_in_index(autosave_folder, *job.document);
        pass_gate(job.target);
        if (auto written = write_file_atomically(job.bytes, job.target); !written) {
            autosave_log()->error("autosave write failed path={} error={}", job.target.string(),
                                  written.error().to_string());
            fail("Autosave failed: " + written.error().to_string());
            continue;
        }
        report.written.push_back(job.target);
        // Only untitled backups carry a folder, so a pass that wrote nothing but backups beside
        // documents leads to no pruning.
        if (job.folder && std::none_of(written_folders.begin(), written_folders.end(),
                                       [&](const auto& f) { return f == *job.folder; }))
            written_folders.push_back(*job.folder);
    }
}

WriterReport autosave_writer_thread_body(std::vector<WriterItem> items, std::vector<std::filesystem::path> protect,
                                         std::filesystem::path autosave_folder) {
    WriterReport report;
    // Numbers start at 1, above the 0 an instance begins with. They are drawn when the body
    // starts, so of two overlapping passes the one that began later has the last word on the
    // published list.
    const std::uint64_t sequence = g_writer_sequence.fetch_add(1) + 1;
    // Other instances must see this pass's backups protected before they can see the files, and
    // the backups this instance holds in the folder (restored from, queued for recovery) too.
    bool untitled = false;
    for (const WriterItem& item : items)
        for (const AutosaveJob& job : item.jobs) untitled = untitled || job.folder.has_value();
    // When the pass has no untitled job and protects nothing in the folder, there is nothing to
    // announce and the list is not published.
    const bool holds_some = std::any_of(protect.begin(), protect.end(), [&](const std::filesystem::path& p) {
        return same_path_lexically(p.parent_path(), autosave_folder);
    });
    if (untitled || holds_some) {
        std::error_code ec;
        // The error is not looked at here: run_autosave_jobs creates each job's folder again and
        // reports the failure there.
        std::filesystem::create_directories(autosave_folder, ec);
        std::vector<std::filesystem::path> published = protect;
        for (const WriterItem& item : items)
            for (const AutosaveJob& job : item.jobs)
                if (job.folder) published.push_back(job.target);
        publish_instance_keep_list(autosave_folder, published, sequence);
    }

    std::vector<std::filesystem::path> written_folders;
    for (WriterItem& item : items) {
        // An item without a guard is skipped, since there is no generation to check it against.
        if (item.guard)
            run_autosave_jobs(*item.guard, item.generation, item.jobs, autosave_folder, written_folders, report);
        // Lets go of the tab's guard as soon as its item is done, rather than holding it through
        // the pruning.
        item.guard.reset();
    }
    for (const auto& folder : written_folders) {
        // This takes the caller's protect list, not the published one, so a backup just written
        // counts towards the five unless the caller named it.
        const std::size_t pruned = prune_unsaved_autosaves(folder, kUnsavedBackupsKept, protect);
        if (pruned > 0) autosave_log()->debug("pruned old unsaved autosaves pruned={}", pruned);
        report.pruned += pruned;
    }
    // Runs after each pass, including one whose items were all stale.
    if (const std::size_t swept = sweep_autosave_temporaries(autosave_folder); swept > 0)
        autosave_log()->debug("removed temporaries of dead writers removed={}", swept);
    return report;
}

std::shared_future<WriterReport> start_autosave_writer(std::vector<WriterItem> items,
                                                       std::vector<std::filesystem::path> protect,
                                                       std::filesystem::path autosave_folder) {
    // Shared because the closure is copied into the thread, and a promise alone cannot be copied.
    // Both copies fulfil the same future.
    auto promise = std::make_shared<std::promise<WriterReport>>();
    std::shared_future<WriterReport> done = promise->get_future().share();
    auto body = [promise, items = std::move(items), protect = std::move(protect),
                 folder = std::move(autosave_folder)]() mutable {
        // An exception leaving a thread's function would end the program. Caught here, it becomes
        // a report with one failure, so waiters still get a value.
        try {
            promise->set_value(autosave_writer_thread_body(std::move(items), std::move(protect), std::move(folder)));
        } catch (const std::exception& e) {
            autosave_log()->error("autosave writer failed error={}", e.what());
            WriterReport failed;
            failed.failures.push_back(std::string("Autosave failed: ") + e.what());
            promise->set_value(std::move(failed));
        }
    };
    try {
        // The thread takes a copy of the body. If the thread cannot be started, the original still
        // has its items and is run below on the calling thread.
        std::thread thread([body]() mutable {
            pthread_setname_np(pthread_self(), "autosave-writer");
            body();
        });
        writer_threads().add(std::move(thread), done);
    } catch (const std::system_error& e) {
        autosave_log()->warn("autosave writer thread not started, writing here error={}", e.what());
        body();
    }
    // After the fallback the future is already ready on return.
    return done;
}

std::size_t prune_unsaved_autosaves(const std::filesystem::path& folder, std::size_t keep,
                                    const std::vector<std::filesystem::path>& protect) {
    // Listed first: a backup another instance wrote is on its published list by then.
    const std::vector<std::filesystem::path> backups = list_unsaved_autosaves(folder);
    const std::set<std::string> kept_elsewhere = names_kept_by_other_instances(folder);
    // Matching is by file name once the parent folder is known to be the same, so a path that
    // spells the folder differently can still protect its backup.
    auto is_protected = [&](const std::filesystem::path& backup) {
        if (kept_elsewhere.contains(backup.filename().native())) return true;
        return std::any_of(protect.begin(), protect.end(), [&](const auto& p) {
            return same_path_lexically(p.parent_path(), folder) && p.filename() == backup.filename();
        });
    };
    std::size_t survivors = 0;
    std::size_t removed = 0;
    for (const auto& backup : backups) {
        // Protected backups do not use up the quota. With keep at 5 and eight backups, two of them
        // protected, six compete: the first five in list order stay and the sixth is removed.
        // Which ones count as newest therefore rests on the order of the list.
        if (is_protected(backup)) continue;
        if (survivors < keep) {
            ++survivors;
            continue;
        }
        std::error_code ec;
        // Counts only files this call really deleted; one already gone, or one that cannot be
        // removed, adds nothing.
        if (std::filesystem::remove(backup, ec)) ++removed;
    }
    return removed;
}

std::size_t sweep_autosave_temporaries(const std::filesystem::path& autosave_folder) {
    // With no autosave folder there is nothing to sweep.
    if (autosave_folder.empty()) return 0;
    return remove_dead_temporaries(autosave_folder) + remove_dead_instance_lock_temporaries(autosave_folder) +
           remove_dead_temporaries(autosave_index_dir(autosave_folder));
}

bool autosave_due(std::chrono::steady_clock::duration interval, bool enabled,
                  std::chrono::steady_clock::time_point last, std::chrono::steady_clock::time_point now) {
    return enabled && now - last >= interval;
}

// An empty function takes the gate away again. A writer that has already copied the old gate still
// calls that one.
void set_autosave_write_gate(std::function<void(const std::filesystem::path&)> gate) {
    std::lock_guard lock(g_gate_mutex);
    g_gate = std::move(gate);
}

}  // namespace cad
