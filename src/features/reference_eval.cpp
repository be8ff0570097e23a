/*
 * Computes the values of reference points, axes, planes and coordinate systems, and follows a
 * referenced face or edge through the history. Definitions are reduced step by step to elements of
 * recorded results: resolve_reference_target finds the owner's topology and an index into it, and
 * the callers read coordinates there. Named reference axes, and reference points used as inputs,
 * are read from their records instead of being computed again, so the features they name must have
 * been evaluated first. The tracing functions use the same element lookup, then carry the index
 * through the recorded history of later features. Failures come back as errors or as an undecided
 * trace, and the document and outcomes are only read.
 */
#include "features/reference_eval.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "cad_core/vec_checks.h"
#include "document/feature_value_checks.h"
#include "document/history.h"
#include "document/reference_geometry.h"
#include "features/eval_utils.h"
#include "features/plane_eval.h"
#include "geometry/reference_resolve.h"

namespace cad {

namespace {

// A resolved index outside its list is a fault of the description; it is reported as a
// reference that no longer matches rather than read.
std::unexpected<CadError> no_longer_matches(const FeatureNode& node) {
    // Also the answer when resolve_element_ref finds no match. The message carries the label of
    // the feature being evaluated, not of the one it refers to.
    return fail(node, fmt::format("{}: the reference no longer matches the model (topology changed)",
                                  feature_def_label(node.def)));
}

// Turns v right-handedly about the unit axis by psi, through the unit quaternion of psi / 2.
Vec3 rotate_about(const Vec3& v, const Vec3& axis, double psi) {
    // The axis must have unit length, or the result is scaled too. Turning (1,0,0) about z by 90
    // degrees: w and q.z are 0.7071, t is (0,1.4142,0), t * w adds (0,1,0) and cross(q, t) adds
    // (-1,0,0), which gives (0,1,0).
    const double w = std::cos(psi / 2);
    const Vec3 q = axis * std::sin(psi / 2);
    const Vec3 t = cross(q, v) * 2.0;
    return v + t * w + cross(q, t);
}

// Both routes give a point on the line and a direction. A named axis is read from its record,
// while an edge is worked out from the topology with the same refusals as an edge-based reference
// axis.
std::expected<ReferenceAxisValue, CadError> line_of(const FeatureBuildContext& context, const FeatureNode& node,
                                                    const LineRef& line) {
    if (const auto* axis = std::get_if<line_ref::ReferenceAxis>(&line)) {
        return pattern_axis(context.document, context.results, node, axis->value);
    }
    return reference_axis_feature(context, node, axis_source::Edge{std::get<line_ref::Edge>(line).value});
}

// Lookup of a feature named by id for the recorded-value services (axis, plane).
struct RecordedKind {
    std::string_view noun;      // "axis", "plane"
    std::string_view required;  // the refusal of another kind
};

}  // namespace

// The tests run from the document to the records, so the message names the earliest cause:
// missing, suppressed, no record, no topology, no match. The kind of the reference is left to the
// callers, who know which list they will index.
std::expected<ResolvedTarget, CadError> resolve_reference_target(const Document& document,
                                                                 const FeatureOutcomes& outcomes,
                                                                 const FeatureNode& node, const GeometryRef& ref) {
    const FeatureNode* owner = find_feature(document, ref.owning_feature);
    if (owner == nullptr) {
        return std::unexpected(CadError::dangling_reference(
            fmt::format("referenced feature {} does not exist", missing_feature_label(document, ref.owning_feature))));
    }
    if (owner->suppressed) {
        return std::unexpected(
            CadError::dangling_reference(fmt::format("referenced feature '{}' is suppressed", owner->name)));
    }
    const auto it = outcomes.find(owner->id);
    if (it == outcomes.end()) {
        return std::unexpected(
            CadError::dangling_reference(fmt::format("referenced feature '{}' has no rebuild result", owner->name)));
    }
    // A record can exist without a topology, so this case is kept apart from having no record at
    // all.
    if (!it->second.topology) {
        return std::unexpected(CadError::dangling_reference(
            fmt::format("referenced feature '{}' has no topology (it may have failed to rebuild)", owner->name)));
    }
    const TopologyDescription& topology = *it->second.topology;
    const auto index = resolve_element_ref(ref, topology);
    if (!index) return no_longer_matches(node);
    // The topology is borrowed from the outcomes and stays valid only as long as that record does.
    // The index is not compared with a list size here; callers must do that before reading.
    return ResolvedTarget{.topology = &topology, .index = *index};
}

namespace {

// The trace from the owning feature up to (not including) history position `j`.
TracedReference trace_to_position(const Document& document, const FeatureOutcomes& outcomes,
                                  std::optional<std::size_t> j, const GeometryRef& ref) {
    // The answer for whatever cannot be followed: no index is vouched for and no candidates are
    // listed. Vertices get it at once, before any lookup.
    constexpr TracedReference undecided{};
    if (ref.kind == TopoKind::Vertex) return undecided;
    const auto owned = outcomes.find(ref.owning_feature);
    if (owned == outcomes.end() || !owned->second.topology) return undecided;
    // An element gone from the owner's result (a tie away from the hint) is not traced as valid.
    const auto resolved = resolve_element_ref(ref, *owned->second.topology);
    // Without a body id there is no telling which later features worked on the same body, so the
    // trace could not skip the others.
    if (!resolved || !owned->second.body_id || document.features.empty()) return undecided;
    const auto i = feature_position(document, ref.owning_feature);
    // A target missing from the history, or one at or before the owner, has no stretch of features
    // to follow.
    if (!i || !j || *i >= *j) return undecided;

    // Nothing lies between the owner and j, so the owner's own index still holds.
    if (*j == *i + 1) return {TracedReference::Kind::IndexValid, *resolved};
    const BodyId& body = *owned->second.body_id;
    // What the element is now: one index, or the pieces of a split followed each on its own.
    std::vector<std::uint32_t> now{*resolved};
    // Filled for one feature and then swapped with now, so both buffers are reused along the
    // history.
    std::vector<std::uint32_t> next;
    for (std::size_t k = *i + 1; k < *j; ++k) {
        const FeatureNode& between = document.features[k];
        // These features took no part in the current model, so their missing records must not make
        // the trace undecided.
        if (between.suppressed || (document.rollback_index && k >= *document.rollback_index)) continue;
        const auto it = outcomes.find(between.id);
        // Without a record it is unknown whether this feature changed the body, so the trace
        // cannot go on past it.
        if (it == outcomes.end()) return undecided;
        const FeatureOutcome& outcome = it->second;
        // A feature without a body, or with another one, leaves the element's index as it was.
        if (!outcome.body_id || *outcome.body_id != body) continue;
        // A feature that failed passed its input on unchanged.
        if (std::holds_alternative<feature_status::Error>(between.status)) continue;
        // This comes after the failure test, because a failed feature may lack a history and would
        // otherwise end the trace. Here the feature did act on the body, and without its history
        // the new indices are unknown.
        if (!outcome.history) return undecided;
        next.clear();
        // If a face 4 is split into 4 and 9, next becomes {4, 9}; if a later feature maps both to
        // 2, the duplicate test leaves {2} and the reference is a single element again. A piece
        // mapped to an empty list drops out while the others carry on.
        for (std::uint32_t piece : now) {
            const auto mapped = mapped_indices(*outcome.history, ref.kind, piece);
            if (!mapped) return undecided;
            for (std::uint32_t m : *mapped)
                if (std::find(next.begin(), next.end(), m) == next.end()) next.push_back(m);
        }
        // The index given is the last one known, counted in the result before this feature, since
        // the element has none after it. For a split element it is that of the first piece.
        if (next.empty()) return {TracedReference::Kind::GeometryRemoved, now.front()};
        std::swap(now, next);
    }
    if (now.size() == 1) return {TracedReference::Kind::IndexValid, now.front()};
    // Sorting makes the answer independent of the order in which the pieces were found, and makes
    // the index given the lowest one. Braced initialisation evaluates from left to right, so
    // front() is read before now is moved from.
    std::sort(now.begin(), now.end());
    return {TracedReference::Kind::Undecided, now.front(), std::move(now)};
}

}  // namespace

TracedReference trace_geometry_ref(const Document& document, const FeatureOutcomes& outcomes, const FeatureId& target,
                                   const GeometryRef& ref) {
    // The trace stops before the target, so an index found is one in the body as the target
    // receives it, without the target's own changes. An unknown target has no position and comes
    // out undecided.
    return trace_to_position(document, outcomes, feature_position(document, target), ref);
}

// Uses the same trace with an end one past the last active feature, so that feature's changes are
// included. With five features and a rollback index of 3, positions 0 to 2 take part. The minimum
// keeps a bar beyond the list from running past its end.
TracedReference classify_reference(const Document& document, const FeatureOutcomes& outcomes, const GeometryRef& ref) {
    // The model as it stands: after the last active feature (the rollback bar ends the history).
    const std::size_t end = document.rollback_index ? std::min(*document.rollback_index, document.features.size())
                                                    : document.features.size();
    return trace_to_position(document, outcomes, end, ref);
}

// A sketch point has 2D coordinates and is lifted through its sketch's plane, so it moves with the
// sketch. A vertex is read in model coordinates from the owner's recorded topology.
std::expected<Vec3, CadError> resolve_axis_point(const FeatureBuildContext& context, const FeatureNode& node,
                                                 const AxisPoint& point) {
    if (const auto* sketch_point = std::get_if<axis_point::SketchPoint>(&point)) {
        auto frame = sketch_frame(context, sketch_point->sketch);
        if (!frame) return std::unexpected(std::move(frame.error()));
        const auto& entities = frame->sketch->entities;
        const auto it = entities.find(sketch_point->entity);
        if (it == entities.end()) return fail(node, "reference axis: the referenced sketch point no longer exists");
        // The entity may still exist under this id and yet be a line or an arc, which has no
        // single position to read.
        const auto* p = std::get_if<sketch::Point>(&it->second.geo);
        if (p == nullptr) return fail(node, "reference axis: the referenced sketch entity is not a point");
        return frame->plane.to_3d(p->pos);
    }
    const GeometryRef& ref = std::get<axis_point::Vertex>(point).value;
    // The kind is settled before the lookup, because the index found is used in the vertex list
    // and would mean something else for a face or an edge.
    if (ref.kind != TopoKind::Vertex) return fail(node, "reference axis: expected a vertex reference");
    auto target = resolve_reference_target(context.document, context.results, node, ref);
    if (!target) return std::unexpected(std::move(target.error()));
    if (target->index >= target->topology->vertices.size()) {
        return fail(node, "reference axis: the vertex reference resolved out of range");
    }
    return target->topology->vertices[target->index];
}

// The sources give a unit direction but place the origin differently: two points use the first, an
// edge its midpoint, a cylinder the middle between two rim centres, and two planes whatever point
// plane_intersection_line gives.
std::expected<ReferenceAxisValue, CadError> reference_axis_feature(const FeatureBuildContext& context,
                                                                   const FeatureNode& node, const AxisSource& source) {
    if (const auto* two = std::get_if<axis_source::TwoPoints>(&source)) {
        auto a = resolve_axis_point(context, node, two->a);
        if (!a) return std::unexpected(std::move(a.error()));
        auto b = resolve_axis_point(context, node, two->b);
        if (!b) return std::unexpected(std::move(b.error()));
        const Vec3 d = *b - *a;
        const double length = norm(d);
        // Written as a negated comparison so that a NaN length is refused as well, before the
        // division below.
        if (!(length >= 1e-7)) return fail(node, "reference axis: the two points are coincident");
        return ReferenceAxisValue{.origin = *a, .direction = d * (1.0 / length)};
    }
    if (const auto* edge = std::get_if<axis_source::Edge>(&source)) {
        if (edge->value.kind != TopoKind::Edge) return fail(node, "reference axis: expected an edge reference");
        auto target = resolve_reference_target(context.document, context.results, node, edge->value);
        if (!target) return std::unexpected(std::move(target.error()));
        const TopologyDescription& topology = *target->topology;
        if (target->index >= topology.edges.size()) return no_longer_matches(node);
        const EdgeInfo& info = topology.edges[target->index];
        if (info.curve == CurveKind::Circle) return fail(node, "reference axis: the selected edge is not straight");
        std::vector<Vec3> ends;
        // Vertex indices outside the list are passed over rather than read. The direction runs
        // from the first usable vertex to the second, so their order in the edge sets its sign.
        for (std::uint32_t v : info.vertices) {
            if (v < topology.vertices.size()) ends.push_back(topology.vertices[v]);
            if (ends.size() == 2) break;
        }
        if (ends.size() == 2) {
            const Vec3 d = ends[1] - ends[0];
            const double length = norm(d);
            // An edge whose two ends coincide fails this test and falls through to the error
            // below, as does one with fewer than two usable ends.
            if (length >= 1e-7) return ReferenceAxisValue{.origin = info.midpoint, .direction = d * (1.0 / length)};
        }
        return fail(node, "reference axis: the edge's endpoints are unavailable");
    }
    if (const auto* face = std::get_if<axis_source::CylindricalFace>(&source)) {
        if (face->value.kind != TopoKind::Face) return fail(node, "reference axis: expected a face reference");
        auto target = resolve_reference_target(context.document, context.results, node, face->value);
        if (!target) return std::unexpected(std::move(target.error()));
        const TopologyDescription& topology = *target->topology;
        if (target->index >= topology.faces.size()) return no_longer_matches(node);
        const FaceInfo& info = topology.faces[target->index];
        if (info.surface != SurfaceKind::Cylinder) {
            return fail(node, "reference axis: the selected face is not cylindrical");
        }
        // The axis is drawn through the centres of two circular edges of the face. If the edges
        // have centres (0,0,0), (0,0,0) and (0,0,10), the repeated one is dropped, and the result
        // has origin (0,0,5) and direction (0,0,1).
        std::vector<Vec3> centres;
        for (std::uint32_t e : info.edges) {
            // Edges without circle data, such as a straight seam, say nothing about a centre and
            // are passed over.
            if (e >= topology.edges.size() || !topology.edges[e].circle) continue;
            const Vec3 c = topology.edges[e].circle->center;
            bool seen = false;
            // One rim can be cut into several arcs with the same centre. Counting them twice would
            // leave no distance between the two centres to take a direction from.
            for (const Vec3& known : centres) seen = seen || norm(c - known) <= 1e-7;
            if (!seen) centres.push_back(c);
            if (centres.size() == 2) break;
        }
        if (centres.size() < 2) {
            return fail(node,
                        "reference axis: cannot determine the cylinder axis (the face has fewer than two distinct "
                        "circular edges)");
        }
        // The two centres were kept because they lie more than 1e-7 apart, so the length divided
        // by is not zero.
        const Vec3 d = centres[1] - centres[0];
        return ReferenceAxisValue{.origin = (centres[0] + centres[1]) * 0.5, .direction = d * (1.0 / norm(d))};
    }
    // Both planes are resolved through reference_plane_feature, so their problems already carry
    // this feature's label. The first plane's error is returned before the second is tried.
    const auto& planes = std::get<axis_source::TwoPlanes>(source);
    auto first = reference_plane_feature(context, node, planes.first);
    if (!first) return std::unexpected(std::move(first.error()));
    auto second = reference_plane_feature(context, node, planes.second);
    if (!second) return std::unexpected(std::move(second.error()));
    auto line = plane_intersection_line(*first, *second);
    if (!line) return fail(node, fmt::format("reference axis: {}", line.error()));
    return *line;
}

// A plane problem of whatever sort is turned into text, prefixed with the feature's label and
// reported through fail on this node, so the inner error does not reach the caller as it was.
std::expected<Plane, CadError> reference_plane_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                                       const PlaneRef& plane) {
    auto resolved = plane_for_plane_ref(context, plane);
    if (!resolved) {
        return fail(node, fmt::format("{}: {}", feature_def_label(node.def), resolved.error().to_string()));
    }
    return *resolved;
}

