// Frame preparation and painting of the viewport into its own multisampled target, finished on
// the GPU each iteration; beside it, the floor to compare with: the same indexed face vertices
// drawn with a trivial shader into a target of the same kind. Two bodies of the same triangles: the
// sphere of one face, and the patched sphere of 1,024 faces with its 63 edges drawn over it, whose
// edge pass weighs as a real body's does. Counter process_cpu_ms: the processor time of a frame in
// all the process's threads, the software rasteriser's included, steadier than the wall time on a
// loaded machine. Needs a display (run under xvfb-run on a machine without one).

// gl.h first: it asks GL/gl.h for the core prototypes before GLFW includes it.
#include "viewport/gl.h"

#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <memory>
#include <string>

#include "sphere_mesh.h"
#include "viewport/mesh_vertices.h"
#include "viewport/renderer.h"

namespace {

using namespace cad;

constexpr int kWidth = 1280, kHeight = 720;

// The processor time of the whole process, the rasteriser's threads included, in milliseconds:
// with a software rasteriser this is the work of a frame, whatever else the machine runs.
double process_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void count_process_cpu(benchmark::State& state, double start_ms) {
    state.counters["process_cpu_ms"] =
        (process_cpu_ms() - start_ms) / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
}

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

// The renderer on the bench's context; none, with the benchmark skipped, where it cannot be made.
std::unique_ptr<ViewportRenderer> bench_renderer(benchmark::State& state) {
    if (!context()) {
        state.SkipWithError("no OpenGL 3.3 core context (no display?)");
        return nullptr;
    }
    auto renderer = ViewportRenderer::create();
    if (!renderer) {
        state.SkipWithError(renderer.error().c_str());
        return nullptr;
    }
    return std::move(*renderer);
}

void run(benchmark::State& state, const std::shared_ptr<const BodyMesh>& mesh, int instances, bool orbit,
         DisplayMode mode = DisplayMode::ShadedWithEdges) {
    std::unique_ptr<ViewportRenderer> renderer = bench_renderer(state);
    if (!renderer) return;
    ViewportScene scene;
    for (int i = 0; i < instances; ++i) {
        SceneInstance inst;
        inst.mesh = mesh;
        inst.key[0] = static_cast<std::uint8_t>(i);
        inst.key[1] = static_cast<std::uint8_t>(i >> 8);
        inst.placement = Matrix4::identity();
        inst.placement.m[12] = 120.0 * (i % 20);
        inst.placement.m[13] = 120.0 * (i / 20);
        inst.face_highlight = {kNoHighlight};
        inst.edge_highlight = {kNoHighlight};
        scene.instances.push_back(inst);
    }
    Camera cam = default_camera();
    ViewportAppearance look{{0.2f, 0.2f, 0.2f}, {0.6f, 0.6f, 0.6f}, 0.3f, {0.3f, 0.3f, 0.3f, 0.5f}};
    if (instances > 1) camera_fit_bounds_aspect(cam, {-60, -60, -60}, {120 * 19 + 60, 120 * 9 + 60, 60}, 16.0 / 9);
    // The first frame builds the mesh entry; the loop measures frames after it.
    renderer->render_view(build_viewport_frame(scene, cam, 16.0 / 9, mode, look, {float(kWidth), float(kHeight)}),
                          kWidth, kHeight);
    glFinish();
    const double cpu_start = process_cpu_ms();
    for (auto _ : state) {
        if (orbit) camera_orbit(cam, 2, 0);
        ViewportPaintCallback frame =
            build_viewport_frame(scene, cam, 16.0 / 9, mode, look, {float(kWidth), float(kHeight)});
        benchmark::DoNotOptimize(renderer->render_view(frame, kWidth, kHeight));
        glFinish();
    }
    count_process_cpu(state, cpu_start);
    state.counters["triangles"] = static_cast<double>(mesh->indices.size() / 3 * scene.instances.size());
    // The edge quads the last frame drew, at the level of detail its view chose.
    const MeshCacheEntry* entry = renderer->mesh_entry(mesh.get());
    const InstanceCacheEntry* first = renderer->instance_entry(scene.instances.front().key);
    if (entry && first && mode == DisplayMode::ShadedWithEdges && !entry->edge_levels.empty())
        state.counters["edge_quads"] = entry->edge_levels[first->edge_level].index_count / 6.0;
    renderer.reset();
}

// The floor: one program that only transforms positions and writes a constant colour.
constexpr const char* kBareVertex = R"glsl(#version 330 core
layout(location = 0) in vec3 position;
uniform mat4 view_proj;
uniform vec3 camera_target;
void main() {
    vec4 c = view_proj * vec4(position - camera_target, 1.0);
    gl_Position = vec4(c.xy, 2.0 * c.z - c.w, c.w);
}
)glsl";
constexpr const char* kBareFragment = R"glsl(#version 330 core
out vec4 frag_color;
void main() { frag_color = vec4(0.6, 0.6, 0.6, 1.0); }
)glsl";

GLuint bare_program() {
    auto stage = [](GLenum kind, const char* text) {
        GLuint s = glCreateShader(kind);
        glShaderSource(s, 1, &text, nullptr);
        glCompileShader(s);
        return s;
    };
    GLuint vs = stage(GL_VERTEX_SHADER, kBareVertex), fs = stage(GL_FRAGMENT_SHADER, kBareFragment);
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    return ok ? p : 0;
}

