// Undo and redo of one edit on a 200-feature part through the Edit commands, with everything the
// commands repair around the step (selection, preview, rebuild request), beside the bare history
// moves they are made of. Each iteration undoes the edit and redoes it.

#include <benchmark/benchmark.h>

#include <string>

#include "bench_app_state.h"
#include "document/history.h"
#include "document/part_edits.h"
#include "document/undo.h"
#include "ui/commands/undo_redo.h"

namespace cad::ui {
namespace {

FeatureDef boss_on(const SketchId& sketch) {
    ExtrudeBoss boss;
    boss.sketch = sketch;
    boss.distance = 5;
    return boss;
}

// Each feature a datum plane on the one before it, with a sketch every ten features.
void fill_part(Document& doc, std::int64_t features) {
    FeatureId previous = insert_feature_node(doc, "Base", ExtrudeBoss{});
    for (std::int64_t i = 1; i < features; ++i) {
        if (i % 10 == 0) {
            const SketchId s = add_sketch(doc, SketchNode{"Sketch" + std::to_string(i), new_sketch_for_node(),
                                                          plane_ref::Reference{RefPlane::XY}, true});
            previous = insert_feature_node(doc, "Boss" + std::to_string(i), boss_on(s));
        } else {
            previous =
                insert_feature_node(doc, "Plane" + std::to_string(i), ReferencePlane{plane_ref::Datum{previous}});
        }
    }
}

void BM_undo_redo_command(benchmark::State& state) {
    AppState app = bench_app_state();
    fill_part(app.active_session().part, state.range(0));
    undo_rename_feature(app.active_session().part_history(), app.active_session().part,
                        app.active_session().part.features[100].id, "Renamed");
    app.active_session().selection = {SelectionItem::feature(app.active_session().part.features[100].id)};
    for (auto _ : state) {
        cmd_undo(app);
        cmd_redo(app);
        benchmark::DoNotOptimize(app.active_session().part.features[100].name);
    }
    if (app.active_session().part.features[100].name != "Renamed") state.SkipWithError("the edit did not come back");
}
BENCHMARK(BM_undo_redo_command)->ArgName("features")->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_undo_redo_history(benchmark::State& state) {
    Document doc = new_part_document("Bench");
    fill_part(doc, state.range(0));
    PartUndoStack stack;
    undo_rename_feature(stack, doc, doc.features[100].id, "Renamed");
    for (auto _ : state) {
        undo(stack, doc);
        redo(stack, doc);
        benchmark::DoNotOptimize(doc.features[100].name);
    }
}
BENCHMARK(BM_undo_redo_history)->ArgName("features")->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cad::ui
