// The steps of the flat-pattern development that loop over what the part holds: a flange on a
// flange looks through every wall placed so far for the one whose tip carries its edge, and a
// jog's two bend lines are clipped against every edge of the base outline.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "sheet_metal/flat_pattern_flanges.h"
#include "sheet_metal/flat_pattern_jogs.h"

namespace cad {
namespace {

FeatureId nth_id(std::uint8_t n) {
    UuidBytes bytes{};
    bytes[0] = n;
    return FeatureId(bytes);
}

FeatureNode node(std::uint8_t n, std::string name, FeatureDef def) {
    FeatureNode node;
    node.id = nth_id(n);
    node.name = std::move(name);
    node.def = std::move(def);
    return node;
}

// Walls side by side along one base edge, each 10 mm wide; the flange stands on the last one.
void BM_flange_on_flange(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    Document doc;
    doc.features.push_back(node(1, "Base", BaseFlange{}));
    doc.features.push_back(node(2, "Walls", EdgeFlange{}));
    EdgeFlange flange;
    flange.length_mm = 10;
    flange.position = EdgeFlangePosition::BendOutside;
    doc.features.push_back(node(3, "Tip flange", flange));

    std::vector<WallFrame> frames(count);
    for (std::size_t i = 0; i < count; ++i) {
        WallFrame& f = frames[i];
        f.flat_along = {0, 1};
        f.flat_out = {1, 0};
        f.span_start = -5;
        f.span_end = 5;
        f.owner_index = 1;
        f.origin = {0, 10.0 * static_cast<double>(i), 0};
        f.edge_dir = {0, 1, 0};
        f.out_dir = {1, 0, 0};
        f.normal = {0, 0, 1};
        f.up = {0, 0, 1};
        f.sin_angle = 1;
        f.radius_mm = 1;
        f.wall_length = 20;
        f.can_carry = true;
    }
    BendRecord record;
    record.feature = nth_id(3);
    record.edge_ref.owning_feature = nth_id(2);
    record.edge_ref.kind = TopoKind::Edge;
    record.edge_ref.hint.point = {1, 10.0 * static_cast<double>(count - 1), 21};
    record.edge_ref.hint.direction = Vec3{0, 1, 0};
    record.edge_ref.hint.measure = 10;
    record.angle = std::numbers::pi / 2;
    record.radius = 1;
    for (auto _ : state) {
        auto frame = develop_edge_flange(
            EdgeFlangeDevelopment{doc, doc.features[2], doc.features[2].def, record, frames, 2, 2.0, 3.0});
        benchmark::DoNotOptimize(frame);
    }
}
BENCHMARK(BM_flange_on_flange)->ArgName("frames")->Arg(8)->Arg(200)->Unit(benchmark::kMicrosecond);

// A round base outline of that many points with a jog across its middle.
void BM_jog_bend_lines(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<Vec2> outline(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double a = 2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(count);
        outline[i] = {100 * std::cos(a), 100 * std::sin(a)};
    }
    SketchedJogFlat jog;
    jog.line_start = {-150, 0};
    jog.line_dir = {1, 0};
    jog.line_normal = {0, 1};
    jog.first_offset = 0;
    jog.second_offset = 9;
    jog.angle_deg = 90;
    jog.radius_mm = 1;
    for (auto _ : state) {
        auto lines = jog_bend_lines(jog, outline);
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_jog_bend_lines)->ArgName("points")->Arg(64)->Arg(4096)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cad