// Sketch points and vertices are repacked as axis points, so that resolve_axis_point does the work
// for both. A named reference point is answered from its recorded value.
std::expected<Vec3, CadError> reference_point_input(const FeatureBuildContext& context, const FeatureNode& node,
                                                    const ModelPointRef& point) {
    if (const auto* sketch_point = std::get_if<point_ref::SketchPoint>(&point)) {
        return resolve_axis_point(
            context, node, axis_point::SketchPoint{.sketch = sketch_point->sketch, .entity = sketch_point->entity});
    }
    if (const auto* vertex = std::get_if<point_ref::Vertex>(&point)) {
        return resolve_axis_point(context, node, axis_point::Vertex{vertex->value});
    }
    const FeatureId& id = std::get<point_ref::ReferencePoint>(point).value;
    const FeatureNode* named = find_feature(context.document, id);
    if (named == nullptr) {
        return std::unexpected(CadError::dangling_reference(
            fmt::format("referenced point feature {} does not exist", missing_feature_label(context.document, id))));
    }
    // The kind is tested before suppression, so a feature of the wrong kind is reported as that
    // even when it is suppressed.
    if (!std::holds_alternative<ReferencePoint>(named->def)) {
        return fail(node, fmt::format("reference point input must name a Reference Point; \"{}\" is a {}", named->name,
                                      feature_def_label(named->def)));
    }
    if (named->suppressed) {
        return std::unexpected(
            CadError::dangling_reference(fmt::format("referenced point feature '{}' is suppressed", named->name)));
    }
    const auto it = context.results.find(id);
    // A feature not yet evaluated and one that gave no point are answered alike, since neither has
    // a value to return.
    if (it == context.results.end() || !it->second.point) {
        return fail(node, fmt::format("referenced point feature '{}' has no resolved point", named->name));
    }
    return *it->second.point;
}

