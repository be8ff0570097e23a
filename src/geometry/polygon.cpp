/*
 * Turns rings of millimetre points into integer grid rings and does all of its geometry there:
 * Boolean operations, areas and the validity check. Each public entry first sends its rings
 * through to_grid, which also rejects coordinates that are not finite or too large. The Booleans
 * then hand the grid rings to the clipping library and convert the resulting tree back to
 * millimetres, while areas and validity use integer arithmetic and predicates defined here. The
 * validity check is a chain in which later tests rely on earlier ones having passed. Nothing is
 * shared between calls, and failures come back as values.
 */
#include "geometry/polygon.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <numeric>
#include <string_view>

#include <polyclipping/clipper.hpp>

#include "geometry/polygon_internal.h"

namespace cad {

namespace {

using polygon_internal::finite;
using polygon_internal::not_finite_error;

using GridPoint = ClipperLib::IntPoint;
using GridRing = ClipperLib::Path;
using Wide = __int128;

// The clipping library refuses coordinates beyond hiRange itself (and we turn its exception into
// an error); below that, every grid coordinate fits a 64-bit integer with room for the exact
// cross products of our own tests.
constexpr double kClipperLimit = static_cast<double>(ClipperLib::hiRange);
// The largest magnitude that converts to a 64-bit integer without overflow.
constexpr double kCastLimit = 9.2e18;

CadError out_of_range_error() { return CadError::other("polygon coordinate is out of range"); }

// The ring on the grid, with the repeated closing point and consecutive repeats dropped.
std::expected<GridRing, CadError> to_grid(const PolygonRing& ring, double limit) {
    // Scaling and rounding to the nearest step means nearby points can merge: 1.000000004 mm
    // becomes 100000000.4 and is stored as 100000000. The result may therefore have fewer points
    // than the input, down to one or, for an empty ring, none; callers must cope with that.
    GridRing out;
    out.reserve(ring.size());
    for (const Vec2& p : ring) {
        if (!finite(p)) return std::unexpected(not_finite_error());
        double x = std::nearbyint(p[0] * kPolygonGridScale);
        double y = std::nearbyint(p[1] * kPolygonGridScale);
        // Written as a negated "within limit" so that a product that overflowed to infinity is
        // refused too. The test has to come before the casts below, because converting a double
        // outside the 64-bit range to an integer is undefined.
        if (!(std::fabs(x) <= limit && std::fabs(y) <= limit)) return std::unexpected(out_of_range_error());
        GridPoint g(static_cast<ClipperLib::cInt>(x), static_cast<ClipperLib::cInt>(y));
        if (out.empty() || !(out.back() == g)) out.push_back(g);
    }
    while (out.size() > 1 && out.front() == out.back()) out.pop_back();
    return out;
}

// Dividing by the scale undoes to_grid except for its rounding, so a point that passes through a
// Boolean unchanged can still come back up to half a grid step from where it started.
PolygonRing from_grid(const GridRing& ring) {
    PolygonRing out;
    out.reserve(ring.size());
    for (const GridPoint& g : ring) {
        out.push_back({static_cast<double>(g.X) / kPolygonGridScale, static_cast<double>(g.Y) / kPolygonGridScale});
    }
    return out;
}

// Twice the signed area in square grid steps. Exact on 128-bit integers while the coordinates stay
// below 2^50 (about 11 km); long double beyond that.
long double twice_area(const GridRing& r) {
    // Shoelace sum: positive for a counter-clockwise ring, negative for a clockwise one. A 1 mm
    // square has sides of 1e8 steps, so the result is 2e16, which kTwiceAreaToMm2 turns into 1
    // mm^2.
    const std::size_t n = r.size();
    if (n < 3) return 0;
    ClipperLib::cInt largest = 0;
    for (const GridPoint& g : r) largest = std::max({largest, g.X < 0 ? -g.X : g.X, g.Y < 0 ? -g.Y : g.Y});
    // Below this bound each term of the sum is smaller than 2^101, which leaves a signed 128-bit
    // total room for about 2^26 points. Near the clipping limit single terms approach 2^125 and a
    // handful could overflow, hence the floating-point path.
    if (largest < (ClipperLib::cInt{1} << 50)) {
        Wide sum = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const GridPoint& a = r[i];
            const GridPoint& b = r[(i + 1) % n];
            sum += Wide(a.X) * b.Y - Wide(b.X) * a.Y;
        }
        return static_cast<long double>(sum);
    }
    long double sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const GridPoint& a = r[i];
        const GridPoint& b = r[(i + 1) % n];
        sum += static_cast<long double>(a.X) * b.Y - static_cast<long double>(b.X) * a.Y;
    }
    return sum;
}

