// What the standard drawing of a real part costs, on the OpenCASCADE kernel: the 120 x 80 x 10
// plate with rounded corners and 20 through holes of diameter 10, rebuilt by the feature
// evaluator in a live tab, its file saved beside it.
// - BM_standard_views_direct/holes:20: the four hidden-line projections of the standard views
//   (Front, Top, Right, Isometric), one hlr_project_many call each, one after another, on the
//   rebuilt body in the frames the program uses, made directly on the kernel: the floor;
// - BM_standard_views/holes:20: the same four projections through the program's own road, which
//   projects them side by side and turns them into typed views (goal: within 1.1x of the floor);
// - BM_new_drawing_kernel/holes:20: every kernel call New Drawing makes, made directly: the
//   vertex box, the four projections in one hlr_project_views call, the bodies' topology for
//   their cylinders, and the shaded isometric view's topology and fine mesh of the faces (its box
//   comes of the isometric projection): the command's own floor;
// - BM_new_drawing/holes:20: the whole New Drawing of the tab: projections, the scale ladder,
//   default dimensions, centre marks, centerlines, hole callouts, the shaded isometric view and
//   the source record (goal: within 1.25x of BM_standard_views_direct, the views it draws).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "../features/plate_part.h"
#include "../scratch_folder.h"
#include "drawing/drawing_fill.h"
#include "drawing/drawing_sheets.h"
#include "file_io/part_file.h"
#include "support/holed_plate.h"
#include "support/rebuilt_block.h"
#include "ui/drawing/core/drawing_mode_state.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/core/standard_drawing_views.h"
#include "ui/drawing/drawing_source_shapes.h"
#include "ui/drawing/drawing_view_projection.h"
#include "ui/drawing/model_drawing.h"
#include "ui/state/app_state.h"
#include "ui/state/document_tabs.h"
#include "ui/state/session_results.h"

namespace cad::ui {
namespace {

constexpr std::array kOrientations{StandardViewOrientation::Front, StandardViewOrientation::Top,
                                   StandardViewOrientation::Right, StandardViewOrientation::Isometric};

// The plate saved and rebuilt in the live tab of an application state on the real kernel.
struct Plate {
    cad::bench::ScratchFolder folder{"standard-drawing"};
    std::optional<AppState> state;

