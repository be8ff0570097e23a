/*
 * Turns inotify's reports on one folder into a yes or no: the constructor sets up a non-blocking
 * descriptor, and wait polls it, then empties its queue without looking at which file changed.
 */
#include "platform/folder_watch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <thread>

namespace cad::platform {

namespace {

// Whatever may make a file read differently: written and closed, made, renamed, removed, its
// attributes (a touch) changed.
constexpr std::uint32_t kChangeEvents =
    IN_CLOSE_WRITE | IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_ATTRIB | IN_MODIFY;

}  // namespace

FolderWatch::FolderWatch(const std::filesystem::path& folder) {
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) return;
    // The parent path of a bare file name is empty, and inotify refuses an empty path.
    const std::filesystem::path watched = folder.empty() ? std::filesystem::path(".") : folder;
    if (::inotify_add_watch(fd, watched.c_str(), kChangeEvents | IN_ONLYDIR) < 0) {
        ::close(fd);
        return;
    }
    fd_ = fd;
}

FolderWatch::~FolderWatch() {
    if (fd_ >= 0) ::close(fd_);
}

bool FolderWatch::wait(std::chrono::milliseconds limit) {
    if (fd_ < 0) {
        std::this_thread::sleep_for(limit);
        return false;
    }
    pollfd fds{.fd = fd_, .events = POLLIN, .revents = 0};
    const int ready = ::poll(&fds, 1, static_cast<int>(limit.count()));
    bool changed = false;
    // One save can queue several reports; any left unread would make the next wait return at once.
    alignas(inotify_event) std::array<char, 4096> reports;
    while (::read(fd_, reports.data(), reports.size()) > 0) changed = true;
    return ready > 0 && changed;
}

}  // namespace cad::platform
