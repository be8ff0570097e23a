// What the pointer costs the frame in the 3D view of a part: the selection pick that hover runs
// every frame (its four passes over a body of 100 000 triangles with a few hundred edges and
// vertices), and the part scene the frame draws and picks, for 200 bodies whose meshes are
// shared with the state, not copied, and for a part edited inside an assembly of 500 components.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "../viewport/sphere_mesh.h"
#include "bench_app_state.h"
#include "document/assembly_doc.h"
#include "document/document.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/state/session_results.h"
#include "ui/state/tab_in_context.h"
#include "ui/view3d/core/pick_candidates.h"
#include "ui/view3d/hover.h"
#include "ui/view3d/viewport_panel.h"
#include "viewport/pick_index.h"

namespace cad::ui {
namespace {

// The sphere with an edge polyline along every tenth ring and a vertex where each meets a
// meridian of every tenth column.
std::shared_ptr<const BodyMesh> edged_sphere(std::size_t triangles) {
    auto base = bench::sphere_mesh(triangles);
    auto m = std::make_shared<BodyMesh>(*base);
    const auto n = static_cast<std::uint32_t>(std::sqrt(static_cast<double>(m->positions.size())));
    for (std::uint32_t ring = 10; ring < n; ring += 10) {
        EdgePolyline line;
        line.edge_id = ring;
        for (std::uint32_t j = 0; j <= n; ++j) line.points.push_back(m->positions[ring * n + j % n]);
        m->edges.push_back(std::move(line));
    }
    return m;
}

void BM_hover_pick(benchmark::State& st) {
    const auto triangles = static_cast<std::size_t>(st.range(0));
    SceneInstance inst;
    inst.mesh = edged_sphere(triangles);
    auto points = std::make_shared<std::vector<Vec3f>>();
    for (std::size_t i = 0; i < inst.mesh->positions.size(); i += 97) points->push_back(inst.mesh->positions[i]);
    inst.vertex_points = points;
    wait_for_triangle_index(inst.mesh);  // built once in the background; hover then finds it ready
    const std::vector<SceneInstance> instances{inst};
    const Camera camera = default_camera();
    double x = 0;
    for (auto _ : st) {
        // Sweep the pointer across the middle of a 1600 x 900 view, on and off the sphere.
        const PickTarget t = pick_at_cursor(instances, camera, PickFilter::All, 500 + x, 450, 1600, 900);
        benchmark::DoNotOptimize(t);
        x = x >= 600 ? 0 : x + 7;
    }
    st.counters["triangles"] = static_cast<double>(inst.mesh->indices.size() / 3);
}
BENCHMARK(BM_hover_pick)->ArgName("triangles")->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_part_scene(benchmark::State& st) {
    AppState state = bench_app_state();
    const auto bodies = static_cast<std::size_t>(st.range(0));
    const auto mesh = bench::sphere_mesh(2000);
    auto topology = std::make_shared<TopologyDescription>();
    for (int i = 0; i < 24; ++i) topology->vertices.push_back({1.0 * i, 2.0, 3.0});
    for (std::size_t i = 0; i < bodies; ++i) {
        const FeatureId owner = FeatureId::new_id();
        const BodyEntry body{next_uuid(), BodyId::new_id(), ShapeHandle{}};
        state.active_session().rebuild_result().bodies.push_back(body);
        state.active_session().rebuild_result().body_owners[body.key] = owner;
        state.active_session().rebuild_result().feature_results[owner].topology = topology;
        state.active_session().body_mesh_cache()[body.key] = mesh;
    }
    state.active_session().selection.push_back(
        SelectionItem::face(state.active_session().rebuild_result().body_owners.begin()->second.bytes(), 0));
    for (auto _ : st) {
        ViewportScene scene = part_viewport_scene(ConstViewContext{state});
        benchmark::DoNotOptimize(scene);
        if (scene.instances.size() != bodies || scene.instances.front().mesh != mesh) st.SkipWithError("not shared");
    }
}
BENCHMARK(BM_part_scene)->ArgName("bodies")->Arg(200)->Unit(benchmark::kMicrosecond);

// The same scene while the part (one body) is edited inside an assembly of `components`
// components, every tenth another occurrence of the part: each frame brings the edit's body
// table in step and draws the others around the part, sharing their meshes.
void BM_part_scene_in_context(benchmark::State& st) {
    AppState state = bench_app_state();
    const auto components = static_cast<std::size_t>(st.range(0));
    const auto mesh = bench::sphere_mesh(2000);
    const FeatureId owner = FeatureId::new_id();
    const BodyEntry body{next_uuid(), BodyId::new_id(), ShapeHandle{}};
    state.active_session().rebuild_result().bodies.push_back(body);
    state.active_session().rebuild_result().body_owners[body.key] = owner;
    state.active_session().rebuild_result().feature_results[owner].topology = std::make_shared<TopologyDescription>();
    state.active_session().body_mesh_cache()[body.key] = mesh;
    InContextEdit edit;
    for (std::size_t i = 0; i < components; ++i) {
        const ComponentId id =
            new_component_instance(state.active_session().assembly(), "C", RelativePath{"c.cadpart"});
        find_component(state.active_session().assembly(), id)->transform.translation = {30.0 * static_cast<double>(i),
                                                                                        0, 0};
        assembly_tab_state(state.active_session()).component_meshes[id] = {
            ComponentMesh{mesh, ComponentId::new_id(), owner.bytes()}};
        if (i == 0) edit.component_id = id;
        else if (i % 10 == 0) edit.sibling_instances.push_back(id);
    }
    assembly_tab_state(state.active_session()).in_context_edit = std::move(edit);
    for (auto _ : st) {
        sync_in_context_bodies(state.active_session());
        ViewportScene scene = part_viewport_scene(ConstViewContext{state});
        benchmark::DoNotOptimize(scene);
        if (scene.instances.size() != components) st.SkipWithError("not every component drawn");
    }
}
BENCHMARK(BM_part_scene_in_context)->ArgName("components")->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cad::ui
