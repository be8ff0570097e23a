#pragma once
// Small ready-related groups of entities added in one call by the creation tools. None of these
// solves: the caller applies its snap relations, then re-solves.

#include <vector>

#include "geometry/vertex_ref.h"
#include "sketch/sketch.h"

namespace cad::sketch {

// Four lines joined corner to corner and held level/upright; ids bottom, right, top, left.
std::vector<SketchEntityId> add_corner_rectangle(Sketch& sketch, Vec2 corner_a, Vec2 corner_b);
// Lines through the points (points within 1e-7 of their kept predecessor are dropped), joined
// end to start; a path ending within 1e-7 of its first point is joined shut. Empty when fewer
// than two points remain.
std::vector<SketchEntityId> entities_from_segments(Sketch& sketch, const std::vector<Vec2>& points);
// The fixed construction point standing for a model vertex: an existing linked point of the
// same owning feature within 1e-7 of position, else a new one linked to vertex.
SketchEntityId find_or_add_vertex_point(Sketch& sketch, Vec2 position, VertexRef vertex);

}  // namespace cad::sketch
