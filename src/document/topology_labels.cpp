/*
 * Traces a picked element back through the results of one body to the feature it came from, and
 * derives planes and axes from recorded topology. A label starts in label_origin, which reuses a
 * cached walk if the results it read are unchanged and otherwise steps back one state of the body
 * at a time, by history where that decides and by geometry where it does not. The axis and plane
 * queries read just the named feature's own topology and answer with nothing when the index or the
 * geometry does not fit. The walk cache is the one piece of state kept between calls.
 */
#include "document/topology_labels.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

#include "cad_core/vec_checks.h"
#include "document/history.h"
#include "document/item_labels.h"
#include "geometry/reference_resolve.h"

namespace cad {

namespace {

constexpr double kRelTolerance = 1e-6;

// The added 1 keeps the tolerance from vanishing near zero: values near 0 may differ by about
// 1e-6, values near 99 by about 1e-4. A NaN on either side agrees with nothing.
bool values_agree(double a, double b) {
    return std::abs(a - b) <= (std::max(std::abs(a), std::abs(b)) + 1.0) * kRelTolerance;
}

// The tolerance grows with the distance from the origin, not with the size of the part.
bool points_agree(const Vec3& a, const Vec3& b) {
    return norm(a - b) <= (std::max(norm(a), norm(b)) + 1.0) * kRelTolerance;
}

// Null both for a feature without an outcome and for an outcome without a topology.
const TopologyDescription* topology_of(const FeatureOutcomes& results, const FeatureId& feature) {
    const auto it = results.find(feature);
    return it == results.end() ? nullptr : it->second.topology.get();
}

std::optional<std::uint32_t> match_face(const TopologyDescription& source, std::uint32_t index,
                                        const TopologyDescription& target) {
    if (index >= source.faces.size()) return std::nullopt;
    const FaceInfo& s = source.faces[index];
    for (std::uint32_t i = 0; i < target.faces.size(); ++i) {
        const FaceInfo& t = target.faces[i];
        // Normals are compared with their sign, so a face in the same place that looks the other
        // way does not match. The first match in index order wins.
        if (t.surface == s.surface && points_agree(t.centroid, s.centroid) && values_agree(t.area, s.area) &&
            points_agree(t.normal, s.normal))
            return i;
    }
    if (s.surface != SurfaceKind::Plane) return std::nullopt;
    // A later feature may have merged the face with coplanar neighbours: the nearest larger face
    // in the same plane with the same orientation stands for it.
    const Vec3 n = normalized(s.normal);
    // Bounds the distance of a candidate's centroid from the source plane, measured along the
    // normal. With the source centroid 9 from the origin it is 1e-5.
    const double plane_tolerance = (norm(s.centroid) + 1.0) * kRelTolerance;
    std::optional<std::uint32_t> best;
    double best_distance = std::numeric_limits<double>::infinity();
    for (std::uint32_t i = 0; i < target.faces.size(); ++i) {
        const FaceInfo& t = target.faces[i];
        if (t.surface != SurfaceKind::Plane) continue;
        // Both vectors are unit length, so this is the cosine of their angle: it admits about
        // 4.5e-5 radians and rejects a face turned the opposite way, whose cosine is near -1.
        if (dot(normalized(t.normal), n) <= 0.999999999) continue;
        if (std::abs(dot(t.centroid - s.centroid, n)) > plane_tolerance) continue;
        const double area_tolerance = (std::max(std::abs(t.area), std::abs(s.area)) + 1.0) * kRelTolerance;
        // A merged face has to be larger than the part that went into it, by more than rounding:
        // for a source area of 99 the target must exceed it by about 1e-4. The negated form also
        // drops a NaN area.
        if (!(t.area > s.area + area_tolerance)) continue;
        const double d = norm(t.centroid - s.centroid);
        // The strict comparison keeps the lower index when two candidates are equally near.
        if (d < best_distance) {
            best_distance = d;
            best = i;
        }
    }
    return best;
}

// The key of the first history entry (the map walks its keys in order) whose list holds `index`.
std::optional<std::uint32_t> history_source(const IndexListMap& map, std::uint32_t index) {
    // The map leads from an index in the earlier state to the indices it became, so going
    // backwards means searching the lists. An element merged from several sources is listed under
    // several keys, and the lowest key stands for it.
    for (const auto& [key, list] : map)
        if (std::find(list.begin(), list.end(), index) != list.end()) return key;
    return std::nullopt;
}

}  // namespace

std::optional<std::uint32_t> match_topology_item(TopoKind kind, const TopologyDescription& source, std::uint32_t index,
                                                 const TopologyDescription& target) {
    switch (kind) {
        case TopoKind::Vertex: {
            if (index >= source.vertices.size()) return std::nullopt;
            for (std::uint32_t i = 0; i < target.vertices.size(); ++i)
                if (points_agree(target.vertices[i], source.vertices[index])) return i;
            return std::nullopt;
        }
        case TopoKind::Edge: {
            if (index >= source.edges.size()) return std::nullopt;
            const EdgeInfo& s = source.edges[index];
            for (std::uint32_t i = 0; i < target.edges.size(); ++i) {
                const EdgeInfo& t = target.edges[i];
                // Curve kind and length tell apart edges that share a midpoint, such as two
                // crossing lines of different length.
                if (t.curve == s.curve && points_agree(t.midpoint, s.midpoint) && values_agree(t.length, s.length))
                    return i;
            }
            return std::nullopt;
        }
        case TopoKind::Face: return match_face(source, index, target);
    }
    return std::nullopt;
}

namespace {

// One feature the walk looked at: where it stood in the history and what its result was then.
// A topology is immutable once recorded and is replaced, never edited, by a rebuild, so holding
// it both keeps its address from being reused and says whether the result is still the same.
struct SeenResult {
    std::size_t position = 0;
    FeatureId feature;
    std::shared_ptr<const TopologyDescription> topology;
    std::optional<BodyId> body;
    // Tells a feature that had no outcome from one whose outcome had no topology, which would
    // otherwise look alike.
    bool found = false;
};

struct LabelOrigin {
    FeatureId feature;
    std::uint32_t index = 0;
};

// Needs a position inside the feature list, as it indexes without a check.
SeenResult seen_at(const Document& document, const FeatureOutcomes& results, std::size_t position) {
    SeenResult seen{position, document.features[position].id, nullptr, std::nullopt, false};
    if (const auto e = results.find(seen.feature); e != results.end()) {
        seen.found = true;
        seen.topology = e->second.topology;
        seen.body = e->second.body_id;
    }
    return seen;
}

// Topologies are compared by address. The position is tested first because inserting, deleting or
// moving a feature changes which results a walk would pass through, even where the results stay
// the same.
bool still_seen(const Document& document, const FeatureOutcomes& results, const SeenResult& seen) {
    if (seen.position >= document.features.size() || document.features[seen.position].id != seen.feature) return false;
    const auto e = results.find(seen.feature);
    if (e == results.end()) return !seen.found;
    return seen.found && e->second.topology == seen.topology && e->second.body_id == seen.body;
}

// The feature and index a label names, with every result the walk read along the way.
LabelOrigin walk_to_origin(const Document& document, const FeatureOutcomes& results, TopoKind kind,
                           const FeatureId& feature, std::uint32_t index, const std::optional<std::size_t>& position,
                           std::vector<SeenResult>& seen) {
    FeatureId current = feature;
    std::uint32_t current_index = index;
    const auto entry = results.find(feature);
    if (entry != results.end() && entry->second.body_id && position) {
        const BodyId body = *entry->second.body_id;
        // Visits the features before the start, nearest first, down to position 0; a start at
        // position 0 has none to visit.
        for (std::size_t p = *position; p-- > 0;) {
            const FeatureId& earlier = document.features[p].id;
            // Recorded before the test below, so that skipped features count too: if one of them
            // later gains a result on this body, the cached walk no longer holds.
            seen.push_back(seen_at(document, results, p));
            const auto e = results.find(earlier);
            if (e == results.end() || !e->second.topology || e->second.body_id != body) continue;
            // This is the last state accepted, not the feature picked, so each step compares two
            // neighbouring states of the body.
            const auto later = results.find(current);
            if (later == results.end() || !later->second.topology) break;
            const TopologyDescription& later_topology = *later->second.topology;
            const TopologyDescription& earlier_topology = *e->second.topology;
            std::optional<std::uint32_t> next;
            // Vertices go by position even when a history is recorded.
            if (kind != TopoKind::Vertex && later->second.history) {
                const auto& map = kind == TopoKind::Face ? later->second.history->faces : later->second.history->edges;
                // With a face history of 2 to [8], face index 8 of the later state continues as
                // index 2 of the earlier one.
                if (const auto key = history_source(map, current_index)) {
                    next = key;
                } else {
                    const std::size_t count =
                        kind == TopoKind::Face ? earlier_topology.faces.size() : earlier_topology.edges.size();
                    // An index no list holds means a new element only if the history accounts for
                    // every earlier one. With 6 earlier faces and keys 0 to 5, an unlisted face 6
                    // belongs to the later feature; with key 4 absent the history is partial and
                    // geometry has to decide.
                    bool every_key = true;
                    for (std::uint32_t i = 0; i < count && every_key; ++i) every_key = map.contains(i);
                    if (every_key) break;  // the later feature made the entity
                    next = match_topology_item(kind, later_topology, current_index, earlier_topology);
                    if (next) {
                        // An empty list records that the earlier element was removed, so one that
                        // merely lies in the same place is not its predecessor.
                        const auto removed = map.find(*next);
                        if (removed != map.end() && removed->second.empty()) break;
                    }
                }
            } else {
                next = match_topology_item(kind, later_topology, current_index, earlier_topology);
            }
            // Nothing earlier corresponds, so the last accepted feature and index are the origin.
            if (!next) break;
            current = earlier;
            current_index = *next;
        }
    }
    return {current, current_index};
}

// Names neither the document nor the results, so a hit has to pass still_seen before its origin
// may be used.
struct WalkKey {
    FeatureId feature;
    TopoKind kind = TopoKind::Face;
    std::uint32_t index = 0;
    friend bool operator==(const WalkKey&, const WalkKey&) = default;
};
struct WalkKeyHash {
    std::size_t operator()(const WalkKey& k) const noexcept {
        return std::hash<FeatureId>{}(k.feature) ^ (std::size_t{k.index} * 0x9E3779B97F4A7C15ull) ^
               (static_cast<std::size_t>(k.kind) << 1);
    }
};
struct WalkEntry {
    std::vector<SeenResult> seen;  // the start first, then each earlier feature read
    LabelOrigin origin;
};

// Walks already made, per thread. An entry serves while every result its walk read is still in
// place; entries of results that are gone stay until the cache is full, then all go at once.
constexpr std::size_t kMaxWalks = 4096;
// Each thread fills its own map, so access needs no lock, and a walk made on one thread is made
// again on another.
std::unordered_map<WalkKey, WalkEntry, WalkKeyHash>& walk_cache() {
    thread_local std::unordered_map<WalkKey, WalkEntry, WalkKeyHash> walks;
    return walks;
}

LabelOrigin label_origin(const Document& document, const FeatureOutcomes& results, TopoKind kind,
                         const FeatureId& feature, std::uint32_t index) {
    const auto entry = results.find(feature);
    // Without a body there is no chain of states to follow, so the element keeps the name it was
    // picked under.
    if (entry == results.end() || !entry->second.body_id) return {feature, index};
    auto& walks = walk_cache();
    const WalkKey key{feature, kind, index};
    if (const auto cached = walks.find(key); cached != walks.end()) {
        const auto& seen = cached->second.seen;
        // A stale entry is not erased here: the walk is made again below and overwrites it under
        // the same key.
        if (std::all_of(seen.begin(), seen.end(),
                        [&](const SeenResult& s) { return still_seen(document, results, s); }))
            return cached->second.origin;
    }
    const auto position = feature_position(document, feature);
    if (!position) return {feature, index};
    // The start is recorded as well, since a new result for the picked feature can change what the
    // index means.
    std::vector<SeenResult> seen{seen_at(document, results, *position)};
    const LabelOrigin origin = walk_to_origin(document, results, kind, feature, index, position, seen);
    // Clearing before the insertion keeps the map at 4096 entries or fewer.
    if (walks.size() >= kMaxWalks) walks.clear();
    walks[key] = WalkEntry{std::move(seen), origin};
    return origin;
}

}  // namespace

std::string topology_item_label(const Document& document, const FeatureOutcomes& results, std::string_view word,
                                TopoKind kind, const FeatureId& feature, std::uint32_t index) {
    const LabelOrigin origin = label_origin(document, results, kind, feature, index);
    // Labels count from 1. The index is widened first so that the largest 32-bit value does not
    // wrap to 0.
    return fmt::format("{} {} of {}", word, std::uint64_t{origin.index} + 1,
                       feature_name_or_deleted(document, origin.feature));
}

std::string edge_item_label(const Document& document, const FeatureOutcomes& results, const FeatureId& feature,
                            std::uint32_t index) {
    return topology_item_label(document, results, "Edge", TopoKind::Edge, feature, index);
}

std::string tree_row_label(const Document& document, const SketchId& sketch) {
    if (const auto it = document.sketches.find(sketch); it != document.sketches.end()) return it->second.name;
    if (const auto it = document.sketches_3d.find(sketch); it != document.sketches_3d.end()) return it->second.name;
    return "(deleted sketch)";
}

std::optional<GeometryRef> planar_face_ref(const FeatureOutcomes& results, const FeatureId& feature,
                                           std::uint32_t face) {
    const TopologyDescription* topology = topology_of(results, feature);
    if (!topology || face >= topology->faces.size()) return std::nullopt;
    const FaceInfo& f = topology->faces[face];
    if (f.surface != SurfaceKind::Plane) return std::nullopt;
    return GeometryRef{
        feature, TopoKind::Face,
        TopoHint{.point = f.centroid, .direction = f.normal, .measure = f.area, .index_at_creation = face}};
}

std::optional<FacePlane> planar_face_plane(const Document& document, const FeatureOutcomes& results,
                                           const FeatureId& feature, std::uint32_t face) {
    std::optional<GeometryRef> ref = planar_face_ref(results, feature, face);
    if (!ref) return std::nullopt;
    // planar_face_ref sets the direction in each reference it returns, which is what allows this
    // dereference.
    const Vec3& n = *ref->hint.direction;
    // The bound is on the squared length, so it turns away normals shorter than 1e-9 before they
    // are normalised.
    if (!finite(n) || dot(n, n) < 1e-18) return std::nullopt;
    FacePlane out;
    // Has to come before the move below, because n refers into the reference being moved from.
    out.normal = normalized(n);
    out.face = std::move(*ref);
    // The label may name an earlier feature than the reference does: the reference keeps the
    // picked feature and index, the label their origin.
    out.label = topology_item_label(document, results, "Face", TopoKind::Face, feature, face);
    return out;
}

std::optional<PickAxis> straight_edge_axis(const FeatureOutcomes& results, const FeatureId& feature,
                                           std::uint32_t edge) {
    const TopologyDescription* topology = topology_of(results, feature);
    if (!topology || edge >= topology->edges.size()) return std::nullopt;
    const EdgeInfo& e = topology->edges[edge];
    if (e.curve != CurveKind::Line) return std::nullopt;
    std::vector<Vec3> points;
    for (const std::uint32_t v : e.vertices) {
        // Vertex indices outside the topology are passed over, so a later valid one can still
        // serve as an end point.
        if (v < topology->vertices.size()) points.push_back(topology->vertices[v]);
        if (points.size() == 2) break;
    }
    if (points.size() < 2) return std::nullopt;
    Vec3 d = points[1] - points[0];
    if (!finite(d) || !(norm(d) > 1e-7)) return std::nullopt;
    d = normalized(d);
    // One sense for every edge along the same line, whichever way the edge runs.
    std::size_t largest = 0;
    // On a tie the earlier component decides. A direction of (0.6, -0.8, 0) has its largest part
    // in y and is turned to (-0.6, 0.8, 0), the same result the reversed edge gives.
    for (std::size_t i = 1; i < 3; ++i)
        if (std::abs(d[i]) > std::abs(d[largest])) largest = i;
    if (d[largest] < 0) d = -d;
    return PickAxis{e.midpoint, d};
}

std::optional<PickAxis> circular_edge_axis(const FeatureOutcomes& results, const FeatureId& feature,
                                           std::uint32_t edge) {
    const TopologyDescription* topology = topology_of(results, feature);
    if (!topology || edge >= topology->edges.size()) return std::nullopt;
    const auto& circle = topology->edges[edge].circle;
    if (!circle) return std::nullopt;
    const Vec3 n = normalized(circle->axis);
    // A unit vector has a product of 1 with itself, so this rejects an axis that did not
    // normalise, NaN included. Unlike a straight edge's direction, the sense of the circle's axis
    // is kept as recorded.
    if (!(dot(n, n) > 0.5) || !finite(circle->center)) return std::nullopt;
    return PickAxis{circle->center, n};
}

std::optional<PickAxis> cylindrical_face_axis(const FeatureOutcomes& results, const FeatureId& feature,
                                              std::uint32_t face) {
    const TopologyDescription* topology = topology_of(results, feature);
    if (!topology || face >= topology->faces.size()) return std::nullopt;
    const FaceInfo& f = topology->faces[face];
    if (f.surface != SurfaceKind::Cylinder) return std::nullopt;
    std::vector<Vec3> centres;
    for (const std::uint32_t e : f.edges) {
        // Edges that are not circular, such as straight sides of the face, say nothing about the
        // centre line and are passed over.
        if (e >= topology->edges.size() || !topology->edges[e].circle) continue;
        const Vec3& c = topology->edges[e].circle->center;
        // Arcs of one rim share a centre and count once; otherwise two halves of the same rim
        // would fill both places and leave no direction.
        const bool known =
            std::any_of(centres.begin(), centres.end(), [&](const Vec3& k) { return norm(k - c) <= 1e-7; });
        if (!known) centres.push_back(c);
    }
    if (centres.size() < 2) return std::nullopt;
    const Vec3 d = centres[1] - centres[0];
    // A NaN centre never counts as known above and so can get this far; the negated comparison
    // stops it.
    if (!(norm(d) > 1e-7)) return std::nullopt;
    // Rims centred at (0, 0, 0) and (0, 0, 10) give the point (0, 0, 5) and the direction (0, 0,
    // 1), or its opposite if the edges list the upper rim first.
    return PickAxis{(centres[0] + centres[1]) * 0.5, normalized(d)};
}

std::optional<ResolvedItem> resolve_selection_item(const FeatureOutcomes& results, const GeometryRef& ref) {
    if (results.empty()) return std::nullopt;
    const TopologyDescription* topology = topology_of(results, ref.owning_feature);
    if (!topology) return std::nullopt;
    // The index found is valid for the list of the reference's own kind, and each case below
    // checks it against that list before reading.
    const auto index = resolve_geometry_ref(ref, *topology);
    if (!index) return std::nullopt;
    switch (ref.kind) {
        case TopoKind::Face:
            if (*index >= topology->faces.size()) return std::nullopt;
            return ResolvedItem{topology->faces[*index].centroid, topology->faces[*index].area};
        case TopoKind::Edge:
            if (*index >= topology->edges.size()) return std::nullopt;
            return ResolvedItem{topology->edges[*index].midpoint, topology->edges[*index].length};
        case TopoKind::Vertex:
            if (*index >= topology->vertices.size()) return std::nullopt;
            return ResolvedItem{topology->vertices[*index], 0.0};
    }
    return std::nullopt;
}

}  // namespace cad
