#pragma once
// Where a new view goes when it is placed beside what the sheet already shows: a projected view
// just right of its parent, an enlarged detail and a section right of the composed content; and
// the next jog of a section's cutting line. Sheet millimetres; pure functions, any thread.

#include <optional>
#include <span>
#include <vector>

#include "drawing/drawing_ir.h"

namespace cad {

// Where "Place to the right" asks for the projected view: 1 mm right of the parent's rightmost
// edge point, level with the middle of its finite points; none when the parent is missing or
// has no finite point.
std::optional<Point2> projected_place_point(std::span<const DrawingView> views, ViewId parent);
// The enlarged view's centre: 20 mm right of the content plus the enlarged radius of the detail
// circle about `centre`, level with that centre.
Point2 detail_place_point(double right_edge, Point2 centre, double radius, double magnification);
// The section view's centre x: 36.4 paper millimetres right of the content (a sheet scale that
// is not finite and positive counts as 1).
double section_place_x(double right_edge, double sheet_scale);

// A jog 10 beyond the last on both axes, or at (10, 10) as the first.
void add_section_jog(std::vector<Point2>& jogs);

}  // namespace cad
