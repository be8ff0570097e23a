/*
 * Works out which format version a part needs by scanning its features, sketches and references.
 * Small templates run a test over the features of one kind, over a set of kinds or over the
 * sketches, and the public predicates are built from them. Each predicate reads the document alone
 * and keeps no state, so they can be asked in any order. choose_part_format_version goes through
 * the rule table and returns the version of the first predicate that holds, which makes the
 * table's order part of the result.
 */
#include "document/format_version.h"

#include <algorithm>

#include "document/feature_deps.h"
#include "document/reference_takeover.h"

namespace cad {

namespace {

// True when some feature of kind K satisfies `test`, in history order.
template <class K, class Test>
bool any_feature(const Document& document, Test test) {
    // get_if gives null for a feature of another kind, so the test runs on K alone; a document
    // without such a feature answers false.
    return std::any_of(document.features.begin(), document.features.end(), [&](const FeatureNode& node) {
        const auto* k = std::get_if<K>(&node.def);
        return k != nullptr && test(*k);
    });
}

// The fold over K makes one pass serve several kinds: any_kind<A, B> holds as soon as one feature
// is an A or a B, whatever its settings.
template <class... K>
bool any_kind(const Document& document) {
    return std::any_of(document.features.begin(), document.features.end(),
                       [](const FeatureNode& node) { return (std::holds_alternative<K>(node.def) || ...); });
}

template <class Test>
bool any_sketch(const Document& document, Test test) {
    return std::any_of(document.sketches.begin(), document.sketches.end(),
                       [&](const auto& entry) { return test(entry.second); });
}

// Planes a feature holds that the plane tests look at (the reference axis is handled apart:
// every two-plane axis counts as constructed).
template <class PlaneTest>
bool feature_plane_holds(const FeatureDef& def, PlaneTest test) {
    // Each branch returns at once, so a draft without a neutral plane answers false and is not
    // tried against the kinds below.
    if (const auto* k = std::get_if<Draft>(&def)) return k->neutral_plane && test(*k->neutral_plane);
    if (const auto* k = std::get_if<SplitBody>(&def)) return test(k->plane);
    if (const auto* k = std::get_if<TrimSurface>(&def)) return test(k->plane);
    if (const auto* k = std::get_if<ReferencePlane>(&def)) return test(k->plane);
    // A split line holds a plane in its Intersection mode; in another mode i is null and the
    // answer is false.
    if (const auto* k = std::get_if<SplitLine>(&def)) {
        const auto* i = std::get_if<split_line_mode::Intersection>(&k->mode);
        return i != nullptr && test(i->plane);
    }
    if (const auto* k = std::get_if<ReferencePoint>(&def)) {
        const auto* p = std::get_if<reference_point_source::Projection>(&k->source);
        return p != nullptr && test(p->plane);
    }
    // Kinds not listed above answer false, ReferenceAxis included, so callers must deal with that
    // one before they come here. A new kind that holds a plane needs a branch above, or its plane
    // would not raise the version.
    return false;
}

bool has_face_or_datum_root(const PlaneRef& plane) {
    // The root is judged, not the reference itself, so a plane built on a face or datum counts
    // when plane_ref_root leads back to it.
    const auto& root = plane_ref_root(plane).as_variant();
    return std::holds_alternative<plane_ref::Face>(root) || std::holds_alternative<plane_ref::Datum>(root);
}

bool is_new_extrude_end(const ExtrudeEnd& end) {
    return std::holds_alternative<extrude_end::UpToVertex>(end) ||
           std::holds_alternative<extrude_end::OffsetFromSurface>(end);
}

bool is_one_way_through_all(const ExtrudeEnd& end) {
    return std::holds_alternative<extrude_end::ThroughAllOneWay>(end);
}

// One face among the references is enough; an empty list answers false.
bool has_face_ref(const std::vector<GeometryRef>& refs) {
    return std::any_of(refs.begin(), refs.end(), [](const GeometryRef& r) { return r.kind == TopoKind::Face; });
}

}  // namespace

bool part_uses_reference_ranks(const Document& document) {
    // The walk has no early stop here, so `found ||` keeps a hit from being overwritten by a later
    // reference without a rank. A ranked reference also has an origin and would satisfy
    // part_uses_reference_origins too; rank is asked first in the table, giving 15 rather than 14.
    bool found = false;
    // The walk only reads here: the visitor changes nothing.
    walk_references(const_cast<Document&>(document), {},
                    [&](GeometryRef& ref, const RefSite&) { found = found || (ref.origin && ref.origin->rank); });
    return found;
}

bool part_uses_reference_origins(const Document& document) {
    bool found = false;
    // The walk only reads here: the visitor changes nothing.
    walk_references(const_cast<Document&>(document), {},
                    [&](GeometryRef& ref, const RefSite&) { found = found || ref.origin.has_value(); });
    return found;
}

bool part_uses_datum_references(const Document& document) {
    // Sketch planes are tested first, and the features are scanned when no sketch decides the
    // matter.
    if (any_sketch(document, [](const SketchNode& s) { return plane_ref_uses_datum(s.plane); })) return true;
    return std::any_of(document.features.begin(), document.features.end(), [](const FeatureNode& node) {
        const FeatureDef& def = node.def;
        // An axis reference on a revolve counts by being present; what it refers to is not
        // examined.
        if (const auto* k = std::get_if<Revolve>(&def)) return k->axis_ref.has_value();
        // For a linear pattern the second direction's axis reference is what counts, and a pattern
        // without a second direction answers false.
        if (const auto* k = std::get_if<LinearPattern>(&def)) return k->direction_2 && k->direction_2->axis_ref;
        // ReferenceAxis is settled here because feature_plane_holds does not know it. One datum
        // plane of the two is enough, and an axis from another source answers false.
        if (const auto* k = std::get_if<ReferenceAxis>(&def)) {
            const auto* two = std::get_if<axis_source::TwoPlanes>(&k->source);
            return two != nullptr && (plane_ref_uses_datum(two->first) || plane_ref_uses_datum(two->second));
        }
        return feature_plane_holds(def, plane_ref_uses_datum);
    });
}

bool part_uses_vertex_links(const Document& document) {
    return any_sketch(document, [](const SketchNode& s) { return !s.sketch.vertex_links.empty(); });
}

bool part_uses_convert_sheet(const Document& document) {
    return any_kind<ConvertToSheetMetal, InsertBends, Rip>(document);
}

bool part_uses_constructed_planes(const Document& document) {
    if (any_sketch(document, [](const SketchNode& s) { return plane_ref_is_constructed(s.plane); })) return true;
    return std::any_of(document.features.begin(), document.features.end(), [](const FeatureNode& node) {
        // The two planes are not looked at, so even an axis between two standard planes needs
        // version 11. If one of them uses a datum, the version 12 rule has already matched.
        if (const auto* k = std::get_if<ReferenceAxis>(&node.def)) {
            return std::holds_alternative<axis_source::TwoPlanes>(k->source);
        }
        return feature_plane_holds(node.def, plane_ref_is_constructed);
    });
}

bool part_uses_flange_options(const Document& document) {
    // Each kind has its own notion of a plain setting, and one departure in one feature is enough.
    // An edge flange with another position and default options does not count here, though
    // part_uses_edge_flange still asks for version 4.
    return any_feature<EdgeFlange>(document,
                                   [](const EdgeFlange& k) {
                                       return k.position == EdgeFlangePosition::BendFromVirtualSharp ||
                                              k.position == EdgeFlangePosition::TangentToBend || !is_default(k.options);
                                   }) ||
           any_feature<MiterFlange>(document,
                                    [](const MiterFlange& k) {
                                        // BendOutside without a radius of its own is the one miter
                                        // flange setting that passes; a radius counts by being
                                        // present, whatever its value.
                                        return k.position != EdgeFlangePosition::BendOutside || k.radius_mm.has_value();
                                    }) ||
           any_feature<Hem>(document,
                            [](const Hem& k) {
                                return !std::holds_alternative<hem_type::Open>(k.hem_type) ||
                                       k.position == HemPosition::MaterialInside;
                            }) ||
           any_feature<SketchedBend>(document, [](const SketchedBend& k) { return !is_default(k.options); });
}

bool part_uses_pattern_options(const Document& document) {
    // The four kinds are tested separately: a revolve by its direction, both patterns by their
    // extra features, a mirror by its face. A linear pattern also counts for having a second
    // direction, even with no extra features.
    return any_feature<Revolve>(document,
                                [](const Revolve& k) {
                                    return !std::holds_alternative<revolve_direction::OneDirection>(k.direction);
                                }) ||
           any_feature<LinearPattern>(
               document, [](const LinearPattern& k) { return !k.extra_features.empty() || k.direction_2; }) ||
           any_feature<CircularPattern>(document, [](const CircularPattern& k) { return !k.extra_features.empty(); }) ||
           any_feature<Mirror>(document, [](const Mirror& k) { return k.plane_face.has_value(); });
}

bool part_uses_new_extrude_ends(const Document& document) {
    // The generic lambda serves boss and cut alike. Both ends are tested without asking any other
    // field, so a new end kind in end_2 alone raises the version.
    auto ends = [](const auto& k) { return is_new_extrude_end(k.end) || is_new_extrude_end(k.end_2); };
    return any_feature<ExtrudeBoss>(document, ends) || any_feature<ExtrudeCut>(document, ends) ||
           any_feature<Fillet>(document, [](const Fillet& k) { return has_face_ref(k.edges); }) ||
           any_feature<Chamfer>(document, [](const Chamfer& k) { return has_face_ref(k.edges); }) ||
           any_feature<Draft>(document, [](const Draft& k) { return k.neutral_plane.has_value(); }) ||
           any_feature<Shell>(document, [](const Shell& k) { return k.outward; });
}

bool part_uses_open_profile_flange(const Document& document) {
    return any_feature<BaseFlange>(document, [](const BaseFlange& k) { return k.open_profile.has_value(); });
}

bool part_uses_sketched_jog(const Document& document) { return any_kind<SketchedJog>(document); }

bool part_uses_sketch_plane_origin(const Document& document) {
    return any_sketch(document, [](const SketchNode& s) {
        // Both conditions must hold in the same sketch: a projected origin on a plane rooted in a
        // standard plane does not count, nor does a face-rooted sketch with another origin
        // setting.
        return s.sketch.plane_origin == sketch::PlaneOrigin::ProjectedPartOrigin && has_face_or_datum_root(s.plane);
    });
}

bool part_uses_one_way_through_all(const Document& document) {
    auto ends = [](const auto& k) { return is_one_way_through_all(k.end) || is_one_way_through_all(k.end_2); };
    return any_feature<ExtrudeBoss>(document, ends) || any_feature<ExtrudeCut>(document, ends);
}

bool part_uses_flange_length_reference(const Document& document) {
    // StraightWall is the value older versions can hold. In a part that meets no other rule, an
    // edge flange with default options and StraightWall gives version 4, and the same flange with
    // another length reference gives 9.
    auto non_legacy = [](const auto& k) { return k.length_reference != FlangeLengthReference::StraightWall; };
    return any_feature<EdgeFlange>(document, non_legacy) || any_feature<MiterFlange>(document, non_legacy);
}

bool part_uses_split_line(const Document& document) { return any_kind<SplitLine>(document); }
bool part_uses_body_operations(const Document& document) { return any_kind<MoveCopyBody, DeleteKeepBody>(document); }
bool part_uses_reference_points(const Document& document) {
    return any_kind<ReferencePoint, CoordinateSystem>(document);
}
bool part_uses_dome(const Document& document) { return any_kind<Dome>(document); }
bool part_uses_advanced_patterns(const Document& document) {
    return any_kind<CurvePattern, FillPattern, TablePattern>(document);
}
bool part_uses_face_fillets(const Document& document) { return any_kind<FaceFillet, FullRoundFillet>(document); }
bool part_uses_wrap(const Document& document) { return any_kind<WrapFeature>(document); }

bool part_uses_revolve_option(const Document& document) {
    // A revolve that does not cut leaves this rule unmet, though its direction or axis reference
    // may still match a higher one.
    return any_feature<Revolve>(document, [](const Revolve& k) { return k.cut; });
}

bool part_uses_hole_kinds(const Document& document) {
    // Tapped and slot holes count; a hole of another kind does not raise the version through this
    // rule.
    return any_feature<Hole>(document, [](const Hole& k) {
        return std::holds_alternative<hole_kind::Tapped>(k.kind) || std::holds_alternative<hole_kind::Slot>(k.kind);
    });
}

bool part_uses_edge_flange(const Document& document) { return any_kind<EdgeFlange>(document); }
bool part_uses_jog(const Document& document) { return any_kind<Jog>(document); }

// From 13 on, a weldment's further members carry ids of their own in the body settings.
bool part_uses_weldment(const Document& document) { return any_kind<Weldment>(document); }

bool part_uses_sketch_plane_basis(const Document& document) {
    // The same two-part test as part_uses_sketch_plane_origin, on the basis instead of the origin.
    // A sketch that meets both gives 10, since that rule is asked before this one at 2.
    return any_sketch(document, [](const SketchNode& s) {
        return s.sketch.plane_basis == sketch::PlaneBasis::Canonical && has_face_or_datum_root(s.plane);
    });
}

std::uint32_t choose_part_format_version(const Document& document) {
    // Returning at the first match gives the highest version needed because the table runs from 15
    // down to 2. A part with a jog and a dome stops at the dome's rule and gets 7, not the jog's
    // 3. A rule placed below a lower version could be hidden by it, and the file would be marked
    // too old for its contents; order among equal versions does not matter.
    for (const auto& rule : kPartFormatRules) {
        if (rule.holds(document)) return rule.version;
    }
    return 1;
}

}  // namespace cad
