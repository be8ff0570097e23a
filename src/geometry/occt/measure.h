#pragma once
// The measurement routines written directly against the library. Their failures are texts of
// their own, which the calling operation words into a kernel error.

#include <TopoDS_Shape.hxx>

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "geometry/kernel_values.h"

namespace cad {

// The minimum distance with the closest points: first solution of the library's search.
// Errors: "minimum distance computation failed", or "minimum distance: " and the library's text.
std::expected<ShapeDistance, std::string> min_distance_with_points(const TopoDS_Shape& a, const TopoDS_Shape& b);

// How many of the (x, y, z) triples in `values` lie strictly inside the solid (ON within the
// tolerance does not count); trailing values that complete no triple are ignored.
// Error: "point classification: " and the library's text.
std::expected<std::uint64_t, std::string> count_points_inside_solid(const TopoDS_Shape& solid,
                                                                    const std::vector<double>& values,
                                                                    double tolerance);

}  // namespace cad