// Each kind of source is handled in a branch that ends in a return, with the offset left for last.
// Element references are tested for their kind before the lookup and for their range after it,
// because resolve_reference_target does neither.
std::expected<Vec3, CadError> reference_point_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                                      const ReferencePointSource& source) {
    using namespace reference_point_source;
    const auto target_of = [&](const GeometryRef& ref) {
        return resolve_reference_target(context.document, context.results, node, ref);
    };
    if (const auto* arc = std::get_if<ArcCenter>(&source)) {
        if (arc->value.kind != TopoKind::Edge) return fail(node, "reference point: arc centre requires an edge");
        auto target = target_of(arc->value);
        if (!target) return std::unexpected(std::move(target.error()));
        const auto& edges = target->topology->edges;
        // The presence of circle data is tested rather than the curve kind, as the centre is read
        // from that data.
        if (target->index >= edges.size() || !edges[target->index].circle) {
            return fail(node, "reference point: selected edge is not circular");
        }
        return edges[target->index].circle->center;
    }
    if (const auto* face = std::get_if<FaceCenter>(&source)) {
        if (face->value.kind != TopoKind::Face) return fail(node, "reference point: face centre requires a face");
        auto target = target_of(face->value);
        if (!target) return std::unexpected(std::move(target.error()));
        const auto& faces = target->topology->faces;
        if (target->index >= faces.size()) return fail(node, "reference point: face reference resolved out of range");
        return faces[target->index].centroid;
    }
    if (const auto* meet = std::get_if<Intersection>(&source)) {
        auto first = line_of(context, node, meet->first);
        if (!first) return std::unexpected(std::move(first.error()));
        auto second = line_of(context, node, meet->second);
        if (!second) return std::unexpected(std::move(second.error()));
        // Finds the point of each line closest to the other. With p1 = (0,0,0), d1 = (1,0,0), p2 =
        // (3,-2,0) and d2 = (0,1,0), c is (0,0,1), t1 is 3 and t2 is 2, and both q1 and q2 come to
        // (3,0,0). Edges count as endless lines here, so the meeting point may lie beyond their
        // ends.
        const Vec3 &p1 = first->origin, &d1 = first->direction, &p2 = second->origin, &d2 = second->direction;
        const Vec3 c = cross(d1, d2);
        const double cc = dot(c, c);
        // For unit directions cc is the squared sine of the angle between the lines, so this
        // refuses angles up to about 1e-7 radians, where the divisions below would blow up.
        if (cc <= 9.999999999999998e-15) return fail(node, "reference point: selected lines are parallel");
        const Vec3 w = p2 - p1;
        const double t1 = dot(cross(w, d2), c) / cc;
        const double t2 = dot(cross(w, d1), c) / cc;
        const Vec3 q1 = p1 + d1 * t1;
        const Vec3 q2 = p2 + d2 * t2;
        // Lines in space can pass without meeting. A gap of up to 1e-7 counts as rounding, and the
        // middle of it is returned.
        if (norm(q1 - q2) > 1e-7) return fail(node, "reference point: selected lines do not intersect");
        return (q1 + q2) * 0.5;
    }
    if (const auto* projection = std::get_if<Projection>(&source)) {
        auto point = reference_point_input(context, node, projection->point);
        if (!point) return point;
        // Resolved directly rather than through reference_plane_feature, so a plane problem is
        // passed on as it stands, without this feature's label.
        auto plane = plane_for_plane_ref(context, projection->plane);
        if (!plane) return std::unexpected(std::move(plane.error()));
        const Vec3 c = cross(plane->x_axis, plane->y_axis);
        const Vec3 once = c * (1.0 / norm(c));
        // Parallel or zero axes give a zero c, whose scaling yields NaN, and that carries into
        // second_scale. One test after the second scaling therefore catches a degenerate plane
        // without testing norm(c) first.
        const double second_scale = 1.0 / norm(once);
        if (!(second_scale > 0) || !std::isfinite(second_scale)) {
            return fail(node, "reference point: projection plane is degenerate");
        }
        const Vec3 n = once * second_scale;
        // Takes away the signed distance along n: for the plane z = 5, the point (1,2,7) has
        // distance 2 and lands on (1,2,5). The side n points to does not matter, since n appears
        // twice.
        return *point - n * dot(*point - plane->origin, n);
    }
    if (const auto* along = std::get_if<AlongCurve>(&source)) {
        if (along->curve.kind != TopoKind::Edge) {
            return fail(node, "reference point: along-curve input must be an edge");
        }
        auto target = target_of(along->curve);
        if (!target) return std::unexpected(std::move(target.error()));
        const TopologyDescription& topology = *target->topology;
        if (target->index >= topology.edges.size()) {
            return fail(node, "reference point: curve reference resolved out of range");
        }
        const EdgeInfo& edge = topology.edges[target->index];
        const double length = edge.length;
        // The length is divided by below when a distance is given, so zero, NaN and infinite
        // lengths must be stopped first.
        if (!(length > 1e-7) || !std::isfinite(length)) {
            return fail(node, "reference point: selected curve has zero or invalid length");
        }
        const bool percent = std::holds_alternative<curve_position::Percent>(along->position);
        const double value = percent ? std::get<curve_position::Percent>(along->position).value
                                     : std::get<curve_position::Distance>(along->position).value;
        if (!std::isfinite(value)) return fail(node, "reference point: curve distance/percent must be finite");
        // Despite its name, Percent holds a fraction from 0 to 1: a value of 0.25, or a Distance
        // of 5 on an edge of length 20, gives f = 0.25, while a Percent of 25 is refused below.
        // Both ends of the curve are allowed.
        const double f = percent ? value : value / length;
        if (!(f >= 0.0 && f <= 1.0))
            return fail(node, "reference point: curve position must lie between its endpoints");
        if (edge.curve == CurveKind::Line) {
            if (edge.vertices.size() != 2 || edge.vertices[0] >= topology.vertices.size() ||
                edge.vertices[1] >= topology.vertices.size()) {
                return fail(node, "reference point: line endpoints are unavailable");
            }
            // Positions are measured from the first listed vertex, so f = 0 gives e0 and f = 1
            // gives e1; swapping the two would mirror the point along the edge.
            const Vec3& e0 = topology.vertices[edge.vertices[0]];
            const Vec3& e1 = topology.vertices[edge.vertices[1]];
            return e0 + (e1 - e0) * f;
        }
        if (edge.curve == CurveKind::Circle) {
            if (!edge.circle) return fail(node, "reference point: circular curve data is unavailable");
            const CircleInfo& circle = *edge.circle;
            // A closed circle may have no vertex, so the recorded midpoint, also a point on the
            // curve, serves as the place to measure from.
            const Vec3 start = !edge.vertices.empty() && edge.vertices[0] < topology.vertices.size()
                                   ? topology.vertices[edge.vertices[0]]
                                   : edge.midpoint;
            const Vec3 s = start - circle.center;
            const double s_length = norm(s);
            if (!(s_length > 0) || !std::isfinite(s_length)) {
                return fail(node, "reference point: circular curve start is degenerate");
            }
            const double a_length = norm(circle.axis);
            if (!(a_length > 0) || !std::isfinite(a_length)) {
                return fail(node, "reference point: circular curve normal is degenerate");
            }
            const Vec3 s_unit = s * (1.0 / s_length);
            // rotate_about needs a unit axis, and the recorded one is not taken to be of unit
            // length.
            const Vec3 a_unit = circle.axis * (1.0 / a_length);
            const auto at = [&](double psi) {
                // The recorded radius is used rather than the distance of the start point, so the
                // points returned lie on the recorded circle even if the start is slightly off it.
                return circle.center + rotate_about(s_unit, a_unit, psi) * circle.radius;
            };
            // Arc length over radius is the swept angle in radians: a length of 15.708 on a radius
            // of 10 gives 1.5708, a quarter turn.
            double theta = length / circle.radius;
            if (!circle.full) {
                // The arc may run either way about the axis, so half the sweep is tried in both
                // senses and the one landing nearer the recorded midpoint wins. With start
                // (10,0,0), axis z, a quarter turn and midpoint (7.07,-7.07,0), ahead is 14.14 and
                // behind is 0, so theta turns negative. On a full circle both tries land on the
                // same point and could not decide, so its sense stays positive about the axis.
                const double ahead = norm(at(theta / 2) - edge.midpoint);
                const double behind = norm(at(-theta / 2) - edge.midpoint);
                if (ahead > behind) theta = -theta;
            }
            return at(f * theta);
        }
        return fail(node, "reference point: along-curve currently supports line and circular edges");
    }
    const auto& offset = std::get<Offset>(source);
    // The offset is tested before the point is looked up, so a bad offset is reported even when
    // the point cannot be resolved either. Its components are added along the model axes.
    if (!finite(offset.offset)) return fail(node, "reference point: XYZ offset must be finite");
    auto point = reference_point_input(context, node, offset.point);
    if (!point) return point;
    return *point + offset.offset;
}

