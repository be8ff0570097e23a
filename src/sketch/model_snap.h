#pragma once
// What a sketch tool's cursor may snap to on the model, worked out from the bodies' topology in
// the sketch plane: vertices, line midpoints, circle centres and quadrants and nearest edge
// points, of which class beats distance; the choice among candidates that the tools share; the
// tool's defining points and which of the sketch picker's relations survive a snap onto the
// model. Pure functions over the values handed in; the interface reads the bodies and the plane
// from the rebuild and hands them here.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "geometry/kernel_values.h"
#include "geometry/profile.h"
#include "sketch/snap.h"
#include "sketch/snap_choice.h"

namespace cad {

// ---- the model's candidates

// One body that model snapping walks: its topology and the feature whose result holds it.
struct ModelSnapBody {
    FeatureId owner;
    std::size_t owner_position = 0;  // the owner's index in the feature history
    std::shared_ptr<const TopologyDescription> topology;
};

// What the cursor may snap to on the model. Class 0 beats class 1 beats class 2 whatever the
// distances; kinds are the sketch picker's (vertex or quadrant, midpoint, centre, nearest).
struct ModelSnapCandidate {
    Vec2 point{};
    sketch::SnapKind kind = sketch::SnapKind::Endpoint;
    int klass = 0;
    double distance = 0.0;
};

// The sketch plane with its unit normal, and the half-space the section view removes.
struct SnapPlane {
    Vec3 origin{};
    Vec3 x{1, 0, 0};
    Vec3 y{0, 1, 0};
    Vec3 n{0, 0, 1};
    std::optional<Plane> section;  // the section plane, when the view is cut
    bool section_keeps_positive = false;

    explicit SnapPlane(const Plane& frame);
    // The sketch point of a model point within 1e-6 of the plane (and not cut away); else none.
    [[nodiscard]] std::optional<Vec2> project(const Vec3& v) const;
    bool operator==(const SnapPlane&) const = default;
};

// The winning model candidate strictly within `tolerance` of p; none when nothing is in reach.
// Each body's geometry in the plane is indexed once and kept while its topology lives.
std::optional<ModelSnapCandidate> nearest_model_snap(const std::vector<ModelSnapBody>& bodies, const SnapPlane& plane,
                                                     Vec2 p, double tolerance);

// The first vertex of the bodies, in body order and then vertex order, within `reach` of `point`
// in the plane: the first body holding one decides.
struct ModelSnapVertex {
    const ModelSnapBody* body = nullptr;
    std::uint32_t vertex = 0;
};
std::optional<ModelSnapVertex> first_model_vertex_near(const std::vector<ModelSnapBody>& bodies, const SnapPlane& plane,
                                                       Vec2 point, double reach);

// ---- the tool's points and relations

// A point of the geometry the tool is making, where it would stand with the cursor at `position`.
struct DefiningPoint {
    sketch::NewPointRef who;
    Vec2 at{};
};
// The points of the tool in progress that a model vertex may link to: a line's two ends, a
// rectangle's corners, a circle's centre, an arc's ends, a new point.
std::vector<DefiningPoint> defining_points(const sketch::SnapContext& context, Vec2 position);

// Which point of the new geometry a snap relation ties; none for a line direction.
std::optional<sketch::NewPointRef> snap_relation_point(const sketch::SnapRelation& relation);
// Whether the snap relation ties that point (by role) of the new geometry.
bool snap_ties_point(const sketch::SnapRelation& relation, sketch::PointRole role);

// Of the sketch picker's relations, those that still hold once the cursor moved onto a model
// point: the ones on the point the tool started from; never a direction or a tangency.
void keep_reference_relations(const sketch::SnapContext& context, std::vector<sketch::SnapRelation>& relations);

}  // namespace cad
