#pragma once
// Which sketch points coincide and which characteristic point of a sketch lies nearest a point.
// Coincidence is decided on integer keys at a millionth of a millimetre, so points that differ
// only by rounding noise count as one position; hover, the labels and the painter all ask these
// keys. Pure functions; nothing here edits a sketch. Any thread.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "sketch/sketch.h"

namespace cad {

// A sketch point at a resolution of 1e-6 mm: (x, y) times a million, rounded half away from
// zero; NaN keys as 0, values beyond the i64 range as its ends.
using PointKey = std::pair<std::int64_t, std::int64_t>;
PointKey point_key(double x, double y);
inline PointKey point_key(Vec2 p) { return point_key(p[0], p[1]); }
// A hash of the keys, for the maps and sets of coincident points.
struct PointKeyHash {
    std::size_t operator()(const PointKey& k) const noexcept {
        const auto a = static_cast<std::uint64_t>(k.first);
        const auto b = static_cast<std::uint64_t>(k.second);
        return static_cast<std::size_t>(a * 0x9E3779B97F4A7C15ull ^ (b + 0x632BE59BD9B4E019ull + (a << 6) + (a >> 2)));
    }
};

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

// The Start, End, Center or Position point nearest p strictly within the tolerance; on equal
// distance the first in entity order.
std::optional<sketch::PointRef> nearest_point_ref(const sketch::Sketch& sketch, Vec2 p, double tolerance);
// The origin, else the first entity point (Start, End, Center, Position) within 1e-9 of p.
std::optional<sketch::PointRef> sketch_point_at(const sketch::Sketch& sketch, Vec2 p);
// Which end of an entity lies within 1e-6 of p (the nearer; Start on a tie).
std::optional<sketch::PointRole> endpoint_role_at(const sketch::Sketch& sketch, const SketchEntityId& entity, Vec2 p);

}  // namespace cad
