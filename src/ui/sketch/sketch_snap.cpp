/*
 * Prepares the solid model for sketch snapping and ties snapped points back to it. The active
 * tool, its anchor and the pending arc points become a snap context, while the visible bodies of
 * the last rebuild become candidates, with the section plane applied. After a pick,
 * link_model_vertices compares the defining points of that context with the candidates and swaps
 * certain relations for a reference to a model vertex. History order governs these links: a body
 * at or after the sketch's first consumer is traced back to its state ahead of that feature, to
 * keep the sketch from depending on its own result.
 */
#include "ui/sketch/sketch_snap.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "document/bodies.h"
#include "document/rebuild_bookkeeping.h"
#include "geometry/vertex_ref_resolve.h"
#include "sketch/arc_points.h"
#include "sketch/intersect.h"
#include "sketch/model_snap_index.h"
#include "ui/sketch/core/sketch_pointer_services.h"
#include "ui/sketch/sketch_tool_input.h"
#include "ui/state/app_state.h"
#include "ui/state/session_results.h"
#include "ui/view3d/normal_to.h"
#include "ui/worker/worker_jobs.h"

namespace cad::ui {

// The vector operators, hidden here by those of GUI points.
using cad::operator+;
using cad::operator-;
using cad::operator*;

namespace {

using sketch::SnapRelation;
namespace ctx = sketch::snap_context;

// The smallest history position of a feature that consumes the sketch.
std::optional<std::size_t> first_consumer_position(const Document& part, const SketchId& sketch) {
    // Feature order is history order, so the first match from the front is the smallest position;
    // a sketch that no listed feature uses gives none.
    const std::vector<FeatureId> users = features_using_sketch(part, sketch);
    for (std::size_t i = 0; i < part.features.size(); ++i)
        if (std::find(users.begin(), users.end(), part.features[i].id) != users.end()) return i;
    return std::nullopt;
}

// A model vertex as a sketch may link to it: the feature whose result holds it and its index there.
struct LinkedVertex {
    FeatureId feature;
    // Shared ownership keeps alive the topology that `vertex` indexes; the index means nothing for
    // another feature's topology.
    std::shared_ptr<const TopologyDescription> topology;
    std::uint32_t vertex = 0;
};

// The vertex at `v` of a body that a feature using the sketch has changed, taken from the body as
// it stood before: the result of the latest feature ahead of position `before` that holds the same
// body, when that result has a vertex within (|v| + 1) * 1e-9 of `v` (the first such vertex).
std::optional<LinkedVertex> source_vertex(ConstSketchContext context, const FeatureId& owner, const Vec3& v,
                                          std::size_t before) {
    const FeatureOutcomes& results = context.session.rebuild_result().feature_results;
    const auto own = results.find(owner);
    if (own == results.end() || !own->second.body_id) return std::nullopt;
    // Walks back from position before - 1, so the feature at `before` is itself excluded: with
    // before = 3 the positions tried are 2, 1 and 0. The min keeps a larger value inside the list.
    for (std::size_t i = std::min(before, context.session.part.features.size()); i-- > 0;) {
        const auto source = results.find(context.session.part.features[i].id);
        if (source == results.end() || source->second.body_id != own->second.body_id) continue;
        std::shared_ptr<const TopologyDescription> topology = source->second.topology;
        // The latest earlier state of the body decides alone. Without a topology there, or without
        // a matching vertex below, the search ends instead of trying an older state.
        if (!topology) return std::nullopt;
        // The tolerance grows with the distance from the origin: at |v| = 99 it is 1e-7, at the
        // origin 1e-9.
        const double reach = (norm(v) + 1.0) * 1e-9;
        for (std::uint32_t k = 0; k < topology->vertices.size(); ++k)
            if (norm(topology->vertices[k] - v) <= reach) return LinkedVertex{source->first, topology, k};
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

SnapPlane snap_plane_for(ConstSketchContext context, const Plane& frame) {
    SnapPlane plane(frame);
    // The section is set only while the section view is on; otherwise the plane keeps what its
    // constructor gave it.
    if (context.session.section_view_enabled) {
        plane.section = section_clip_plane(static_cast<std::uint8_t>(context.session.section_plane),
                                           context.session.section_offset);
        plane.section_keeps_positive = context.session.section_flip;
    }
    return plane;
}

std::vector<ModelSnapBody> model_snap_bodies(ConstSketchContext context) {
    std::vector<ModelSnapBody> out;
    const PartRebuildResult& result = context.session.rebuild_result();
    for (const BodyEntry& body : result.bodies) {
        if (!is_body_visible(context.session.part, body.body)) continue;
        // A body is listed with the feature recorded as its owner, and its topology comes from
        // that feature's result. A missing owner, result or topology skips the body without
        // stopping the loop.
        auto owner = result.body_owners.find(body.key);
        if (owner == result.body_owners.end()) continue;
        auto outcome = result.feature_results.find(owner->second);
        if (outcome == result.feature_results.end() || !outcome->second.topology) continue;
        // An owner that is not in the feature list keeps the position one past the end, which
        // link_model_vertices then treats as lying after any consumer.
        std::size_t position = context.session.part.features.size();
        for (std::size_t i = 0; i < context.session.part.features.size(); ++i)
            if (context.session.part.features[i].id == owner->second) {
                position = i;
                break;
            }
        out.push_back({owner->second, position, outcome->second.topology});
    }
    return out;
}

// Tools that draw from a first point get a context carrying that point once it exists; before the
// first click they fall back to a plain one. Slot and Polygon pass the anchor on inside the plain
// context, whether it is set or not.
sketch::SnapContext tool_snap_context(ConstSketchContext context, std::optional<SketchPoint> anchor) {
    switch (sketch_mode(context.session).active_tool) {
        case SketchTool::Line:
        case SketchTool::Centerline:
        case SketchTool::MidpointLine:
        case SketchTool::Polyline:
        case SketchTool::Spline:
            if (anchor) return ctx::LineFrom{*anchor};
            return ctx::Plain{};
        case SketchTool::Rectangle:
            if (anchor) return ctx::RectangleFromCorner{*anchor};
            return ctx::Plain{};
        case SketchTool::CenterRectangle:
            if (anchor) return ctx::RectangleFromCenter{*anchor};
            return ctx::Plain{};
        case SketchTool::Circle:
            if (anchor) return ctx::CircleFromCenter{*anchor};
            return ctx::Plain{};
        case SketchTool::Point: return ctx::NewPoint{};
        case SketchTool::Arc: {
            // The arc reads its own pending points and ignores the anchor: one point serves as the
            // reference of a plain context, two are the ends the arc passes through, and any other
            // count gives no reference.
            const auto& points = sketch_mode(context).arc_points;
            if (points.size() == 1) return ctx::Plain{points[0]};
            if (points.size() == 2) return ctx::ArcThroughEnds{points[0], points[1]};
            return ctx::Plain{};
        }
        case SketchTool::Slot:
        case SketchTool::Polygon: return ctx::Plain{anchor};
        default: return ctx::Plain{};
    }
}

void link_model_vertices(ConstSketchContext state, const SketchId& sketch, const sketch::SnapContext& context,
                         sketch::SnapResult& pick) {
    // Without a plane frame the sketch cannot be compared with the model, so the pick keeps its
    // relations unchanged.
    const auto frame = sketch_plane_frame(state.session, sketch);
    if (!frame) return;
    const SnapPlane plane = snap_plane_for(state, *frame);
    const std::vector<ModelSnapBody> bodies = model_snap_bodies(state);
    const auto consumer = first_consumer_position(state.session.part, sketch);
    for (const DefiningPoint& q : defining_points(context, pick.point)) {
        // A defining point already tied to a sketch point through AtPoint keeps that tie, and no
        // model link is looked for.
        const bool held = std::any_of(pick.relations.begin(), pick.relations.end(), [&](const SnapRelation& rel) {
            auto* at = std::get_if<sketch::snap::AtPoint>(&rel);
            return at && at->point == q.who;
        });
        if (held) continue;
        // Wider than the tolerance in source_vertex, and also scaled: a point 9 units from the
        // sketch origin accepts a model vertex within 1e-6.
        const double reach = (norm(q.at) + 1.0) * 1e-7;
        const std::optional<ModelSnapVertex> found = first_model_vertex_near(bodies, plane, q.at, reach);
        if (!found) continue;
        const ModelSnapBody* found_body = found->body;
        const std::uint32_t found_vertex = found->vertex;
        LinkedVertex linked{found_body->owner, found_body->topology, found_vertex};
        // A vertex of a body that this sketch helps build would make the sketch depend on itself:
        // the vertex is taken from the body as it was before, when it was there already.
        if (consumer && found_body->owner_position >= *consumer) {
            // The search uses the coordinates of the vertex itself, not those of the snapped
            // point, because the tolerance there is a hundred times tighter. A vertex that did not
            // exist before the consumer gets no link.
            auto source =
                source_vertex(state, found_body->owner, found_body->topology->vertices[found_vertex], *consumer);
            if (!source) continue;
            linked = std::move(*source);
        }
        // The reference is made before any relation is erased, so a failure here leaves the point
        // with the relations it had.
        auto ref = make_vertex_ref(linked.feature, *linked.topology, linked.vertex);
        if (!ref) continue;
        // Only relations of this same defining point go, and only the five kinds named here; those
        // of other points and of other kinds stay. Erasing an earlier AtModelVertex keeps the
        // point from holding two vertex links.
        std::erase_if(pick.relations, [&](const SnapRelation& rel) {
            const auto who = snap_relation_point(rel);
            if (!who || *who != q.who) return false;
            return std::holds_alternative<sketch::snap::OriginAxis>(rel) ||
                   std::holds_alternative<sketch::snap::OnLine>(rel) ||
                   std::holds_alternative<sketch::snap::AtMidpoint>(rel) ||
                   std::holds_alternative<sketch::snap::OnCircle>(rel) ||
                   std::holds_alternative<sketch::snap::AtModelVertex>(rel);
        });
        pick.relations.push_back(
            sketch::snap::AtModelVertex{q.who, std::make_shared<const VertexRef>(std::move(*ref))});
    }
}

}  // namespace cad::ui
