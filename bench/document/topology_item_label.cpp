// What naming a picked face costs: the label walks back through every earlier result of the
// body. The workload: a chain of features on one body, each result of 60 faces whose history
// moves every face up by one index, and the label of a face of the last result that the walk
// follows back to the first result of the chain (or through 59 results, whichever is shorter).
// The same label is asked for on every iteration, as a page does every frame: the kept walk
// answers once the first one is made, until the results change.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "document/history.h"
#include "document/topology_labels.h"

namespace cad {
namespace {

void BM_topology_item_label(benchmark::State& st) {
    const int features = static_cast<int>(st.range(0));
    constexpr std::uint32_t kFaces = 60;
    Document part = new_part_document("Part1");
    FeatureOutcomes results;
    const BodyId body = BodyId::new_id();
    FeatureId last;
    for (int k = 0; k < features; ++k) {
        last = insert_feature_node(part, "Feature" + std::to_string(k + 1), ExtrudeBoss{});
        TopologyDescription t;
        for (std::uint32_t i = 0; i < kFaces; ++i) {
            FaceInfo f;
            f.surface = SurfaceKind::Plane;
            f.centroid = {double(i), double(k), double(i)};  // one plane per face
            f.area = 1.0 + i;
            t.faces.push_back(f);
        }
        FeatureOutcome o;
        o.body = ShapeHandle{1};
        o.body_id = body;
        o.topology = std::make_shared<const TopologyDescription>(std::move(t));
        if (k > 0) {
            ShapeHistory h;
            for (std::uint32_t i = 0; i + 1 < kFaces; ++i) h.faces.emplace(i, std::vector<std::uint32_t>{i + 1});
            o.history = std::move(h);
        }
        results[last] = std::move(o);
    }
    const std::uint32_t index = static_cast<std::uint32_t>(std::min<int>(features - 1, kFaces - 1));
    for (auto _ : st) {
        std::string label = topology_item_label(part, results, "Face", TopoKind::Face, last, index);
        benchmark::DoNotOptimize(label);
    }
}
BENCHMARK(BM_topology_item_label)->ArgName("features")->Arg(200);
BENCHMARK(BM_topology_item_label)->ArgName("chain")->Arg(50);

}  // namespace
}  // namespace cad
