// The evaluation of a part's extrudes without the rebuild around it: a 200 x 200 plate, then
// 100 features alternating a small blind boss on its top and a through-all hole, each built on
// the body the one before produced. Beside it, the same kernel operations called directly on
// prepared profiles, so the difference is the evaluation's own cost (sketch placement, profile
// extraction, end conditions, releases).

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/document.h"
#include "document/history.h"
#include "document/rebuild.h"
#include "document/rebuild_records.h"
#include "document/rebuild_waves.h"
#include "features/evaluator.h"
#include "features/extrude_eval.h"
#include "geometry/occt/occt_kernel.h"
#include "sketch/builders.h"
#include "sketch/sketch.h"

namespace cad {
namespace {

PlaneRef raised(double z) {
    return plane_ref::Offset{.base = Box<PlaneRef>(PlaneRef(plane_ref::Reference{RefPlane::XY})), .distance = z};
}

SketchId add_sketch(Document& doc, PlaneRef plane, sketch::Sketch sketch) {
    const SketchId id = SketchId::new_id();
    doc.sketches.emplace(
        id, SketchNode{.name = "Sketch", .sketch = std::move(sketch), .plane = std::move(plane), .visible = false});
    return id;
}

// The plate and `count` features on a 10 x 10 grid of 20 mm cells: even cells a 8 x 8 boss
// 5 high, odd cells a hole of radius 3 through everything.
Document extrude_part(int count) {
    Document doc = new_part_document("Plate");
    sketch::Sketch plate = sketch::new_sketch();
    sketch::add_corner_rectangle(plate, {0, 0}, {200, 200});
    insert_feature_node(
        doc, "Plate",
        ExtrudeBoss{.sketch = add_sketch(doc, PlaneRef(plane_ref::Reference{RefPlane::XY}), plate), .distance = 10});
    for (int i = 0; i < count; ++i) {
        const double cx = 10 + 20 * (i % 10);
        const double cy = 10 + 20 * (i / 10 % 10);
        sketch::Sketch s = sketch::new_sketch();
        if (i % 2 == 0) {
            sketch::add_corner_rectangle(s, {cx - 4, cy - 4}, {cx + 4, cy + 4});
            insert_feature_node(doc, "Boss", ExtrudeBoss{.sketch = add_sketch(doc, raised(10), s), .distance = 5});
        } else {
            s.entities.emplace(SketchEntityId::new_id(), sketch::Entity{.geo = sketch::Circle{{cx, cy}, 3}});
            insert_feature_node(
                doc, "Hole", ExtrudeCut{.sketch = add_sketch(doc, raised(10), s), .distance = 1, .through_all = true});
        }
    }
    return doc;
}

void BM_extrude_evaluation(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::shared_ptr<GeometryKernel> kernel = new_occt_kernel();
    const Document doc = extrude_part(count);
    const FeatureOutcomes outcomes;
    for (auto _ : state) {
        std::optional<ShapeHandle> body;
        for (const FeatureNode& node : doc.features) {
            const FeatureBuildContext context{body, *kernel, doc, outcomes};
            FeatureBuildResult result = std::holds_alternative<ExtrudeBoss>(node.def)
                                            ? extrude_boss_feature(context, node, std::get<ExtrudeBoss>(node.def))
                                            : extrude_cut_feature(context, node, std::get<ExtrudeCut>(node.def));
            if (!result || !result->body) {
                const std::string why = result ? "no body" : result.error().to_string();
                state.SkipWithError(why.c_str());
                break;
            }
            if (body) kernel->release_shape(*body);
            body = result->body;
        }
        if (body) kernel->release_shape(*body);
    }
    state.SetItemsProcessed(state.iterations() * (count + 1));
}
BENCHMARK(BM_extrude_evaluation)->ArgName("features")->Arg(100)->Unit(benchmark::kMillisecond);

// The kernel calls the evaluation makes for the same part, on profiles prepared once.
void BM_extrude_kernel_calls(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::shared_ptr<GeometryKernel> kernel = new_occt_kernel();
    const Document doc = extrude_part(count);
    const FeatureOutcomes outcomes;
    std::vector<Profile> profiles;
    for (const FeatureNode& node : doc.features) {
        const FeatureBuildContext context{std::nullopt, *kernel, doc, outcomes};
        const SketchId& sketch = std::holds_alternative<ExtrudeBoss>(node.def) ? std::get<ExtrudeBoss>(node.def).sketch
                                                                               : std::get<ExtrudeCut>(node.def).sketch;
        profiles.push_back(*extrude_profile(context, sketch, std::nullopt));
    }
    for (auto _ : state) {
        std::optional<ShapeHandle> body;
        for (std::size_t i = 0; i < doc.features.size(); ++i) {
            const bool boss = std::holds_alternative<ExtrudeBoss>(doc.features[i].def);
            ExtrudeParams params{boss ? std::get<ExtrudeBoss>(doc.features[i].def).distance : 0, false, !boss};
            if (!boss) params.distance = *through_all_depth(*kernel, *body, profiles[i].plane.origin);
            const ShapeHandle tool = *kernel->extrude(profiles[i], params);
            if (!body) {
                body = tool;
                continue;
            }
            if (boss) benchmark::DoNotOptimize(kernel->solid_count(*body));
            auto result = kernel->boolean_with_report(*body, tool, boss ? BooleanOp::Union : BooleanOp::Cut);
            kernel->release_shape(tool);
            if (!result) {
                const std::string why = result.error().to_string();
                state.SkipWithError(why.c_str());
                break;
            }
            if (boss) benchmark::DoNotOptimize(kernel->solid_count(result->result));
            kernel->release_shape(*body);
            body = result->result;
        }
        if (body) kernel->release_shape(*body);
    }
    state.SetItemsProcessed(state.iterations() * (count + 1));
}
BENCHMARK(BM_extrude_kernel_calls)->ArgName("features")->Arg(100)->Unit(benchmark::kMillisecond);

// The same part rebuilt from scratch through the rebuild engine and the evaluator: the rebuild's
// own cost is the difference to BM_extrude_evaluation (planning, outcome records, topology).
void BM_extrude_rebuild(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const bool parallel = state.range(1) != 0;
    std::shared_ptr<GeometryKernel> kernel = new_occt_kernel();
    const Document original = extrude_part(count);
    for (auto _ : state) {
        Document doc = original;
        RebuildState rebuild = new_rebuild_state();
        const RebuildReport report = parallel ? rebuild_part(doc, *kernel, feature_evaluator(), rebuild)
                                              : rebuild_part_sequential(doc, *kernel, feature_evaluator(), rebuild);
        if (!report.errors.empty()) {
            state.SkipWithError(report.errors.front().message.c_str());
            break;
        }
        state.PauseTiming();
        for (ShapeHandle shape : referenced_shapes(rebuild)) kernel->release_shape(shape);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * (count + 1));
}
BENCHMARK(BM_extrude_rebuild)
    ->ArgNames({"features", "parallel"})
    ->Args({100, 0})
    ->Args({100, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cad
