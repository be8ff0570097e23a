#pragma once
// The three-axis gizmo drawn at a component's origin while it is moved or rotated: arrows and
// plane squares in Move mode, rings in Rotate mode. Which handle lies under the pointer, and the
// painting with the hovered or dragged handle highlighted. Every size is in screen pixels and
// turned into world units at the gizmo's depth, so the gizmo keeps its size as the view zooms.
// Pure decisions over the camera and the pointer; painting goes through the Painter. UI thread.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "cad_core/vec.h"
#include "ui/assembly/core/component_drag_state.h"
#include "ui/kit/geometry.h"
#include "ui/kit/painter.h"
#include "viewport/camera.h"

namespace cad::ui {

inline constexpr double kGizmoArrowLength = 80;  // pixels
inline constexpr double kGizmoRingRadius = 60;
inline constexpr std::size_t kGizmoRingPoints = 95;
inline constexpr double kGizmoSquareNear = 22;
inline constexpr double kGizmoSquareFar = 38;
inline constexpr double kGizmoPickSquared = 81;  // 9 pixels

// The axis colour (X red, Y green, Z blue) and its highlighted form.
Color32 gizmo_axis_color(std::uint8_t axis, bool highlighted);

// The world length of one pixel at the origin's depth.
double gizmo_pixel_size(const Camera& camera, double height, const Vec3& origin);

// Pixels from the viewport's top-left corner; none when the point is not in front of the camera.
std::optional<Pos2> project_to_screen(const Camera& camera, double width, double height, const Vec3& point);

// The closed ring about `axis` (unit) through `origin`, radius 60 pixels; at least 3 points.
std::vector<Vec3> gizmo_ring_points(const Vec3& origin, const Vec3& axis, double pixel_size, std::size_t count);

// The four world corners of square c (0 XY, 1 YZ, 2 ZX).
std::array<Vec3, 4> gizmo_square_corners(const Vec3& origin, std::uint8_t square, double pixel_size);

// The handle under the pointer (pixels from the viewport's top-left corner): in Move mode a
// square wins over an arrow; the nearest within 9 pixels wins, the lower axis on a tie.
GizmoHandle gizmo_hit_test(bool rotate, const Camera& camera, double width, double height, const Vec3& origin,
                           Pos2 pointer);

void paint_move_gizmo(Painter& painter, const Rect& viewport, const Camera& camera, bool rotate, const Vec3& origin,
                      GizmoHandle highlighted);

}  // namespace cad::ui
