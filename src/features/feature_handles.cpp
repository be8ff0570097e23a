/*
 * Works out the drag handles of a feature and writes a dragged or typed value back into its
 * definition. feature_drag_handles picks the branch for the definition's kind, finds an origin and
 * direction from sketch planes or built topology, and returns handles tagged with a parameter
 * number; apply_handle_value takes that number and a value and returns a changed copy. The numbers
 * are the link between the two, so a new handle needs the same number in both. Nothing here
 * changes the document or the outcomes. Anything that can't be located gives no handle instead of
 * an error.
 */
#include "features/feature_handles.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>

#include "cad_core/vec_checks.h"
#include "document/feature_value_checks.h"
#include "document/reference_geometry.h"
#include "features/edge_flange_eval.h"
#include "features/hole_sizes.h"
#include "geometry/contour.h"
#include "geometry/reference_resolve.h"
#include "sketch/profile_extract.h"

namespace cad {

namespace {

// Non-finite input is caught first because std::clamp would hand NaN straight back. Other values
// are pulled into the handle range, so a value below kHandleMin becomes kHandleMin.
double safe_magnitude(double value) {
    if (!std::isfinite(value)) return kHandleMin;
    return std::clamp(value, kHandleMin, kHandleMax);
}

// A unit vector, or none when it is too short or not finite.
std::optional<Vec3> unit(const Vec3& v) {
    if (!finite(v)) return std::nullopt;
    const double sq = dot(v, v);
    // The limit applies to the squared length, so vectors of 1e-6 or shorter are refused. This
    // keeps the division below away from zero.
    if (!(sq > 1e-12)) return std::nullopt;
    return v * (1.0 / std::sqrt(sq));
}

// The recess depth of a form that may carry a counterbore; none without one.
double* recess_depth(HoleRecess& recess) {
    // The pointer leads into the variant itself, so writing through it changes the recess; it is
    // valid only while the variant keeps this form.
    auto* counterbore = std::get_if<hole_recess::Counterbore>(&recess);
    return counterbore ? &counterbore->depth : nullptr;
}

// A hole's depth (3) and second depth (4). The depth of a form that stops in the material: a
// blind hole's, a counterbore's, countersink's or slot's depth when it has one, a tapped hole's
// drill depth. The second depth is a counterbore's: the Counterbore form's own or the recess of
// an up-to-next hole or a slot. A form without that depth (through all) takes no value.
double* hole_depth_field(HoleKind& kind, std::uint8_t parameter) {
    // Returns a pointer into `kind`, so one lookup serves both reading and writing. Null means
    // this form has no such value, and callers must test for it.
    return std::visit(
        [&](auto& k) -> double* {
            using K = std::decay_t<decltype(k)>;
            if (parameter == 3) {
                // The choice is made at compile time because the forms have different members; an
                // ordinary if would not compile for a form without `depth`. A blind hole always
                // has a depth here, while the optional ones yield null when unset.
                if constexpr (std::is_same_v<K, hole_kind::Blind>) return &k.depth;
                else if constexpr (std::is_same_v<K, hole_kind::Tapped>)
                    return k.drill_depth ? &*k.drill_depth : nullptr;
                else if constexpr (std::is_same_v<K, hole_kind::Counterbore> ||
                                   std::is_same_v<K, hole_kind::Countersink> || std::is_same_v<K, hole_kind::Slot>)
                    return k.depth_or_through ? &*k.depth_or_through : nullptr;
                else return nullptr;
            }
            if (parameter != 4) return nullptr;
            if constexpr (std::is_same_v<K, hole_kind::Counterbore>) return &k.cb_depth;
            else if constexpr (std::is_same_v<K, hole_kind::UpToNext> || std::is_same_v<K, hole_kind::Slot>)
                return recess_depth(k.recess);
            else return nullptr;
        },
        kind);
}

// Returns false and leaves the hole as it was when the form has no such depth, which lets
// apply_handle_value refuse the change.
bool set_hole_value(HoleKind& kind, std::uint8_t parameter, double value) {
    double* field = hole_depth_field(kind, parameter);
    if (!field) return false;
    *field = value;
    return true;
}

std::optional<double> hole_value(const HoleKind& kind, std::uint8_t parameter) {
    // hole_depth_field needs a hole it may modify, so a copy is searched. The pointer leads into
    // that copy, and the number must be read out before the function returns.
    HoleKind copy = kind;
    const double* field = hole_depth_field(copy, parameter);
    return field ? std::optional<double>(*field) : std::nullopt;
}

// Null covers both a feature without an outcome and one whose outcome has no topology. The pointer
// is borrowed from `outcomes` and must not outlive it.
const TopologyDescription* topology_of(const FeatureOutcomes& outcomes, const FeatureId& feature) {
    const auto found = outcomes.find(feature);
    if (found == outcomes.end() || !found->second.topology) return nullptr;
    return found->second.topology.get();
}

const TopologyDescription* anchor_topology(const FeatureOutcomes& outcomes, const std::optional<FeatureId>& feature,
                                           const GeometryRef* ref) {
    // A given feature decides alone: if it has no topology the answer is null, with no fallback to
    // the reference's owner.
    if (feature) return topology_of(outcomes, *feature);
    if (ref) return topology_of(outcomes, ref->owning_feature);
    return nullptr;
}

bool blind_like(const ExtrudeEnd& end) {
    return std::holds_alternative<extrude_end::Blind>(end) || std::holds_alternative<extrude_end::MidPlane>(end);
}

// The plane point the extrude handles start from: the centroid of the largest contour (the
// later one of equal areas), or the mean of the contours the extrusion picked.
template <class Extrude>
void extrude_handles(const Document& part, const PlaneResolution& planes, const Extrude& e,
                     std::vector<FeatureHandle>& out) {
    // This test also covers the second direction: when the first end is neither blind nor
    // mid-plane, there is no handle for either.
    if (!blind_like(e.end)) return;
    const auto node = part.sketches.find(e.sketch);
    if (node == part.sketches.end()) return;
    const auto plane = resolve_sketch_plane_spec(planes, node->second);
    if (!plane) return;
    std::optional<Vec2> centre;
    if (e.selected_contours && !e.selected_contours->empty()) {
        // This is the plain mean of the centroids, not weighted by area: contours centred at (0,
        // 0) and (10, 0) give (5, 0) whatever their sizes.
        Vec2 sum{0, 0};
        for (const ContourFingerprint& f : *e.selected_contours) sum = sum + f.centroid;
        centre = sum * (1.0 / static_cast<double>(e.selected_contours->size()));
    } else {
        const auto profile = sketch_profile(node->second.sketch, *plane);
        if (!profile) return;
        // Starting below zero lets a contour of area 0 still be taken. Areas are compared by size
        // without their sign.
        double best = -1.0;
        for (const ContourFingerprint& f : profile_fingerprints(*profile)) {
            if (std::abs(f.area) >= best) {
                best = std::abs(f.area);
                centre = f.centroid;
            }
        }
    }
    // A profile without contours leaves the centre unset.
    if (!centre) return;
    const Vec3 origin = plane->to_3d(*centre);
    const auto normal = unit(cross(plane->x_axis, plane->y_axis));
    if (!normal || !finite(origin)) return;
    // Side and depth are folded into one signed number: a distance of 10 with reverse set becomes
    // -10. The range runs to both sides of zero, so a drag can cross the sketch plane, and
    // apply_handle_value splits the number back into reverse and distance.
    const double signed_depth = e.reverse ? -e.distance : e.distance;
    FeatureHandle first;
    first.origin = origin;
    // The arrow points to the side the extrusion goes to, so its direction already includes the
    // sign that `value` carries too.
    first.direction = signed_depth < 0 ? *normal * -1.0 : *normal;
    first.value = signed_depth;
    first.min = -kHandleMax;
    first.max = kHandleMax;
    first.parameter = 0;
    out.push_back(first);
    if (e.direction_2 && blind_like(e.end_2)) {
        FeatureHandle second;
        second.origin = origin;
        // The second direction runs opposite to the first: along the normal when the extrusion is
        // reversed, against it otherwise. Its value is the plain distance_2, without a sign.
        second.direction = e.reverse ? *normal : *normal * -1.0;
        second.value = e.distance_2;
        second.secondary = true;
        second.parameter = 1;
        out.push_back(second);
    }
}

// Adds one handle at the anchor, or nothing without an anchor, so callers can pass on a failed
// lookup untested.
void anchored(std::vector<FeatureHandle>& out, const std::optional<HandleAnchor>& anchor, std::uint8_t parameter,
              double value) {
    if (!anchor) return;
    FeatureHandle h;
    h.origin = anchor->point;
    h.direction = anchor->direction;
    h.value = value;
    h.parameter = parameter;
    out.push_back(h);
}

// Skips references that are not edges. The result points into `refs` and is null when the list
// holds no edge.
const GeometryRef* first_edge_ref(const std::vector<GeometryRef>& refs) {
    const auto it = std::ranges::find(refs, TopoKind::Edge, &GeometryRef::kind);
    return it == refs.end() ? nullptr : &*it;
}

}  // namespace

// Parameter numbers: 0 extrude depth, 1 second extrude depth, 2 flange length, 3 hole depth, 4
// second hole depth, 5 fillet radius, 6 chamfer distance, 7 shell thickness. The result is none
// when the handle is not enabled or the definition has no such value; the caller's definition is
// never touched.
std::optional<FeatureDef> apply_handle_value(const FeatureDef& definition, HandleSet handles, std::uint8_t parameter,
                                             double value) {
    if (!has_handle(handles, parameter)) return std::nullopt;
    FeatureDef def = definition;
    const double magnitude = safe_magnitude(value);
    const auto extrude = [&](auto& e) {
        if (parameter == 0) {
            // The sign picks the side and the size becomes the depth: -12 sets reverse and a
            // distance of 12 if the limits allow it. A value of 0 clears reverse and gives
            // kHandleMin as the distance.
            const double signed_value = std::isfinite(value) ? std::clamp(value, -kHandleMax, kHandleMax) : kHandleMin;
            e.reverse = signed_value < 0;
            e.distance = safe_magnitude(std::abs(signed_value));
        } else if (parameter == 1) {
            e.distance_2 = magnitude;
        } else {
            return false;
        }
        return true;
    };
    bool set = false;
    // A definition holds one kind at a time. If the kind fits but the parameter does not, the
    // remaining tests fail as well and `set` stays false. The comma expressions assign the value
    // and then yield true.
    if (auto* boss = std::get_if<ExtrudeBoss>(&def)) set = extrude(*boss);
    else if (auto* cut = std::get_if<ExtrudeCut>(&def)) set = extrude(*cut);
    else if (auto* flange = std::get_if<EdgeFlange>(&def); flange && parameter == 2)
        set = (flange->length_mm = magnitude, true);
    else if (auto* hole = std::get_if<Hole>(&def)) {
        set = set_hole_value(hole->kind, parameter, magnitude);
        // A hole taken off its standard size forgets the size.
        if (set && hole->wizard &&
            hole_left_wizard_size(hole->kind, *hole->wizard, [](const HoleKind& current, const HoleWizardSpec& wizard) {
                return hole_kind_for_spec(current, wizard, false);
            }))
            hole->wizard.reset();
    } else if (auto* fillet = std::get_if<Fillet>(&def); fillet && parameter == 5) {
        fillet->radius = magnitude;
        // One handle stands for the whole fillet, so individual radii are levelled: 2, 3 and 5 all
        // become 4 when 4 is applied.
        if (fillet->per_edge_radii) std::ranges::fill(*fillet->per_edge_radii, magnitude);
        set = true;
    } else if (auto* face_fillet = std::get_if<FaceFillet>(&def); face_fillet && parameter == 5)
        set = (face_fillet->radius = magnitude, true);
    else if (auto* chamfer = std::get_if<Chamfer>(&def); chamfer && parameter == 6)
        set = (chamfer->distance = magnitude, true);
    else if (auto* shell = std::get_if<Shell>(&def); shell && parameter == 7)
        set = (shell->thickness = magnitude, true);
    if (!set) return std::nullopt;
    return def;
}

// Returns the point of the first pick that gives one. A pick counts if it lies on the hole's own
// built result or is an entity of the hole's positions sketch; others are passed over.
std::optional<Vec3> hole_handle_placement(const Document& part, const FeatureOutcomes& outcomes, const FeatureId& hole,
                                          const SketchId& positions, std::span<const ModelPick> picks) {
    using Kind = ModelPick::Kind;
    const auto result = outcomes.find(hole);
    const TopologyDescription* topology = result == outcomes.end() ? nullptr : result->second.topology.get();
    const auto sketch = part.sketches.find(positions);
    for (const ModelPick& pick : picks) {
        if (topology && FeatureId(pick.id) == hole) {
            // Indices are checked against the current topology before use. One past the end gives
            // no point, and since such a pick is no sketch entity the loop goes on to the next.
            if (pick.kind == Kind::Face && pick.index < topology->faces.size())
                return topology->faces[pick.index].centroid;
            if (pick.kind == Kind::Edge && pick.index < topology->edges.size())
                return topology->edges[pick.index].midpoint;
            if (pick.kind == Kind::Vertex && pick.index < topology->vertices.size())
                return topology->vertices[pick.index];
        }
        if (pick.kind != Kind::SketchEntity || sketch == part.sketches.end() || SketchId(pick.id) != positions)
            continue;
        const auto entity = sketch->second.sketch.entities.find(SketchEntityId(pick.entity));
        if (entity == sketch->second.sketch.entities.end()) continue;
        std::optional<Vec2> at;
        // Points and circle centres mark a position; an entity of another type leaves `at` empty
        // and is skipped.
        if (const auto* p = std::get_if<sketch::Point>(&entity->second.geo)) at = p->pos;
        if (const auto* c = std::get_if<sketch::Circle>(&entity->second.geo)) at = c->center;
        if (!at) continue;
        const auto plane = resolve_sketch_plane_spec(reference_plane_resolution(outcomes), sketch->second);
        // Sketch coordinates are two-dimensional and need the plane to become a model point. If
        // the plane can't be resolved, the next pick gets its turn.
        if (plane) return plane->to_3d(*at);
    }
    return std::nullopt;
}

namespace {

// Where a reference lies: first in the result of the feature that owns it, where the user picked
// it and where it still is when the feature rounds the edge away or removes the face (a fillet, a
// chamfer, a shell: in their own result the reference finds a stranger or nothing); then in the
// feature's own result; else, as a last resort, the first edge or face of the feature's result
// (of the owner's without a feature). `size` counts the edges or faces of a topology.
template <class Size>
std::optional<std::pair<const TopologyDescription*, std::size_t>> locate(const FeatureOutcomes& outcomes,
                                                                         const std::optional<FeatureId>& feature,
                                                                         const GeometryRef* ref, Size size) {
    const auto resolved_in = [&](const TopologyDescription* topology) -> std::optional<std::size_t> {
        if (!topology || !ref) return std::nullopt;
        const auto found = resolve_geometry_ref(*ref, *topology);
        // The index is checked against the count of the kind asked for, because the caller indexes
        // that list with it unchecked.
        if (!found || *found >= size(*topology)) return std::nullopt;
        return *found;
    };
    // A feature that built nothing has no handles, wherever its references still lie.
    if (feature && !topology_of(outcomes, *feature)) return std::nullopt;
    // The topology is returned with the index because an index means nothing without the body it
    // was found in: edge 7 of the owner need not be edge 7 of the feature.
    if (ref)
        if (const TopologyDescription* owner = topology_of(outcomes, ref->owning_feature))
            if (const auto index = resolved_in(owner)) return std::pair{owner, *index};
    const TopologyDescription* topology = anchor_topology(outcomes, feature, ref);
    if (!topology || size(*topology) == 0) return std::nullopt;
    // Index 0 is valid here because an empty topology was turned away just above. Without a
    // reference this gives the feature's first edge or face.
    return std::pair{topology, resolved_in(topology).value_or(0)};
}

}  // namespace

// Anchors at the edge's midpoint and points along the normal of the first face listed for that
// edge. Both are read from the topology locate returned, so they describe the same body.
std::optional<HandleAnchor> edge_anchor(const FeatureOutcomes& outcomes, const std::optional<FeatureId>& feature,
                                        const GeometryRef* edge) {
    const auto at = locate(outcomes, feature, edge, [](const TopologyDescription& t) { return t.edges.size(); });
    if (!at) return std::nullopt;
    const TopologyDescription& topology = *at->first;
    const EdgeInfo& info = topology.edges[at->second];
    // An edge without a face, or one naming a face outside the list, has no usable direction and
    // gives no anchor.
    if (info.faces.empty() || info.faces.front() >= topology.faces.size()) return std::nullopt;
    const auto direction = unit(topology.faces[info.faces.front()].normal);
    if (!direction || !finite(info.midpoint)) return std::nullopt;
    return HandleAnchor{info.midpoint, *direction};
}

// Anchors at the face's centroid, pointing along its normal; a normal too short to scale to unit
// length gives no anchor.
std::optional<HandleAnchor> face_anchor(const FeatureOutcomes& outcomes, const std::optional<FeatureId>& feature,
                                        const GeometryRef* face) {
    const auto at = locate(outcomes, feature, face, [](const TopologyDescription& t) { return t.faces.size(); });
    if (!at) return std::nullopt;
    const FaceInfo& info = at->first->faces[at->second];
    const auto direction = unit(info.normal);
    if (!direction || !finite(info.centroid)) return std::nullopt;
    return HandleAnchor{info.centroid, *direction};
}

namespace {

// The length handle sits at the middle of the flange's free end, where the build puts it, on the
// edge as the body had it before the flange.
void edge_flange_handle(const Document& part, const FeatureOutcomes& outcomes, const EdgeFlange& flange,
                        std::vector<FeatureHandle>& out) {
    // Only the topology of the edge's owner is searched. Unlike locate, there is no fallback to a
    // first edge, so a lost reference means no handle.
    const TopologyDescription* topology = topology_of(outcomes, flange.edge.owning_feature);
    if (!topology) return;
    const auto index = resolve_geometry_ref(flange.edge, *topology);
    if (!index || *index >= topology->edges.size()) return;
    const std::optional<SheetParams>& sheet = part.sheet_params;
    const double thickness = sheet ? sheet->thickness_mm : 0.0;
    // The flange's own radius wins, then the part's bend radius, then 1.0. With 2 on the flange
    // and 1.5 on the sheet, 2 is used; with only the sheet's, 1.5. Without sheet parameters the
    // thickness counts as 0.
    const double radius = flange.options.radius_mm.value_or(sheet ? sheet->bend_radius_mm : 1.0);
    const auto tip = edge_flange_tip(*topology, topology->edges[*index], flange, radius, thickness);
    if (!tip) return;
    anchored(out, HandleAnchor{.point = tip->point, .direction = tip->direction}, 2, flange.length_mm);
}

}  // namespace

// Without `feature`, edge and face anchors are sought in the result of the reference's owner. A
// hole needs its point from the caller, for instance from hole_handle_placement, and gets no
// handle without one.
std::vector<FeatureHandle> feature_drag_handles(const Document& part, const FeatureOutcomes& outcomes,
                                                HandleSet handles, const std::optional<FeatureId>& feature,
                                                const FeatureDef& definition, const std::optional<Vec3>& hole) {
    std::vector<FeatureHandle> out;
    if (handles == 0) return out;
    const PlaneResolution planes = reference_plane_resolution(outcomes);
    if (const auto* boss = std::get_if<ExtrudeBoss>(&definition)) extrude_handles(part, planes, *boss, out);
    else if (const auto* cut = std::get_if<ExtrudeCut>(&definition)) extrude_handles(part, planes, *cut, out);
    else if (const auto* fillet = std::get_if<Fillet>(&definition))
        anchored(out, edge_anchor(outcomes, feature, first_edge_ref(fillet->edges)), 5, fillet->radius);
    else if (const auto* face_fillet = std::get_if<FaceFillet>(&definition))
        anchored(
            out,
            face_anchor(outcomes, feature, face_fillet->face_set1.empty() ? nullptr : &face_fillet->face_set1.front()),
            5, face_fillet->radius);
    else if (const auto* chamfer = std::get_if<Chamfer>(&definition))
        anchored(out, edge_anchor(outcomes, feature, first_edge_ref(chamfer->edges)), 6, chamfer->distance);
    else if (const auto* flange = std::get_if<EdgeFlange>(&definition))
        edge_flange_handle(part, outcomes, *flange, out);
    else if (const auto* shell = std::get_if<Shell>(&definition))
        anchored(out, face_anchor(outcomes, feature, shell->faces.empty() ? nullptr : &shell->faces.front()), 7,
                 shell->thickness);
    else if (const auto* h = std::get_if<Hole>(&definition); h && hole && finite(*hole)) {
        // The handles run along the hole's axis, the placement plane's normal, out of the face the
        // hole is drilled into.
        Vec3 axis{0, 0, 1};
        // The axis stays +Z if the sketch, its plane or a usable normal is missing, so the handles
        // still have a direction.
        if (const auto node = part.sketches.find(h->sketch); node != part.sketches.end())
            if (const auto plane = resolve_sketch_plane_spec(planes, node->second))
                if (const auto n = unit(cross(plane->x_axis, plane->y_axis))) axis = *n;
        for (const std::uint8_t parameter : {std::uint8_t{3}, std::uint8_t{4}}) {
            const std::optional<double> value = hole_value(h->kind, parameter);
            // Forms without this depth are skipped one parameter at a time: a counterbore hole
            // through all gets no handle 3 but keeps handle 4 for its counterbore.
            if (!value) continue;
            FeatureHandle handle;
            handle.origin = *hole;
            handle.direction = axis;
            handle.value = *value;
            handle.parameter = parameter;
            // Both handles share origin and axis, so these flags tell them apart: the depth is
            // marked for display, the second depth as secondary.
            handle.display = parameter == 3;
            handle.secondary = parameter == 4;
            out.push_back(handle);
        }
    }
    // The branches above add whatever the kind offers, and the enabled set is applied once here.
    // It is the same has_handle test that apply_handle_value makes, so a handle returned here is
    // not refused there for being disabled.
    std::erase_if(out, [&](const FeatureHandle& h) { return !has_handle(handles, h.parameter); });
    return out;
}

// Turns a typed number into the signed value apply_handle_value expects. For a reversed extrusion,
// typing 12 gives -12, which keeps reverse and sets the distance to 12; typing -12 gives 12 and
// flips the side. Parameters other than 0 carry no side and pass unchanged.
double typed_handle_value(const FeatureDef& definition, std::uint8_t parameter, double value_mm) {
    if (parameter != 0) return value_mm;
    const auto* boss = std::get_if<ExtrudeBoss>(&definition);
    const auto* cut = std::get_if<ExtrudeCut>(&definition);
    const bool reversed = (boss && boss->reverse) || (cut && cut->reverse);
    return reversed ? -value_mm : value_mm;
}

}  // namespace cad
