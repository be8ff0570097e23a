#include "platform/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "cad_core/log.h"

namespace cad {

namespace {

// Name clashes in a row before a write gives up; with 64 random bits a second one means the
// folder is full of planted names.
constexpr int kCreateAttempts = 8;

std::atomic<unsigned long long> g_counter{0};

std::uint64_t kernel_random() {
    std::uint64_t value = 0;
    auto* bytes = reinterpret_cast<unsigned char*>(&value);
    std::size_t got = 0;
    while (got < sizeof value) {
        ssize_t n = ::getrandom(bytes + got, sizeof value - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got < sizeof value) {
        // No kernel source: the clock still makes the name unlikely to repeat, and a clash retries.
        timespec ts{};
        ::clock_gettime(CLOCK_REALTIME, &ts);
        value ^= (static_cast<std::uint64_t>(ts.tv_nsec) * 0x9E3779B97F4A7C15ull) ^
                 (static_cast<std::uint64_t>(ts.tv_sec) << 20) ^ static_cast<std::uint64_t>(::getpid());
    }
    return value;
}

std::atomic<TempSuffixSource> g_suffix_source{&kernel_random};

std::string display_path(const std::filesystem::path& p) {
    // Bytes that are not UTF-8, and a NUL, are shown as U+FFFD.
    std::string s = p.string(), out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        std::size_t len = c == 0 ? 0 : c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        bool ok = len > 0 && i + len <= s.size();
        for (std::size_t k = 1; ok && k < len; ++k) ok = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
        if (ok) {
            out.append(s, i, len);
            i += len;
        } else {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

// The text of every failure: which file, which step, then the system's message.
CadError save_error(const std::filesystem::path& target, std::string_view step, IoError error) {
    std::string text = "cannot save " + display_path(target) + ": ";
    text += step;
    text += " failed: " + error.message;
    return CadError::io(IoError{error.code, std::move(text)});
}

constexpr std::string_view kCreateStep = "creating the temporary file";
constexpr std::string_view kPrepareStep = "preparing the content";
constexpr std::string_view kWriteStep = "writing the temporary file";
constexpr std::string_view kFlushStep = "flushing the temporary file to disk";
constexpr std::string_view kRenameStep = "renaming the temporary file into place";

// Under this size the release of a replaced file's blocks takes about a tenth of a millisecond
// (0.08 ms at 100 kB on ext4), no more than starting a thread for it.
constexpr off_t kReleaseHereBelow = 1 << 20;

// Closes the last reference to a replaced file: dropping it frees the old content's blocks, which
// grows with the content (about 1.4 ms at 10 MB), so a large one is closed off the saver's path.
// A small one is closed here: a thread would cost as much, and the first thread a process starts
// puts every later allocation of the whole process on glibc's locked path for good (a STEP
// export then takes about a tenth longer). A system that cannot start a thread closes it here
// too.
void release_replaced(int fd) {
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size < kReleaseHereBelow) {
        ::close(fd);
        return;
    }
    try {
        std::thread([fd] { ::close(fd); }).detach();
    } catch (const std::system_error&) {
        ::close(fd);
    }
}

// Fsync of the folder makes the rename itself durable; a folder that cannot be opened for
// that (some file systems refuse) does not fail a write whose data is already on the device.
void sync_folder(const std::filesystem::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

std::string target_name(const std::filesystem::path& target) {
    std::string name = target.filename().string();
    if (name.empty() || name == "." || name == "..") name = target.string();
    return name;
}

bool all_digits(std::string_view s, bool hex = false) {
    if (s.empty()) return false;
    for (char c : s) {
        bool ok = (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
        if (!ok) return false;
    }
    return true;
}

// Takes the lock of a temporary we just created. False when a sweeper removed the file between
// its creation and the lock (it is no longer linked); a file system without flock leaves the
// file unlocked, and then no sweeper can lock it either.
bool lock_new_temporary(int fd) {
    int r;
    do {
        r = ::flock(fd, LOCK_EX);
    } while (r != 0 && errno == EINTR);
    if (r != 0) return true;
    struct stat st {};
    return ::fstat(fd, &st) != 0 || st.st_nlink > 0;
}

// Whether `file_name` is a temporary of a write to any target: some ".tmp" in it ends a target
// name that the rest of the name fits.
bool is_any_atomic_temp_name(std::string_view file_name) {
    for (std::size_t at = file_name.find(".tmp", 2); at != std::string_view::npos; at = file_name.find(".tmp", at + 1))
        if (is_atomic_temp_name(file_name, file_name.substr(1, at - 1))) return true;
    return false;
}

}  // namespace

// Only regular files are touched, and only the one that was locked (checked again by inode).
std::size_t remove_unlocked_files(const std::filesystem::path& folder,
                                  const std::function<bool(std::string_view)>& is_temporary) {
    std::size_t removed = 0;
    int dir_fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir_fd < 0) return 0;
    DIR* dir = ::fdopendir(dir_fd);
    if (!dir) {
        ::close(dir_fd);
        return 0;
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (!is_temporary(std::string_view(entry->d_name))) continue;
        int fd = ::openat(dir_fd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dir_fd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == held.st_dev &&
            named.st_ino == held.st_ino && ::unlinkat(dir_fd, entry->d_name, 0) == 0)
            ++removed;
        ::close(fd);
    }
    ::closedir(dir);
    return removed;
}

std::filesystem::path atomic_temp_path(const std::filesystem::path& target, unsigned long long counter,
                                       std::uint64_t suffix, std::size_t name_max) {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(suffix));
    const std::string tail = ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter) + "-" + hex;
    std::string name = target_name(target);
    // The target's own name may take all the folder allows: its temporary then keeps as much of
    // it as fits, so that it is still known as this target's.
    if (1 + name.size() + tail.size() > name_max)
        name.resize(name_max > tail.size() + 1 ? name_max - 1 - tail.size() : 0);
    return target.parent_path() / ("." + name + tail);
}

namespace {

// Where the ".tmp" of a temporary name with the random suffix starts, read from the end:
// ".tmp{pid}-{counter}-{16 hex digits}"; npos when the name does not end so.
std::size_t suffixed_tail_start(std::string_view file_name) {
    if (file_name.size() < 16 + 1) return std::string_view::npos;
    const std::size_t hex_at = file_name.size() - 16;
    if (!all_digits(file_name.substr(hex_at), true) || file_name[hex_at - 1] != '-') return std::string_view::npos;
    const std::string_view head = file_name.substr(0, hex_at - 1);
    const std::size_t dash = head.rfind('-');
    if (dash == std::string_view::npos || !all_digits(head.substr(dash + 1))) return std::string_view::npos;
    const std::size_t tmp = head.rfind(".tmp", dash);
    if (tmp == std::string_view::npos || !all_digits(head.substr(tmp + 4, dash - tmp - 4)))
        return std::string_view::npos;
    return tmp;
}

}  // namespace

bool is_atomic_temp_name(std::string_view file_name, std::string_view target_name, std::size_t name_max) {
    // The temporary of a target whose name left no room: exactly as long as a name may be, with
    // as much of the target's name as fitted.
    if (file_name.size() == name_max && !file_name.empty() && file_name[0] == '.') {
        const std::size_t tail = suffixed_tail_start(file_name);
        if (tail != std::string_view::npos && tail - 1 < target_name.size() &&
            target_name.substr(0, tail - 1) == file_name.substr(1, tail - 1))
            return true;
    }
    // ".{name}.tmp{pid}-{counter}" with an optional "-{16 hex digits}".
    if (file_name.size() < target_name.size() + 5 || file_name[0] != '.' ||
        file_name.substr(1, target_name.size()) != target_name || file_name.substr(1 + target_name.size(), 4) != ".tmp")
        return false;
    std::string_view rest = file_name.substr(target_name.size() + 5);
    auto dash = rest.find('-');
    if (dash == std::string_view::npos || !all_digits(rest.substr(0, dash))) return false;
    rest = rest.substr(dash + 1);
    dash = rest.find('-');
    if (!all_digits(rest.substr(0, dash))) return false;
    if (dash == std::string_view::npos) return true;
    std::string_view suffix = rest.substr(dash + 1);
    return suffix.size() == 16 && all_digits(suffix, true);
}

std::size_t remove_dead_temporaries(const std::filesystem::path& folder) {
    return remove_unlocked_files(folder, is_any_atomic_temp_name);
}

TempSuffixSource set_temp_suffix_source(TempSuffixSource source) {
    return g_suffix_source.exchange(source ? source : &kernel_random);
}

namespace {

// The content of one save: it writes into the temporary's descriptor and answers the failing
// step and its error, or nothing.
using FillTemporary = std::function<std::optional<std::pair<std::string_view, IoError>>(int fd)>;

// A temporary made beside its target, locked, with the mode the target is to keep.
struct Temporary {
    std::filesystem::path path;
    int fd = -1;
    bool keep_mode = false;
    mode_t mode = 0666;
};

// The file a save replaces: `target` itself, or the file its symbolic links lead to, so that
// the save reaches that file and the links stay (a part linked into a project folder is saved
// where the link points). A target whose name the folder cannot hold is refused here, before
// anything is made. `shown` is the path the user named, for the texts.
struct SaveTarget {
    std::filesystem::path path;
    std::size_t name_max = kDefaultNameMax;
};

std::expected<SaveTarget, CadError> resolve_save_target(const std::filesystem::path& shown) {
    // The system ends a name at its first NUL, so such a target would name another file.
    if (shown.native().find('\0') != std::string::npos)
        return std::unexpected(
            save_error(shown, kCreateStep,
                       IoError{std::make_error_code(std::errc::invalid_argument), "the path holds a NUL character"}));
    SaveTarget out{shown};
    struct stat link {};
    if (::lstat(shown.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        char* real = ::realpath(shown.c_str(), nullptr);
        const int err = errno;
        if (!real) {
            std::string text;
            if (err == ELOOP) {
                text = "it is a symbolic link in a loop of links, which leads to no file";
            } else if (err == ENOENT) {
                std::error_code ec;
                const std::filesystem::path to = std::filesystem::read_symlink(shown, ec);
                text = "it is a symbolic link to " + display_path(to) + ", which does not exist";
            } else {
                text = "its symbolic link cannot be followed: " + IoError::from_errno(err).message;
            }
            return std::unexpected(CadError::io(IoError{std::error_code(err, std::generic_category()),
                                                        "cannot save " + display_path(shown) + ": " + text}));
        }
        out.path = real;
        std::free(real);
    }
    const std::filesystem::path folder = out.path.parent_path();
    const long limit = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    if (limit > 0) out.name_max = static_cast<std::size_t>(limit);
    const std::size_t length = target_name(out.path).size();
    if (length > out.name_max)
        return std::unexpected(CadError::io(
            IoError{std::make_error_code(std::errc::filename_too_long),
                    "cannot save " + display_path(shown) + ": the file name is too long (" + std::to_string(length) +
                        " bytes; this folder takes names of at most " + std::to_string(out.name_max) + " bytes)"}));
    return out;
}

std::expected<Temporary, CadError> create_temporary(const std::filesystem::path& shown, const SaveTarget& real,
                                                    unsigned long long counter) {
    const std::filesystem::path& target = real.path;

    // Keep the permissions of a file we replace; a new file gets the usual 0666 & ~umask.
    Temporary temp;
    struct stat existing {};
    temp.keep_mode = ::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
    if (temp.keep_mode) temp.mode = existing.st_mode & 07777;

    // O_EXCL never opens an existing file, and with O_NOFOLLOW a planted link is refused; a name
    // that is taken is drawn again.
    for (int attempt = 1;; ++attempt) {
        temp.path = atomic_temp_path(target, counter, g_suffix_source.load()(), real.name_max);
        temp.fd = ::open(temp.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, temp.mode);
        int err = errno;
        if (temp.fd >= 0) {
            if (lock_new_temporary(temp.fd)) return temp;
            ::close(temp.fd);
            err = EEXIST;
        }
        if (err != EEXIST || attempt == kCreateAttempts)
            return std::unexpected(save_error(shown, kCreateStep, IoError::from_errno(err)));
    }
}

void discard(const Temporary& temp) {
    ::unlink(temp.path.c_str());
    ::close(temp.fd);
}

void sweep_for(const SaveTarget& target) {
    const std::filesystem::path folder = target.path.parent_path();
    const std::string name = target_name(target.path);
    if (name.find('/') != std::string::npos) return;
    (void)remove_unlocked_files(
        folder, [&](std::string_view file) { return is_atomic_temp_name(file, name, target.name_max); });
}

// `prepare` run on the calling thread, then the temporary made. No thread is started to make it
// meanwhile: making and locking it takes about 0.2 ms and the folder's sweep waits until the
// content is on its way to the device, while the first thread a process starts puts every later
// allocation of the process on glibc's locked path, which costs a STEP export about a tenth of
// its time. Nothing is made when `prepare` fails or throws.
std::expected<Temporary, CadError> create_after_preparing(const std::filesystem::path& shown, const SaveTarget& real,
                                                          unsigned long long counter,
                                                          const std::function<bool()>& prepare) {
    if (!prepare())
        return std::unexpected(save_error(
            shown, kPrepareStep, IoError{std::make_error_code(std::errc::operation_canceled), "the writer gave up"}));
    return create_temporary(shown, real, counter);
}

// The lock of a checked save on its target's folder, held from its check until its stamp is
// taken. A folder that cannot be opened or locked leaves the save unlocked: the check still runs
// just before the rename.
class FolderSaveLock {
public:
    FolderSaveLock() = default;
    FolderSaveLock(const FolderSaveLock&) = delete;
    FolderSaveLock& operator=(const FolderSaveLock&) = delete;
    ~FolderSaveLock() { release(); }

    void take(const std::filesystem::path& folder) {
        fd_ = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0) return;
        int r;
        do {
            r = ::flock(fd_, LOCK_EX);
        } while (r != 0 && errno == EINTR);
    }
    // Closing the folder's descriptor releases its lock.
    void release() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

// What a checked save adds to the plain one: the check before the rename and the stamp after it.
struct ReplaceGuard {
    const std::function<bool()>* may_replace = nullptr;
    CheckedSave* outcome = nullptr;
};

// With `sync_rename` the folder is forced to the device after the rename too, so the new content
// is there after a crash from the moment the save returns; without it the system records the
// rename on its own shortly after, and a crash before that finds the whole old content.
std::expected<void, CadError> save_through_temporary(const std::filesystem::path& target, const FillTemporary& fill,
                                                     bool sync_rename, const AlongsideSave& alongside = {},
                                                     const ReplaceGuard& guard = {}) {
    // Every call takes its counter value, also one refused before it makes anything.
    const unsigned long long counter = g_counter.fetch_add(1);
    const auto resolved = resolve_save_target(target);
    if (!resolved) return std::unexpected(resolved.error());
    const std::filesystem::path& real = resolved->path;
    auto made = alongside.prepare ? create_after_preparing(target, *resolved, counter, alongside.prepare)
                                  : create_temporary(target, *resolved, counter);
    if (!made) return std::unexpected(made.error());
    const Temporary& temp = *made;
    const int fd = temp.fd;

    // The descriptor, and with it the lock, is kept until the temporary is renamed or removed.
    auto fail = [&](std::string_view step, IoError e) -> std::expected<void, CadError> {
        discard(temp);
        return std::unexpected(save_error(target, step, std::move(e)));
    };

    if (auto failed = fill(fd)) return fail(failed->first, std::move(failed->second));
    if (temp.keep_mode) (void)::fchmod(fd, temp.mode);  // umask must not narrow a kept mode
    // The device starts on the content while the dead temporaries of earlier saves are swept
    // (ours is locked, so the sweep passes it by) and the caller frees what it wrote with, and
    // the flush then waits for less.
    (void)::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    sweep_for(*resolved);
    if (alongside.while_flushing) {
        try {
            alongside.while_flushing();
        } catch (...) {
            discard(temp);
            throw;
        }
    }
    if (::fsync(fd) != 0) return fail(kFlushStep, IoError::from_errno(errno));

    // The check and the rename are one step against every other checked save of the folder.
    FolderSaveLock lock;
    if (guard.may_replace) {
        lock.take(real.parent_path());
        bool may = false;
        try {
            may = (*guard.may_replace)();
        } catch (...) {
            discard(temp);
            throw;
        }
        if (!may) {
            discard(temp);
            guard.outcome->held = true;
            return {};
        }
    }

    // A path descriptor of the file being replaced keeps its blocks through the rename, so that
    // their release happens when it closes, after the save has answered.
    const int replaced = temp.keep_mode ? ::open(real.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC) : -1;
    if (::rename(temp.path.c_str(), real.c_str()) != 0) {
        if (replaced >= 0) ::close(replaced);
        return fail(kRenameStep, IoError::from_errno(errno));
    }
    ::close(fd);
    if (guard.outcome) guard.outcome->stamp = disk_stamp(real);
    lock.release();
    release_replaced(replaced);
    if (sync_rename) sync_folder(real.parent_path());

    log_target("file_io")->info("saved file path={}", display_path(target));
    return {};
}

}  // namespace

namespace {

FillTemporary fill_with(std::string_view bytes) {
    return [bytes](int fd) -> std::optional<std::pair<std::string_view, IoError>> {
        std::size_t written = 0;
        while (written < bytes.size()) {
            ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
            if (n < 0) {
                if (errno == EINTR) continue;
                return std::pair{kWriteStep, IoError::from_errno(errno)};
            }
            if (n == 0)
                return std::pair{kWriteStep,
                                 IoError{std::make_error_code(std::errc::io_error), "failed to write whole buffer"}};
            written += static_cast<std::size_t>(n);
        }
        return std::nullopt;
    };
}

}  // namespace

std::expected<void, CadError> write_file_atomically(std::string_view bytes, const std::filesystem::path& target) {
    return save_through_temporary(target, fill_with(bytes), true);
}

std::expected<CheckedSave, CadError> write_file_atomically_checked(std::string_view bytes,
                                                                   const std::filesystem::path& target,
                                                                   const std::function<bool()>& may_replace) {
    CheckedSave outcome;
    if (auto saved = save_through_temporary(target, fill_with(bytes), true, {}, ReplaceGuard{&may_replace, &outcome});
        !saved)
        return std::unexpected(std::move(saved.error()));
    return outcome;
}

std::expected<void, CadError> write_file_atomically_by(const std::filesystem::path& target,
                                                       const std::function<bool(const std::filesystem::path&)>& writer,
                                                       const AlongsideSave& alongside) {
    return save_through_temporary(
        target,
        [&](int fd) -> std::optional<std::pair<std::string_view, IoError>> {
            // The writer opens the temporary again by this name; while it writes, the temporary may
            // not lack its owner's write permission (a kept read-only mode comes back afterwards).
            struct stat st {};
            const bool lifted = ::fstat(fd, &st) == 0 && (st.st_mode & S_IWUSR) == 0 &&
                                ::fchmod(fd, (st.st_mode & 07777) | S_IWUSR) == 0;
            const bool done = writer(std::filesystem::path("/proc/self/fd") / std::to_string(fd));
            if (lifted) (void)::fchmod(fd, st.st_mode & 07777);
            if (!done)
                return std::pair{kWriteStep,
                                 IoError{std::make_error_code(std::errc::io_error), "the writer did not finish"}};
            return std::nullopt;
        },
        false, alongside);
}

bool atomic_write_by_name_available() {
    struct stat st {};
    return ::stat("/proc/self/fd", &st) == 0 && S_ISDIR(st.st_mode);
}

std::expected<std::filesystem::path, CadError> make_staging_file(const std::filesystem::path& target) {
    const auto resolved_name = target_name(target);
    if (target.native().find('\0') != std::string::npos || resolved_name.empty())
        return std::unexpected(save_error(
            target, kCreateStep, IoError{std::make_error_code(std::errc::invalid_argument), "the path names no file"}));
    const std::filesystem::path folder = target.parent_path();
    const long limit = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    const std::size_t name_max = limit > 0 ? static_cast<std::size_t>(limit) : kDefaultNameMax;
    for (int attempt = 1;; ++attempt) {
        const std::filesystem::path staged =
            atomic_temp_path(target, g_counter.fetch_add(1), g_suffix_source.load()(), name_max);
        const int fd = ::open(staged.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        const int err = errno;
        if (fd >= 0) {
            ::close(fd);
            return staged;
        }
        if (err != EEXIST || attempt == kCreateAttempts)
            return std::unexpected(save_error(target, kCreateStep, IoError::from_errno(err)));
    }
}

std::expected<void, CadError> place_staged_file(const std::filesystem::path& staged,
                                                const std::filesystem::path& target) {
    if (::rename(staged.c_str(), target.c_str()) != 0) {
        const int err = errno;
        ::unlink(staged.c_str());
        return std::unexpected(save_error(target, kRenameStep, IoError::from_errno(err)));
    }
    sync_folder(target.parent_path());
    log_target("file_io")->info("saved file path={}", display_path(target));
    return {};
}

std::expected<std::filesystem::path, CadError> ensure_target_absent(const std::filesystem::path& folder,
                                                                    const std::filesystem::path& file_name) {
    auto path = folder / file_name;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0)
        return std::unexpected(
            CadError::other(path.string() + " already exists \xE2\x80\x94 move or rename it before converting again"));
    return path;
}

}  // namespace cad
