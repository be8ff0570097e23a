#include "document/reference_origin.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <variant>
#include <vector>

#include "document/history.h"
#include "geometry/reference_resolve.h"

namespace cad {

namespace {

constexpr double kSamePlace = 1e-6;  // mm: one element computed twice lies this close to itself

bool active(const Document& document, std::size_t position, const std::unordered_set<FeatureId>& skipped) {
    const FeatureNode& node = document.features[position];
    if (node.suppressed || skipped.contains(node.id)) return false;
    return !(document.rollback_index && position >= *document.rollback_index);
}

bool failed(const FeatureNode& node) { return std::holds_alternative<feature_status::Error>(node.status); }

std::size_t element_count(const TopologyDescription& topology, TopoKind kind) {
    switch (kind) {
        case TopoKind::Face: return topology.faces.size();
        case TopoKind::Edge: return topology.edges.size();
        case TopoKind::Vertex: break;
    }
    return topology.vertices.size();
}

const IndexListMap* history_map(const FeatureOutcome& outcome, TopoKind kind) {
    if (!outcome.history) return nullptr;
    if (kind == TopoKind::Face) return &outcome.history->faces;
    if (kind == TopoKind::Edge) return &outcome.history->edges;
    return nullptr;
}

bool same_measure(double a, double b) { return std::abs(a - b) <= kSamePlace * std::max(1.0, std::abs(b)); }

// The element of `to` that is element `i` of `from` unchanged: in the same place, of the same
// size and kind.
std::optional<std::uint32_t> unchanged(const TopologyDescription& from, TopoKind kind, std::uint32_t i,
                                       const TopologyDescription& to) {
    switch (kind) {
        case TopoKind::Face: {
            const FaceInfo& f = from.faces[i];
            for (std::uint32_t j = 0; j < to.faces.size(); ++j) {
                const FaceInfo& g = to.faces[j];
                if (g.surface == f.surface && norm(g.centroid - f.centroid) <= kSamePlace &&
                    same_measure(g.area, f.area) && dot(g.normal, f.normal) > 0.999)
                    return j;
            }
            return std::nullopt;
        }
        case TopoKind::Edge: {
            const EdgeInfo& e = from.edges[i];
            for (std::uint32_t j = 0; j < to.edges.size(); ++j) {
                const EdgeInfo& g = to.edges[j];
                if (g.curve == e.curve && norm(g.midpoint - e.midpoint) <= kSamePlace &&
                    same_measure(g.length, e.length))
                    return j;
            }
            return std::nullopt;
        }
        case TopoKind::Vertex:
            for (std::uint32_t j = 0; j < to.vertices.size(); ++j)
                if (norm(to.vertices[j] - from.vertices[i]) <= kSamePlace) return j;
            return std::nullopt;
    }
    return std::nullopt;
}

// Element `i` of `from` in `to`, a description of the same body after a feature that reported no
// history of it: unchanged, else the one element on its line, circle or plane. `gone` is set
// when nothing of the kind lies on that carrier any more.
std::optional<std::uint32_t> again_by_geometry(const TopologyDescription& from, TopoKind kind, std::uint32_t i,
                                               const TopologyDescription& to, bool* gone = nullptr) {
    if (auto same = unchanged(from, kind, i, to)) return same;
    if (kind == TopoKind::Vertex) return std::nullopt;
    const auto hint = topology_hint(from, kind, i);
    if (!hint) return std::nullopt;
    const GeometryRef probe{.owning_feature = {}, .kind = kind, .hint = *hint};
    const ElementAgain again = find_element_again(from, i, to, probe);
    if (again.kind == ElementAgain::Kind::Found) return again.index;
    if (gone != nullptr) *gone = again.kind == ElementAgain::Kind::Gone;
    return std::nullopt;
}

// The element of `input` that element `i` of a feature's result came from; none when the feature
// made it (its history names no single input element, or its geometry lies on no input element).
std::optional<std::uint32_t> came_from(const FeatureOutcome& outcome, const TopologyDescription& input,
                                       const TopologyDescription& result, TopoKind kind, std::uint32_t i) {
    // A history that lists every element of the input tells where each element came from; a
    // partial one (the edges a round removed) tells nothing of the others.
    const IndexListMap* map = history_map(outcome, kind);
    if (map != nullptr && map->size() == element_count(input, kind)) {
        std::optional<std::uint32_t> from;
        for (const auto& [key, list] : *map) {
            if (std::find(list.begin(), list.end(), i) == list.end()) continue;
            if (from) return std::nullopt;
            from = key;
        }
        return from;
    }
    return again_by_geometry(result, kind, i, input);
}

// The previous state of `body` before position `at`: the nearest active, built feature on it.
// Failed features pass their input on and are passed over.
std::optional<std::size_t> previous_state(const Document& document, const FeatureOutcomes& outcomes, std::size_t at,
                                          const BodyId& body) {
    static const std::unordered_set<FeatureId> none;
    for (std::size_t k = at; k-- > 0;) {
        if (!active(document, k, none)) continue;
        const FeatureNode& node = document.features[k];
        if (failed(node)) continue;
        const auto it = outcomes.find(node.id);
        if (it == outcomes.end() || it->second.body_id != body || !it->second.body) continue;
        if (!it->second.topology) continue;
        return k;
    }
    return std::nullopt;
}

// The element of the maker's result, now of another structure, that lies on the carrier the
// element lay on: of several, the one the hint scores best; none when none does or two are alike
// away from the hint.
std::optional<std::uint32_t> on_carrier(const GeometryRef& ref, const TopologyDescription& topology,
                                        const TopoCarrier& carrier) {
    std::optional<std::uint32_t> best;
    double best_score = 0;
    double second_score = 0;
    bool second = false;
    const std::size_t count = element_count(topology, ref.kind);
    for (std::uint32_t j = 0; j < count; ++j) {
        if (!lies_on(carrier, topology, ref.kind, j)) continue;
        const double score =
            ref.kind == TopoKind::Face
                ? reference_score(ref.hint, topology.faces[j].centroid, topology.faces[j].normal,
                                  topology.faces[j].area)
                : reference_score(ref.hint, topology.edges[j].midpoint, std::nullopt, topology.edges[j].length);
        if (!std::isfinite(score)) continue;
        if (!best || score < best_score) {
            if (best) {
                second = true;
                second_score = best_score;
            }
            best = j;
            best_score = score;
        } else if (!second || score < second_score) {
            second = true;
            second_score = score;
        }
    }
    if (best && second && std::abs(second_score - best_score) < 1e-4 && !(best_score <= kAtHint)) return std::nullopt;
    return best;
}

// The carrier of element `j` of `topology` when it is like `was`: of the same shape and
// direction (a plane facing the same way), wherever it lies and whatever its radius, which an
// edit of a value moves or changes as it moves the element. None for any other element.
std::optional<TopoCarrier> like_carrier(const TopoCarrier& was, const TopologyDescription& topology, TopoKind kind,
                                        std::uint32_t j) {
    auto now = element_carrier_of(topology, kind, j);
    if (!now || now->shape != was.shape) return std::nullopt;
    const double length = norm(was.direction);
    const double other = norm(now->direction);
    if (!(length > 0) || !(other > 0)) return std::nullopt;
    const double along = dot(now->direction * (1.0 / other), was.direction * (1.0 / length));
    if (!((was.shape == CarrierShape::Plane ? along : std::abs(along)) >= 1 - 1e-9)) return std::nullopt;
    return now;
}

// Where an element on a carrier like `was` lies, as the order of its like ones reads it: a line's
// or a cylinder's axis by where it crosses the plane square to it, a plane by how far it lies
// along its normal, a circle by its centre; then by the radius, and by the element's own point,
// so that the pieces of one line come in order along it.
struct Place {
    std::array<double, 7> keys;
};

bool before(const Place& a, const Place& b) {
    for (std::size_t k = 0; k < a.keys.size(); ++k)
        if (std::abs(a.keys[k] - b.keys[k]) > kSamePlace) return a.keys[k] < b.keys[k];
    return false;
}

// The elements of `candidates` whose carrier is like `was`, in the order of where they lie; none
// when two lie alike.
std::vector<std::uint32_t> alike(const TopologyDescription& topology, TopoKind kind, const TopoCarrier& was,
                                 std::span<const std::uint32_t> candidates) {
    const double length = norm(was.direction);
    if (!(length > 0)) return {};
    const Vec3 d = was.direction * (1.0 / length);
    std::vector<std::pair<Place, std::uint32_t>> found;
    for (std::uint32_t j : candidates) {
        const auto now = like_carrier(was, topology, kind, j);
        if (!now) continue;
        Vec3 across = now->point;
        if (was.shape == CarrierShape::Line || was.shape == CarrierShape::Cylinder)
            across = now->point - d * dot(now->point, d);
        else if (was.shape == CarrierShape::Plane) across = d * dot(now->point, d);
        const Vec3 point = kind == TopoKind::Face ? topology.faces[j].centroid : topology.edges[j].midpoint;
        found.push_back({Place{{across[0], across[1], across[2], now->radius, point[0], point[1], point[2]}}, j});
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return before(a.first, b.first); });
    std::vector<std::uint32_t> out;
    for (std::size_t k = 0; k < found.size(); ++k) {
        if (k > 0 && !before(found[k - 1].first, found[k].first)) return {};
        out.push_back(found[k].second);
    }
    return out;
}

std::vector<std::uint32_t> every_element(const TopologyDescription& topology, TopoKind kind) {
    std::vector<std::uint32_t> all(element_count(topology, kind));
    for (std::uint32_t j = 0; j < all.size(); ++j) all[j] = j;
    return all;
}

// The elements of `kind` that the feature at `at`, whose outcome and result these are, made
// itself: those its history traces to no element of its input, ascending. None when it tells
// nothing of the kind, or began its body: then every element is its own.
std::optional<std::vector<std::uint32_t>> made_elements(const Document& document, const FeatureOutcomes& outcomes,
                                                        std::size_t at, const BodyId& body,
                                                        const FeatureOutcome& outcome,
                                                        const TopologyDescription& result, TopoKind kind) {
    if (kind == TopoKind::Vertex) return std::nullopt;
    const auto before = previous_state(document, outcomes, at, body);
    if (!before) return std::nullopt;
    const TopologyDescription* input = outcomes.at(document.features[*before].id).topology.get();
    const IndexListMap* map = history_map(outcome, kind);
    if (input == nullptr || map == nullptr || map->size() != element_count(*input, kind)) return std::nullopt;
    const std::size_t count = element_count(result, kind);
    std::vector<bool> traced(count, false);
    for (const auto& [key, list] : *map)
        for (std::uint32_t v : list)
            if (v < count) traced[v] = true;
    std::vector<std::uint32_t> out;
    for (std::uint32_t j = 0; j < count; ++j)
        if (!traced[j]) out.push_back(j);
    return out;
}

}  // namespace

