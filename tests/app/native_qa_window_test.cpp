// The test mode end to end: the real program started with --native-ui-qa under the test run's X
// server and driven only through its directory. It writes ready.json and names itself in the
// window title and app.log, keeps its per-user folders inside the directory, answers a command
// it cannot run with an error answer, refuses a later command that skips a number, and ends with
// code 0 when its window is closed, logging the confirmed close. A directory that is not private
// ends start-up with exit code 1 before any window. (The command answers need the command-file
// reader and the answer writer; that part skips until both are in the tree.)

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fmt/format.h>

#include <chrono>
#include <fstream>
#include <future>
#include <thread>

#include "json/reader.h"
#include "support/process.h"
#include "support/regex_match.h"
#include "support/temp_dir.h"
#include "ui/qa/core/native_qa_json.h"
#include "ui/qa/native_qa_request.h"
#include "x11_client.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::read_all;
using test::X11Client;

std::map<std::string, std::string> qa_env(const test::TempDir& dir) {
    // Neither APPDATA nor LOCALAPPDATA: the run must keep its per-user folders to itself.
    std::map<std::string, std::string> env{{"HOME", (dir / "home").string()}, {"PATH", "/usr/bin:/bin"}};
    for (const char* name : {"DISPLAY", "XAUTHORITY", "TMPDIR"}) {
        if (const char* v = std::getenv(name)) env[name] = v;
    }
    return env;
}

// Waits for a file to appear whole (the program renames complete files into place).
std::optional<std::string> wait_for_file(const fs::path& path, std::chrono::seconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        if (fs::exists(path)) return read_all(path);
        std::this_thread::sleep_for(20ms);
    }
    return std::nullopt;
}

std::vector<std::string> log_messages(const fs::path& log) {
    std::vector<std::string> out;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        const auto space = line.find(' ');
        out.push_back(space == std::string::npos ? line : line.substr(space + 1));
    }
    return out;
}

bool command_files_readable() {
    return ui::qa_command_file_sequence("000001.json") == 1u && ui::qa_answer_text(ui::QaAnswer{}).has_value();
}

void write_command(const fs::path& commands, std::uint64_t n, const std::string& verb) {
    // Written aside and renamed, as a driver does.
    const fs::path tmp = commands / ("tmp-" + std::to_string(n));
    std::ofstream(tmp) << R"({"schema_version":1,"sequence":)" << n << R"(,"verb":")" << verb << R"(","args":{}})";
    fs::rename(tmp, commands / fmt::format("{:06}.json", n));
}

TEST(NativeQaWindow, StartsAnswersAndQuitsWhenClosed) {
    if (!test::display_expected()) GTEST_SKIP() << "no display (set DISPLAY or run under xvfb-run)";
    test::TempDir dir;
    const fs::path qa = dir / "run";
    fs::create_directory(qa);
    fs::permissions(qa, fs::perms::owner_all, fs::perm_options::replace);
    fs::create_directory(dir / "home");
    const std::string program = (test::bin_dir() / "korvex-cad").string();
    auto run = std::async(std::launch::async, [&] {
        return test::run_process(program, {"--native-ui-qa", qa.string()}, qa_env(dir), true);
    });

    const auto ready_text = wait_for_file(qa / "ready.json", 60s);
    if (!ready_text) {
        const auto r = run.get();
        FAIL() << "no ready.json; exit " << r.exit_code << "\n" << r.out << r.err;
    }
    auto ready = json::parse_json_value(*ready_text);
    ASSERT_TRUE(ready) << *ready_text;
    const fs::path canonical = fs::canonical(qa);
    EXPECT_EQ((*ready)["window_title"], "CAD Native UI QA run");
    EXPECT_EQ((*ready)["kernel"], "opencascade");
    EXPECT_EQ((*ready)["platform_input"], "isolated");
    EXPECT_EQ((*ready)["qa_dir"], canonical.string());
    EXPECT_EQ((*ready)["schema_version"], 1);
    EXPECT_TRUE(cad::test::regex_matches((*ready)["sha"].get<std::string>(), "[0-9a-f]{8}")) << *ready_text;
    const auto pid = static_cast<pid_t>((*ready)["pid"].get<std::int64_t>());

    X11Client x;
    ASSERT_TRUE(x) << "cannot reach the X server";
    const auto window = x.wait_for_window("CAD Native UI QA run", pid, 30s);
    ASSERT_TRUE(window) << "no window titled \"CAD Native UI QA run\"";

    const auto started = log_messages(qa / "app.log");
    ASSERT_GE(started.size(), 2u);
    EXPECT_EQ(started[0], fmt::format("native QA channel v1 started: pid={} sha={} kernel=opencascade dir={}", pid,
                                      (*ready)["sha"].get<std::string>(), canonical.string()));
    EXPECT_EQ(started[1], "ready.json written");
    EXPECT_TRUE(fs::exists(qa / ".native-ui-qa.lock"));

    if (command_files_readable()) {
        const fs::path commands = qa / "commands";
        write_command(commands, 1, "fly");
        const auto first = wait_for_file(commands / "000001.done.json", 30s);
        ASSERT_TRUE(first) << "command 1 was not answered";
        auto a = json::parse_json_value(*first);
        ASSERT_TRUE(a) << *first;
        EXPECT_EQ((*a)["sequence"], 1);
        EXPECT_EQ((*a)["verb"], "fly");
        EXPECT_EQ((*a)["ok"], false);
        EXPECT_TRUE((*a)["error"].is_string());

        write_command(commands, 3, "ping");
        const auto gap = wait_for_file(commands / "000003.done.json", 30s);
        ASSERT_TRUE(gap) << "the gap was not answered";
        auto g = json::parse_json_value(*gap);
        ASSERT_TRUE(g) << *gap;
        EXPECT_EQ((*g)["error"], "sequence gap: expected 000002.json before 000003.json");
        EXPECT_EQ((*g)["elapsed_ms"], 0);
    }

    x.request_close(*window);
    ASSERT_EQ(run.wait_for(30s), std::future_status::ready) << "the window did not close";
    const auto r = run.get();
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const auto lines = log_messages(qa / "app.log");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "app closing: the window close was confirmed"), lines.end());

    // The per-user folders stayed inside the directory: nothing under the home folder.
    EXPECT_FALSE(fs::exists(dir / "home" / ".local")) << "the run wrote into the user's own folders";
}

TEST(NativeQaWindow, ADirectoryOthersCanReadEndsStartUpBeforeAnyWindow) {
    test::TempDir dir;
    const fs::path qa = dir / "shared";
    fs::create_directory(qa);
    fs::permissions(qa, fs::perms::all, fs::perm_options::replace);
    const auto r = test::run_process(test::bin_dir() / "korvex-cad", {"--native-ui-qa", qa.string()},
                                     {{"HOME", (dir / "home").string()}, {"PATH", "/usr/bin:/bin"}}, true);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "Error: native UI QA directory must be private (mode 0700, owned by you): " +
                         fs::canonical(qa).string() + "\n");
    EXPECT_FALSE(fs::exists(qa / ".native-ui-qa.lock"));
    EXPECT_FALSE(fs::exists(dir / "home")) << "nothing written before the checks";
}

}  // namespace
}  // namespace cad
