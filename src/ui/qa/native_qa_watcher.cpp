#include "ui/qa/native_qa_watcher.h"

#include <chrono>
#include <string>
#include <system_error>

#include "ui/qa/native_qa_request.h"

namespace cad::ui {

namespace {

// As often as the channel's frames look for the next command while it is busy.
constexpr std::chrono::milliseconds kWatchInterval{25};

}  // namespace

QaCommandWatcher::QaCommandWatcher(std::filesystem::path commands_dir, std::weak_ptr<RepaintTarget> target)
    : commands_dir_(std::move(commands_dir)),
      target_(std::move(target)),
      thread_([this](const std::stop_token& stop) { watch(stop); }) {}

QaCommandWatcher::~QaCommandWatcher() {
    thread_.request_stop();
    changed_.notify_all();
}

void QaCommandWatcher::arm(const std::set<std::uint64_t>& known) {
    {
        std::lock_guard lock(mutex_);
        armed_ = true;
        known_ = known;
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

bool QaCommandWatcher::unknown_command_present() const {
    std::error_code ec;
    std::filesystem::directory_iterator it(commands_dir_, ec);
    if (ec) return false;
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (ec) return false;
        const auto n = qa_command_file_sequence(it->path().filename().string());
        if (n && !known_.contains(*n)) return true;
    }
    return false;
}

void QaCommandWatcher::watch(const std::stop_token& stop) {
    std::unique_lock lock(mutex_);
    while (!stop.stop_requested()) {
        if (!armed_) {
            changed_.wait(lock, stop, [&] { return armed_; });
            continue;
        }
        // The listing reads only the folder; known_ is guarded by the lock held around it.
        if (unknown_command_present()) {
            armed_ = false;
            ++wakes_;
            if (const RepaintHandle target = target_.lock()) target->request_repaint();
            continue;
        }
        changed_.wait_for(lock, stop, kWatchInterval, [] { return false; });
    }
}

}  // namespace cad::ui
