#pragma once
// The model side of the drawing tools' cursor snapping: the vertices, line midpoints, circle
// centres and quadrants, and nearest edge points of the part's visible bodies that lie in the
// sketch plane; the link of a tool's defining points to model vertices; and the tool reference
// the sketch picker is told about. The picks themselves are in sketch_tool_input.h. Reads sketch
// mode's context only; UI thread.

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "cad_core/ids.h"
#include "geometry/kernel_values.h"
#include "geometry/profile.h"
#include "sketch/snap.h"
#include "ui/state/sketch_context.h"
#include "ui/state/sketch_mode_state.h"

namespace cad::ui {

// One body that model snapping walks: its topology and the feature whose result holds it.
struct ModelSnapBody {
    FeatureId owner;
    std::size_t owner_position = 0;  // the owner's index in the feature history
    std::shared_ptr<const TopologyDescription> topology;
};

// What the cursor may snap to on the model. Class 0 beats class 1 beats class 2 whatever the
// distances; kinds are the sketch picker's (vertex or quadrant, midpoint, centre, nearest).
struct ModelSnapCandidate {
    SketchPoint point{};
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
    [[nodiscard]] std::optional<SketchPoint> project(const Vec3& v) const;
    bool operator==(const SnapPlane&) const = default;
};

// The sketch plane of the frame, cut where the section view is on.
SnapPlane snap_plane_for(ConstSketchContext state, const Plane& frame);

// Visible bodies of the last rebuild with a known owner and a topology, in body order.
std::vector<ModelSnapBody> model_snap_bodies(ConstSketchContext state);
// The winning model candidate strictly within `tolerance` of p; none when nothing is in reach.
// Each body's geometry in the plane is indexed once and kept while its topology lives.
std::optional<ModelSnapCandidate> nearest_model_snap(const std::vector<ModelSnapBody>& bodies, const SnapPlane& plane,
                                                     SketchPoint p, double tolerance);

// The reference of the tool in progress for the sketch picker, from the active tool, its anchor
// and the pending arc points.
sketch::SnapContext tool_snap_context(ConstSketchContext state, std::optional<SketchPoint> anchor);

// Which point of the new geometry a snap relation ties; none for a line direction.
std::optional<sketch::NewPointRef> snap_relation_point(const sketch::SnapRelation& relation);

// Of the sketch picker's relations, those that still hold once the cursor moved onto a model
// point: the ones on the point the tool started from; never a direction or a tangency.
void keep_reference_relations(const sketch::SnapContext& context, std::vector<sketch::SnapRelation>& relations);

// Replaces the snap relations of the tool's defining points by links to the model vertices they
// lie on (bodies built before the sketch's first consuming feature only).
void link_model_vertices(ConstSketchContext state, const SketchId& sketch, const sketch::SnapContext& context,
                         sketch::SnapResult& pick);

}  // namespace cad::ui
