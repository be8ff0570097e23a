#include "document/suppressed_references.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_set>

#include "document/history.h"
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

bool any_passes_on_only(const Document& document) {
    return std::any_of(document.features.begin(), document.features.end(), passes_on_only);
}

}  // namespace

std::optional<GeometryRef> holder_before(const Document& document, const FeatureOutcomes& outcomes,
                                         const std::unordered_set<FeatureId>& skipped, const GeometryRef& ref) {
    const auto position = feature_position(document, ref.owning_feature);
    if (!position) return std::nullopt;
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
        return GeometryRef{.owning_feature = earlier.id, .kind = ref.kind, .hint = *hint};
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
    if (!any_passes_on_only(document)) return;
    // The holders were built on these outcomes: nothing needs building again for them. A
    // feature that failed before is taken to fail again; the pass that builds it tells.
    std::size_t ordinal = 0;
    walk_references(document, {}, [&](GeometryRef& ref, const RefSite& site) {
        const std::size_t at = ordinal++;
        auto to = passed_on_holder(document, outcomes, ref);
        if (!to) return;
        sites_.push_back(Site{at, holder_of(site), ref, ref, *to, {ref, *to}});
        ref = *to;
    });
}

bool ReferenceHandover::update(Document& document, const FeatureOutcomes& outcomes) {
    if (sites_.empty() && !any_passes_on_only(document)) return false;
    bool changed = false;
    std::vector<RefSite> stale;
    std::size_t ordinal = 0;
    walk_references(document, {}, [&](GeometryRef& ref, const RefSite& site) {
        const std::size_t at = ordinal++;
        auto known = std::find_if(sites_.begin(), sites_.end(), [&](const Site& s) { return s.ordinal == at; });
        if (known == sites_.end()) {
            auto to = passed_on_holder(document, outcomes, ref);
            if (!to) return;
            sites_.push_back(Site{at, holder_of(site), ref, ref, *to, {ref, *to}});
            ref = *to;
            stale.push_back(site);
            changed = true;
            return;
        }
        // A hint the follower moved is the element as it is now, the passed-over owner's included.
        if (!(ref == known->current)) known->original.hint = ref.hint;
        auto to = passed_on_holder(document, outcomes, known->original);
        const GeometryRef next = to ? *to : known->original;
        if (!(next == ref)) {
            stale.push_back(site);
            changed = true;
        }
        ref = next;
        known->current = next;
        known->held.push_back(next);
    });
    for (const RefSite& site : stale) invalidate_holder(document, site);
    return changed;
}

void ReferenceHandover::restore(Document& document, std::vector<FollowedReference>& followed) {
    if (sites_.empty()) return;
    std::size_t ordinal = 0;
    walk_references(document, {}, [&](GeometryRef& ref, const RefSite&) {
        const std::size_t at = ordinal++;
        auto known = std::find_if(sites_.begin(), sites_.end(), [&](const Site& s) { return s.ordinal == at; });
        if (known == sites_.end()) return;
        if (!(ref == known->current)) known->original.hint = ref.hint;
        known->held.push_back(ref);
        ref = known->original;
    });
    // The follower saw the handed-over references; the document holds those naming their owners.
    std::erase_if(followed, [&](const FollowedReference& entry) {
        return std::any_of(sites_.begin(), sites_.end(), [&](const Site& s) {
            return s.holder == entry.holder && std::find(s.held.begin(), s.held.end(), entry.before) != s.held.end();
        });
    });
    for (const Site& s : sites_) {
        if (!(s.original == s.first)) followed.push_back({s.holder, s.first, s.original});
    }
    sites_.clear();
}

}  // namespace cad
