// Drawing mode's per-frame undo work on a sheet of 10,000 entities: the snapshot taken before
// the frame's edits and its record as one undo step after an edit
// (`BM_drawing_undo_snapshot/entities:10000`, to stay under 2 ms), and the same on a frame that
// changed nothing, where the record is only the comparison (`BM_drawing_idle_frame/entities:10000`);
// and one frame of panning that sheet, its composition cached: the middle-button step, the
// cache's comparison and the whole picture painted into a toolkit draw list
// (`BM_drawing_pan_frame/entities:10000`, to stay under 16 ms).

#include <benchmark/benchmark.h>

#include <string>
#include <utility>

#include <imgui.h>

#include "drawing/drawing_sheets.h"
#include "ui/drawing/core/drawing_tab_files.h"
#include "ui/drawing/core/drawing_working_copy.h"
#include "ui/drawing/drawing_sheet_canvas.h"
#include "ui/kit/draw_list_painter.h"
#include "ui/kit/font_setup.h"
#include "ui/kit/test_context.h"

namespace cad::ui {
namespace {

// Five layers of lines, arcs, circles, eight-point polylines and short texts, beside ten views
// of forty edges each.
DrawingModeState sheet_of(std::int64_t entities) {
    DrawingDocument d = new_drawing_document();
    DrawingSheetPage& page = d.sheets[0];
    const char* names[] = {"VISIBLE", "HIDDEN", "CENTER", "DIMENSIONS", "NOTES"};
    for (const char* name : names) page.sheet.layers.push_back(Layer{name, {}});
    for (std::int64_t i = 0; i < entities; ++i) {
        const double x = static_cast<double>(i % 100) * 2.5;
        const double y = static_cast<double>(i / 100) * 2.0;
        auto& layer = page.sheet.layers[static_cast<std::size_t>(i % 5)].entities;
        switch (i % 5) {
            case 0: layer.push_back(drawing_entity::Line{{x, y}, {x + 2, y + 1}}); break;
            case 1: layer.push_back(drawing_entity::Arc{{x, y}, 1.5, 0.0, 1.2, false}); break;
            case 2: layer.push_back(drawing_entity::Circle{{x, y}, 0.75}); break;
            case 3: {
                drawing_entity::Polyline p;
                for (int k = 0; k < 8; ++k) p.points.push_back({x + k * 0.25, y + (k % 2) * 0.5});
                layer.push_back(std::move(p));
                break;
            }
            default: layer.push_back(drawing_entity::Text{{x, y}, "R" + std::to_string(i), 2.5, 0.0}); break;
        }
    }
    for (ViewId v = 1; v <= 10; ++v) {
        DrawingView view;
        view.id = v;
        view.name = "View" + std::to_string(v);
        for (int e = 0; e < 40; ++e) {
            ViewEdge edge;
            edge.points = {{e * 1.0, 0.0}, {e * 1.0, 10.0}, {e + 0.5, 12.0}};
            edge.visible = e % 3 != 0;
            view.edges.push_back(std::move(edge));
        }
        page.views.push_back(std::move(view));
    }
    auto state = drawing_mode_from_document(std::move(d));
    return std::move(*state);
}

void BM_drawing_undo_snapshot(benchmark::State& bench) {
    DrawingModeState state = sheet_of(bench.range(0));
    double x = 0;
    for (auto _ : bench) {
        DrawingDocument before = collect_drawing_sheets(state);
        state.working.views[0].edges[0].points[0].x = (x += 1.0);
        benchmark::DoNotOptimize(record_sheets_undo(state, std::move(before)));
    }
}
BENCHMARK(BM_drawing_undo_snapshot)->ArgName("entities")->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_drawing_idle_frame(benchmark::State& bench) {
    DrawingModeState state = sheet_of(bench.range(0));
    for (auto _ : bench) {
        DrawingDocument before = collect_drawing_sheets(state);
        benchmark::DoNotOptimize(record_sheets_undo(state, std::move(before)));
    }
}
BENCHMARK(BM_drawing_idle_frame)->ArgName("entities")->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_drawing_pan_frame(benchmark::State& bench) {
    DrawingModeState state = sheet_of(bench.range(0));
    TestUi ui(false, {1920, 1080});
    install_fonts(ui.ctx());
    const Rect canvas{{0, 60}, {1876, 1080}};
    const SheetPalette palette = sheet_palette(false);
    SheetCanvasCache cache;
    std::size_t vertices = 0;
    auto frame = [&](UiContext& ctx) {
        CanvasNavigationInput input;
        input.middle_dragging = true;
        input.pointer_delta = {3, -2};
        apply_canvas_navigation(state, canvas, input);
        const CanvasSheetPicture& picture = cache.picture(state);
        DrawListPainter painter(ctx, ImGui::GetForegroundDrawList());
        const CanvasView view{{state.canvas_pan_x, state.canvas_pan_y}, state.canvas_zoom};
        paint_sheet_canvas(painter, canvas, picture, view, palette, sheet_fonts_available(ctx.fonts()));
        paint_canvas_message(painter, canvas, picture, palette);
        vertices = static_cast<std::size_t>(ImGui::GetForegroundDrawList()->VtxBuffer.Size);
    };
    // Two frames first: the fonts are baked after the frame that asks for them.
    ui.frame(frame);
    ui.frame(frame);
    for (auto _ : bench) ui.frame(frame);
    bench.counters["compositions"] = static_cast<double>(cache.compositions());
    bench.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_drawing_pan_frame)->ArgName("entities")->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cad::ui
