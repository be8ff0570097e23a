/*
 * Turns picks into the references a feature stores, and later judges those references against the
 * outcomes of a rebuild. A pick passes through kind, index, shape and body checks in
 * box_pick_entry, which fills in the hints. Comparing entries and finding stale ones rely on those
 * hints first or resolve them again, and follow an element through later features where hints
 * cannot settle it. Nothing is kept between calls, so an answer holds only for the outcomes passed
 * in.
 */
#include "ui/part/core/box_entries.h"

#include <algorithm>
#include <cmath>

#include "cad_core/vec_checks.h"
#include "document/sketch_projection.h"
#include "document/topology_labels.h"
#include "features/reference_eval.h"
#include "geometry/kernel_values.h"
#include "geometry/reference_resolve.h"
#include "geometry/tangent_chain.h"

namespace cad {

std::string_view box_class_prompt(BoxClass cls) {
    switch (cls) {
        case BoxClass::EdgesOrFaces: return "Select edges or faces in the graphics area";
        case BoxClass::Faces: return "Select faces in the graphics area";
        case BoxClass::Plane: return "Select a plane or a planar face";
        case BoxClass::PlanarFace: return "Select a planar face in the graphics area";
        case BoxClass::Vertex: return "Select a vertex in the graphics area";
        case BoxClass::StraightEdges: return "Select edges in the graphics area";
    }
    return {};
}

// Only the owner counts: a reference with hints but a default owner is still unset.
bool geometry_ref_is_set(const GeometryRef& ref) { return ref.owning_feature != FeatureId{}; }

// The result points into the map, so it must not be kept past a change to the outcomes.
const FeatureOutcome* feature_outcome(const FeatureOutcomes& outcomes, const FeatureId& feature) {
    auto it = outcomes.find(feature);
    return it == outcomes.end() ? nullptr : &it->second;
}

// None covers two cases: the feature has no outcome, or its outcome recorded no body.
std::optional<BodyId> feature_body(const FeatureOutcomes& outcomes, const FeatureId& feature) {
    const FeatureOutcome* outcome = feature_outcome(outcomes, feature);
    return outcome ? outcome->body_id : std::nullopt;
}

// ---- a pick made an entry -----------------------------------------------------------------------

namespace {

using PickKind = ModelPick::Kind;

bool kind_fits(BoxClass cls, const ModelPick& pick) {
    switch (cls) {
        case BoxClass::EdgesOrFaces: return pick.kind == PickKind::Face || pick.kind == PickKind::Edge;
        case BoxClass::Faces:
        case BoxClass::PlanarFace: return pick.kind == PickKind::Face;
        case BoxClass::Plane:
            // Plane numbers above 2 must stop here, because box_pick_entry casts the number to
            // RefPlane without another check.
            return pick.kind == PickKind::Face || (pick.kind == PickKind::ReferencePlane && pick.plane <= 2);
        case BoxClass::Vertex: return pick.kind == PickKind::Vertex;
        case BoxClass::StraightEdges: return pick.kind == PickKind::Edge;
    }
    return false;
}

}  // namespace

std::expected<std::variant<GeometryRef, PlaneRef>, std::string> box_pick_entry(const FeatureOutcomes& outcomes,
                                                                               BoxClass cls, const ModelPick& pick,
                                                                               std::span<const GeometryRef> listed) {
    const auto refuse = [](std::string_view reason) { return std::unexpected(std::string(reason)); };
    if (!kind_fits(cls, pick)) return refuse(box_class_prompt(cls));
    // A standard plane has no feature topology, so it leaves before the lookup. Only the Plane
    // class lets this kind of pick get here.
    if (pick.kind == PickKind::ReferencePlane) return PlaneRef(plane_ref::Reference{static_cast<RefPlane>(pick.plane)});

    const FeatureId picked(pick.id);
    const TopologyDescription* topology = feature_topology(outcomes, picked);
    // Missing topology counts as zero elements, so the one comparison below also guards the null
    // pointer. With 6 faces, index 5 passes and index 6 is refused.
    const std::size_t count = !topology                     ? 0
                              : pick.kind == PickKind::Face ? topology->faces.size()
                              : pick.kind == PickKind::Edge ? topology->edges.size()
                                                            : topology->vertices.size();
    if (pick.index >= count) return refuse("that element is not rebuilt yet");

    // The kind starts as Face and the edge and vertex branches overwrite it.
    GeometryRef ref{picked, TopoKind::Face, {}};
    ref.hint.index_at_creation = pick.index;
    if (pick.kind == PickKind::Face) {
        const FaceInfo& face = topology->faces[pick.index];
        const bool planar = face.surface == SurfaceKind::Plane;
        if (cls == BoxClass::Plane && !planar) return refuse("select a plane or a planar face");
        if (cls == BoxClass::PlanarFace && !planar) return refuse("select a planar face");
        ref.hint.point = face.centroid;
        ref.hint.direction = face.normal;
        ref.hint.measure = face.area;
    } else if (pick.kind == PickKind::Edge) {
        const EdgeInfo& edge = topology->edges[pick.index];
        if (cls == BoxClass::StraightEdges && edge.curve != CurveKind::Line) return refuse("select a straight edge");
        ref.kind = TopoKind::Edge;
        ref.hint.point = edge.midpoint;
        ref.hint.measure = edge.length;
    } else {
        ref.kind = TopoKind::Vertex;
        ref.hint.point = topology->vertices[pick.index];
    }
    // Plane entries return before the body rule, so a neutral plane may lie on another body than
    // the entries listed.
    if (cls == BoxClass::Plane) return PlaneRef(plane_ref::Face{ref});

    if (cls == BoxClass::EdgesOrFaces || cls == BoxClass::Faces || cls == BoxClass::StraightEdges) {
        // The first entry whose body is known decides the body of the box.
        for (const GeometryRef& entry : listed) {
            const std::optional<BodyId> body = feature_body(outcomes, entry.owning_feature);
            if (!body) continue;
            // Once a listed entry has a known body, a pick whose own body is unknown is refused
            // too. If no listed entry has one, the loop ends without a refusal.
            const std::optional<BodyId> mine = feature_body(outcomes, picked);
            if (!mine || *mine != *body) return refuse("that element is on a different body");
            break;
        }
    }
    return ref;
}

// ---- equal and stale entries --------------------------------------------------------------------

namespace {

// Where an entry stands in the body the page's feature receives (the model as it stands for a
// feature not made yet), followed through the later features' histories exactly as the rebuild
// follows the feature's references: what the page shows held is what the feature will act on.
TracedReference traced_entry(const Document& part, const FeatureOutcomes& outcomes,
                             const std::optional<FeatureId>& edited, const GeometryRef& ref) {
    return edited ? trace_geometry_ref(part, outcomes, *edited, ref) : classify_reference(part, outcomes, ref);
}

}  // namespace

bool same_box_entry(const Document& part, const FeatureOutcomes& outcomes, const GeometryRef& a, const GeometryRef& b,
                    const std::optional<FeatureId>& edited) {
    if (a.kind != b.kind) return false;
    // Matching hints settle the question without reading the outcomes. A mismatch does not:
    // entries of one feature whose hints differ go on to be resolved at the end.
    if (a.owning_feature == b.owning_feature && distance(a.hint.point, b.hint.point) <= 1e-9 &&
        std::abs(a.hint.measure - b.hint.measure) <= 1e-9)
        return true;
    // An entry taken before a later feature moved its element (a draft tapering the wall under
    // a rounded edge) and a pick of the element where it is now name one element.
    if (a.owning_feature != b.owning_feature) {
        const std::optional<BodyId> body_a = feature_body(outcomes, a.owning_feature);
        // Testing body_a first keeps two unknown bodies from comparing as equal.
        if (body_a && body_a == feature_body(outcomes, b.owning_feature)) {
            const TracedReference ta = traced_entry(part, outcomes, edited, a);
            const TracedReference tb = traced_entry(part, outcomes, edited, b);
            // When both traces give a valid index the answer is final, even if it is no; otherwise
            // the resolved places decide.
            if (ta.kind == TracedReference::Kind::IndexValid && tb.kind == TracedReference::Kind::IndexValid)
                return ta.index == tb.index;
        }
    }
    // Both must resolve, so two references that name nothing current are never taken as equal
    // here.
    const auto ra = resolve_selection_item(outcomes, a), rb = resolve_selection_item(outcomes, b);
    return ra && rb && distance(ra->point, rb->point) <= 1e-6 && std::abs(ra->measure - rb->measure) <= 1e-6;
}

bool box_entry_is_stale(const Document& part, const FeatureOutcomes& outcomes, const std::optional<FeatureId>& edited,
                        const GeometryRef& ref) {
    const TopologyDescription* topology = feature_topology(outcomes, ref.owning_feature);
    if (!topology) return true;
    if (!resolve_geometry_ref(ref, *topology)) return true;
    // Without an edited feature, resolving on the owner's own result is enough. Vertices stop here
    // as well and are not traced.
    if (!edited || ref.kind == TopoKind::Vertex) return false;
    // While an existing feature is edited the model shows the history up to it: an entity that a
    // feature between the entry's own and the edited one took away is gone from what the user sees.
    return traced_entry(part, outcomes, edited, ref).kind == TracedReference::Kind::GeometryRemoved;
}

// ---- edges --------------------------------------------------------------------------------------

namespace {

// The index is not checked here; both callers drop indices beyond the topology first.
GeometryRef edge_ref(const FeatureId& owner, const TopologyDescription& topology, std::uint32_t e) {
    const EdgeInfo& edge = topology.edges[e];
    return GeometryRef{owner, TopoKind::Edge, {edge.midpoint, std::nullopt, edge.length, e}};
}

}  // namespace

std::vector<GeometryRef> tangent_chain_refs(const TopologyDescription& topology, const BodyMesh& mesh,
                                            const FeatureId& owner, std::span<const std::uint32_t> seeds) {
    std::vector<GeometryRef> out;
    for (std::uint32_t e : tangent_edge_chain(topology, mesh, seeds, kTangentChainTolerance)) {
        // With seeds {4} and a chain of 4, 5 and 9, the result holds 5 and 9, so adding it to the
        // picked edges repeats none of them.
        if (e >= topology.edges.size() || std::ranges::find(seeds, e) != seeds.end()) continue;
        out.push_back(edge_ref(owner, topology, e));
    }
    return out;
}

std::vector<PickedEdgeGroup> picked_edge_groups(std::span<const ModelPick> picks) {
    std::vector<PickedEdgeGroup> groups;
    for (const ModelPick& pick : picks) {
        if (pick.kind != PickKind::Edge) continue;
        const FeatureId owner(pick.id);
        // A linear search keeps the groups in picking order. Picks A3, B1, A3, A7 give A with {3,
        // 7}, then B with {1}.
        auto group = std::ranges::find_if(groups, [&](const PickedEdgeGroup& g) { return g.owner == owner; });
        // Inserting may move the groups in memory, so the iterator is taken again from the insert.
        if (group == groups.end()) group = groups.insert(groups.end(), {owner, {}});
        // An edge picked twice is one edge of the feature.
        if (std::ranges::find(group->edges, pick.index) == group->edges.end()) group->edges.push_back(pick.index);
    }
    return groups;
}

// Skipped edges leave no gap, so positions in the result need not match positions in group.edges.
std::vector<GeometryRef> picked_edge_refs(const TopologyDescription& topology, const PickedEdgeGroup& group) {
    std::vector<GeometryRef> refs;
    for (std::uint32_t e : group.edges)
        if (e < topology.edges.size()) refs.push_back(edge_ref(group.owner, topology, e));
    return refs;
}

// ---- planes and prompts -------------------------------------------------------------------------

PlaneRef plane_ref_from_direction(const Vec3& normal, const Vec3& origin) {
    const double length = norm(normal);
    const Vec3 n = std::isfinite(length) && length > 0 ? normal * (1.0 / length) : Vec3{0, 0, 0};
    // For a unit normal the length of the cross product is the sine of the angle to the axis, so
    // both directions along an axis pass. Normal (0, 0, -5) with origin z 12 gives XY offset by
    // 12.
    const auto along = [&](const Vec3& axis) { return norm(cross(n, axis)) < 1e-9; };
    RefPlane base = RefPlane::XY;
    double off = 0;
    if (along({0, 0, 1})) {
        off = origin[2];
    } else if (along({0, 1, 0})) {
        base = RefPlane::XZ;
        // The XZ offset has the opposite sign to y: an origin at y = 5 gives -5.
        off = -origin[1];
    } else if (along({1, 0, 0})) {
        base = RefPlane::YZ;
        off = origin[0];
    } else {
        return PlaneRef(plane_ref::Reference{RefPlane::XY});
    }
    // An offset below 1e-9 gives the plain standard plane, so rounding noise does not create an
    // offset plane.
    if (std::abs(off) < 1e-9) return PlaneRef(plane_ref::Reference{base});
    return PlaneRef(plane_ref::Offset{Box<PlaneRef>(PlaneRef(plane_ref::Reference{base})), off});
}

// The match is case-sensitive. Every text of box_class_prompt passes by its start, while a
// lowercase refusal such as "select a planar face" passes only once a title and a colon stand
// before it.
bool is_selection_prompt(std::string_view text) {
    return text.starts_with("Select ") || text.find(": select ") != std::string_view::npos;
}

}  // namespace cad
