// Miter Flange evaluation on a 100 x 50 sheet of thickness 2: one edge, two edges meeting at a
// right angle, and the four edges of the outline, with the sheet's reliefs. Each run builds the
// bends, walls, corner trims and reliefs on the real kernel and releases the result.

#include <benchmark/benchmark.h>

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "document/rebuild.h"
#include "features/evaluator.h"
#include "features/miter_flange_eval.h"
#include "geometry/occt/occt_kernel.h"
#include "support/sheet_part.h"

namespace cad {
namespace {

// Builds a sheet through a normal rebuild, then times miter flanges folded along its upper
// outline. top_edge turns two corners of a side into an edge reference by looking for the edge
// with the same midpoint, so no fixed edge order is assumed. The benchmark collects the references
// before the loop. Each iteration then folds the same base body, which the rebuild state keeps,
// and releases just the new one.
GeometryRef top_edge(const FeatureId& owner, const TopologyDescription& topology, Vec2 a, Vec2 b) {
    // The side from (0, 0) to (100, 0) gives (50, 0, 2). Swapping a and b gives the same point, so
    // the direction of a side does not matter.
    const Vec3 mid{(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, 2};
    for (std::uint32_t i = 0; i < topology.edges.size(); ++i) {
        const EdgeInfo& e = topology.edges[i];
        if (norm(e.midpoint - mid) < 1e-6)
            return GeometryRef{
                .owning_feature = owner,
                .kind = TopoKind::Edge,
                .hint = TopoHint{
                    .point = e.midpoint, .direction = std::nullopt, .measure = e.length, .index_at_creation = i}};
    }
    // With no match the caller gets a default reference, not an error.
    return {};
}

void BM_miter_flange(benchmark::State& state) {
    // This indexes the outline below, so it must not exceed 4.
    const auto edge_count = static_cast<std::size_t>(state.range(0));
    auto kernel = new_occt_kernel();
    Document part;
    const FeatureId base = test::add_base_flange(part, {0, 0}, {100, 50});
    RebuildState built = new_rebuild_state();
    rebuild_part(part, *kernel, feature_evaluator(), built);
    const TopologyDescription& topology = *built.outcomes.at(base).topology;
    // The sides run head to tail, so the first two share the corner (100, 0) and all four close
    // the loop.
    const std::vector<std::pair<Vec2, Vec2>> outline{
        {{0, 0}, {100, 0}}, {{100, 0}, {100, 50}}, {{100, 50}, {0, 50}}, {{0, 50}, {0, 0}}};
    MiterFlange def{.edges = {},
                    .angle_deg = 90,
                    .length_mm = 10,
                    .relief = FlangeRelief::FromSheet,
                    .length_reference = FlangeLengthReference::StraightWall,
                    .position = EdgeFlangePosition::BendOutside,
                    .radius_mm = std::nullopt};
    for (std::size_t i = 0; i < edge_count; ++i)
        def.edges.push_back(top_edge(base, topology, outline[i].first, outline[i].second));
    // The edges must be in def before this insertion for the node to carry them. The rebuild has
    // already run, so the flange itself is evaluated only in the loop.
    const FeatureNode node = *find_feature(part, insert_feature_node(part, "Miter-Flange1", def));
    const FeatureBuildContext context{
        .target_body = built.outcomes.at(base).body, .kernel = *kernel, .document = part, .results = built.outcomes};
    for (auto _ : state) {
        auto body = miter_flange_feature(context, node, def.edges, def.angle_deg, def.length_mm, def.length_reference,
                                         def.relief, def.position, def.radius_mm);
        if (!body) {
            state.SkipWithError(body.error().text().c_str());
            break;
        }
        kernel->release_shape(*body);
    }
}
BENCHMARK(BM_miter_flange)->Name("BM_miter_flange/edges")->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cad
