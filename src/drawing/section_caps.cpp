/*
 * Turns the flat faces exposed by a section cut into closed 2D loops. A caller first finds the
 * plane of the step a face lies on, then asks for the face's loops in that plane. Full circles are
 * sampled directly, while straight edges are sorted into connected groups and each group is
 * chained into a polygon. Edges and vertices are indices into the topology description, so they
 * are range-checked before they are used to read it. One bad edge or vertex fails the whole face,
 * and no partial set of loops is returned.
 */
#include "drawing/section_caps.h"
#include "drawing/view_edge_lists.h"
#include "drawing/view_vectors.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <optional>
#include <unordered_set>

#include <fmt/format.h>

namespace cad {

namespace {

// A plane reduced to an origin and unit axes. Projection takes the offset from the origin along x
// and y and drops the part along n, so callers check the distance from the plane themselves.
struct PlaneFrame {
    Vec3 origin;
    Vec3 x;
    Vec3 y;
    Vec3 n;
    Point2 project(const Vec3& p) const {
        const Vec3 d = p - origin;
        return {dot(d, x), dot(d, y)};
    }
};

// Normalising the axes keeps projected lengths in model units even when the plane's own axes are
// not of length one.
PlaneFrame frame_of(const Plane& plane) {
    return {plane.origin, unit_or_zero(plane.x_axis), unit_or_zero(plane.y_axis),
            unit_or_zero(cross(plane.x_axis, plane.y_axis))};
}

// Largest distance from the plane, in millimetres, at which a circle centre or vertex still counts
// as lying on it.
constexpr double kOnPlane = 0.000001;

std::expected<CapLoop, std::string> sample_circle(const CircleInfo& circle, const PlaneFrame& frame) {
    const double r = circle.radius;
    // The comparisons are written negated so that a NaN, which fails every ordering test, is
    // rejected too.
    if (!finite3(circle.center) || !(std::abs(dot(circle.center - frame.origin, frame.n)) <= kOnPlane) ||
        !std::isfinite(r) || !(r > 0.000000001))
        return std::unexpected("cap face loops: invalid circular boundary");
    // The chord of half-angle a sags r (1 - cos a) below the arc: keep that at 0.001 mm.
    const double t = std::min(0.001 / r, 1.0);
    // The cap on t keeps the acos argument from falling below zero for tiny radii. With r = 10, t
    // is 0.0001, a is about 0.01414 and pi / a is about 222.1, giving 223 points. With r = 0.5 the
    // same sum gives 50, which the minimum raises to 64.
    const double a = std::acos(1.0 - t);
    const double wanted = std::max(std::ceil(2.0 * std::numbers::pi / (2.0 * a)), 64.0);
    // A huge radius drives a towards zero and the count towards infinity; it is refused here,
    // before the conversion to an integer and the allocation.
    if (!std::isfinite(wanted) || wanted > 100000.0)
        return std::unexpected("cap face loops: circular boundary exceeds sampling limit");
    const auto count = static_cast<std::size_t>(wanted);
    const Point2 c = frame.project(circle.center);
    CapLoop loop = circle_sample_points(c, r, count, 0, count - 1);
    if (!std::ranges::all_of(loop, [](const Point2& p) { return std::isfinite(p.x) && std::isfinite(p.y); }))
        return std::unexpected("cap face loops: circular projection overflowed");
    return loop;
}

// Edges touch when they share a vertex index; positions are not compared, so coincident vertices
// with different indices do not join.
bool shares_vertex(const EdgeInfo& edge, const std::unordered_set<std::uint32_t>& vertices) {
    for (const std::uint32_t v : edge.vertices)
        if (vertices.contains(v)) return true;
    return false;
}

}  // namespace

Plane cap_face_section_plane(const Plane& base, std::span<const SectionStep> steps, const FaceInfo& face) {
    const Vec3 n = unit_or_zero(cross(base.x_axis, base.y_axis));
    double best = 0.0;
    if (!steps.empty()) {
        // Depth is measured along the unit normal, the same direction as the step offsets. With
        // one step at 10, a depth of 9.2 picks 10, while a depth of 5 is a tie and stays on the
        // base plane, which competes even when no step has offset 0.
        const double depth = dot(face.centroid - base.origin, n);
        for (const SectionStep& step : steps)
            if (std::abs(depth - step.offset) < std::abs(depth - best)) best = step.offset;
    }
    return {base.origin + n * best, base.x_axis, base.y_axis};
}

std::expected<std::vector<CapLoop>, std::string> cap_face_loops(const TopologyDescription& topology,
                                                                const FaceInfo& face, const Plane& plane) {
    const PlaneFrame frame = frame_of(plane);
    // A degenerate pair of axes gives a normal far shorter than one and fails the 0.5 test. Skewed
    // axes are refused because two separate dot products would distort the shape.
    if (!finite3(plane.origin) || !finite3(frame.x) || !finite3(frame.y) || !finite3(frame.n) ||
        dot(frame.n, frame.n) < 0.5 || std::abs(dot(frame.x, frame.y)) > 0.000001)
        return std::unexpected("cap face loops: invalid projection plane");

    // The absolute value accepts a face looking either way along the normal; the limit allows a
    // tilt of about 0.08 degrees.
    if (face.surface != SurfaceKind::Plane || !finite3(face.normal) ||
        !(std::abs(dot(unit_or_zero(face.normal), frame.n)) >= 0.999999))
        return std::unexpected("cap face loops: face is not parallel to the section plane");

    std::vector<CapLoop> loops;
    std::vector<std::uint32_t> straight;
    std::unordered_set<std::uint32_t> seen;
    for (const std::uint32_t index : face.edges) {
        // A repeated edge would be sampled twice or break the chaining, so it is an error and not
        // skipped.
        if (!seen.insert(index).second) return std::unexpected("cap face loops: duplicate boundary edge");
        if (index >= topology.edges.size()) return std::unexpected(fmt::format("cap face loops: no edge {}", index));
        const EdgeInfo& edge = topology.edges[index];
        switch (edge.curve) {
            // Straight edges are only collected here, since their loops can be told apart only
            // once all of them are known.
            case CurveKind::Line: straight.push_back(index); break;
            case CurveKind::Circle: {
                // Only a full circle closes by itself; an arc would have to be chained with its
                // neighbours, which the polygon step does not do.
                if (!edge.circle || !edge.circle->full)
                    return std::unexpected("cap face loops: circular arcs need sampled boundary support");
                auto loop = sample_circle(*edge.circle, frame);
                if (!loop) return std::unexpected(std::move(loop.error()));
                loops.push_back(std::move(*loop));
                break;
            }
            default: return std::unexpected("cap face loops: unsupported curved boundary");
        }
    }

    // Connected groups of straight edges, each seeded by the last edge still left over.
    while (!straight.empty()) {
        std::vector<std::uint32_t> component{straight.back()};
        straight.pop_back();
        std::unordered_set<std::uint32_t> vertices(topology.edges[component.front()].vertices.begin(),
                                                   topology.edges[component.front()].vertices.end());
        // Grows the group until a whole pass adds nothing. The scan restarts after each find,
        // because the erase shifts the indices and the new vertices may reach edges already passed
        // over. A rectangle with a square hole thus splits into two groups of four edges.
        for (bool grew = true; grew;) {
            grew = false;
            for (std::size_t i = 0; i < straight.size(); ++i) {
                const EdgeInfo& edge = topology.edges[straight[i]];
                if (!shares_vertex(edge, vertices)) continue;
                vertices.insert(edge.vertices.begin(), edge.vertices.end());
                component.push_back(straight[i]);
                straight.erase(straight.begin() + static_cast<std::ptrdiff_t>(i));
                grew = true;
                break;
            }
        }
        // The group is in order of discovery, not around the boundary; the polygon step does the
        // ordering. Two outlines touching at one vertex land in one group and are refused there.
        auto loop = cap_face_polygon(topology, component, plane);
        if (!loop) return std::unexpected(std::move(loop.error()));
        loops.push_back(std::move(*loop));
    }

    if (loops.empty()) return std::unexpected("cap face loops: face has no boundary");
    return loops;
}

std::expected<CapLoop, std::string> cap_face_polygon(const TopologyDescription& topology,
                                                     std::span<const std::uint32_t> edges, const Plane& plane) {
    // The raw axes are kept for this normal so that nearly parallel or zero axes show up as a tiny
    // n2, before anything is divided by its root.
    const Vec3 n = cross(plane.x_axis, plane.y_axis);
    const double n2 = dot(n, n);
    const PlaneFrame frame = frame_of(plane);
    if (!finite3(plane.origin) || !finite3(plane.x_axis) || !finite3(plane.y_axis) || !std::isfinite(n2) ||
        n2 < 1e-18 || !(std::abs(dot(frame.x, frame.y)) <= 0.000001))
        return std::unexpected("cap face polygon: invalid projection plane");
    if (edges.empty()) return std::unexpected("cap face polygon: face has no boundary edges");

    std::vector<std::array<std::uint32_t, 2>> pairs;
    pairs.reserve(edges.size());
    for (const std::uint32_t index : edges) {
        if (index >= topology.edges.size()) return std::unexpected(fmt::format("cap face polygon: no edge {}", index));
        const EdgeInfo& edge = topology.edges[index];
        if (edge.curve != CurveKind::Line || edge.vertices.size() != 2)
            return std::unexpected("cap face polygon: curved boundaries require cap_face_loops");
        pairs.push_back({edge.vertices[0], edge.vertices[1]});
    }

    // The first edge sets the start and direction; after that, any edge touching the chain's end
    // is appended, turned round if needed. Edges (0,1), (2,1), (2,0) give the chain 0, 1, 2, 0.
    std::vector<std::uint32_t> chain{pairs.front()[0], pairs.front()[1]};
    pairs.erase(pairs.begin());
    while (!pairs.empty()) {
        const std::uint32_t last = chain.back();
        std::size_t i = 0;
        while (i < pairs.size() && pairs[i][0] != last && pairs[i][1] != last) ++i;
        if (i == pairs.size())
            return std::unexpected("cap face polygon: boundary edges do not form a single closed loop");
        chain.push_back(pairs[i][0] == last ? pairs[i][1] : pairs[i][0]);
        pairs.erase(pairs.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // A triangle is the smallest polygon, and its chain has four entries with the start repeated.
    // Two edges between the same vertices give only three and are refused.
    if (chain.size() <= 3 || chain.back() != chain.front())
        return std::unexpected("cap face polygon: boundary is not closed");
    // The repeated start is dropped before the duplicate check, which would otherwise reject every
    // closed chain.
    chain.pop_back();
    std::unordered_set<std::uint32_t> visited;
    for (const std::uint32_t v : chain)
        if (!visited.insert(v).second) return std::unexpected("cap face polygon: repeated boundary vertex");

    const Vec3 unit_n = n * (1.0 / std::sqrt(n2));
    CapLoop loop;
    loop.reserve(chain.size());
    for (const std::uint32_t v : chain) {
        // Chaining compares indices only, so this is where a vertex index is first used to read
        // the topology and must be in range.
        if (v >= topology.vertices.size()) return std::unexpected(fmt::format("cap face polygon: no vertex {}", v));
        const Vec3 d = topology.vertices[v] - plane.origin;
        if (!finite3(d) || !(std::abs(dot(d, unit_n)) <= kOnPlane))
            return std::unexpected("cap face polygon: vertex is invalid or off plane");
        const Point2 p = frame.project(topology.vertices[v]);
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return std::unexpected("cap face polygon: projection overflowed");
        loop.push_back(p);
    }
    return loop;
}

}  // namespace cad
