#include "ui/part/feature_handles.h"

#include "document/configurations.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include <utility>

#include "cad_core/vec_checks.h"
#include "document/feature_value_checks.h"
#include "document/history.h"
#include "document/rebuild_planes.h"
#include "document/undo.h"
#include "features/edge_flange_eval.h"
#include "features/hole_sizes.h"
#include "geometry/contour.h"
#include "geometry/reference_resolve.h"
#include "sketch/profile_extract.h"
#include "ui/kit/page_text.h"
#include "ui/part/feature_kind_look.h"
#include "ui/part/part_tab_state.h"
#include "ui/state/app_state.h"
#include "ui/state/mode_facts.h"
#include "ui/state/part_context.h"
#include "ui/state/part_mode_state.h"
#include "ui/state/requests.h"
#include "ui/state/session_results.h"
#include "ui/view3d/plane_drag.h"

namespace cad::ui {

using cad::operator+;
using cad::operator-;
using cad::operator*;

namespace {

double safe_magnitude(double value) {
    if (!std::isfinite(value)) return kHandleMin;
    return std::clamp(value, kHandleMin, kHandleMax);
}

// A unit vector, or none when it is too short or not finite.
std::optional<Vec3> unit(const Vec3& v) {
    if (!finite(v)) return std::nullopt;
    const double sq = dot(v, v);
    if (!(sq > 1e-12)) return std::nullopt;
    return v * (1.0 / std::sqrt(sq));
}

// The recess depth of a form that may carry a counterbore; none without one.
double* recess_depth(HoleRecess& recess) {
    auto* counterbore = std::get_if<hole_recess::Counterbore>(&recess);
    return counterbore ? &counterbore->depth : nullptr;
}

// A hole's depth (3) and second depth (4). The depth of a form that stops in the material: a
// blind hole's, a counterbore's, countersink's or slot's depth when it has one, a tapped hole's
// drill depth. The second depth is a counterbore's: the Counterbore form's own or the recess of
// an up-to-next hole or a slot. A form without that depth (through all) takes no value.
double* hole_depth_field(HoleKind& kind, std::uint8_t parameter) {
    return std::visit(
        [&](auto& k) -> double* {
            using K = std::decay_t<decltype(k)>;
            if (parameter == 3) {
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

bool set_hole_value(HoleKind& kind, std::uint8_t parameter, double value) {
    double* field = hole_depth_field(kind, parameter);
    if (!field) return false;
    *field = value;
    return true;
}

std::optional<double> hole_value(const HoleKind& kind, std::uint8_t parameter) {
    HoleKind copy = kind;
    const double* field = hole_depth_field(copy, parameter);
    return field ? std::optional<double>(*field) : std::nullopt;
}

const TopologyDescription* topology_of(const FeatureOutcomes& outcomes, const FeatureId& feature) {
    const auto found = outcomes.find(feature);
    if (found == outcomes.end() || !found->second.topology) return nullptr;
    return found->second.topology.get();
}

const TopologyDescription* anchor_topology(const FeatureOutcomes& outcomes, const std::optional<FeatureId>& feature,
                                           const GeometryRef* ref) {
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
void extrude_handles(const DocumentSession& state, const Extrude& e, std::vector<FeatureHandle>& out) {
    if (!blind_like(e.end)) return;
    const auto node = state.part.sketches.find(e.sketch);
    if (node == state.part.sketches.end()) return;
    const auto plane = resolve_sketch_plane_spec(rebuild_plane_resolution(state), node->second);
    if (!plane) return;
    std::optional<Vec2> centre;
    if (e.selected_contours && !e.selected_contours->empty()) {
        Vec2 sum{0, 0};
        for (const ContourFingerprint& f : *e.selected_contours) sum = sum + f.centroid;
        centre = sum * (1.0 / static_cast<double>(e.selected_contours->size()));
    } else {
        const auto profile = sketch_profile(node->second.sketch, *plane);
        if (!profile) return;
        double best = -1.0;
        for (const ContourFingerprint& f : profile_fingerprints(*profile)) {
            if (std::abs(f.area) >= best) {
                best = std::abs(f.area);
                centre = f.centroid;
            }
        }
    }
    if (!centre) return;
    const Vec3 origin = plane->to_3d(*centre);
    const auto normal = unit(cross(plane->x_axis, plane->y_axis));
    if (!normal || !finite(origin)) return;
    const double signed_depth = e.reverse ? -e.distance : e.distance;
    FeatureHandle first;
    first.origin = origin;
    first.direction = signed_depth < 0 ? *normal * -1.0 : *normal;
    first.value = signed_depth;
    first.min = -kHandleMax;
    first.max = kHandleMax;
    first.parameter = 0;
    out.push_back(first);
    if (e.direction_2 && blind_like(e.end_2)) {
        FeatureHandle second;
        second.origin = origin;
        second.direction = e.reverse ? *normal : *normal * -1.0;
        second.value = e.distance_2;
        second.secondary = true;
        second.parameter = 1;
        out.push_back(second);
    }
}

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

const GeometryRef* first_edge_ref(const std::vector<GeometryRef>& refs) {
    const auto it = std::ranges::find(refs, TopoKind::Edge, &GeometryRef::kind);
    return it == refs.end() ? nullptr : &*it;
}

}  // namespace

std::optional<FeatureDef> apply_handle_value(const FeatureDef& definition, std::uint8_t parameter, double value) {
    if (!has_handle(feature_kind_look(definition).handles, parameter)) return std::nullopt;
    FeatureDef def = definition;
    const double magnitude = safe_magnitude(value);
    const auto extrude = [&](auto& e) {
        if (parameter == 0) {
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
    if (auto* boss = std::get_if<ExtrudeBoss>(&def)) set = extrude(*boss);
    else if (auto* cut = std::get_if<ExtrudeCut>(&def)) set = extrude(*cut);
    else if (auto* flange = std::get_if<EdgeFlange>(&def); flange) set = (flange->length_mm = magnitude, true);
    else if (auto* hole = std::get_if<Hole>(&def)) {
        set = set_hole_value(hole->kind, parameter, magnitude);
        // A hole taken off its standard size forgets the size.
        if (set && hole->wizard &&
            hole_left_wizard_size(hole->kind, *hole->wizard, [](const HoleKind& current, const HoleWizardSpec& wizard) {
                return hole_kind_for_spec(current, wizard, false);
            }))
            hole->wizard.reset();
    } else if (auto* fillet = std::get_if<Fillet>(&def); fillet) {
        fillet->radius = magnitude;
        if (fillet->per_edge_radii) std::ranges::fill(*fillet->per_edge_radii, magnitude);
        set = true;
    } else if (auto* face_fillet = std::get_if<FaceFillet>(&def); face_fillet)
        set = (face_fillet->radius = magnitude, true);
    else if (auto* chamfer = std::get_if<Chamfer>(&def); chamfer) set = (chamfer->distance = magnitude, true);
    else if (auto* shell = std::get_if<Shell>(&def); shell) set = (shell->thickness = magnitude, true);
    if (!set) return std::nullopt;
    return def;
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
        if (!found || *found >= size(*topology)) return std::nullopt;
        return *found;
    };
    // A feature that built nothing has no handles, wherever its references still lie.
    if (feature && !topology_of(outcomes, *feature)) return std::nullopt;
    if (ref)
        if (const TopologyDescription* owner = topology_of(outcomes, ref->owning_feature))
            if (const auto index = resolved_in(owner)) return std::pair{owner, *index};
    const TopologyDescription* topology = anchor_topology(outcomes, feature, ref);
    if (!topology || size(*topology) == 0) return std::nullopt;
    return std::pair{topology, resolved_in(topology).value_or(0)};
}

}  // namespace

std::optional<HandleAnchor> edge_anchor(const FeatureOutcomes& outcomes, const std::optional<FeatureId>& feature,
                                        const GeometryRef* edge) {
    const auto at = locate(outcomes, feature, edge, [](const TopologyDescription& t) { return t.edges.size(); });
    if (!at) return std::nullopt;
    const TopologyDescription& topology = *at->first;
    const EdgeInfo& info = topology.edges[at->second];
    if (info.faces.empty() || info.faces.front() >= topology.faces.size()) return std::nullopt;
    const auto direction = unit(topology.faces[info.faces.front()].normal);
    if (!direction || !finite(info.midpoint)) return std::nullopt;
    return HandleAnchor{info.midpoint, *direction};
}

std::optional<HandleAnchor> face_anchor(const FeatureOutcomes& outcomes, const std::optional<FeatureId>& feature,
                                        const GeometryRef* face) {
    const auto at = locate(outcomes, feature, face, [](const TopologyDescription& t) { return t.faces.size(); });
    if (!at) return std::nullopt;
    const FaceInfo& info = at->first->faces[at->second];
    const auto direction = unit(info.normal);
    if (!direction || !finite(info.centroid)) return std::nullopt;
    return HandleAnchor{info.centroid, *direction};
}

std::optional<Vec3> hole_placement(const DocumentSession& state, const FeatureId& hole, const SketchId& positions,
                                   std::span<const SelectionItem> selection) {
    const TopologyDescription* topology = topology_of(state.rebuild_result().feature_results, hole);
    const auto sketch = state.part.sketches.find(positions);
    for (const SelectionItem& item : selection) {
        if (topology && FeatureId(item.id) == hole) {
            if (item.kind == SelectionKind::Face && item.index < topology->faces.size())
                return topology->faces[item.index].centroid;
            if (item.kind == SelectionKind::Edge && item.index < topology->edges.size())
                return topology->edges[item.index].midpoint;
            if (item.kind == SelectionKind::Vertex && item.index < topology->vertices.size())
                return topology->vertices[item.index];
        }
        if (item.kind != SelectionKind::SketchEntity || sketch == state.part.sketches.end() ||
            SketchId(item.id) != positions)
            continue;
        const auto entity = sketch->second.sketch.entities.find(SketchEntityId(item.entity));
        if (entity == sketch->second.sketch.entities.end()) continue;
        std::optional<Vec2> at;
        if (const auto* p = std::get_if<sketch::Point>(&entity->second.geo)) at = p->pos;
        if (const auto* c = std::get_if<sketch::Circle>(&entity->second.geo)) at = c->center;
        if (!at) continue;
        const auto plane = resolve_sketch_plane_spec(rebuild_plane_resolution(state), sketch->second);
        if (plane) return plane->to_3d(*at);
    }
    return std::nullopt;
}

namespace {

// The length handle sits at the middle of the flange's free end, where the build puts it, on the
// edge as the body had it before the flange.
void edge_flange_handle(const DocumentSession& state, const EdgeFlange& flange, std::vector<FeatureHandle>& out) {
    const TopologyDescription* topology =
        topology_of(state.rebuild_result().feature_results, flange.edge.owning_feature);
    if (!topology) return;
    const auto index = resolve_geometry_ref(flange.edge, *topology);
    if (!index || *index >= topology->edges.size()) return;
    const std::optional<SheetParams>& sheet = state.part.sheet_params;
    const double thickness = sheet ? sheet->thickness_mm : 0.0;
    const double radius = flange.options.radius_mm.value_or(sheet ? sheet->bend_radius_mm : 1.0);
    const auto tip = edge_flange_tip(*topology, topology->edges[*index], flange, radius, thickness);
    if (!tip) return;
    anchored(out, HandleAnchor{.point = tip->point, .direction = tip->direction}, 2, flange.length_mm);
}

}  // namespace

std::vector<FeatureHandle> feature_drag_handles(const DocumentSession& state, const std::optional<FeatureId>& feature,
                                                const FeatureDef& definition, const std::optional<Vec3>& hole) {
    std::vector<FeatureHandle> out;
    if (feature_kind_look(definition).handles == 0) return out;
    const FeatureOutcomes& outcomes = state.rebuild_result().feature_results;
    if (const auto* boss = std::get_if<ExtrudeBoss>(&definition)) extrude_handles(state, *boss, out);
    else if (const auto* cut = std::get_if<ExtrudeCut>(&definition)) extrude_handles(state, *cut, out);
    else if (const auto* fillet = std::get_if<Fillet>(&definition))
        anchored(out, edge_anchor(outcomes, feature, first_edge_ref(fillet->edges)), 5, fillet->radius);
    else if (const auto* face_fillet = std::get_if<FaceFillet>(&definition))
        anchored(
            out,
            face_anchor(outcomes, feature, face_fillet->face_set1.empty() ? nullptr : &face_fillet->face_set1.front()),
            5, face_fillet->radius);
    else if (const auto* chamfer = std::get_if<Chamfer>(&definition))
        anchored(out, edge_anchor(outcomes, feature, first_edge_ref(chamfer->edges)), 6, chamfer->distance);
    else if (const auto* flange = std::get_if<EdgeFlange>(&definition)) edge_flange_handle(state, *flange, out);
    else if (const auto* shell = std::get_if<Shell>(&definition))
        anchored(out, face_anchor(outcomes, feature, shell->faces.empty() ? nullptr : &shell->faces.front()), 7,
                 shell->thickness);
    else if (const auto* h = std::get_if<Hole>(&definition); h && hole && finite(*hole)) {
        // The handles run along the hole's axis, the placement plane's normal, out of the face the
        // hole is drilled into.
        Vec3 axis{0, 0, 1};
        if (const auto node = state.part.sketches.find(h->sketch); node != state.part.sketches.end())
            if (const auto plane = resolve_sketch_plane_spec(rebuild_plane_resolution(state), node->second))
                if (const auto n = unit(cross(plane->x_axis, plane->y_axis))) axis = *n;
        for (const std::uint8_t parameter : {std::uint8_t{3}, std::uint8_t{4}}) {
            const std::optional<double> value = hole_value(h->kind, parameter);
            if (!value) continue;
            FeatureHandle handle;
            handle.origin = *hole;
            handle.direction = axis;
            handle.value = *value;
            handle.parameter = parameter;
            handle.display = parameter == 3;
            handle.secondary = parameter == 4;
            out.push_back(handle);
        }
    }
    return out;
}

std::optional<std::size_t> overlay_hit_test(std::span<const OverlayItem> items, Pos2 pointer) {
    std::optional<std::size_t> best;
    int best_priority = 0;
    double best_distance = 0.0;
    for (const OverlayItem& item : items) {
        double distance = 0.0;
        const double px = pointer.x, py = pointer.y;
        if (item.shape == OverlayItem::Shape::Circle) {
            distance = std::abs(std::hypot(px - item.a.x, py - item.a.y) - std::abs(static_cast<double>(item.radius)));
        } else {
            const double dx = item.b.x - item.a.x, dy = item.b.y - item.a.y;
            const double sq = dx * dx + dy * dy;
            if (sq <= 1e-12) {
                distance = std::hypot(px - item.a.x, py - item.a.y);
            } else {
                const double t = std::clamp(((px - item.a.x) * dx + (py - item.a.y) * dy) / sq, 0.0, 1.0);
                distance = std::hypot(px - (item.a.x + t * dx), py - (item.a.y + t * dy));
            }
        }
        if (!(std::max(static_cast<double>(item.pick_radius), 0.0) >= distance)) continue;
        if (!best || item.priority < best_priority || (item.priority == best_priority && distance < best_distance)) {
            best = item.id;
            best_priority = item.priority;
            best_distance = distance;
        }
    }
    return best;
}

std::optional<HandleSubject> handle_subject(ConstPartContext state) {
    if (flat_pattern_shown(state.session)) return std::nullopt;
    if (part_tab_state(state.session).feature_drag && part_tab_state(state.session).feature_drag->existing)
        return HandleSubject{part_tab_state(state.session).feature_drag->working, true,
                             part_tab_state(state.session).feature_drag->feature};
    if (state.part_mode.draft()) return HandleSubject{state.part_mode.draft()->definition, false, {}};
    // An open edit page holds its own working copy; a handle would write past it.
    if (state.part_mode.open_edit()) return std::nullopt;
    // Any other open page (a pattern's still without a draft) takes the selection as its picks: the
    // seed it picked is no feature to drag.
    if (state.part_mode.open_page) return std::nullopt;
    if (state.session.selection.empty() || state.session.selection.front().kind != SelectionKind::Feature)
        return std::nullopt;
    const FeatureNode* node = find_feature(state.session.part, FeatureId(state.session.selection.front().id));
    if (!node) return std::nullopt;
    // The handles sit where the active configuration builds the feature.
    return HandleSubject{configured_definition(state.session.part, *node), true, node->id};
}

std::string handle_key(ConstPartContext state, const HandleSubject& subject) {
    std::string key = feature_preview_key(state, subject.definition, PreviewTarget{subject.existing, subject.feature});
    // A hole's handle follows the selection; the other kinds ignore it.
    if (std::holds_alternative<Hole>(subject.definition)) {
        for (const SelectionItem& item : state.session.selection) {
            key += ':';
            key += std::to_string(static_cast<int>(item.kind));
            key += uuid_to_string(item.id);
            key += '/';
            key += std::to_string(item.index);
            key += uuid_to_string(item.entity);
        }
    }
    // The profile sketch may change without the definition changing; its edit bumps the revision.
    key += ":rev=" + std::to_string(state.session.part_history().current_revision);
    return key;
}

const std::vector<FeatureHandle>& feature_handles(PartContext state) {
    FeatureHandleCache& cache = part_tab_state(state.session).handle_cache;
    const std::optional<HandleSubject> subject = handle_subject(state);
    if (!subject) {
        cache.valid = false;
        cache.handles.clear();
        return cache.handles;
    }
    const std::uint64_t generation = state.session.rebuild_generations.applied;
    std::string key = handle_key(state, *subject);
    if (cache.valid && cache.generation == generation && cache.key == key) return cache.handles;
    std::optional<Vec3> hole;
    // A new hole has no result yet: only a selected point of its positions sketch places it.
    if (const auto* h = std::get_if<Hole>(&subject->definition))
        hole = hole_placement(state.session, subject->existing ? subject->feature : FeatureId{}, h->sketch,
                              state.session.selection);
    cache.handles = feature_drag_handles(state.session,
                                         subject->existing ? std::optional<FeatureId>(subject->feature) : std::nullopt,
                                         subject->definition, hole);
    cache.valid = true;
    cache.generation = generation;
    cache.key = std::move(key);
    return cache.handles;
}

std::string handle_value_text(std::uint8_t dimension, double value_mm, UnitSystem units) {
    // A reversed extrusion's depth reads as its label does (edit_feature_from_viewport keeps the side).
    return format_length_in_unit_precise(dimension == 0 ? std::abs(value_mm) : value_mm, units);
}

void follow_handle_values(PartContext state, std::span<const FeatureHandle> handles) {
    std::optional<DimensionEditState>& box = part_tab_state(state.session).dimension_edit;
    if (!box || box->text != box->initial_text) return;
    // Only the handles of the feature the box belongs to.
    const std::optional<HandleSubject> subject = handle_subject(state);
    if (!subject || box->target != (subject->existing ? std::optional<FeatureId>(subject->feature) : std::nullopt))
        return;
    for (const FeatureHandle& h : handles) {
        if (h.parameter != box->dimension) continue;
        std::string text = handle_value_text(h.parameter, h.value, state.session.part.units);
        if (text != box->initial_text) {
            box->text = box->initial_text = std::move(text);
            box->replaced = true;
        }
        return;
    }
}

bool value_box_orphaned(ConstPartContext state) {
    const std::optional<DimensionEditState>& box = part_tab_state(state.session).dimension_edit;
    if (!box) return false;
    if (state.part_mode.panel_edit.profile_step) return true;
    const std::optional<HandleSubject> subject = handle_subject(state);
    if (!subject) return true;
    return box->target != (subject->existing ? std::optional<FeatureId>(subject->feature) : std::nullopt);
}

void open_handle_value_entry(PartContext state, std::uint8_t dimension, double value_mm, float x, float y) {
    std::optional<FeatureId> target;
    if (!state.part_mode.draft()) {
        if (state.session.selection.empty() || state.session.selection.front().kind != SelectionKind::Feature) return;
        target = FeatureId(state.session.selection.front().id);
    }
    const std::string text = handle_value_text(dimension, value_mm, state.session.part.units);
    part_tab_state(state.session).dimension_edit = DimensionEditState{text, text, target, dimension, x, y};
}

}  // namespace cad::ui
