// What the Confirm Delete window's plan costs, as the window works it out again every frame it is
// open: on a plate of 10 or 40 holes, each sketched on the top face as the feature before left it
// (support/chained_holes_plate.h), rebuilt once on the real kernel, the plan for deleting the
// first hole (its top face handed to the chamfer for every later sketch) and for deleting the
// chamfer while it fails (the holes read the plate's top face before it, and none fails).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string_view>

#include "document/deletion_plan.h"
#include "document/rebuild.h"
#include "document/rebuild_release.h"
#include "features/evaluator.h"
#include "geometry/occt/occt_kernel.h"
#include "support/chained_holes_plate.h"

namespace cad {
namespace {

// The id of the feature named `name`.
FeatureId named(const Document& doc, std::string_view name) {
    for (const FeatureNode& node : doc.features)
        if (node.name == name) return node.id;
    return {};
}

void plan_for_deleting(benchmark::State& state, std::string_view feature, double chamfer) {
    const auto kernel = new_occt_kernel();
    Document doc = test::chained_holes_plate(state.range(0), chamfer);
    RebuildState rebuilt = new_rebuild_state();
    rebuild_part(doc, *kernel, feature_evaluator(), rebuilt);
    const DeleteTarget targets[] = {DeleteTarget::feature(named(doc, feature))};
    std::size_t failing = 0;
    std::size_t handed = 0;
    for (auto _ : state) {
        const DeletePlan plan = apply_confirmed_delete(doc, rebuilt.outcomes, targets, false, false);
        failing = plan.failing_features.size();
        handed = plan.takeovers.size();
    }
    state.counters["failing"] = static_cast<double>(failing);
    state.counters["handed_over"] = static_cast<double>(handed);
    release_rebuild_state(*kernel, rebuilt);
}

void BM_delete_plan_first_hole(benchmark::State& state) { plan_for_deleting(state, "Hole1", 5); }
void BM_delete_plan_failed_chamfer(benchmark::State& state) { plan_for_deleting(state, "Chamfer1", 500); }
BENCHMARK(BM_delete_plan_first_hole)->ArgName("holes")->Arg(10)->Arg(40)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_delete_plan_failed_chamfer)->ArgName("holes")->Arg(10)->Arg(40)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cad
