// An idle window rests: the real program in test mode with a saved block, settled and left with
// no command to run, draws only a handful of frames in two seconds (not one every 25 ms) and
// uses well under a core, measured from the process's own CPU times; the next command still
// wakes it and is answered at once. (Two seconds keep the test short; the figure is the same
// over ten, and polling would draw 80 frames in them.) The measurement starts after the 100
// frames the program draws back to back at start to time them.
// A resting window also answers the folder protocol's recovery paths, which make no new command
// name: a gap refused, the missing number run, the later number's answer removed so that it runs
// from its file, and an early answer removed so that it is answered again as a duplicate.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "block_part.h"
#include "program_test.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using IdleWindowProgram = test::ProgramTest;
using namespace std::chrono_literals;

// The program draws its first 100 frames back to back to measure them; idle is what follows. A
// ping answered after them.
Json ping_after_start_up_frames(QaRun& qa) {
    Json before = qa.call("ping");
    const auto measured_by = std::chrono::steady_clock::now() + 60s;
    while (before["ok"] == true && before["frame"].get<std::uint64_t>() < 101 &&
           std::chrono::steady_clock::now() < measured_by) {
        std::this_thread::sleep_for(100ms);
        before = qa.call("ping");
    }
    EXPECT_EQ(before["ok"], true) << before.dump(2);
    EXPECT_GE(before["frame"].get<std::uint64_t>(), 101u) << "the start-up frames never ended";
    return before;
}

TEST_F(IdleWindowProgram, RestsWhileNoCommandWaitsAndWakesForTheNext) {
    QaRun qa(dir, test::saved_block_part(dir.path()));
    const auto ready = qa.ready();
    ASSERT_TRUE(ready) << "no ready.json; log:\n" << qa.log();
    const pid_t pid = (*ready)["pid"].get<pid_t>();
    // The start-up frames are drawn in software, at a cost that grows with the window's area; a
    // small window gets through them in a fraction of the time, and rests just the same.
    ASSERT_EQ(qa.call("resize", {{"width", 640}, {"height", 400}})["ok"], true);
    ASSERT_EQ(qa.call("settle", {{"timeout_ms", 20000}})["ok"], true);

    const Json before = ping_after_start_up_frames(qa);
    ASSERT_EQ(before["ok"], true);
    // Let the answer's own frames pass before measuring.
    std::this_thread::sleep_for(500ms);
    const double cpu_start = test::process_cpu_seconds(pid);
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(2s);
    const double cpu = test::process_cpu_seconds(pid) - cpu_start;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_GE(cpu_start, 0.0);

    const auto asked = std::chrono::steady_clock::now();
    const Json after = qa.call("ping");
    const double answered_in = std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
    ASSERT_EQ(after["ok"], true) << after.dump(2);
    const std::uint64_t frames = after["frame"].get<std::uint64_t>() - before["frame"].get<std::uint64_t>();
    // Polling every 25 ms would be about 100 frames; the two pings take a few each.
    EXPECT_LT(frames, 20u) << "frames drawn while idle";
    EXPECT_LT(cpu / wall, 0.25) << cpu << " CPU seconds in " << wall << " s idle";
    EXPECT_LT(answered_in, 5.0) << "the next command wakes the window";
    qa.call("quit", {{"discard", true}});
}

TEST_F(IdleWindowProgram, AnswersTheRecoveryPathsOfTheFolderProtocolAtOnce) {
    START_PROGRAM(qa, dir, test::saved_block_part(dir.path()));
    ASSERT_EQ(qa.call("resize", {{"width", 640}, {"height", 400}})["ok"], true);
    ASSERT_EQ(qa.call("settle", {{"timeout_ms", 20000}})["ok"], true);
    ASSERT_EQ(ping_after_start_up_frames(qa)["ok"], true);
    const std::uint64_t last = qa.send("ping");
    ASSERT_EQ(qa.answer(last)["ok"], true);
    const std::uint64_t missing = last + 1;
    const std::uint64_t later = last + 2;
    const fs::path commands = qa.dir() / "commands";
    const auto answer_file = [&](std::uint64_t n) { return commands / fmt::format("{:06}.done.json", n); };
    // Each step starts on a window at rest, and its answer is timed from the driver's act.
    const auto rest = [] { std::this_thread::sleep_for(600ms); };
    const auto seconds_since = [](std::chrono::steady_clock::time_point t) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
    };

    rest();
    auto asked = std::chrono::steady_clock::now();
    Json gap = qa.answer(qa.send("ping", Json::object(), later));
    EXPECT_EQ(gap["error"], fmt::format("sequence gap: expected {:06}.json before {:06}.json", missing, later))
        << gap.dump(2);
    // The refusal waits half a second for the missing number by design.
    EXPECT_LT(seconds_since(asked), 1.5) << "gap refused";

    rest();
    asked = std::chrono::steady_clock::now();
    Json filled = qa.answer(qa.send("ping", Json::object(), missing));
    EXPECT_EQ(filled["ok"], true) << filled.dump(2);
    EXPECT_LT(seconds_since(asked), 1.0) << "missing number run";

    // The later number's answer taken back: it runs from its file.
    rest();
    asked = std::chrono::steady_clock::now();
    fs::remove(answer_file(later));
    Json rerun = qa.answer(later, 10s);
    EXPECT_EQ(rerun["ok"], true) << rerun.dump(2);
    EXPECT_EQ(rerun["verb"], "ping") << rerun.dump(2);
    EXPECT_LT(seconds_since(asked), 1.0) << "removed answer of the later number";

    // An early answer taken back: answered again, as a duplicate.
    rest();
    asked = std::chrono::steady_clock::now();
    fs::remove(answer_file(last));
    Json duplicate = qa.answer(last, 10s);
    EXPECT_EQ(duplicate["error"],
              fmt::format("duplicate sequence {}: it was already executed; next expected is {}", last, later + 1))
        << duplicate.dump(2);
    EXPECT_LT(seconds_since(asked), 1.0) << "removed early answer";

    Json next = qa.answer(qa.send("quit", {{"discard", true}}, later + 1));
    EXPECT_EQ(next["ok"], true) << next.dump(2);
}

}  // namespace
}  // namespace cad
