#pragma once
// The orientation cube in the top-right corner of the 3D view and its home button: the cube's
// screen geometry for the current camera, what the pointer is over, the drawing, and the camera
// turn a click asks for. Everything is recomputed each frame from the camera; nothing is kept.
// The viewport panel calls it on the user-interface thread.

#include <array>
#include <cstdint>
#include <optional>

#include "ui/kit/geometry.h"
#include "ui/kit/painter.h"
#include "viewport/camera.h"

namespace cad::ui {

// Points in GUI points, y down.
using CubePoint = std::array<double, 2>;

inline constexpr double kViewCubeHalfSize = 32.0;

// Corner k has the sign of world X in bit 0, Y in bit 1, Z in bit 2 (set: +1).
struct ViewCubeProjection {
    std::array<CubePoint, 8> corners{};
    std::array<double, 8> depths{};      // larger is nearer the eye
    std::array<bool, 6> face_visible{};  // Front, Back, Left, Right, Top, Bottom
};

enum class ViewCubeHoverKind : std::uint8_t { None = 0, Face = 1, Edge = 2, Corner = 3 };

struct ViewCubeHover {
    ViewCubeHoverKind kind = ViewCubeHoverKind::None;
    std::uint8_t face = 0;                      // Face: the face (its StandardView index)
    std::uint8_t edge = 0;                      // Edge: the edge
    std::array<std::uint8_t, 2> edge_faces{};   // Edge: the two faces meeting along it
    std::array<std::int8_t, 3> corner_signs{};  // Corner: the signs of X, Y and Z
    bool home_hovered = false;
    friend bool operator==(const ViewCubeHover&, const ViewCubeHover&) = default;
    // The pointer is over the cube or its home button: the model under it is not hovered.
    [[nodiscard]] bool takes_pointer() const { return kind != ViewCubeHoverKind::None || home_hovered; }
};

// (right - 60, top + 58); the middle of the view horizontally when it is narrower than 120.
CubePoint view_cube_centre(const Rect& viewport);
ViewCubeProjection project_view_cube(const Camera& camera, double centre_x, double centre_y);
// `pointer` in the same coordinates as `viewport`; none: nothing is hovered.
ViewCubeHover view_cube_hit_test(const Rect& viewport, const Camera& camera, std::optional<Pos2> pointer);
void paint_view_cube(Painter& painter, const Rect& viewport, const Camera& camera, const ViewCubeHover& hover,
                     bool dark);

// The four corner points of a face or the two of an edge, by corner index; an index above 7
// stops the process.
std::array<CubePoint, 4> view_cube_face_points(const std::array<std::uint8_t, 4>& corners,
                                               const std::array<CubePoint, 8>& projected);
std::array<CubePoint, 2> view_cube_edge_points(const std::array<std::uint8_t, 2>& corners,
                                               const std::array<CubePoint, 8>& projected);

// A primary click: the home button turns to the isometric view and a face to its standard view,
// both orthographic; an edge or a corner turns to look along its diagonal, the projection kept.
// False when the hover asks for nothing.
bool apply_view_cube_click(Camera& camera, const ViewCubeHover& hover);

}  // namespace cad::ui