constexpr long double kTwiceAreaToMm2 = 1.0L / (2.0L * kPolygonGridScale * kPolygonGridScale);

// Levels of the library's tree alternate: an outer contour, its holes, then the islands inside
// those holes. Each call consumes two levels, emitting one polygon with its direct holes, and
// recurses into the islands so that they become separate entries in `out`. `outer` must be a
// contour node, not a hole.
void polygons_from_node(const ClipperLib::PolyNode& outer, PolygonSet& out) {
    Polygon polygon;
    polygon.exterior = from_grid(outer.Contour);
    polygon.holes.reserve(outer.Childs.size());
    for (const ClipperLib::PolyNode* hole : outer.Childs) polygon.holes.push_back(from_grid(hole->Contour));
    out.push_back(std::move(polygon));
    for (const ClipperLib::PolyNode* hole : outer.Childs) {
        for (const ClipperLib::PolyNode* island : hole->Childs) polygons_from_node(*island, out);
    }
}

ClipperLib::ClipType clip_type(PolygonOp op) {
    switch (op) {
        case PolygonOp::Union: return ClipperLib::ctUnion;
        case PolygonOp::Difference: return ClipperLib::ctDifference;
        case PolygonOp::Intersection: return ClipperLib::ctIntersection;
        case PolygonOp::Xor: return ClipperLib::ctXor;
    }
    return ClipperLib::ctUnion;
}

// Whether any ring was taken: the library skips rings that enclose nothing (fewer than three grid
// points, or all on one line).
std::expected<bool, CadError> add_set(ClipperLib::Clipper& clipper, const PolygonSet& set, ClipperLib::PolyType type) {
    // Rings are converted with the wider cast limit, so a coordinate that fits 64 bits but exceeds
    // the library's range makes AddPath throw; polygon_boolean catches that. Exterior and holes
    // are added alike, since the even-odd rule sorts them out whatever their direction.
    bool added = false;
    for (const Polygon& polygon : set) {
        auto exterior = to_grid(polygon.exterior, kCastLimit);
        if (!exterior) return std::unexpected(exterior.error());
        // AddPath stands on the left of || on purpose: the other way round, short-circuiting would
        // skip the call for every ring after the first one taken.
        added = clipper.AddPath(*exterior, type, true) || added;
        for (const PolygonRing& hole : polygon.holes) {
            auto ring = to_grid(hole, kCastLimit);
            if (!ring) return std::unexpected(ring.error());
            added = clipper.AddPath(*ring, type, true) || added;
        }
    }
    return added;
}

// ---- exact predicates on the grid -------------------------------------------------------------

int sign(Wide v) { return (v > 0) - (v < 0); }

// Sign of the cross product of ab and ac: 1 when c is to the left of a to b, -1 to the right, 0
// when collinear. Coordinates are widened before subtracting, because a difference of two large
// 64-bit values could already overflow.
int orientation(const GridPoint& a, const GridPoint& b, const GridPoint& c) {
    return sign((Wide(b.X) - a.X) * (Wide(c.Y) - a.Y) - (Wide(b.Y) - a.Y) * (Wide(c.X) - a.X));
}

// c lies on segment ab, given that the three are collinear.
bool within_box(const GridPoint& a, const GridPoint& b, const GridPoint& c) {
    return std::min(a.X, b.X) <= c.X && c.X <= std::max(a.X, b.X) && std::min(a.Y, b.Y) <= c.Y &&
           c.Y <= std::max(a.Y, b.Y);
}

// True for any common point, including a shared endpoint or a collinear overlap. For (0,0)-(4,4)
// and (0,4)-(4,0) the orientations of each pair have opposite signs, so the first test succeeds;
// an endpoint lying on the other segment gives a 0 and is settled by the box tests.
bool segments_touch(const GridPoint& p1, const GridPoint& p2, const GridPoint& q1, const GridPoint& q2) {
    int o1 = orientation(p1, p2, q1), o2 = orientation(p1, p2, q2);
    int o3 = orientation(q1, q2, p1), o4 = orientation(q1, q2, p2);
    if (o1 * o2 < 0 && o3 * o4 < 0) return true;
    return (o1 == 0 && within_box(p1, p2, q1)) || (o2 == 0 && within_box(p1, p2, q2)) ||
           (o3 == 0 && within_box(q1, q2, p1)) || (o4 == 0 && within_box(q1, q2, p2));
}

