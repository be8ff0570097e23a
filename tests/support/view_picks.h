#pragma once
// Pieces over the views' picks and names: recognising a section plane that lies across one world
// axis, turning a view-cube pick into a camera turn, and the name a part document is shown under.
// No state; user-interface thread.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "cad_core/vec.h"
#include "document/document.h"
#include "drawing/section_cut_text.h"
#include "viewport/camera.h"

namespace cad::ui {

struct AxisSectionPlane {
    SectionAxis axis = SectionAxis::Z;
    double offset = 0;  // the plane point along the axis's normal: z, x, or -y
    friend bool operator==(const AxisSectionPlane&, const AxisSectionPlane&) = default;
};

// The axis the unit normal lies along (Z when |z| is not below the others, else X when |y| <
// |x|, else Y) when that component is at least 0.999999 in size; none otherwise, for a normal
// without a usable length, or for any number that is not finite.
std::optional<AxisSectionPlane> axis_aligned_section_plane(const Vec3& normal, const Vec3& point);

// A click on the view cube: a face (its StandardView index, 0 to 5), an edge between two faces,
// or a corner by the signs of world X, Y and Z.
namespace view_cube_pick {
struct Face {
    std::uint8_t face = 0;
};
struct Edge {
    std::array<std::uint8_t, 2> faces{};
};
struct Corner {
    std::array<std::int8_t, 3> signs{};
};
}  // namespace view_cube_pick
using ViewCubePick = std::variant<view_cube_pick::Face, view_cube_pick::Edge, view_cube_pick::Corner>;

// A face turns the camera to its standard view, orthographic; an edge or a corner to look from
// the sum of its faces' outward directions (or from the corner), the projection kept. False,
// with the camera unchanged, when the direction has no length or a face index is not below 6.
bool view_direction_to_camera(const ViewCubePick& pick, Camera& camera);

// The stem of the part's file when it has a usable one, else the part's stored name.
std::string part_display_name(const std::optional<std::filesystem::path>& file_path, const Document& part);

}  // namespace cad::ui
