/*
 * Marks the process as alive in a folder through a flock it keeps until exit, and passes backup
 * names between processes as one small text file per instance. Publishing makes the lock on first
 * use and then rewrites the list; reading walks the other instances' lock files, takes in the
 * lists of those still locked and deletes the files of the rest. One mutex guards the table of own
 * locks and is held through both operations, so threads of this process take turns.
 */
#include "file_io/autosave_instances.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <random>

#include "cad_core/bounded_read.h"
#include "cad_core/log.h"
#include "platform/atomic_file.h"
#include "platform/user_files.h"

namespace cad {

namespace {

constexpr std::string_view kPrefix = "instance-";
constexpr std::string_view kLockSuffix = ".lock";
constexpr std::string_view kKeepSuffix = ".keep";
// Ends differently from ".lock", so the scan for instances never picks up a lock still being set
// up.
constexpr std::string_view kHiddenSuffix = ".lock-new";
constexpr int kLockAttempts = 4;
constexpr std::uint64_t kKeepListLimit = 4 * 1024 * 1024;

struct OwnInstance {
    std::string stem;  // "instance-{pid}-{random}"
    int fd = -1;       // held open, and locked, until the process ends
    std::uint64_t published = 0;
};

std::mutex g_mutex;
std::map<std::filesystem::path, OwnInstance> g_own;  // by folder

// Two 32-bit draws make 64 bits, written from the top four bits down. Leading zeros stay, so the
// result is always 16 digits: 0x2a gives "000000000000002a". is_instance_lock_temporary relies on
// that length.
std::string random_hex() {
    std::random_device rd;
    const std::uint64_t v = (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (int shift = 60; shift >= 0; shift -= 4) out.push_back(digits[(v >> shift) & 0xF]);
    return out;
}

// This process's lock in the folder, made on first use. The lock is taken under a hidden name and
// then renamed into place, so no other instance ever sees the lock file unlocked. Between the
// creation and the lock a sweep may remove the hidden file as a dead one; the lock then holds a
// file nobody can find, and a new name is drawn.
OwnInstance* own_instance(const std::filesystem::path& folder) {
    // Callers hold g_mutex. The returned pointer stays good because map nodes do not move and no
    // entry is erased.
    if (auto it = g_own.find(folder); it != g_own.end()) return &it->second;
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        OwnInstance own;
        own.stem = std::string(kPrefix) + std::to_string(::getpid()) + "-" + random_hex();
        const std::filesystem::path hidden = folder / ("." + own.stem + std::string(kHiddenSuffix));
        const std::filesystem::path lock = folder / (own.stem + std::string(kLockSuffix));
        // O_EXCL refuses a name that already exists. O_CLOEXEC keeps the descriptor out of
        // programs started from here, which would otherwise hold the lock on after this process
        // ends.
        own.fd = ::open(hidden.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (own.fd < 0) return nullptr;
        struct stat st {};
        const bool locked = ::flock(own.fd, LOCK_EX | LOCK_NB) == 0;
        // A link count of zero means the name was removed between open and flock.
        const bool swept = locked && ::fstat(own.fd, &st) == 0 && st.st_nlink == 0;
        std::error_code ec;
        if (locked && !swept && (std::filesystem::rename(hidden, lock, ec), !ec))
            return &g_own.emplace(folder, std::move(own)).first->second;
        ::close(own.fd);
        // Only a swept file earns another attempt. After a failed lock or rename the hidden file
        // is removed and the caller goes without a lock this time; the next call starts afresh.
        if (!swept) {
            std::filesystem::remove(hidden, ec);
            return nullptr;
        }
    }
    return nullptr;
}

bool hex_digits(std::string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

bool is_own_stem(const std::filesystem::path& folder, std::string_view stem) {
    auto it = g_own.find(folder);
    return it != g_own.end() && it->second.stem == stem;
}

}  // namespace

void publish_instance_keep_list(const std::filesystem::path& folder, const std::vector<std::filesystem::path>& protect,
                                std::uint64_t sequence) {
    // Held through the write as well, so the sequence test and the replacement of the list are one
    // step. If call 2 publishes first, call 1 finds 1 < 2 and leaves the newer list alone.
    std::lock_guard lock(g_mutex);
    OwnInstance* own = own_instance(folder);
    if (!own || sequence < own->published) return;
    std::string text;
    for (const auto& p : protect) {
        // Lists hold bare file names, which mean something only within this folder.
        if (!same_path_lexically(p.parent_path(), folder)) continue;
        text += p.filename().native();
        text += '\n';
    }
    if (auto written = write_file_atomically(text, folder / (own->stem + std::string(kKeepSuffix))); !written) {
        log_target("ui::app_state::session_autosave")
            ->error("autosave keep list write failed path={} error={}", folder.string(), written.error().to_string());
        return;
    }
    // Raised only after a successful write, so a failed one does not shut out other calls.
    own->published = sequence;
}

std::set<std::string> names_kept_by_other_instances(const std::filesystem::path& folder) {
    std::set<std::string> names;
    std::vector<std::string> stems;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec), end;
    if (ec) return names;
    for (; it != end; it.increment(ec)) {
        if (ec) break;
        const std::string name = it->path().filename().native();
        if (name.starts_with(kPrefix) && name.ends_with(kLockSuffix))
            stems.push_back(name.substr(0, name.size() - kLockSuffix.size()));
    }
    std::lock_guard lock(g_mutex);
    for (const std::string& stem : stems) {
        // A second open of our own lock file would fail to lock just like a stranger's, and our
        // own names would then count as protected by someone else.
        if (is_own_stem(folder, stem)) continue;
        const std::filesystem::path lock_file = folder / (stem + std::string(kLockSuffix));
        const std::filesystem::path keep_file = folder / (stem + std::string(kKeepSuffix));
        const int fd = ::open(lock_file.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) continue;
        const bool alive = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
        if (!alive) {
            // Its owner is gone, and so is the protection of its list.
            std::error_code re;
            // The list goes before the lock file: scans find instances by their lock files, so a
            // list left alone would never be found again. Both go while the lock is still held
            // here.
            std::filesystem::remove(keep_file, re);
            std::filesystem::remove(lock_file, re);
            ::close(fd);
            continue;
        }
        ::close(fd);
        auto text = read_file_bounded(keep_file, kKeepListLimit);
        // A running instance whose list cannot be read adds no names.
        if (!text) continue;
        std::size_t start = 0;
        // One name per line: "a\nb\n" gives a, then b, and ends with start at 4, the size. Empty
        // lines are skipped, and a last line without a line feed still counts.
        while (start < text->size()) {
            std::size_t stop = text->find('\n', start);
            if (stop == std::string::npos) stop = text->size();
            if (stop > start) names.insert(text->substr(start, stop - start));
            start = stop + 1;
        }
    }
    return names;
}

bool is_instance_lock_temporary(std::string_view name) {
    if (!name.starts_with('.') || !name.ends_with(kHiddenSuffix)) return false;
    name.remove_prefix(1);
    name.remove_suffix(kHiddenSuffix.size());
    if (!name.starts_with(kPrefix)) return false;
    name.remove_prefix(kPrefix.size());
    // For ".instance-4711-0123456789abcdef.lock-new" what is left here is "4711-0123456789abcdef",
    // split at the first dash into the pid and the 16 digits.
    const auto dash = name.find('-');
    if (dash == std::string_view::npos) return false;
    const std::string_view pid = name.substr(0, dash);
    const std::string_view random = name.substr(dash + 1);
    return !pid.empty() && std::all_of(pid.begin(), pid.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
           random.size() == 16 && hex_digits(random);
}

std::size_t remove_dead_instance_lock_temporaries(const std::filesystem::path& folder) {
    return remove_unlocked_files(folder, is_instance_lock_temporary);
}

}  // namespace cad
