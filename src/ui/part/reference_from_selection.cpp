/*
 * Maps the session's selection to references and, from those, to reference points and coordinate
 * systems. The conversions are layered: an item's id names its owning feature, whose last rebuilt
 * topology supplies the hint for a GeometryRef; points and lines wrap that reference, or name a
 * Reference Point or Reference Axis feature directly. The two definition builders then combine
 * these by the number and order of the selected items. Each creator builds its definition first
 * and adds a feature only when there is one; otherwise it just writes a prompt to the status line.
 */
#include "ui/part/reference_from_selection.h"

#include "document/history.h"
#include "geometry/reference_resolve.h"
#include "ui/part/feature_commit.h"
#include "ui/sketch/sketch_mode_switch.h"
#include "ui/state/app_state.h"
#include "ui/state/session_results.h"

namespace cad::ui {

namespace {

// Null both when the feature has no result in the last rebuild and when its result carries no
// topology. The pointer is borrowed from the stored result, so it must not be kept across a
// rebuild.
const TopologyDescription* topology_of(const DocumentSession& session, const FeatureId& feature) {
    const auto found = session.rebuild_result().feature_results.find(feature);
    if (found == session.rebuild_result().feature_results.end() || !found->second.topology) return nullptr;
    return found->second.topology.get();
}

}  // namespace

const EdgeInfo* selected_edge_info(const DocumentSession& session, const SelectionItem& item) {
    if (item.kind != SelectionKind::Edge) return nullptr;
    const TopologyDescription* topology = topology_of(session, FeatureId(item.id));
    // Indices count from zero: with 12 edges, 11 is the last one accepted and 12 gives null.
    if (topology == nullptr || item.index >= topology->edges.size()) return nullptr;
    return &topology->edges[item.index];
}

namespace {

bool is_feature_of_kind_point(const DocumentSession& session, const SelectionItem& item) {
    if (item.kind != SelectionKind::Feature) return false;
    const FeatureNode* node = find_feature(session.part, FeatureId(item.id));
    return node != nullptr && std::holds_alternative<ReferencePoint>(node->def);
}

// A vertex with topology, or a Reference Point feature.
std::optional<ModelPointRef> model_point_for_item(const DocumentSession& session, const SelectionItem& item) {
    // A Reference Point is named by its feature id alone, so this case needs no topology or hint.
    if (is_feature_of_kind_point(session, item)) return ModelPointRef(point_ref::ReferencePoint{FeatureId(item.id)});
    if (item.kind != SelectionKind::Vertex) return std::nullopt;
    if (auto ref = geometry_ref_for_item(session, item)) return ModelPointRef(point_ref::Vertex{std::move(*ref)});
    return std::nullopt;
}

// The arguments have fixed roles, point first and face second; the caller tries both orders of the
// selection.
std::optional<ReferencePointSource> projection(const DocumentSession& session, const SelectionItem& point,
                                               const SelectionItem& face) {
    auto model_point = model_point_for_item(session, point);
    if (!model_point) return std::nullopt;
    auto face_ref = geometry_ref_for_item(session, face);
    // Edges and vertices convert to a GeometryRef too, so having a reference is not enough and its
    // kind is tested as well.
    if (!face_ref || face_ref->kind != TopoKind::Face) return std::nullopt;
    return ReferencePointSource(
        reference_point_source::Projection{std::move(*model_point), PlaneRef(plane_ref::Face{std::move(*face_ref)})});
}

}  // namespace

std::optional<GeometryRef> geometry_ref_for_item(const DocumentSession& session, const SelectionItem& item) {
    const FeatureId owner(item.id);
    const TopologyDescription* topology = topology_of(session, owner);
    if (topology == nullptr) return std::nullopt;
    std::optional<TopoKind> kind;
    switch (item.kind) {
        case SelectionKind::Face: kind = TopoKind::Face; break;
        case SelectionKind::Edge: kind = TopoKind::Edge; break;
        case SelectionKind::Vertex: kind = TopoKind::Vertex; break;
        default: return std::nullopt;
    }
    auto hint = topology_hint(*topology, *kind, item.index);
    if (!hint) return std::nullopt;
    return GeometryRef{owner, *kind, std::move(*hint)};
}

std::optional<LineRef> line_ref_for_item(const DocumentSession& session, const SelectionItem& item) {
    // A Feature item is settled inside this block: anything but a Reference Axis gives none and
    // does not reach the edge test.
    if (item.kind == SelectionKind::Feature) {
        const FeatureNode* node = find_feature(session.part, FeatureId(item.id));
        if (node != nullptr && std::holds_alternative<ReferenceAxis>(node->def))
            return LineRef(line_ref::ReferenceAxis{node->id});
        return std::nullopt;
    }
    const EdgeInfo* edge = selected_edge_info(session, item);
    // Arcs and other curved edges stop here, since only a straight edge defines a line.
    if (edge == nullptr || edge->curve != CurveKind::Line) return std::nullopt;
    if (auto ref = geometry_ref_for_item(session, item)) return LineRef(line_ref::Edge{std::move(*ref)});
    return std::nullopt;
}

std::optional<ReferencePointSource> reference_point_source(const DocumentSession& session) {
    const std::vector<SelectionItem>& items = session.selection;
    if (items.size() == 1) {
        const SelectionItem& item = items.front();
        switch (item.kind) {
            case SelectionKind::Face:
                if (auto face = geometry_ref_for_item(session, item))
                    return ReferencePointSource(reference_point_source::FaceCenter{std::move(*face)});
                return std::nullopt;
            case SelectionKind::Edge: {
                auto edge = geometry_ref_for_item(session, item);
                if (!edge) return std::nullopt;
                // The edge info is dereferenced without a null test; this leans on the reference
                // just made, which came from the same topology and index.
                if (selected_edge_info(session, item)->curve == CurveKind::Circle)
                    return ReferencePointSource(reference_point_source::ArcCenter{std::move(*edge)});
                return ReferencePointSource(
                    reference_point_source::AlongCurve{std::move(*edge), curve_position::Percent{0.5}});
            }
            case SelectionKind::Vertex:
            case SelectionKind::Feature:
                // The zero offset puts the new point exactly on the picked vertex or Reference
                // Point. Any other feature yields no model point and so no source.
                if (auto point = model_point_for_item(session, item))
                    return ReferencePointSource(reference_point_source::Offset{std::move(*point), Vec3{0, 0, 0}});
                return std::nullopt;
            default: return std::nullopt;
        }
    }
    if (items.size() == 2) {
        // Two lines are tried before a projection. If only one item is a line, such as an edge
        // picked with a face, both results are dropped and the projection attempts decide.
        auto first = line_ref_for_item(session, items[0]);
        auto second = line_ref_for_item(session, items[1]);
        if (first && second)
            return ReferencePointSource(reference_point_source::Intersection{std::move(*first), std::move(*second)});
        // A face picked before a vertex fails this first call, because a face is no model point;
        // the swapped call below then makes the same source as vertex before face.
        if (auto made = projection(session, items[0], items[1])) return made;
        return projection(session, items[1], items[0]);
    }
    return std::nullopt;
}

std::optional<CoordinateSystemDef> coordinate_system_def(const DocumentSession& session) {
    const std::vector<SelectionItem>& items = session.selection;
    if (items.size() != 3) return std::nullopt;
    // Roles go strictly by position and nothing is reordered: vertex, edge, edge works, while
    // edge, vertex, edge gives none.
    auto origin = model_point_for_item(session, items[0]);
    auto x_axis = line_ref_for_item(session, items[1]);
    auto y_direction = line_ref_for_item(session, items[2]);
    if (!origin || !x_axis || !y_direction) return std::nullopt;
    return CoordinateSystemDef{std::move(*origin), std::move(*x_axis), std::move(*y_direction)};
}

bool create_reference_point(PartContext context) {
    std::optional<ReferencePointSource> source = reference_point_source(context.session);
    if (!source) {
        context.status_text = "Select a vertex, face, curve, two lines, or point plus planar face";
        return false;
    }
    // The name is worked out before add_feature runs, so it is chosen against a document that does
    // not hold the new point yet.
    add_feature(context, ReferencePoint{std::move(*source)}, next_feature_name(context.session.part, "Point"));
    return true;
}

bool create_coordinate_system(PartContext context) {
    std::optional<CoordinateSystemDef> system = coordinate_system_def(context.session);
    if (!system) {
        context.status_text = "Select an origin point/vertex, then X edge/axis, then Y edge/axis";
        return false;
    }
    add_feature(context, CoordinateSystem{std::move(*system)},
                next_feature_name(context.session.part, "Coordinate System"));
    return true;
}

}  // namespace cad::ui
