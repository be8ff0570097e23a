// A Hole feature with 50 points on a 200 x 100 x 10 plate: the evaluation (one Boolean per
// piece across all holes) beside the same holes cut one tool at a time, through bores and
// counterbores. The counter store_after is the size of the shape store once the evaluation
// has answered (the plate and the answer's body).

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/document.h"
#include "document/history.h"
#include "document/rebuild_records.h"
#include "features/eval_utils.h"
#include "features/extrude_eval.h"
#include "features/hole_eval.h"
#include "features/plane_eval.h"
#include "geometry/occt/occt_kernel.h"
#include "sketch/builders.h"
#include "sketch/sketch.h"
#include "support/counting_kernel.h"

namespace cad {
namespace {

// Cuts the same grid of holes into a plate in two ways and times both. hole_part writes the boss
// first and the hole last, and the rest relies on that order: Plate extrudes features.front(), and
// the benchmarks read features.back(). Both loops start from the uncut body that Plate holds, read
// the shape count while the answer is still held, and then release the answer. The plate's own
// body must survive, since the next iteration cuts it again.
SketchId add_sketch(Document& doc, PlaneRef plane, sketch::Sketch sketch) {
    const SketchId id = SketchId::new_id();
    doc.sketches.emplace(
        id, SketchNode{.name = "Sketch", .sketch = std::move(sketch), .plane = std::move(plane), .visible = false});
    return id;
}

// Zero selects the plain bore and any other value the counterbore. Both have the same 6 mm bore,
// so the second kind adds only the 10 mm wide, 3 mm deep step.
HoleKind bench_kind(std::int64_t kind) {
    if (kind == 0) return hole_kind::Through{.diameter = 6};
    return hole_kind::Counterbore{.diameter = 6, .depth_or_through = std::nullopt, .cb_diameter = 10, .cb_depth = 3};
}

// The plate's boss and a hole at `count` points of a 20 mm grid on its top face.
Document hole_part(int count, const HoleKind& kind) {
    Document doc = new_part_document("Plate");
    sketch::Sketch plate = sketch::new_sketch();
    sketch::add_corner_rectangle(plate, {0, 0}, {200, 100});
    insert_feature_node(doc, "Plate",
                        ExtrudeBoss{.sketch = add_sketch(doc, PlaneRef(plane_ref::Reference{RefPlane::XY}), plate),
                                    .distance = 10,
                                    .selected_contours = std::nullopt});
    sketch::Sketch points = sketch::new_sketch();
    for (int i = 0; i < count; ++i) {
        // Ten points fill a row, then y moves up: i = 37 gives column 7 and row 3, so (150, 70),
        // and i = 49 gives (190, 90). The row wraps after five, so a count above 50 would put
        // points on top of earlier ones, with i = 50 back at (10, 10).
        const Vec2 at{10.0 + 20 * (i % 10), 10.0 + 20 * (i / 10 % 5)};
        points.entities.emplace(SketchEntityId::new_id(), sketch::Entity{.geo = sketch::Point{at}});
    }
    // The offset must equal the boss's distance of 10, or the points would not lie on the top
    // face.
    const PlaneRef top =
        plane_ref::Offset{.base = Box<PlaneRef>(PlaneRef(plane_ref::Reference{RefPlane::XY})), .distance = 10};
    insert_feature_node(doc, "Hole",
                        Hole{.sketch = add_sketch(doc, top, points), .kind = kind, .wizard = std::nullopt});
    return doc;
}

struct Plate {
    std::shared_ptr<test::CountingKernel> kernel = std::make_shared<test::CountingKernel>(new_occt_kernel());
    Document doc;
    FeatureOutcomes outcomes;
    ShapeHandle body;

    explicit Plate(Document d) : doc(std::move(d)) {
        const FeatureNode& boss = doc.features.front();
        // The boss is evaluated directly, without a rebuild, so outcomes stays empty. No target
        // body exists yet.
        auto built = extrude_boss_feature(FeatureBuildContext{std::nullopt, *kernel, doc, outcomes}, boss,
                                          std::get<ExtrudeBoss>(boss.def));
        body = *built->body;
    }
    FeatureBuildContext context() const { return FeatureBuildContext{body, *kernel, doc, outcomes}; }
};

void BM_hole_feature(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Plate plate(hole_part(count, bench_kind(state.range(1))));
    // This refers into the document that Plate took over by move, so it stays valid as long as
    // plate lives and its feature list is unchanged.
    const FeatureNode& node = plate.doc.features.back();
    std::size_t store_after = 0;
    for (auto _ : state) {
        auto result = hole_feature(plate.context(), node, std::get<Hole>(node.def));
        // An error and an answer without a body both end the run. The text is kept in a named
        // string so that c_str() stays valid for the call, and the break is needed because
        // SkipWithError does not leave a range-for loop by itself.
        if (!result || !result->body) {
            const std::string why = result ? "no body" : result.error().to_string();
            state.SkipWithError(why.c_str());
            break;
        }
        // Counting must come before the release, or the answer's body would be missing from the
        // number.
        store_after = plate.kernel->live_shapes();
        plate.kernel->release_shape(*result->body);
    }
    state.counters["store_after"] = static_cast<double>(store_after);
    // Counting holes instead of evaluations gives a rate in holes per second, which can be
    // compared between the two benchmarks.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_hole_feature)
    ->ArgNames({"points", "counterbore"})
    ->Args({50, 0})
    ->Args({50, 1})
    ->Unit(benchmark::kMillisecond);

// The same holes, every piece made, cut and released in turn.
void BM_hole_one_tool_at_a_time(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Plate plate(hole_part(count, bench_kind(state.range(1))));
    const FeatureNode& node = plate.doc.features.back();
    const Hole& hole = std::get<Hole>(node.def);
    const FeatureBuildContext context = plate.context();
    // The frame and the centres are worked out once before the loop, so this benchmark's time
    // covers just making, cutting and releasing.
    auto frame = sketch_frame(context, hole.sketch);
    const std::vector<Vec2> centres = sketch_point_positions(frame->sketch->entities);
    std::size_t store_after = 0;
    for (auto _ : state) {
        ShapeHandle body = plate.body;
        for (const Vec2& centre : centres) {
            // The pieces for one centre are made against the body as cut so far, then moved into
            // the cut, so they cannot be reused afterwards.
            auto pieces = hole_feature(context, node, body, frame->plane, centre, hole.kind);
            auto cut = cut_hole_segments(context, node, body, std::move(*pieces), std::nullopt);
            if (!cut) {
                const std::string why = cut.error().to_string();
                state.SkipWithError(why.c_str());
                break;
            }
            // The previous body is let go only after its successor exists, and the plate's own
            // body is spared. With 50 centres and a new handle from each cut, 49 intermediate
            // bodies go here and the last one after the count below.
            if (body != plate.body) plate.kernel->release_shape(body);
            body = cut->body;
        }
        store_after = plate.kernel->live_shapes();
        if (body != plate.body) plate.kernel->release_shape(body);
    }
    state.counters["store_after"] = static_cast<double>(store_after);
    state.SetItemsProcessed(state.iterations() * count);
}
// The arguments match those of the benchmark above, so the results can be read in pairs.
BENCHMARK(BM_hole_one_tool_at_a_time)
    ->ArgNames({"points", "counterbore"})
    ->Args({50, 0})
    ->Args({50, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cad
