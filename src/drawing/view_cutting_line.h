#pragma once
// The cutting-line gesture of the drawing canvas lifted into the model: two clicks draw a line
// across a view and a third, beside it, picks the side the section is seen from. The result is
// the section plane in model millimetres and the right direction of the section's sheet; the
// application cuts, projects and places the section view from it. Reads the page only.

#include <expected>
#include <string>

#include "cad_core/vec.h"
#include "drawing/drawing_ir.h"

namespace cad {

struct CuttingPlane {
    Plane plane;   // origin under the first click; x along the line; x_axis × y_axis is the sight
    Vec3 right{};  // the view's right axis turned a quarter turn about the cutting direction
    friend bool operator==(const CuttingPlane&, const CuttingPlane&) = default;
};

// Sheet points of the line (p1, p2) and the side click s on view `view`. A refusal reads
// "Section View: {why}" and changes nothing.
std::expected<CuttingPlane, std::string> cutting_line_tool(const DrawingSheetPage& page, ViewId view, Point2 p1,
                                                           Point2 p2, Point2 side);

// A free cutting line this close to level or upright is taken as meant to be exactly so.
inline constexpr double kSectionSquareDegrees = 3.0;

// The end of a cutting line drawn freely from `start`: made exactly horizontal or vertical when
// within kSectionSquareDegrees of it; a point within 1e-9 of the start, or a line without a usable
// direction, stays.
Point2 square_cutting_line_end(Point2 start, Point2 end);

}  // namespace cad
