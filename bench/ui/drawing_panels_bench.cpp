// The drawing panels that run every frame in drawing mode, each in one headless frame, on a
// drawing of 3 sheets whose active sheet holds 4 views of 50 edges and 100 dimensions: the
// drawing tree (`BM_drawing_tree/dimensions:100`), the properties panel with dimension 1 selected,
// its measured value, fit line and sheet choosers (`BM_drawing_properties_panel/dimensions:100`)
// and the status bar with the sheet's counts (`BM_drawing_status_bar/dimensions:100`). Each is to
// stay under 2 ms per frame.

#include <benchmark/benchmark.h>

#include <string>
#include <utility>

#include "bench_app_state.h"
#include "drawing/drawing_sheets.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/core/drawing_working_copy.h"
#include "ui/drawing/drawing_properties_panel.h"
#include "ui/drawing/drawing_tree.h"
#include "ui/kit/font_setup.h"
#include "ui/kit/test_context.h"
#include "ui/shell/status_bar.h"

namespace cad::ui {
namespace {

// Three sheets; on the first, four views of 50 straight edges each and `dimensions` linear
// dimensions between the ends of their edges, a few notes.
AppState drawing_state(std::int64_t dimensions) {
    DrawingDocument d = new_drawing_document();
    d.sheets[0].name = "Sheet1";
    DrawingSheetPage& page = d.sheets[0];
    for (ViewId v = 1; v <= 4; ++v) {
        DrawingView view{.id = v, .name = "View" + std::to_string(v), .scale = 1};
        const double x0 = static_cast<double>(v) * 60.0;
        for (int e = 0; e < 50; ++e) {
            ViewEdge edge;
            edge.points = {{x0, e * 2.0}, {x0 + 40.0, e * 2.0 + 1.0}};
            edge.visible = e % 4 != 0;
            view.edges.push_back(std::move(edge));
        }
        push_view(page.views, std::move(view));
    }
    for (std::int64_t i = 0; i < dimensions; ++i) {
        Dimension dim;
        const ViewId view = static_cast<ViewId>(i % 4) + 1;
        const auto edge = static_cast<std::uint64_t>(i % 50);
        dim.kind = dimension_kind::Linear{{view, edge, 0}, {view, edge, 1}};
        dim.offset = 6;
        page.dimensions.push_back(std::move(dim));
    }
    for (int i = 0; i < 5; ++i)
        page.annotations.annotations.push_back(
            drawing_annotation::Note{{20.0 + i * 10, 180}, "NOTE " + std::to_string(i), 3.5, 0, {}, {}});
    for (const char* name : {"Sheet2", "Sheet3"}) {
        DrawingSheetPage sheet = new_drawing_document().sheets[0];
        sheet.name = name;
        d.sheets.push_back(std::move(sheet));
    }

    AppState state = bench_app_state();
    auto mode = drawing_mode_from_document(std::move(d));
    drawing_mode_state(state.active_session()) = std::move(*mode);
    state.active_session().editor_mode = EditorMode::Drawing;
    drawing_mode_state(state.active_session()).selected_dimension = 0;
    return state;
}

template <class Body>
void run_frames(benchmark::State& bench, Body body) {
    TestUi ui(false, {1440, 900});
    install_fonts(ui.ctx());
    // Two frames first: the fonts are baked after the frame that asks for them.
    ui.frame(body);
    ui.frame(body);
    for (auto _ : bench) ui.frame(body);
}

void BM_drawing_tree(benchmark::State& bench) {
    AppState state = drawing_state(bench.range(0));
    run_frames(bench, [&](UiContext& ctx) { drawing_tree(ctx, state); });
}
BENCHMARK(BM_drawing_tree)->ArgName("dimensions")->Arg(100)->Unit(benchmark::kMillisecond);

void BM_drawing_properties_panel(benchmark::State& bench) {
    AppState state = drawing_state(bench.range(0));
    run_frames(bench, [&](UiContext& ctx) { drawing_properties_panel(ctx, DrawingContext{state}); });
}
BENCHMARK(BM_drawing_properties_panel)->ArgName("dimensions")->Arg(100)->Unit(benchmark::kMillisecond);

void BM_drawing_status_bar(benchmark::State& bench) {
    AppState state = drawing_state(bench.range(0));
    const SteadyTime now = std::chrono::steady_clock::now();
    run_frames(bench, [&](UiContext& ctx) {
        PanelLayout layout(Rect{{0, 0}, {1440, 900}});
        show_status_bar(ctx, state, layout, now);
    });
}
BENCHMARK(BM_drawing_status_bar)->ArgName("dimensions")->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cad::ui
