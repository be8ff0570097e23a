// The refresh between rebuild passes of a sketch holding many edges converted from a body:
// with the model unchanged (every edge matched and projected, nothing rewritten) and with the
// body moved each pass (every entity rewritten and the sketch re-solved).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <utility>

#include "../geometry/prism_topology.h"
#include "document/history.h"
#include "document/sketch_refresh.h"
#include "geometry/occt/occt_kernel.h"
#include "sketch/projected.h"

namespace cad {
namespace {

using bench::prism;

// Times resolve_sketch_plane alone on a sketch whose entities are projected from the edges of a
// prism. The setup describes the prism in two positions and files each description in its own set
// of outcomes under the same feature, so the references stored in the sketch apply to both. One
// document goes through every pass, so a pass starts from the sketch as the one before left it.
// The moving flag decides whether the passes alternate between the two sets or stay on the first.
void BM_sketch_refresh(benchmark::State& state) {
    const auto edges = state.range(0);
    const bool moving = state.range(1) != 0;
    auto kernel = new_occt_kernel();
    // A side gives one bottom and one top edge, so 100 edges need 50 sides. An odd count loses one
    // in the division and ends in the count check below.
    const TopologyDescription here = prism(*kernel, static_cast<int>(edges / 2), 0);
    const TopologyDescription there = prism(*kernel, static_cast<int>(edges / 2), 0.5);

    Document doc = new_part_document("Bench");
    const FeatureId body = insert_feature_node(doc, "Boss1", ExtrudeBoss{});
    const SketchId id = add_sketch(doc, SketchNode{.name = "Sketch1",
                                                   .sketch = sketch::new_sketch(),
                                                   .plane = plane_ref::Reference{RefPlane::XY},
                                                   .visible = true});
    ExtrudeCut cut;
    cut.sketch = id;
    insert_feature_node(doc, "Cut1", cut);
    sketch::Sketch& sk = doc.sketches.at(id).sketch;
    for (std::uint32_t i = 0; i < here.edges.size(); ++i) {
        const EdgeInfo& edge = here.edges[i];
        if (edge.curve != CurveKind::Line || std::abs(edge.midpoint[2] - 10) < 5) continue;  // not the uprights
        auto made = sketch::project_edge_geometry(Plane::xy(), edge, here.vertices);
        if (!std::holds_alternative<sketch::Entity>(made)) continue;
        const SketchEntityId entity = SketchEntityId::new_id();
        sk.entities[entity] = std::get<sketch::Entity>(made);
        sk.projected_sources[entity] = GeometryRef{
            .owning_feature = body,
            .kind = TopoKind::Edge,
            .hint = TopoHint{
                .point = edge.midpoint, .direction = std::nullopt, .measure = edge.length, .index_at_creation = i}};
    }
    if (static_cast<std::int64_t>(sk.projected_sources.size()) != edges) {
        state.SkipWithError("the prism did not give the expected edges");
        return;
    }

    FeatureOutcomes home;
    FeatureOutcomes away;
    // Pairs of pointers, because the list holds copies: the loop has to fill home and away
    // themselves.
    for (auto [outcomes, topology] : {std::pair{&home, &here}, std::pair{&away, &there}}) {
        FeatureOutcome& o = (*outcomes)[body];
        o.topology = std::make_shared<const TopologyDescription>(*topology);
        o.body_id = body_id_of(body);
    }
    bool at_home = true;
    for (auto _ : state) {
        // Flipped before the choice, so the first moving pass already reads the displaced body.
        // Displacing it only once would leave later passes with nothing to rewrite.
        if (moving) at_home = !at_home;
        const FeatureOutcomes& outcomes = at_home ? home : away;
        auto report = resolve_sketch_plane(
            doc, outcomes, PlaneResolution{.outcome = plane_outcome_lookup(outcomes), .constructed = {}});
        if (!report.problems.empty()) state.SkipWithError(report.problems.front().message.c_str());
        benchmark::DoNotOptimize(report.changed.size());
    }
}
BENCHMARK(BM_sketch_refresh)
    ->ArgNames({"projected_edges", "moving"})
    ->Args({100, 0})
    ->Args({100, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cad
