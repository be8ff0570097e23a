// The box edits: a pick checked against the active box and turned into an entry, entries
// toggled, replaced, removed and cleared, and the picks of the graphics area fed to the active
// box with the status line's report.
#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "cad_core/format.h"
#include "cad_core/vec_checks.h"
#include "document/history.h"
#include "document/topology_labels.h"
#include "features/reference_eval.h"
#include "geometry/reference_resolve.h"
#include "geometry/tangent_chain.h"
#include "ui/part/feature_kind_page.h"
#include "ui/part/page_openers.h"
#include "ui/part/part_tab_state.h"
#include "ui/part/pm_boxes.h"
#include "ui/part/pm_boxes_support.h"
#include "ui/state/app_state.h"
#include "ui/state/part_mode_state.h"
#include "ui/state/session_results.h"
#include "ui/view3d/plane_drag.h"

namespace cad::ui {

// The vector arithmetic of model points, hidden here by the interface's own point operators.
using cad::operator*;
using cad::operator-;

// ---- the rebuilt-result cache -------------------------------------------------------------------

const FeatureOutcome* cached_outcome(const DocumentSession& state, const FeatureId& feature) {
    const auto& results = state.rebuild_result().feature_results;
    auto it = results.find(feature);
    return it == results.end() ? nullptr : &it->second;
}

const TopologyDescription* cached_topology(const DocumentSession& state, const FeatureId& feature) {
    const FeatureOutcome* outcome = cached_outcome(state, feature);
    return outcome ? outcome->topology.get() : nullptr;
}

std::optional<std::size_t> history_position(const DocumentSession& state, const FeatureId& feature) {
    const auto& features = state.part.features;
    for (std::size_t i = 0; i < features.size(); ++i)
        if (features[i].id == feature) return i;
    return std::nullopt;
}

std::optional<BodyId> recorded_body(const DocumentSession& state, const FeatureId& feature) {
    const FeatureOutcome* outcome = cached_outcome(state, feature);
    return outcome ? outcome->body_id : std::nullopt;
}

// ---- equal and stale entries --------------------------------------------------------------------

namespace {

// Where an entry stands in the body the page's feature receives (the model as it stands for a
// feature not made yet), followed through the later features' histories exactly as the rebuild
// follows the feature's references: what the page shows held is what the feature will act on.
TracedReference traced_entry(const DocumentSession& state, const std::optional<FeatureId>& edited,
                             const GeometryRef& ref) {
    const auto& results = state.rebuild_result().feature_results;
    return edited ? trace_geometry_ref(state.part, results, *edited, ref)
                  : classify_reference(state.part, results, ref);
}

}  // namespace

bool same_box_item(const DocumentSession& state, const GeometryRef& a, const GeometryRef& b,
                   const std::optional<FeatureId>& edited) {
    if (a.kind != b.kind) return false;
    if (a.owning_feature == b.owning_feature && distance(a.hint.point, b.hint.point) <= 1e-9 &&
        std::abs(a.hint.measure - b.hint.measure) <= 1e-9)
        return true;
    // An entry taken before a later feature moved its element (a draft tapering the wall under
    // a rounded edge) and a pick of the element where it is now name one element.
    if (a.owning_feature != b.owning_feature) {
        const std::optional<BodyId> body_a = recorded_body(state, a.owning_feature);
        if (body_a && body_a == recorded_body(state, b.owning_feature)) {
            const TracedReference ta = traced_entry(state, edited, a), tb = traced_entry(state, edited, b);
            if (ta.kind == TracedReference::Kind::IndexValid && tb.kind == TracedReference::Kind::IndexValid)
                return ta.index == tb.index;
        }
    }
    const auto& results = state.rebuild_result().feature_results;
    const auto ra = resolve_selection_item(results, a), rb = resolve_selection_item(results, b);
    return ra && rb && distance(ra->point, rb->point) <= 1e-6 && std::abs(ra->measure - rb->measure) <= 1e-6;
}

bool box_item_is_stale(const DocumentSession& state, const BoxTarget& target, const GeometryRef& ref) {
    const TopologyDescription* topology = cached_topology(state, ref.owning_feature);
    if (!topology) return true;
    if (!resolve_geometry_ref(ref, *topology)) return true;
    if (!target.edited || ref.kind == TopoKind::Vertex) return false;
    // While an existing feature is edited the model shows the history up to it: an entity that a
    // feature between the entry's own and the edited one took away is gone from what the user sees.
    return traced_entry(state, target.edited, ref).kind == TracedReference::Kind::GeometryRemoved;
}

bool is_topology_pick(const SelectionItem& item) {
    return item.kind == SelectionKind::Face || item.kind == SelectionKind::Edge || item.kind == SelectionKind::Vertex;
}

// ---- checking a pick ----------------------------------------------------------------------------

namespace {

bool kind_fits(BoxClass cls, const SelectionItem& item) {
    switch (cls) {
        case BoxClass::EdgesOrFaces: return item.kind == SelectionKind::Face || item.kind == SelectionKind::Edge;
        case BoxClass::Faces:
        case BoxClass::PlanarFace: return item.kind == SelectionKind::Face;
        case BoxClass::Plane:
            return item.kind == SelectionKind::Face || (item.kind == SelectionKind::ReferencePlane && item.plane <= 2);
        case BoxClass::Vertex: return item.kind == SelectionKind::Vertex;
        case BoxClass::StraightEdges: return item.kind == SelectionKind::Edge;
    }
    return false;
}

}  // namespace

std::expected<BoxItem, std::string> resolve_box_pick(const DocumentSession& state, const BoxTarget& target,
                                                     SelectionBox box, const SelectionItem& item) {
    const FeatureDef& def = *target.definition;
    const std::string title = selection_box_title(def, box);
    const BoxClass cls = selection_box_class(def, box);
    const auto refuse = [&](std::string_view reason) { return std::unexpected(fmt::format("{}: {}", title, reason)); };
    const FeatureId picked(item.id);

    const FeatureKindPage* kind = feature_kind_page(def);
    if (kind)
        if (auto reason = kind->refuse_pick(state, target, box, item, PickCheckStep::BeforeClass))
            return refuse(*reason);
    if (!kind_fits(cls, item)) return refuse(box_class_prompt(cls));
    if (item.kind == SelectionKind::ReferencePlane)
        return BoxItem{PlaneRef(plane_ref::Reference{static_cast<RefPlane>(item.plane)})};

    const TopologyDescription* topology = cached_topology(state, picked);
    const std::size_t count = !topology                          ? 0
                              : item.kind == SelectionKind::Face ? topology->faces.size()
                              : item.kind == SelectionKind::Edge ? topology->edges.size()
                                                                 : topology->vertices.size();
    if (item.index >= count) return refuse("that element is not rebuilt yet");

    GeometryRef ref{picked, TopoKind::Face, {}};
    ref.hint.index_at_creation = item.index;
    if (item.kind == SelectionKind::Face) {
        const FaceInfo& face = topology->faces[item.index];
        const bool planar = face.surface == SurfaceKind::Plane;
        if (cls == BoxClass::Plane && !planar) return refuse("select a plane or a planar face");
        if (cls == BoxClass::PlanarFace && !planar) return refuse("select a planar face");
        ref.hint.point = face.centroid;
        ref.hint.direction = face.normal;
        ref.hint.measure = face.area;
    } else if (item.kind == SelectionKind::Edge) {
        const EdgeInfo& edge = topology->edges[item.index];
        if (cls == BoxClass::StraightEdges && edge.curve != CurveKind::Line) return refuse("select a straight edge");
        ref.kind = TopoKind::Edge;
        ref.hint.point = edge.midpoint;
        ref.hint.measure = edge.length;
    } else {
        ref.kind = TopoKind::Vertex;
        ref.hint.point = topology->vertices[item.index];
    }
    if (cls == BoxClass::Plane) return BoxItem{PlaneRef(plane_ref::Face{ref})};

    if (cls == BoxClass::EdgesOrFaces || cls == BoxClass::Faces || cls == BoxClass::StraightEdges) {
        if (const auto* list = box_item_list(def, box)) {
            for (const GeometryRef& listed : *list) {
                const std::optional<BodyId> body = recorded_body(state, listed.owning_feature);
                if (!body) continue;
                const std::optional<BodyId> mine = recorded_body(state, picked);
                if (!mine || *mine != *body) return refuse("that element is on a different body");
                break;
            }
        }
    }
    if (kind)
        if (auto reason = kind->refuse_pick(state, target, box, item, PickCheckStep::Resolved)) return refuse(*reason);
    return BoxItem{ref};
}

// ---- editing entries ----------------------------------------------------------------------------

namespace {

bool toggle_single(const DocumentSession& state, GeometryRef& slot, const GeometryRef& ref) {
    if (geometry_ref_is_set(slot) && same_box_item(state, slot, ref)) {
        slot = GeometryRef{};
        return true;
    }
    slot = ref;
    return false;
}

}  // namespace

bool toggle_box_item(ConstPartContext state, const BoxTarget& target, SelectionBox box, const BoxItem& item) {
    FeatureDef& def = *target.definition;
    const FeatureKindPage* kind = record_kind_page(def);
    if (kind)
        if (const std::optional<bool> removed = kind->take_pick(state.session, target, box, item)) return *removed;
    if (item.plane()) return false;  // only a kind of its own takes a plane
    const GeometryRef& ref = *item.geometry();
    if (GeometryRef* end = end_reference(def, box)) return toggle_single(state.session, *end, ref);
    if (box == SelectionBox::FixedFace) {
        GeometryRef* fixed = fixed_face_of(def);
        return fixed ? toggle_single(state.session, *fixed, ref) : false;
    }
    std::vector<GeometryRef>* list = box_item_list(def, box);
    if (!list) return false;
    const auto listed = [&](const GeometryRef& r) {
        return std::find_if(list->begin(), list->end(),
                            [&](const GeometryRef& l) { return same_box_item(state.session, l, r, target.edited); });
    };
    if (auto it = listed(ref); it != list->end()) {
        const auto at = static_cast<std::size_t>(it - list->begin());
        list->erase(it);
        if (kind) kind->box_list_changed(def, box, BoxListChange::Removed, at);
        return true;
    }
    const auto append = [&](const GeometryRef& r) {
        list->push_back(r);
        if (kind) kind->box_list_changed(def, box, BoxListChange::Added, list->size() - 1);
    };
    auto stale = std::find_if(list->begin(), list->end(),
                              [&](const GeometryRef& l) { return box_item_is_stale(state.session, target, l); });
    if (stale != list->end()) {
        *stale = ref;
    } else {
        append(ref);
    }
    const bool edge_box = box == SelectionBox::ItemsToFillet || box == SelectionBox::ItemsToChamfer;
    if (edge_box && part_tab_state(state.session).tangent_propagation && ref.kind == TopoKind::Edge) {
        const std::uint32_t seed = ref.hint.index_at_creation;
        for (const GeometryRef& chained : tangent_chain_refs(state.session, ref.owning_feature, {&seed, 1}))
            if (listed(chained) == list->end()) append(chained);
    }
    if (kind) kind->after_list_pick(state.session, def);
    return false;
}

std::vector<GeometryRef> tangent_chain_refs(const DocumentSession& state, const FeatureId& owner,
                                            std::span<const std::uint32_t> seeds) {
    const TopologyDescription* topology = cached_topology(state, owner);
    const auto& meshes = state.rebuild_result().meshes_by_feature;
    const auto mesh = meshes.find(owner);
    if (!topology || mesh == meshes.end()) return {};
    std::vector<GeometryRef> out;
    for (std::uint32_t e : tangent_edge_chain(*topology, mesh->second, seeds, kTangentChainTolerance)) {
        if (e >= topology->edges.size() || std::ranges::find(seeds, e) != seeds.end()) continue;
        const EdgeInfo& edge = topology->edges[e];
        out.push_back(GeometryRef{owner, TopoKind::Edge, {edge.midpoint, std::nullopt, edge.length, e}});
    }
    return out;
}

void remove_box_item(FeatureDef& def, SelectionBox box, std::size_t index) {
    std::vector<GeometryRef>* list = box_item_list(def, box);
    if (!list) {
        if (index == 0 && is_single_entry_box(box)) clear_selection_box(def, box);
        return;
    }
    if (index >= list->size()) return;
    list->erase(list->begin() + static_cast<std::ptrdiff_t>(index));
    if (const FeatureKindPage* kind = record_kind_page(def))
        kind->box_list_changed(def, box, BoxListChange::Removed, index);
}

void clear_selection_box(FeatureDef& def, SelectionBox box) {
    const FeatureKindPage* kind = record_kind_page(def);
    if (std::vector<GeometryRef>* list = box_item_list(def, box)) {
        list->clear();
        if (kind) kind->box_list_changed(def, box, BoxListChange::Cleared, 0);
    } else if (GeometryRef* end = end_reference(def, box)) {
        *end = GeometryRef{};
    } else if (box == SelectionBox::FixedFace) {
        if (GeometryRef* fixed = fixed_face_of(def)) *fixed = GeometryRef{};
    } else if (kind) {
        kind->clear_own_box(def, box);
    }
}

// ---- the picks of the graphics area -------------------------------------------------------------

bool apply_picks_to_selection_boxes(PartContext state, std::span<const SelectionItem> picks) {
    const std::optional<BoxTarget> target = selection_box_target(state);
    if (!target || picks.empty()) return false;
    FeatureDef& def = *target->definition;
    const SelectionBox box = active_selection_box(def, part_tab_state(state.session).active_box);
    if (box == SelectionBox::None) return false;

    std::size_t added = 0, removed = 0;
    std::optional<std::string> refusal;
    for (const SelectionItem& pick : picks) {
        auto item = resolve_box_pick(state.session, *target, box, pick);
        if (!item) {
            refusal = std::move(item.error());
            continue;
        }
        if (toggle_box_item(state, *target, box, *item)) {
            ++removed;
        } else {
            ++added;
        }
    }
    const std::string title = selection_box_title(def, box);
    const std::size_t listed = selection_box_items(def, box).size();

    part_tab_state(state.session).active_box = box;
    if (is_single_entry_box(box) && added > 0) {
        const std::vector<SelectionBox> boxes = selection_boxes_of(def);
        auto at = std::find(boxes.begin(), boxes.end(), box);
        if (at != boxes.end() && at + 1 != boxes.end()) part_tab_state(state.session).active_box = *(at + 1);
    }
    show_active_box_selection(state);

    if (added > 0) {
        state.status_text = fmt::format("{}: {} listed", title, listed);
    } else if (removed == 0 && refusal) {
        state.status_text = std::move(*refusal);
    } else {
        state.status_text = fmt::format("{}: removed ({} listed)", title, listed);
    }
    return true;
}

}  // namespace cad::ui
