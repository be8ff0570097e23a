// One frame of the Split Line page's projection section in a part of 100 closed sketches, each
// offered as a "Use" button, drawn headless with the accessibility table off as in ordinary
// frames. Every frame lists the part's closed sketches again; the contours themselves come from
// the per-revision profile cache.
//
//   build/bench/bench_ui --benchmark_filter=BM_option_sections_frame
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <imgui.h>

#include "bench_app_state.h"
#include "document/history.h"
#include "sketch/builders.h"
#include "ui/kit/font_setup.h"
#include "ui/kit/test_context.h"
#include "ui/part/core/feature_kind_page.h"
#include "ui/part/create_page.h"
#include "ui/part/page_openers.h"

namespace {

using namespace cad;
using namespace cad::ui;

void BM_option_sections_frame(benchmark::State& state) {
    AppState app = bench_app_state();
    const int sketches = static_cast<int>(state.range(0));
    SketchId first;
    for (int i = 0; i < sketches; ++i) {
        sketch::Sketch s = sketch::new_sketch();
        sketch::add_corner_rectangle(s, {0, 0}, {10.0 + i, 5});
        const SketchId id = add_sketch(
            app.active_session().part,
            SketchNode{fmt::format("Sketch{}", i + 1), std::move(s), plane_ref::Reference{RefPlane::XY}, true});
        if (i == 0) first = id;
    }
    FeatureDef def = SplitLine{.body = {}, .faces = {}, .mode = split_line_mode::Projection{first, {0, 0, 1}}};
    TestUi ui(false);
    install_fonts(ui.ctx());
    bool changed = false;
    const auto frame = [&] {
        ui.frame([&](UiContext& ctx) {
            ImGui::SetNextWindowSize(ImVec2(260, 800));
            ImGui::Begin("page");
            // The new Split Line page's section, drawn through its page object as the page does.
            KindPageFrame section(def, std::nullopt, insertion_index(app.active_session().part));
            record_kind_page(def)->sections(ctx, PartContext{app}, section);
            changed = section.changed || changed;
            ImGui::End();
        });
    };
    frame();
    for (auto _ : state) frame();
    if (changed) state.SkipWithError("a frame without input changed the definition");
}
BENCHMARK(BM_option_sections_frame)->ArgName("sketches")->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
