#include "document/reference_takeover.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <variant>

#include "document/feature_deps.h"
#include "document/history.h"
#include "document/rebuild_follow.h"
#include "document/rebuild_plan.h"
#include "document/reference_origin.h"
#include "document/suppressed_references.h"
#include "geometry/reference_resolve.h"

namespace cad {

namespace {

using RefVisit = std::function<void(GeometryRef&)>;

// The face, edge and vertex references of a plane tree, bases first; planes below the deepest
// level the walks follow hold nothing.
void plane_geometry_refs(PlaneRef& plane, const RefVisit& visit, std::size_t level) {
    if (level > kPlaneRefMaxLevel) return;
    const auto point = [&](ModelPointRef& p) {
        if (auto* v = std::get_if<point_ref::Vertex>(&p)) visit(v->value);
    };
    auto& v = plane.as_variant();
    if (auto* face = std::get_if<plane_ref::Face>(&v)) {
        visit(face->value);
    } else if (auto* offset = std::get_if<plane_ref::Offset>(&v)) {
        plane_geometry_refs(*offset->base, visit, level + 1);
    } else if (auto* angle = std::get_if<plane_ref::AtAngle>(&v)) {
        plane_geometry_refs(*angle->base, visit, level + 1);
        if (auto* edge = std::get_if<line_ref::Edge>(&angle->axis)) visit(edge->value);
    } else if (auto* three = std::get_if<plane_ref::ThreePoint>(&v)) {
        point(three->first);
        point(three->second);
        point(three->third);
    } else if (auto* mid = std::get_if<plane_ref::MidPlane>(&v)) {
        plane_geometry_refs(*mid->first, visit, level + 1);
        plane_geometry_refs(*mid->second, visit, level + 1);
    } else if (auto* parallel = std::get_if<plane_ref::ParallelAtPoint>(&v)) {
        plane_geometry_refs(*parallel->base, visit, level + 1);
        point(parallel->point);
    }
}

}  // namespace

void walk_references(Document& document, const std::unordered_set<FeatureId>& skipped,
                     const std::function<void(GeometryRef&, const RefSite&)>& visit) {
    std::unordered_set<const GeometryRef*> met;
    const auto once = [&](GeometryRef& ref, const RefSite& site) {
        if (met.insert(&ref).second) visit(ref, site);
    };
    for_each_geometry_ref(document, [&](const ReferenceHolder& holder, GeometryRef& ref) {
        if (const auto* feature = std::get_if<FeatureId>(&holder)) {
            if (!skipped.contains(*feature)) once(ref, RefSite{*feature, std::nullopt});
        } else {
            once(ref, RefSite{std::nullopt, std::get<SketchId>(holder)});
        }
    });
    for (FeatureNode& node : document.features) {
        if (skipped.contains(node.id)) continue;
        const RefSite site{node.id, std::nullopt};
        const RefVisit at = [&](GeometryRef& ref) { once(ref, site); };
        edit_each_plane_ref(node.def, [&](PlaneRef& plane) { plane_geometry_refs(plane, at, 0); });
    }
    for (auto& [id, node] : document.sketches) {
        const RefSite site{std::nullopt, id};
        for (auto& [entity, source] : node.sketch.projected_sources) once(source, site);
    }
}

namespace {

bool rolled_back(const Document& document, std::size_t position) {
    return document.rollback_index && position >= *document.rollback_index;
}

// The element kind agrees: a plane stays a plane, a circle a circle.
bool same_kind(const TopologyDescription& a, std::uint32_t i, const TopologyDescription& b, std::uint32_t j,
               TopoKind kind) {
    switch (kind) {
        case TopoKind::Face: return a.faces[i].surface == b.faces[j].surface;
        case TopoKind::Edge: return a.edges[i].curve == b.edges[j].curve;
        case TopoKind::Vertex: return true;
    }
    return false;
}

}  // namespace

std::optional<GeometryRef> earlier_holder(const Document& document, const FeatureOutcomes& outcomes,
                                          const std::unordered_set<FeatureId>& deleted, const GeometryRef& ref) {
    const auto position = feature_position(document, ref.owning_feature);
    if (!position) return std::nullopt;
    // Where the element came from tells where it is in the state before the deleted feature.
    if (auto state = follow_origin(document, outcomes, ref, *position, deleted)) return reference_at(ref, *state);
    const auto own = outcomes.find(ref.owning_feature);
    // A feature that was suppressed or failed has no result to find the element in: the
    // rebuild read the element, as picked, in the state before it, and so does its deletion.
    if (own == outcomes.end() || !own->second.topology) return holder_before(document, outcomes, deleted, ref);
    if (!own->second.body_id) return std::nullopt;
    const TopologyDescription& mine = *own->second.topology;
    const auto index = resolve_geometry_ref(ref, mine);
    if (!index) return std::nullopt;
    const auto hint = topology_hint(mine, ref.kind, *index);
    if (!hint) return std::nullopt;

    // The body as the deleted feature received it: the nearest earlier state of the same body.
    for (std::size_t k = *position; k-- > 0;) {
        const FeatureNode& earlier = document.features[k];
        if (deleted.contains(earlier.id) || earlier.suppressed || rolled_back(document, k)) continue;
        const auto it = outcomes.find(earlier.id);
        if (it == outcomes.end() || !it->second.topology || it->second.body_id != own->second.body_id) continue;
        const TopologyDescription& theirs = *it->second.topology;
        const GeometryRef there{.owning_feature = earlier.id, .kind = ref.kind, .hint = *hint};
        const auto found = resolve_geometry_ref(there, theirs);
        if (!found) return std::nullopt;
        const auto found_hint = topology_hint(theirs, ref.kind, *found);
        if (!found_hint) return std::nullopt;
        // The same element both ways: what the earlier result holds there is what the deleted
        // feature's result holds here. An element the deleted feature made has no such partner.
        const GeometryRef back{.owning_feature = ref.owning_feature, .kind = ref.kind, .hint = *found_hint};
        if (resolve_geometry_ref(back, mine) != index || !same_kind(mine, *index, theirs, *found, ref.kind))
            return std::nullopt;
        return GeometryRef{.owning_feature = earlier.id, .kind = ref.kind, .hint = *found_hint, .origin = ref.origin};
    }
    return std::nullopt;
}

std::vector<ReferenceTakeover> reference_takeovers(const Document& document, const FeatureOutcomes& outcomes,
                                                   const std::unordered_set<FeatureId>& deleted) {
    std::vector<ReferenceTakeover> out;
    if (deleted.empty() || outcomes.empty()) return out;
    std::vector<GeometryRef> dangling;
    const auto seen = [](const auto& list, const GeometryRef& ref, auto project) {
        return std::ranges::any_of(list, [&](const auto& x) { return project(x) == ref; });
    };
    // The walk only reads here: the visitor changes nothing, so the document stays as it was.
    walk_references(const_cast<Document&>(document), deleted, [&](GeometryRef& ref, const RefSite&) {
        if (!deleted.contains(ref.owning_feature)) return;
        if (seen(out, ref, [](const ReferenceTakeover& t) { return t.from; })) return;
        if (seen(dangling, ref, [](const GeometryRef& g) { return g; })) return;
        // Deleted features in between are passed over: the holder is a feature that stays.
        std::optional<GeometryRef> to = earlier_holder(document, outcomes, deleted, ref);
        if (to) out.push_back({ref, *to});
        else dangling.push_back(ref);
    });
    return out;
}

std::vector<FeatureId> features_failing_after_deletion(const Document& document, const FeatureOutcomes& outcomes,
                                                       const std::unordered_set<FeatureId>& deleted,
                                                       std::unordered_set<FeatureId> failing) {
    // References are read where the rebuild would read them: on a copy, re-pointed feature by
    // feature in history order, once the failures before each are known.
    Document probe = document;
    std::unordered_map<FeatureId, std::vector<GeometryRef*>> held_by_feature;
    std::unordered_map<SketchId, std::vector<GeometryRef*>> held_by_sketch;
    walk_references(probe, {}, [&](GeometryRef& ref, const RefSite& site) {
        if (site.feature) held_by_feature[*site.feature].push_back(&ref);
        if (site.sketch) held_by_sketch[*site.sketch].push_back(&ref);
    });
    std::unordered_set<FeatureId> gone = deleted;
    gone.insert(failing.begin(), failing.end());
    const auto depends_on_gone = [&](const FeatureNode& node) {
        return std::ranges::any_of(feature_dependencies(probe, node),
                                   [&](const FeatureId& id) { return id != node.id && gone.contains(id); });
    };
    const auto pass_over = [&](const std::vector<GeometryRef*>& refs) {
        for (GeometryRef* ref : refs) {
            if (deleted.contains(ref->owning_feature) || !gone.contains(ref->owning_feature)) continue;
            if (auto to = holder_before(probe, outcomes, gone, *ref)) *ref = *to;
        }
    };

    std::vector<FeatureId> out;
    for (const FeatureNode& node : probe.features) {
        if (deleted.contains(node.id)) continue;
        if (!failing.contains(node.id)) {
            if (auto it = held_by_feature.find(node.id); it != held_by_feature.end()) pass_over(it->second);
            for (const SketchId& sketch : feature_sketch_ids(node.def)) {
                if (auto it = held_by_sketch.find(sketch); it != held_by_sketch.end()) pass_over(it->second);
            }
            if (!depends_on_gone(node)) continue;
            failing.insert(node.id);
            gone.insert(node.id);
        }
        out.push_back(node.id);
    }
    return out;
}

void apply_reference_takeovers(Document& document, std::span<const ReferenceTakeover> takeovers) {
    if (takeovers.empty()) return;
    std::vector<FeatureId> changed_features;
    std::vector<SketchId> changed_sketches;
    walk_references(document, {}, [&](GeometryRef& ref, const RefSite& site) {
        const auto it = std::ranges::find(takeovers, ref, &ReferenceTakeover::from);
        if (it == takeovers.end()) return;
        ref = it->to;
        if (site.feature) changed_features.push_back(*site.feature);
        if (site.sketch) changed_sketches.push_back(*site.sketch);
    });
    for (const FeatureId& id : changed_features) invalidate_features_from(document, id);
    for (const SketchId& id : changed_sketches) invalidate_features_using_sketch(document, id);
}

}  // namespace cad
