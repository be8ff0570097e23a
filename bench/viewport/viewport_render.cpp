// Frame preparation and painting of the viewport into its own multisampled target, finished on
// the GPU each iteration. Needs a display (run under xvfb-run on a machine without one).

#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>

#include <cmath>

#include "sphere_mesh.h"
#include "viewport/renderer.h"

namespace {

using namespace cad;

GLFWwindow* context() {
    static GLFWwindow* window = [] {
        if (!glfwInit()) return static_cast<GLFWwindow*>(nullptr);
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
        GLFWwindow* w = glfwCreateWindow(64, 64, "viewport bench", nullptr, nullptr);
        if (w) glfwMakeContextCurrent(w);
        return w;
    }();
    return window;
}

void run(benchmark::State& state, std::size_t triangles, int instances, bool orbit) {
    if (!context()) {
        state.SkipWithError("no OpenGL 3.3 core context (no display?)");
        return;
    }
    auto renderer = ViewportRenderer::create();
    if (!renderer) {
        state.SkipWithError(renderer.error().c_str());
        return;
    }
    auto mesh = bench::sphere_mesh(triangles);
    ViewportScene scene;
    for (int i = 0; i < instances; ++i) {
        SceneInstance inst;
        inst.mesh = mesh;
        inst.key[0] = static_cast<std::uint8_t>(i);
        inst.key[1] = static_cast<std::uint8_t>(i >> 8);
        inst.placement = mat4_identity();
        inst.placement[12] = 120.0 * (i % 20);
        inst.placement[13] = 120.0 * (i / 20);
        inst.face_highlight = {kNoHighlight};
        inst.edge_highlight = {kNoHighlight};
        scene.instances.push_back(inst);
    }
    Camera cam = default_camera();
    ViewportAppearance look{{0.2f, 0.2f, 0.2f}, {0.6f, 0.6f, 0.6f}, 0.3f, {0.3f, 0.3f, 0.3f, 0.5f}};
    if (instances > 1) camera_fit_bounds_aspect(cam, {-60, -60, -60}, {120 * 19 + 60, 120 * 9 + 60, 60}, 16.0 / 9);
    // The first frame builds the mesh entry; the loop measures frames after it.
    renderer.value()->render_view(build_viewport_frame(scene, cam, 16.0 / 9, DisplayMode::ShadedWithEdges, look,
                                                       {1280, 720}),
                                  1280, 720);
    glFinish();
    for (auto _ : state) {
        if (orbit) camera_orbit(cam, 2, 0);
        ViewportPaintCallback frame =
            build_viewport_frame(scene, cam, 16.0 / 9, DisplayMode::ShadedWithEdges, look, {1280, 720});
        benchmark::DoNotOptimize(renderer.value()->render_view(frame, 1280, 720));
        glFinish();
    }
    state.counters["triangles"] = static_cast<double>(mesh->indices.size() / 3 * scene.instances.size());
    renderer->reset();
}

void BM_viewport_frame_idle(benchmark::State& s) { run(s, static_cast<std::size_t>(s.range(0)), 1, false); }
void BM_viewport_frame_orbiting(benchmark::State& s) { run(s, static_cast<std::size_t>(s.range(0)), 1, true); }
void BM_viewport_instances_idle(benchmark::State& s) { run(s, 5000, static_cast<int>(s.range(0)), false); }
void BM_viewport_instances_orbiting(benchmark::State& s) { run(s, 5000, static_cast<int>(s.range(0)), true); }

BENCHMARK(BM_viewport_frame_idle)->ArgName("triangles")->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_viewport_frame_orbiting)->ArgName("triangles")->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_viewport_instances_idle)->ArgName("instances")->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_viewport_instances_orbiting)->ArgName("instances")->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
