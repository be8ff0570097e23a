#pragma once
// The watch on the test mode's commands folder while the channel is idle. An idle window is not
// repainted just to look for the driver's next command: the channel arms this watch at the end of
// an idle frame, and its thread, which only lists the folder, wakes the window once a command
// file appears that the channel has not run. Any later frame (input, a rebuild, a timer) disarms
// it again. The thread never touches the application; it only asks the repaint target for a
// frame, from its own thread, as the rebuild workers do.
// What wakes the window is what the channel's next frame would act on: a command file that is not
// answered, either never run or run but with its answer removed by the driver (which asks for it
// to run again from its file, or to be answered again as a duplicate). The expected number starts
// at once; any other such file waits for the channel's next listing, so a resting window is not
// woken frame after frame while the listing is held back.
// The thread lists the folder as soon as the system reports a name made or removed in it, so a
// command reaches a resting window as quickly as a busy one, and every 25 ms besides (the only
// listing where the system gives no such reports).

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "ui/qa/core/native_qa_folder.h"
#include "ui/worker/worker_mailbox.h"

namespace cad::ui {

class QaCommandWatcher {
public:
    // Starts the watching thread (it sleeps until armed); `target` is asked for the wake-up frame.
    QaCommandWatcher(std::shared_ptr<const QaFolder> commands, std::weak_ptr<RepaintTarget> target);
    ~QaCommandWatcher();
    QaCommandWatcher(const QaCommandWatcher&) = delete;
    QaCommandWatcher& operator=(const QaCommandWatcher&) = delete;

    // From now on a command file that is not answered wakes the window, once: one whose number is
    // not in `executed`, or is but whose answer file is missing. The file of `next_expected` wakes
    // it at once, any other not before `listing_from` (when the channel lists the folder again).
    void arm(const std::set<std::uint64_t>& executed, std::uint64_t next_expected = 0,
             std::chrono::steady_clock::time_point listing_from = {});
    void disarm();
    // How many times the watch woke the window (for tests).
    [[nodiscard]] std::uint64_t wake_count() const;

private:
    enum class Pending : std::uint8_t { Nothing, Expected, Other };

    void watch(const std::stop_token& stop);
    // The most urgent unanswered command file in the folder.
    Pending pending_command() const;
    // Waits, without the lock, for a name made or removed in the folder, the destructor or the fallback
    // interval, whichever comes first; then empties the queue of reports.
    void wait_for_folder_change();

    std::shared_ptr<const QaFolder> commands_;
    std::weak_ptr<RepaintTarget> target_;
    const int changes_fd_;  // the system's reports of new names in the folder; -1 without them
    const int stop_fd_;     // written by the destructor to end that wait at once; -1 without it
    mutable std::mutex mutex_;
    std::condition_variable_any changed_;
    bool armed_ = false;
    std::set<std::uint64_t> executed_;
    std::uint64_t next_expected_ = 0;
    std::chrono::steady_clock::time_point listing_from_{};
    std::uint64_t wakes_ = 0;
    std::jthread thread_;  // last: it starts once the members above exist
};

}  // namespace cad::ui
