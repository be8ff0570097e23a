#pragma once
// The orbit camera of the 3D view (Z-up world, millimetres, radians, all arithmetic in f64), its
// standard views and eased transitions, and the matrices, rays and pixel sizes derived from it.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "cad_core/mat4.h"
#include "cad_core/vec.h"

namespace cad {

enum class Projection : std::uint8_t { Perspective = 0, Orthographic = 1 };

enum class StandardView : std::uint8_t { Front = 0, Back = 1, Left = 2, Right = 3, Top = 4, Bottom = 5, Isometric = 6 };

// 35.264 degrees exactly, as saved cameras hold it; deliberately not atan(1 / sqrt 2) = 0.61547971.
inline constexpr double kIsometricPitch = 0.6154729074232804;
// Plus or minus 89 degrees: the pitch limit of orbiting.
inline constexpr double kOrbitPitchLimit = 1.5533430342749532;
inline constexpr double kMinCameraDistance = 0.01;
inline constexpr double kMaxCameraDistance = 10'000'000.0;

struct CameraAnimation {
    double from_yaw = 0;
    double from_pitch = 0;
    double to_yaw = 0;
    double to_pitch = 0;
    double delta_yaw = 0;  // signed, the shorter way, in (-pi, pi]
    double elapsed = 0;    // seconds
    friend bool operator==(const CameraAnimation&, const CameraAnimation&) = default;
};

// A default-constructed camera equals default_camera(): the isometric orientation.
struct Camera {
    std::optional<CameraAnimation> animation;
    Vec3 target{0, 0, 0};
    double distance = 400;
    double yaw = -0.7853981633974483;   // about +Z from +X towards +Y
    double pitch = kIsometricPitch;     // elevation above the XY plane
    double fov_y = 0.7853981633974483;  // vertical field of view
    Projection projection = Projection::Perspective;
    friend bool operator==(const Camera&, const Camera&) = default;
};

struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};  // unit
};

enum class DisplayMode : std::uint8_t { Shaded = 0, ShadedWithEdges = 1, Wireframe = 2 };

// "Shaded", "ShadedWithEdges", "Wireframe": the name a stored display mode is written under.
std::string_view display_mode_name(DisplayMode mode);
// Accepts the variant names and their snake_case forms; anything else is none.
std::optional<DisplayMode> parse_display_mode(std::string_view name);
// The accepted names in the order an unknown-variant error lists them.
std::span<const std::string_view> display_mode_accepted_names();

// Brings an angle into (-pi, pi].
double wrap_angle(double a);

// Yaw and pitch of a standard view.
std::array<double, 2> standard_view_angles(StandardView view);

Camera default_camera();

// The eye point: target + distance x (cos pitch cos yaw, cos pitch sin yaw, sin pitch).
Vec3 camera_eye(const Camera& camera);

// The camera's screen axes: forward (eye to target), right and up, by the rules of the view matrix
// (no roll; the yaw decides screen up when looking straight down or up).
struct CameraBasis {
    Vec3 forward;
    Vec3 right;
    Vec3 up;
};
CameraBasis camera_basis(const Camera& camera);

void camera_set_standard_view(Camera& camera, StandardView view);
void camera_animate_to_standard_view(Camera& camera, StandardView view);
void camera_animate_to_angles(Camera& camera, double yaw, double pitch);
// True while the animation still runs after this step.
bool camera_advance_animation(Camera& camera, double dt);

void camera_orbit(Camera& camera, double dx, double dy);
void camera_pan(Camera& camera, double dx, double dy, double viewport_height);
void camera_zoom(Camera& camera, double notches);
void camera_zoom_at_cursor(Camera& camera, double notches, double x, double y, double width, double height);
void camera_fit_bounds_aspect(Camera& camera, const Vec3& min, const Vec3& max, double aspect);
bool camera_look_along(Camera& camera, const Vec3& target, const Vec3& eye, const Vec3& up, Projection projection,
                       double fov_y);

// (yaw, pitch) that put the eye on the side of the target the direction points to.
std::array<double, 2> camera_look_along_normal(const Vec3& direction, const Vec3& hint);
// The camera that shows the same picture after every point was moved by `placement` (its upper
// 3 x 3 linear, its fourth column the translation). The input camera when it cannot be re-aimed.
Camera camera_moved_by(const Camera& camera, const Matrix4& placement);
// Looks at `point` from the side `direction` points to, orthographic, at the current distance (at
// least 1), the field of view kept. Looking straight down or up, screen up is +Y (-Y looking up
// from below). Refuses a non-finite point or up and a direction shorter than 1e-6.
bool camera_view_normal_to(Camera& camera, const Vec3& point, const Vec3& direction, const Vec3& up);

Matrix4 camera_view_matrix(const Camera& camera);
// Projection (depth 0 at the near plane, 1 at the far plane), right-handed.
Matrix4 camera_projection_matrix(const Camera& camera, double aspect);
// Projection x view.
Matrix4 camera_matrices(const Camera& camera, double aspect);
Ray screen_ray(const Camera& camera, double x, double y, double width, double height);
// Where a world point lands in a view `width` x `height` (origin top-left, y down); none for a
// point behind the eye or a degenerate view.
std::optional<std::array<double, 2>> camera_world_to_screen(const Camera& camera, const Vec3& point, double width,
                                                            double height);

double camera_half_height(const Camera& camera);
double camera_view_height_at(const Camera& camera, const Vec3& point, double viewport_height);
double camera_pixels_per_unit(const Camera& camera, double viewport_height);
// The world length of one pixel at the target's depth, as picking measures its tolerances.
double camera_world_pixel(const Camera& camera, double viewport_height);

double lod_base_deflection(double model_size, double pixels_per_unit);
double lod_deflection(double model_size, double pixels_per_unit);

}  // namespace cad
