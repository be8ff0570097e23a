// What the feature checks cost per call, as a page runs them several times per frame: the value
// chains over one definition of every kind with rules, the draft check of an extrusion whose
// sketch holds 200 circles (the profile extraction dominates), and the draft check of a loft
// over eight rectangles on offset planes.

#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "document/document.h"
#include "features/evaluator.h"
#include "ui/part/feature_checks.h"

namespace cad::ui {
namespace {

SketchId sketch_id(std::uint8_t n) {
    UuidBytes bytes{};
    bytes[0] = n;
    return SketchId(bytes);
}

SketchEntityId entity_id(std::uint8_t sketch, std::uint32_t n) {
    UuidBytes bytes{};
    bytes[0] = sketch;
    bytes[12] = static_cast<std::uint8_t>(n >> 24);
    bytes[13] = static_cast<std::uint8_t>(n >> 16);
    bytes[14] = static_cast<std::uint8_t>(n >> 8);
    bytes[15] = static_cast<std::uint8_t>(n);
    return SketchEntityId(bytes);
}

void BM_feature_value_refusal(benchmark::State& st) {
    // One default definition of every kind (most fail their first rule), then a few long chains.
    std::vector<FeatureDef> defs = []<std::size_t... I>(std::index_sequence<I...>) {
        return std::vector<FeatureDef>{FeatureDef(std::in_place_index<I>)...};
    }
    (std::make_index_sequence<kFeatureKindCount>{});
    defs.push_back(Hole{{}, hole_kind::Slot{8, 20, 0, 5.0, hole_recess::Countersink{12, 1}}, {}});
    defs.push_back(
        LinearPattern{{}, {1, 0, 0}, {}, {}, 10, 5, {2, 4, 6, 8}, {}, PatternDirection2{{0, 1, 0}, 3, 4, {}}});
    defs.push_back(Fillet{std::vector<GeometryRef>(20), 0, std::vector<double>(20, 1.0), 2.0});
    for (auto _ : st) {
        std::size_t failures = 0;
        for (const FeatureDef& def : defs) failures += feature_value_refusal(def).has_value();
        benchmark::DoNotOptimize(failures);
    }
}
BENCHMARK(BM_feature_value_refusal)->Unit(benchmark::kMicrosecond);

void BM_extrude_draft_check(benchmark::State& st) {
    const auto circles = static_cast<std::uint32_t>(st.range(0));
    Document doc = new_part_document("Part");
    SketchNode& node = doc.sketches[sketch_id(1)];
    node.name = "Sketch1";
    for (std::uint32_t i = 0; i < circles; ++i) {
        sketch::Entity e;
        e.geo = sketch::Circle{{3.0 * (i % 20), 3.0 * (i / 20)}, 1};
        node.sketch.entities[entity_id(1, i)] = e;
    }
    ExtrudeBoss boss;
    boss.sketch = sketch_id(1);
    boss.distance = 25;
    const FeatureDef def = boss;
    for (auto _ : st) benchmark::DoNotOptimize(check_feature_draft(doc, def, std::nullopt));
}
BENCHMARK(BM_extrude_draft_check)->ArgName("circles")->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_loft_draft_check(benchmark::State& st) {
    Document doc = new_part_document("Part");
    Loft loft;
    for (std::uint8_t s = 1; s <= 8; ++s) {
        SketchNode& node = doc.sketches[sketch_id(s)];
        node.name = "Sketch" + std::to_string(s);
        node.plane = plane_ref::Offset{Box<PlaneRef>(PlaneRef{plane_ref::Reference{RefPlane::XY}}), 10.0 * s};
        const Vec2 corners[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
        for (std::uint32_t k = 0; k < 4; ++k) {
            sketch::Entity e;
            e.geo = sketch::Line{corners[k], corners[(k + 1) % 4]};
            node.sketch.entities[entity_id(s, k)] = e;
        }
        loft.sketches.push_back(sketch_id(s));
    }
    const FeatureDef def = loft;
    for (auto _ : st) benchmark::DoNotOptimize(check_feature_draft(doc, def, std::nullopt));
}
BENCHMARK(BM_loft_draft_check)->ArgName("profiles")->Arg(8)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cad::ui