void bare_draw(benchmark::State& state, const std::shared_ptr<const BodyMesh>& mesh) {
    if (!context()) {
        state.SkipWithError("no OpenGL 3.3 core context (no display?)");
        return;
    }
    GLuint program = bare_program();
    if (!program) {
        state.SkipWithError("the trivial program did not build");
        return;
    }
    const FaceVertices faces = build_indexed_face_vertices(*mesh);
    GLuint vao = 0, vbo = 0, ibo = 0, fbo = 0, rb[2] = {0, 0};
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(faces.vertices.size() * sizeof(FaceVertex)),
                 faces.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(faces.indices.size() * sizeof(std::uint32_t)),
                 faces.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(FaceVertex), nullptr);
    glGenRenderbuffers(2, rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb[0]);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_RGBA8, kWidth, kHeight);
    glBindRenderbuffer(GL_RENDERBUFFER, rb[1]);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_DEPTH_COMPONENT32F, kWidth, kHeight);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb[1]);
    glViewport(0, 0, kWidth, kHeight);
    glEnable(GL_DEPTH_TEST);
    glUseProgram(program);
    const GLint view_proj = glGetUniformLocation(program, "view_proj");
    const GLint target = glGetUniformLocation(program, "camera_target");
    Camera cam = default_camera();
    ViewportAppearance look;
    const double cpu_start = process_cpu_ms();
    for (auto _ : state) {
        camera_orbit(cam, 2, 0);
        ViewportPaintCallback frame =
            build_viewport_frame({}, cam, 16.0 / 9, DisplayMode::Shaded, look, {float(kWidth), float(kHeight)});
        glUniformMatrix4fv(view_proj, 1, GL_FALSE, frame.camera.view_proj);
        glUniform3fv(target, 1, frame.camera.camera_target);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(faces.indices.size()), GL_UNSIGNED_INT, nullptr);
        glFinish();
    }
    count_process_cpu(state, cpu_start);
    state.counters["triangles"] = static_cast<double>(faces.indices.size() / 3);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(2, rb);
    glDeleteBuffers(1, &ibo);
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(program);
}

// The first frame of a new body: its face and edge vertex lists and silhouette layout built and
// uploaded, then the frame drawn, as when a rebuilt or opened part first shows.
void BM_viewport_first_frame(benchmark::State& state) {
    std::unique_ptr<ViewportRenderer> renderer = bench_renderer(state);
    if (!renderer) return;
    const auto body = bench::patched_sphere_mesh(static_cast<std::size_t>(state.range(0)), 32);
    const Camera cam = default_camera();
    ViewportAppearance look;
    for (auto _ : state) {
        state.PauseTiming();
        SceneInstance inst;
        inst.mesh = std::make_shared<BodyMesh>(*body);  // a mesh the renderer has not seen
        inst.placement = Matrix4::identity();
        inst.face_highlight = {kNoHighlight};
        inst.edge_highlight = {kNoHighlight};
        ViewportScene scene;
        scene.instances.push_back(inst);
        state.ResumeTiming();
        benchmark::DoNotOptimize(
            renderer->render_view(build_viewport_frame(scene, cam, 16.0 / 9, DisplayMode::ShadedWithEdges, look,
                                                       {float(kWidth), float(kHeight)}),
                                  kWidth, kHeight));
        glFinish();
    }
    renderer.reset();
}
BENCHMARK(BM_viewport_first_frame)->ArgName("triangles")->Arg(1'000'000)->Unit(benchmark::kMillisecond);

std::shared_ptr<const BodyMesh> sphere(const benchmark::State& s) {
    return bench::sphere_mesh(static_cast<std::size_t>(s.range(0)));
}
constexpr std::uint32_t kPatches = 32;
std::shared_ptr<const BodyMesh> patched(const benchmark::State& s) {
    return bench::patched_sphere_mesh(static_cast<std::size_t>(s.range(0)), kPatches);
}

void BM_bare_draw_orbiting(benchmark::State& s) { bare_draw(s, sphere(s)); }
void BM_viewport_frame_idle(benchmark::State& s) { run(s, sphere(s), 1, false); }
void BM_viewport_frame_orbiting(benchmark::State& s) { run(s, sphere(s), 1, true); }
void BM_bare_draw_patched_orbiting(benchmark::State& s) { bare_draw(s, patched(s)); }
// edges:0 draws the faces alone (no edges, no silhouettes): the edge passes' share of a frame.
void BM_viewport_patched_orbiting(benchmark::State& s) {
    run(s, patched(s), 1, true, s.range(1) ? DisplayMode::ShadedWithEdges : DisplayMode::Shaded);
}
void BM_viewport_instances_idle(benchmark::State& s) {
    run(s, bench::sphere_mesh(5000), static_cast<int>(s.range(0)), false);
}
void BM_viewport_instances_orbiting(benchmark::State& s) {
    run(s, bench::sphere_mesh(5000), static_cast<int>(s.range(0)), true);
}

BENCHMARK(BM_viewport_frame_idle)->ArgName("triangles")->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_viewport_frame_orbiting)
    ->ArgName("triangles")
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_bare_draw_orbiting)->ArgName("triangles")->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_viewport_patched_orbiting)
    ->ArgNames({"triangles", "edges"})
    ->Args({1'000'000, 1})
    ->Args({1'000'000, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_bare_draw_patched_orbiting)->ArgName("triangles")->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_viewport_instances_idle)->ArgName("instances")->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_viewport_instances_orbiting)->ArgName("instances")->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
