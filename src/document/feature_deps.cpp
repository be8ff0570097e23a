#include "document/feature_deps.h"

#include <algorithm>
#include <type_traits>

#include "cad_core/variant.h"

namespace cad {

namespace {

FeatureId as_feature_id(const BodyId& id) { return FeatureId(id.bytes()); }

template <class Id>
void push_unique(std::vector<Id>& out, const Id& id) {
    if (std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
}

void push_owners(std::vector<FeatureId>& out, const std::vector<GeometryRef>& refs) {
    for (const auto& ref : refs) out.push_back(ref.owning_feature);
}

void push_owners_unique(std::vector<FeatureId>& out, const std::vector<GeometryRef>& refs) {
    for (const auto& ref : refs) push_unique(out, ref.owning_feature);
}

FeatureId line_ref_id(const LineRef& line) {
    return std::visit(Overloaded{[](const line_ref::Edge& e) { return e.value.owning_feature; },
                                 [](const line_ref::ReferenceAxis& a) { return a.value; }},
                      line);
}

std::optional<FeatureId> point_ref_id(const ModelPointRef& point) {
    return std::visit(Overloaded{[](const point_ref::SketchPoint&) -> std::optional<FeatureId> { return std::nullopt; },
                                 [](const point_ref::Vertex& v) -> std::optional<FeatureId> {
                                     return v.value.owning_feature;
                                 },
                                 [](const point_ref::ReferencePoint& p) -> std::optional<FeatureId> {
                                     return p.value;
                                 }},
                      point);
}

std::optional<SketchId> point_ref_sketch(const ModelPointRef& point) {
    if (const auto* p = std::get_if<point_ref::SketchPoint>(&point)) return p->sketch;
    return std::nullopt;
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

bool replace_in(GeometryRef& field, const GeometryRef& old_ref, const GeometryRef& new_ref) {
    if (field == old_ref) {
        field = new_ref;
        return true;
    }
    return false;
}

bool replace_in(std::vector<GeometryRef>& fields, const GeometryRef& old_ref, const GeometryRef& new_ref) {
    for (auto& field : fields) {
        if (replace_in(field, old_ref, new_ref)) return true;
    }
    return false;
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

std::optional<FeatureId> plane_ref_base_face_owner(const PlaneRef& plane) {
    if (const auto* f = std::get_if<plane_ref::Face>(&plane_ref_root(plane).as_variant())) {
        return f->value.owning_feature;
    }
    return std::nullopt;
}

std::vector<SketchId> feature_sketch_ids(const FeatureDef& def) {
    std::vector<SketchId> out;
    std::visit(
        [&](const auto& k) {
            using K = std::decay_t<decltype(k)>;
            if constexpr (is_one_of<K, BaseFlange, SketchedJog, SketchedBend, ExtrudeBoss, ExtrudeCut, Revolve, Hole,
                                    SketchPattern, SurfaceExtrude, SurfaceRevolve, Rib, WrapFeature>) {
                out.push_back(k.sketch);
            } else if constexpr (std::is_same_v<K, Weldment>) {
                out.push_back(k.path_sketch);
            } else if constexpr (std::is_same_v<K, Loft>) {
                out = k.sketches;
            } else if constexpr (std::is_same_v<K, Sweep>) {
                if (k.path_sketch) out.push_back(*k.path_sketch);
                out.push_back(k.profile_sketch);
            } else if constexpr (std::is_same_v<K, SplitLine>) {
                if (const auto* p = std::get_if<split_line_mode::Projection>(&k.mode)) out.push_back(p->sketch);
            } else if constexpr (std::is_same_v<K, ReferenceAxis>) {
                if (const auto* two = std::get_if<axis_source::TwoPoints>(&k.source)) {
                    for (const auto* point : {&two->a, &two->b}) {
                        if (const auto* s = std::get_if<axis_point::SketchPoint>(point)) push_unique(out, s->sketch);
                    }
                }
            } else if constexpr (std::is_same_v<K, ReferencePoint>) {
                if (const auto* p = std::get_if<reference_point_source::Projection>(&k.source)) {
                    if (auto s = point_ref_sketch(p->point)) out.push_back(*s);
                } else if (const auto* o = std::get_if<reference_point_source::Offset>(&k.source)) {
                    if (auto s = point_ref_sketch(o->point)) out.push_back(*s);
                }
            } else if constexpr (std::is_same_v<K, CoordinateSystem>) {
                if (auto s = point_ref_sketch(k.system.origin)) out.push_back(*s);
            } else {
                static_assert(
                    is_one_of<K, EdgeFlange, MiterFlange, Hem, Jog, ConvertToSheetMetal, InsertBends, Rip, Helix,
                              Fillet, FaceFillet, FullRoundFillet, Chamfer, MoveFace, Dome, Draft, Shell, LinearPattern,
                              CircularPattern, Mirror, CurvePattern, FillPattern, TablePattern, ImportedBody,
                              EmbeddedStep, DerivedBody, Combine, SplitBody, OffsetSurface, TrimSurface, Knit, Thicken,
                              MoveCopyBody, DeleteKeepBody, ReferencePlane>,
                    "decide what this walk does for the new feature kind");
            }
        },
        def);
    return out;
}

std::vector<FeatureId> feature_dependency_ids(const FeatureDef& def) {
    std::vector<FeatureId> out;
    std::visit(
        [&](const auto& k) {
            using K = std::decay_t<decltype(k)>;
            if constexpr (is_one_of<K, EdgeFlange, Hem, Jog>) {
                out.push_back(k.edge.owning_feature);
            } else if constexpr (std::is_same_v<K, MiterFlange>) {
                push_owners(out, k.edges);
                out.erase(std::unique(out.begin(), out.end()), out.end());
            } else if constexpr (std::is_same_v<K, ConvertToSheetMetal>) {
                out.push_back(k.fixed_face.owning_feature);
                push_owners_unique(out, k.bend_edges);
            } else if constexpr (std::is_same_v<K, InsertBends>) {
                out.push_back(k.fixed_face.owning_feature);
                push_owners_unique(out, k.rip_edges);
            } else if constexpr (std::is_same_v<K, Rip>) {
                push_owners_unique(out, k.edges);
            } else if constexpr (is_one_of<K, ExtrudeBoss, ExtrudeCut>) {
                if (auto id = end_ref_owner(k.end)) out.push_back(*id);
                if (k.direction_2) {
                    if (auto id = end_ref_owner(k.end_2)) out.push_back(*id);
                }
            } else if constexpr (std::is_same_v<K, Revolve>) {
                if (k.axis_ref) out.push_back(*k.axis_ref);
            } else if constexpr (is_one_of<K, Fillet, Chamfer>) {
                push_owners(out, k.edges);
            } else if constexpr (std::is_same_v<K, Shell>) {
                push_owners(out, k.faces);
            } else if constexpr (std::is_same_v<K, FaceFillet>) {
                push_owners(out, k.face_set1);
                push_owners(out, k.face_set2);
            } else if constexpr (std::is_same_v<K, FullRoundFillet>) {
                out = {k.side_face1.owning_feature, k.center_face.owning_feature, k.side_face2.owning_feature};
            } else if constexpr (std::is_same_v<K, Draft>) {
                push_owners(out, k.faces);
                if (k.neutral_plane) {
                    for (const auto& id : plane_ref_ids(*k.neutral_plane)) push_unique(out, id);
                }
            } else if constexpr (is_one_of<K, WrapFeature, OffsetSurface>) {
                out.push_back(k.face.owning_feature);
            } else if constexpr (std::is_same_v<K, LinearPattern>) {
                out.push_back(k.feature);
                out.insert(out.end(), k.extra_features.begin(), k.extra_features.end());
                if (k.axis_ref) out.push_back(*k.axis_ref);
                if (k.direction_2 && k.direction_2->axis_ref) out.push_back(*k.direction_2->axis_ref);
                if (k.target_body) out.push_back(as_feature_id(*k.target_body));
            } else if constexpr (std::is_same_v<K, CircularPattern>) {
                out.push_back(k.feature);
                out.insert(out.end(), k.extra_features.begin(), k.extra_features.end());
                if (k.axis_ref) out.push_back(*k.axis_ref);
                if (k.target_body) out.push_back(as_feature_id(*k.target_body));
            } else if constexpr (is_one_of<K, CurvePattern, FillPattern, TablePattern>) {
                out.push_back(k.feature);
                if (k.target_body) out.push_back(as_feature_id(*k.target_body));
            } else if constexpr (std::is_same_v<K, SketchPattern>) {
                out.push_back(k.feature);
            } else if constexpr (std::is_same_v<K, Mirror>) {
                out = k.features;
                if (k.plane_ref) out.push_back(*k.plane_ref);
                if (k.target_body) out.push_back(as_feature_id(*k.target_body));
                if (k.plane_face) push_unique(out, k.plane_face->owning_feature);
            } else if constexpr (std::is_same_v<K, Combine>) {
                out.push_back(as_feature_id(k.target_body));
                for (const auto& body : k.tool_bodies) out.push_back(as_feature_id(body));
            } else if constexpr (is_one_of<K, SplitBody, TrimSurface, Thicken>) {
                out.push_back(as_feature_id(k.body));
            } else if constexpr (std::is_same_v<K, SplitLine>) {
                out.push_back(as_feature_id(k.body));
                push_owners(out, k.faces);
                std::sort(out.begin(), out.end());
                out.erase(std::unique(out.begin(), out.end()), out.end());
            } else if constexpr (is_one_of<K, Knit, MoveCopyBody, DeleteKeepBody>) {
                for (const auto& body : k.bodies) out.push_back(as_feature_id(body));
            } else if constexpr (std::is_same_v<K, ReferenceAxis>) {
                std::visit(Overloaded{[&](const axis_source::Edge& e) { out.push_back(e.value.owning_feature); },
                                      [&](const axis_source::CylindricalFace& f) {
                                          out.push_back(f.value.owning_feature);
                                      },
                                      [&](const axis_source::TwoPoints& two) {
                                          for (const auto* point : {&two.a, &two.b}) {
                                              if (const auto* v = std::get_if<axis_point::Vertex>(point)) {
                                                  push_unique(out, v->value.owning_feature);
                                              }
                                          }
                                      },
                                      [&](const axis_source::TwoPlanes& two) {
                                          collect_plane_ref_ids(two.first, out, 0);
                                          for (const auto& id : plane_ref_ids(two.second)) push_unique(out, id);
                                      }},
                           k.source);
            } else if constexpr (std::is_same_v<K, ReferencePlane>) {
                out = plane_ref_ids(k.plane);
            } else if constexpr (std::is_same_v<K, ReferencePoint>) {
                std::visit(Overloaded{[&](const reference_point_source::ArcCenter& a) {
                                          out.push_back(a.value.owning_feature);
                                      },
                                      [&](const reference_point_source::FaceCenter& f) {
                                          out.push_back(f.value.owning_feature);
                                      },
                                      [&](const reference_point_source::AlongCurve& a) {
                                          out.push_back(a.curve.owning_feature);
                                      },
                                      [&](const reference_point_source::Intersection& i) {
                                          out.push_back(line_ref_id(i.first));
                                          push_unique(out, line_ref_id(i.second));
                                      },
                                      [&](const reference_point_source::Projection& p) {
                                          if (auto id = point_ref_id(p.point)) out.push_back(*id);
                                          for (const auto& id : plane_ref_ids(p.plane)) push_unique(out, id);
                                      },
                                      [&](const reference_point_source::Offset& o) {
                                          if (auto id = point_ref_id(o.point)) out.push_back(*id);
                                      }},
                           k.source);
            } else if constexpr (std::is_same_v<K, CoordinateSystem>) {
                if (auto id = point_ref_id(k.system.origin)) out.push_back(*id);
                push_unique(out, line_ref_id(k.system.x_axis));
                push_unique(out, line_ref_id(k.system.y_direction));
            } else {
                static_assert(
                    is_one_of<K, BaseFlange, SketchedJog, SketchedBend, Loft, Sweep, Helix, Weldment, MoveFace, Dome,
                              Hole, ImportedBody, EmbeddedStep, DerivedBody, SurfaceExtrude, SurfaceRevolve, Rib>,
                    "decide what this walk does for the new feature kind");
            }
        },
        def);
    return out;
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

bool replace_geometry_ref(FeatureDef& def, const GeometryRef& old_ref, const GeometryRef& new_ref) {
    return std::visit(
        [&](auto& k) -> bool {
            using K = std::decay_t<decltype(k)>;
            if constexpr (is_one_of<K, EdgeFlange, Hem, Jog>) {
                return replace_in(k.edge, old_ref, new_ref);
            } else if constexpr (is_one_of<K, MiterFlange, Rip, Fillet, Chamfer>) {
                return replace_in(k.edges, old_ref, new_ref);
            } else if constexpr (std::is_same_v<K, ConvertToSheetMetal>) {
                return replace_in(k.fixed_face, old_ref, new_ref) || replace_in(k.bend_edges, old_ref, new_ref);
            } else if constexpr (std::is_same_v<K, InsertBends>) {
                return replace_in(k.fixed_face, old_ref, new_ref) || replace_in(k.rip_edges, old_ref, new_ref);
            } else if constexpr (std::is_same_v<K, FaceFillet>) {
                return replace_in(k.face_set1, old_ref, new_ref) || replace_in(k.face_set2, old_ref, new_ref);
            } else if constexpr (std::is_same_v<K, FullRoundFillet>) {
                return replace_in(k.side_face1, old_ref, new_ref) || replace_in(k.center_face, old_ref, new_ref) ||
                       replace_in(k.side_face2, old_ref, new_ref);
            } else if constexpr (is_one_of<K, MoveFace, Dome>) {
                return replace_in(k.face, old_ref, new_ref);
            } else if constexpr (is_one_of<K, Draft, Shell, SplitLine>) {
                return replace_in(k.faces, old_ref, new_ref);
            } else {
                static_assert(
                    is_one_of<K, BaseFlange, SketchedJog, SketchedBend, ExtrudeBoss, ExtrudeCut, Loft, Revolve, Sweep,
                              Helix, Weldment, Hole, WrapFeature, LinearPattern, CircularPattern, Mirror, SketchPattern,
                              CurvePattern, FillPattern, TablePattern, ImportedBody, EmbeddedStep, DerivedBody, Combine,
                              SplitBody, SurfaceExtrude, SurfaceRevolve, OffsetSurface, TrimSurface, Knit, Thicken,
                              MoveCopyBody, DeleteKeepBody, Rib, ReferenceAxis, ReferencePlane, ReferencePoint,
                              CoordinateSystem>,
                    "decide what this walk does for the new feature kind");
                return false;
            }
        },
        def);
}

void for_each_plane_ref(const FeatureDef& def, const std::function<void(const PlaneRef&)>& visit) {
    std::visit(
        [&](const auto& k) {
            using K = std::decay_t<decltype(k)>;
            if constexpr (std::is_same_v<K, Draft>) {
                if (k.neutral_plane) visit(*k.neutral_plane);
            } else if constexpr (is_one_of<K, SplitBody, TrimSurface, ReferencePlane>) {
                visit(k.plane);
            } else if constexpr (std::is_same_v<K, SplitLine>) {
                if (const auto* i = std::get_if<split_line_mode::Intersection>(&k.mode)) visit(i->plane);
            } else if constexpr (std::is_same_v<K, ReferenceAxis>) {
                if (const auto* two = std::get_if<axis_source::TwoPlanes>(&k.source)) {
                    visit(two->first);
                    visit(two->second);
                }
            } else if constexpr (std::is_same_v<K, ReferencePoint>) {
                if (const auto* p = std::get_if<reference_point_source::Projection>(&k.source)) visit(p->plane);
            } else {
                static_assert(
                    is_one_of<K, BaseFlange, EdgeFlange, MiterFlange, Hem, Jog, SketchedJog, SketchedBend,
                              ConvertToSheetMetal, InsertBends, Rip, ExtrudeBoss, ExtrudeCut, Loft, Revolve, Sweep,
                              Helix, Weldment, Fillet, FaceFillet, FullRoundFillet, Chamfer, MoveFace, Dome, Shell,
                              Hole, WrapFeature, LinearPattern, CircularPattern, Mirror, SketchPattern, CurvePattern,
                              FillPattern, TablePattern, ImportedBody, EmbeddedStep, DerivedBody, Combine,
                              SurfaceExtrude, SurfaceRevolve, OffsetSurface, Knit, Thicken, MoveCopyBody,
                              DeleteKeepBody, Rib, CoordinateSystem>,
                    "decide what this walk does for the new feature kind");
            }
        },
        def);
}

std::expected<void, CadError> feature_def_nesting_check(const FeatureDef& def) {
    std::expected<void, CadError> result;
    for_each_plane_ref(def, [&](const PlaneRef& plane) {
        if (result) result = plane_ref_nesting_check(plane);
    });
    return result;
}

}  // namespace cad
