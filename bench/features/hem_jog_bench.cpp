// Hems and jogs folded on the 50 mm end edge of a 100 x 50 x 2 sheet: one evaluation per
// iteration, its body released, on the real kernel. The hem types differ in their pieces (a
// rolled hem has no leg, a hem bent outside no cut-back); the jog unites four.

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "document/history.h"
#include "features/evaluator.h"
#include "features/hem_jog_eval.h"
#include "geometry/occt/occt_kernel.h"
#include "support/sheet_part.h"

namespace cad {
namespace {

// Folds one prepared sheet over and over and times the evaluator calls. The constructor evaluates
// a base flange once, keeps its body as the sheet and searches the topology for the edge to fold.
// Both benchmarks set up their own bench, node and context before the loop, so setup stays out of
// the measured time. Each iteration folds the same unmodified sheet, because the context keeps
// naming it as the target body.
struct FoldBench {
    std::shared_ptr<GeometryKernel> kernel = new_occt_kernel();
    Document doc;
    FeatureOutcomes results;
    ShapeHandle sheet{};
    GeometryRef edge;

    FoldBench() {
        const FeatureId base = test::add_base_flange(doc, {0, 0}, {100, 50});
        // The flange is the first feature, so there is no target body to give it yet.
        const FeatureBuildContext context{std::nullopt, *kernel, doc, results};
        sheet = *feature_evaluator().evaluate_feature(context, *find_feature(doc, base)).value().body;
        const TopologyDescription topology = kernel->topology(sheet).value();
        for (std::uint32_t i = 0; i < topology.edges.size(); ++i) {
            const EdgeInfo& e = topology.edges[i];
            // The end edge runs from y = 0 to y = 50 at x = 100, so its middle is (100, 25, 2) on
            // the upper face. Its twin on the lower face lies at z = 0, a full 2 mm off and far
            // outside the tolerance.
            if (norm(e.midpoint - Vec3{100, 25, 2}) < 1e-6)
                edge = GeometryRef{
                    .owning_feature = base,
                    .kind = TopoKind::Edge,
                    .hint = TopoHint{
                        .point = e.midpoint, .direction = std::nullopt, .measure = e.length, .index_at_creation = i}};
        }
    }
    FeatureBuildContext context() const { return FeatureBuildContext{sheet, *kernel, doc, results}; }
};

void BM_hem_feature(benchmark::State& state, int form) {
    FoldBench bench;
    HemType type = hem_type::Closed{};
    HemPosition position = HemPosition::MaterialInside;
    switch (form) {
        case 0: break;
        // The comma joins two assignments in one case; this is the only form that changes the
        // position.
        case 1: type = hem_type::Open{}, position = HemPosition::BendOutside; break;
        case 2: type = hem_type::Rolled{.angle_deg = 270, .radius_mm = 1}; break;
        default: type = hem_type::TearDrop{.angle_deg = 225, .radius_mm = 1}; break;
    }
    const FeatureId id = insert_feature_node(bench.doc, "Hem1", Hem{});
    const FeatureNode node = *find_feature(bench.doc, id);
    const FeatureBuildContext context = bench.context();
    // The release sits inside the loop, so its cost is measured too, but folded bodies do not pile
    // up in the kernel.
    for (auto _ : state) {
        auto built = hem_feature(context, node, bench.edge, 10, 1, type, position);
        if (!built) state.SkipWithError(built.error().to_string().c_str());
        else bench.kernel->release_shape(*built);
    }
}
BENCHMARK_CAPTURE(BM_hem_feature, closed_inside, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_hem_feature, open_outside, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_hem_feature, rolled_inside, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_hem_feature, tear_drop_inside, 3)->Unit(benchmark::kMillisecond);

void BM_jog_feature(benchmark::State& state) {
    FoldBench bench;
    const FeatureId id = insert_feature_node(bench.doc, "Jog1", Jog{});
    const FeatureNode node = *find_feature(bench.doc, id);
    const FeatureBuildContext context = bench.context();
    for (auto _ : state) {
        auto built = jog_feature(context, node, bench.edge, 90, 10, 20);
        if (!built) state.SkipWithError(built.error().to_string().c_str());
        else bench.kernel->release_shape(*built);
    }
}
BENCHMARK(BM_jog_feature)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cad
