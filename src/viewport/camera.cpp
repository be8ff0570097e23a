/*
 * Turns an orbit camera held as target, distance, yaw and pitch into an eye point, screen axes,
 * matrices, rays and pixel sizes, and applies the moves that change it. Nothing derived is cached:
 * each call recomputes it from the camera passed in. Starting an animation only records its two
 * ends; camera_advance_animation must then be called step by step to move the angles. Direct moves
 * such as orbiting, panning and zooming drop a running animation first, so the two never fight
 * over the angles. Screen mapping runs both ways through the same projection and view matrices.
 */
#include "viewport/camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geometry/measure_geometry.h"

namespace cad {

namespace {

constexpr double kPi = std::numbers::pi;
// Two spellings per mode, in the order of the DisplayMode values: parse_display_mode halves the
// index, so "shaded_with_edges" at index 3 gives 3 / 2 = 1, ShadedWithEdges. A new mode needs both
// names, in its enum position.
constexpr std::string_view kDisplayModeNames[] = {"Shaded",    "shaded",   "ShadedWithEdges", "shaded_with_edges",
                                                  "Wireframe", "wireframe"};

void end_animation(Camera& camera) { camera.animation.reset(); }

// Orbiting leaves yaw unwrapped, so it is brought into range before it becomes the start. Wrapping
// the difference picks the shorter way round: from 3.0 to -3.0 the raw -6.0 becomes about +0.283.
void start_animation(Camera& camera, double to_yaw, double to_pitch) {
    camera.yaw = wrap_angle(camera.yaw);
    CameraAnimation a;
    a.from_yaw = camera.yaw;
    a.from_pitch = camera.pitch;
    a.to_yaw = to_yaw;
    a.to_pitch = to_pitch;
    a.delta_yaw = wrap_angle(to_yaw - camera.yaw);
    a.elapsed = 0;
    camera.animation = a;
}

bool all_finite(const Vec3& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

double clamp_distance(double d) { return std::min(kMaxCameraDistance, std::max(kMinCameraDistance, d)); }

}  // namespace

std::string_view display_mode_name(DisplayMode mode) {
    switch (mode) {
        case DisplayMode::Shaded: return "Shaded";
        case DisplayMode::ShadedWithEdges: return "ShadedWithEdges";
        case DisplayMode::Wireframe: return "Wireframe";
    }
    // Reached only by a value outside the enumerators.
    return "Shaded";
}

std::optional<DisplayMode> parse_display_mode(std::string_view name) {
    for (std::size_t i = 0; i < std::size(kDisplayModeNames); ++i) {
        if (kDisplayModeNames[i] == name) return static_cast<DisplayMode>(i / 2);
    }
    return std::nullopt;
}

std::span<const std::string_view> display_mode_accepted_names() { return kDisplayModeNames; }

double wrap_angle(double a) {
    // Infinity would never leave the loops below, since subtracting a turn does not change it. Of
    // the two equal ends, -pi becomes pi and pi stays.
    if (!std::isfinite(a)) return a;
    while (a > kPi) a -= 2 * kPi;
    while (a <= -kPi) a += 2 * kPi;
    return a;
}

// The yaw names the side the eye stands on: Front, at -pi/2, puts it on -Y looking towards +Y. Top
// and Bottom need a yaw too, because it alone sets screen up there: -pi/2 gives +Y up from above
// and -Y up from below.
std::array<double, 2> standard_view_angles(StandardView view) {
    switch (view) {
        case StandardView::Front: return {-kPi / 2, 0};
        case StandardView::Back: return {kPi / 2, 0};
        case StandardView::Left: return {kPi, 0};
        case StandardView::Right: return {0, 0};
        case StandardView::Top: return {-kPi / 2, kPi / 2};
        case StandardView::Bottom: return {-kPi / 2, -kPi / 2};
        case StandardView::Isometric: return {-kPi / 4, kIsometricPitch};
    }
    return {0, 0};
}

Camera default_camera() {
    Camera c;
    c.target = {0, 0, 0};
    c.distance = 400;
    c.yaw = -kPi / 4;
    c.pitch = kIsometricPitch;
    c.fov_y = kPi / 4;
    c.projection = Projection::Perspective;
    return c;
}

Vec3 camera_eye(const Camera& c) {
    double cp = std::cos(c.pitch);
    return c.target + c.distance * Vec3{cp * std::cos(c.yaw), cp * std::sin(c.yaw), std::sin(c.pitch)};
}

CameraBasis camera_basis(const Camera& c) {
    Vec3 eye = camera_eye(c);
    Vec3 f = normalized(c.target - eye);
    Vec3 r = cross(f, Vec3{0, 0, 1});
    double len = norm(r);
    double inv = 1.0 / len;
    if (std::isfinite(inv) && inv > 0) {
        r = r * inv;
    } else {
        r = {0, 0, 0};
    }
    // Looking along Z, forward and the world up are parallel and their cross product vanishes. The
    // yaw then supplies a horizontal right axis; at yaw -pi/2 it is (1, 0, 0).
    if (dot(r, r) < 1e-12) r = {-std::sin(c.yaw), std::cos(c.yaw), 0};
    Vec3 up = normalized(cross(r, f));
    Vec3 s = normalized(cross(f, up));
    Vec3 u = cross(s, f);
    return {f, s, u};
}

void camera_set_standard_view(Camera& camera, StandardView view) {
    auto [yaw, pitch] = standard_view_angles(view);
    camera.yaw = yaw;
    camera.pitch = pitch;
    end_animation(camera);
}

void camera_animate_to_standard_view(Camera& camera, StandardView view) {
    auto [yaw, pitch] = standard_view_angles(view);
    start_animation(camera, yaw, pitch);
}

// Non-finite angles are ignored and leave a running animation alone. The pitch may reach the full
// 90 degrees here, past the limit that orbiting keeps.
void camera_animate_to_angles(Camera& camera, double yaw, double pitch) {
    if (!std::isfinite(yaw) || !std::isfinite(pitch)) return;
    start_animation(camera, wrap_angle(yaw), std::clamp(pitch, -kPi / 2, kPi / 2));
}

bool camera_advance_animation(Camera& camera, double dt) {
    if (!camera.animation) return false;
    CameraAnimation& a = *camera.animation;
    // A negative or non-finite step counts as no time, so the animation never runs backwards.
    a.elapsed += std::isfinite(dt) ? std::max(dt, 0.0) : 0.0;
    // The move lasts a quarter of a second. The cubic starts and ends at zero speed: after 0.0625
    // s t is 0.25 and e is 2.5 * 0.0625 = 0.156, after 0.125 s both are 0.5.
    double t = std::clamp(4 * a.elapsed, 0.0, 1.0);
    double e = (3 - 2 * t) * t * t;
    camera.yaw = a.from_yaw + e * a.delta_yaw;
    camera.pitch = a.from_pitch + e * (a.to_pitch - a.from_pitch);
    if (t < 1) return true;
    // The end angles are set exactly, because start plus difference can lie a full turn away: 3.0
    // + 0.283 is 3.283 where the goal is -3.0. `a` refers into the optional, so it must be read
    // before the reset. This last step returns false although it moved the camera.
    camera.yaw = a.to_yaw;
    camera.pitch = a.to_pitch;
    end_animation(camera);
    return false;
}

// A drag of 100 units turns the view by 1 radian. The clamp applies even when dy is 0, so the
// first orbit from a top view moves the pitch from 90 to 89 degrees.
void camera_orbit(Camera& camera, double dx, double dy) {
    end_animation(camera);
    camera.yaw -= 0.01 * dx;
    camera.pitch = std::clamp(camera.pitch + 0.01 * dy, -kOrbitPitchLimit, kOrbitPitchLimit);
}

void camera_pan(Camera& camera, double dx, double dy, double viewport_height) {
    end_animation(camera);
    // World length of one pixel at the target's depth: distance 400, a 45 degree field and 800
    // pixels give about 0.414. The target moves against the drag, so the picture follows the
    // pointer.
    double k = 2 * camera.distance * std::tan(camera.fov_y / 2) / std::max(viewport_height, 1.0);
    CameraBasis b = camera_basis(camera);
    camera.target = camera.target + k * (dy * b.up - dx * b.right);
}

// Each positive notch takes a tenth off the distance, so two bring 400 to 324; negative notches
// move out.
void camera_zoom(Camera& camera, double notches) {
    end_animation(camera);
    camera.distance = clamp_distance(std::pow(0.9, notches) * camera.distance);
}

// Pulls the target towards the point of the cursor ray nearest to it, by the same share as the
// distance shrinks: 400 to 360 gives k = 0.1. The ray must be taken before the camera changes.
// Since k comes from the clamped distance, the target stays put once the distance limit is
// reached.
void camera_zoom_at_cursor(Camera& camera, double notches, double x, double y, double width, double height) {
    end_animation(camera);
    Ray ray = screen_ray(camera, x, y, width, height);
    double next = clamp_distance(std::pow(0.9, notches) * camera.distance);
    double k = 1 - next / camera.distance;
    Vec3 p = ray.origin + dot(camera.target - ray.origin, ray.direction) * ray.direction;
    camera.target = camera.target + k * (p - camera.target);
    camera.distance = next;
}

void camera_fit_bounds_aspect(Camera& camera, const Vec3& min, const Vec3& max, double aspect) {
    // Written as a negated test so that a NaN bound is refused along with an inverted box; the
    // camera and its animation then stay as they were.
    if (!(max[0] >= min[0] && max[1] >= min[1] && max[2] >= min[2])) return;
    end_animation(camera);
    double a = std::isfinite(aspect) && aspect > 0 ? aspect : 1.0;
    // The narrower of the vertical and horizontal half angles decides, so the box fits in a tall
    // view as well.
    double half = std::min(camera.fov_y / 2, std::atan(std::tan(camera.fov_y / 2) * a));
    camera.target = (min + max) * 0.5;
    double radius = std::max(norm(max - min) / 2, 1.0);
    // Fits the sphere around the box rather than the box, which makes the distance independent of
    // yaw and pitch. With a half angle of 22.5 degrees, radius 100 gives 100 / 0.3827 * 1.2, about
    // 314. The least radius of 1 keeps a single point from giving distance 0.
    camera.distance = radius / std::sin(half) * 1.2;
}

// Every check comes before the first write, so a refusal leaves the camera untouched. `up` is only
// validated: yaw and pitch cannot hold a roll. For a vertical view atan2 has no horizontal part to
// work with, so callers that care about screen up set the yaw afterwards.
bool camera_look_along(Camera& camera, const Vec3& target, const Vec3& eye, const Vec3& up, Projection projection,
                       double fov_y) {
    if (!all_finite(target) || !all_finite(eye) || !all_finite(up)) return false;
    if (!(dot(up, up) >= 1e-12)) return false;
    double d = norm(eye - target);
    if (!std::isfinite(d) || !(d > 1e-12)) return false;
    if (!std::isfinite(fov_y) || !(fov_y > 1e-6)) return false;
    Vec3 v = (eye - target) * (1.0 / d);
    camera.target = target;
    camera.distance = d;
    camera.yaw = std::atan2(v[1], v[0]);
    // Rounding can push v[2] just past 1, where asin would return NaN; hence the inner clamp.
    camera.pitch = std::clamp(std::asin(std::clamp(v[2], -1.0, 1.0)), -kPi / 2, kPi / 2);
    camera.projection = projection;
    camera.fov_y = fov_y;
    end_animation(camera);
    return true;
}

// Away from the vertical the direction alone gives both angles and the hint is unused.
std::array<double, 2> camera_look_along_normal(const Vec3& direction, const Vec3& hint) {
    double len = norm(direction);
    double inv = 1.0 / len;
    Vec3 n = std::isfinite(inv) && inv > 0 ? direction * inv : Vec3{0, 0, 0};
    if (std::sqrt(n[0] * n[0] + n[1] * n[1]) >= 1e-9) {
        return {std::atan2(n[1], n[0]), std::asin(std::clamp(n[2], -1.0, 1.0))};
    }
    // A direction that cannot be normalised is zero here and counts as a view from above.
    double pitch = n[2] >= 0 ? kPi / 2 : -kPi / 2;
    if (std::sqrt(hint[0] * hint[0] + hint[1] * hint[1]) < 1e-9) return {-kPi / 2, pitch};
    // Chooses the yaw that makes the hint point up on the screen. From above the eye's yaw is
    // opposite the hint, so (0, 1, 0) gives -pi/2; from below it is along the hint, giving pi/2.
    double yaw = pitch > 0 ? std::atan2(-hint[1], -hint[0]) : std::atan2(hint[1], hint[0]);
    return {yaw, pitch};
}

bool camera_view_normal_to(Camera& camera, const Vec3& point, const Vec3& direction, const Vec3& up) {
    if (!all_finite(point) || !all_finite(up) || !all_finite(direction)) return false;
    if (!(dot(direction, direction) >= 1e-12) || !(dot(up, up) >= 1e-12)) return false;
    const Vec3 d = normalized(direction);
    const Vec3 eye = point + d * std::max(camera.distance, 1.0);
    const bool vertical = std::sqrt(d[0] * d[0] + d[1] * d[1]) < 1e-9;
    const Vec3 screen_up = vertical ? (d[2] >= 0 ? Vec3{0, 1, 0} : Vec3{0, -1, 0}) : up;
    if (!camera_look_along(camera, point, eye, screen_up, Projection::Orthographic, camera.fov_y)) return false;
    // Straight down or up the yaw alone decides which way is up on the screen.
    if (vertical) camera.yaw = camera_look_along_normal(d, screen_up)[0];
    return true;
}

// Column by column: the rows of the rotation are right, up and minus forward, so points in front
// of the eye have negative view z.
Matrix4 camera_view_matrix(const Camera& camera) {
    Vec3 eye = camera_eye(camera);
    CameraBasis b = camera_basis(camera);
    const Vec3& s = b.right;
    const Vec3& u = b.up;
    const Vec3& f = b.forward;
    return {s[0], u[0], -f[0], 0, s[1],         u[1],         -f[1],       0,
            s[2], u[2], -f[2], 0, -dot(s, eye), -dot(u, eye), dot(f, eye), 1};
}

Matrix4 camera_projection_matrix(const Camera& camera, double aspect) {
    // Both planes scale with the distance: 400 gives 0.4 and 400,000. The floors take over when
    // zoomed far in.
    double near = std::max(0.001 * camera.distance, 0.1);
    double far = std::max(1000 * camera.distance, 10000.0);
    if (camera.projection == Projection::Perspective) {
        double h = std::cos(camera.fov_y / 2) / std::sin(camera.fov_y / 2);
        return {h / aspect, 0, 0, 0, 0, h, 0, 0, 0, 0, far / (near - far), -1, 0, 0, near * far / (near - far), 0};
    }
    // The same half height a perspective view has at the target's depth, so changing the
    // projection keeps the target's scale.
    double hh = camera.distance * std::tan(camera.fov_y / 2);
    double hw = aspect * hh;
    return {1 / hw, 0, 0, 0, 0, 1 / hh, 0, 0, 0, 0, 1 / (near - far), 0, 0, 0, near / (near - far), 1};
}

Matrix4 camera_matrices(const Camera& camera, double aspect) {
    return multiply_transforms(camera_projection_matrix(camera, aspect), camera_view_matrix(camera));
}

// Unprojects the pixel at depths 0 and 1 and joins the two points, which serves both projections.
// The origin therefore lies on the near plane, not at the eye.
Ray screen_ray(const Camera& camera, double x, double y, double width, double height) {
    double w = std::max(width, 1.0);
    double h = std::max(height, 1.0);
    double aspect = width / h;
    std::optional<Matrix4> inv = matrix_inverse(camera_matrices(camera, aspect));
    Ray ray;
    if (!inv) {
        // A degenerate view (zero width, say) has no pixel mapping: look straight ahead.
        ray.origin = camera_eye(camera);
        ray.direction = camera_basis(camera).forward;
        return ray;
    }
    double nx = 2 * x / w - 1;
    double ny = 1 - 2 * y / h;
    auto unproject = [&](double z) {
        auto p = transform_homogeneous(*inv, {nx, ny, z, 1});
        return Vec3{p[0] / p[3], p[1] / p[3], p[2] / p[3]};
    };
    Vec3 near = unproject(0);
    Vec3 far = unproject(1);
    ray.origin = near;
    ray.direction = normalized(far - near);
    return ray;
}

// Points outside the rectangle still get coordinates, beyond its edges; callers must test the
// bounds if they matter.
std::optional<std::array<double, 2>> camera_world_to_screen(const Camera& camera, const Vec3& point, double width,
                                                            double height) {
    if (!(width > 0) || !(height > 0)) return std::nullopt;
    const auto clip = transform_homogeneous(camera_matrices(camera, width / height), {point[0], point[1], point[2], 1});
    if (!(clip[3] > 1e-12)) return std::nullopt;
    const double nx = clip[0] / clip[3];
    const double ny = clip[1] / clip[3];
    if (!std::isfinite(nx) || !std::isfinite(ny)) return std::nullopt;
    // An orthographic view keeps w at 1: what lies behind the eye has a positive view depth.
    if (camera.projection == Projection::Orthographic) {
        const auto v = transform_homogeneous(camera_view_matrix(camera), {point[0], point[1], point[2], 1});
        if (v[2] >= 0) return std::nullopt;
    }
    return std::array<double, 2>{(nx + 1) * 0.5 * width, (1 - ny) * 0.5 * height};
}

double camera_half_height(const Camera& camera) { return camera.distance * std::tan(camera.fov_y / 2); }

// World height of one pixel at the point's own depth, not of the whole view. A perspective point
// behind the eye gives 0, so callers must not divide by the result unchecked.
double camera_view_height_at(const Camera& camera, const Vec3& point, double viewport_height) {
    double h = std::max(viewport_height, 1.0);
    double t = std::tan(camera.fov_y / 2);
    if (camera.projection == Projection::Orthographic) return 2 * camera.distance * t / h;
    auto v = transform_homogeneous(camera_view_matrix(camera), {point[0], point[1], point[2], 1});
    double depth = std::isfinite(v[2]) ? std::max(-v[2], 0.0) : 0.0;
    return 2 * depth * t / h;
}

double camera_pixels_per_unit(const Camera& camera, double viewport_height) {
    return std::max(viewport_height, 1.0) / (2 * camera.distance * std::tan(camera.fov_y / 2));
}

double camera_world_pixel(const Camera& camera, double viewport_height) {
    return 2 * camera_half_height(camera) / std::max(viewport_height, 1.0);
}

namespace {
constexpr double kSmallestNormal = 2.2250738585072014e-308;
// Keeps zero, negative and NaN scales usable as divisors in the functions below.
double raise_pixels(double p) { return std::isnan(p) ? kSmallestNormal : std::max(p, kSmallestNormal); }
}  // namespace

double lod_base_deflection(double model_size, double pixels_per_unit) {
    double p = raise_pixels(pixels_per_unit);
    return std::min(1.0, std::max(0.02, 0.003 * model_size / p));
}

// Takes an eighth of a pixel or the base value, whichever is finer. At 2 pixels per unit the first
// is 0.0625; size 100 has base 0.15 and gets 0.0625, size 20 has base 0.03 and gets 0.03.
double lod_deflection(double model_size, double pixels_per_unit) {
    double p = raise_pixels(pixels_per_unit);
    double fine = 0.125 / p;
    double base = lod_base_deflection(model_size, p);
    double m = std::isnan(base) ? fine : std::min(fine, base);
    return std::min(1.0, std::max(0.001, m));
}

// Moves target, eye and screen up through the placement, then reads the camera back from them, so
// a quarter turn about Z adds pi/2 to the yaw.
Camera camera_moved_by(const Camera& camera, const Matrix4& placement) {
    const double cp = std::cos(camera.pitch);
    const Vec3 eye{camera.target[0] + camera.distance * cp * std::cos(camera.yaw),
                   camera.target[1] + camera.distance * cp * std::sin(camera.yaw),
                   camera.target[2] + camera.distance * std::sin(camera.pitch)};
    const Vec3 forward =
        unit_or_zero({camera.target[0] - eye[0], camera.target[1] - eye[1], camera.target[2] - eye[2]});
    Vec3 right = unit_or_zero(cross(forward, {0, 0, 1}));
    if (right[0] * right[0] + right[1] * right[1] + right[2] * right[2] < 1e-12) {
        right = {-std::sin(camera.yaw), std::cos(camera.yaw), 0};
    }
    const Vec3 up = unit_or_zero(cross(right, forward));
    const Vec3 target2 = transform_point(placement, camera.target);
    const Vec3 eye2 = transform_point(placement, eye);
    const Vec3 up2 = transform_vector(placement, up);
    Camera out = camera;
    if (!camera_look_along(out, target2, eye2, up2, camera.projection, camera.fov_y)) return camera;
    // Replaces the angles camera_look_along just set, because only this call uses the moved up
    // vector to choose the yaw of a vertical view.
    const auto angles =
        camera_look_along_normal(Vec3{eye2[0] - target2[0], eye2[1] - target2[1], eye2[2] - target2[2]}, up2);
    out.yaw = angles[0];
    out.pitch = angles[1];
    return out;
}

}  // namespace cad
