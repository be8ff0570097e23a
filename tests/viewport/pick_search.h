#pragma once
// Small searches that fold a list of candidates into the one nearest the pointer: 3D points near
// the pick ray (measured in pixels at each point's own depth) and points on the polylines of a
// drawing view (measured in sheet units). Each step is a pure function of its inputs: the caller
// supplies the running best and keeps it; nothing is stored. Any thread.
//
// The tests' reference searches: the program picks by distances measured on the screen after
// projecting each candidate, so these stay with the tests that state their rules.

#include <array>
#include <optional>
#include <span>

#include "cad_core/vec.h"
#include "viewport/camera.h"

namespace cad {

// ---- points near the pick ray ---------------------------------------------------------------

struct RaySearch {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};  // unit length
    const Camera& camera;
    double viewport_height = 1;
    double tolerance = 0;  // pixels
};

struct PointCandidate {
    Vec3 point{0, 0, 0};
    double distance = 0;  // pixels from the ray
    friend bool operator==(const PointCandidate&, const PointCandidate&) = default;
};

// The nearer of `best` and `point`: the point wins when it lies ahead of the eye, a pixel there
// measures more than 1e-9 world units, it is within the tolerance and strictly nearer than the
// best (a tie keeps the earlier point). A non-finite point never wins.
PointCandidate pick_point_near_ray(const RaySearch& search, const PointCandidate& best, const Vec3& point);

// The candidate nearest to the ray, first on a tie; none when nothing is within the tolerance or
// when the ray or the tolerance is unusable (a non-finite or zero-length ray, a negative or
// non-finite tolerance). The direction need not be unit length.
std::optional<PointCandidate> nearest_point_near_ray(const Vec3& origin, const Vec3& direction, double tolerance,
                                                     std::span<const Vec3> candidates, const Camera& camera,
                                                     double viewport_height);

// ---- points on the edges of a drawing view ----------------------------------------------------

using SheetPoint = Vec2;

struct SheetSearch {
    SheetPoint query{};
    double tolerance = 0;  // sheet units
};

// The polyline of one view edge, as the search reads it.
struct ViewEdgePoints {
    std::span<const SheetPoint> points;
    bool visible = true;
};

struct EdgeCandidate {
    SheetPoint point{};
    double distance = 0;
    friend bool operator==(const EdgeCandidate&, const EdgeCandidate&) = default;
};

// The point of a visible edge of at least two points nearest to the query, when it lies within
// the tolerance (exactly at the tolerance counts). The polyline is open.
std::optional<EdgeCandidate> nearest_point_on_view_edge(const SheetSearch& search, const ViewEdgePoints& edge);

// The edge's candidate when its distance is strictly below the best's (in the total order of
// doubles, NaN above every number); otherwise the best.
EdgeCandidate nearer_view_edge_point(const SheetSearch& search, const EdgeCandidate& best, const ViewEdgePoints& edge);

}  // namespace cad
