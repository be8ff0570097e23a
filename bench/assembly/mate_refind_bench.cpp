// Finding mate keys again on a part made thicker, as every assembly refresh does for the keys its
// mates still hold from before the edit: a square plate with a grid of through holes, 10 thick
// when the keys were taken and 15 thick now, and four keys that no longer match (a hole's
// cylinder and its upper axis, a side face, a vertical edge) found again where they stood. Each
// key scans the elements of its family once, so the cost grows with the holes.

#include <benchmark/benchmark.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "assembly/mate_refind.h"
#include "geometry/occt/occt_kernel.h"

namespace cad {
namespace {

TopologyDescription holed_plate(OcctKernel& kernel, int per_side, double thickness) {
    const double half = 10.0 * per_side;
    std::vector<Contour> contours{Contour{{CurveSeg{CurveSeg::Line{{-half, -half}, {half, -half}}},
                                           CurveSeg{CurveSeg::Line{{half, -half}, {half, half}}},
                                           CurveSeg{CurveSeg::Line{{half, half}, {-half, half}}},
                                           CurveSeg{CurveSeg::Line{{-half, half}, {-half, -half}}}}}};
    for (int i = 0; i < per_side; ++i)
        for (int j = 0; j < per_side; ++j)
            contours.push_back(
                Contour{{CurveSeg{CurveSeg::Circle{{-half + 10 + 20.0 * i, -half + 10 + 20.0 * j}, 4}}}});
    ExtrudeParams params;
    params.distance = thickness;
    return *kernel.topology(*kernel.extrude(Profile{std::move(contours), Plane::xy()}, params));
}

void BM_refind_mate_keys(benchmark::State& state) {
    const int per_side = static_cast<int>(state.range(0));
    OcctKernel kernel;
    const TopologyDescription thick = holed_plate(kernel, per_side, 15);
    const std::vector<MateEntityGeometry> listed = list_mate_entities(thick);
    const double half = 10.0 * per_side;
    const std::string x = std::to_string(static_cast<int>(-half + 10));
    const std::vector<EntityRef> stale{
        {MateEntityKind::Cylinder, "cylinder:" + x + "," + x + ",10;0,0,-1;4"},
        {MateEntityKind::Axis, "axis:" + x + "," + x + ",10;0,0,1"},
        {MateEntityKind::Plane, "plane:" + std::to_string(static_cast<int>(half)) + ",0,5;1,0,0"},
        {MateEntityKind::Axis,
         "line:" + std::to_string(static_cast<int>(half)) + "," + std::to_string(static_cast<int>(half)) + ",5;0,0,1"},
    };
    std::size_t found = 0;
    for (auto _ : state) {
        found = 0;
        for (const EntityRef& ref : stale) {
            const std::optional<MateEntityGeometry> e = refound_mate_entity(thick, listed, ref);
            found += e.has_value();
            benchmark::DoNotOptimize(e);
        }
    }
    if (found != stale.size()) state.SkipWithError("a key that stayed in place was not found again");
    state.counters["holes"] = per_side * per_side;
}
BENCHMARK(BM_refind_mate_keys)->ArgNames({"holes_per_side"})->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cad
