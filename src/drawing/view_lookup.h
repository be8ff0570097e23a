#pragma once
// Which view a sheet point belongs to, by the boxes the views occupy: the sheet rescale moves a
// point placed for a view with that view. Pure; reports no errors.

#include <cstdint>
#include <map>
#include <optional>

#include "drawing/drawing_geometry.h"
#include "drawing/drawing_ir.h"

namespace cad {

// The key of the smallest box that, widened by 2 % of its width and height plus 1e-6 mm on each
// side, contains the point; the lower key among boxes of equal area. None when no box does (a
// box or a point with a coordinate that is not a number matches nothing).
std::optional<std::uint64_t> view_box_at_point(const std::map<std::uint64_t, SheetBox>& boxes, Point2 point);

}  // namespace cad
