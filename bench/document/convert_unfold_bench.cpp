// The flat pattern of a converted part is analysed and unfolded again whenever the flat-pattern
// display, a drawing or an export asks for it. The workload: a corrugated plate (a square wave of
// 148 walls, 1 mm thick, 30 mm deep) converted with every joint on its outer side listed as a
// bend: 300 faces, 148 panels and 147 bends, classified from the solid's topology and laid
// out flat. The solid and its topology are made once, outside the timing.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "geometry/occt/occt_kernel.h"
#include "sheet_metal/convert_sheet.h"
#include "sheet_metal/convert_sheet_unfold.h"

namespace cad {
namespace {

constexpr double kThickness = 1;
constexpr double kRadius = 1;
constexpr double kDepth = 30;

// The outer side of the corrugation: a square wave with 10 mm steps, `walls` segments long.
std::vector<Vec2> wave(std::size_t walls) {
    std::vector<Vec2> points{{0, 0}};
    for (std::size_t i = 0; i < walls; ++i) {
        const Vec2 last = points.back();
        switch (i % 4) {
            case 0: points.push_back({last[0] + 10, last[1]}); break;
            case 1: points.push_back({last[0], last[1] + 10}); break;
            case 2: points.push_back({last[0] + 10, last[1]}); break;
            default: points.push_back({last[0], last[1] - 10}); break;
        }
    }
    return points;
}

Vec2 left_normal(Vec2 a, Vec2 b) {
    const Vec2 d = b - a;
    const double n = norm(d);
    return {-d[1] / n, d[0] / n};
}

// The wave thickened to its left: the wave, then its offset back to the start (mitred corners).
std::vector<Vec2> thick_outline(const std::vector<Vec2>& wave) {
    const std::size_t n = wave.size();
    std::vector<Vec2> inner(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 before = i > 0 ? left_normal(wave[i - 1], wave[i]) : left_normal(wave[0], wave[1]);
        const Vec2 after = i + 1 < n ? left_normal(wave[i], wave[i + 1]) : before;
        // Square corners: the offset corner moves out along both normals.
        inner[i] = before == after ? wave[i] + before * kThickness : wave[i] + (before + after) * kThickness;
    }
    std::vector<Vec2> outline = wave;
    outline.insert(outline.end(), inner.rbegin(), inner.rend());
    return outline;
}

struct Corrugation {
    std::shared_ptr<GeometryKernel> kernel;
    TopologyDescription topology;
    ConvertSheetSpec request;
};

std::uint32_t face_at(const TopologyDescription& topology, Vec3 centroid) {
    for (std::uint32_t i = 0; i < topology.faces.size(); ++i) {
        if (norm(topology.faces[i].centroid - centroid) < 1e-6) return i;
    }
    return UINT32_MAX;
}

std::uint32_t edge_at(const TopologyDescription& topology, Vec3 midpoint) {
    for (std::uint32_t i = 0; i < topology.edges.size(); ++i) {
        if (norm(topology.edges[i].midpoint - midpoint) < 1e-6) return i;
    }
    return UINT32_MAX;
}

std::expected<Corrugation, std::string> corrugation(std::size_t walls) {
    Corrugation c{new_occt_kernel(), {}, {}};
    const std::vector<Vec2> outer = wave(walls);
    const std::vector<Vec2> outline = thick_outline(outer);
    Contour contour;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        contour.segments.emplace_back(CurveSeg::Line{outline[i], outline[(i + 1) % outline.size()]});
    }
    Profile profile;
    profile.contours.push_back(std::move(contour));
    auto shape = c.kernel->extrude(profile, ExtrudeParams{.distance = kDepth});
    if (!shape) return std::unexpected(shape.error().to_string());
    auto topology = c.kernel->topology(*shape);
    if (!topology) return std::unexpected(topology.error().to_string());
    c.topology = std::move(*topology);

    c.request.thickness_mm = kThickness;
    c.request.bend_radius_mm = kRadius;
    c.request.rip_gap_mm = 0.1;
    const Vec2 mid = (outer[0] + outer[1]) * 0.5;
    c.request.fixed_face = face_at(c.topology, {mid[0], mid[1], kDepth / 2});
    std::vector<std::uint32_t> bends;
    for (std::size_t i = 1; i + 1 < outer.size(); ++i)
        bends.push_back(edge_at(c.topology, {outer[i][0], outer[i][1], kDepth / 2}));
    c.request.bend_edges = std::move(bends);
    return c;
}

void BM_convert_unfold(benchmark::State& state) {
    // Two faces per wall, the two ends and the two caps.
    auto part = corrugation((static_cast<std::size_t>(state.range(0)) - 4) / 2);
    if (!part) {
        state.SkipWithError(part.error().c_str());
        return;
    }
    state.counters["faces"] = static_cast<double>(part->topology.faces.size());
    for (auto _ : state) {
        auto sheet = find_bend_and_rip_edges(part->topology, part->request);
        if (!sheet) {
            state.SkipWithError(sheet.error().to_string().c_str());
            return;
        }
        std::vector<double> allowances;
        for (const ConvertedBend& bend : sheet->bends) allowances.push_back(bend.angle * (kRadius + 0.44 * kThickness));
        auto pattern = unfold_converted_sheet(*sheet, allowances);
        if (!pattern) {
            state.SkipWithError(pattern.error().to_string().c_str());
            return;
        }
        benchmark::DoNotOptimize(pattern->loops.data());
    }
}
BENCHMARK(BM_convert_unfold)->ArgName("faces")->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cad
