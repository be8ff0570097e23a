#pragma once
// 2D polygons with holes and their Boolean operations, areas, validity and triangulation.
//
// One adapter for every user of planar regions (sheet-metal flat patterns, drawing fills, exchange):
// the Booleans run on an integer grid through the polygon clipping library; validity and the
// ear-clipping triangulation are our own. Coordinates are millimetres.
//
// The grid: a coordinate x is stored as round(x * kPolygonGridScale), so one grid step is 1e-8 mm.
// Rings that agree within 1e-6 mm snap to the same grid points within a hundred steps, and areas
// are summed exactly on the grid, so a region of 1e-12 mm^2 (1e4 square steps) is still measured
// rather than lost to rounding. A region thinner than about one grid step in every direction
// rounds away: its area reads 0. Callers that compare an area against a tolerance (for example an
// overlap check refusing more than 1e-12 mm^2) therefore see a sliver of 1e-13 mm^2 as at most
// about 1e-13, which passes, and a sliver of 1e-9 mm^2 as about 1e-9, which fails; nothing in the
// adapter adds or removes area beyond the rounding of the input points to the grid.
//
// Every operation returns its failure as a value: a coordinate that is not finite, or that does not
// fit the grid (about |x| > 4.6e10 mm), gives a CadError (kind Other) with a plain text; no
// exception leaves this module.

#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "cad_core/error.h"
#include "cad_core/vec.h"

namespace cad {

inline constexpr double kPolygonGridScale = 1e8;

// A closed ring of points; the closing point is not repeated (a repeated one is tolerated on input
// and dropped). Exterior rings that come out of the Booleans run counter-clockwise, holes clockwise.
using PolygonRing = std::vector<Vec2>;

struct Polygon {
    PolygonRing exterior;
    std::vector<PolygonRing> holes;
    friend bool operator==(const Polygon&, const Polygon&) = default;
};

// A region: a set of polygons. Inside a Boolean operation each operand is read with the even-odd
// rule over all of its rings, so a ring inside another ring of the same operand is a hole.
using PolygonSet = std::vector<Polygon>;

using PolygonTriangle = std::array<Vec2, 3>;

enum class PolygonOp { Union, Difference, Intersection, Xor };

// The polygon with `ring` as its exterior and no holes.
Polygon polygon_from_ring(PolygonRing ring);

// a op b under the even-odd rule. The result's polygons are simple rings (touching corners are
// split apart), exteriors counter-clockwise with their holes clockwise; an island inside a hole is
// a polygon of its own. Order and start points of the rings are the clipping library's.
std::expected<PolygonSet, CadError> polygon_boolean(PolygonOp op, const PolygonSet& a, const PolygonSet& b);
std::expected<PolygonSet, CadError> polygon_union(const PolygonSet& a, const PolygonSet& b);
std::expected<PolygonSet, CadError> polygon_difference(const PolygonSet& a, const PolygonSet& b);
std::expected<PolygonSet, CadError> polygon_intersection(const PolygonSet& a, const PolygonSet& b);
std::expected<PolygonSet, CadError> polygon_xor(const PolygonSet& a, const PolygonSet& b);

// The signed shoelace area of a ring in mm^2 (counter-clockwise positive), summed on the grid.
std::expected<double, CadError> ring_signed_area(const PolygonRing& ring);
// The unsigned area of a region: for each polygon | |exterior| - sum of |holes| |, summed, in mm^2.
std::expected<double, CadError> polygon_set_area(const PolygonSet& set);

// Why a polygon is not a valid simple polygon with holes, or nothing when it is. The reasons read
// as the end of a sentence ("invalid contour: {}") and are checked in this order: finite
// coordinates, coordinates on the grid, at least 3 distinct points per ring (distinct on the grid),
// no ring crossing or touching itself, every hole inside the exterior, no ring crossing another,
// no hole inside another hole. Rings of one polygon may touch at single points. The area of a
// ring plays no part: a sliver of 1e-13 mm^2 with three distinct grid points is valid.
std::optional<std::string> polygon_invalid_reason(const Polygon& polygon);

// Ear-clipping triangulation of a polygon with its holes (holes are bridged into the exterior
// first; rings may touch at points). Triangles are counter-clockwise; their areas add up to the
// polygon's area. A polygon with fewer than three distinct points, or of zero area, has no
// triangles. Fails with a CadError for a coordinate that is not finite, and for a polygon whose
// triangles would not cover it exactly (a boundary crossing itself, a hole outside the exterior).
std::expected<std::vector<PolygonTriangle>, CadError> triangulate_polygon(const Polygon& polygon);

}  // namespace cad