// The X line fixes the x axis fully, while the Y line just chooses the side of it on which y lies.
// The lines give directions only: they need not meet or pass through the origin point.
std::expected<CoordinateSystemValue, CadError> coordinate_system_feature(const FeatureBuildContext& context,
                                                                         const FeatureNode& node,
                                                                         const CoordinateSystemDef& system) {
    auto origin = reference_point_input(context, node, system.origin);
    if (!origin) return std::unexpected(std::move(origin.error()));
    auto x_line = line_of(context, node, system.x_axis);
    if (!x_line) return std::unexpected(std::move(x_line.error()));
    auto y_line = line_of(context, node, system.y_direction);
    if (!y_line) return std::unexpected(std::move(y_line.error()));
    const Vec3& d1 = x_line->direction;
    const Vec3& d2 = y_line->direction;
    const double d1_length = norm(d1);
    if (!(d1_length > 0) || !std::isfinite(d1_length)) {
        return fail(node, "coordinate system: X direction is degenerate");
    }
    const Vec3 x = d1 * (1.0 / d1_length);
    // Removes from d2 its part along x. With x = (1,0,0) and d2 = (0.6,0.8,0) the part is 0.6, w
    // is (0,0.8,0), z becomes (0,0,1) and y becomes (0,1,0).
    const Vec3 w = d2 - x * dot(d2, x);
    const double w_length = norm(w);
    // A Y direction along x leaves nothing after that removal, and w_unit would then divide by
    // zero.
    if (!(w_length > 0) || !std::isfinite(w_length)) {
        return fail(node, "coordinate system: X and Y directions are parallel");
    }
    const Vec3 w_unit = w * (1.0 / w_length);
    // The order of the factors makes the system right-handed. y is then taken from z and x instead
    // of from w, so that the three axes are perpendicular up to rounding.
    const Vec3 z = normalized(cross(x, w_unit));
    const Vec3 y = normalized(cross(z, x));
    return CoordinateSystemValue{.origin = *origin, .x_axis = x, .y_axis = y, .z_axis = z};
}

