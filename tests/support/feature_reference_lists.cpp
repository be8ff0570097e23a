/*
 * Reads and edits the references inside a feature definition. The id list comes from
 * visit_feature_reads, which reports each read to a collecting visitor. Face and edge references
 * are reached through one compile-time walk over the definition's kinds, and replacement runs on
 * that walk, so its field order decides which of several equal references changes.
 */
#include "support/feature_reference_lists.h"

#include <type_traits>
#include <utility>
#include <variant>

#include "cad_core/variant.h"
#include "document/feature_deps.h"

namespace cad::test {
namespace {

// Collects feature ids in the order the walk reports them; take_listed applies the listing mode to
// each.
class IdList final : public FeatureReads {
public:
    std::vector<FeatureId> out;
    // Sketch ids are not feature ids, so they are left out.
    void sketch(const SketchId&, Listing) override {}
    void id(const FeatureId& id, Listing listing) override { take_listed(out, id, listing); }
    void seed(const FeatureId& id) override { take_listed(out, id, Listing::Each); }
    void plane(const PlaneRef& plane, Listing listing) override {
        // An unnamed plane adds nothing, so its ids are not even gathered.
        if (listing == Listing::Unnamed) return;
        for (const auto& id : plane_ref_ids(plane)) take_listed(out, id, listing);
    }
};

}  // namespace

std::vector<FeatureId> feature_dependency_ids(const FeatureDef& def) {
    IdList list;
    visit_feature_reads(def, list);
    // A member is not moved implicitly on return, so the move avoids copying the list.
    return std::move(list.out);
}

std::optional<FeatureId> plane_ref_base_face_owner(const PlaneRef& plane) {
    // Looks at the root, not at the plane itself, so a plane built upon others still leads to the
    // face beneath.
    if (const auto* f = std::get_if<plane_ref::Face>(&plane_ref_root(plane).as_variant())) {
        return f->value.owning_feature;
    }
    return std::nullopt;
}

void for_each_face_edge_ref(FeatureDef& def, const std::function<void(GeometryRef&)>& visit) {
    const auto each = [&](std::vector<GeometryRef>& refs) {
        for (GeometryRef& ref : refs) visit(ref);
    };
    std::visit(
        [&](auto& k) {
            using K = std::decay_t<decltype(k)>;
            if constexpr (is_one_of<K, EdgeFlange, Hem, Jog>) {
                visit(k.edge);
            } else if constexpr (is_one_of<K, MiterFlange, Rip, Fillet, Chamfer>) {
                each(k.edges);
            } else if constexpr (std::is_same_v<K, ConvertToSheetMetal>) {
                // The fixed face comes before the edges: if a bend edge equals it,
                // replace_geometry_ref changes the fixed face alone.
                visit(k.fixed_face);
                each(k.bend_edges);
            } else if constexpr (std::is_same_v<K, InsertBends>) {
                visit(k.fixed_face);
                each(k.rip_edges);
            } else if constexpr (std::is_same_v<K, FaceFillet>) {
                each(k.face_set1);
                each(k.face_set2);
            } else if constexpr (std::is_same_v<K, FullRoundFillet>) {
                visit(k.side_face1);
                visit(k.center_face);
                visit(k.side_face2);
            } else if constexpr (is_one_of<K, MoveFace, Dome>) {
                visit(k.face);
            } else if constexpr (is_one_of<K, Draft, Shell, SplitLine>) {
                each(k.faces);
            } else {
                // The kinds listed here hold no reference this walk visits. A kind added to the
                // variant but to no branch stops the build, so it cannot be skipped silently.
                static_assert(
                    is_one_of<K, BaseFlange, SketchedJog, SketchedBend, ExtrudeBoss, ExtrudeCut, Loft, Revolve, Sweep,
                              Helix, Weldment, Hole, WrapFeature, LinearPattern, CircularPattern, Mirror, SketchPattern,
                              CurvePattern, FillPattern, TablePattern, ImportedBody, EmbeddedStep, DerivedBody, Combine,
                              SplitBody, SurfaceExtrude, SurfaceRevolve, OffsetSurface, TrimSurface, Knit, Thicken,
                              MoveCopyBody, DeleteKeepBody, Rib, ReferenceAxis, ReferencePlane, ReferencePoint,
                              CoordinateSystem>,
                    "decide what this walk does for the new feature kind");
            }
        },
        def);
}

bool replace_geometry_ref(FeatureDef& def, const GeometryRef& old_ref, const GeometryRef& new_ref) {
    bool replaced = false;
    for_each_face_edge_ref(def, [&](GeometryRef& ref) {
        // The walk cannot be stopped early, so after the first match the remaining calls return at
        // once and later duplicates keep their value.
        if (replaced || ref != old_ref) return;
        ref = new_ref;
        replaced = true;
    });
    return replaced;
}

}  // namespace cad::test
