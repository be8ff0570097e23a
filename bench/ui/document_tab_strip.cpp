// One headless frame holding only the document tab strip with 20 open parts, half of them files
// of the same name in different folders: the entries and labels are made again from the sessions,
// and every tab is laid out, painted and described to the accessibility table.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_app_state.h"
#include "ui/kit/font_setup.h"
#include "ui/kit/test_context.h"
#include "ui/shell/document_tab_strip.h"
#include "ui/state/document_tabs.h"

namespace cad::ui {
namespace {

void BM_document_tab_strip(benchmark::State& bench) {
    AppState state = bench_app_state();
    for (int i = 1; i < 20; ++i) {
        std::optional<std::filesystem::path> path;
        if (i % 2 == 0) path = "/work/folder" + std::to_string(i) + "/bracket.cadpart";
        push_session_tab(state, new_part_document("Part" + std::to_string(i + 1)), EditorMode::Part, std::nullopt,
                         path);
    }
    TestUi ui(true, {1440, 900});
    install_fonts(ui.ctx());
    auto body = [&](UiContext& ctx) {
        PanelLayout layout(Rect{{0, 0}, {1440, 900}});
        document_tab_strip(ctx, state, layout);
    };
    ui.frame(body);
    for (auto _ : bench) ui.frame(body);
}
BENCHMARK(BM_document_tab_strip)->Name("BM_document_tab_strip/tabs:20");

}  // namespace
}  // namespace cad::ui
