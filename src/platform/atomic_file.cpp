#include "platform/atomic_file.h"

#include <atomic>
#include <optional>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cad_core/log.h"

namespace cad {

namespace {

std::atomic<unsigned long long> g_counter{0};

CadError io_error(int err) { return CadError::io_errno(err); }

// Fsync of the folder makes the rename itself durable; a folder that cannot be opened for
// that (some file systems refuse) does not fail a write whose data is already on the device.
void sync_folder(const std::filesystem::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

std::string display_path(const std::filesystem::path& p) {
    // Bytes that are not UTF-8 are shown as U+FFFD.
    std::string s = p.string(), out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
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

}  // namespace

std::filesystem::path atomic_temp_path(const std::filesystem::path& target, unsigned long long counter) {
    std::string name = target.filename().string();
    if (name.empty() || name == "." || name == "..") name = target.string();
    std::string temp = "." + name + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter);
    return target.parent_path() / temp;
}

std::expected<void, CadError> write_file_atomically(std::string_view bytes, const std::filesystem::path& target) {
    const unsigned long long counter = g_counter.fetch_add(1);
    const std::filesystem::path temp = atomic_temp_path(target, counter);

    // Keep the permissions of a file we replace; a new file gets the usual 0666 & ~umask.
    mode_t mode = 0666;
    struct stat existing {};
    bool keep_mode = ::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
    if (keep_mode) mode = existing.st_mode & 07777;

    // O_EXCL never opens an existing file, and with O_NOFOLLOW a planted link is refused.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) return std::unexpected(io_error(errno));

    auto fail = [&](CadError e) -> std::expected<void, CadError> {
        ::unlink(temp.c_str());
        return std::unexpected(std::move(e));
    };

    std::size_t written = 0;
    std::optional<CadError> failure;
    while (written < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            failure = io_error(errno);
            break;
        }
        if (n == 0) {
            failure = CadError::io(IoError{std::make_error_code(std::errc::io_error), "failed to write whole buffer"});
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    if (!failure && keep_mode) (void)::fchmod(fd, mode);  // umask must not narrow a kept mode
    if (!failure && ::fsync(fd) != 0) failure = io_error(errno);
    ::close(fd);
    if (failure) return fail(*failure);

    if (::rename(temp.c_str(), target.c_str()) != 0) return fail(io_error(errno));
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