    // 20: the holed plate of the drawing tests; otherwise the dense plate of the features
    // benchmarks with that many holes.
    explicit Plate(int holes) {
        std::filesystem::path path = folder.path() / "plate.cadpart";
        if (holes == 20) {
            path = cad::test::saved_holed_plate(folder.path());
        } else {
            const auto kernel = new_occt_kernel();
            if (!save_part_file(bench_plate::plate_part(*kernel, bench_plate::dense_plate(holes)), path)) return;
        }
        state.emplace(new_app_state(cad::test::occt_services(), (folder.path() / "appdata").string()));
        auto part = load_part_file(path);
        if (!part) return;
        push_session_tab(*state, std::move(*part), EditorMode::Part, std::nullopt, path);
        if (!cad::test::settle(*state) || state->active_session().rebuild_result().shapes.size() != 1) state.reset();
    }
};

bool ready(benchmark::State& bench_state, const Plate& plate) {
    if (plate.state) return true;
    bench_state.SkipWithError("the plate did not rebuild into one body");
    return false;
}

// The kernel's frames of the four views, as the program sets them up: around the centre of the
// body's vertex box, seen from four times its diagonal.
std::vector<HlrView> standard_frames(GeometryKernel& kernel, ShapeHandle body) {
    const ShapeHandle shapes[] = {body};
    const ProjectionDepth depth = projection_depth(kernel, shapes);
    std::vector<HlrView> frames;
    for (StandardViewOrientation orientation : kOrientations)
        frames.push_back(standard_projection_frame(orientation, depth.centre, depth.distance));
    return frames;
}

void BM_standard_views_direct(benchmark::State& bench_state) {
    Plate plate(static_cast<int>(bench_state.range(0)));
    if (!ready(bench_state, plate)) return;
    GeometryKernel& kernel = plate.state->kernel();
    const std::vector<ShapeHandle> shapes = plate.state->active_session().rebuild_result().shapes;
    const std::vector<HlrView> frames = standard_frames(kernel, shapes.front());
    for (auto _ : bench_state) {
        for (const HlrView& frame : frames) {
            auto lines = kernel.hlr_project_many(shapes, frame);
            if (!lines) {
                bench_state.SkipWithError(lines.error().to_string().c_str());
                return;
            }
            benchmark::DoNotOptimize(lines->size());
        }
    }
}
BENCHMARK(BM_standard_views_direct)
    ->Name("BM_standard_views_direct")
    ->ArgName("holes")
    ->Arg(20)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond);

void BM_new_drawing_kernel(benchmark::State& bench_state) {
    Plate plate(static_cast<int>(bench_state.range(0)));
    if (!ready(bench_state, plate)) return;
    GeometryKernel& kernel = plate.state->kernel();
    const std::vector<ShapeHandle> shapes = plate.state->active_session().rebuild_result().shapes;
    const auto fail = [&](const KernelError& error) { bench_state.SkipWithError(error.to_string().c_str()); };
    for (auto _ : bench_state) {
        // The four views in the one call the command makes, which projects them side by side.
        auto views = kernel.hlr_project_views(shapes, standard_frames(kernel, shapes.front()));
        if (!views) return fail(views.error());
        benchmark::DoNotOptimize(views->size());
        // Each body's topology once: the kernel keeps a description, so the command's second
        // read of it is a lookup.
        for (ShapeHandle body : shapes) {
            auto topology = kernel.topology(body);
            if (!topology) return fail(topology.error());
            benchmark::DoNotOptimize(topology->faces.size());
            auto mesh = kernel.tessellate_faces(body, 0.05);
            if (!mesh) return fail(mesh.error());
            benchmark::DoNotOptimize(mesh->triangle_count());
        }
    }
}
BENCHMARK(BM_new_drawing_kernel)
    ->Name("BM_new_drawing_kernel")
    ->ArgName("holes")
    ->Arg(20)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond);

void BM_standard_views(benchmark::State& bench_state) {
    Plate plate(static_cast<int>(bench_state.range(0)));
    if (!ready(bench_state, plate)) return;
    for (auto _ : bench_state) {
        std::vector<ShapeHandle> shapes;
        for (const PlacedShape& shape : visible_part_shapes(plate.state->active_session()))
            shapes.push_back(shape.shape);
        auto set = standard_view_layout(plate.state->kernel(), shapes, false);
        if (!set) {
            bench_state.SkipWithError(set.error().c_str());
            return;
        }
        benchmark::DoNotOptimize(set->views.size());
    }
}
BENCHMARK(BM_standard_views)
    ->Name("BM_standard_views")
    ->ArgName("holes")
    ->Arg(20)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond);

void BM_new_drawing(benchmark::State& bench_state) {
    Plate plate(static_cast<int>(bench_state.range(0)));
    if (!ready(bench_state, plate)) return;
    AppState& state = *plate.state;
    for (auto _ : bench_state) {
        open_model_drawing(state);
        if (state.active_session().editor_mode != EditorMode::Drawing) {
            bench_state.SkipWithError(state.status_text.c_str());
            return;
        }
        // Back to the part with nothing set aside, so that the next New Drawing makes the
        // drawing afresh rather than returning to this one.
        bench_state.PauseTiming();
        state.active_session().editor_mode = EditorMode::Part;
        drawing_tab_state(state.active_session()).stashed.reset();
        drawing_mode_state(state.active_session()) = default_drawing_mode_state();
        bench_state.ResumeTiming();
    }
}
BENCHMARK(BM_new_drawing)->Name("BM_new_drawing")->ArgName("holes")->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cad::ui
