// Starting a program without waiting for it:
// - the program gets exactly the arguments given, with no shell between (spaces, quotes, $(...)
//   and a leading dash reach it as they are, one argument each);
// - its end is reported on the waiting thread with the exit status, and the child is reaped;
// - the child inherits none of the program's descriptors beyond the standard three;
// - a program that is not on PATH fails at once with the system's text and never reports.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/launch.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A program that writes its argument count and its arguments (NUL-terminated) into `record`,
// then exits with `status`.
fs::path recording_program(const test::TempDir& dir, const fs::path& record, int status) {
    const fs::path program = dir / "recorder";
    const std::string script =
        "#!/bin/sh\n"
        "printf '%s\\n' \"$#\" > '" +
        record.string() +
        ".tmp'\n"
        "for a in \"$@\"; do printf '%s\\0' \"$a\" >> '" +
        record.string() +
        ".tmp'; done\n"
        "mv '" +
        record.string() + ".tmp' '" + record.string() +
        "'\n"
        "exit " +
        std::to_string(status) + "\n";
    dir.write("recorder", script);
    fs::permissions(program, fs::perms::owner_all);
    return program;
}

std::string wait_for_file(const fs::path& p) {
    for (int i = 0; i < 500 && !fs::exists(p); ++i) std::this_thread::sleep_for(10ms);
    return fs::exists(p) ? test::read_all(p) : std::string();
}

TEST(Launch, ArgumentsReachTheProgramAsGivenAndItsEndIsReported) {
    test::TempDir dir;
    const fs::path record = dir / "argv";
    const fs::path program = recording_program(dir, record, 3);
    const std::vector<std::string> args{dir.path().string() + "/my folder; $(touch pwned) 'q' \"dq\"", "-n", ""};

    std::promise<LaunchExit> ended;
    auto started = launch_detached(program.string(), args, [&](const LaunchExit& e) { ended.set_value(e); });
    ASSERT_TRUE(started) << started.error();

    std::string expected = "3\n";
    for (const std::string& a : args) expected += a + '\0';
    EXPECT_EQ(wait_for_file(record), expected);
    EXPECT_FALSE(fs::exists(dir / "pwned")) << "no shell may read the arguments";

    auto future = ended.get_future();
    ASSERT_EQ(future.wait_for(10s), std::future_status::ready);
    const LaunchExit exit = future.get();
    EXPECT_FALSE(exit.success());
    EXPECT_EQ(exit.exit_code, 3);
    EXPECT_EQ(launch_exit_text(exit), "exited with status 3");

    // The waiting thread reaped the child: no child of this process is left, not even a zombie.
    int status = 0;
    EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST(Launch, ProgramLookedUpOnPathAndASuccessfulEnd) {
    test::TempDir dir;
    const fs::path record = dir / "argv";
    recording_program(dir, record, 0);
    const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (dir.path().string() + ":" + old_path).c_str(), 1);
    std::promise<LaunchExit> ended;
    auto started = launch_detached("recorder", {"a b"}, [&](const LaunchExit& e) { ended.set_value(e); });
    setenv("PATH", old_path.c_str(), 1);
    ASSERT_TRUE(started) << started.error();
    EXPECT_EQ(wait_for_file(record), std::string("1\na b") + '\0');
    auto future = ended.get_future();
    ASSERT_EQ(future.wait_for(10s), std::future_status::ready);
    EXPECT_TRUE(future.get().success());
}

TEST(Launch, DescriptorsOfTheProgramStayBehind) {
    test::TempDir dir;
    const fs::path record = dir / "fd";
    const fs::path program =
        dir.write("fdcheck",
                  "#!/bin/sh\nif [ -e /proc/$$/fd/200 ]; then r=kept; else r=closed; fi\n"
                  "printf '%s' \"$r\" > '" +
                      record.string() + ".tmp'\nmv '" + record.string() + ".tmp' '" + record.string() + "'\n");
    fs::permissions(program, fs::perms::owner_all);
    const int fd = open(program.c_str(), O_RDONLY);  // no close-on-exec, as many libraries open files
    ASSERT_GE(fd, 0);
    ASSERT_EQ(fcntl(fd, F_DUPFD, 200), 200);
    close(fd);
    auto started = launch_detached(program.string(), {});
    close(200);
    ASSERT_TRUE(started) << started.error();
    EXPECT_EQ(wait_for_file(record), "closed");
}

TEST(Launch, MissingProgramFailsAtOnceWithoutReport) {
    bool reported = false;
    auto started = launch_detached("korvex-no-such-program", {"x"}, [&](const LaunchExit&) { reported = true; });
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error(), "No such file or directory");
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(reported);
}

}  // namespace
}  // namespace cad