namespace {

// The shared lookup of pattern_axis and mirror_plane: the named feature, when it is of the kind
// and not suppressed, and its outcome.
template <class Kind>
std::expected<const FeatureOutcome*, CadError> recorded_feature(const Document& document,
                                                                const FeatureOutcomes& outcomes,
                                                                const FeatureNode& node, const FeatureId& id,
                                                                const RecordedKind& kind, std::string& name) {
    // The steps run through existence, kind and suppression, and only then the record. Whether the
    // record holds the value wanted is left to the caller, since the axis and the plane are
    // different fields.
    const FeatureNode* named = find_feature(document, id);
    if (named == nullptr) {
        return std::unexpected(CadError::dangling_reference(
            fmt::format("referenced {} feature {} does not exist", kind.noun, missing_feature_label(document, id))));
    }
    if (!std::holds_alternative<Kind>(named->def)) {
        return fail(node, fmt::format("{}; \"{}\" is a {}", kind.required, named->name, feature_def_label(named->def)));
    }
    if (named->suppressed) {
        return std::unexpected(CadError::dangling_reference(
            fmt::format("referenced {} feature '{}' is suppressed", kind.noun, named->name)));
    }
    // Filled once the tests have passed, because the callers use it just for their message about a
    // missing value. On an error it keeps what it held before.
    name = named->name;
    const auto it = outcomes.find(id);
    // A feature without a record is a success holding a null pointer, so callers must test the
    // pointer as well as the expected before reading through it.
    return it == outcomes.end() ? nullptr : &it->second;
}

}  // namespace

