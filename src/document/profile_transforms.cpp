/*
 * Rewrites planar profiles and loops piece by piece into new lists. The profile functions visit
 * the variant of each piece and differ in the order they walk the list and in how they treat an
 * arc's sign: the curve segments store no sweep, so direction is expressed by which end comes
 * first, while chains and offset profiles keep a signed sweep. The loop and ring functions work on
 * bare points, where order alone carries the direction.
 */
#include "document/profile_transforms.h"

#include <cmath>
#include <limits>

namespace cad {

namespace {

// Merges several lambdas into one visitor. std::visit needs a match for each alternative, so a new
// piece kind stops compiling until it is handled.
template <class... F>
struct overloaded : F... {
    using F::operator()...;
};

}  // namespace

std::vector<CurveSeg> directed_segments(const std::vector<FaceSegment>& segments) {
    std::vector<CurveSeg> out;
    out.reserve(segments.size());
    for (const FaceSegment& segment : segments) {
        std::visit(overloaded{[&](const face_segment::Line& line) {
                                  out.emplace_back(CurveSeg::Line{line.start, line.end});
                              },
                              [&](const face_segment::Arc& arc) {
                                  // A clockwise quarter from (0, 1) to (1, 0) about the origin
                                  // becomes the counter-clockwise arc from (1, 0) to (0, 1): the
                                  // same curve, but its stored start no longer meets the end of
                                  // the piece before it.
                                  if (arc.sweep > 0) out.emplace_back(CurveSeg::Arc{arc.center, arc.start, arc.end});
                                  else out.emplace_back(CurveSeg::Arc{arc.center, arc.end, arc.start});
                              }},
                   segment);
    }
    return out;
}

std::vector<CurveSeg> directed_segments_reversed(const std::vector<FaceSegment>& segments) {
    std::vector<CurveSeg> out;
    out.reserve(segments.size());
    for (auto it = segments.rbegin(); it != segments.rend(); ++it) {
        std::visit(overloaded{[&](const face_segment::Line& line) {
                                  out.emplace_back(CurveSeg::Line{line.end, line.start});
                              },
                              [&](const face_segment::Arc& arc) {
                                  // For a nonzero sweep this gives the same arc as
                                  // directed_segments; only the list order and the lines turn
                                  // round.
                                  if (arc.sweep < 0) out.emplace_back(CurveSeg::Arc{arc.center, arc.end, arc.start});
                                  else out.emplace_back(CurveSeg::Arc{arc.center, arc.start, arc.end});
                              }},
                   *it);
    }
    return out;
}

std::vector<FlangeSegment> reverse_chain(const std::vector<FlangeSegment>& chain) {
    std::vector<FlangeSegment> out;
    out.reserve(chain.size());
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        std::visit(overloaded{[&](const flange_segment::Straight& s) {
                                  out.emplace_back(flange_segment::Straight{s.end, s.start});
                              },
                              [&](const flange_segment::Arc& a) {
                                  out.emplace_back(flange_segment::Arc{-a.sweep, a.center, a.end, a.start});
                              }},
                   *it);
    }
    return out;
}

// Pieces move independently, with no trimming or joining at corners, so neighbours still meet only
// where they were tangent.
std::vector<FaceSegment> offset_open_profile(const std::vector<FaceSegment>& segments, double distance, double sign) {
    const double d = distance * sign;
    std::vector<FaceSegment> out;
    out.reserve(segments.size());
    for (const FaceSegment& segment : segments) {
        std::visit(overloaded{[&](const face_segment::Line& line) {
                                  const Vec2 D = line.end - line.start;
                                  // The left normal scaled to length d: a line from (0, 0) to (4,
                                  // 0) with d = 2 gives n = (0, 2).
                                  const Vec2 n = Vec2{-D[1], D[0]} * (d / norm(D));
                                  out.emplace_back(face_segment::Line{line.start + n, line.end + n});
                              },
                              [&](const face_segment::Arc& arc) {
                                  // Left of a counter-clockwise arc is towards its centre.
                                  const double r = std::isnan(arc.sweep)     ? std::numeric_limits<double>::quiet_NaN()
                                                   : std::signbit(arc.sweep) ? arc.radius + d
                                                                             : arc.radius - d;
                                  // Scaling about the centre keeps the end angles, so the sweep
                                  // stays valid: radius 5 and d = 2 counter-clockwise give r = 3,
                                  // and a start 5 from the centre moves to 3 from it.
                                  const double scale = r / arc.radius;
                                  out.emplace_back(face_segment::Arc{r, arc.sweep, arc.center,
                                                                     arc.center + (arc.start - arc.center) * scale,
                                                                     arc.center + (arc.end - arc.center) * scale});
                              }},
                   segment);
    }
    return out;
}

EdgeLoop reverse_edge_loop(const EdgeLoop& loop) {
    const std::size_t n = loop.points.size();
    EdgeLoop out;
    out.points.assign(loop.points.rbegin(), loop.points.rend());
    if (loop.tags.size() != n) return out;
    out.tags.resize(n);
    // Edge j of the reversed loop is edge n-2-j of the input walked backwards.
    for (std::size_t j = 0; j < n; ++j) out.tags[j] = loop.tags[(2 * n - 2 - j) % n];
    return out;
}

std::vector<Vec2> close_ring(std::vector<Vec2> ring) {
    // The comparison is exact, so a nearly closed ring still gets its first point. An empty ring
    // stays empty.
    if (!ring.empty() && !(ring.back() == ring.front())) ring.push_back(ring.front());
    return ring;
}

std::vector<Vec2> project_to_plane_frame(const std::vector<Vec3>& points, const Plane& frame) {
    std::vector<Vec2> out;
    out.reserve(points.size());
    for (const Vec3& p : points) {
        // The dot products are plane coordinates only if the frame's axes are perpendicular unit
        // vectors; the offset along the normal is dropped.
        const Vec3 d = p - frame.origin;
        out.push_back({dot(d, frame.x_axis), dot(d, frame.y_axis)});
    }
    return out;
}

}  // namespace cad
