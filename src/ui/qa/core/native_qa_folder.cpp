/*
 * Opens a folder once and then does its file work relative to the held descriptor. open takes a
 * folder as it is, open_private walks down from a root with checks, and open_child makes or enters
 * a subfolder; each returns a QaFolder that owns its descriptor and closes it on destruction.
 * Whole files go through open_new, write_all and rename, while append adds to a file in place. A
 * default-built or moved-from object holds -1 and has no folder to work on.
 */
#include "ui/qa/core/native_qa_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "cad_core/bounded_read.h"
#include "platform/user_files.h"
#include "ui/qa/core/native_qa_paths.h"

namespace cad::ui {

namespace fs = std::filesystem;

namespace {

// Takes the number instead of reading errno, so callers can save it before a clean-up call changes
// it.
std::string errno_text(int err) { return std::error_code(err, std::generic_category()).message(); }

// A write may take only part of the text: if 4 of 10 bytes are taken, the next round offers the
// other 6. On false, errno still holds the cause.
bool write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            // A signal that arrived before any byte was written is not a failure; the same bytes
            // are offered again.
            if (errno == EINTR) continue;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Nobody but this user can change what the folder holds: ours, not writable by others, and
// writable by its group only when that group is this user's own.
bool closed_to_other_users(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    // Mode 0770 passes when the folder's group is the process's effective group and fails for
    // another group; 0777 fails either way through the test for others below.
    const bool group_writes = (st.st_mode & S_IWGRP) != 0 && st.st_gid != ::getegid();
    return st.st_uid == ::geteuid() && (st.st_mode & S_IWOTH) == 0 && !group_writes;
}

constexpr int kNewFileFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;

}  // namespace

QaFolder::~QaFolder() {
    if (fd_ >= 0) ::close(fd_);
}

// The source is left with -1, so its destructor does not close the descriptor that now belongs
// here.
QaFolder::QaFolder(QaFolder&& other) noexcept : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

QaFolder& QaFolder::operator=(QaFolder&& other) noexcept {
    // Without this test a self-move would close the descriptor it is about to keep.
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

std::expected<QaFolder, std::string> QaFolder::open(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return std::unexpected(fmt::format("open {}: {}", lossy_path_text(path), errno_text(errno)));
    return QaFolder(fd, path);
}

std::expected<QaFolder, fs::path> QaFolder::open_private(const fs::path& folder, const fs::path& root) {
    if (!path_starts_with(folder, root)) return std::unexpected(folder);
    // The folders on the way are only passed through; the last one is opened to be read.
    int fd = ::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return std::unexpected(root);
    // Skips as many components as the root has, so the walk starts right beneath it: for root /tmp
    // and folder /tmp/a/b it starts at a. The prefix test above keeps this from running past the
    // end.
    auto below = folder.begin();
    for (auto r = root.begin(); r != root.end(); ++r)
        if (!r->empty()) ++below;
    fs::path walked = root;
    bool any = false;
    for (; below != folder.end(); ++below) {
        if (below->empty()) continue;
        walked /= *below;
        any = true;
        // O_DIRECTORY is needed beside O_NOFOLLOW: with O_PATH, O_NOFOLLOW alone would open the
        // link itself instead of failing.
        const int next = ::openat(fd, below->c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(fd);
        if (next < 0) return std::unexpected(walked);
        fd = next;
        // The check reads the open descriptor, not the path, so the folder checked is the one the
        // next step starts from.
        if (!closed_to_other_users(fd)) {
            ::close(fd);
            return std::unexpected(walked);
        }
    }
    // No component was walked, so the folder is the root and has not been checked yet.
    if (!any && !closed_to_other_users(fd)) {
        ::close(fd);
        return std::unexpected(root);
    }
    // An O_PATH descriptor cannot be listed. Opening "." through it gives a readable one for the
    // same folder without going back to a path.
    const int readable = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(fd);
    if (readable < 0) return std::unexpected(folder);
    return QaFolder(readable, folder);
}

std::expected<QaFolder, std::string> QaFolder::open_child(std::string_view name) const {
    const std::string child(name);
    const fs::path shown = path_ / child;
    // An existing entry is accepted here, and the open below decides whether it is a real folder.
    // The mode applies only to a new folder; an existing one keeps its own.
    if (::mkdirat(fd_, child.c_str(), 0700) != 0 && errno != EEXIST)
        return std::unexpected(fmt::format("create {}: {}", lossy_path_text(shown), errno_text(errno)));
    const int fd = ::openat(fd_, child.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return std::unexpected(fmt::format("create {}: {}", lossy_path_text(shown), errno_text(errno)));
    return QaFolder(fd, shown);
}

// The path works only while this object keeps the descriptor open.
fs::path QaFolder::descriptor_path() const { return fs::path("/proc/self/fd") / std::to_string(fd_); }

bool QaFolder::is_private_to_user() const {
    struct stat st {};
    // The mask takes in the set-ID and sticky bits, so mode 02700 fails as well as 0750.
    return ::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 07777) == 0700;
}

bool QaFolder::holds_regular_file(std::string_view name) const {
    struct stat st {};
    return ::fstatat(fd_, std::string(name).c_str(), &st, 0) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::vector<std::string>> QaFolder::names() const {
    // A description of its own: a listing on another thread keeps its own place in the folder.
    const int fd = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    // On success the stream owns the descriptor and closedir closes it; only the failure branch
    // closes it by hand.
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return std::nullopt;
    }
    std::vector<std::string> out;
    // readdir returns null both at the end and on an error; clearing errno first tells the two
    // apart.
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view n = entry->d_name;
        if (n != "." && n != "..") out.emplace_back(n);
    }
    // Read before closedir, which may change errno.
    const bool failed = errno != 0;
    ::closedir(dir);
    if (failed) return std::nullopt;
    return out;
}

int QaFolder::open_new(std::string_view name) const {
    // O_EXCL never opens an existing file and O_NOFOLLOW refuses a link at the name. A leftover
    // of an earlier failed write is only a name here; unlinking it removes a link itself, never
    // what it points to.
    const std::string n(name);
    int fd = ::openat(fd_, n.c_str(), kNewFileFlags, 0600);
    // One retry only. If the unlink fails, as it does for a folder, the caller gets -1 with the
    // errno of the unlink.
    if (fd < 0 && errno == EEXIST && ::unlinkat(fd_, n.c_str(), 0) == 0)
        fd = ::openat(fd_, n.c_str(), kNewFileFlags, 0600);
    return fd;
}

std::expected<void, std::string> QaFolder::write_replacing(std::string_view name, std::string_view text) const {
    // The text goes to a neighbouring name in the same folder, so a reader opening `name` finds
    // the old content or the whole new one, never a part.
    const std::string temp = std::string(name) + ".tmp";
    const auto write_error = [&](int err) {
        return std::unexpected(fmt::format("write {}: {}", lossy_path_text(path_ / temp), errno_text(err)));
    };
    const int fd = open_new(temp);
    if (fd < 0) return write_error(errno);
    if (!write_all(fd, text)) {
        // Saved first, because close and remove may overwrite errno.
        const int err = errno;
        ::close(fd);
        remove(temp);
        return write_error(err);
    }
    ::close(fd);
    if (!rename(temp, name)) {
        const int err = errno;
        remove(temp);
        return std::unexpected(
            fmt::format("rename to {}: {}", lossy_path_text(path_ / std::string(name)), errno_text(err)));
    }
    return {};
}

bool QaFolder::rename(std::string_view from, std::string_view to) const {
    return ::renameat(fd_, std::string(from).c_str(), fd_, std::string(to).c_str()) == 0;
}

void QaFolder::remove(std::string_view name) const { (void)::unlinkat(fd_, std::string(name).c_str(), 0); }

void QaFolder::append(std::string_view name, std::string_view bytes) const {
    // O_APPEND puts each write at the current end of the file, so what is already there stays.
    const int fd =
        ::openat(fd_, std::string(name).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return;
    (void)write_all(fd, bytes);
    ::close(fd);
}

std::expected<std::string, std::string> QaFolder::read_text(std::string_view name, std::uint64_t limit) const {
    const fs::path shown = path_ / std::string(name);
    // The file is reached through the descriptor; `shown` only names it in error texts.
    auto bytes = read_file_bounded_at(fd_, name, shown, limit);
    if (!bytes) return std::unexpected(bytes.error().to_string());
    auto text = utf8_check_input(shown, std::move(*bytes));
    if (!text) return std::unexpected(text.error().to_string());
    return std::move(*text);
}

}  // namespace cad::ui
