// The full rebuild of a punched and folded sheet against the kernel work it stands on: a
// 300 x 200 Base Flange of thickness 2 with three 40 x 20 tabs on each long side, one Extruded
// Cut of 200 round holes, and a fold on each tab's end (two Edge Flanges, a Miter Flange, two
// Hems, a Jog). The rebuild runs through the rebuild engine and the feature evaluator on the
// real kernel behind a counter that sums the time spent inside the kernel's own calls, so
// `overhead` (rebuild time over kernel time) is what the program adds on top of those calls.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "document/document.h"
#include "document/history.h"
#include "document/rebuild.h"
#include "document/rebuild_release.h"
#include "features/evaluator.h"
#include "geometry/occt/occt_kernel.h"
#include "support/counting_kernel.h"
#include "support/sheet_part.h"

namespace cad {
namespace {

// Tabs 40 wide and 20 deep at x 30..70, 130..170 and 230..270 on both long sides.
std::vector<Vec2> tabbed_outline() {
    std::vector<Vec2> points{{0, 0}};
    for (double x : {30.0, 130.0, 230.0}) {
        points.push_back({x, 0});
        points.push_back({x, -20});
        points.push_back({x + 40, -20});
        points.push_back({x + 40, 0});
    }
    points.push_back({300, 0});
    points.push_back({300, 200});
    for (double x : {270.0, 170.0, 70.0}) {
        points.push_back({x, 200});
        points.push_back({x, 220});
        points.push_back({x - 40, 220});
        points.push_back({x - 40, 200});
    }
    points.push_back({0, 200});
    points.push_back({0, 0});
    return points;
}

Document punched_folded_sheet(std::size_t holes) {
    Document part = new_part_document("Sheet");
    part.sheet_params = test::sheet_params();
    const FeatureId base = insert_feature_node(part, "Base-Flange1",
                                               BaseFlange{.sketch = test::add_top_sketch(part, tabbed_outline()),
                                                          .direction = FlangeDirection::Up,
                                                          .open_profile = std::nullopt});
    part.sheet_bodies.insert(BodyId(base.bytes()));
    // 20 to a row, 6 mm apart, in the middle of the plate.
    test::add_hole_grid(part, holes, {93, 73}, 20);
    auto tab = [&](double x, bool front) { return test::edge_hint(base, {x, front ? -20.0 : 220.0, 2}, 40); };
    auto flange = [](const GeometryRef& edge) {
        return EdgeFlange{.edge = edge,
                          .angle_deg = 90,
                          .length_mm = 10,
                          .position = EdgeFlangePosition::BendOutside,
                          .relief = FlangeRelief::FromSheet,
                          .length_reference = FlangeLengthReference::StraightWall,
                          .options = {}};
    };
    auto hem = [](const GeometryRef& edge) {
        return Hem{.edge = edge,
                   .length_mm = 10,
                   .gap_mm = 1,
                   .hem_type = hem_type::Open{},
                   .position = HemPosition::BendOutside};
    };
    insert_feature_node(part, "Edge-Flange1", flange(tab(50, true)));
    insert_feature_node(part, "Miter-Flange1",
                        MiterFlange{.edges = {tab(150, true)},
                                    .angle_deg = 90,
                                    .length_mm = 10,
                                    .relief = FlangeRelief::FromSheet,
                                    .length_reference = FlangeLengthReference::StraightWall,
                                    .position = EdgeFlangePosition::BendOutside,
                                    .radius_mm = std::nullopt});
    insert_feature_node(part, "Hem1", hem(tab(250, true)));
    insert_feature_node(part, "Jog1", Jog{.edge = tab(50, false), .angle_deg = 90, .offset_mm = 10, .length_mm = 20});
    insert_feature_node(part, "Edge-Flange2", flange(tab(150, false)));
    insert_feature_node(part, "Hem2", hem(tab(250, false)));
    return part;
}

void BM_sheet_rebuild(benchmark::State& state) {
    const auto holes = static_cast<std::size_t>(state.range(1));
    const Document original = punched_folded_sheet(holes);
    auto kernel = std::make_shared<test::CountingKernel>(new_occt_kernel());
    std::chrono::nanoseconds rebuild_time{0};
    std::chrono::nanoseconds kernel_time{0};
    std::size_t rebuilds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Document part = original;
        RebuildState rebuilt = new_rebuild_state();
        const auto kernel_before = kernel->inner_time();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const RebuildReport report = rebuild_part_sequential(part, *kernel, feature_evaluator(), rebuilt);
        // Freeing the shapes is timed: the kernel's own release is part of its work.
        release_rebuild_state(*kernel, rebuilt);
        rebuild_time += std::chrono::steady_clock::now() - start;
        kernel_time += kernel->inner_time() - kernel_before;
        ++rebuilds;
        if (!report.errors.empty()) {
            state.SkipWithError(report.errors.front().message.c_str());
            break;
        }
    }
    if (rebuilds == 0 || kernel_time.count() == 0) return;
    state.counters["kernel_ms"] =
        std::chrono::duration<double, std::milli>(kernel_time).count() / static_cast<double>(rebuilds);
    // Shapes still held after every rebuild's state went back: zero unless a feature leaks.
    state.counters["live_shapes"] = static_cast<double>(kernel->live_shapes());
    state.counters["overhead"] = static_cast<double>(rebuild_time.count()) / static_cast<double>(kernel_time.count());
}
BENCHMARK(BM_sheet_rebuild)->ArgNames({"flanges", "holes"})->Args({6, 200})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cad
