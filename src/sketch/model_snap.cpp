/*
 * Finds points of the model's edges and vertices that a sketch pointer can snap to, and describes
 * the points of the shape being drawn. Model geometry is taken through SnapPlane into plane
 * coordinates and reached through a per-body index; each body's vertices, segments and circles are
 * offered to one shared chooser, which holds the winner. The remaining functions work on a drawing
 * tool's context: where its defining points would lie for a given position, and which snap
 * relations survive a move onto a model point.
 */
#include "sketch/model_snap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <variant>

#include "sketch/arc_points.h"
#include "sketch/intersect.h"
#include "sketch/model_snap_index.h"

namespace cad {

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
    // Shifts the angle by whole turns to within one turn of start before comparing. With a range
    // of 270 to 450 degrees, 0 becomes 360 and is inside, while 180 becomes 540 and is outside.
    [[nodiscard]] bool contains(double a) const {
        if (full) return true;
        while (a < start - 1e-9) a += sketch::kTwoPi;
        while (a > start + sketch::kTwoPi - 1e-9) a -= sketch::kTwoPi;
        return a <= end + 1e-9;
    }
};

double angle_of(Vec2 p, Vec2 c) { return sketch::point_angle(p, c); }

// The distance between two angles along the circle, in [0, pi].
double angular_gap(double a, double b) {
    // The remainder is needed because a range's end may lie past a full turn. For 10 and 350
    // degrees d is 340, and the shorter way round is 20.
    const double d = std::fmod(std::abs(a - b), sketch::kTwoPi);
    return std::min(d, sketch::kTwoPi - d);
}

// The model snap candidates of one pointer position, chosen by the sketch tools' common rule
// (offer_snap_candidate) with the sketch plane's coordinates standing for the screen's.
struct Best {
    SnapChooser chooser;
    Vec2 p{};
    Best(Vec2 pointer, double tolerance) : chooser{pointer[0], pointer[1], tolerance, std::nullopt, {}}, p(pointer) {}
    // klass is passed on as the candidate's priority. Here vertices and centres use 0, midpoints
    // and quarter points 1, and nearest points on an edge 2.
    void offer(Vec2 q, SnapKind kind, int klass) {
        offer_snap_candidate(chooser, q[0], q[1], Vec3{q[0], q[1], 0.0}, static_cast<std::uint8_t>(klass),
                             static_cast<std::uint8_t>(kind));
    }
    [[nodiscard]] std::optional<ModelSnapCandidate> winner() const {
        if (!chooser.best) return std::nullopt;
        const SnapCandidate& c = *chooser.best;
        return ModelSnapCandidate{{c.x, c.y}, static_cast<SnapKind>(c.kind), c.priority, c.distance};
    }
};

void offer_line_edge(Best& best, Vec2 a, Vec2 b) {
    const Vec2 d = b - a;
    const double dd = dot(d, d);
    // Written as a negation so that NaN lengths are skipped along with edges shorter than about
    // 1e-9, which have no direction to project on.
    if (!(dd > 1e-18)) return;
    best.offer((a + b) * 0.5, SnapKind::LineMidpoint, 1);
    // The clamp keeps the foot on the edge: from (0,0) to (10,0) with the pointer at (12,1), t is
    // 1.2 before it and the candidate is the end (10,0).
    const double t = std::clamp(dot(best.p - a, d) / dd, 0.0, 1.0);
    best.offer(a + d * t, SnapKind::NearestOnLine, 2);
}

