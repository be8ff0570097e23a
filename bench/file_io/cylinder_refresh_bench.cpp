// What Update views adds for the holes of a standard drawing after the views were projected
// again: the 200 x 100 x 10 plate with 20 through holes of the geometry benchmarks on New
// Drawing's sheet, its centre marks, centerlines and callouts all deleted, so that every hole
// is weighed against the views as they were before it may count as new (none does: the
// annotations the user deleted stay deleted). Counter `annotations`: what the refresh left.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "../geometry/holed_plate.h"
#include "drawing/drawing_sheets.h"
#include "drawing/model_cylinders.h"
#include "drawing/standard_drawing.h"
#include "drawing/standard_drawing_rules.h"
#include "geometry/occt/occt_kernel.h"

namespace {

using namespace cad;

struct Workload {
    DrawingSheetPage page;
    std::vector<ModelCylinder> cylinders;
};

const Workload& workload() {
    static const Workload w = [] {
        Workload out;
        const std::shared_ptr<GeometryKernel> kernel = new_occt_kernel();
        const ShapeHandle plate = bench::holed_plate(*kernel);
        StandardViewSource source;
        for (StandardViewOrientation orientation :
             {StandardViewOrientation::Front, StandardViewOrientation::Top, StandardViewOrientation::Right,
              StandardViewOrientation::Isometric}) {
            const StandardViewBasis basis = standard_view_basis(ViewFrames::Eye, orientation);
            auto lines = kernel->hlr_project_many({plate}, HlrView{{0, 0, 0}, basis.right, basis.sight});
            if (!lines) return out;
            TypedView view;
            view.orientation = orientation;
            for (const HlrPolyline& line : *lines) {
                TypedViewEdge edge;
                edge.hidden = line.hidden;
                for (const Vec2& p : line.points) edge.points.push_back({p[0], p[1]});
                view.edges.push_back(std::move(edge));
            }
            source.projections.push_back(std::move(view));
        }
        auto topology = kernel->topology(plate);
        if (!topology) return out;
        const std::pair<BodyId, TopologyDescription> bodies[] = {{BodyId::new_id(), *topology}};
        out.cylinders = find_model_cylinders(bodies);
        DrawingDocument drawing = new_drawing_document();
        if (!create_standard_drawing(drawing, source, out.cylinders, [](const DrawingDocument&) { return true; }))
            return out;
        out.page = drawing.sheets.at(drawing.active_sheet);
        out.page.annotations.annotations.clear();
        return out;
    }();
    return w;
}

void BM_RefreshCylinderAnnotations(benchmark::State& state) {
    const Workload& w = workload();
    if (w.cylinders.size() != 20) return state.SkipWithError("the plate's 20 holes were not found");
    std::size_t left = 0;
    for (auto _ : state) {
        DrawingSheetPage page = w.page;
        refresh_cylinder_annotations(w.page, page, w.cylinders);
        left = page.annotations.annotations.size();
        benchmark::DoNotOptimize(page);
    }
    state.counters["annotations"] = static_cast<double>(left);
}
BENCHMARK(BM_RefreshCylinderAnnotations)->Unit(benchmark::kMillisecond);

}  // namespace
