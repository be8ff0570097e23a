// What gathering the component tree's rows costs, as the assembly panel does each frame: the
// instance label and suffix, the constraint mark, visibility, the sub-assembly and unsaved-tab
// tests and the load errors of every component. Every tenth name repeats, so the instance labels
// have namesakes to count; a tenth of the components carries a load error.

#include <benchmark/benchmark.h>

#include <string>

#include "bench_app_state.h"
#include "ui/assembly/component_tree.h"
#include "ui/assembly/core/assembly_tab_state.h"

namespace cad::ui {
namespace {

AppState bench_state(std::size_t components) {
    AppState app = bench_app_state();
    app.active_session().editor_mode = EditorMode::Assembly;
    for (std::size_t i = 0; i < components; ++i) {
        const ComponentId id =
            new_component_instance(app.active_session().assembly(), "Part", RelativePath{"parts/part.cadpart"});
        find_component(app.active_session().assembly(), id)->name =
            i % 10 == 0 ? std::string("Bolt") : "Part" + std::to_string(i);
        if (i % 10 == 3)
            assembly_tab_state(app.active_session())
                .component_errors.push_back({"parts/part.cadpart", "file not found", id});
    }
    return app;
}

void BM_component_tree_facts(benchmark::State& s) {
    const AppState app = bench_state(static_cast<std::size_t>(s.range(0)));
    for (auto _ : s) benchmark::DoNotOptimize(component_tree_facts(app));
}
BENCHMARK(BM_component_tree_facts)->ArgName("components")->Arg(100)->Arg(500);

}  // namespace
}  // namespace cad::ui