// Takes the axis as recorded and does not fall back on the axis feature's definition, so that
// feature must have its outcome before a pattern asks for it.
std::expected<ReferenceAxisValue, CadError> pattern_axis(const Document& document, const FeatureOutcomes& outcomes,
                                                         const FeatureNode& node, const FeatureId& axis_feature) {
    std::string name;
    auto outcome = recorded_feature<ReferenceAxis>(
        document, outcomes, node, axis_feature,
        {"axis", "circular pattern axis must reference a Reference Axis feature"}, name);
    if (!outcome) return std::unexpected(std::move(outcome.error()));
    if (*outcome == nullptr || !(*outcome)->axis) {
        return fail(
            node,
            fmt::format("referenced axis feature '{}' has no resolved axis (it may have failed to rebuild)", name));
    }
    return *(*outcome)->axis;
}

// Differs from plane_for_plane_ref, which computes an unrecorded datum from its definition: here a
// plane without a recorded value is an error.
std::expected<Plane, CadError> mirror_plane(const Document& document, const FeatureOutcomes& outcomes,
                                            const FeatureNode& node, const FeatureId& plane_feature) {
    std::string name;
    auto outcome =
        recorded_feature<ReferencePlane>(document, outcomes, node, plane_feature,
                                         {"plane", "mirror plane must reference a Reference Plane feature"}, name);
    if (!outcome) return std::unexpected(std::move(outcome.error()));
    if (*outcome == nullptr || !(*outcome)->plane) {
        return fail(
            node,
            fmt::format("referenced plane feature '{}' has no resolved plane (it may have failed to rebuild)", name));
    }
    return *(*outcome)->plane;
}

