/*
 * Describes a vertex by the faces and edges that meet there and later finds the vertex that fits
 * that description best in another topology. Making a reference and resolving one both go through
 * vertex_neighbourhood, so stored and fresh vectors are normalised alike and can be compared
 * directly. Resolving narrows in stages: neighbourhoods that cannot be paired drop out, the
 * smallest sum of angles wins, then the distance to the stored position, then the index at
 * creation. No stage brings back what an earlier one dropped.
 */
#include "geometry/vertex_ref_resolve.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <limits>
#include <set>

#include "cad_core/vec_checks.h"

namespace cad {

namespace {

// The limit holds for each pair alone, not for the sum: three faces each turned by 15 degrees
// still match, while a single one turned by 21 degrees rules the candidate out.
constexpr double kMaxAngle = 0.3490658503988659;  // 20 degrees

// The angle between two optional unit vectors, or none when they cannot be paired.
std::optional<double> vector_cost(const std::optional<Vec3>& stored, const std::optional<Vec3>& candidate) {
    // Two curved faces or edges carry no vector and pair at no cost; a vector on one side only
    // makes the pair incompatible.
    if (!stored && !candidate) return 0.0;
    if (!stored || !candidate) return std::nullopt;
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN,
    // hence the clamp.
    const double angle = std::acos(std::clamp(dot(*stored, *candidate), -1.0, 1.0));
    if (!std::isfinite(angle) || angle > kMaxAngle) return std::nullopt;
    return angle;
}

std::optional<double> item_cost(const VertexFace& s, const VertexFace& c) {
    if (s.surface != c.surface) return std::nullopt;
    return vector_cost(s.normal, c.normal);
}

std::optional<double> item_cost(const VertexEdge& s, const VertexEdge& c) {
    if (s.curve != c.curve) return std::nullopt;
    return vector_cost(s.direction, c.direction);
}

// The smallest total cost of a one-to-one assignment of stored to candidate items (same
// counts), or none when no assignment uses only compatible pairs.
template <class Item>
std::optional<double> assignment_cost(const std::vector<Item>& stored, const std::vector<Item>& candidate) {
    // The caller compares the counts beforehand. With no items at all the search ends at once with
    // a cost of 0, which is a match.
    const std::size_t n = stored.size();
    std::vector<std::vector<std::optional<double>>> cost(n, std::vector<std::optional<double>>(candidate.size()));
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < candidate.size(); ++j) cost[i][j] = item_cost(stored[i], candidate[j]);
    }
    std::vector<bool> used(candidate.size(), false);
    // Backtracking over every compatible pairing: stored item i tries each free candidate, and the
    // flag is cleared on return so that the next branch can use it.
    if (n < kVertexExhaustiveLimit) {
        double best = std::numeric_limits<double>::infinity();
        bool found = false;
        auto search = [&](auto& self, std::size_t i, double total) -> void {
            if (i == n) {
                if (!found || total < best) best = total;
                found = true;
                return;
            }
            for (std::size_t j = 0; j < candidate.size(); ++j) {
                if (used[j] || !cost[i][j]) continue;
                used[j] = true;
                self(self, i + 1, total + *cost[i][j]);
                used[j] = false;
            }
        };
        search(search, 0, 0.0);
        if (!found) return std::nullopt;
        return best;
    }
    // From eight items on, trying up to 8! = 40320 orders per vertex is replaced by taking the
    // cheapest pairs first, each item once. The total then need not be the smallest possible.
    struct Pair {
        double cost;
        std::size_t stored;
        std::size_t candidate;
    };
    std::vector<Pair> pairs;
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < candidate.size(); ++j) {
            if (cost[i][j]) pairs.push_back({*cost[i][j], i, j});
        }
    }
    // The stable sort leaves equal costs in stored order, then candidate order, so the same input
    // gives the same pairing.
    std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.cost < b.cost; });
    std::vector<bool> taken(n, false);
    std::size_t assigned = 0;
    double total = 0.0;
    for (const Pair& p : pairs) {
        if (taken[p.stored] || used[p.candidate]) continue;
        taken[p.stored] = true;
        used[p.candidate] = true;
        total += p.cost;
        ++assigned;
    }
    if (assigned != n) return std::nullopt;
    return total;
}

// The score is a sum of angles in radians over faces and edges; the distance is measured from the
// stored position.
struct Candidate {
    std::uint32_t index;
    double score;
    double distance;
};

}  // namespace