std::optional<TopoOrigin> element_origin(const Document& document, const FeatureOutcomes& outcomes,
                                         const GeometryRef& ref) {
    const auto position = feature_position(document, ref.owning_feature);
    if (!position || !active(document, *position, {}) || failed(document.features[*position])) return std::nullopt;
    const auto owned = outcomes.find(ref.owning_feature);
    if (owned == outcomes.end() || !owned->second.body_id || !owned->second.topology) return std::nullopt;
    const TopologyDescription* topology = owned->second.topology.get();
    const auto index = resolve_geometry_ref(ref, *topology);
    if (!index) return std::nullopt;
    // Only a hint that is the element as the owner holds it now is taken for it.
    const auto now = topology_hint(*topology, ref.kind, *index);
    if (!now || norm(now->point - ref.hint.point) > kSamePlace || !same_measure(now->measure, ref.hint.measure))
        return std::nullopt;

    const BodyId body = *owned->second.body_id;
    std::size_t at = *position;
    std::uint32_t i = *index;
    const FeatureOutcome* outcome = &owned->second;
    for (;;) {
        const auto before = previous_state(document, outcomes, at, body);
        if (!before) break;
        const FeatureOutcome& earlier = outcomes.at(document.features[*before].id);
        const auto from = came_from(*outcome, *earlier.topology, *topology, ref.kind, i);
        if (!from) break;
        at = *before;
        i = *from;
        outcome = &earlier;
        topology = earlier.topology.get();
    }
    TopoOrigin origin{.feature = document.features[at].id,
                      .index = i,
                      .structure = topology_structure(*topology),
                      .carrier = element_carrier_of(*topology, ref.kind, i)};
    // Its place among what the feature made, where the history tells that.
    const auto made = made_elements(document, outcomes, at, body, *outcome, *topology, ref.kind);
    if (made) {
        const auto it = std::find(made->begin(), made->end(), i);
        if (it != made->end()) {
            origin.index = static_cast<std::uint32_t>(it - made->begin());
            origin.structure = elements_structure(*topology, ref.kind, *made);
        }
    }
    if (origin.carrier) {
        const auto like =
            alike(*topology, ref.kind, *origin.carrier, made ? *made : every_element(*topology, ref.kind));
        if (const auto it = std::find(like.begin(), like.end(), i); it != like.end())
            origin.rank = TopoRank{.place = static_cast<std::uint32_t>(it - like.begin()),
                                   .count = static_cast<std::uint32_t>(like.size())};
    }
    return origin;
}

