// Costs of the document model on the paths that run on every edit and every rebuild: the whole
// copy the undo history takes before each edit, the dependency lists the rebuild planner asks
// for every feature, and the format-version choice of every save.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "document/document.h"
#include "document/feature_deps.h"
#include "document/format_version.h"
#include "document/rebuild_plan.h"

namespace cad {
namespace {

FeatureId nth_feature(std::uint32_t n) {
    UuidBytes bytes{};
    bytes[0] = 0x40;
    bytes[12] = static_cast<std::uint8_t>(n >> 24);
    bytes[13] = static_cast<std::uint8_t>(n >> 16);
    bytes[14] = static_cast<std::uint8_t>(n >> 8);
    bytes[15] = static_cast<std::uint8_t>(n);
    return FeatureId(bytes);
}

GeometryRef edge_of(FeatureId owner, double x) {
    GeometryRef ref;
    ref.owning_feature = owner;
    ref.kind = TopoKind::Edge;
    ref.hint.point = {x, 0, 0};
    ref.hint.measure = 10;
    return ref;
}

// A history that cycles through extrudes, fillets, patterns and datum planes, each referring
// to earlier features, with one sketch per extrude.
Document sample_part(std::uint32_t features) {
    Document doc = new_part_document("Bench");
    for (std::uint32_t i = 0; i < features; ++i) {
        FeatureNode node;
        node.id = nth_feature(i);
        node.name = "Feature" + std::to_string(i);
        const FeatureId earlier = nth_feature(i / 2);
        switch (i % 4) {
            case 0: {
                ExtrudeBoss boss;
                UuidBytes sketch_bytes = node.id.bytes();
                sketch_bytes[0] = 0x50;
                boss.sketch = SketchId(sketch_bytes);
                boss.distance = 10;
                boss.end = extrude_end::UpToFace{edge_of(earlier, i)};
                SketchNode sketch;
                sketch.name = "Sketch" + std::to_string(i);
                sketch.plane = plane_ref::Offset{Box<PlaneRef>(plane_ref::Datum{earlier}), 5};
                doc.sketches[boss.sketch] = sketch;
                node.def = boss;
                break;
            }
            case 1: {
                Fillet fillet;
                for (int e = 0; e < 8; ++e) fillet.edges.push_back(edge_of(nth_feature(i - 1), e));
                fillet.radius = 1;
                node.def = fillet;
                break;
            }
            case 2: {
                LinearPattern pattern;
                pattern.feature = earlier;
                pattern.extra_features = {nth_feature(i - 1), nth_feature(i - 2)};
                pattern.count = 4;
                pattern.spacing = 20;
                node.def = pattern;
                break;
            }
            default: {
                ReferencePlane plane;
                plane.plane = plane_ref::MidPlane{
                    Box<PlaneRef>(plane_ref::Datum{earlier}),
                    Box<PlaneRef>(plane_ref::Offset{Box<PlaneRef>(plane_ref::Face{edge_of(earlier, 1)}), 2})};
                node.def = plane;
                break;
            }
        }
        doc.features.push_back(std::move(node));
        doc.features_to_rebuild.insert(nth_feature(i));
    }
    return doc;
}

void BM_document_copy(benchmark::State& state) {
    const Document doc = sample_part(static_cast<std::uint32_t>(state.range(0)));
    for (auto _ : state) {
        Document copy = doc;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_document_copy)->ArgName("features")->Arg(100)->Arg(1000);

// The rebuild planner's dependency list of every feature, the history indexed once as the
// planner does.
void BM_feature_dependencies(benchmark::State& state) {
    const Document doc = sample_part(static_cast<std::uint32_t>(state.range(0)));
    for (auto _ : state) {
        const HistoryIndex index(doc);
        std::size_t total = 0;
        for (const auto& node : doc.features) total += feature_dependencies(doc, node, index).size();
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_feature_dependencies)->ArgName("features")->Arg(100)->Arg(1000);

void BM_choose_part_format_version(benchmark::State& state) {
    const Document doc = sample_part(static_cast<std::uint32_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(choose_part_format_version(doc));
}
BENCHMARK(BM_choose_part_format_version)->ArgName("features")->Arg(100)->Arg(1000);

// A part of version 1 asks every rule over the whole history.
void BM_choose_part_format_version_all_rules(benchmark::State& state) {
    Document doc = new_part_document("Bench");
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        FeatureNode node;
        node.id = nth_feature(static_cast<std::uint32_t>(i));
        if (i % 2 == 0) {
            node.def = ExtrudeBoss{};
        } else {
            node.def = Loft{};
        }
        doc.features.push_back(std::move(node));
        SketchNode sketch;
        doc.sketches[SketchId(nth_feature(static_cast<std::uint32_t>(i)).bytes())] = sketch;
    }
    for (auto _ : state) benchmark::DoNotOptimize(choose_part_format_version(doc));
}
BENCHMARK(BM_choose_part_format_version_all_rules)->ArgName("features")->Arg(100)->Arg(1000);

}  // namespace
}  // namespace cad