void offer_circle(Best& best, const SnapCircle& circle) {
    const AngleRange range{circle.start, circle.end, circle.full};
    const Vec2 c = circle.centre;
    const double r = circle.radius;
    best.offer(c, SnapKind::CenterPoint, 0);
    for (int k = 0; k < 4; ++k) {
        const double a = k * std::numbers::pi / 2.0;
        // An open arc offers only the quarter points it covers.
        if (range.contains(a)) best.offer(c + Vec2{r * std::cos(a), r * std::sin(a)}, SnapKind::Endpoint, 1);
    }
    const Vec2 d = best.p - c;
    // A pointer on the centre has no direction to the rim; the centre has already been offered by
    // then.
    if (dot(d, d) <= 1e-18) return;
    double a = angle_of(best.p, c);
    if (!range.contains(a)) {
        // Beyond an open arc the nearest point is one of its ends, chosen by angle, with a tie
        // going to the start. For an arc from 0 to 90 degrees, a pointer at 200 is 160 from the
        // start and 110 from the end, so it takes the end.
        const double to_start = angular_gap(a, range.start), to_end = angular_gap(a, range.end);
        a = to_start <= to_end ? range.start : range.end;
    }
    best.offer(c + Vec2{r * std::cos(a), r * std::sin(a)}, SnapKind::NearestOnLine, 2);
}

}  // namespace

