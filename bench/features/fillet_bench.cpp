// Fillet selections and evaluations: resolving every edge of a toothed prism twice over (traced
// through the history, or matched again on the body after a feature that left no history), the
// shared edges of two large face sets, and whole fillets of a cube's twelve edges.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "document/history.h"
#include "features/fillet_eval.h"
#include "geometry/occt/occt_kernel.h"

namespace cad {
namespace {

GeometryRef edge_ref(const FeatureId& owner, const TopologyDescription& topology, std::uint32_t edge) {
    const EdgeInfo& info = topology.edges[edge];
    return GeometryRef{
        .owning_feature = owner,
        .kind = TopoKind::Edge,
        .hint = TopoHint{
            .point = info.midpoint, .direction = std::nullopt, .measure = info.length, .index_at_creation = edge}};
}

// What the rebuild records for a feature that built `body`.
FeatureOutcome built(ShapeHandle body, const TopologyDescription& topology, const BodyId& id) {
    FeatureOutcome outcome;
    outcome.body = body;
    outcome.topology = std::make_shared<const TopologyDescription>(topology);
    outcome.body_id = id;
    return outcome;
}

// A prism 10 mm tall over a square wave of `teeth` teeth: about 12 edges per tooth.
Profile toothed_profile(int teeth) {
    Contour c;
    std::vector<Vec2> points{{0, 0}};
    for (int k = 0; k < teeth; ++k) {
        const double x = 2.0 * k;
        points.push_back({x, 5});
        points.push_back({x + 1, 5});
        points.push_back({x + 1, 3});
        points.push_back({x + 2, 3});
    }
    points.push_back({2.0 * teeth, 0});
    for (std::size_t i = 0; i < points.size(); ++i) {
        c.segments.push_back(CurveSeg::Line{points[i], points[(i + 1) % points.size()]});
    }
    Profile profile;
    profile.contours.push_back(std::move(c));
    return profile;
}

// Every edge of the prism selected twice (the second time in reverse), each pair with a radius.
// Range 1: 0 traces every reference through the history, 1 matches each one on the body.
void BM_fillet_edges(benchmark::State& state) {
    const int teeth = static_cast<int>(state.range(0));
    const bool matched = state.range(1) != 0;
    auto kernel = new_occt_kernel();
    const ShapeHandle body = kernel->extrude(toothed_profile(teeth), ExtrudeParams{10, false, false}).value();
    const TopologyDescription topology = kernel->topology(body).value();

    Document doc = new_part_document("Part1");
    const FeatureId owner = insert_feature_node(doc, "Boss", ExtrudeBoss{});
    FeatureOutcomes results;
    const BodyId body_id(owner.bytes());
    results[owner] = built(body, topology, body_id);
    if (matched) {
        const FeatureId between = insert_feature_node(doc, "Between", ExtrudeBoss{});
        results[between] = built(body, topology, body_id);
    }
    const FeatureId probe = insert_feature_node(doc, "Fillet", Fillet{});
    const FeatureNode node = *find_feature(doc, probe);

    std::vector<GeometryRef> refs;
    for (std::uint32_t e = 0; e < topology.edges.size(); ++e) refs.push_back(edge_ref(owner, topology, e));
    for (std::uint32_t e = static_cast<std::uint32_t>(topology.edges.size()); e-- > 0;) {
        refs.push_back(edge_ref(owner, topology, e));
    }
    std::vector<double> radii(refs.size());
    for (std::size_t i = 0; i < radii.size(); ++i) radii[i] = 0.1 + 0.001 * static_cast<double>(i);

    const FeatureBuildContext context{body, *kernel, doc, results};
    for (auto _ : state) {
        auto resolved = fillet_edges(context, node, refs, radii);
        if (!resolved || resolved->edges.size() != topology.edges.size()) state.SkipWithError("resolution failed");
        benchmark::DoNotOptimize(resolved);
    }
    state.counters["pairs"] = static_cast<double>(refs.size());
}
BENCHMARK(BM_fillet_edges)
    ->Name("BM_fillet_edges/teeth/matched")
    ->Args({10, 0})
    ->Args({10, 1})
    ->Args({100, 0})
    ->Args({100, 1})
    ->Unit(benchmark::kMicrosecond);

// Two face sets of a described grid of n x n faces: the left half against the right half.
void BM_face_fillet_sets(benchmark::State& state) {
    const auto n = static_cast<std::uint32_t>(state.range(0));
    // Face (i, j) owns its bottom and left edges and shares its top and right ones.
    const auto horizontal = [&](std::uint32_t i, std::uint32_t j) { return i * (n + 1) + j; };
    const auto vertical = [&](std::uint32_t i, std::uint32_t j) { return (n + 1) * (n + 1) + i * (n + 1) + j; };
    TopologyDescription topology;
    std::vector<std::uint32_t> left, right;
    for (std::uint32_t i = 0; i < n; ++i) {
        for (std::uint32_t j = 0; j < n; ++j) {
            FaceInfo face;
            face.edges = {horizontal(i, j), vertical(i, j + 1), horizontal(i + 1, j), vertical(i, j)};
            (j < n / 2 ? left : right).push_back(static_cast<std::uint32_t>(topology.faces.size()));
            topology.faces.push_back(std::move(face));
        }
    }
    for (auto _ : state) {
        auto shared = face_fillet_sets(topology, left, right);
        if (shared.size() != n) state.SkipWithError("wrong shared edges");
        benchmark::DoNotOptimize(shared);
    }
}
BENCHMARK(BM_face_fillet_sets)->Name("BM_face_fillet_sets/grid")->Arg(32)->Arg(256)->Unit(benchmark::kMicrosecond);

// The whole Fillet evaluation of all twelve edges of a 20 mm cube.
void BM_fillet_feature(benchmark::State& state) {
    auto kernel = new_occt_kernel();
    Profile square;
    square.contours.push_back(Contour{{CurveSeg::Line{{0, 0}, {20, 0}}, CurveSeg::Line{{20, 0}, {20, 20}},
                                       CurveSeg::Line{{20, 20}, {0, 20}}, CurveSeg::Line{{0, 20}, {0, 0}}}});
    const ShapeHandle cube = kernel->extrude(square, ExtrudeParams{20, false, false}).value();
    const TopologyDescription topology = kernel->topology(cube).value();

    Document doc = new_part_document("Part1");
    const FeatureId owner = insert_feature_node(doc, "Boss", ExtrudeBoss{});
    FeatureOutcomes results;
    results[owner] = built(cube, topology, BodyId(owner.bytes()));
    Fillet fillet;
    fillet.radius = 2;
    for (std::uint32_t e = 0; e < topology.edges.size(); ++e) fillet.edges.push_back(edge_ref(owner, topology, e));
    const FeatureId id = insert_feature_node(doc, "Fillet", fillet);
    const FeatureNode node = *find_feature(doc, id);

    const FeatureBuildContext context{cube, *kernel, doc, results};
    for (auto _ : state) {
        auto built = fillet_feature(context, node, fillet);
        if (!built) {
            state.SkipWithError("fillet failed");
            break;
        }
        kernel->release_shape(*built->body);
    }
}
BENCHMARK(BM_fillet_feature)->Name("BM_fillet_feature/cube_edges:12")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cad
