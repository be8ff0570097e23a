#include "ui/sketch/sketch_snap.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "document/bodies.h"
#include "document/rebuild_bookkeeping.h"
#include "geometry/vertex_ref_resolve.h"
#include "sketch/intersect.h"
#include "ui/sketch/sketch_pointer_services.h"
#include "ui/sketch/sketch_snap_index.h"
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

using sketch::NewPointRef;
using sketch::PointRoleKind;
using sketch::SnapKind;
using sketch::SnapRelation;
namespace ctx = sketch::snap_context;

// The counter-clockwise angular range an open circular edge covers, or a full turn.
struct AngleRange {
    double start = 0.0;
    double end = sketch::kTwoPi;
    bool full = true;
    [[nodiscard]] bool contains(double a) const {
        if (full) return true;
        while (a < start - 1e-9) a += sketch::kTwoPi;
        while (a > start + sketch::kTwoPi - 1e-9) a -= sketch::kTwoPi;
        return a <= end + 1e-9;
    }
};

double angle_of(SketchPoint p, SketchPoint c) { return sketch::point_angle(p, c); }

// The distance between two angles along the circle, in [0, pi].
double angular_gap(double a, double b) {
    const double d = std::fmod(std::abs(a - b), sketch::kTwoPi);
    return std::min(d, sketch::kTwoPi - d);
}

// The model snap candidates of one pointer position, chosen by the sketch tools' common rule
// (offer_snap_candidate) with the sketch plane's coordinates standing for the screen's.
struct Best {
    SnapChooser chooser;
    SketchPoint p{};
    Best(SketchPoint pointer, double tolerance)
        : chooser{pointer[0], pointer[1], tolerance, std::nullopt, {}}, p(pointer) {}
    void offer(SketchPoint q, SnapKind kind, int klass) {
        offer_snap_candidate(chooser, q[0], q[1], Vec3{q[0], q[1], 0.0}, static_cast<std::uint8_t>(klass),
                             static_cast<std::uint8_t>(kind));
    }
    [[nodiscard]] std::optional<ModelSnapCandidate> winner() const {
        if (!chooser.best) return std::nullopt;
        const SnapCandidate& c = *chooser.best;
        return ModelSnapCandidate{{c.x, c.y}, static_cast<SnapKind>(c.kind), c.priority, c.distance};
    }
};

void offer_line_edge(Best& best, SketchPoint a, SketchPoint b) {
    const SketchPoint d = b - a;
    const double dd = dot(d, d);
    if (!(dd > 1e-18)) return;
    best.offer((a + b) * 0.5, SnapKind::LineMidpoint, 1);
    const double t = std::clamp(dot(best.p - a, d) / dd, 0.0, 1.0);
    best.offer(a + d * t, SnapKind::NearestOnLine, 2);
}

void offer_circle(Best& best, const SnapCircle& circle) {
    const AngleRange range{circle.start, circle.end, circle.full};
    const SketchPoint c = circle.centre;
    const double r = circle.radius;
    best.offer(c, SnapKind::CenterPoint, 0);
    for (int k = 0; k < 4; ++k) {
        const double a = k * std::numbers::pi / 2.0;
        if (range.contains(a)) best.offer(c + SketchPoint{r * std::cos(a), r * std::sin(a)}, SnapKind::Endpoint, 1);
    }
    const SketchPoint d = best.p - c;
    if (dot(d, d) <= 1e-18) return;
    double a = angle_of(best.p, c);
    if (!range.contains(a)) {
        const double to_start = angular_gap(a, range.start), to_end = angular_gap(a, range.end);
        a = to_start <= to_end ? range.start : range.end;
    }
    best.offer(c + SketchPoint{r * std::cos(a), r * std::sin(a)}, SnapKind::NearestOnLine, 2);
}

bool ties_role(const SnapRelation& rel, PointRoleKind role) {
    const auto who = snap_relation_point(rel);
    return who && *who == NewPointRef::role(role);
}

struct DefiningPoint {
    NewPointRef who;
    SketchPoint at{};
};

