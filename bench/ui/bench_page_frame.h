#pragma once
// The loop the side-panel page benchmarks share: the page drawn in a 300 x 900 window of a real
// toolkit frame, two frames to settle (lists built, previews asked), then timed frames, with the
// kernel calls the timed frames made as the counter "kernel_calls".
#include <benchmark/benchmark.h>
#include <imgui.h>

#include "support/counting_kernel.h"
#include "ui/kit/context.h"
#include "ui/kit/font_setup.h"
#include "ui/kit/test_context.h"

namespace cad::ui {

template <class Page>
void time_page_frames(benchmark::State& bench, const test::CountingKernel& kernel, Page page) {
    TestUi ui(false, {1440, 900});
    install_fonts(ui.ctx());
    auto body = [&](UiContext& ctx) {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(300, 900));
        ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoDecoration);
        page(ctx);
        ImGui::End();
    };
    ui.frame(body);
    ui.frame(body);
    const std::size_t calls = kernel.total_calls();
    for (auto _ : bench) ui.frame(body);
    bench.counters["kernel_calls"] = static_cast<double>(kernel.total_calls() - calls);
}

}  // namespace cad::ui