// Only a crossing in the interior of both segments counts. An endpoint on the other segment, or
// two collinear segments, gives an orientation of 0, so the product is not negative.
bool segments_cross(const GridPoint& p1, const GridPoint& p2, const GridPoint& q1, const GridPoint& q2) {
    return orientation(p1, p2, q1) * orientation(p1, p2, q2) < 0 &&
           orientation(q1, q2, p1) * orientation(q1, q2, p2) < 0;
}

// One side of a ring with its bounding box. `index` is the position of its start point in the
// ring, from which sweep_edges tells neighbouring edges.
struct Edge {
    std::size_t ring;
    std::size_t index;
    GridPoint a, b;
    ClipperLib::cInt min_x, max_x, min_y, max_y;
};

struct EdgeFindings {
    // Holds the first such ring met in sweep order, which need not be the lowest index.
    std::optional<std::size_t> self_crossing_ring;
    bool exterior_crossed = false;  // a hole crosses the exterior
    bool holes_crossed = false;     // two holes cross
};

// One sweep over the edges of all rings, sorted by their smallest x: within a ring, edges that are
// not neighbours must not meet at all; edges of different rings must not cross (touching is fine).
EdgeFindings sweep_edges(const std::vector<GridRing>& rings) {
    // Ring 0 must be the exterior and the rest holes, as polygon_invalid_reason builds them; the
    // findings are classified by that index.
    std::vector<Edge> edges;
    for (std::size_t r = 0; r < rings.size(); ++r) {
        const GridRing& ring = rings[r];
        for (std::size_t i = 0; i < ring.size(); ++i) {
            const GridPoint& a = ring[i];
            const GridPoint& b = ring[(i + 1) % ring.size()];
            edges.push_back(
                {r, i, a, b, std::min(a.X, b.X), std::max(a.X, b.X), std::min(a.Y, b.Y), std::max(a.Y, b.Y)});
        }
    }
    std::sort(edges.begin(), edges.end(), [](const Edge& l, const Edge& r) { return l.min_x < r.min_x; });
    EdgeFindings found;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const Edge& e = edges[i];
        // Because of the sort, the first edge that starts to the right of e's largest x ends the
        // scan: all later ones start at least as far right. Without the sort this exit would miss
        // pairs.
        for (std::size_t j = i + 1; j < edges.size() && edges[j].min_x <= e.max_x; ++j) {
            const Edge& f = edges[j];
            if (f.max_y < e.min_y || f.min_y > e.max_y) continue;
            if (e.ring == f.ring) {
                std::size_t n = rings[e.ring].size();
                std::size_t lo = std::min(e.index, f.index), hi = std::max(e.index, f.index);
                // Neighbours share a corner, so segments_touch would report every ring as touching
                // itself. The second condition covers the wrap-around: in a ring of 4 points,
                // edges 0 and 3 meet at point 0. An overlap between neighbours is left to
                // has_spike.
                if (hi - lo == 1 || (lo == 0 && hi == n - 1)) continue;  // neighbours, checked apart
                if (segments_touch(e.a, e.b, f.a, f.b) && !found.self_crossing_ring) found.self_crossing_ring = e.ring;
            } else if (segments_cross(e.a, e.b, f.a, f.b)) {
                if (e.ring == 0 || f.ring == 0) {
                    found.exterior_crossed = true;
                } else {
                    found.holes_crossed = true;
                }
            }
        }
    }
    return found;
}

// A ring doubling back on itself at a corner (a spike): the two edges there overlap.
bool has_spike(const GridRing& ring) {
    const std::size_t n = ring.size();
    for (std::size_t i = 0; i < n; ++i) {
        const GridPoint& a = ring[(i + n - 1) % n];
        const GridPoint& b = ring[i];
        const GridPoint& c = ring[(i + 1) % n];
        if (orientation(a, b, c) != 0) continue;
        // With a, b and c collinear, the dot product of b to a and b to c tells a fold from a
        // straight pass. For a=(0,0), b=(10,0), c=(4,0) it is (-10)*(-6)=60, so the ring turns
        // back; with c=(15,0) it is -50, a harmless extra point on a straight side.
        Wide d = (Wide(a.X) - b.X) * (Wide(c.X) - b.X) + (Wide(a.Y) - b.Y) * (Wide(c.Y) - b.Y);
        if (d > 0) return true;
    }
    return false;
}

