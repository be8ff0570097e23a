// The engineering page of a busy drawing: about 5,000 short view edges and a hundred texts
// scaled onto A3 paper, placed clear of the blocks and framed with the title, tolerance and
// revision blocks (the composition behind every engineering PDF and DXF export). Two sizes: a
// drawing that the largest free rectangle holds, and one large enough that only the later
// placement stages find room beside the blocks.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "drawing/engineering_page.h"

namespace {

using namespace cad;

// `edges` polylines of four points scattered over a span x 0.5 span model box, leaving its
// lower right corner empty as a drawing of views on a grid does.
DrawingSheetPage busy_page(std::int64_t edges, double span) {
    DrawingSheetPage page;
    page.format = SheetFormat::A3Landscape;
    page.format_style = SheetFormatStyle::Engineering;
    page.pdf_options.scale = 1;
    page.title_block = title_block_from_texts("Works", "Bracket", "Bench", "2026-12-29", "1:1");
    page.title_block.drawing_number = "DWG-0042";
    page.revision_table = {{"A", "First issue", "2026-01-05", "JS"}, {"B", "Hole moved", "2026-03-02", "KL"}};
    Layer visible{"VISIBLE", {}}, notes{"NOTES", {}};
    for (std::int64_t i = 0; i < edges; ++i) {
        const double x = static_cast<double>(i * 37 % 1000) / 1000 * (span - 4);
        const double y = static_cast<double>(i * 53 % 997) / 997 * (span / 2 - 4);
        if (x > span / 2 && y < span / 5) continue;
        visible.entities.push_back(
            drawing_entity::Polyline{{{x, y}, {x + 2, y}, {x + 3, y + 1}, {x + 3, y + 3}}, false, std::nullopt, {}});
        if (i % 50 == 0) notes.entities.push_back(drawing_entity::Text{{x, y}, "R1", 2.5, 0, TextRole::Dimension});
    }
    page.sheet.layers = {visible, notes};
    return page;
}

void BM_EngineeringSheet(benchmark::State& state) {
    const DrawingSheetPage page = busy_page(state.range(0), static_cast<double>(state.range(1)));
    for (auto _ : state) {
        auto sheet = engineering_sheet(page, 1, 1);
        if (!sheet) return state.SkipWithError(sheet.error().to_string().c_str());
        if (sheet->warning) return state.SkipWithError(sheet->warning->c_str());
        benchmark::DoNotOptimize(sheet);
    }
}

BENCHMARK(BM_EngineeringSheet)
    ->ArgNames({"edges", "span_mm"})
    ->Args({5000, 200})
    ->Args({5000, 380})
    ->Unit(benchmark::kMillisecond);

}  // namespace
