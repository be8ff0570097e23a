#include "ui/qa/native_qa_watcher.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <string>

#include "ui/qa/native_qa_request.h"

namespace cad::ui {

namespace {

// As often as the channel's frames look for the next command while it is busy. Also the longest
// wait for a report of the folder: a listing now and then costs nothing and still finds a command
// should the reports stop (the folder replaced, say).
constexpr std::chrono::milliseconds kWatchInterval{25};

// A name made in the folder, whether written there or renamed into it as the driver does, and a
// name removed from it or renamed away (the driver taking back an answer).
constexpr std::uint32_t kNameEvents = IN_CREATE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM;

// The reports of names made and removed in `folder` (the held folder's descriptor path: the watch
// follows the folder itself, not its name), or -1 when the system gives none.
int open_folder_reports(const std::filesystem::path& folder) {
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd >= 0 && ::inotify_add_watch(fd, folder.c_str(), kNameEvents | IN_ONLYDIR) < 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

QaCommandWatcher::QaCommandWatcher(std::shared_ptr<const QaFolder> commands, std::weak_ptr<RepaintTarget> target)
    : commands_(std::move(commands)),
      target_(std::move(target)),
      changes_fd_(open_folder_reports(commands_->descriptor_path())),
      stop_fd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
      thread_([this](const std::stop_token& stop) { watch(stop); }) {}

QaCommandWatcher::~QaCommandWatcher() {
    thread_.request_stop();
    changed_.notify_all();
    if (stop_fd_ >= 0) {
        const std::uint64_t one = 1;
        (void)!::write(stop_fd_, &one, sizeof one);
    }
    thread_.join();  // before the descriptors it waits on are closed
    if (changes_fd_ >= 0) ::close(changes_fd_);
    if (stop_fd_ >= 0) ::close(stop_fd_);
}

void QaCommandWatcher::arm(const std::set<std::uint64_t>& executed, std::uint64_t next_expected,
                           std::chrono::steady_clock::time_point listing_from) {
    {
        std::lock_guard lock(mutex_);
        armed_ = true;
        executed_ = executed;
        next_expected_ = next_expected;
        listing_from_ = listing_from;
    }
    changed_.notify_all();
}

void QaCommandWatcher::disarm() {
    std::lock_guard lock(mutex_);
    armed_ = false;
}

std::uint64_t QaCommandWatcher::wake_count() const {
    std::lock_guard lock(mutex_);
    return wakes_;
}

QaCommandWatcher::Pending QaCommandWatcher::pending_command() const {
    const auto names = commands_->names();
    if (!names) return Pending::Nothing;
    std::set<std::uint64_t> commands;
    std::set<std::uint64_t> answers;
    for (const std::string& name : *names) {
        if (const auto n = qa_command_file_sequence(name)) {
            commands.insert(*n);
        } else if (const auto a = qa_answer_file_sequence(name); a && commands_->holds_regular_file(name)) {
            answers.insert(*a);
        }
    }
    Pending pending = Pending::Nothing;
    for (const std::uint64_t n : commands) {
        if (executed_.contains(n) && answers.contains(n)) continue;
        if (n == next_expected_) return Pending::Expected;
        pending = Pending::Other;
    }
    return pending;
}

void QaCommandWatcher::wait_for_folder_change() {
    std::array<pollfd, 2> fds{
        {{.fd = changes_fd_, .events = POLLIN, .revents = 0}, {.fd = stop_fd_, .events = POLLIN, .revents = 0}}};
    (void)::poll(fds.data(), fds.size(), static_cast<int>(kWatchInterval.count()));
    // Only that a name came or went matters, not which: the listing that follows decides.
    alignas(inotify_event) std::array<char, 4096> reports;
    while (::read(changes_fd_, reports.data(), reports.size()) > 0) {}
}

void QaCommandWatcher::watch(const std::stop_token& stop) {
    std::unique_lock lock(mutex_);
    while (!stop.stop_requested()) {
        if (!armed_) {
            changed_.wait(lock, stop, [&] { return armed_; });
            continue;
        }
        // The listing reads only the folder; what it is compared with is guarded by the lock held
        // around it. A name made or removed after the reports were last emptied is still among
        // them, so a change between this listing and the wait below ends the wait at once.
        // Any other unanswered file waits for the channel's next listing: until then the folder is
        // looked at again at the usual interval, and the expected command still wakes it at once.
        const Pending pending = pending_command();
        if (pending == Pending::Expected ||
            (pending == Pending::Other && std::chrono::steady_clock::now() >= listing_from_)) {
            armed_ = false;
            ++wakes_;
            if (const RepaintHandle target = target_.lock()) target->request_repaint();
            continue;
        }
        if (changes_fd_ < 0) {
            changed_.wait_for(lock, stop, kWatchInterval, [] { return false; });
            continue;
        }
        lock.unlock();
        wait_for_folder_change();
        lock.lock();
    }
}

}  // namespace cad::ui
