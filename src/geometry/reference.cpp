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

// The two best candidates for the hint, best first, of those a choice admits (`count` of them).
struct BestTwo {
    std::size_t count = 0;
    Scored best{};
    Scored second{};
};

// A hint whose point is not finite, or whose measure is infinite, scores NaN or infinity against
// every element alike, so no tie is seen and the first element would take it. It matches none.
// So does a face hint whose direction is zero or not finite: it scores NaN against every face.
bool usable_hint(const GeometryRef& ref) {
    if (!finite3(ref.hint.point) || ref.hint.measure == std::numeric_limits<double>::infinity()) return false;
    if (ref.kind == TopoKind::Face && ref.hint.direction) {
        const Vec3& d = *ref.hint.direction;
        if (!finite3(d) || !(dot(d, d) > 0)) return false;
    }
    return true;
}

std::size_t element_count(const TopologyDescription& topology, TopoKind kind) {
    switch (kind) {
        case TopoKind::Face: return topology.faces.size();
        case TopoKind::Edge: return topology.edges.size();
        case TopoKind::Vertex: break;
    }
    return topology.vertices.size();
}

double score_of(const GeometryRef& ref, const TopologyDescription& topology, std::size_t i) {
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
}

// Every candidate's score, in index order, with the best two of all.
struct Scores {
    std::vector<Scored> scored;
    std::optional<BestTwo> all;
};

// The two best of the scored candidates `keep` admits, best first; none when it admits none.
// Only the two best decide, so one pass keeps those two instead of sorting every score: they
// are the first two of a stable sort by the total order. A later candidate takes a place only
// when it is strictly before the holder, so equal scores keep index order.
template <class Keep>
std::optional<BestTwo> best_two(const std::vector<Scored>& scored, const Keep& keep) {
    BestTwo out;
    for (const Scored& s : scored) {
        if (!keep(s.index)) continue;
        if (out.count == 0) {
            out.best = s;
        } else if (s.key < out.best.key) {
            out.second = out.best;
            out.best = s;
        } else if (out.count == 1 || s.key < out.second.key) {
            out.second = s;
        }
        ++out.count;
    }
    if (out.count == 0) return std::nullopt;
    return out;
}

Scores score_all(const GeometryRef& ref, const TopologyDescription& topology) {
    Scores out;
    const std::size_t count = element_count(topology, ref.kind);
    out.scored.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double score = score_of(ref, topology, i);
        out.scored.push_back(Scored{static_cast<std::uint32_t>(i), score, total_order_key(score)});
    }
    out.all = best_two(out.scored, [](std::uint32_t) { return true; });
    return out;
}

// Where each candidate stands to the hint's carrier, and whether any lies on it.
struct CarrierSides {
    std::vector<CarrierMatch> sides;
    bool held = false;
    bool missed = false;
};

CarrierSides carrier_sides(const GeometryRef& ref, const TopologyDescription& topology) {
    CarrierSides out;
    const HintCarrier carrier(ref);
    const std::size_t count = element_count(topology, ref.kind);
    out.sides.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const CarrierMatch side = carrier.on(topology, static_cast<std::uint32_t>(i));
        out.held = out.held || side == CarrierMatch::Holds;
        out.missed = out.missed || side == CarrierMatch::Misses;
        out.sides.push_back(side);
    }
    return out;
}

bool tied(const BestTwo& two) { return two.count > 1 && std::abs(two.second.score - two.best.score) < 1e-4; }

// The choice between the two best: the best, or on a tie the one at the index it had, else none.
std::optional<std::uint32_t> choose(const BestTwo& two, const GeometryRef& ref) {
    if (two.count == 1) return two.best.index;
    if (tied(two)) {
        if (two.best.index == ref.hint.index_at_creation) return two.best.index;
        if (two.second.index == ref.hint.index_at_creation) return two.second.index;
        return std::nullopt;
    }
    return two.best.index;
}

}  // namespace

std::optional<std::uint32_t> resolve_geometry_ref(const GeometryRef& ref, const TopologyDescription& topology) {
    if (!usable_hint(ref)) return std::nullopt;
    const Scores scores = score_all(ref, topology);
    if (!scores.all) return std::nullopt;
    if (scores.all->best.score <= kAtHint) return choose(*scores.all, ref);
    // The element moved or changed: the ones on the hint's carrier come first.
    const CarrierSides carrier = carrier_sides(ref, topology);
    if (!carrier.held) return choose(*scores.all, ref);
    const auto on = best_two(scores.scored, [&](std::uint32_t i) { return carrier.sides[i] == CarrierMatch::Holds; });
    return choose(*on, ref);
}

std::optional<std::uint32_t> resolve_element_ref(const GeometryRef& ref, const TopologyDescription& topology) {
    if (!usable_hint(ref)) return std::nullopt;
    const Scores scores = score_all(ref, topology);
    if (!scores.all) return std::nullopt;
    if (scores.all->best.score <= kAtHint) return choose(*scores.all, ref);
    // Nothing is where the hint says. What is not on the hint's carrier is another element: with
    // nothing on it, the element is gone (unless no candidate's carrier is known at all).
    const CarrierSides carrier = carrier_sides(ref, topology);
    if (!carrier.held && carrier.missed) return std::nullopt;
    const auto on = best_two(scores.scored,
                             [&](std::uint32_t i) { return !carrier.held || carrier.sides[i] == CarrierMatch::Holds; });
    // Two elements alike on either side of where the element was: it is gone (a corner rounded
    // away leaves its two tangent edges), and the index it once had names neither.
    if (tied(*on)) return std::nullopt;
    return choose(*on, ref);
}

