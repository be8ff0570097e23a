// Shading of a 500-face part in the ISO frame: a 260 x 190 x 5 plate with 494 round through holes
// (26 x 19 at a 10 mm pitch), so 500 faces of which the top, two sides and 494 hole walls are
// shaded. Measures the whole shading of the view (the kernel's topology and 0.05 mm mesh of the
// faces included) beside those kernel calls alone, the painter's order alone on the candidates it
// makes, and placing the stored fills on a sheet with the triangles the canvas paints them with.

#include <benchmark/benchmark.h>

#include <vector>

#include "drawing/drawing_fill.h"
#include "drawing/face_shading.h"
#include "geometry/occt/occt_kernel.h"

namespace {

using namespace cad;

Contour rect(double x0, double y0, double x1, double y1) {
    return Contour{{CurveSeg::Line{{x0, y0}, {x1, y0}}, CurveSeg::Line{{x1, y0}, {x1, y1}},
                    CurveSeg::Line{{x1, y1}, {x0, y1}}, CurveSeg::Line{{x0, y1}, {x0, y0}}}};
}

struct HoledPlate {
    OcctKernel kernel;
    ShapeHandle body{};
    std::vector<HlrPolyline> edges;
    TopologyDescription topology;
    BodyMesh mesh;

    HoledPlate() {
        std::vector<Contour> contours{rect(0, 0, 260, 190)};
        for (int i = 0; i < 26; ++i)
            for (int j = 0; j < 19; ++j)
                contours.push_back(Contour{{CurveSeg::Circle{{5 + 10.0 * i, 5 + 10.0 * j}, 3}}});
        body = *kernel.extrude(Profile{contours, Plane::xy()}, ExtrudeParams{5, false, false});
        edges = *kernel.hlr_project_many({body}, iso_shading_frame());
        topology = *kernel.topology(body);
        mesh = *kernel.tessellate_faces(body, 0.05);
    }
};

HoledPlate& plate() {
    static HoledPlate p;
    return p;
}

void BM_shade_view(benchmark::State& state) {
    HoledPlate& p = plate();
    const std::vector<ShapeHandle> bodies{p.body};
    std::size_t fills = 0;
    for (auto _ : state) {
        auto shading = shade_view(p.kernel, bodies, iso_shading_frame(), hlr_edge_bounds(p.edges), 1, 0.05);
        fills = (*shading)->fills.size();
        benchmark::DoNotOptimize(shading);
    }
    state.counters["faces"] = static_cast<double>(p.topology.faces.size());
    state.counters["fills"] = static_cast<double>(fills);
}
BENCHMARK(BM_shade_view)->Name("BM_shade_view/faces:500")->Unit(benchmark::kMillisecond);

// The kernel calls of the shading alone, made directly: what the shading adds is the difference.
void BM_shading_kernel_calls(benchmark::State& state) {
    HoledPlate& p = plate();
    for (auto _ : state) {
        benchmark::DoNotOptimize(p.kernel.topology(p.body));
        benchmark::DoNotOptimize(p.kernel.tessellate_faces(p.body, 0.05));
    }
}
BENCHMARK(BM_shading_kernel_calls)->Name("BM_shading_kernel_calls/faces:500")->Unit(benchmark::kMillisecond);

void BM_face_candidates(benchmark::State& state) {
    HoledPlate& p = plate();
    for (auto _ : state) benchmark::DoNotOptimize(face_candidates(p.topology, p.mesh, iso_shading_frame()));
    state.counters["triangles"] = static_cast<double>(p.mesh.triangle_count());
}
BENCHMARK(BM_face_candidates)->Name("BM_face_candidates/faces:500")->Unit(benchmark::kMillisecond);

void BM_order_face_fills(benchmark::State& state) {
    HoledPlate& p = plate();
    const auto candidates = face_candidates(p.topology, p.mesh, iso_shading_frame());
    for (auto _ : state) benchmark::DoNotOptimize(order_face_fills(candidates, iso_shading_frame()));
    state.counters["candidates"] = static_cast<double>(candidates.size());
}
BENCHMARK(BM_order_face_fills)->Name("BM_order_face_fills/faces:500")->Unit(benchmark::kMillisecond);

void BM_face_shading_layer(benchmark::State& state) {
    HoledPlate& p = plate();
    const auto bounds = hlr_edge_bounds(p.edges);
    const ViewShading shading{
        1, true, order_face_fills(face_candidates(p.topology, p.mesh, iso_shading_frame()), iso_shading_frame()),
        *bounds};
    DrawingView view;
    view.id = 1;
    for (const HlrPolyline& e : p.edges) {
        ViewEdge edge{{}, !e.hidden, {}, {}};
        for (const Vec2& q : e.points) edge.points.push_back({100 + 0.5 * q[0], 80 + 0.5 * q[1]});
        view.edges.push_back(std::move(edge));
    }
    const std::vector<DrawingView> views{view};
    const std::vector<ViewShading> shadings{shading};
    std::size_t triangles = 0;
    std::size_t unpainted = 0;  // fills the triangulator refused
    for (auto _ : state) {
        std::vector<Layer> layers{{"VISIBLE", {}}};
        face_shading_layer(layers, views, shadings);
        triangles = 0;
        unpainted = 0;
        for (const DrawingEntity& e : layers.front().entities) {
            const std::size_t n = fill_polyline_triangles(std::get<drawing_entity::Polyline>(e)).size();
            triangles += n;
            if (n == 0) ++unpainted;
        }
        benchmark::DoNotOptimize(layers);
    }
    state.counters["triangles"] = static_cast<double>(triangles);
    state.counters["unpainted"] = static_cast<double>(unpainted);
}
BENCHMARK(BM_face_shading_layer)->Name("BM_face_shading_layer/faces:500")->Unit(benchmark::kMillisecond);

}  // namespace
