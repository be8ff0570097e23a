// Revolve evaluation: the axis and angle preparation that circular re-application of a revolve
// runs once per instance, and whole revolved cuts (the common-part test, its volume and the cut)
// that hit and miss a block.

#include <benchmark/benchmark.h>

#include <numbers>
#include <string>

#include "document/history.h"
#include "features/revolve_eval.h"
#include "geometry/occt/occt_kernel.h"
#include "sketch/edit.h"

namespace cad {
namespace {

constexpr double kPi = std::numbers::pi;

Contour rectangle(Vec2 lo, Vec2 hi) {
    return Contour{{CurveSeg::Line{lo, {hi[0], lo[1]}}, CurveSeg::Line{{hi[0], lo[1]}, hi},
                    CurveSeg::Line{hi, {lo[0], hi[1]}}, CurveSeg::Line{{lo[0], hi[1]}, lo}}};
}

void BM_revolve_profile(benchmark::State& state) {
    const FeatureNode node{FeatureId::new_id(), "Revolve", Revolve{}, false, {}};
    Profile profile;
    profile.plane = Plane{{0, 0, 5}, {1, 0, 0}, {0, 1, 0}};
    for (int i = 0; i < 8; ++i) profile.contours.push_back(rectangle({5.0 + i, 0}, {5.5 + i, 4}));
    const RevolveAxis axis{{0, 0}, {0, 1}};
    for (auto _ : state) {
        auto input = revolve_profile(node, profile, axis, kPi / 2, revolve_direction::TwoDirections{kPi / 4});
        benchmark::DoNotOptimize(input);
    }
}
BENCHMARK(BM_revolve_profile)->Name("BM_revolve_profile/direction:two_directions/contours:8");

// A ring section revolved about the y axis and cut from a 40 x 10 x 40 block; `radius` 5 cuts a
// groove, 50 misses the block and stops after the common-part test.
void BM_revolved_cut(benchmark::State& state) {
    const double inner = static_cast<double>(state.range(0));
    auto kernel = new_occt_kernel();
    Document doc;
    sketch::Sketch s = sketch::new_sketch();
    const Vec2 lo{inner, 0};
    const Vec2 hi{inner + 5, 4};
    for (const CurveSeg& seg : rectangle(lo, hi).segments) {
        const auto* l = seg.as<CurveSeg::Line>();
        sketch::add_entity(s, sketch::Entity{sketch::Line{l->start, l->end}});
    }
    const SketchId ring = add_sketch(doc, SketchNode{"Ring", std::move(s), plane_ref::Reference{RefPlane::XY}, false});
    Revolve cut;
    cut.sketch = ring;
    cut.axis_dir = {0, 1};
    cut.angle = 2 * kPi;
    cut.cut = true;
    const FeatureId id = insert_feature_node(doc, "Revolved Cut", cut);
    const FeatureNode node = *find_feature(doc, id);

    Profile block;
    block.contours.push_back(rectangle({-20, 0}, {20, 10}));
    const ShapeHandle target = kernel->extrude(block, ExtrudeParams{40, false, true}).value();
    const FeatureOutcomes results;
    const FeatureBuildContext context{target, *kernel, doc, results};
    for (auto _ : state) {
        auto built = revolve_feature(context, node, cut);
        if (built) kernel->release_shape(*built->body);
        benchmark::DoNotOptimize(built);
    }
}
BENCHMARK(BM_revolved_cut)
    ->Name("BM_revolved_cut/ring_inner_radius")
    ->Arg(5)
    ->Arg(50)
    ->ArgName("mm")
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cad
