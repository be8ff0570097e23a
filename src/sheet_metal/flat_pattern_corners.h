#pragma once
// Checks and corner geometry of the developed outline, in flat coordinates (the base sketch's 2D
// coordinates, mm): the refusal of a developed tab lying on the base panel, the neighbouring edge
// directions and inset corner points of a miter flange's edge chain, the end points of a sketched
// bend's line, and a count of points another list does not hold.
//
// Every error is a plain-message CadError whose text is shown unchanged.

#include <cstddef>
#include <expected>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

#include "cad_core/error.h"
#include "cad_core/vec.h"
#include "geometry/reference.h"
#include "sheet_metal/flat_pattern.h"

namespace cad {

// Succeeds when no tab covers the base panel. The base panel is the first `base_count` outlines
// (at most as many as there are) combined even-odd, so a base outline inside another is a hole;
// the excluded outlines are removed from the panel and from every tab first. A tab whose overlap
// with what is left has an area above 1e-12 mm^2 (or an area that cannot be measured: a
// coordinate the polygon operations refuse) gives "flat pattern developed tabs overlap the base
// panel; shorten or reposition the chained flanges before exporting". A sliver overlap of
// 1e-13 mm^2 passes; one of 1e-9 mm^2 does not. Every excluded and tab index must name an outline.
std::expected<void, CadError> check_tab_overlap(std::span<const FlatLoop> outlines, std::size_t base_count,
                                                std::span<const std::size_t> excluded,
                                                std::span<const std::size_t> tabs);

// For one segment of a miter flange's edge chain: the inward normals of the neighbouring segments
// at its joined ends. A normal means something only when its flag is set.
struct EdgeEndNormals {
    bool start_joined = false;
    Vec2 start_normal{};
    bool end_joined = false;
    Vec2 end_normal{};
    friend bool operator==(const EdgeEndNormals&, const EdgeEndNormals&) = default;
};

// The chain is the flange's edge hints in chain order, expressed in flat coordinates (point x, y
// and direction x, y; the third coordinate is the height above the flat and is not used to find
// the edge). Each hint is resolved to the part of the outline edge it covers; errors:
// "flat pattern miter edge is unresolved", "flat pattern miter chain segment is missing" (index
// past the chain), "flat pattern miter chain is not connected". An end of the segment is joined
// when a perpendicular neighbour meets it; its normal is then the inward normal (on the
// outline's orientation) of the neighbour that has an end within 1e-6 of it, segment i - 1 tried
// before segment i + 1.
std::expected<EdgeEndNormals, CadError> panel_edge_end_normals(const FlatLoop& outline, std::span<const TopoHint> chain,
                                                               std::size_t index);

// Each turning corner of the chain once, moved inward by `distance` along the normals of both
// edges that meet there; a chain of one edge has none. Errors as panel_edge_end_normals.
std::expected<std::vector<Vec2>, CadError> panel_corner_insets(const FlatLoop& outline, std::span<const TopoHint> chain,
                                                               double distance);

struct BendLineEnds {
    Vec2 start{};
    Vec2 end{};
    Vec2 normal{};  // unit, to the left of the line's direction
    friend bool operator==(const BendLineEnds&, const BendLineEnds&) = default;
};

// The line a sketched bend's edge hint describes (in flat coordinates): its midpoint is the hint's
// point, its length the measure, its direction the hint's (x, y). Errors: "flat pattern sketched
// bend line has no direction"; "flat pattern sketched bend line is degenerate" when the
// direction's squared length is below 1e-12 (or not a number) or the measure is not finite and
// above 0.
std::expected<BendLineEnds, CadError> bend_line_endpoints(const TopoHint& hint);

// Whether `points` holds `p` exactly (both coordinates equal; a NaN never matches).
bool holds_point_exactly(std::span<const Vec2> points, const Vec2& p);

namespace detail {
inline const Vec2& record_point(const Vec2& p) { return p; }
template <class Record>
const Vec2& record_point(const Record& record) {
    return std::get<0>(record);
}
}  // namespace detail

// How many records (points themselves, or records whose first member is a point) have a point
// that `points` does not hold exactly.
template <class Records>
std::size_t count_unmatched_vertices(const Records& records, std::span<const Vec2> points) {
    std::size_t count = 0;
    for (const auto& record : records) {
        if (!holds_point_exactly(points, detail::record_point(record))) ++count;
    }
    return count;
}

}  // namespace cad