std::optional<std::uint32_t> resolve_element_ref(const GeometryRef& ref, const TopologyDescription& topology,
                                                 std::span<const std::uint32_t> pieces) {
    if (!usable_hint(ref)) return std::nullopt;
    std::vector<Scored> scored;
    scored.reserve(pieces.size());
    const std::size_t count = element_count(topology, ref.kind);
    for (std::uint32_t i : pieces) {
        if (i >= count) continue;
        const double score = score_of(ref, topology, i);
        scored.push_back(Scored{i, score, total_order_key(score)});
    }
    const auto two = best_two(scored, [](std::uint32_t) { return true; });
    if (!two) return std::nullopt;
    if (tied(*two) && !(two->best.score <= kAtHint)) return std::nullopt;
    return choose(*two, ref);
}

namespace {

// FNV-1a over 32-bit words.
struct StructureHash {
    std::uint32_t value = 2166136261u;
    void add(std::uint32_t word) {
        for (int shift = 0; shift < 32; shift += 8) {
            value ^= (word >> shift) & 0xFFu;
            value *= 16777619u;
        }
    }
    void add(const std::vector<std::uint32_t>& list) {
        add(static_cast<std::uint32_t>(list.size()));
        for (std::uint32_t v : list) add(v);
    }
};

// 0 to 5: the axis a normal leans on most, and its sign; 6 for a normal that is not a number.
std::uint32_t facing(const Vec3& n) {
    std::uint32_t axis = 0;
    for (std::uint32_t k = 1; k < 3; ++k)
        if (std::abs(n[k]) > std::abs(n[axis])) axis = k;
    if (!std::isfinite(n[axis])) return 6;
    return axis * 2 + (n[axis] < 0 ? 1 : 0);
}

}  // namespace

std::uint32_t topology_structure(const TopologyDescription& topology) {
    StructureHash h;
    h.add(static_cast<std::uint32_t>(topology.faces.size()));
    h.add(static_cast<std::uint32_t>(topology.edges.size()));
    h.add(static_cast<std::uint32_t>(topology.vertices.size()));
    for (const FaceInfo& f : topology.faces) {
        h.add(static_cast<std::uint32_t>(f.surface));
        h.add(f.surface == SurfaceKind::Plane ? facing(f.normal) : 7u);
        h.add(f.edges);
    }
    for (const EdgeInfo& e : topology.edges) {
        h.add(static_cast<std::uint32_t>(e.curve) | static_cast<std::uint32_t>(e.edge_class) << 8);
        h.add(e.vertices);
        h.add(e.faces);
    }
    return h.value;
}

std::uint32_t elements_structure(const TopologyDescription& topology, TopoKind kind,
                                 std::span<const std::uint32_t> elements) {
    StructureHash h;
    h.add(static_cast<std::uint32_t>(kind));
    h.add(static_cast<std::uint32_t>(elements.size()));
    for (std::uint32_t i : elements) {
        if (kind == TopoKind::Face && i < topology.faces.size()) {
            const FaceInfo& f = topology.faces[i];
            h.add(static_cast<std::uint32_t>(f.surface));
            h.add(f.surface == SurfaceKind::Plane ? facing(f.normal) : 7u);
            h.add(static_cast<std::uint32_t>(f.edges.size()));
        } else if (kind == TopoKind::Edge && i < topology.edges.size()) {
            const EdgeInfo& e = topology.edges[i];
            h.add(static_cast<std::uint32_t>(e.curve) | static_cast<std::uint32_t>(e.edge_class) << 8);
            h.add(static_cast<std::uint32_t>(e.faces.size()));
        } else {
            h.add(0xFFFFFFFFu);
        }
    }
    return h.value;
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
            // A straight edge records its line's direction: the score reads none for an edge, but
            // a piece of the edge keeps it and an edge across its midpoint does not.
            return TopoHint{.point = e.midpoint,
                            .direction = straight_edge_direction(topology, index),
                            .measure = e.length,
                            .index_at_creation = index};
        }
        case TopoKind::Vertex: break;
    }
    if (index >= topology.vertices.size()) return std::nullopt;
    return TopoHint{
        .point = topology.vertices[index], .direction = std::nullopt, .measure = 0, .index_at_creation = index};
}

std::optional<Vec3> straight_edge_direction(const TopologyDescription& topology, std::uint32_t edge) {
    if (edge >= topology.edges.size()) return std::nullopt;
    const EdgeInfo& e = topology.edges[edge];
    if (e.curve != CurveKind::Line || e.vertices.size() != 2) return std::nullopt;
    if (e.vertices[0] >= topology.vertices.size() || e.vertices[1] >= topology.vertices.size()) return std::nullopt;
    const Vec3 d = topology.vertices[e.vertices[1]] - topology.vertices[e.vertices[0]];
    if (!finite3(d) || !(dot(d, d) >= 1e-18)) return std::nullopt;
    return unit(d);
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
