// A large drawing on disk: ten sheets of about 5 MB of file text each, 200,000 projected edge
// polylines in all, every sheet drawn from one part file. Measures the save (relative paths, the
// text, the read-back that proves it, the atomic write), the load (bounded read, every check
// after reading, absolute paths) and the staleness check of every sheet against its part; the
// save and the load report bytes of file text per second.

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "../scratch_folder.h"
#include "document/document.h"
#include "drawing/drawing_sheets.h"
#include "file_io/drawing_file.h"
#include "file_io/drawing_sources.h"
#include "file_io/part_file.h"
#include "platform/atomic_file.h"

namespace {

using namespace cad;

constexpr int kSheets = 10;
constexpr int kEdgesPerSheet = 20000;
constexpr int kPointsPerEdge = 2;

// Sheet coordinates to a thousandth of a millimetre.
double coordinate(int sheet, int edge, int point, double phase) {
    return std::round(1000 * (100.0 * std::sin(0.001 * edge + phase) + 0.37 * point + 0.01 * sheet)) / 1000;
}

DrawingDocument large_drawing(const DrawingSource& source) {
    DrawingDocument d = new_drawing_document();
    d.sheets.clear();
    for (int s = 0; s < kSheets; ++s) {
        DrawingSheetPage page = new_drawing_document().sheets[0];
        page.name = "Sheet" + std::to_string(s + 1);
        page.title_block = default_model_title_block();
        page.source = source;
        DrawingView view{.id = 1, .name = "Front", .scale = 1};
        view.edges.reserve(kEdgesPerSheet);
        for (int e = 0; e < kEdgesPerSheet; ++e) {
            ViewEdge edge{.visible = e % 4 != 0, .source_edge_id = static_cast<std::uint64_t>(e)};
            for (int p = 0; p < kPointsPerEdge; ++p) {
                edge.points.push_back({coordinate(s, e, p, 0.0), coordinate(s, e, p, 1.3)});
            }
            view.edges.push_back(std::move(edge));
        }
        page.views.push_back(std::move(view));
        d.sheets.push_back(std::move(page));
    }
    return d;
}

// The file text of the drawing, then the atomic write: the work of a save.
std::expected<void, CadError> write_drawing(const DrawingDocument& drawing, const std::filesystem::path& path) {
    auto text = prepare_drawing_for_save(drawing, path);
    if (!text) return std::unexpected(std::move(text.error()));
    return write_file_atomically(*text, path);
}

// A part file, a drawing of it and the drawing saved beside it.
struct Workload {
    bench::ScratchFolder folder{"drawing-bench"};
    std::filesystem::path part_path = folder.path() / "block.cadpart";
    std::filesystem::path drawing_path = folder.path() / "block.caddraw";
    DrawingDocument drawing;
    std::size_t bytes = 0;

    Workload() {
        const Document part = new_part_document("Block");
        (void)save_part_file(part, part_path);
        drawing = large_drawing(*make_drawing_source(part, part_path));
        (void)write_drawing(drawing, drawing_path);
        bytes = std::filesystem::file_size(drawing_path);
    }
};

Workload& workload() {
    static Workload w;
    return w;
}

void BM_save_drawing(benchmark::State& state) {
    Workload& w = workload();
    for (auto _ : state) {
        auto saved = write_drawing(w.drawing, w.drawing_path);
        if (!saved) state.SkipWithError(saved.error().to_string().c_str());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(w.bytes * state.iterations()));
    state.counters["MB"] = static_cast<double>(w.bytes) / 1e6;
}
BENCHMARK(BM_save_drawing)->Name("BM_save_drawing/sheets:10/edges:200000")->Unit(benchmark::kMillisecond);

void BM_load_drawing(benchmark::State& state) {
    Workload& w = workload();
    for (auto _ : state) {
        auto loaded = load_drawing_file(w.drawing_path);
        if (!loaded) state.SkipWithError(loaded.error().to_string().c_str());
        benchmark::DoNotOptimize(loaded);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(w.bytes * state.iterations()));
}
BENCHMARK(BM_load_drawing)->Name("BM_load_drawing/sheets:10/edges:200000")->Unit(benchmark::kMillisecond);

void BM_mark_stale(benchmark::State& state) {
    Workload& w = workload();
    for (auto _ : state) {
        DrawingDocument& d = w.drawing;
        const std::size_t flagged = mark_stale_drawing_sheets(d, w.drawing_path);
        if (flagged != 0) state.SkipWithError("a current sheet was flagged");
    }
}
BENCHMARK(BM_mark_stale)->Name("BM_mark_stale/sheets:10")->Unit(benchmark::kMillisecond);

}  // namespace