std::vector<DefiningPoint> defining_points(const sketch::SnapContext& context, SketchPoint position) {
    std::vector<DefiningPoint> out;
    auto box = [&](SketchPoint a, SketchPoint b) {
        const double x0 = std::fmin(a[0], b[0]), y0 = std::fmin(a[1], b[1]);
        const double x1 = std::fmax(a[0], b[0]), y1 = std::fmax(a[1], b[1]);
        const std::array<SketchPoint, 4> corners{SketchPoint{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        for (std::uint32_t i = 0; i < 4; ++i) out.push_back({NewPointRef::vertex(i), corners[i]});
    };
    if (auto* c = std::get_if<ctx::LineFrom>(&context)) {
        out.push_back({NewPointRef::role(PointRoleKind::Start), c->start});
        out.push_back({NewPointRef::role(PointRoleKind::End), position});
    } else if (auto* c = std::get_if<ctx::RectangleFromCorner>(&context)) {
        box(c->corner, position);
    } else if (auto* c = std::get_if<ctx::RectangleFromCenter>(&context)) {
        box(c->center * 2.0 - position, position);
    } else if (auto* c = std::get_if<ctx::CircleFromCenter>(&context)) {
        out.push_back({NewPointRef::role(PointRoleKind::Center), c->center});
    } else if (auto* c = std::get_if<ctx::ArcThroughEnds>(&context)) {
        if (auto arc = three_point_arc(c->first, c->second, position)) {
            out.push_back({NewPointRef::role(PointRoleKind::Start), arc->start});
            out.push_back({NewPointRef::role(PointRoleKind::End), arc->end});
        }
    } else if (std::holds_alternative<ctx::NewPoint>(context)) {
        out.push_back({NewPointRef::role(PointRoleKind::Position), position});
    }
    return out;
}

// The smallest history position of a feature that consumes the sketch.
std::optional<std::size_t> first_consumer_position(const Document& part, const SketchId& sketch) {
    const std::vector<FeatureId> users = features_using_sketch(part, sketch);
    for (std::size_t i = 0; i < part.features.size(); ++i)
        if (std::find(users.begin(), users.end(), part.features[i].id) != users.end()) return i;
    return std::nullopt;
}

// A model vertex as a sketch may link to it: the feature whose result holds it and its index there.
struct LinkedVertex {
    FeatureId feature;
    std::shared_ptr<const TopologyDescription> topology;
    std::uint32_t vertex = 0;
};

// The vertex at `v` of a body that a feature using the sketch has changed, taken from the body as
// it stood before: the result of the latest feature ahead of position `before` that holds the same
// body, when that result has a vertex within (|v| + 1) * 1e-9 of `v` (the first such vertex).
std::optional<LinkedVertex> source_vertex(ConstSketchContext state, const FeatureId& owner, const Vec3& v,
                                          std::size_t before) {
    const FeatureOutcomes& results = state.session.rebuild_result().feature_results;
    const auto own = results.find(owner);
    if (own == results.end() || !own->second.body_id) return std::nullopt;
    for (std::size_t i = std::min(before, state.session.part.features.size()); i-- > 0;) {
        const auto source = results.find(state.session.part.features[i].id);
        if (source == results.end() || source->second.body_id != own->second.body_id) continue;
        std::shared_ptr<const TopologyDescription> topology = source->second.topology;
        if (!topology) return std::nullopt;
        const double reach = (norm(v) + 1.0) * 1e-9;
        for (std::uint32_t k = 0; k < topology->vertices.size(); ++k)
            if (norm(topology->vertices[k] - v) <= reach) return LinkedVertex{source->first, topology, k};
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

std::optional<NewPointRef> snap_relation_point(const SnapRelation& rel) {
    return std::visit(
        [](const auto& r) -> std::optional<NewPointRef> {
            if constexpr (requires { r.point; }) return r.point;
            else return std::nullopt;
        },
        rel);
}

// The relations of the sketch picker that still hold when the cursor moved onto a model point:
// those on the tool's reference point (where the tool started), never direction or tangency.
void keep_reference_relations(const sketch::SnapContext& context, std::vector<SnapRelation>& relations) {
    std::vector<PointRoleKind> kept;
    if (std::holds_alternative<ctx::LineFrom>(context)) kept = {PointRoleKind::Start};
    if (std::holds_alternative<ctx::CircleFromCenter>(context)) kept = {PointRoleKind::Center};
    if (std::holds_alternative<ctx::ArcThroughEnds>(context)) kept = {PointRoleKind::Start, PointRoleKind::End};
    std::erase_if(relations, [&](const SnapRelation& rel) {
        if (std::holds_alternative<sketch::snap::LineAxis>(rel) || std::holds_alternative<sketch::snap::TangentTo>(rel))
            return true;
        return std::none_of(kept.begin(), kept.end(), [&](PointRoleKind k) { return ties_role(rel, k); });
    });
}

SnapPlane::SnapPlane(const Plane& frame)
    : origin(frame.origin),
      x(normalized(frame.x_axis)),
      y(normalized(frame.y_axis)),
      n(normalized(cross(frame.x_axis, frame.y_axis))) {}

std::optional<SketchPoint> SnapPlane::project(const Vec3& v) const {
    const Vec3 d = v - origin;
    if (!(std::abs(dot(n, d)) <= 1e-6)) return std::nullopt;
    if (section) {
        const double side = dot(v - section->origin, section->normal());
        if (section_keeps_positive ? side < -1e-7 : side > 1e-7) return std::nullopt;
    }
    return SketchPoint{dot(d, x), dot(d, y)};
}

SnapPlane snap_plane_for(ConstSketchContext state, const Plane& frame) {
    SnapPlane plane(frame);
    if (state.session.section_view_enabled) {
        plane.section =
            section_clip_plane(static_cast<std::uint8_t>(state.session.section_plane), state.session.section_offset);
        plane.section_keeps_positive = state.session.section_flip;
    }
    return plane;
}

std::vector<ModelSnapBody> model_snap_bodies(ConstSketchContext state) {
    std::vector<ModelSnapBody> out;
    const PartRebuildResult& result = state.session.rebuild_result();
    for (const BodyEntry& body : result.bodies) {
        if (!is_body_visible(state.session.part, body.body)) continue;
        auto owner = result.body_owners.find(body.key);
        if (owner == result.body_owners.end()) continue;
        auto outcome = result.feature_results.find(owner->second);
        if (outcome == result.feature_results.end() || !outcome->second.topology) continue;
        std::size_t position = state.session.part.features.size();
        for (std::size_t i = 0; i < state.session.part.features.size(); ++i)
            if (state.session.part.features[i].id == owner->second) {
                position = i;
                break;
            }
        out.push_back({owner->second, position, outcome->second.topology});
    }
    return out;
}

std::optional<ModelSnapCandidate> nearest_model_snap(const std::vector<ModelSnapBody>& bodies, const SnapPlane& plane,
                                                     SketchPoint p, double tolerance) {
    Best best(p, tolerance);
    for (const ModelSnapBody& body : bodies) {
        const auto index = plane_body_index(body.topology, plane);
        index->vertices_near(p, tolerance,
                             [&](std::uint32_t i) { best.offer(*index->vertices[i], SnapKind::Endpoint, 0); });
        index->segments_near(p, tolerance, [&](std::uint32_t i) {
            const auto& [a, b] = index->segments[i];
            offer_line_edge(best, a, b);
        });
        for (const SnapCircle& circle : index->circles) offer_circle(best, circle);
    }
    return best.winner();
}

sketch::SnapContext tool_snap_context(ConstSketchContext state, std::optional<SketchPoint> anchor) {
    switch (state.session.sketch_mode->active_tool) {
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
            const auto& points = state.sketch_mode.arc_points;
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
    const auto frame = sketch_plane_frame(state.session, sketch);
    if (!frame) return;
    const SnapPlane plane = snap_plane_for(state, *frame);
    const std::vector<ModelSnapBody> bodies = model_snap_bodies(state);
    const auto consumer = first_consumer_position(state.session.part, sketch);
    for (const DefiningPoint& q : defining_points(context, pick.point)) {
        const bool held = std::any_of(pick.relations.begin(), pick.relations.end(), [&](const SnapRelation& rel) {
            auto* at = std::get_if<sketch::snap::AtPoint>(&rel);
            return at && at->point == q.who;
        });
        if (held) continue;
        const double reach = (norm(q.at) + 1.0) * 1e-7;
        // The first body holding such a vertex decides, and in it the first such vertex.
        const ModelSnapBody* found_body = nullptr;
        std::uint32_t found_vertex = 0;
        for (const ModelSnapBody& body : bodies) {
            const auto index = plane_body_index(body.topology, plane);
            std::optional<std::uint32_t> first;
            index->vertices_near(q.at, reach, [&](std::uint32_t i) {
                if (norm(*index->vertices[i] - q.at) <= reach && (!first || i < *first)) first = i;
            });
            if (first) {
                found_body = &body;
                found_vertex = *first;
                break;
            }
        }
        if (!found_body) continue;
        LinkedVertex linked{found_body->owner, found_body->topology, found_vertex};
        // A vertex of a body that this sketch helps build would make the sketch depend on itself:
        // the vertex is taken from the body as it was before, when it was there already.
        if (consumer && found_body->owner_position >= *consumer) {
            auto source =
                source_vertex(state, found_body->owner, found_body->topology->vertices[found_vertex], *consumer);
            if (!source) continue;
            linked = std::move(*source);
        }
        auto ref = make_vertex_ref(linked.feature, *linked.topology, linked.vertex);
        if (!ref) continue;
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