// Gives the points as they would be if the tool were completed at position. A context without a
// branch here yields an empty list.
std::vector<DefiningPoint> defining_points(const sketch::SnapContext& context, Vec2 position) {
    std::vector<DefiningPoint> out;
    auto box = [&](Vec2 a, Vec2 b) {
        // Sorting the coordinates makes the vertex numbers independent of the drag direction,
        // counter-clockwise from the lower left: dragging from (5,5) to (1,2) still makes (1,2)
        // vertex 0 and (5,5) vertex 2.
        const double x0 = std::fmin(a[0], b[0]), y0 = std::fmin(a[1], b[1]);
        const double x1 = std::fmax(a[0], b[0]), y1 = std::fmax(a[1], b[1]);
        const std::array<Vec2, 4> corners{Vec2{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        for (std::uint32_t i = 0; i < 4; ++i) out.push_back({NewPointRef::vertex(i), corners[i]});
    };
    if (auto* c = std::get_if<ctx::LineFrom>(&context)) {
        out.push_back({NewPointRef::role(PointRoleKind::Start), c->start});
        out.push_back({NewPointRef::role(PointRoleKind::End), position});
    } else if (auto* c = std::get_if<ctx::RectangleFromCorner>(&context)) {
        box(c->corner, position);
    } else if (auto* c = std::get_if<ctx::RectangleFromCenter>(&context)) {
        // Reflects position through the centre to get the opposite corner: centre (2,2) and
        // position (5,4) give (-1,0).
        box(c->center * 2.0 - position, position);
    } else if (auto* c = std::get_if<ctx::CircleFromCenter>(&context)) {
        // The position only sets the radius, so it is not listed as a point of the circle.
        out.push_back({NewPointRef::role(PointRoleKind::Center), c->center});
    } else if (auto* c = std::get_if<ctx::ArcThroughEnds>(&context)) {
        // When no arc comes of the three points, nothing is added. The ends are read from the arc
        // built, not from the context.
        if (auto arc = three_point_arc(c->first, c->second, position)) {
            out.push_back({NewPointRef::role(PointRoleKind::Start), arc->start});
            out.push_back({NewPointRef::role(PointRoleKind::End), arc->end});
        }
    } else if (std::holds_alternative<ctx::NewPoint>(context)) {
        out.push_back({NewPointRef::role(PointRoleKind::Position), position});
    }
    return out;
}

std::optional<NewPointRef> snap_relation_point(const SnapRelation& rel) {
    return std::visit(
        [](const auto& r) -> std::optional<NewPointRef> {
            // Chosen at compile time by whether the relation type has a member called point, so a
            // new relation type needs no change here.
            if constexpr (requires { r.point; }) return r.point;
            else return std::nullopt;
        },
        rel);
}

bool snap_ties_point(const SnapRelation& rel, sketch::PointRole role) {
    const auto who = snap_relation_point(rel);
    return who && *who == NewPointRef::role(role);
}

// The relations of the sketch picker that still hold when the cursor moved onto a model point:
// those on the tool's reference point (where the tool started), never direction or tangency.
void keep_reference_relations(const sketch::SnapContext& context, std::vector<SnapRelation>& relations) {
    // Stays empty for other contexts, and none_of over an empty list is true, so every relation is
    // then removed.
    std::vector<PointRoleKind> kept;
    if (std::holds_alternative<ctx::LineFrom>(context)) kept = {PointRoleKind::Start};
    if (std::holds_alternative<ctx::CircleFromCenter>(context)) kept = {PointRoleKind::Center};
    if (std::holds_alternative<ctx::ArcThroughEnds>(context)) kept = {PointRoleKind::Start, PointRoleKind::End};
    std::erase_if(relations, [&](const SnapRelation& rel) {
        if (std::holds_alternative<sketch::snap::LineAxis>(rel) || std::holds_alternative<sketch::snap::TangentTo>(rel))
            return true;
        return std::none_of(kept.begin(), kept.end(), [&](PointRoleKind k) { return snap_ties_point(rel, k); });
    });
}

// The axes are brought to unit length so that the dot products in project are true distances.
SnapPlane::SnapPlane(const Plane& frame)
    : origin(frame.origin),
      x(normalized(frame.x_axis)),
      y(normalized(frame.y_axis)),
      n(normalized(cross(frame.x_axis, frame.y_axis))) {}

std::optional<Vec2> SnapPlane::project(const Vec3& v) const {
    const Vec3 d = v - origin;
    // Points more than 1e-6 off the plane are refused, and the negated form refuses NaN too.
    if (!(std::abs(dot(n, d)) <= 1e-6)) return std::nullopt;
    if (section) {
        const double side = dot(v - section->origin, section->normal());
        // The 1e-7 of slack keeps points lying on the section itself, whichever side is kept.
        if (section_keeps_positive ? side < -1e-7 : side > 1e-7) return std::nullopt;
    }
    return Vec2{dot(d, x), dot(d, y)};
}

std::optional<ModelSnapCandidate> nearest_model_snap(const std::vector<ModelSnapBody>& bodies, const SnapPlane& plane,
                                                     Vec2 p, double tolerance) {
    // One chooser serves all bodies, so candidates of different bodies compete directly.
    Best best(p, tolerance);
    for (const ModelSnapBody& body : bodies) {
        const auto index = plane_body_index(body.topology, plane);
        index->vertices_near(p, tolerance,
                             [&](std::uint32_t i) { best.offer(*index->vertices[i], SnapKind::Endpoint, 0); });
        index->segments_near(p, tolerance, [&](std::uint32_t i) {
            const auto& [a, b] = index->segments[i];
            offer_line_edge(best, a, b);
        });
        // Circles are offered without a search around the pointer, unlike vertices and segments;
        // the tolerance for them rests with the chooser.
        for (const SnapCircle& circle : index->circles) offer_circle(best, circle);
    }
    return best.winner();
}

// Returns the first match in body order, not the closest: a vertex of an earlier body wins over a
// nearer one of a later body.
std::optional<ModelSnapVertex> first_model_vertex_near(const std::vector<ModelSnapBody>& bodies, const SnapPlane& plane,
                                                       Vec2 point, double reach) {
    for (const ModelSnapBody& body : bodies) {
        const auto index = plane_body_index(body.topology, plane);
        std::optional<std::uint32_t> first;
        index->vertices_near(point, reach, [&](std::uint32_t i) {
            // Measures the distance again and keeps the lowest index, so the answer does not hang
            // on the order in which the index visits vertices.
            if (norm(*index->vertices[i] - point) <= reach && (!first || i < *first)) first = i;
        });
        // The result points into the caller's vector and is valid only while that vector is left
        // unchanged.
        if (first) return ModelSnapVertex{&body, *first};
    }
    return std::nullopt;
}

}  // namespace cad
