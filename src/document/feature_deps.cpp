#include "document/feature_deps.h"

#include <algorithm>
#include <type_traits>
#include <utility>

#include "cad_core/variant.h"

namespace cad {

namespace {

FeatureId as_feature_id(const BodyId& id) { return FeatureId(id.bytes()); }

template <class Id>
void push_unique(std::vector<Id>& out, const Id& id) {
    if (std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
}

FeatureId line_ref_id(const LineRef& line) {
    return std::visit(Overloaded{[](const line_ref::Edge& e) { return e.value.owning_feature; },
                                 [](const line_ref::ReferenceAxis& a) { return a.value; }},
                      line);
}

std::optional<FeatureId> point_ref_id(const ModelPointRef& point) {
    return std::visit(
        Overloaded{[](const point_ref::SketchPoint&) -> std::optional<FeatureId> { return std::nullopt; },
                   [](const point_ref::Vertex& v) -> std::optional<FeatureId> { return v.value.owning_feature; },
                   [](const point_ref::ReferencePoint& p) -> std::optional<FeatureId> { return p.value; }},
        point);
}

std::optional<FeatureId> end_ref_owner(const ExtrudeEnd& end) {
    if (const auto* e = std::get_if<extrude_end::UpToFace>(&end)) return e->value.owning_feature;
    if (const auto* e = std::get_if<extrude_end::UpToVertex>(&end)) return e->value.owning_feature;
    if (const auto* e = std::get_if<extrude_end::OffsetFromSurface>(&end)) return e->face.owning_feature;
    return std::nullopt;
}

bool uses_datum_at(const PlaneRef& plane, std::size_t level) {
    const PlaneRef* current = &plane;
    for (;; ++level) {
        if (level > kPlaneRefMaxLevel) return false;
        const auto& v = current->as_variant();
        if (std::holds_alternative<plane_ref::Datum>(v)) return true;
        if (const auto* o = std::get_if<plane_ref::Offset>(&v)) {
            current = &*o->base;
        } else if (const auto* a = std::get_if<plane_ref::AtAngle>(&v)) {
            current = &*a->base;
        } else if (const auto* p = std::get_if<plane_ref::ParallelAtPoint>(&v)) {
            current = &*p->base;
        } else if (const auto* m = std::get_if<plane_ref::MidPlane>(&v)) {
            if (uses_datum_at(*m->first, level + 1)) return true;
            current = &*m->second;
        } else {
            return false;
        }
    }
}

}  // namespace

void collect_plane_ref_ids(const PlaneRef& plane, std::vector<FeatureId>& out, std::size_t level) {
    const PlaneRef* current = &plane;
    for (;; ++level) {
        if (level > kPlaneRefMaxLevel) return;
        const auto& v = current->as_variant();
        if (const auto* f = std::get_if<plane_ref::Face>(&v)) {
            push_unique(out, f->value.owning_feature);
            return;
        }
        if (const auto* o = std::get_if<plane_ref::Offset>(&v)) {
            current = &*o->base;
            continue;
        }
        if (const auto* a = std::get_if<plane_ref::AtAngle>(&v)) {
            collect_plane_ref_ids(*a->base, out, level + 1);
            push_unique(out, line_ref_id(a->axis));
            return;
        }
        if (const auto* t = std::get_if<plane_ref::ThreePoint>(&v)) {
            for (const auto* point : {&t->first, &t->second, &t->third}) {
                if (auto id = point_ref_id(*point)) push_unique(out, *id);
            }
            return;
        }
        if (const auto* m = std::get_if<plane_ref::MidPlane>(&v)) {
            collect_plane_ref_ids(*m->first, out, level + 1);
            current = &*m->second;
            continue;
        }
        if (const auto* p = std::get_if<plane_ref::ParallelAtPoint>(&v)) {
            collect_plane_ref_ids(*p->base, out, level + 1);
            if (auto id = point_ref_id(p->point)) push_unique(out, *id);
            return;
        }
        if (const auto* d = std::get_if<plane_ref::Datum>(&v)) push_unique(out, d->value);
        return;
    }
}

std::vector<FeatureId> plane_ref_ids(const PlaneRef& plane) {
    std::vector<FeatureId> out;
    collect_plane_ref_ids(plane, out, 0);
    return out;
}

bool plane_ref_uses_datum(const PlaneRef& plane) { return uses_datum_at(plane, 0); }

bool plane_ref_is_constructed(const PlaneRef& plane) {
    const PlaneRef* current = &plane;
    for (std::size_t bases = 0; const auto* o = std::get_if<plane_ref::Offset>(&current->as_variant()); ++bases) {
        if (bases == kPlaneRefMaxLevel) return false;
        current = &*o->base;
    }
    const auto& v = current->as_variant();
    return std::holds_alternative<plane_ref::AtAngle>(v) || std::holds_alternative<plane_ref::ThreePoint>(v) ||
           std::holds_alternative<plane_ref::MidPlane>(v) || std::holds_alternative<plane_ref::ParallelAtPoint>(v);
}

const PlaneRef& plane_ref_root(const PlaneRef& plane) {
    const PlaneRef* current = &plane;
    while (const auto* o = std::get_if<plane_ref::Offset>(&current->as_variant())) current = &*o->base;
    return *current;
}

void visit_feature_reads(const FeatureDef& def, FeatureReads& reads) {
    const auto owners = [&](const std::vector<GeometryRef>& refs, Listing listing) {
        for (const auto& ref : refs) reads.id(ref.owning_feature, listing);
    };
    const auto bodies = [&](const std::vector<BodyId>& ids, Listing listing) {
        for (const auto& body : ids) reads.id(as_feature_id(body), listing);
    };
    const auto end = [&](const ExtrudeEnd& e) {
        if (auto id = end_ref_owner(e)) reads.id(*id, Listing::Each);
    };
    // A sketch point names its sketch, the other points the feature they belong to.
    const auto point = [&](const ModelPointRef& p, Listing listing) {
        if (const auto* s = std::get_if<point_ref::SketchPoint>(&p)) {
            reads.sketch(s->sketch, listing);
        } else if (auto id = point_ref_id(p)) {
            reads.id(*id, listing);
        }
    };
    std::visit(
        [&](const auto& k) {
            using K = std::decay_t<decltype(k)>;
            if constexpr (is_one_of<K, BaseFlange, SketchedJog, SketchedBend, Hole, SurfaceExtrude, SurfaceRevolve,
                                    Rib>) {
                reads.sketch(k.sketch, Listing::Each);
            } else if constexpr (is_one_of<K, EdgeFlange, Hem, Jog>) {
                reads.id(k.edge.owning_feature, Listing::Each);
            } else if constexpr (std::is_same_v<K, MiterFlange>) {
                owners(k.edges, Listing::NotRepeated);
            } else if constexpr (std::is_same_v<K, ConvertToSheetMetal>) {
                reads.id(k.fixed_face.owning_feature, Listing::Each);
                owners(k.bend_edges, Listing::Once);
            } else if constexpr (std::is_same_v<K, InsertBends>) {
                reads.id(k.fixed_face.owning_feature, Listing::Each);
                owners(k.rip_edges, Listing::Once);
            } else if constexpr (std::is_same_v<K, Rip>) {
                owners(k.edges, Listing::Once);
            } else if constexpr (is_one_of<K, ExtrudeBoss, ExtrudeCut>) {
                reads.sketch(k.sketch, Listing::Each);
                end(k.end);
                if (k.direction_2) end(k.end_2);
            } else if constexpr (std::is_same_v<K, Loft>) {
                for (const auto& sketch : k.sketches) reads.sketch(sketch, Listing::Each);
            } else if constexpr (std::is_same_v<K, Revolve>) {
                reads.sketch(k.sketch, Listing::Each);
                if (k.axis_ref) reads.id(*k.axis_ref, Listing::Each);
            } else if constexpr (std::is_same_v<K, Sweep>) {
                if (k.path_sketch) reads.sketch(*k.path_sketch, Listing::Each);
                reads.sketch(k.profile_sketch, Listing::Each);
                if (k.helix_path) reads.id(*k.helix_path, Listing::Unnamed);
            } else if constexpr (std::is_same_v<K, Weldment>) {
                reads.sketch(k.path_sketch, Listing::Each);
            } else if constexpr (is_one_of<K, Fillet, Chamfer>) {
                owners(k.edges, Listing::Each);
            } else if constexpr (std::is_same_v<K, FaceFillet>) {
                owners(k.face_set1, Listing::Each);
                owners(k.face_set2, Listing::Each);
            } else if constexpr (std::is_same_v<K, FullRoundFillet>) {
                for (const auto* face : {&k.side_face1, &k.center_face, &k.side_face2}) {
                    reads.id(face->owning_feature, Listing::Each);
                }
            } else if constexpr (is_one_of<K, MoveFace, Dome>) {
                reads.id(k.face.owning_feature, Listing::Unnamed);
            } else if constexpr (std::is_same_v<K, Draft>) {
                owners(k.faces, Listing::Each);
                if (k.neutral_plane) reads.plane(*k.neutral_plane, Listing::Once);
            } else if constexpr (std::is_same_v<K, Shell>) {
                owners(k.faces, Listing::Each);
            } else if constexpr (std::is_same_v<K, WrapFeature>) {
                reads.sketch(k.sketch, Listing::Each);
                reads.id(k.face.owning_feature, Listing::Each);
            } else if constexpr (std::is_same_v<K, OffsetSurface>) {
                reads.id(k.face.owning_feature, Listing::Each);
            } else if constexpr (is_one_of<K, LinearPattern, CircularPattern>) {
                reads.seed(k.feature);
                for (const auto& extra : k.extra_features) reads.seed(extra);
                if (k.axis_ref) reads.id(*k.axis_ref, Listing::Each);
                if constexpr (std::is_same_v<K, LinearPattern>) {
                    if (k.direction_2 && k.direction_2->axis_ref) reads.id(*k.direction_2->axis_ref, Listing::Each);
                }
                if (k.target_body) reads.id(as_feature_id(*k.target_body), Listing::Each);
            } else if constexpr (is_one_of<K, CurvePattern, FillPattern, TablePattern>) {
                reads.seed(k.feature);
                if (k.target_body) reads.id(as_feature_id(*k.target_body), Listing::Each);
            } else if constexpr (std::is_same_v<K, SketchPattern>) {
                reads.sketch(k.sketch, Listing::Each);
                reads.seed(k.feature);
            } else if constexpr (std::is_same_v<K, Mirror>) {
                for (const auto& f : k.features) reads.seed(f);
                if (k.plane_ref) reads.id(*k.plane_ref, Listing::Each);
                if (k.target_body) reads.id(as_feature_id(*k.target_body), Listing::Each);
                if (k.plane_face) reads.id(k.plane_face->owning_feature, Listing::Once);
            } else if constexpr (std::is_same_v<K, Combine>) {
                reads.id(as_feature_id(k.target_body), Listing::Each);
                bodies(k.tool_bodies, Listing::Each);
            } else if constexpr (is_one_of<K, SplitBody, TrimSurface>) {
                reads.id(as_feature_id(k.body), Listing::Each);
                reads.plane(k.plane, Listing::Unnamed);
            } else if constexpr (std::is_same_v<K, SplitLine>) {
                reads.id(as_feature_id(k.body), Listing::Ascending);
                owners(k.faces, Listing::Ascending);
                std::visit(
                    Overloaded{[&](const split_line_mode::Projection& p) { reads.sketch(p.sketch, Listing::Each); },
                               [&](const split_line_mode::Intersection& i) { reads.plane(i.plane, Listing::Unnamed); },
                               [](const split_line_mode::Silhouette&) {}},
                    k.mode);
            } else if constexpr (std::is_same_v<K, Thicken>) {
                reads.id(as_feature_id(k.body), Listing::Each);
            } else if constexpr (is_one_of<K, Knit, MoveCopyBody, DeleteKeepBody>) {
                bodies(k.bodies, Listing::Each);
            } else if constexpr (std::is_same_v<K, ReferenceAxis>) {
                std::visit(
                    Overloaded{
                        [&](const axis_source::Edge& e) { reads.id(e.value.owning_feature, Listing::Each); },
                        [&](const axis_source::CylindricalFace& f) { reads.id(f.value.owning_feature, Listing::Each); },
                        [&](const axis_source::TwoPoints& two) {
                            for (const auto* p : {&two.a, &two.b}) {
                                std::visit(Overloaded{[&](const axis_point::SketchPoint& s) {
                                                          reads.sketch(s.sketch, Listing::Once);
                                                      },
                                                      [&](const axis_point::Vertex& v) {
                                                          reads.id(v.value.owning_feature, Listing::Once);
                                                      }},
                                           *p);
                            }
                        },
                        [&](const axis_source::TwoPlanes& two) {
                            reads.plane(two.first, Listing::Once);
                            reads.plane(two.second, Listing::Once);
                        }},
                    k.source);
            } else if constexpr (std::is_same_v<K, ReferencePlane>) {
                reads.plane(k.plane, Listing::Once);
            } else if constexpr (std::is_same_v<K, ReferencePoint>) {
                std::visit(Overloaded{[&](const reference_point_source::ArcCenter& a) {
                                          reads.id(a.value.owning_feature, Listing::Each);
                                      },
                                      [&](const reference_point_source::FaceCenter& f) {
                                          reads.id(f.value.owning_feature, Listing::Each);
                                      },
                                      [&](const reference_point_source::AlongCurve& a) {
                                          reads.id(a.curve.owning_feature, Listing::Each);
                                      },
                                      [&](const reference_point_source::Intersection& i) {
                                          reads.id(line_ref_id(i.first), Listing::Each);
                                          reads.id(line_ref_id(i.second), Listing::Once);
                                      },
                                      [&](const reference_point_source::Projection& p) {
                                          point(p.point, Listing::Each);
                                          reads.plane(p.plane, Listing::Once);
                                      },
                                      [&](const reference_point_source::Offset& o) { point(o.point, Listing::Each); }},
                           k.source);
            } else if constexpr (std::is_same_v<K, CoordinateSystem>) {
                point(k.system.origin, Listing::Each);
                reads.id(line_ref_id(k.system.x_axis), Listing::Once);
                reads.id(line_ref_id(k.system.y_direction), Listing::Once);
            } else {
                // These read nothing.
                static_assert(is_one_of<K, Helix, ImportedBody, EmbeddedStep, DerivedBody>,
                              "decide what this walk does for the new feature kind");
            }
        },
        def);
}

namespace {

// The named list of sketches, as the walk's listings say.
class SketchList final : public FeatureReads {
public:
    std::vector<SketchId> out;
    void sketch(const SketchId& sketch, Listing listing) override { take_listed(out, sketch, listing); }
    void id(const FeatureId&, Listing) override {}
    void seed(const FeatureId&) override {}
    void plane(const PlaneRef&, Listing) override {}
};

}  // namespace

std::vector<SketchId> feature_sketch_ids(const FeatureDef& def) {
    SketchList list;
    visit_feature_reads(def, list);
    return std::move(list.out);
}

HoleKind hole_kind_from_ui(const HoleKind& kind) {
    return std::visit(
        Overloaded{[](const hole_kind::Through& h) -> HoleKind {
                       return hole_kind::UpToNext{h.diameter, hole_recess::None{}};
                   },
                   [](const hole_kind::Blind& h) -> HoleKind {
                       return hole_kind::UpToNext{h.diameter, hole_recess::None{}};
                   },
                   [](const hole_kind::Counterbore& h) -> HoleKind {
                       return hole_kind::UpToNext{h.diameter, hole_recess::Counterbore{h.cb_diameter, h.cb_depth}};
                   },
                   [](const hole_kind::Countersink& h) -> HoleKind {
                       return hole_kind::UpToNext{h.diameter, hole_recess::Countersink{h.cs_diameter, h.cs_angle}};
                   },
                   [&](const auto&) -> HoleKind { return kind; }},
        kind);
}

HoleKind normalize_hole_kind(const HoleKind& kind) {
    const auto* up = std::get_if<hole_kind::UpToNext>(&kind);
    if (up == nullptr) return kind;
    return std::visit(Overloaded{[&](const hole_recess::None&) -> HoleKind { return hole_kind::Through{up->diameter}; },
                                 [&](const hole_recess::Counterbore& r) -> HoleKind {
                                     return hole_kind::Counterbore{up->diameter, std::nullopt, r.diameter, r.depth};
                                 },
                                 [&](const hole_recess::Countersink& r) -> HoleKind {
                                     return hole_kind::Countersink{up->diameter, std::nullopt, r.diameter, r.angle};
                                 }},
                      up->recess);
}

void edit_each_plane_ref(FeatureDef& def, const std::function<void(PlaneRef&)>& visit) {
    // The walk reports the definition's own members, and `def` is not const here, so each plane
    // it names may be changed in place.
    for_each_plane_ref(std::as_const(def), [&](const PlaneRef& plane) { visit(const_cast<PlaneRef&>(plane)); });
}

void for_each_plane_ref(const FeatureDef& def, const std::function<void(const PlaneRef&)>& visit) {
    class Planes final : public FeatureReads {
    public:
        explicit Planes(const std::function<void(const PlaneRef&)>& visit) : visit_(visit) {}
        void sketch(const SketchId&, Listing) override {}
        void id(const FeatureId&, Listing) override {}
        void seed(const FeatureId&) override {}
        void plane(const PlaneRef& plane, Listing) override { visit_(plane); }

    private:
        const std::function<void(const PlaneRef&)>& visit_;
    } planes(visit);
    visit_feature_reads(def, planes);
}
std::expected<void, CadError> feature_def_nesting_check(const FeatureDef& def) {
    std::expected<void, CadError> result;
    for_each_plane_ref(def, [&](const PlaneRef& plane) {
        if (result) result = plane_ref_nesting_check(plane);
    });
    return result;
}

}  // namespace cad
