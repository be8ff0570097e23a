#include "document/suppressed_references.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_set>

#include "document/feature_deps.h"
#include "document/history.h"
#include "document/reference_origin.h"
#include "geometry/reference_resolve.h"

namespace cad {

namespace {

constexpr double kSamePlace = 1e-6;  // mm: one element computed twice lies this close to itself

bool same_measure(double a, double b) { return std::abs(a - b) <= kSamePlace * std::max(1.0, std::abs(b)); }

// The element of `topology` that `hint` designates, when it is that very element: the same edge
// or vertex where the hint says, or a face with the hint's normal on the same surface (a face
// the suppressed feature only cut holes into is still the face a sketch or a pick meant).
std::optional<std::uint32_t> same_element(const TopologyDescription& topology, TopoKind kind, const TopoHint& hint,
                                          const FeatureId& holder) {
    const auto found =
        resolve_geometry_ref(GeometryRef{.owning_feature = holder, .kind = kind, .hint = hint}, topology);
    if (!found) return std::nullopt;
    switch (kind) {
        case TopoKind::Face: {
            const FaceInfo& face = topology.faces[*found];
            if (!hint.direction || !(dot(face.normal, face.normal) > 0)) return std::nullopt;
            const Vec3 n = normalized(face.normal);
            if (!(dot(n, normalized(*hint.direction)) >= 1 - 1e-9)) return std::nullopt;
            if (face.surface == SurfaceKind::Plane) {
                if (!(std::abs(dot(n, hint.point - face.centroid)) <= kSamePlace)) return std::nullopt;
            } else if (!(norm(hint.point - face.centroid) <= kSamePlace) || !same_measure(face.area, hint.measure)) {
                return std::nullopt;
            }
            return found;
        }
        case TopoKind::Edge: {
            const EdgeInfo& edge = topology.edges[*found];
            if (!(norm(hint.point - edge.midpoint) <= kSamePlace) || !same_measure(edge.length, hint.measure))
                return std::nullopt;
            return found;
        }
        case TopoKind::Vertex:
            if (!(norm(hint.point - topology.vertices[*found]) <= kSamePlace)) return std::nullopt;
            return found;
    }
    return std::nullopt;
}

ReferenceHolder holder_of(const RefSite& site) {
    if (site.feature) return *site.feature;
    return *site.sketch;
}

void invalidate_holder(Document& document, const RefSite& site) {
    if (site.feature) invalidate_features_from(document, *site.feature);
    if (site.sketch) invalidate_features_using_sketch(document, *site.sketch);
}

// A feature whose result the references cannot read: suppressed, or failed in the last build.
bool passes_on_only(const FeatureNode& node) {
    return node.suppressed || std::holds_alternative<feature_status::Error>(node.status);
}

// Where the holder reads the body: a feature at its own position, a sketch at the first feature
// that consumes it (the end of the history when none does).
std::size_t holder_position(const Document& document, const RefSite& site) {
    if (site.feature) return feature_position(document, *site.feature).value_or(document.features.size());
    for (std::size_t i = 0; i < document.features.size(); ++i) {
        const auto used = feature_sketch_ids(document.features[i].def);
        if (std::find(used.begin(), used.end(), *site.sketch) != used.end()) return i;
    }
    return document.features.size();
}

// The reference as one to the feature that made its element, when that is another feature than
// its owner and is suppressed or failed before `end`: the element went with its maker, and the
// holder fails naming the maker, as it does for an element the owner made itself, not with the
// owner's result, which only lost an element.
std::optional<GeometryRef> of_lost_maker(const Document& document, const GeometryRef& ref, std::size_t end) {
    if (!ref.origin || ref.origin->feature == ref.owning_feature) return std::nullopt;
    const auto maker = feature_position(document, ref.origin->feature);
    if (!maker || *maker >= end || (document.rollback_index && *maker >= *document.rollback_index)) return std::nullopt;
    if (!passes_on_only(document.features[*maker])) return std::nullopt;
    GeometryRef out = ref;
    out.owning_feature = ref.origin->feature;
    return out;
}

// The reference as the rebuild reads it, when that differs from the document's: the element its
// origin names, followed to the state of the body after its owner (the owner's own result, or the
// state a suppressed or failed owner passed on), or to the state its holder reads when the owner
// is gone; a reference to its suppressed or failed maker when the element went with it; without
// an origin to follow, the legacy hand-over of a suppressed or failed owner's references by their
// hints.
std::optional<GeometryRef> read_as(const Document& document, const FeatureOutcomes& outcomes, const GeometryRef& ref,
                                   const RefSite& site) {
    if (ref.origin) {
        const auto owner = feature_position(document, ref.owning_feature);
        std::size_t end = owner ? *owner + 1 : holder_position(document, site);
        // An owner moved above the feature that made the element holds it in no state it passes
        // on: the holder reads the element where it stands, as when the owner is gone.
        if (owner && passes_on_only(document.features[*owner])) {
            const auto maker = feature_position(document, ref.origin->feature);
            if (maker && *maker > *owner) end = holder_position(document, site);
        }
        if (auto lost = of_lost_maker(document, ref, end)) return lost;
        // An owner that built reads as itself: a state of another feature there means the
        // owner's result is another body (one that took the element's body in), which the hint
        // finds the element on.
        bool owner_built = false;
        if (owner) {
            const auto built = outcomes.find(ref.owning_feature);
            owner_built = !passes_on_only(document.features[*owner]) &&
                          !(document.rollback_index && *owner >= *document.rollback_index) && built != outcomes.end() &&
                          built->second.body.has_value();
        }
        if (auto state = follow_origin(document, outcomes, ref, end)) {
            if (!owner_built || state->feature == ref.owning_feature) return reference_at(ref, *state);
        } else if (owner && !owner_built) {
            // An owner that passes nothing on and now stands above what made the element (moved
            // up the tree): the holder reads the element on the body as it reaches the holder.
            const std::size_t at = holder_position(document, site);
            if (at > end)
                if (auto state = follow_origin(document, outcomes, ref, at)) return reference_at(ref, *state);
        }
    }
    return passed_on_holder(document, outcomes, ref);
}

// Whether a holder built on `before` reads the same element with `after`: the same feature's
// result, where both name the same element.
bool reads_same(const FeatureOutcomes& outcomes, const GeometryRef& before, const GeometryRef& after,
                const RefSite& site) {
    if (before.owning_feature != after.owning_feature || before.kind != after.kind) return false;
    const auto it = outcomes.find(after.owning_feature);
    if (it == outcomes.end() || !it->second.topology) return false;
    const TopologyDescription& topology = *it->second.topology;
    const auto index = resolve_geometry_ref(after, topology);
    if (!index || resolve_geometry_ref(before, topology) != index) return false;
    return !site.feature || resolve_element_ref(before, topology) == resolve_element_ref(after, topology);
}

}  // namespace

std::optional<GeometryRef> holder_before(const Document& document, const FeatureOutcomes& outcomes,
                                         const std::unordered_set<FeatureId>& skipped, const GeometryRef& ref) {
    const auto position = feature_position(document, ref.owning_feature);
    if (!position) return std::nullopt;
    // Where the element came from tells where it is, however far the edit moved it.
    if (auto state = follow_origin(document, outcomes, ref, *position, skipped)) return reference_at(ref, *state);
    // The body the owner worked on, where its outcome tells: a failed feature's names the body it
    // passed on, a suppressed one's is gone.
    std::optional<BodyId> body;
    if (const auto own = outcomes.find(ref.owning_feature); own != outcomes.end()) body = own->second.body_id;
    for (std::size_t k = *position; k-- > 0;) {
        const FeatureNode& earlier = document.features[k];
        // A failed feature has no description: the state before it is the one it passed on.
        if (skipped.contains(earlier.id) || earlier.suppressed ||
            (document.rollback_index && k >= *document.rollback_index)) {
            continue;
        }
        const auto it = outcomes.find(earlier.id);
        if (it == outcomes.end() || !it->second.topology || !it->second.body_id) continue;
        if (body && it->second.body_id != body) continue;
        // The nearest earlier state decides: the element is there, or the owner made it.
        const TopologyDescription& topology = *it->second.topology;
        const auto found = same_element(topology, ref.kind, ref.hint, earlier.id);
        if (!found) return std::nullopt;
        const auto hint = topology_hint(topology, ref.kind, *found);
        if (!hint) return std::nullopt;
        return GeometryRef{.owning_feature = earlier.id, .kind = ref.kind, .hint = *hint, .origin = ref.origin};
    }
    return std::nullopt;
}

std::optional<GeometryRef> passed_on_holder(const Document& document, const FeatureOutcomes& outcomes,
                                            const GeometryRef& ref) {
    const FeatureNode* owner = find_feature(document, ref.owning_feature);
    if (owner == nullptr || !passes_on_only(*owner)) return std::nullopt;
    return holder_before(document, outcomes, {}, ref);
}

ReferenceHandover::ReferenceHandover(Document& document, const FeatureOutcomes& outcomes) {
    if (outcomes.empty()) return;
    // The holders were built on these outcomes: nothing needs building again for them. A
    // feature that failed before is taken to fail again; the pass that builds it tells.
    std::size_t ordinal = 0;
    walk_references(document, {}, [&](GeometryRef& ref, const RefSite& site) {
        const std::size_t at = ordinal++;
        auto to = read_as(document, outcomes, ref, site);
        if (!to || *to == ref) return;
        sites_.push_back(Site{at, holder_of(site), ref, *to});
        ref = *to;
    });
}

bool ReferenceHandover::update(Document& document, const FeatureOutcomes& outcomes) {
    bool changed = false;
    std::vector<RefSite> stale;
    std::size_t ordinal = 0;
    walk_references(document, {}, [&](GeometryRef& ref, const RefSite& site) {
        const std::size_t at = ordinal++;
        auto known = std::find_if(sites_.begin(), sites_.end(), [&](const Site& s) { return s.ordinal == at; });
        if (known == sites_.end()) {
            auto to = read_as(document, outcomes, ref, site);
            if (!to || *to == ref) return;
            sites_.push_back(Site{at, holder_of(site), ref, *to});
            const bool same = reads_same(outcomes, ref, *to, site);
            ref = *to;
            if (!same) {
                stale.push_back(site);
                changed = true;
            }
            return;
        }
        auto to = read_as(document, outcomes, known->original, site);
        const GeometryRef next = to ? *to : known->original;
        if (!(next == ref) && !reads_same(outcomes, ref, next, site)) {
            stale.push_back(site);
            changed = true;
        }
        ref = next;
        known->current = next;
    });
    for (const RefSite& site : stale) invalidate_holder(document, site);
    return changed;
}

void ReferenceHandover::restore(Document& document) {
    if (sites_.empty()) return;
    std::size_t ordinal = 0;
    walk_references(document, {}, [&](GeometryRef& ref, const RefSite&) {
        const std::size_t at = ordinal++;
        auto known = std::find_if(sites_.begin(), sites_.end(), [&](const Site& s) { return s.ordinal == at; });
        if (known == sites_.end()) return;
        ref = known->original;
    });
    sites_.clear();
}

}  // namespace cad
