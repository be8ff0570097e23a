/*
 * Walks the geometry references held by a document's features and sketch planes and fills in their
 * missing origins. One walker reaches the references by field name and type and hands each to a
 * callback in place; the other functions are callbacks on that walk. Filling runs in two passes,
 * search then write, and leaves a list of before and after values. That list can then be replayed
 * on another document whose references still equal the before values.
 */
#include "document/rebuild_follow.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <utility>

#include "cad_core/variant.h"
#include "document/history.h"
#include "document/reference_origin.h"

namespace cad {

namespace {

// Every reference a value holds, found by its type: the kinds' fields are reached by name below,
// and a field of any other type holds none.
class Walker {
public:
    // Keeps the callback by reference, so it must outlive the walker; the callers below use a
    // temporary walker within one statement.
    Walker(ReferenceHolder holder, const std::function<void(const ReferenceHolder&, GeometryRef&)>& visit)
        : holder_(std::move(holder)), visit_(visit) {}

    void walk(GeometryRef& ref) { visit_(holder_, ref); }
    void walk(std::vector<GeometryRef>& refs) {
        for (GeometryRef& ref : refs) walk(ref);
    }
    // This overload and the Box one are more specialised than the catch-all, so overload
    // resolution prefers them; an empty optional is skipped.
    template <class T>
    void walk(std::optional<T>& value) {
        if (value) walk(*value);
    }
    template <class T>
    void walk(Box<T>& value) {
        walk(*value);
    }
    // Takes what no other overload matches, so a new type that carries references compiles without
    // an overload of its own, and its references are silently passed over.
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
    // An offset's base is itself a plane and leads back here, so an offset of an offset of a face
    // visits the one face reference. A datum is not followed: its plane belongs to another
    // feature's definition and is visited with that feature as holder.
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

    // Each test asks at compile time whether the kind has a field of that name, so one lambda
    // serves all kinds and the field's type then picks the overload. A reference field under a
    // name not listed here is not visited: a new kind with such a field needs a line added.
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

}  // namespace

// Goes through the features in history order, then the sketches, with a new walker for each so
// that the callback learns who holds the reference. The callback may change a reference in place
// but must not add or remove features or sketches, since both containers are being iterated.
void for_each_geometry_ref(Document& document, const std::function<void(const ReferenceHolder&, GeometryRef&)>& visit) {
    for (FeatureNode& node : document.features) Walker(node.id, visit).walk(node.def);
    for (auto& [id, sketch] : document.sketches) Walker(id, visit).walk(sketch.plane);
}

void keep_reference_origins(Document& document, const FeatureOutcomes& outcomes,
                            std::vector<FollowedReference>& followed) {
    // The caller's list may already hold entries. With 3 there and 2 origins found, the bend pass
    // below starts at index 3 and sees only the 2 new ones.
    const std::size_t first_new = followed.size();
    // Read on the document as it stands, then written: an origin found for one reference must not
    // change what the next one's owner reads.
    std::vector<std::pair<GeometryRef*, FollowedReference>> found;
    // The pointers collected here stay valid because nothing is added to or removed from the
    // document before they are written through.
    for_each_geometry_ref(document, [&](const ReferenceHolder& holder, GeometryRef& ref) {
        if (ref.origin) return;
        auto origin = element_origin(document, outcomes, ref);
        // A reference whose origin is not found stays as it is and is not recorded, so a later
        // call tries it again.
        if (!origin) return;
        GeometryRef after = ref;
        after.origin = *origin;
        found.push_back({&ref, FollowedReference{.holder = holder, .before = ref, .after = std::move(after)}});
    });
    for (auto& [ref, entry] : found) {
        *ref = entry.after;
        followed.push_back(std::move(entry));
    }
    // A bend record holds a copy of its feature's edge reference, written when the feature was
    // built: it keeps the same origin.
    for (const FollowedReference& entry : std::span(followed).subspan(first_new)) {
        const auto* feature = std::get_if<FeatureId>(&entry.holder);
        if (feature == nullptr) continue;
        for (BendRecord& bend : document.bends)
            if (bend.feature == *feature && bend.edge_ref == entry.before) bend.edge_ref = entry.after;
    }
}

void apply_followed_references(Document& document, std::span<const FollowedReference> followed) {
    if (followed.empty()) return;
    for (const FollowedReference& entry : followed) {
        bool done = false;
        for_each_geometry_ref(document, [&](const ReferenceHolder& holder, GeometryRef& ref) {
            // Each entry stands for one reference, so only the first match in its holder is
            // changed. The walk cannot be stopped early, and `done` makes its remaining calls
            // return at once. An entry without a match changes nothing.
            if (done || holder != entry.holder || !(ref == entry.before)) return;
            ref = entry.after;
            done = true;
        });
    }
}

}  // namespace cad
