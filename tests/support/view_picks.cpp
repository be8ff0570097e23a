/*
 * Three independent conversions: a plane to a named axis and offset, a cube pick to a camera turn,
 * and a part to its shown name. The camera turn goes through the view cube's own click function,
 * so a pick follows the same path as a real click.
 */
#include "support/view_picks.h"

#include <algorithm>
#include <cmath>

#include "cad_core/variant.h"
#include "drawing/view_vectors.h"
#include "ui/state/document_session.h"
#include "ui/view3d/view_cube.h"

namespace cad::ui {

std::optional<AxisSectionPlane> axis_aligned_section_plane(const Vec3& normal, const Vec3& point) {
    if (!finite3(normal) || !finite3(point)) return std::nullopt;
    const Vec3 n = unit_or_zero(normal);
    const double x = std::abs(n[0]), y = std::abs(n[1]), z = std::abs(n[2]);
    const SectionAxis axis = z >= x && z >= y ? SectionAxis::Z : (y < x ? SectionAxis::X : SectionAxis::Y);
    const double largest = std::max({x, y, z});
    // A normal of no usable length became zero above and is dropped here. The limit allows a tilt
    // of about 0.08 degrees.
    if (largest < 0.999999) return std::nullopt;
    // The direction is fixed for each axis, whatever the sign of the normal, so opposite normals
    // give the same offset. For Y it points to -Y: a plane through (0, 5, 0) has offset -5.
    const Vec3 along =
        axis == SectionAxis::Z ? Vec3{0, 0, 1} : (axis == SectionAxis::X ? Vec3{1, 0, 0} : Vec3{0, -1, 0});
    return AxisSectionPlane{axis, dot(point, along)};
}

bool view_direction_to_camera(const ViewCubePick& pick, Camera& camera) {
    // The view cube's own click does the turn; a pick is the hover that click would come from.
    constexpr std::uint8_t kFaceCount = 6;
    ViewCubeHover hover;
    // Fills the hover for the kind of pick and returns whether its face indices are in range; a
    // corner carries signs, so it has no index to check.
    const bool valid = std::visit(Overloaded{
                                      [&](const view_cube_pick::Face& f) {
                                          hover.kind = ViewCubeHoverKind::Face;
                                          hover.face = f.face;
                                          return f.face < kFaceCount;
                                      },
                                      [&](const view_cube_pick::Edge& e) {
                                          hover.kind = ViewCubeHoverKind::Edge;
                                          hover.edge_faces = e.faces;
                                          return e.faces[0] < kFaceCount && e.faces[1] < kFaceCount;
                                      },
                                      [&](const view_cube_pick::Corner& c) {
                                          hover.kind = ViewCubeHoverKind::Corner;
                                          hover.corner_signs = c.signs;
                                          return true;
                                      },
                                  },
                                  pick);
    // The short circuit keeps an index out of range from reaching the click, so the camera is left
    // untouched.
    return valid && apply_view_cube_click(camera, hover);
}

std::string part_display_name(const std::optional<std::filesystem::path>& file_path, const Document& part) {
    if (file_path) {
        if (auto stem = usable_file_stem(*file_path)) return *stem;
    }
    return part.meta.name;
}

}  // namespace cad::ui
