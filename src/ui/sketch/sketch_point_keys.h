#pragma once
// Which sketch points coincide, which characteristic point of the sketch lies nearest the
// pointer, and where sketch points land on the screen. Coincidence is decided on integer keys at a
// millionth of a millimetre, so points that differ only by rounding noise count as one position;
// hover, the labels and the painter all ask these keys. Pure functions; nothing here edits a
// sketch. UI thread (they keep no state).

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "geometry/profile.h"
#include "sketch/sketch.h"
#include "ui/kit/geometry.h"

namespace cad {
struct Camera;
}

namespace cad::ui {

// A sketch point at a resolution of 1e-6 mm: (x, y) times a million, rounded half away from
// zero; NaN keys as 0, values beyond the i64 range as its ends.
using PointKey = std::pair<std::int64_t, std::int64_t>;
PointKey point_key(double x, double y);
inline PointKey point_key(Vec2 p) { return point_key(p[0], p[1]); }

// For each point, how many earlier points of the list share its key (0 for the first at a spot).
std::vector<std::uint64_t> coincident_point_numbers(std::span<const Vec2> points);

// A label's anchor and, when it has one, the side its label is pushed towards.
struct LabelAnchor {
    Vec2 position{};
    bool has_direction = false;
    Vec2 direction{};
};
// The keys of the anchors without a direction, and the first direction given at each key.
struct AnchorDirectionTables {
    std::set<PointKey> without_direction;
    std::map<PointKey, Vec2> first_direction;
};
AnchorDirectionTables anchor_direction_tables(std::span<const LabelAnchor> anchors);
// Per anchor: an anchor sharing its position with one without direction takes the first
// direction given there (or none); every other anchor keeps its own.
std::vector<std::pair<bool, Vec2>> share_anchor_directions(std::span<const LabelAnchor> anchors,
                                                           const AnchorDirectionTables& tables);

// The points in id order, in single precision for painting.
std::vector<std::tuple<SketchEntityId, float, float>> sketch_point_list(const std::map<SketchEntityId, Vec2>& points);

// The candidate points of an entity: Start, End, Center and Position, then TextTop of a text, the
// interior control points of a spline, the four axis ends of an ellipse, the control of a conic.
std::vector<sketch::PointRole> entity_point_roles(const sketch::EntityGeo& geo);

struct NearestPoint {
    double distance = 0.0;
    SketchEntityId entity;
    sketch::PointRole role;
    SketchId sketch;
};
// Which roles of each entity a nearest-point search visits: the four shared by every kind, or
// every candidate of entity_point_roles.
enum class PointCandidates : std::uint8_t { Basic = 0, All = 1 };
// The nearest point strictly within `radius` of the cursor and strictly nearer than `start`;
// entities in id order, roles in candidate order, the earlier candidate kept on equal distance.
std::optional<NearestPoint> nearest_sketch_point(const sketch::Sketch& sketch, const SketchId& sketch_id, Vec2 cursor,
                                                 double radius, std::optional<NearestPoint> start = std::nullopt,
                                                 PointCandidates candidates = PointCandidates::All);

// Where a sketch point lands in the view (screen points); none behind the eye.
std::optional<Pos2> sketch_to_screen(const Camera& camera, const Rect& view, const Plane& frame, Vec2 point);
// Each point moved by `offset` and projected; nothing at all when any one does not project.
std::optional<std::vector<Pos2>> project_label_points(std::span<const Vec2> points, Vec2 offset, const Plane& frame,
                                                      const Camera& camera, const Rect& view);

}  // namespace cad::ui
