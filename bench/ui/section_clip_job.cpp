// The section view's cut of one body as the worker makes it each time the plane moves: the
// kernel's cut with its history, the cut's mesh, and the mesh told in the body's own numbering.
// The body is a 10 mm plate with a grid of holes, cut half way through its thickness so that the
// cap is pierced by every hole.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "geometry/occt/occt_kernel.h"
#include "geometry/profile.h"
#include "ui/worker/worker_jobs.h"

namespace cad::ui {
namespace {

// Ten holes of radius 4 a row, 20 mm apart, on a plate 200 mm wide.
ShapeHandle holed_plate(GeometryKernel& kernel, int holes) {
    const int rows = (holes + 9) / 10;
    const double depth = 20.0 * rows;
    Profile plate;
    plate.contours.push_back(Contour{{CurveSeg::Line{{0, 0}, {200, 0}}, CurveSeg::Line{{200, 0}, {200, depth}},
                                      CurveSeg::Line{{200, depth}, {0, depth}}, CurveSeg::Line{{0, depth}, {0, 0}}}});
    for (int i = 0; i < holes; ++i) {
        plate.contours.push_back(Contour{{CurveSeg::Circle{{10.0 + 20.0 * (i % 10), 10.0 + 20.0 * (i / 10)}, 4}}});
    }
    return *kernel.extrude(plate, ExtrudeParams{10, false, false});
}

void BM_section_clip_job(benchmark::State& state) {
    const std::shared_ptr<GeometryKernel> kernel = new_occt_kernel();
    const ShapeHandle plate = holed_plate(*kernel, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        SectionClipRequest request;
        request.jobs.push_back(SectionClipJob{nullptr, SectionClipKey{plate, 5.0, 0, false}, false, false});
        SectionClipResult result = run_section_clip_job(std::move(request), kernel);
        if (!result.outcomes.front().mesh) state.SkipWithError("the plate was not sectioned");
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_section_clip_job)->ArgName("holes")->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cad::ui