// Takes a copy because sorting destroys the ring order. to_grid drops only consecutive repeats, so
// a ring A B A B still has four points but counts as 2 here.
std::size_t distinct_points(GridRing ring) {
    std::sort(ring.begin(), ring.end(),
              [](const GridPoint& l, const GridPoint& r) { return l.X != r.X ? l.X < r.X : l.Y < r.Y; });
    return static_cast<std::size_t>(std::unique(ring.begin(), ring.end()) - ring.begin());
}

// Where a ring lies against another ring that it does not cross: 1 inside, 0 outside, -1 when every
// tested point is on the boundary. Vertices and edge midpoints are tested.
int ring_side(const GridRing& ring, const GridRing& container) {
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const GridPoint& a = ring[i];
        const GridPoint& b = ring[(i + 1) % ring.size()];
        // Halving before adding keeps the sum within 64 bits, and the remainders restore what the
        // halving lost: for 3 and 5, 1 + 2 + (1 + 1) / 2 = 4. Midpoints matter when every vertex
        // of the ring lies on the container's boundary.
        GridPoint mid(a.X / 2 + b.X / 2 + (a.X % 2 + b.X % 2) / 2, a.Y / 2 + b.Y / 2 + (a.Y % 2 + b.Y % 2) / 2);
        for (const GridPoint& p : {a, mid}) {
            // The library answers -1 for a point on the boundary. Since the rings are taken not to
            // cross, the first point off the boundary decides for the whole ring.
            int side = ClipperLib::PointInPolygon(p, container);
            if (side != -1) return side;
        }
    }
    return -1;
}

}  // namespace

Polygon polygon_from_ring(PolygonRing ring) { return Polygon{std::move(ring), {}}; }

std::expected<PolygonSet, CadError> polygon_boolean(PolygonOp op, const PolygonSet& a, const PolygonSet& b) {
    try {
        ClipperLib::Clipper clipper;
        // Asks the library to split rings that touch themselves at a vertex, which the promise of
        // simple result rings depends on.
        clipper.StrictlySimple(true);
        auto subject = add_set(clipper, a, ClipperLib::ptSubject);
        if (!subject) return std::unexpected(subject.error());
        auto clip = add_set(clipper, b, ClipperLib::ptClip);
        if (!clip) return std::unexpected(clip.error());
        // The library reports an empty input as a failure; it is an empty region.
        if (!*subject && !*clip) return PolygonSet{};
        ClipperLib::PolyTree tree;
        if (!clipper.Execute(clip_type(op), tree, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd)) {
            return std::unexpected(CadError::other("polygon operation failed"));
        }
        PolygonSet out;
        for (const ClipperLib::PolyNode* outer : tree.Childs) polygons_from_node(*outer, out);
        return out;
    } catch (const ClipperLib::clipperException& e) {
        // The library signals a coordinate beyond its limit only through the exception text, so
        // the word "range" is what maps it to the same error that to_grid gives. This handler must
        // stay ahead of the std::exception one, which is its base class.
        if (std::string_view(e.what()).find("range") != std::string_view::npos)
            return std::unexpected(out_of_range_error());
        return std::unexpected(CadError::other(std::string("polygon operation failed: ") + e.what()));
    } catch (const std::exception& e) {
        return std::unexpected(CadError::other(std::string("polygon operation failed: ") + e.what()));
    }
}

// Polygons that overlap within one operand cancel there under the even-odd rule; to merge two
// overlapping polygons, pass them in different operands.
std::expected<PolygonSet, CadError> polygon_union(const PolygonSet& a, const PolygonSet& b) {
    return polygon_boolean(PolygonOp::Union, a, b);
}
std::expected<PolygonSet, CadError> polygon_difference(const PolygonSet& a, const PolygonSet& b) {
    return polygon_boolean(PolygonOp::Difference, a, b);
}
std::expected<PolygonSet, CadError> polygon_intersection(const PolygonSet& a, const PolygonSet& b) {
    return polygon_boolean(PolygonOp::Intersection, a, b);
}
std::expected<PolygonSet, CadError> polygon_xor(const PolygonSet& a, const PolygonSet& b) {
    return polygon_boolean(PolygonOp::Xor, a, b);
}

// The lobes of a ring that crosses itself count with opposite signs and can cancel. A ring with
// fewer than three grid points gives 0.
std::expected<double, CadError> ring_signed_area(const PolygonRing& ring) {
    auto grid = to_grid(ring, kClipperLimit);
    if (!grid) return std::unexpected(grid.error());
    return static_cast<double>(twice_area(*grid) * kTwiceAreaToMm2);
}

