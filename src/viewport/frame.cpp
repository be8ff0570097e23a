/*
 * Packs the scene, camera and appearance into one payload for the renderer, and fills the small
 * records that go with each body. The geometry is worked out in double and narrowed to float only
 * as it is stored. The highlight and cap lists are cut to the fixed sizes of their record.
 */
#include "viewport/frame.h"

#include <algorithm>
#include <cmath>

#include "geometry/measure_geometry.h"

namespace cad {

namespace {

void put3(float* dst, const Vec3& v) {
    for (int i = 0; i < 3; ++i) dst[i] = static_cast<float>(v[static_cast<std::size_t>(i)]);
}

}  // namespace

// Up crossed with back gives screen right, so the negative share of it moves the light to the
// left; the largest share, 0.75, points back towards the viewer.
Vec3 key_light_dir(const Vec3& up, const Vec3& back) {
    Vec3 right = unit_or_zero(cross(up, back));
    return unit_or_zero(0.55 * up - 0.35 * right + 0.75 * back);
}

ViewportPaintCallback build_viewport_frame(const ViewportScene& scene, const Camera& camera, double aspect,
                                           DisplayMode default_mode, const ViewportAppearance& appearance,
                                           std::array<float, 2> viewport_size, std::span<const ScenePlane> planes) {
    const Vec3 eye = camera_eye(camera);
    const Vec3 forward = unit_or_zero(camera.target - eye);
    Vec3 right = unit_or_zero(cross(forward, Vec3{0, 0, 1}));
    // Looking straight down or up leaves no cross product with Z; the yaw then gives the right
    // axis, by the same rule as camera_basis.
    if (right == Vec3{0, 0, 0}) right = {-std::sin(camera.yaw), std::cos(camera.yaw), 0};
    const Vec3 up = unit_or_zero(cross(right, forward));
    const Vec3 back = unit_or_zero(eye - camera.target);

    // Eye-relative look-at: the target is subtracted per vertex, so these numbers stay small
    // however far the camera has panned.
    const Vec3 e = eye - camera.target;
    const Vec3 f = unit_or_zero(-e);
    const Vec3 s = unit_or_zero(cross(f, up));
    const Vec3 u = cross(s, f);
    const Matrix4 view{s[0], u[0], -f[0], 0, s[1],       u[1],       -f[1],     0,
                       s[2], u[2], -f[2], 0, -dot(s, e), -dot(u, e), dot(f, e), 1};
    // The view part expects positions with camera_target already subtracted. Feeding it world
    // positions, or replacing it with camera_view_matrix alone, would shift the picture by the
    // target.
    const Matrix4 view_proj = multiply_transforms(camera_projection_matrix(camera, aspect), view);

    ViewportPaintCallback p;
    for (int i = 0; i < 16; ++i) p.camera.view_proj[i] = static_cast<float>(view_proj.m[static_cast<std::size_t>(i)]);
    put3(p.camera.camera_target, camera.target);
    put3(p.camera.light_dir, key_light_dir(up, back));
    p.camera.face_floor = appearance.face_floor;
    for (int i = 0; i < 3; ++i) p.camera.background[i] = appearance.background[static_cast<std::size_t>(i)];
    p.camera.viewport_size[0] = viewport_size[0];
    p.camera.viewport_size[1] = viewport_size[1];
    p.camera.edge_half_width_px = 1.0f;
    for (int i = 0; i < 4; ++i) p.camera.grid_color[i] = appearance.grid_color[static_cast<std::size_t>(i)];

    p.view.orthographic = camera.projection == Projection::Orthographic;
    p.view.vector = p.view.orthographic ? forward : eye;
    p.instances = clone_scene_instances(scene.instances);
    p.annotations = scene.annotations;
    p.planes.assign(planes.begin(), planes.end());
    p.appearance = appearance;
    p.default_display_mode = static_cast<std::uint8_t>(default_mode);
    return p;
}

std::vector<SceneInstance> clone_scene_instances(std::span<const SceneInstance> instances) {
    return {instances.begin(), instances.end()};
}

std::array<float, 4> body_color(const std::array<float, 4>& c, const ViewportAppearance& appearance) {
    // Exact comparison is meant here: a colour that differs even slightly from a default counts as
    // chosen and is kept. The alpha stays the instance's own in either case.
    const bool stored_default =
        (c[0] == 0.62f && c[1] == 0.64f && c[2] == 0.68f) || (c[0] == 0.894f && c[1] == 0.91f && c[2] == 0.925f);
    if (!stored_default) return c;
    return {appearance.material[0], appearance.material[1], appearance.material[2], c[3]};
}

// The last entry is the hover and those before it are selected: {7, 9, 4} gives hover 4 and
// selected 7 and 9, while {4} gives a hover and no selection. A caller with a selection but no
// hover must still append a last entry, or its last selected id is read as the hover.
HighlightUniform highlight_record(std::span<const std::uint32_t> highlight, const std::array<float, 4>& rgba,
                                  bool ghost, std::span<const std::uint32_t> cap_ids) {
    HighlightUniform h{};
    std::copy(rgba.begin(), rgba.end(), h.material);
    if (highlight.empty()) {
        h.hover_id = kNoHighlight;
        h.selected_count = 0;
    } else {
        h.hover_id = highlight.back();
        // Ids past the limit are dropped from the end of the selection; the hover survives because
        // it was read from the back first.
        h.selected_count = static_cast<std::uint32_t>(std::min<std::size_t>(highlight.size() - 1, kMaxSelectedIds));
        for (std::uint32_t i = 0; i < h.selected_count; ++i) h.selected_ids[i][0] = highlight[i];
    }
    h.ghost = ghost ? 1 : 0;
    h.cap_count = static_cast<std::uint32_t>(std::min<std::size_t>(cap_ids.size(), kMaxCapIds));
    for (std::uint32_t i = 0; i < h.cap_count; ++i) h.cap_ids[i][0] = cap_ids[i];
    return h;
}

ModelUniform model_record(const Matrix4& placement) {
    ModelUniform m{};
    for (int i = 0; i < 16; ++i) m.model[i] = static_cast<float>(placement.m[static_cast<std::size_t>(i)]);
    return m;
}

std::uint8_t effective_display_mode(const SceneInstance& instance, std::uint8_t default_mode) {
    return instance.display_mode == kFrameDisplayMode ? default_mode : instance.display_mode;
}

}  // namespace cad
