// The watch on the commands folder of a resting test-mode window, on a real folder: which names
// wake the window and how often, how soon after the driver renames its command in, and that an
// answer the driver removes wakes it too (at once for the expected number, any other not before
// the channel would list the folder again).

#include "ui/qa/native_qa_watcher.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace cad::ui {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Stands for the window: counts the frames asked of it and when the last was asked.
class WakeCounter : public RepaintTarget {
public:
    void request_repaint() override {
        std::lock_guard lock(mutex_);
        ++wakes_;
        last_ = Clock::now();
        changed_.notify_all();
    }
    // Waits up to `limit` for more than `seen` wakes; the wake count then.
    int wait_beyond(int seen, std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, limit, [&] { return wakes_ > seen; });
        return wakes_;
    }
    Clock::time_point last() {
        std::lock_guard lock(mutex_);
        return last_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int wakes_ = 0;
    Clock::time_point last_;
};

class CommandWatch : public ::testing::Test {
protected:
    CommandWatch() { fs::create_directory(commands); }

    // A command file as the driver makes it: written aside, then renamed in.
    void drop(const std::string& name) {
        const fs::path aside = commands / (name + ".part");
        std::ofstream(aside) << "{}";
        fs::rename(aside, commands / name);
    }

    cad::test::TempDir dir;
    fs::path commands = dir.path() / "commands";
    std::shared_ptr<WakeCounter> window = std::make_shared<WakeCounter>();
    // The folder as the channel holds it.
    std::shared_ptr<const QaFolder> held() const { return std::make_shared<const QaFolder>(*QaFolder::open(commands)); }
};

TEST_F(CommandWatch, WakesOnceForACommandNotRunYetAndOnlyWhileArmed) {
    drop("000001.json");
    QaCommandWatcher watch(held(), window);
    // Nothing wakes a watch that was never armed.
    EXPECT_EQ(window->wait_beyond(0, 60ms), 0);

    drop("000001.done.json");
    watch.arm({1});
    // A command already answered, a file still being written and other names are no reason.
    std::ofstream(commands / "000002.json.part") << "{";
    std::ofstream(commands / "notes.txt") << "x";
    EXPECT_EQ(window->wait_beyond(0, 60ms), 0);

    fs::rename(commands / "000002.json.part", commands / "000002.json");
    EXPECT_EQ(window->wait_beyond(0, 2000ms), 1);
    EXPECT_EQ(watch.wake_count(), 1u);
    // The wake disarms the watch: the next command waits for the next arm.
    drop("000003.json");
    EXPECT_EQ(window->wait_beyond(1, 60ms), 1);

    // Armed again with a command already waiting, it wakes at once; disarmed, it stays quiet.
    drop("000002.done.json");
    watch.arm({1, 2});
    EXPECT_EQ(window->wait_beyond(1, 2000ms), 2);
    drop("000003.done.json");
    watch.arm({1, 2, 3});
    watch.disarm();
    drop("000004.json");
    EXPECT_EQ(window->wait_beyond(2, 60ms), 2);
    EXPECT_EQ(watch.wake_count(), 2u);
}

// A command renamed in just after the watch listed the folder is seen when it appears, not at the
// next listing: the ping of a resting window costs its frames, not the listing's interval (25 ms).
TEST_F(CommandWatch, ACommandRenamedInWakesTheWindowAtOnce) {
    QaCommandWatcher watch(held(), window);
    std::vector<double> delays_ms;
    std::set<std::uint64_t> known;
    for (std::uint64_t n = 1; n <= 5; ++n) {
        watch.arm(known);
        std::this_thread::sleep_for(3ms);  // the watch has listed the folder and waits
        const auto dropped = Clock::now();
        drop(fmt::format("{:06}.json", n));
        ASSERT_EQ(window->wait_beyond(static_cast<int>(n) - 1, 2000ms), static_cast<int>(n));
        delays_ms.push_back(std::chrono::duration<double, std::milli>(window->last() - dropped).count());
        known.insert(n);
    }
    std::ranges::sort(delays_ms);
    EXPECT_LT(delays_ms[2], 10.0) << "median of the wake delays, ms";
}

// The driver takes an answer back so that the command runs again from its file (the expected
// number) or is answered again as a duplicate (an earlier one). Neither makes a new name.
TEST_F(CommandWatch, ARemovedAnswerWakesTheWindowAsTheChannelWouldActOnIt) {
    for (const char* name : {"000001.json", "000001.done.json", "000002.json", "000002.done.json"}) drop(name);
    QaCommandWatcher watch(held(), window);
    watch.arm({1, 2}, 3);
    EXPECT_EQ(window->wait_beyond(0, 60ms), 0);

    // Number 2's answer removed while 2 is expected again: it runs from its file, so at once.
    watch.arm({1, 2}, 2);
    fs::remove(commands / "000002.done.json");
    EXPECT_EQ(window->wait_beyond(0, 2000ms), 1);
    drop("000002.done.json");

    // Number 1's answer removed while 3 is expected: only the channel's listing answers it, so the
    // window is woken when that listing is due and not before.
    const auto listing_from = Clock::now() + 300ms;
    watch.arm({1, 2}, 3, listing_from);
    fs::remove(commands / "000001.done.json");
    EXPECT_EQ(window->wait_beyond(1, 150ms), 1) << "woken before the channel would list the folder";
    EXPECT_EQ(window->wait_beyond(1, 2000ms), 2);
    EXPECT_GE(window->last(), listing_from);
    // An answer renamed away counts as removed.
    drop("000001.done.json");
    watch.arm({1, 2}, 2);
    EXPECT_EQ(window->wait_beyond(2, 60ms), 2);
    fs::rename(commands / "000002.done.json", dir.path() / "taken.json");
    EXPECT_EQ(window->wait_beyond(2, 2000ms), 3);
}

}  // namespace
}  // namespace cad::ui
