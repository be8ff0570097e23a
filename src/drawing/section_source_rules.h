#pragma once
// What a section view asks of its name and its source before it is cut: a name the sheet can
// show, whether a part's history holds a sweep (whose bodies are not yet sectioned safely), the
// box of the shapes it cuts, and which side of a cutting line a section placed to its right is
// seen from. Pure functions, any thread; the kernel is asked only for bounds.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "cad_core/vec.h"
#include "document/document.h"
#include "drawing/drawing_ir.h"
#include "drawing/placed_shapes.h"
#include "geometry/kernel.h"

namespace cad {

// Not empty and without a control character (C0, DEL and C1); the name is already trimmed. A
// byte that does not decode is no control character.
bool usable_section_name(std::string_view name);

// Whether an unsuppressed Sweep stands before the rollback bar of the part's history.
bool history_has_active_sweep(const Document& part);

// Which of the kernel's boxes a box of shapes is made of: the conservative one, cheap and a little
// large, or the exact one a printed figure is read from.
enum class BoxPrecision : std::uint8_t { Conservative, Exact };

// The box (least and greatest corner) of the shapes, each moved where its placement puts it,
// from the kernel's boxes of the given precision; none when a shape has no bounds or there is no
// shape.
std::optional<std::pair<Vec3, Vec3>> placed_shapes_box(GeometryKernel& kernel, std::span<const PlacedShape> shapes,
                                                       BoxPrecision precision = BoxPrecision::Conservative);

// Where a section placed right of the sheet's content is seen from, as a click there would say:
// a point a line's length off its middle on its right, or below a level line; the middle for a
// line of no length or one that is not finite.
Point2 right_side_of_line(Point2 start, Point2 end);

}  // namespace cad
