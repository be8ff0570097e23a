#include "document/rebuild_follow.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <utility>

#include "cad_core/variant.h"
#include "document/history.h"
#include "geometry/reference_resolve.h"

namespace cad {

namespace {

// Every reference a value holds, found by its type: the kinds' fields are reached by name below,
// and a field of any other type holds none.
class Walker {
public:
    Walker(ReferenceHolder holder, const std::function<void(const ReferenceHolder&, GeometryRef&)>& visit)
        : holder_(std::move(holder)), visit_(visit) {}

    void walk(GeometryRef& ref) { visit_(holder_, ref); }
    void walk(std::vector<GeometryRef>& refs) {
        for (GeometryRef& ref : refs) walk(ref);
    }
    template <class T>
    void walk(std::optional<T>& value) {
        if (value) walk(*value);
    }
    template <class T>
    void walk(Box<T>& value) {
        walk(*value);
    }
    template <class T>
    void walk(T&) {}

    void walk(LineRef& line) {
        if (auto* edge = std::get_if<line_ref::Edge>(&line)) walk(edge->value);
    }
    void walk(ModelPointRef& point) {
        if (auto* vertex = std::get_if<point_ref::Vertex>(&point)) walk(vertex->value);
    }
    void walk(AxisPoint& point) {
        if (auto* vertex = std::get_if<axis_point::Vertex>(&point)) walk(vertex->value);
    }
    void walk(AxisSource& source) {
        std::visit(Overloaded{[&](axis_source::TwoPoints& s) {
                                  walk(s.a);
                                  walk(s.b);
                              },
                              [&](axis_source::Edge& s) { walk(s.value); },
                              [&](axis_source::CylindricalFace& s) { walk(s.value); },
                              [&](axis_source::TwoPlanes& s) {
                                  walk(s.first);
                                  walk(s.second);
                              }},
                   source);
    }
    void walk(ReferencePointSource& source) {
        std::visit(Overloaded{[&](reference_point_source::ArcCenter& s) { walk(s.value); },
                              [&](reference_point_source::FaceCenter& s) { walk(s.value); },
                              [&](reference_point_source::Intersection& s) {
                                  walk(s.first);
                                  walk(s.second);
                              },
                              [&](reference_point_source::Projection& s) {
                                  walk(s.point);
                                  walk(s.plane);
                              },
                              [&](reference_point_source::AlongCurve& s) { walk(s.curve); },
                              [&](reference_point_source::Offset& s) { walk(s.point); }},
                   source);
    }
    void walk(CoordinateSystemDef& system) {
        walk(system.origin);
        walk(system.x_axis);
        walk(system.y_direction);
    }
    void walk(ExtrudeEnd& end) {
        if (auto* e = std::get_if<extrude_end::UpToFace>(&end)) walk(e->value);
        if (auto* e = std::get_if<extrude_end::UpToVertex>(&end)) walk(e->value);
        if (auto* e = std::get_if<extrude_end::OffsetFromSurface>(&end)) walk(e->face);
    }
    void walk(PlaneRef& plane) {
        std::visit(Overloaded{[&](plane_ref::Face& p) { walk(p.value); }, [&](plane_ref::Offset& p) { walk(p.base); },
                              [&](plane_ref::AtAngle& p) {
                                  walk(p.base);
                                  walk(p.axis);
                              },
                              [&](plane_ref::ThreePoint& p) {
                                  walk(p.first);
                                  walk(p.second);
                                  walk(p.third);
                              },
                              [&](plane_ref::MidPlane& p) {
                                  walk(p.first);
                                  walk(p.second);
                              },
                              [&](plane_ref::ParallelAtPoint& p) {
                                  walk(p.base);
                                  walk(p.point);
                              },
                              [](plane_ref::Reference&) {}, [](plane_ref::Datum&) {}},
                   plane.as_variant());
    }

