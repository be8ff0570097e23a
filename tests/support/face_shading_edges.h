#pragma once
// The points of a view's visible or hidden edges, which the tests compare a shaded view's
// edges by.

#include "drawing/face_shading.h"

namespace cad {

// The point lists of a view's visible edges, and of its hidden ones.
std::vector<std::vector<Point2>> visible_edge_points(std::span<const ViewEdge> edges);

std::vector<std::vector<Point2>> hidden_edge_points(std::span<const ViewEdge> edges);

}  // namespace cad
