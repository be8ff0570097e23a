// One test-mode answer as a command ends: the summary of the application read, the answer made
// into text and written into the commands folder as a new file renamed over the answer. The
// ping round trip through a real window is this plus up to two frames; the window's part is
// measured end to end, not here.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "geometry/null_kernel.h"
#include "ui/qa/native_qa_channel.h"
#include "ui/state/app_state.h"

namespace {

using namespace cad;

void BM_qa_answer_write(benchmark::State& st) {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvex-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        st.SkipWithError("no temporary folder");
        return;
    }
    const std::filesystem::path dir = pattern;
    ui::WorkerServices services;
    services.kernel = std::make_shared<NullKernel>();
    ui::AppState state = ui::new_app_state(std::move(services), (dir / "appdata").string());
    auto channel = ui::qa_open_channel(dir, ui::QaReadyInfo{"0123abcd", "opencascade", "bench"}, false);
    if (!channel) {
        st.SkipWithError(channel.error().c_str());
        return;
    }
    if (!ui::qa_answer_text(ui::QaAnswer{})) {
        st.SkipWithError("the answer writer is not in this build");
        return;
    }
    std::vector<std::chrono::nanoseconds> samples(40, std::chrono::microseconds(16'667));
    std::uint64_t sequence = 0;
    for (auto _ : st) {
        ui::QaAnswer answer = ui::qa_answer_summary(state);
        answer.sequence = ++sequence % 64 + 1;
        answer.verb = "ping";
        answer.ok = true;
        answer.frame_timing = ui::qa_frame_timing(samples);
        answer.window = {1440, 900, 1};
        ui::qa_write_response(*channel, answer);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_qa_answer_write)->Unit(benchmark::kMicrosecond);

}  // namespace