    void walk(FeatureDef& def) {
        std::visit(
            [&](auto& k) {
                if constexpr (requires { k.edge; }) walk(k.edge);
                if constexpr (requires { k.edges; }) walk(k.edges);
                if constexpr (requires { k.face; }) walk(k.face);
                if constexpr (requires { k.faces; }) walk(k.faces);
                if constexpr (requires { k.face_set1; }) walk(k.face_set1);
                if constexpr (requires { k.face_set2; }) walk(k.face_set2);
                if constexpr (requires { k.side_face1; }) walk(k.side_face1);
                if constexpr (requires { k.center_face; }) walk(k.center_face);
                if constexpr (requires { k.side_face2; }) walk(k.side_face2);
                if constexpr (requires { k.fixed_face; }) walk(k.fixed_face);
                if constexpr (requires { k.bend_edges; }) walk(k.bend_edges);
                if constexpr (requires { k.rip_edges; }) walk(k.rip_edges);
                if constexpr (requires { k.plane_face; }) walk(k.plane_face);
                if constexpr (requires { k.plane; }) walk(k.plane);
                if constexpr (requires { k.neutral_plane; }) walk(k.neutral_plane);
                if constexpr (requires { k.end; }) walk(k.end);
                if constexpr (requires { k.end_2; }) walk(k.end_2);
                if constexpr (requires { k.source; }) walk(k.source);
                if constexpr (requires { k.system; }) walk(k.system);
            },
            static_cast<FeatureDefVariant&>(def));
    }

private:
    ReferenceHolder holder_;
    const std::function<void(const ReferenceHolder&, GeometryRef&)>& visit_;
};

// The element `index` of the description as a hint, the way a pick records it; a line edge's
// direction keeps the sense of a recorded one (a bend's, a line reference's).
std::optional<TopoHint> hint_now(const TopologyDescription& topology, const GeometryRef& ref, std::uint32_t index) {
    auto hint = topology_hint(topology, ref.kind, index);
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
    return hint;
}

// Whether the hint is the element `index` of the description, as a pick of it would record it.
bool describes(const TopologyDescription& topology, const GeometryRef& ref, std::uint32_t index) {
    constexpr double kSame = 1e-6;
    switch (ref.kind) {
        case TopoKind::Face: {
            const FaceInfo& f = topology.faces[index];
            return reference_score(ref.hint, f.centroid, f.normal, f.area) < kSame;
        }
        case TopoKind::Edge: {
            const EdgeInfo& e = topology.edges[index];
            return reference_score(ref.hint, e.midpoint, std::nullopt, e.length) < kSame;
        }
        case TopoKind::Vertex: return reference_score(ref.hint, topology.vertices[index], std::nullopt, 0) < kSame;
    }
    return false;
}

bool planar_faces_agree(const FaceInfo& a, const FaceInfo& b) {
    if (a.surface != SurfaceKind::Plane) return true;
    // A side that tilts as a sketch point moves is still the same side; one that turns over is not.
    return dot(a.normal, b.normal) > 0.5;
}

void mark_holder(Document& document, const ReferenceHolder& holder) {
    if (const auto* feature = std::get_if<FeatureId>(&holder)) {
        invalidate_features_from(document, *feature);
    } else {
        invalidate_features_using_sketch(document, std::get<SketchId>(holder));
    }
}

}  // namespace

void for_each_geometry_ref(Document& document, const std::function<void(const ReferenceHolder&, GeometryRef&)>& visit) {
    for (FeatureNode& node : document.features) Walker(node.id, visit).walk(node.def);
    for (auto& [id, sketch] : document.sketches) Walker(id, visit).walk(sketch.plane);
}

bool same_structure(const TopologyDescription& a, const TopologyDescription& b) {
    if (a.faces.size() != b.faces.size() || a.edges.size() != b.edges.size() ||
        a.vertices.size() != b.vertices.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.faces.size(); ++i) {
        const FaceInfo& f = a.faces[i];
        const FaceInfo& g = b.faces[i];
        if (f.surface != g.surface || f.edges != g.edges || !planar_faces_agree(f, g)) return false;
    }
    for (std::size_t i = 0; i < a.edges.size(); ++i) {
        const EdgeInfo& e = a.edges[i];
        const EdgeInfo& g = b.edges[i];
        if (e.curve != g.curve || e.edge_class != g.edge_class || e.vertices != g.vertices || e.faces != g.faces)
            return false;
    }
    return true;
}

namespace {

// The feature before position `at` whose result the feature at `at` received: the nearest earlier
// active one on the same body.
std::optional<FeatureId> input_of(const Document& document, const FeatureOutcomes& outcomes, const FeatureId& owner,
                                  const BodyId& body) {
    const auto at = feature_position(document, owner);
    if (!at) return std::nullopt;
    for (std::size_t k = *at; k-- > 0;) {
        const FeatureNode& earlier = document.features[k];
        if (earlier.suppressed || (document.rollback_index && k >= *document.rollback_index)) continue;
        const auto it = outcomes.find(earlier.id);
        if (it != outcomes.end() && it->second.body_id == body) return earlier.id;
    }
    return std::nullopt;
}

// The element `index` of the owner's old result, found again through the owner's histories: the
// one element of its input it came from, when the input kept its structure, and what the owner
// makes of that element now. Unknown where a history is missing or the element came from no
// single input element (the owner made it).
ElementAgain through_input(const ShapeHistory* before, const TopologyDescription* input_before, const ShapeHistory* now,
                           const TopologyDescription* input_now, const TopologyDescription& current,
                           const GeometryRef& ref, std::uint32_t index) {
    constexpr ElementAgain unknown{};
    if (!before || !now || !input_before || !input_now || ref.kind == TopoKind::Vertex) return unknown;
    if (!same_structure(*input_before, *input_now)) return unknown;
    const IndexListMap& map = ref.kind == TopoKind::Face ? before->faces : before->edges;
    std::optional<std::uint32_t> from;
    for (const auto& [key, list] : map) {
        if (std::find(list.begin(), list.end(), index) == list.end()) continue;
        if (from) return unknown;
        from = key;
    }
    if (!from) return unknown;
    const auto mapped = mapped_indices(*now, ref.kind, *from);
    if (!mapped) return unknown;
    if (mapped->empty()) return ElementAgain{ElementAgain::Kind::Gone, index};
    std::vector<std::uint32_t> pieces = *mapped;
    std::sort(pieces.begin(), pieces.end());
    const auto found = resolve_element_ref(ref, current, pieces);
    if (!found) return unknown;
    return ElementAgain{ElementAgain::Kind::Found, *found};
}

}  // namespace

ReferenceFollower::ReferenceFollower(Document& document, const RebuildState& state) {
    if (state.outcomes.empty() || document.features_to_rebuild.empty()) return;
    for_each_geometry_ref(document, [&](const ReferenceHolder&, GeometryRef& ref) {
        const FeatureId& owner = ref.owning_feature;
        if (before_.contains(owner) || !document.features_to_rebuild.contains(owner)) return;
        const auto it = state.outcomes.find(owner);
        if (it == state.outcomes.end() || !it->second.body) return;
        // Described now, while the shape it describes is still alive.
        auto described = it->second.topology.shared();
        if (!described) return;
        Before before{
            .topology = std::move(described), .history = it->second.history, .input = {}, .input_topology = {}};
        if (it->second.body_id) {
            before.input = input_of(document, state.outcomes, owner, *it->second.body_id);
            if (before.input) before.input_topology = state.outcomes.at(*before.input).topology.shared();
        }
        before_.emplace(owner, std::move(before));
    });
}

bool ReferenceFollower::follow(Document& document, const FeatureOutcomes& outcomes,
                               std::vector<FollowedReference>& followed) {
    if (before_.empty()) return false;
    // The owners rebuilt into a new description, with it, whether its elements are still the old
    // ones joined the same way, and their history and input as they are now.
    struct Rebuilt {
        std::shared_ptr<const TopologyDescription> now;
        bool same = false;
        const ShapeHistory* history = nullptr;
        std::shared_ptr<const TopologyDescription> input;
    };
    std::unordered_map<FeatureId, Rebuilt> now;
    for (const auto& [owner, old] : before_) {
        const auto it = outcomes.find(owner);
        if (it == outcomes.end() || !it->second.body) continue;
        auto described = it->second.topology.shared();
        if (!described || described == old.topology) continue;
        const bool same = same_structure(*old.topology, *described);
        Rebuilt rebuilt{std::move(described), same, it->second.history ? &*it->second.history : nullptr, nullptr};
        if (old.input) {
            if (const auto input = outcomes.find(*old.input); input != outcomes.end())
                rebuilt.input = input->second.topology.shared();
        }
        now.emplace(owner, std::move(rebuilt));
    }
    if (now.empty()) return false;

    std::vector<ReferenceHolder> moved;
    const std::size_t first_new = followed.size();
    for_each_geometry_ref(document, [&](const ReferenceHolder& holder, GeometryRef& ref) {
        const auto it = now.find(ref.owning_feature);
        if (it == now.end()) return;
        const Before& before = before_.at(ref.owning_feature);
        const TopologyDescription& old = *before.topology;
        const TopologyDescription& current = *it->second.now;
        const auto index = resolve_geometry_ref(ref, old);
        // Only a hint made from the owner's description before this rebuild is followed: one
        // from another description (a part whose edit was undone after the rebuild that moved
        // its hints) already names its element as it is now, or nothing better is known of it.
        if (!index || !(describes(old, ref, *index))) return;
        // The holder was built on the hint as it was: on another element than its own, or on
        // none where a feature that acts on the element found nothing on the element's carrier
        // (a face that moved), it builds again. A sketch's plane reads the hint the plain way.
        const bool feature_holder = std::holds_alternative<FeatureId>(holder);
        const auto named_another = [&](std::uint32_t there) {
            return resolve_geometry_ref(ref, current) != there ||
                   (feature_holder && resolve_element_ref(ref, current) != there);
        };
        // The same structure keeps every element at its index. Another one (a revolve turned
        // less than a full turn, a cut that splits a side) keeps the elements still on their
        // line, circle or plane. An element that is gone keeps its hint, and fails what acts on
        // it; one found again is named as it is now, so that the next edit follows it from there.
        std::uint32_t there = *index;
        if (!it->second.same) {
            ElementAgain again = through_input(before.history ? &*before.history : nullptr, before.input_topology.get(),
                                               it->second.history, it->second.input.get(), current, ref, *index);
            if (again.kind == ElementAgain::Kind::Unknown) again = find_element_again(old, *index, current, ref);
            if (again.kind != ElementAgain::Kind::Found) return;
            there = again.index;
        }
        const auto hint = hint_now(current, ref, there);
        if (!hint || *hint == ref.hint) return;
        const bool rebuild_holder = named_another(there);
        GeometryRef after = ref;
        after.hint = *hint;
        followed.push_back(FollowedReference{.holder = holder, .before = ref, .after = after});
        ref = std::move(after);
        if (rebuild_holder) moved.push_back(holder);
    });
    // A bend record holds a copy of its feature's edge reference, written when the feature was
    // built: it follows with it, or the flat pattern would look for the edge where it used to be.
    for (const FollowedReference& entry : std::span(followed).subspan(first_new)) {
        const auto* feature = std::get_if<FeatureId>(&entry.holder);
        if (feature == nullptr) continue;
        for (BendRecord& bend : document.bends)
            if (bend.feature == *feature && bend.edge_ref == entry.before) bend.edge_ref = entry.after;
    }
    // The descriptions the hints now match are the ones a later pass starts from.
    for (auto& [owner, rebuilt] : now) {
        Before& before = before_.at(owner);
        before.topology = std::move(rebuilt.now);
        const auto it = outcomes.find(owner);
        before.history = it->second.history;
        before.input_topology = std::move(rebuilt.input);
    }
    for (const ReferenceHolder& holder : moved) mark_holder(document, holder);
    return !moved.empty();
}

void apply_followed_references(Document& document, std::span<const FollowedReference> followed) {
    if (followed.empty()) return;
    for (const FollowedReference& entry : followed) {
        bool done = false;
        for_each_geometry_ref(document, [&](const ReferenceHolder& holder, GeometryRef& ref) {
            if (done || holder != entry.holder || !(ref == entry.before)) return;
            ref = entry.after;
            done = true;
        });
    }
}

}  // namespace cad