// Runs the evaluation for a source that need not belong to a feature of the document. The
// temporary node gives errors an id and a kind label; its name is empty, and it is gone when the
// call returns.
std::expected<ReferenceAxisValue, CadError> reference_axis_geometry(const FeatureBuildContext& context,
                                                                    const FeatureId& id, const AxisSource& source) {
    const FeatureNode node{
        .id = id, .name = {}, .def = ReferenceAxis{.source = source}, .suppressed = false, .status = {}};
    return reference_axis_feature(context, node, source);
}

// Uses a temporary node as reference_axis_geometry does, here with a Reference Plane definition so
// that messages carry that label.
std::expected<Plane, CadError> reference_plane_geometry(const FeatureBuildContext& context, const FeatureId& id,
                                                        const PlaneRef& plane) {
    const FeatureNode node{
        .id = id, .name = {}, .def = ReferencePlane{.plane = plane}, .suppressed = false, .status = {}};
    return reference_plane_feature(context, node, plane);
}

// Follows the chain of offsets down to the first plane that is not one, and tests the angle there
// if it has one. It looks at numbers alone and resolves no reference, so it needs neither a
// document nor outcomes.
CheckMessage kind_value_rules(const ReferencePlane& p) {
    const PlaneRef* at = &p.plane;
    double sum = 0;
    while (true) {
        if (const auto* offset = std::get_if<plane_ref::Offset>(at)) {
            sum += offset->distance;
            // The running sum is tested too, since finite offsets can overflow together: two of
            // 1e308 add up to infinity.
            if (!std::isfinite(offset->distance) || !std::isfinite(sum)) {
                return "Reference plane offset must be finite";
            }
            at = &*offset->base;
            continue;
        }
        if (const auto* angled = std::get_if<plane_ref::AtAngle>(at)) {
            if (!std::isfinite(angled->angle_deg)) return "Reference plane angle must be finite";
        }
        return std::nullopt;
    }
}

}  // namespace cad
