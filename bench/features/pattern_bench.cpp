// A 10 x 10 linear pattern of a cut on a 200 x 200 x 10 plate: the seed is a through-all hole
// of radius 3 (pocket:0) or a 6 x 6 pocket 4 deep (pocket:1), repeated every 20 mm both ways.
// combined:1 is the evaluation as the feature builder runs it (all tools in few Booleans where
// that gives the same body); combined:0 makes the 99 copies one at a time on the growing body.
// Counters: the kernel's store size after the evaluation (with the answer still held) and how
// much it grew (the answer alone: 1).

#include <benchmark/benchmark.h>

#include <chrono>

#include <memory>
#include <numbers>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cad_core/rotation.h"
#include "document/document.h"
#include "document/history.h"
#include "document/rebuild_records.h"
#include "features/extrude_eval.h"
#include "features/pattern_eval.h"
#include "geometry/occt/occt_kernel.h"
#include "sketch/builders.h"
#include "sketch/sketch.h"

namespace cad {
namespace {

PlaneRef top_of_plate() {
    return plane_ref::Offset{.base = Box<PlaneRef>(PlaneRef(plane_ref::Reference{RefPlane::XY})), .distance = 10};
}

SketchId add_sketch(Document& doc, PlaneRef plane, sketch::Sketch sketch) {
    const SketchId id = SketchId::new_id();
    doc.sketches.emplace(
        id, SketchNode{.name = "Sketch", .sketch = std::move(sketch), .plane = std::move(plane), .visible = false});
    return id;
}

struct PatternPart {
    Document doc = new_part_document("Plate");
    FeatureId seed;
    FeatureId pattern;
};

PatternPart pattern_part(bool pocket) {
    PatternPart part;
    sketch::Sketch plate = sketch::new_sketch();
    sketch::add_corner_rectangle(plate, {0, 0}, {200, 200});
    insert_feature_node(part.doc, "Plate",
                        ExtrudeBoss{.sketch = add_sketch(part.doc, PlaneRef(plane_ref::Reference{RefPlane::XY}), plate),
                                    .distance = 10});
    sketch::Sketch s = sketch::new_sketch();
    if (pocket) {
        sketch::add_corner_rectangle(s, {7, 7}, {13, 13});
        part.seed = insert_feature_node(
            part.doc, "Pocket",
            ExtrudeCut{.sketch = add_sketch(part.doc, top_of_plate(), s), .distance = 4, .reverse = true});
    } else {
        s.entities.emplace(SketchEntityId::new_id(), sketch::Entity{.geo = sketch::Circle{{10, 10}, 3}});
        part.seed = insert_feature_node(
            part.doc, "Hole",
            ExtrudeCut{.sketch = add_sketch(part.doc, top_of_plate(), s), .distance = 1, .through_all = true});
    }
    part.pattern = insert_feature_node(
        part.doc, "LinearPattern",
        LinearPattern{.feature = part.seed,
                      .direction = {1, 0, 0},
                      .count = 10,
                      .spacing = 20,
                      .direction_2 = PatternDirection2{.direction = {0, 1, 0}, .count = 10, .spacing = 20}});
    return part;
}

// The plate with its seed, built once per benchmark.
std::optional<ShapeHandle> seeded_plate(GeometryKernel& kernel, const Document& doc, benchmark::State& state) {
    const FeatureOutcomes outcomes;
    std::optional<ShapeHandle> body;
    for (const FeatureNode& node : doc.features) {
        const FeatureBuildContext context{body, kernel, doc, outcomes};
        FeatureBuildResult built;
        if (const auto* boss = std::get_if<ExtrudeBoss>(&node.def)) built = extrude_boss_feature(context, node, *boss);
        else if (const auto* cut = std::get_if<ExtrudeCut>(&node.def)) built = extrude_cut_feature(context, node, *cut);
        else continue;
        if (!built || !built->body) {
            state.SkipWithError(built ? "no body" : built.error().to_string().c_str());
            return std::nullopt;
        }
        if (body) kernel.release_shape(*body);
        body = built->body;
    }
    return body;
}

// The pattern's body as the builder answers it; none after an error, which skips the benchmark.
std::optional<std::optional<ShapeHandle>> pattern_body(benchmark::State& state, const FeatureBuildResult& out) {
    if (out) return out->body;
    state.SkipWithError(out.error().to_string().c_str());
    return std::nullopt;
}

// The instances applied one at a time on the growing body.
std::optional<std::optional<ShapeHandle>> one_at_a_time(benchmark::State& state, const FeatureBuildContext& context,
                                                        const FeatureNode& node, ShapeHandle body,
                                                        std::span<const PatternInstance> instances) {
    auto out = apply_pattern_instances(context, node, body, instances, PatternBooleans::OneAtATime);
    if (out) return std::optional<ShapeHandle>(*out);
    state.SkipWithError(out.error().to_string().c_str());
    return std::nullopt;
}

void BM_pattern_10x10_cut(benchmark::State& state) {
    const bool pocket = state.range(0) != 0;
    const bool combined = state.range(1) != 0;
    const std::shared_ptr<OcctKernel> kernel = new_occt_kernel();
    const PatternPart part = pattern_part(pocket);
    const auto body = seeded_plate(*kernel, part.doc, state);
    if (!body) return;
    const FeatureOutcomes outcomes;
    const FeatureBuildContext context{body, *kernel, part.doc, outcomes};
    const FeatureNode& node = *find_feature(part.doc, part.pattern);
    const auto& def = std::get<LinearPattern>(node.def);

    std::vector<PatternInstance> instances;
    for (int j = 0; j < 10; ++j) {
        for (int i = 0; i < 10; ++i) {
            if (i == 0 && j == 0) continue;
            Matrix4 m;
            m.m[12] = 20.0 * i;
            m.m[13] = 20.0 * j;
            instances.push_back({part.seed, m});
        }
    }

    const std::size_t before = kernel->stored_shape_count();
    std::size_t after = before;
    for (auto _ : state) {
        const auto result = combined ? pattern_body(state, linear_pattern_feature(context, node, def))
                                     : one_at_a_time(state, context, node, *body, instances);
        if (!result) break;
        after = kernel->stored_shape_count();
        if (*result) kernel->release_shape(**result);
    }
    state.counters["store_after"] = static_cast<double>(after);
    state.counters["store_growth"] = static_cast<double>(after - before);
}

BENCHMARK(BM_pattern_10x10_cut)
    ->ArgNames({"pocket", "combined"})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace
}  // namespace cad

namespace cad {
namespace {

// A circular pattern about the Z axis of a through-all hole of radius 3 at x = 30 in a 100 x 100 x
// 10 plate (through:1), or of a blind one 4 deep (through:0), `instances` over the full turn: from
// about 32 on the holes overlap their neighbours, and at 500 they cut one scalloped ring (5,000
// shows how the time grows with the count). Counters: the result's volume and faces. united:1
// is the evaluation as the feature builder runs it (tools that meet united first, then one cut),
// united:0 the instances one at a time on the growing body, as every pattern of meeting tools was
// built before.
void BM_circular_pattern_cut(benchmark::State& state) {
    const auto count = static_cast<std::uint32_t>(state.range(0));
    const bool united = state.range(1) != 0;
    const bool through = state.range(2) != 0;
    const std::shared_ptr<OcctKernel> kernel = new_occt_kernel();
    Document doc = new_part_document("Plate");
    sketch::Sketch plate = sketch::new_sketch();
    sketch::add_corner_rectangle(plate, {-50, -50}, {50, 50});
    insert_feature_node(
        doc, "Plate",
        ExtrudeBoss{.sketch = add_sketch(doc, PlaneRef(plane_ref::Reference{RefPlane::XY}), plate), .distance = 10});
    sketch::Sketch s = sketch::new_sketch();
    s.entities.emplace(SketchEntityId::new_id(), sketch::Entity{.geo = sketch::Circle{{30, 0}, 3}});
    const FeatureId seed = insert_feature_node(
        doc, "Hole",
        through ? ExtrudeCut{.sketch = add_sketch(doc, top_of_plate(), s), .distance = 1, .through_all = true}
                : ExtrudeCut{.sketch = add_sketch(doc, top_of_plate(), s), .distance = 4, .reverse = true});
    const FeatureId pattern = insert_feature_node(doc, "CircularPattern",
                                                  CircularPattern{.feature = seed,
                                                                  .axis_origin = {},
                                                                  .axis_dir = {0, 0, 1},
                                                                  .count = count,
                                                                  .total_angle = 2 * std::numbers::pi,
                                                                  .axis_ref = {},
                                                                  .target_body = {},
                                                                  .skipped = {},
                                                                  .extra_features = {}});
    const auto body = seeded_plate(*kernel, doc, state);
    if (!body) return;
    const FeatureOutcomes outcomes;
    const FeatureBuildContext context{body, *kernel, doc, outcomes};
    const FeatureNode& node = *find_feature(doc, pattern);
    std::vector<PatternInstance> instances;
    for (std::uint32_t k = 1; k < count; ++k) {
        const double angle = 2 * std::numbers::pi * k / count;
        instances.push_back({seed, quaternion_matrix(quaternion_about_axis({0, 0, 1}, angle))});
    }
    for (auto _ : state) {
        const auto result =
            united ? pattern_body(state, circular_pattern_feature(context, node, std::get<CircularPattern>(node.def)))
                   : one_at_a_time(state, context, node, *body, instances);
        if (!result) break;
        if (*result) {
            state.PauseTiming();
            // The result check the rebuild makes of the pattern's body before it says "ok".
            const auto checked = std::chrono::steady_clock::now();
            const bool sound = kernel->check_body(**result, *body).has_value();
            state.counters["check_ms"] =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - checked).count();
            state.counters["sound"] = sound ? 1 : 0;
            if (auto mass = kernel->mass_properties(**result)) state.counters["volume"] = mass->volume;
            if (auto topology = kernel->topology(**result))
                state.counters["faces"] = static_cast<double>(topology->faces.size());
            kernel->release_shape(**result);
            state.ResumeTiming();
        }
    }
}

BENCHMARK(BM_circular_pattern_cut)
    ->ArgNames({"instances", "united", "through"})
    ->Args({6, 1, 1})
    ->Args({100, 1, 1})
    ->Args({100, 0, 1})
    ->Args({500, 1, 1})
    ->Args({500, 0, 1})
    ->Args({5000, 1, 1})
    ->Args({100, 1, 0})
    ->Args({100, 0, 0})
    ->Args({500, 1, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
}  // namespace cad
