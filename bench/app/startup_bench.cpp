// Start-up as a user or a test driver waits for it: the real program launched in test mode on a
// fresh private folder, timed from the launch until its ready.json exists (written on the second
// frame, so the time covers the process start, the kernel's and the window's set-up and two whole
// frames). Each iteration is a new process with no settings, recent files or backups of its own; it
// is quit without saving outside the timed part. Needs a display (run under xvfb-run on a machine
// without one).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "../test_mode_program.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The CPU time the process has used so far, all its threads together, in milliseconds.
std::optional<double> process_cpu_ms(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // The command name is in parentheses and may hold spaces: the fields follow its closing one.
    const auto close = text.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double utime = 0, stime = 0;
    // Fields 3 to 13 come before utime (14) and stime (15).
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stod(field);
        if (i == 15) stime = std::stod(field);
    }
    return (utime + stime) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void quit_and_reap(const fs::path& dir, pid_t pid) {
    const fs::path tmp = dir / "commands" / "000001.json.part";
    {
        std::ofstream out(tmp, std::ios::binary);
        out << R"({"schema_version":1,"sequence":1,"verb":"quit","args":{"discard":true}})";
    }
    std::error_code ec;
    fs::rename(tmp, dir / "commands" / "000001.json", ec);
    const auto end = std::chrono::steady_clock::now() + 20s;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return;
        }
        std::this_thread::sleep_for(2ms);
    }
}

void BM_startup_to_ready(benchmark::State& st) {
    if (!std::getenv("DISPLAY")) {
        st.SkipWithError("no display: run under xvfb-run");
        return;
    }
    const fs::path program = cad::bench::built_program();
    double cpu_ms = 0;
    for (auto _ : st) {
        std::string pattern = (fs::temp_directory_path() / "cad-startup-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            st.SkipWithError("mkdtemp failed");
            return;
        }
        const fs::path dir = pattern;  // mkdtemp makes it new, empty and 0700, as the test mode asks
        std::string a0 = program.string(), a1 = "--native-ui-qa", a2 = dir.string();
        char* argv[] = {a0.data(), a1.data(), a2.data(), nullptr};
        pid_t pid = -1;
        const auto start = std::chrono::steady_clock::now();
        if (posix_spawn(&pid, a0.c_str(), nullptr, nullptr, argv, environ) != 0) {
            st.SkipWithError(("cannot start " + a0).c_str());
            return;
        }
        const fs::path ready = dir / "ready.json";
        std::error_code ec;
        bool started = true;
        while (!fs::exists(ready, ec)) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid || std::chrono::steady_clock::now() - start > 60s) {
                started = false;
                break;
            }
            std::this_thread::sleep_for(200us);
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        if (started) cpu_ms = process_cpu_ms(pid).value_or(0);
        st.SetIterationTime(elapsed.count());
        if (started) quit_and_reap(dir, pid);
        fs::remove_all(dir, ec);
        if (!started) {
            st.SkipWithError("the program ended or stalled before ready.json");
            return;
        }
    }
    // What the process had spent on all its threads by then: start-up work that a second core hid
    // from the wall time still shows here.
    st.counters["cpu_ms"] = cpu_ms;
}

BENCHMARK(BM_startup_to_ready)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
