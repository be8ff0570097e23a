// The test mode as its driver sees it: the real program on a private folder, a command file
// renamed into place and the wall time until its answer exists. A ping measures the command loop
// itself (found, run, answered on the next frames); a screenshot adds the window's capture of a
// 1440 x 900 frame and its PNG file. Needs a display (run under xvfb-run on a machine without one).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "../scratch_folder.h"
#include "../test_mode_program.h"

namespace {
namespace fs = std::filesystem;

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
    bool ok() const { return error_.empty() && program_ && program_->ok(); }
    const std::string& error() const { return error_.empty() && program_ ? program_->error() : error_; }

    // Writes the next command aside, renames it into place and waits for its answer.
    bool call(const std::string& verb, const std::string& args_json) {
        return program_ && program_->call(verb, args_json, std::chrono::seconds(30)).has_value();
    }

    const fs::path& dir() const { return scratch_.path(); }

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
        if (scratch_.path().empty()) {
            error_ = "no scratch folder";
            return;
        }
        program_.emplace(scratch_.path(), cad::bench::TestModeProgram::Options{});
    }

    cad::bench::ScratchFolder scratch_{"cad-qa-bench"};  // declared first: it goes after the program quits
    std::optional<cad::bench::TestModeProgram> program_;
    std::string error_;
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