std::optional<ElementState> follow_origin(const Document& document, const FeatureOutcomes& outcomes,
                                          const GeometryRef& ref, std::size_t end,
                                          const std::unordered_set<FeatureId>& skipped) {
    if (!ref.origin) return std::nullopt;
    const TopoOrigin& origin = *ref.origin;
    const auto position = feature_position(document, origin.feature);
    if (!position || *position >= end || !active(document, *position, skipped) || failed(document.features[*position]))
        return std::nullopt;
    const auto made = outcomes.find(origin.feature);
    if (made == outcomes.end() || !made->second.body_id || !made->second.body || !made->second.topology)
        return std::nullopt;
    const TopologyDescription* topology = made->second.topology.get();
    const BodyId body = *made->second.body_id;
    std::optional<std::uint32_t> start;
    const auto own = made_elements(document, outcomes, *position, body, made->second, *topology, ref.kind);
    if (own && origin.index < own->size() && elements_structure(*topology, ref.kind, *own) == origin.structure) {
        start = (*own)[origin.index];
    } else if (origin.index < element_count(*topology, ref.kind) && topology_structure(*topology) == origin.structure) {
        start = origin.index;
    } else if (origin.carrier) {
        start = on_carrier(ref, *topology, *origin.carrier);
        // Moved as well: its place among the like ones the maker made, while it makes as many.
        if (!start && origin.rank) {
            const auto like =
                alike(*topology, ref.kind, *origin.carrier, own ? *own : every_element(*topology, ref.kind));
            if (like.size() == origin.rank->count && origin.rank->place < like.size()) start = like[origin.rank->place];
        }
    }
    if (!start) return std::nullopt;

    ElementState state{.feature = origin.feature, .topology = topology, .index = *start};
    ShapeHandle shape = *made->second.body;
    const std::size_t last = std::min(end, document.features.size());
    for (std::size_t k = *position + 1; k < last; ++k) {
        if (!active(document, k, skipped)) continue;
        const FeatureNode& node = document.features[k];
        const auto it = outcomes.find(node.id);
        if (it == outcomes.end()) {
            // Not built yet: where it leaves the element is not known. A failed feature with no
            // outcome passed nothing on.
            if (failed(node)) continue;
            return std::nullopt;
        }
        const FeatureOutcome& outcome = it->second;
        if (outcome.body_id != body || failed(node)) continue;
        if (!outcome.body || *outcome.body == shape) continue;
        const TopologyDescription* next = outcome.topology.get();
        if (next == nullptr) return std::nullopt;
        std::optional<std::uint32_t> index;
        const IndexListMap* map = history_map(outcome, ref.kind);
        const auto entry = map != nullptr ? map->find(state.index) : IndexListMap::const_iterator{};
        if (map != nullptr && entry != map->end()) {
            // The kernel's own account: one image, or the piece of a split nearest to where the
            // element was (none when two are alike).
            std::vector<std::uint32_t> pieces(entry->second.begin(), entry->second.end());
            if (pieces.empty()) return std::nullopt;
            if (pieces.size() == 1) {
                index = pieces.front();
            } else {
                const auto hint = topology_hint(*state.topology, ref.kind, state.index);
                if (!hint) return std::nullopt;
                std::sort(pieces.begin(), pieces.end());
                const GeometryRef probe{.owning_feature = node.id, .kind = ref.kind, .hint = *hint};
                index = resolve_element_ref(probe, *next, pieces);
            }
        } else {
            index = again_by_geometry(*state.topology, ref.kind, state.index, *next);
        }
        if (!index || *index >= element_count(*next, ref.kind)) return std::nullopt;
        state = ElementState{.feature = node.id, .topology = next, .index = *index};
        shape = *outcome.body;
    }
    return state;
}

std::optional<GeometryRef> reference_at(const GeometryRef& ref, const ElementState& state) {
    auto hint = topology_hint(*state.topology, ref.kind, state.index);
    if (!hint) return std::nullopt;
    switch (ref.kind) {
        case TopoKind::Face:
            if (!ref.hint.direction) hint->direction.reset();
            break;
        case TopoKind::Edge:
            if (hint->direction && ref.hint.direction && dot(*hint->direction, *ref.hint.direction) < 0)
                hint->direction = *hint->direction * -1.0;
            break;
        case TopoKind::Vertex: break;
    }
    return GeometryRef{.owning_feature = state.feature, .kind = ref.kind, .hint = *hint, .origin = ref.origin};
}

}  // namespace cad
