#pragma once
// Snapping of the cursor while drawing: what lies under it (points, midpoints, curves, the
// axes), alignment with the point the tool started from, and the snap relations that keep the
// new geometry where it snapped. Reads the sketch only.

#include <array>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "sketch/snap_relations.h"

namespace cad::sketch {

enum class SnapKind : std::uint8_t {
    Endpoint,
    LineMidpoint,
    CenterPoint,
    OnXAxis,
    OnYAxis,
    PositionPoint,
    NearestOnLine,
    NearestOnCircle,
};

struct SnapPick {
    std::optional<PointRole> role;
    Vec2 point{};
    std::optional<SketchEntityId> entity;
    SnapKind kind = SnapKind::Endpoint;
    friend bool operator==(const SnapPick&, const SnapPick&) = default;
};

struct SnapResult {
    std::optional<SnapPick> pick;
    std::vector<SnapRelation> relations;
    Vec2 point{};
    std::optional<SnapAxis> axis;
};

struct SnappedPoint {
    std::optional<SnapPick> pick;
    Vec2 point{};
    std::optional<SnapAxis> axis;
    friend bool operator==(const SnappedPoint&, const SnappedPoint&) = default;
};

namespace snap_context {
struct LineFrom {
    Vec2 start;
};
struct RectangleFromCorner {
    Vec2 corner;
};
struct RectangleFromCenter {
    Vec2 center;
};
struct CircleFromCenter {
    Vec2 center;
};
struct ArcThroughEnds {
    Vec2 first, second;
};
struct NewPoint {};
struct Plain {
    std::optional<Vec2> reference;
};
}  // namespace snap_context

using SnapContext = std::variant<snap_context::LineFrom, snap_context::RectangleFromCorner,
                                 snap_context::RectangleFromCenter, snap_context::CircleFromCenter,
                                 snap_context::ArcThroughEnds, snap_context::NewPoint, snap_context::Plain>;

SnapResult snap_and_pick(const Sketch& sketch, const SnapContext& context, double x, double y, double r,
                         bool snapping_off);
SnappedPoint snap_point(const Sketch& sketch, std::optional<Vec2> reference, double x, double y, double r);
// Points first, then centres, then midpoints, then nearest points of curves; within a class the
// nearest (then smaller x, then smaller y). The axes only when no entity is in reach.
std::optional<SnapPick> pick_sketch_feature(const Sketch& sketch, double x, double y, double r);
std::optional<Vec2> nearest_point_on_circle_or_arc(const EntityGeo& geo, Vec2 point);
std::vector<PointRef> points_near(const Sketch& sketch, Vec2 point, double r);
// The arc with an end at p whose tangent there deviates least (under 5 degrees) from d.
std::optional<SketchEntityId> tangent_arc_at_point(const Sketch& sketch, Vec2 p, Vec2 d, double r);
std::vector<SnapRelation> rectangle_corner_relations(const Sketch& sketch, const std::array<Vec2, 4>& corners,
                                                     double r);

}  // namespace cad::sketch
