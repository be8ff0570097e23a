// Edge Flanges: the whole evaluation on a 100 x 50 x 2 plate (checks, relief plan, bend, wall,
// setback strip, relief cuts), and the relief plan alone on a Base Flange outline of many sides
// with many bends already recorded on it.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "document/history.h"
#include "features/edge_flange_eval.h"
#include "features/flange_reliefs.h"
#include "geometry/null_kernel.h"
#include "geometry/occt/occt_kernel.h"
#include "support/sheet_part.h"

namespace cad {
namespace {

// Range 0: 0 flanges without reliefs, 1 with the sheet's rectangular reliefs at both corners.
void BM_edge_flange(benchmark::State& state) {
    const bool reliefs = state.range(0) != 0;
    auto kernel = new_occt_kernel();
    Document doc;
    const FeatureId base = test::add_base_flange(doc, {0, 0}, {100, 50});
    Profile plate_profile;
    plate_profile.contours.push_back(Contour{{CurveSeg::Line{{0, 0}, {100, 0}}, CurveSeg::Line{{100, 0}, {100, 50}},
                                              CurveSeg::Line{{100, 50}, {0, 50}}, CurveSeg::Line{{0, 50}, {0, 0}}}});
    // The plate is extruded directly and recorded by hand below as the outcome of the base flange,
    // so no rebuild runs and the timed loop holds the flange evaluation alone.
    const ShapeHandle plate = kernel->extrude(plate_profile, ExtrudeParams{2, false, false}).value();
    const TopologyDescription topology = kernel->topology(plate).value();
    FeatureOutcomes results;
    FeatureOutcome outcome;
    outcome.body = plate;
    outcome.topology = std::make_shared<const TopologyDescription>(topology);
    outcome.body_id = BodyId(base.bytes());
    results[base] = outcome;

    GeometryRef edge{.owning_feature = base, .kind = TopoKind::Edge, .hint = {}};
    for (std::uint32_t e = 0; e < topology.edges.size(); ++e) {
        const EdgeInfo& info = topology.edges[e];
        // Picks the long top edge at y = 0, whose midpoint is (50, 0, 2). The bottom edge below it
        // has z = 0, the uprights at its ends have z = 1 and the short sides have y = 25, so one
        // edge passes. The hint stays empty if none does.
        if (std::abs(info.midpoint[1]) < 1e-9 && std::abs(info.midpoint[2] - 2) < 1e-9)
            edge.hint = TopoHint{
                .point = info.midpoint, .direction = std::nullopt, .measure = info.length, .index_at_creation = e};
    }
    const EdgeFlange flange{.edge = edge,
                            .angle_deg = 90,
                            .length_mm = 10,
                            .position = EdgeFlangePosition::MaterialInside,
                            .relief = reliefs ? FlangeRelief::FromSheet : FlangeRelief::None,
                            .length_reference = FlangeLengthReference::StraightWall,
                            .options = {}};
    const FeatureId id = insert_feature_node(doc, "Edge-Flange1", flange);
    const FeatureNode node = *find_feature(doc, id);
    const FeatureBuildContext context{.target_body = plate, .kernel = *kernel, .document = doc, .results = results};
    for (auto _ : state) {
        auto made = edge_flange_feature(context, node, flange);
        if (!made) {
            state.SkipWithError("edge flange failed");
            break;
        }
        // Each pass makes a new body, released here so that shapes do not pile up in the kernel;
        // this release is part of the measured time. The plate itself is kept, since every pass
        // builds on it.
        kernel->release_shape(*made->body);
    }
}
BENCHMARK(BM_edge_flange)->Name("BM_edge_flange/reliefs")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A regular polygon outline of `sides` sides (radius 500) with a relieved flange recorded on
// every other side; the plan for one more flange on side 1.
void BM_flange_reliefs(benchmark::State& state) {
    const int sides = static_cast<int>(state.range(0));
    NullKernel kernel;
    Document doc;
    doc.sheet_params = test::sheet_params(2, 1, 0.44, Relief::Rect, 1, 1);
    std::vector<Vec2> points;
    // One point more than there are sides, so that side k always runs from points[k] to points[k +
    // 1]. The remainder makes the last angle exactly 0 again; the sine of a rounded full turn is
    // not quite 0, and the outline would not close on the same coordinates.
    for (int k = 0; k <= sides; ++k) {
        const double a = 2 * std::numbers::pi * (k % sides) / sides;
        points.push_back({500 * std::cos(a), 500 * std::sin(a)});
    }
    const SketchId sketch = test::add_top_sketch(doc, points);
    const FeatureId base = insert_feature_node(
        doc, "Base-Flange1",
        BaseFlange{.sketch = sketch, .direction = FlangeDirection::Up, .open_profile = std::nullopt});
    // Names side k by the midpoint of its chord at height 2, with no length or index in the hint.
    // For 64 sides, side 0 runs from (500, 0) to about (497.6, 49.0), which gives (498.8, 24.5,
    // 2). Valid for k from 0 to sides - 1.
    auto side_ref = [&](int k) {
        const Vec2 m = (points[k] + points[k + 1]) * 0.5;
        GeometryRef ref;
        ref.owning_feature = base;
        ref.kind = TopoKind::Edge;
        ref.hint.point = Vec3{m[0], m[1], 2};
        return ref;
    };
    // Starts at 3 and stops before the last side, so sides 0 and 2, the neighbours of the planned
    // flange on side 1, carry no bend. With 64 sides the bends lie on 3, 5, ... 61, which makes
    // 30.
    for (int k = 3; k + 1 < sides; k += 2) {
        EdgeFlange relieved;
        relieved.relief = FlangeRelief::FromSheet;
        BendRecord bend;
        bend.feature = insert_feature_node(doc, "Edge-Flange", relieved);
        // The bend record carries the edge and points to its flange by feature id; the flange node
        // itself keeps a default edge.
        bend.edge_ref = side_ref(k);
        doc.bends.push_back(bend);
    }
    // The ends of side 1, at the same height as the reference to it. Their distance is 1000 *
    // sin(pi / sides), about 49.1 for 64 sides and 12.3 for 256.
    const Vec3 p0{points[1][0], points[1][1], 2}, p1{points[2][0], points[2][1], 2};
    const GeometryRef edge = side_ref(1);
    EdgeFlange flange;
    flange.edge = edge;
    const FeatureId id = insert_feature_node(doc, "Edge-Flange1", flange);
    const FeatureNode node = *find_feature(doc, id);
    const FeatureOutcomes results;
    const FeatureBuildContext context{
        .target_body = std::nullopt, .kernel = kernel, .document = doc, .results = results};
    for (auto _ : state) {
        auto plan = flange_reliefs(context, node, edge, p0, p1, norm(p1 - p0), FlangeRelief::FromSheet, Relief::Rect);
        // A plan with any other number of tools counts as a failure, so a plan that cuts nothing
        // is not timed as a good one.
        if (!plan || plan->tools.size() != 2) {
            state.SkipWithError("relief plan failed");
            break;
        }
        benchmark::DoNotOptimize(plan);
    }
}
// The larger outline carries 126 recorded bends against 30, so the two times show how the plan's
// cost grows with them.
BENCHMARK(BM_flange_reliefs)->Name("BM_flange_reliefs/sides")->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cad
