#pragma once
// Changes of form and direction of planar profiles and loops that the sheet-metal code needs
// between its steps: open-profile pieces as counter-clockwise curve segments, chains and loops
// walked backwards, open profiles offset sideways, rings closed and 3D points mapped into a plane. Every operation is a
// pure list-to-list copy that allocates its result once and never fails; NaN stays NaN.

#include <cstdint>
#include <variant>
#include <vector>

#include "cad_core/vec.h"
#include "geometry/polygon.h"
#include "geometry/profile.h"

namespace cad {

// One piece of an ordered open chain as the sketch gives it: a sweep is signed, positive when
// the chain runs counter-clockwise along the arc.
namespace flange_segment {
struct Straight {
    Vec2 start{};
    Vec2 end{};
    friend bool operator==(const Straight&, const Straight&) = default;
};
struct Arc {
    double sweep = 0;  // radians
    Vec2 center{};
    Vec2 start{};
    Vec2 end{};
    friend bool operator==(const Arc&, const Arc&) = default;
};
}  // namespace flange_segment
using FlangeSegment = std::variant<flange_segment::Straight, flange_segment::Arc>;

// One piece of a face of a thickened open profile: an arc also carries its radius.
namespace face_segment {
struct Line {
    Vec2 start{};
    Vec2 end{};
    friend bool operator==(const Line&, const Line&) = default;
};
struct Arc {
    double radius = 0;
    double sweep = 0;  // radians, signed as in FlangeSegment
    Vec2 center{};
    Vec2 start{};
    Vec2 end{};
    friend bool operator==(const Arc&, const Arc&) = default;
};
}  // namespace face_segment
using FaceSegment = std::variant<face_segment::Line, face_segment::Arc>;

// A closed loop of points with one tag per edge: edge i runs from point i to point i + 1, the
// last edge back to point 0.
struct EdgeLoop {
    std::vector<Vec3> points;
    std::vector<std::int32_t> tags;
    friend bool operator==(const EdgeLoop&, const EdgeLoop&) = default;
};

// A loop of points whose last point is not a repetition of the first.
struct ClosedPointLoop {
    std::vector<Vec2> points;
    bool closed = true;
    friend bool operator==(const ClosedPointLoop&, const ClosedPointLoop&) = default;
};

// Lines stay; an arc runs counter-clockwise: from its start when the sweep is positive, from its
// end otherwise (a sweep of 0 or NaN included).
std::vector<CurveSeg> directed_segments(const std::vector<FaceSegment>& segments);

// The profile walked from its last piece to its first: a line from its end to its start; an arc
// from its end when the sweep is negative, from its start otherwise (0 and NaN included), so at
// a sweep of 0 or NaN the two directed forms differ.
std::vector<CurveSeg> directed_segments_reversed(const std::vector<FaceSegment>& segments);

// The chain run backwards: pieces in reverse order, ends exchanged, sweeps negated. Applying it
// twice gives the input back exactly.
std::vector<FlangeSegment> reverse_chain(const std::vector<FlangeSegment>& chain);

// Every piece moved by d = distance * sign to its left: a line along its unit left normal, an arc
// about its centre to radius r - d (counter-clockwise, +0 included) or r + d (clockwise, -0
// included). A radius that comes out zero or negative is returned as computed.
std::vector<FaceSegment> offset_open_profile(const std::vector<FaceSegment>& segments, double distance, double sign);

// The points in reverse order with each tag kept on its edge: tags t[n-2], ..., t[0], t[n-1].
// A loop whose tag list does not hold exactly one tag per edge cannot keep its tags on the
// right edges; its points are reversed and its tags dropped.
EdgeLoop reverse_edge_loop(const EdgeLoop& loop);

// Closes a ring: its first point appended when the last one differs (NaN counts as different).
std::vector<Vec2> close_ring(std::vector<Vec2> ring);

// Each point as the plane coordinates of its orthogonal projection onto the frame's plane.
std::vector<Vec2> project_to_plane_frame(const std::vector<Vec3>& points, const Plane& frame);

}  // namespace cad
