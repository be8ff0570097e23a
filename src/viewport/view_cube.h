#pragma once
// The orientation cube in the top-right corner of the 3D view and its home button, as geometry:
// the cube's screen points for the current camera, what a pointer is over, the order and labels
// its faces are drawn with, and the camera turn a click asks for. Everything is recomputed from
// the camera; nothing is kept. Pure; any thread.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "viewport/camera.h"

namespace cad {

// Points in GUI points, y down.
using CubePoint = std::array<double, 2>;

inline constexpr double kViewCubeHalfSize = 32.0;

// Corner k has the sign of world X in bit 0, Y in bit 1, Z in bit 2 (set: +1).
struct ViewCubeProjection {
    std::array<CubePoint, 8> corners{};
    std::array<double, 8> depths{};      // larger is nearer the eye
    std::array<bool, 6> face_visible{};  // Front, Back, Left, Right, Top, Bottom
};

struct ViewCubeFace {
    std::string_view label;
    std::array<int, 3> normal;
    std::array<std::uint8_t, 4> corners;
    double shade;  // how far its fill leans from the face colour to the outline colour
};
struct ViewCubeEdge {
    std::array<std::uint8_t, 2> corners;
    std::array<std::uint8_t, 2> faces;
};
// In StandardView order.
inline constexpr std::array<ViewCubeFace, 6> kViewCubeFaces{{
    {"Front", {0, -1, 0}, {0, 1, 5, 4}, 0.2},
    {"Back", {0, 1, 0}, {2, 6, 7, 3}, 0.2},
    {"Left", {-1, 0, 0}, {0, 4, 6, 2}, 0.3},
    {"Right", {1, 0, 0}, {1, 3, 7, 5}, 0.3},
    {"Top", {0, 0, 1}, {4, 5, 7, 6}, 0.08},
    {"Bottom", {0, 0, -1}, {0, 2, 3, 1}, 0.42},
}};
inline constexpr std::array<ViewCubeEdge, 12> kViewCubeEdges{{
    {{0, 1}, {0, 5}},
    {{2, 3}, {1, 5}},
    {{4, 5}, {0, 4}},
    {{6, 7}, {1, 4}},
    {{0, 2}, {2, 5}},
    {{1, 3}, {3, 5}},
    {{4, 6}, {2, 4}},
    {{5, 7}, {3, 4}},
    {{0, 4}, {0, 2}},
    {{1, 5}, {0, 3}},
    {{2, 6}, {1, 2}},
    {{3, 7}, {1, 3}},
}};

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

// (max_x - 60, min_y + 58) of the view's rectangle; the middle of the view horizontally when it
// is narrower than 120.
CubePoint view_cube_centre(double min_x, double min_y, double max_x);
ViewCubeProjection project_view_cube(const Camera& camera, double centre_x, double centre_y);
// The home button's centre, left of the cube.
CubePoint view_cube_home_centre(const CubePoint& centre);
// What `pointer` is over, for the cube centred at `centre`; none: nothing is hovered.
ViewCubeHover view_cube_hit_test(const CubePoint& centre, const Camera& camera, std::optional<CubePoint> pointer);

// The four corner points of a face or the two of an edge, by corner index; an index above 7
// stops the process.
std::array<CubePoint, 4> view_cube_face_points(const std::array<std::uint8_t, 4>& corners,
                                               const std::array<CubePoint, 8>& projected);
std::array<CubePoint, 2> view_cube_edge_points(const std::array<std::uint8_t, 2>& corners,
                                               const std::array<CubePoint, 8>& projected);

// The box around the projected corners, grown by `grow` on every side: min x, min y, max x, max y.
std::array<double, 4> view_cube_bounds(const ViewCubeProjection& projection, double grow);
// The visible faces, farthest first (equal depths in face order); `count` of `faces` are used.
struct ViewCubeFaceOrder {
    std::array<std::size_t, 6> faces{};
    std::size_t count = 0;
};
ViewCubeFaceOrder view_cube_paint_order(const ViewCubeProjection& projection);
// Whether the face lights up for the hover: the face itself, either face of an edge, the three
// faces of a corner.
bool view_cube_face_highlighted(std::size_t face, const ViewCubeHover& hover);
// Whether a label box of `width` by `height` centred on the face fits inside it as seen.
bool view_cube_label_fits(const std::array<CubePoint, 4>& quad, double width, double height);
CubePoint view_cube_quad_centre(const std::array<CubePoint, 4>& quad);
// The corner index a corner hover names.
std::size_t view_cube_corner_index(const ViewCubeHover& hover);

// A primary click: the home button turns to the isometric view and a face to its standard view,
// both orthographic; an edge or a corner turns to look along its diagonal, the projection kept.
// False when the hover asks for nothing.
bool apply_view_cube_click(Camera& camera, const ViewCubeHover& hover);

}  // namespace cad
