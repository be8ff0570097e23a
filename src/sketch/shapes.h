#pragma once
// Compound shapes added in one call each: a regular polygon inscribed in a construction circle,
// a straight slot around a construction centerline, a rectangle from three points and one from
// its centre and a corner. Each checks its input before its first change (a refusal leaves the
// sketch as it was), adds its entities, then the relations that keep it that shape. None of
// these solves; the sketch-mode tools record the undo step and solve afterwards.

#include <array>
#include <cstdint>
#include <expected>
#include <vector>

#include "cad_core/error.h"
#include "sketch/sketch.h"

namespace cad::sketch {

inline constexpr std::uint32_t kMaxPolygonSides = 4096;

struct PolygonResult {
    std::vector<SketchEntityId> lines;  // counter-clockwise from the first vertex
    SketchEntityId circle;              // the construction circumcircle
};

// Left line, right line (seen from the centerline's start towards its end), start cap, end cap.
using SlotOutline = std::array<EntityGeo, 4>;

struct SlotResult {
    SketchEntityId left, right, start_cap, end_cap, centerline;
};

// "polygon: need at least 3 sides", "polygon: side count must not exceed 4096", "polygon: center
// and first vertex must be finite", "polygon: non-finite circumradius", "polygon: center and
// vertex coincide".
std::expected<PolygonResult, CadError> polygon_tool(Sketch& sketch, Vec2 center, Vec2 first_vertex,
                                                    std::uint32_t sides);
// polygon_tool, answering only the side lines.
std::expected<std::vector<SketchEntityId>, CadError> polygon_entities(Sketch& sketch, Vec2 center, Vec2 first_vertex,
                                                                      std::uint32_t sides);

// "slot: centerline endpoints must be finite", "slot: width must be positive", "slot: the
// centerline endpoints coincide", "slot: radius must be greater than 1e-6", in that order.
std::expected<void, CadError> check_slot_input(Vec2 start, Vec2 end, double width);
// The outline without touching a sketch (the slot tool's preview); also "slot: boundary
// geometry is not finite".
std::expected<SlotOutline, CadError> slot_outline_geometry(Vec2 start, Vec2 end, double width);
std::expected<SlotResult, CadError> slot_tool(Sketch& sketch, Vec2 start, Vec2 end, double width);

// A rectangle at any angle: the first edge from p1 to p2, the height from p3's signed distance to
// it. "three-point rectangle: points must be finite", "... the first two corners coincide",
// "... the third point lies on the first edge". Lines p1-p2, p2-q2, q2-q1, q1-p1.
std::expected<std::array<SketchEntityId, 4>, CadError> three_point_rectangle(Sketch& sketch, Vec2 p1, Vec2 p2, Vec2 p3);
// The corner rectangle through corner and its mirror in center, with two construction
// diagonals joined to its corners: bottom, right, top, left, diagonal (x0,y0)-(x1,y1), diagonal
// (x1,y0)-(x0,y1). Never fails; sketch mode refuses degenerate boxes first.
std::array<SketchEntityId, 6> add_center_rectangle(Sketch& sketch, Vec2 center, Vec2 corner);

}  // namespace cad::sketch
