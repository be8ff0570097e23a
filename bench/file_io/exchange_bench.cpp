// The drawing exchange writers on the standard views of a real part: the 200 x 100 x 10 plate
// with 20 through holes of the geometry benchmarks, every edge rounded r1, projected with hidden
// lines by the kernel into front, top and right views plus an isometric one (about 5,000 straight
// pieces). The PDF and DXF writers
// alone must stay under 10 ms on that sheet; the export of a drawing page around it (composition,
// writing and the atomic file write) under 100 ms. The page holds the views as views too, with
// dimensions on their edges and a revision table, so that its composition does its real work.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "../geometry/holed_plate.h"
#include "../scratch_folder.h"
#include "drawing/drawing_ir.h"
#include "drawing/sheet_composer.h"
#include "file_io/dxf_export.h"
#include "file_io/pdf_export.h"
#include "geometry/occt/occt_kernel.h"

namespace {

using namespace cad;

// The four views, each hidden-line projection in its own place, as views and as the VISIBLE and
// HIDDEN lines the view code draws for them.
struct PlateViews {
    DrawingSheet sheet;
    std::vector<DrawingView> views;
};

PlateViews plate_views() {
    const auto kernel = new_occt_kernel();
    const ShapeHandle body = bench::holed_plate(*kernel);
    const IndexList edges = bench::all_edges(*kernel, body);
    const auto plate = kernel->fillet(body, edges, std::vector<double>(edges.size(), 1.0));
    if (!plate) return {};
    struct View {
        const char* name;
        HlrView view;
        Point2 at;
    };
    const double s = 1 / std::sqrt(3.0);
    const View views[] = {{"Front", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {20, 20}},
                          {"Top", {{0, 0, 0}, {1, 0, 0}, {0, 0, -1}}, {20, 60}},
                          {"Right", {{0, 0, 0}, {0, 1, 0}, {-1, 0, 0}}, {250, 20}},
                          {"Isometric", {{0, 0, 0}, {1, -1, 0}, {-s, s, -s}}, {420, 150}}};
    PlateViews out{DrawingSheet{{Layer{"HIDDEN", {}}, Layer{"VISIBLE", {}}}}, {}};
    for (const View& v : views) {
        const auto edges = kernel->hlr_project(*plate, v.view);
        if (!edges) return {};
        DrawingView& view = out.views.emplace_back();
        view.id = out.views.size();
        view.name = v.name;
        for (const HlrPolyline& edge : *edges) {
            drawing_entity::Polyline line;
            for (const Vec2& p : edge.points) line.points.push_back({v.at.x + p[0], v.at.y + p[1]});
            view.edges.push_back(ViewEdge{line.points, !edge.hidden, std::nullopt, std::nullopt});
            out.sheet.layers[edge.hidden ? 0 : 1].entities.push_back(std::move(line));
        }
    }
    return out;
}

// Straight pieces on the sheet: what the writer draws one by one.
std::size_t segments(const DrawingSheet& sheet) {
    std::size_t n = 0;
    for (const Layer& layer : sheet.layers)
        for (const DrawingEntity& e : layer.entities)
            if (const auto* p = std::get_if<drawing_entity::Polyline>(&e)) n += p->points.size() - 1;
    return n;
}

// `copies` plates one above the other: two give the ~5,000 pieces the targets are set for.
DrawingSheet sheet(std::int64_t copies) {
    static const DrawingSheet views = plate_views().sheet;
    DrawingSheet out = views;
    for (std::int64_t c = 1; c < copies; ++c)
        for (std::size_t l = 0; l < views.layers.size(); ++l)
            for (DrawingEntity e : views.layers[l].entities) {
                auto& line = std::get<drawing_entity::Polyline>(e);
                for (Point2& p : line.points) p.y += 300.0 * static_cast<double>(c);
                out.layers[l].entities.push_back(std::move(e));
            }
    return out;
}

TitleBlock texts();

// A page of `copies` plates: the sheet above, its views (the copies' views moved with them) with a
// horizontal dimension across the first edge of each and a revision table.
DrawingSheetPage plate_page(std::int64_t copies) {
    static const std::vector<DrawingView> views = plate_views().views;
    DrawingSheetPage page;
    page.format = SheetFormat::A3Portrait;
    // Smaller than the writer's run: the revision table beside the views needs the room.
    page.pdf_options = PdfPageOptions{std::nullopt, 0.35};
    page.sheet = sheet(copies);
    page.title_block = texts();
    page.revision_table = {RevisionRow{"A", "First issue", "2026-12-29", "Bench"}};
    for (std::int64_t c = 0; c < copies; ++c) {
        for (DrawingView view : views) {
            view.id += static_cast<ViewId>(c) * views.size();
            for (ViewEdge& edge : view.edges)
                for (Point2& p : edge.points) p.y += 300.0 * static_cast<double>(c);
            if (!view.edges.empty() && view.edges[0].points.size() >= 2)
                page.dimensions.push_back(Dimension{dimension_kind::Horizontal{{view.id, 0, 0}, {view.id, 0, 1}}, 8});
            page.views.push_back(std::move(view));
        }
    }
    return page;
}

TitleBlock texts() { return title_block_from_texts("Plate", "PL-20", "Bench", "2026-12-29", "1:1"); }

void BM_PdfWriteStandardViews(benchmark::State& state) {
    const DrawingSheet views = sheet(state.range(0));
    if (views.layers.empty()) return state.SkipWithError("the plate did not build");
    for (auto _ : state) {
        auto pdf = pdf_with_title_block(views, texts(), PdfPageOptions{SheetFormat::A3Portrait, 0.5});
        if (!pdf) return state.SkipWithError(pdf.error().to_string().c_str());
        benchmark::DoNotOptimize(pdf);
    }
    state.counters["segments"] = static_cast<double>(segments(views));
}

void BM_ComposeStandardViewsPage(benchmark::State& state) {
    const DrawingSheetPage page = plate_page(state.range(0));
    if (page.sheet.layers.empty()) return state.SkipWithError("the plate did not build");
    for (auto _ : state) {
        auto composed = compose_sheet(page);
        if (!composed) return state.SkipWithError(composed.error().to_string().c_str());
        benchmark::DoNotOptimize(composed);
    }
    state.counters["segments"] = static_cast<double>(segments(page.sheet));
}

void BM_PdfExportAndSaveDrawing(benchmark::State& state) {
    DrawingDocument drawing;
    drawing.sheets = {plate_page(state.range(0))};
    if (drawing.sheets[0].sheet.layers.empty()) return state.SkipWithError("the plate did not build");
    const bench::ScratchFolder folder("korvex-exchange-bench");
    if (folder.path().empty()) return state.SkipWithError("no scratch folder");
    const auto target = folder.path() / "plate.pdf";
    for (auto _ : state) {
        auto saved = save_drawing_pdf(drawing, target);
        if (!saved) return state.SkipWithError(saved.error().to_string().c_str());
    }
    state.counters["segments"] = static_cast<double>(segments(drawing.sheets[0].sheet));
}

void BM_DxfWriteStandardViews(benchmark::State& state) {
    const DrawingSheet views = sheet(state.range(0));
    if (views.layers.empty()) return state.SkipWithError("the plate did not build");
    for (auto _ : state) {
        auto dxf = drawing_dxf_text(views, "plate.dxf");
        if (!dxf) return state.SkipWithError(dxf.error().to_string().c_str());
        benchmark::DoNotOptimize(dxf);
    }
    state.counters["segments"] = static_cast<double>(segments(views));
}

void BM_DxfExportAndSaveDrawing(benchmark::State& state) {
    DrawingDocument drawing;
    drawing.sheets = {plate_page(state.range(0))};
    if (drawing.sheets[0].sheet.layers.empty()) return state.SkipWithError("the plate did not build");
    const bench::ScratchFolder folder("korvex-exchange-bench");
    if (folder.path().empty()) return state.SkipWithError("no scratch folder");
    const auto target = folder.path() / "plate.dxf";
    for (auto _ : state) {
        auto saved = compose_and_export_dxf(drawing, target);
        if (!saved) return state.SkipWithError(saved.error().to_string().c_str());
    }
    state.counters["segments"] = static_cast<double>(segments(drawing.sheets[0].sheet));
}

BENCHMARK(BM_PdfWriteStandardViews)->ArgName("plates")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeStandardViewsPage)->ArgName("plates")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfExportAndSaveDrawing)->ArgName("plates")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DxfWriteStandardViews)->ArgName("plates")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DxfExportAndSaveDrawing)->ArgName("plates")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