VertexNeighbourhood vertex_neighbourhood(const TopologyDescription& description, std::uint32_t vertex) {
    const std::size_t count = description.vertices.size();
    const Vec3 p = vertex < count ? description.vertices[vertex] : Vec3{0, 0, 0};
    VertexNeighbourhood out;
    // Neighbouring edges share faces; the set enters each face once and yields them in ascending
    // index order.
    std::set<std::uint32_t> faces;
    for (const EdgeInfo& edge : description.edges) {
        if (std::find(edge.vertices.begin(), edge.vertices.end(), vertex) == edge.vertices.end()) continue;
        VertexEdge item{edge.curve, std::nullopt};
        if (edge.curve == CurveKind::Line && edge.vertices.size() == 2 && edge.vertices[0] != edge.vertices[1]) {
            const std::uint32_t other = edge.vertices[0] == vertex ? edge.vertices[1] : edge.vertices[0];
            if (other < count) {
                const Vec3 d = description.vertices[other] - p;
                // Coincident ends give an infinite inverse and an overflowing length gives zero.
                // In both cases the edge is still listed, but without a direction.
                const double inverse = 1.0 / norm(d);
                if (std::isfinite(inverse) && inverse != 0.0) item.direction = d * inverse;
            }
        }
        out.edges.push_back(item);
        faces.insert(edge.faces.begin(), edge.faces.end());
    }
    for (std::uint32_t f : faces) {
        if (f >= description.faces.size()) continue;
        const FaceInfo& face = description.faces[f];
        VertexFace item{face.surface, std::nullopt};
        if (face.surface == SurfaceKind::Plane) {
            const double inverse = 1.0 / norm(face.normal);
            if (std::isfinite(inverse) && inverse != 0.0) item.normal = face.normal * inverse;
        }
        out.faces.push_back(item);
    }
    return out;
}

std::optional<VertexRef> make_vertex_ref(FeatureId owner, const TopologyDescription& description,
                                         std::uint32_t vertex) {
    if (vertex >= description.vertices.size() || !finite(description.vertices[vertex])) return std::nullopt;
    VertexNeighbourhood around = vertex_neighbourhood(description, vertex);
    return VertexRef{owner, description.vertices[vertex], vertex, std::move(around.faces), std::move(around.edges)};
}

std::expected<std::uint32_t, VertexRefError> resolve_vertex_ref(const VertexRef& ref,
                                                                const TopologyDescription& description) {
    std::vector<Candidate> candidates;
    // A reference without neighbours accepts every finite vertex at score 0, so position alone
    // decides.
    const bool unconstrained = ref.faces.empty() && ref.edges.empty();
    const std::size_t count =
        std::min<std::size_t>(description.vertices.size(), std::numeric_limits<std::uint32_t>::max());
    for (std::size_t k = 0; k < count; ++k) {
        const Vec3& point = description.vertices[k];
        if (!finite(point)) continue;
        const auto index = static_cast<std::uint32_t>(k);
        double score = 0.0;
        if (!unconstrained) {
            const VertexNeighbourhood around = vertex_neighbourhood(description, index);
            // assignment_cost needs equal counts, so a vertex that gained or lost an edge or face
            // is no candidate.
            if (around.faces.size() != ref.faces.size() || around.edges.size() != ref.edges.size()) continue;
            const auto faces = assignment_cost(ref.faces, around.faces);
            if (!faces) continue;
            const auto edges = assignment_cost(ref.edges, around.edges);
            if (!edges) continue;
            score = *faces + *edges;
        }
        candidates.push_back({index, score, norm(point - ref.position)});
    }
    if (candidates.empty()) return std::unexpected(VertexRefError::Missing);
    double best = std::numeric_limits<double>::infinity();
    for (const Candidate& c : candidates) {
        if (!std::isnan(c.score)) best = std::min(best, c.score);
    }
    if (!std::isfinite(best)) return std::unexpected(VertexRefError::Missing);
    // Scores within 1e-6 of the best count as equal, so that rounding noise does not outweigh
    // distance: of 0, 0.0000005 and 0.01 the first two stay. The negated test also drops NaN
    // scores.
    std::erase_if(candidates, [&](const Candidate& c) { return !(c.score <= best + 1e-6); });
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        // strong_order ranks NaN distances too, which a plain < would not do consistently enough
        // for std::sort.
        const auto order = std::strong_order(a.distance, b.distance);
        if (order != 0) return order < 0;
        return a.index < b.index;
    });
    // The group is measured from the nearest candidate, not from one neighbour to the next: at
    // distances 0, 0.00008 and 0.00015 it holds two.
    const double nearest = candidates.front().distance;
    std::size_t group = 1;
    while (group < candidates.size() && candidates[group].distance - nearest <= 1e-4) ++group;
    if (group == 1) return candidates.front().index;
    // The old index only settles a tie inside this group; it never overrides a clearly nearer
    // vertex.
    for (std::size_t i = 0; i < group; ++i) {
        if (candidates[i].index == ref.index_at_creation) return ref.index_at_creation;
    }
    return std::unexpected(VertexRefError::Ambiguous);
}

}  // namespace cad
