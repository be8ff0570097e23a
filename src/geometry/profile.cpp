/*
 * Builds curve segments and a one-circle profile, and finds where a contour begins and ends by
 * visiting the variant held in its first and last segments.
 */
#include "geometry/profile.h"

namespace cad {

CurveSeg::CurveSeg() : geo(Line{}) {}
CurveSeg::CurveSeg(Spline s) : geo(std::move(s)) {}
CurveSeg::CurveSeg(Line s) : geo(s) {}
CurveSeg::CurveSeg(Arc s) : geo(s) {}
CurveSeg::CurveSeg(Circle s) : geo(s) {}
CurveSeg::CurveSeg(Ellipse s) : geo(s) {}
CurveSeg::CurveSeg(Conic s) : geo(s) {}

// The single circle closes on itself, so contour_endpoints returns nothing for this profile's
// contour.
Profile circle_profile(const Plane& plane, Vec2 center, double radius) {
    Profile p;
    p.plane = plane;
    p.contours.push_back(Contour{{CurveSeg::Circle{center, radius}}});
    return p;
}

namespace {

std::optional<Vec2> segment_start(const CurveSeg& seg) {
    return std::visit(
        [](const auto& s) -> std::optional<Vec2> {
            using T = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<T, CurveSeg::Spline>) {
                // Calling front() on an empty point list is undefined, so a spline without points
                // reports no start.
                if (s.points.empty()) return std::nullopt;
                return s.points.front();
            } else if constexpr (std::is_same_v<T, CurveSeg::Circle> || std::is_same_v<T, CurveSeg::Ellipse>) {
                return std::nullopt;
            } else {
                // Any alternative not named above must have a start member, or this visit stops
                // compiling.
                return s.start;
            }
        },
        seg.geo);
}

std::optional<Vec2> segment_end(const CurveSeg& seg) {
    return std::visit(
        [](const auto& s) -> std::optional<Vec2> {
            using T = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<T, CurveSeg::Spline>) {
                if (s.points.empty()) return std::nullopt;
                // A spline with one point has the same start and end.
                return s.points.back();
            } else if constexpr (std::is_same_v<T, CurveSeg::Circle> || std::is_same_v<T, CurveSeg::Ellipse>) {
                return std::nullopt;
            } else {
                return s.end;
            }
        },
        seg.geo);
}

}  // namespace

// Segments in between are neither read nor checked for joining: lines (0,0)-(1,0) and (1,0)-(1,1)
// give (0,0) and (1,1).
std::optional<std::pair<Vec2, Vec2>> contour_endpoints(const Contour& contour) {
    if (contour.segments.empty()) return std::nullopt;
    auto first = segment_start(contour.segments.front());
    auto last = segment_end(contour.segments.back());
    if (!first || !last) return std::nullopt;
    return std::pair{*first, *last};
}

}  // namespace cad
