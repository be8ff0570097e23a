#include "geometry/reference_resolve.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_set>
#include <utility>

namespace cad {

namespace {

bool finite3(const Vec3& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

// A key whose integer order is the order scores sort in: -inf, the negative numbers, -0, +0,
// the positive numbers, +inf, then every NaN. A NaN computed from an invalid operation carries
// the sign bit on x86, and the bare total order would put it before every number: an element
// whose centroid is not a number would take every reference of its kind.
std::int64_t total_order_key(double x) {
    if (std::isnan(x)) return INT64_MAX;
    std::int64_t bits;
    static_assert(sizeof bits == sizeof x);
    std::memcpy(&bits, &x, sizeof bits);
    return bits < 0 ? bits ^ INT64_MAX : bits;
}

Vec3 unit(const Vec3& v) { return v * (1.0 / norm(v)); }

bool planar_face_on(const FaceInfo& face, const Vec3& n) {
    if (face.surface != SurfaceKind::Plane) return false;
    if (!(dot(face.normal, face.normal) >= 1e-18)) return false;
    const Vec3 m = unit(face.normal);
    return std::abs(std::abs(dot(m, n)) - 1.0) <= 1e-6;
}

// Each key of `first` with the images in `second` of its list, each once, in the order met.
IndexListMap compose_maps(const IndexListMap& first, const IndexListMap& second) {
    IndexListMap out;
    out.reserve(first.size(), first.size());
    std::vector<std::uint32_t> composed;
    std::unordered_set<std::uint32_t> seen;
    for (const auto& [key, list] : first) {
        composed.clear();
        if (!list.empty() && !second.empty()) {
            seen.clear();
            for (std::uint32_t v : list) {
                auto it = second.find(v);
                if (it == second.end()) continue;
                for (std::uint32_t w : it->second) {
                    // A short list is searched; a long one keeps a set of what it holds.
                    bool repeat = false;
                    if (composed.size() < 16) {
                        repeat = std::find(composed.begin(), composed.end(), w) != composed.end();
                    } else {
                        if (seen.empty()) seen.insert(composed.begin(), composed.end());
                        repeat = !seen.insert(w).second;
                    }
                    if (!repeat) composed.push_back(w);
                }
            }
        }
        out.emplace(key, composed);
    }
    return out;
}

}  // namespace

double reference_score(const TopoHint& hint, const Vec3& point, const std::optional<Vec3>& direction, double measure) {
    double score = norm(point - hint.point);
    if (hint.measure > 1e-4 && measure > 1e-4) score += 10.0 * std::abs(std::log(measure / hint.measure));
    if (hint.direction && direction) {
        score += 10.0 * (1.0 - dot(unit(*direction), unit(*hint.direction)));
    }
    return score;
}

namespace {

struct Scored {
    std::uint32_t index;
    double score;
    std::int64_t key;
};

// The two best candidates for the hint, best first; none when the description has no element of
// the kind or the hint is corrupt, one when it has a single element.
struct BestTwo {
    std::size_t count = 0;
    Scored best{};
    Scored second{};
};

std::optional<BestTwo> best_two(const GeometryRef& ref, const TopologyDescription& topology) {
    std::size_t count = 0;
    switch (ref.kind) {
        case TopoKind::Face: count = topology.faces.size(); break;
        case TopoKind::Edge: count = topology.edges.size(); break;
        case TopoKind::Vertex: count = topology.vertices.size(); break;
    }
    if (count == 0) return std::nullopt;
    // A hint whose point is not finite, or whose measure is infinite, scores NaN or infinity
    // against every element alike, so no tie is seen and the first element would take it. It
    // matches none.
    if (!finite3(ref.hint.point) || ref.hint.measure == std::numeric_limits<double>::infinity()) return std::nullopt;
    // So does a face hint whose direction is zero or not finite: it scores NaN against every face.
    if (ref.kind == TopoKind::Face && ref.hint.direction) {
        const Vec3& d = *ref.hint.direction;
        if (!finite3(d) || !(dot(d, d) > 0)) return std::nullopt;
    }
    auto score_of = [&](std::size_t i) {
        switch (ref.kind) {
            case TopoKind::Face: {
                const FaceInfo& f = topology.faces[i];
                return reference_score(ref.hint, f.centroid, f.normal, f.area);
            }
            case TopoKind::Edge: {
                const EdgeInfo& e = topology.edges[i];
                return reference_score(ref.hint, e.midpoint, std::nullopt, e.length);
            }
            case TopoKind::Vertex: break;
        }
        return reference_score(ref.hint, topology.vertices[i], std::nullopt, 0.0);
    };
    auto scored = [&](std::size_t i) {
        const double score = score_of(i);
        return Scored{static_cast<std::uint32_t>(i), score, total_order_key(score)};
    };
    BestTwo out;
    out.count = count;
    out.best = scored(0);
    if (count == 1) return out;

    // Only the two best candidates decide, so one pass keeps those two instead of sorting every
    // score: they are the first two of a stable sort by the total order. A later candidate takes
    // a place only when it is strictly before the holder, so equal scores keep index order.
    out.second = scored(1);
    if (out.second.key < out.best.key) std::swap(out.best, out.second);
    for (std::size_t i = 2; i < count; ++i) {
        const Scored s = scored(i);
        if (s.key < out.best.key) {
            out.second = out.best;
            out.best = s;
        } else if (s.key < out.second.key) {
            out.second = s;
        }
    }
    return out;
}

bool tied(const BestTwo& two) { return two.count > 1 && std::abs(two.second.score - two.best.score) < 1e-4; }

}  // namespace

std::optional<std::uint32_t> resolve_geometry_ref(const GeometryRef& ref, const TopologyDescription& topology) {
    const auto two = best_two(ref, topology);
    if (!two) return std::nullopt;
    if (two->count == 1) return 0u;
    if (tied(*two)) {
        if (two->best.index == ref.hint.index_at_creation) return two->best.index;
        if (two->second.index == ref.hint.index_at_creation) return two->second.index;
        return std::nullopt;
    }
    return two->best.index;
}

std::optional<std::uint32_t> resolve_element_ref(const GeometryRef& ref, const TopologyDescription& topology) {
    const auto two = best_two(ref, topology);
    if (!two) return std::nullopt;
    // Two elements alike on either side of where the element was: it is gone (a corner rounded
    // away leaves its two tangent edges), and the index it once had names neither.
    if (tied(*two) && !(two->best.score <= kAtHint)) return std::nullopt;
    return resolve_geometry_ref(ref, topology);
}

std::optional<TopoHint> topology_hint(const TopologyDescription& topology, TopoKind kind, std::uint32_t index) {
    switch (kind) {
        case TopoKind::Face: {
            if (index >= topology.faces.size()) return std::nullopt;
            const FaceInfo& f = topology.faces[index];
            return TopoHint{.point = f.centroid, .direction = f.normal, .measure = f.area, .index_at_creation = index};
        }
        case TopoKind::Edge: {
            if (index >= topology.edges.size()) return std::nullopt;
            const EdgeInfo& e = topology.edges[index];
            return TopoHint{
                .point = e.midpoint, .direction = std::nullopt, .measure = e.length, .index_at_creation = index};
        }
        case TopoKind::Vertex: break;
    }
    if (index >= topology.vertices.size()) return std::nullopt;
    return TopoHint{
        .point = topology.vertices[index], .direction = std::nullopt, .measure = 0, .index_at_creation = index};
}

std::optional<LineEdge> line_edge_of_topology(const TopologyDescription& topology, std::uint32_t edge) {
    if (edge >= topology.edges.size()) return std::nullopt;
    const EdgeInfo& e = topology.edges[edge];
    if (e.curve != CurveKind::Line || e.edge_class != EdgeClass::Sharp) return std::nullopt;
    if (e.vertices.size() != 2) return std::nullopt;
    if (e.vertices[0] >= topology.vertices.size() || e.vertices[1] >= topology.vertices.size()) return std::nullopt;
    const Vec3 d = topology.vertices[e.vertices[1]] - topology.vertices[e.vertices[0]];
    if (!finite3(d) || !(dot(d, d) >= 1e-18) || !finite3(e.midpoint)) return std::nullopt;
    return LineEdge{e.midpoint, unit(d)};
}

std::optional<CircleEdge> circle_edge_of_topology(const TopologyDescription& topology, std::uint32_t edge) {
    if (edge >= topology.edges.size()) return std::nullopt;
    const EdgeInfo& e = topology.edges[edge];
    if (e.curve != CurveKind::Circle || e.edge_class != EdgeClass::Sharp) return std::nullopt;
    if (!e.circle || !e.circle->full) return std::nullopt;
    if (!finite3(e.circle->center) || !std::isfinite(e.circle->radius)) return std::nullopt;
    for (std::uint32_t f : e.faces) {
        if (f >= topology.faces.size()) continue;
        const FaceInfo& face = topology.faces[f];
        if (face.surface != SurfaceKind::Plane) continue;
        // The first planar face decides; a bad normal there refuses the edge.
        if (!finite3(face.normal) || !(dot(face.normal, face.normal) >= 1e-18)) return std::nullopt;
        return CircleEdge{e.circle->center, unit(face.normal), e.circle->radius};
    }
    return std::nullopt;
}

std::vector<std::uint32_t> faces_in_plane_or_steps(const TopologyDescription& topology, const Plane& plane,
                                                   const std::vector<SectionStep>& steps) {
    const Vec3 n = unit(cross(plane.x_axis, plane.y_axis));
    std::vector<double> offsets{0.0};
    for (const SectionStep& s : steps) offsets.push_back(s.offset);
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < topology.faces.size(); ++i) {
        const FaceInfo& face = topology.faces[i];
        if (!planar_face_on(face, n)) continue;
        const double h = dot(n, face.centroid - plane.origin);
        const bool on = std::any_of(offsets.begin(), offsets.end(), [&](double o) { return std::abs(h - o) <= 1e-6; });
        if (on) out.push_back(static_cast<std::uint32_t>(i));
    }
    return out;
}

std::optional<std::vector<std::uint32_t>> mapped_indices(const ShapeHistory& history, TopoKind kind,
                                                         std::uint32_t index) {
    const IndexListMap* map = nullptr;
    if (kind == TopoKind::Face) map = &history.faces;
    if (kind == TopoKind::Edge) map = &history.edges;
    if (!map) return std::nullopt;
    auto it = map->find(index);
    if (it == map->end()) return std::nullopt;
    return std::vector<std::uint32_t>(it->second.begin(), it->second.end());
}

ShapeHistory compose_histories(const ShapeHistory& first, const ShapeHistory& second) {
    return ShapeHistory{compose_maps(first.faces, second.faces), compose_maps(first.edges, second.edges)};
}

}  // namespace cad
