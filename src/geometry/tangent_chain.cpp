#include "geometry/tangent_chain.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <numbers>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace cad {

namespace {

// The unit direction in which the edge leaves vertex `v`: from the polyline end nearer to v
// towards its neighbour. Nothing when the polyline is too short or that first step degenerate.
std::optional<Vec3> away_direction(const std::vector<Vec3f>& points, const Vec3& v) {
    if (points.size() < 2) return std::nullopt;
    auto to_double = [](const Vec3f& p) { return Vec3{p[0], p[1], p[2]}; };
    const Vec3 first = to_double(points.front());
    const Vec3 last = to_double(points.back());
    const bool from_first = norm(first - v) <= norm(last - v);
    const Vec3 end = from_first ? first : last;
    const Vec3 neighbour = to_double(from_first ? points[1] : points[points.size() - 2]);
    const Vec3 d = neighbour - end;
    const double length = norm(d);
    if (length < 1e-9) return std::nullopt;
    return d * (1.0 / length);
}

// The unit directions in which the edge leaves vertex `v`. The exact end tangents decide when
// the description has them: mesh chords of a small arc at display deflection turn by several
// degrees each, which would stop a chain at every small fillet. Without them, the polyline's
// first step at the end nearer to v. A closed edge leaves its one vertex both ways.
std::vector<Vec3> leaving_directions(const TopologyDescription& topology, std::uint32_t edge,
                                     const EdgePolyline* polyline, std::uint32_t v) {
    const EdgeInfo& info = topology.edges[edge];
    std::vector<Vec3> out;
    if (info.end_tangents && !info.vertices.empty()) {
        if (info.vertices.front() == v) out.push_back((*info.end_tangents)[0]);
        if (info.vertices.back() == v) out.push_back(-(*info.end_tangents)[1]);
        return out;
    }
    if (polyline == nullptr) return out;
    if (auto d = away_direction(polyline->points, topology.vertices[v])) out.push_back(*d);
    return out;
}

}  // namespace

std::vector<std::uint32_t> tangent_edge_chain(const TopologyDescription& topology, const BodyMesh& mesh,
                                              std::span<const std::uint32_t> seeds, double tolerance) {
    std::unordered_map<std::uint32_t, const EdgePolyline*> polylines;
    for (const EdgePolyline& e : mesh.edges) polylines[e.edge_id] = &e;  // a later entry replaces an earlier one

    std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> edges_at_vertex;
    for (std::uint32_t i = 0; i < topology.edges.size(); ++i)
        for (std::uint32_t v : topology.edges[i].vertices) edges_at_vertex[v].push_back(i);

    std::unordered_set<std::uint32_t> selected(seeds.begin(), seeds.end());
    std::deque<std::uint32_t> queue(seeds.begin(), seeds.end());

    auto polyline_of = [&](std::uint32_t edge) -> const EdgePolyline* {
        auto it = polylines.find(edge);
        return it == polylines.end() ? nullptr : it->second;
    };
    // Edges continuing each other leave the vertex in opposite directions.
    auto continues = [&](const std::vector<Vec3>& a, const std::vector<Vec3>& b) {
        for (const Vec3& d1 : a) {
            for (const Vec3& d2 : b) {
                const double c = std::clamp(dot(d1, d2), -1.0, 1.0);
                if (tolerance >= std::abs(std::numbers::pi - std::acos(c))) return true;
            }
        }
        return false;
    };

    while (!queue.empty()) {
        const std::uint32_t e = queue.front();
        queue.pop_front();
        if (e >= topology.edges.size()) continue;
        const EdgePolyline* line = polyline_of(e);
        for (std::uint32_t v : topology.edges[e].vertices) {
            if (v >= topology.vertices.size()) continue;
            const auto d1 = leaving_directions(topology, e, line, v);
            if (d1.empty()) continue;
            auto at = edges_at_vertex.find(v);
            if (at == edges_at_vertex.end()) continue;
            for (std::uint32_t k : at->second) {
                if (k == e || selected.contains(k)) continue;
                const auto d2 = leaving_directions(topology, k, polyline_of(k), v);
                if (continues(d1, d2)) {
                    selected.insert(k);
                    queue.push_back(k);
                }
            }
        }
    }

    std::vector<std::uint32_t> result(selected.begin(), selected.end());
    std::sort(result.begin(), result.end());
    return result;
}

}  // namespace cad
