#pragma once
// One frame of the 3D view as the renderer receives it: a self-contained payload with a ready
// camera uniform and copies of the scene, so the GUI may render it after the panel moved on.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "viewport/camera.h"
#include "viewport/scene.h"
#include "viewport/scene_plane.h"
#include "viewport/shader.h"

namespace cad {

// The eye position (perspective) or the unit forward direction (orthographic), in world space;
// what silhouettes are computed against.
struct ViewVector {
    bool orthographic = false;
    Vec3 vector{0, 0, 0};
};

struct ViewportPaintCallback {
    ViewVector view;
    std::vector<SceneInstance> instances;
    std::vector<AnnotationSegment> annotations;
    std::vector<ScenePlane> planes;
    CameraUniform camera{};
    ViewportAppearance appearance;
    std::uint8_t default_display_mode = 0;
};

// Width and height in logical pixels; aspect = width / max(height, 1). The shown planes are
// drawn behind the solids they cross.
ViewportPaintCallback build_viewport_frame(const ViewportScene& scene, const Camera& camera, double aspect,
                                           DisplayMode default_mode, const ViewportAppearance& appearance,
                                           std::array<float, 2> viewport_size, std::span<const ScenePlane> planes = {});

// Lists copied, meshes and vertex lists shared.
std::vector<SceneInstance> clone_scene_instances(std::span<const SceneInstance> instances);

// Upper-left-front of the view, turning with the camera; zero when it cannot be normalised.
Vec3 key_light_dir(const Vec3& up, const Vec3& back);

// The instance's colour, except that either stored default body colour follows the theme's
// material.
std::array<float, 4> body_color(const std::array<float, 4>& color, const ViewportAppearance& appearance);

// The per-body highlight record from a highlight list (selected ids, then one hover entry) and
// the cap face ids (pass none for the edge record).
HighlightUniform highlight_record(std::span<const std::uint32_t> highlight, const std::array<float, 4>& rgba,
                                  bool ghost, std::span<const std::uint32_t> cap_ids);

ModelUniform model_record(const Matrix4& placement);

// The display mode byte an instance is drawn in: its own, or the frame's for kFrameDisplayMode.
std::uint8_t effective_display_mode(const SceneInstance& instance, std::uint8_t default_mode);

}  // namespace cad
