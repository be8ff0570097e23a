/*
 * Projects a plane's origin and the point one unit along its normal to the screen, and returns the
 * first with the difference between them.
 */
#include "support/offset_plane_arrow.h"

#include <algorithm>

#include "ui/view3d/reference_planes.h"
#include "viewport/view_math.h"

namespace cad::test {

using cad::operator+;

std::optional<ScreenArrow> offset_plane_arrow(const Camera& camera, const ui::Rect& viewport, std::uint8_t base,
                                              double offset) {
    // A base above 2 is treated as 2.
    const PlaneFrame frame = standard_plane_at(std::min<int>(base, 2), offset);
    const Vec3 n = normalized(frame.normal());
    const Vec3 p = frame.origin;
    const auto a = ui::view_point(camera, viewport, p);
    const auto b = ui::view_point(camera, viewport, p + n);
    if (!a || !b) return std::nullopt;
    const ui::Pos2 d = *b - *a;
    // The squared length is compared, so an arrow of 0.001 or shorter gives none; the negated form
    // also rejects NaN.
    if (!(static_cast<double>(d.x) * d.x + static_cast<double>(d.y) * d.y > 1e-6)) return std::nullopt;
    return ScreenArrow{*a, d};
}

}  // namespace cad::test