std::expected<double, CadError> polygon_set_area(const PolygonSet& set) {
    long double total = 0;
    for (const Polygon& polygon : set) {
        auto exterior = to_grid(polygon.exterior, kClipperLimit);
        if (!exterior) return std::unexpected(exterior.error());
        // Absolute values make ring direction irrelevant: a 10 x 10 mm exterior with a 2 x 2 mm
        // hole gives 96 mm^2 whichever way either ring runs. Polygons are simply added up, so an
        // area covered by two of them counts twice.
        long double area = std::fabs(twice_area(*exterior));
        for (const PolygonRing& hole : polygon.holes) {
            auto ring = to_grid(hole, kClipperLimit);
            if (!ring) return std::unexpected(ring.error());
            area -= std::fabs(twice_area(*ring));
        }
        total += std::fabs(area);
    }
    return static_cast<double>(total * kTwiceAreaToMm2);
}

std::optional<std::string> polygon_invalid_reason(const Polygon& polygon) {
    auto all_finite = [](const PolygonRing& ring) { return std::all_of(ring.begin(), ring.end(), finite); };
    // Tested over all rings first, because to_grid reports both kinds of failure as an error and
    // the loop below reads any failure as out of range.
    if (!all_finite(polygon.exterior) || !std::all_of(polygon.holes.begin(), polygon.holes.end(), all_finite)) {
        return "a coordinate is not a finite number";
    }
    std::vector<GridRing> rings;
    rings.reserve(1 + polygon.holes.size());
    for (std::size_t r = 0; r <= polygon.holes.size(); ++r) {
        auto grid = to_grid(r == 0 ? polygon.exterior : polygon.holes[r - 1], kClipperLimit);
        if (!grid) return "a coordinate is out of range";
        rings.push_back(std::move(*grid));
    }
    // Three distinct points per ring are a precondition for what follows: the neighbour test in
    // the sweep needs real sides, and the box code reads ring[0].
    for (std::size_t r = 0; r < rings.size(); ++r) {
        if (distinct_points(rings[r]) < 3) {
            return r == 0 ? "the contour has fewer than 3 distinct points" : "a hole has fewer than 3 distinct points";
        }
    }
    EdgeFindings found = sweep_edges(rings);
    for (std::size_t r = 0; r < rings.size(); ++r) {
        // An empty self_crossing_ring compares unequal to every r, so a clean sweep leaves the
        // decision to has_spike alone.
        if (has_spike(rings[r]) || found.self_crossing_ring == r) {
            return r == 0 ? "the contour crosses itself" : "a hole crosses itself";
        }
    }
    if (found.exterior_crossed) return "a hole crosses the outer contour";
    for (std::size_t r = 1; r < rings.size(); ++r) {
        // ring_side is meaningful only for rings that do not cross, hence the exterior_crossed
        // test before it. A result of -1 is refused as well: a hole that coincides with the
        // contour has no tested point inside.
        if (ring_side(rings[r], rings[0]) != 1) return "a hole lies outside the outer contour";
    }
    if (found.holes_crossed) return "two holes cross each other";
    // Only holes whose boxes overlap can lie inside one another.
    struct Box {
        ClipperLib::cInt x0, y0, x1, y1;
    };
    std::vector<Box> boxes;
    boxes.reserve(rings.size());
    for (const GridRing& ring : rings) {
        Box b{ring[0].X, ring[0].Y, ring[0].X, ring[0].Y};
        for (const GridPoint& g : ring) {
            b = {std::min(b.x0, g.X), std::min(b.y0, g.Y), std::max(b.x1, g.X), std::max(b.y1, g.Y)};
        }
        boxes.push_back(b);
    }
    for (std::size_t r = 1; r < rings.size(); ++r) {
        // Each pair is visited in both orders because ring_side is not symmetric: it asks whether
        // r is inside s, not the reverse. Boxes that merely touch are still tested.
        for (std::size_t s = 1; s < rings.size(); ++s) {
            const Box &a = boxes[r], &b = boxes[s];
            if (r == s || a.x1 < b.x0 || b.x1 < a.x0 || a.y1 < b.y0 || b.y1 < a.y0) continue;
            if (ring_side(rings[r], rings[s]) == 1) return "a hole lies inside another hole";
        }
    }
    return std::nullopt;
}
}  // namespace cad
