#pragma once
// The on-screen arrow along the normal of an offset standard plane, for the tests of what the
// view shows of a plane's normal.

#include <cstdint>
#include <optional>

#include "ui/kit/geometry.h"
#include "viewport/camera.h"

namespace cad::test {

struct ScreenArrow {
    ui::Pos2 start;
    ui::Pos2 direction;
};
// The screen start and direction of the arrow along the normal of standard plane `base` (0, 1,
// 2) moved by `offset`; none when it collapses on screen.
std::optional<ScreenArrow> offset_plane_arrow(const Camera& camera, const ui::Rect& viewport, std::uint8_t base,
                                              double offset);

}  // namespace cad::test
