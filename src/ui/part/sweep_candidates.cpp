/*
 * Decides which sketches may serve as a sweep path and translates selection box entries into
 * viewport selection items. The path rule rejects by identity first and counts contours only for
 * sketches the document holds. An entry goes from its stored reference through the results of its
 * owning feature to a topology index, and from there to an item. Nothing is kept here between
 * calls, so the items reflect the results passed in.
 */
#include "ui/part/sweep_candidates.h"

#include <variant>

#include "geometry/reference_resolve.h"
#include "ui/part/profile_candidates.h"

namespace cad::ui {

namespace {

// A feature that failed or produced no body stops here, since an index means something only within
// the topology of that result.
std::optional<std::uint32_t> resolved_index(const GeometryRef& ref, const FeatureOutcomes& results) {
    const auto it = results.find(ref.owning_feature);
    if (it == results.end() || !it->second.body || !it->second.topology) return std::nullopt;
    return resolve_geometry_ref(ref, *it->second.topology);
}

SelectionItem topology_item(TopoKind kind, const FeatureId& feature, std::uint32_t index) {
    const InstanceKey key = feature.bytes();
    switch (kind) {
        case TopoKind::Face: return SelectionItem::face(key, index);
        case TopoKind::Edge: return SelectionItem::edge(key, index);
        case TopoKind::Vertex: return SelectionItem::vertex(key, index);
    }
    // Reached only by a kind outside the three cases; it gives the function a value to return on
    // that path too.
    return SelectionItem::face(key, index);
}

// The counter is a parameter, so the rule itself does not depend on how contours are counted.
template <class Count>
bool path_candidate(const std::optional<SketchId>& profile, const SweepPathChoice& path, const Document& part,
                    const SketchId& sketch, Count count) {
    // An unset profile equals no sketch, so nothing is excluded on its account.
    if (profile == sketch) return false;
    // The id in `path.sketch` counts only while the path kind is Sketch; with another kind, a
    // leftover id excludes nothing.
    if (path.kind == SweepPathKind::Sketch && path.sketch == sketch) return false;
    if (!part.sketches.contains(sketch)) return true;
    // A profile that does not build counts as having no closed contour.
    const std::optional<std::size_t> contours = count(part, sketch);
    return !contours || *contours == 0;
}

}  // namespace

bool is_sweep_path_candidate_cached(const std::optional<SketchId>& profile, const SweepPathChoice& path,
                                    const Document& part, const SketchId& sketch) {
    return path_candidate(profile, path, part, sketch, profile_contour_count);
}

std::optional<SelectionItem> selection_box_entry_item(const BoxItem& entry, const FeatureOutcomes& results) {
    if (const GeometryRef* ref = entry.geometry()) {
        const auto index = resolved_index(*ref, results);
        if (!index) return std::nullopt;
        return topology_item(ref->kind, ref->owning_feature, *index);
    }
    // An entry without a geometry reference is taken to hold a plane; the pointer is dereferenced
    // unchecked, so a further kind of entry would need its own branch before this.
    const PlaneRef& plane = *entry.plane();
    if (const auto* standard = std::get_if<plane_ref::Reference>(&plane.as_variant()))
        return SelectionItem::reference_plane(static_cast<std::uint8_t>(standard->value));
    if (const auto* face = std::get_if<plane_ref::Face>(&plane.as_variant())) {
        const auto index = resolved_index(face->value, results);
        if (!index) return std::nullopt;
        return SelectionItem::face(face->value.owning_feature.bytes(), *index);
    }
    if (const auto* datum = std::get_if<plane_ref::Datum>(&plane.as_variant()))
        return SelectionItem::feature(datum->value);
    return std::nullopt;
}

}  // namespace cad::ui
