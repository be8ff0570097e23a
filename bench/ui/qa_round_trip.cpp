// The test mode as its driver sees it: the real program on a private folder, a command file
// renamed into place and the wall time until its answer exists. A ping measures the command loop
// itself (found, run, answered on the next frames); a screenshot adds the window's capture of a
// 1440 x 900 frame and its PNG file. Needs a display (run under xvfb-run on a machine without one).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string number_name(std::uint64_t n, const char* suffix) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%06llu%s", static_cast<unsigned long long>(n), suffix);
    return buf;
}

// One program in test mode for the ping and then the screenshot runs, started by the first of them.
// The screenshot run's teardown quits it: it paints a frame every 25 ms while it waits for
// commands, and the benchmarks after these in bench_ui must not share the machine with it.
class QaProgram {
public:
    static QaProgram& get() {
        std::unique_ptr<QaProgram>& program = slot();
        if (!program) program.reset(new QaProgram);
        return *program;
    }
    static void quit() { slot().reset(); }
    bool ok() const { return ready_; }
    const std::string& error() const { return error_; }

    // Writes the next command aside, renames it into place and waits for its answer.
    bool call(const std::string& verb, const std::string& args_json) {
        const std::uint64_t n = next_++;
        const fs::path commands = dir_ / "commands";
        const fs::path tmp = commands / (number_name(n, ".json") + ".part");
        {
            std::ofstream out(tmp, std::ios::binary);
            out << R"({"schema_version":1,"sequence":)" << n << R"(,"verb":")" << verb << R"(","args":)" << args_json
                << "}";
        }
        fs::rename(tmp, commands / number_name(n, ".json"));
        const fs::path answer = commands / number_name(n, ".done.json");
        const auto end = std::chrono::steady_clock::now() + 30s;
        std::error_code ec;
        while (!fs::exists(answer, ec)) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(200us);
        }
        return true;
    }

    const fs::path& dir() const { return dir_; }

    ~QaProgram() {
        if (pid_ > 0) {
            if (ready_) call("quit", R"({"discard":true})");
            int status = 0;
            waitpid(pid_, &status, 0);
        }
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

private:
    static std::unique_ptr<QaProgram>& slot() {
        static std::unique_ptr<QaProgram> program;
        return program;
    }

    QaProgram() {
        if (!std::getenv("DISPLAY")) {
            error_ = "no display: run under xvfb-run";
            return;
        }
        std::string pattern = (fs::temp_directory_path() / "cad-qa-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            error_ = "mkdtemp failed";
            return;
        }
        dir_ = pattern;  // mkdtemp makes it with mode 0700
        const fs::path program = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" / "korvex-cad";
        std::string a0 = program.string(), a1 = "--native-ui-qa", a2 = dir_.string();
        char* argv[] = {a0.data(), a1.data(), a2.data(), nullptr};
        if (posix_spawn(&pid_, a0.c_str(), nullptr, nullptr, argv, environ) != 0) {
            error_ = "cannot start " + a0;
            return;
        }
        const auto end = std::chrono::steady_clock::now() + 60s;
        std::error_code ec;
        while (!fs::exists(dir_ / "ready.json", ec)) {
            if (std::chrono::steady_clock::now() > end) {
                error_ = "no ready.json within a minute";
                return;
            }
            std::this_thread::sleep_for(10ms);
        }
        ready_ = true;
    }

    fs::path dir_;
    pid_t pid_ = -1;
    bool ready_ = false;
    std::string error_;
    std::uint64_t next_ = 1;
};

void BM_qa_ping_round_trip(benchmark::State& state) {
    QaProgram& qa = QaProgram::get();
    if (!qa.ok()) {
        state.SkipWithError(qa.error().c_str());
        return;
    }
    for (auto _ : state)
        if (!qa.call("ping", "{}")) state.SkipWithError("no answer");
}
BENCHMARK(BM_qa_ping_round_trip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);

void BM_qa_screenshot_round_trip(benchmark::State& state) {
    QaProgram& qa = QaProgram::get();
    if (!qa.ok()) {
        state.SkipWithError(qa.error().c_str());
        return;
    }
    for (auto _ : state) {
        if (!qa.call("screenshot", R"({"label":"bench"})")) state.SkipWithError("no answer");
        state.PauseTiming();
        for (const auto& e : fs::directory_iterator(qa.dir()))
            if (e.path().extension() == ".png") fs::remove(e.path());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_qa_screenshot_round_trip)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20)
    ->Teardown([](const benchmark::State&) { QaProgram::quit(); });

}  // namespace
