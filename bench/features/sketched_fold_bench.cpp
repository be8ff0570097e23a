// The sketched folds on a 100 x 50 x 2 plate across x = 50: a 90-degree Sketched Jog (two
// splits, the zone's three pieces, the move and four unions) and a 90-degree Sketched Bend with
// and without its two reliefs, each evaluated whole on the real kernel.

#include <benchmark/benchmark.h>

#include "document/history.h"
#include "features/sketched_bend_eval.h"
#include "features/sketched_jog_eval.h"
#include "geometry/occt/occt_kernel.h"
#include "sketch/sketch.h"

namespace cad {
namespace {

// Times two fold features end to end on a common setup. Plate makes its own kernel, extrudes the
// body and stores a one-line sketch in its document; each benchmark then inserts a feature node
// naming that sketch and evaluates it repeatedly through context(). Setup and insertion come
// before the timed loop, and plate.body is never replaced, so every pass starts from the same flat
// plate and no fold builds on an earlier one. Result shapes go back to the same kernel that made
// them.
struct Plate {
    std::shared_ptr<GeometryKernel> kernel = new_occt_kernel();
    Document doc;
    ShapeHandle body{};
    SketchId line;
    FeatureOutcomes results;

    Plate() {
        doc.sheet_params = SheetParams{.thickness_mm = 2,
                                       .bend_radius_mm = 1,
                                       .k_factor = 0.44,
                                       .relief = Relief::Rect,
                                       .relief_width_mm = 2,
                                       .relief_depth_mm = 2};
        body =
            kernel->extrude(Profile{{rectangle({0, 0}, {100, 50})}, Plane::xy()}, ExtrudeParams{.distance = 2}).value();
        sketch::Sketch s = sketch::new_sketch();
        // The line spans the full width, from y = 0 to y = 50, and leaves a 50 x 50 half on either
        // side.
        s.entities.emplace(SketchEntityId::new_id(), sketch::Entity{.geo = sketch::Line{{50, 0}, {50, 50}}});
        line = SketchId::new_id();
        // The sketch plane lies 2 above XY, level with the plate's top, since the extrusion also
        // has distance 2. A new thickness must be entered here, in the extrusion and in the sheet
        // parameters alike.
        doc.sketches.emplace(
            line, SketchNode{.name = "Line",
                             .sketch = std::move(s),
                             .plane = plane_ref::Offset{.base = Box<PlaneRef>(plane_ref::Reference{RefPlane::XY}),
                                                        .distance = 2},
                             .visible = false});
    }
    static Contour rectangle(Vec2 lo, Vec2 hi) {
        return Contour{{CurveSeg::Line{lo, {hi[0], lo[1]}}, CurveSeg::Line{{hi[0], lo[1]}, hi},
                        CurveSeg::Line{hi, {lo[0], hi[1]}}, CurveSeg::Line{{lo[0], hi[1]}, lo}}};
    }
    FeatureBuildContext context() const { return FeatureBuildContext{body, *kernel, doc, results}; }
};

void BM_sketched_jog(benchmark::State& state) {
    Plate plate;
    const SketchedJog jog{.sketch = plate.line, .offset_mm = 10, .fix_projected_length = state.range(0) != 0};
    const FeatureId id = insert_feature_node(plate.doc, "Jog1", jog);
    const FeatureNode node = *find_feature(plate.doc, id);
    for (auto _ : state) {
        auto made = sketched_jog_feature(plate.context(), node, jog);
        // Releasing within the pass keeps result shapes from piling up in the kernel, so its cost
        // is part of the measured time.
        if (made) plate.kernel->release_shape(*made);
        benchmark::DoNotOptimize(made);
    }
}
BENCHMARK(BM_sketched_jog)->ArgName("fix_projected_length")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_sketched_bend(benchmark::State& state) {
    Plate plate;
    // Argument 0 selects no relief and 1 selects FromSheet; everything else about the two runs is
    // equal.
    const SketchedBend bend{.sketch = plate.line,
                            .angle_deg = 90,
                            .relief = state.range(0) != 0 ? FlangeRelief::FromSheet : FlangeRelief::None,
                            .options = {}};
    const FeatureId id = insert_feature_node(plate.doc, "Bend1", bend);
    const FeatureNode node = *find_feature(plate.doc, id);
    for (auto _ : state) {
        auto made = sketched_bend_feature(plate.context(), node, bend);
        if (made) plate.kernel->release_shape(*made);
        benchmark::DoNotOptimize(made);
    }
}
BENCHMARK(BM_sketched_bend)->ArgName("reliefs")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cad
