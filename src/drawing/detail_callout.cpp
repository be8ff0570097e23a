/*
 * Searches for a free place for a text box round a circle by testing candidate positions against
 * the occupied boxes. place_detail_callout runs the search, try_callout_spot computes one
 * position, and callout_box_overlaps decides whether that position is taken.
 */
#include "drawing/detail_callout.h"

#include <cmath>
#include <numbers>

namespace cad {

bool callout_box_overlaps(Point2 spot, const CalloutBox& box, std::span<const SheetRect> occupied) {
    for (const SheetRect& r : occupied)
        if (spot.x + box.width - 1e-9 > r.min_x && spot.x < r.max_x - 1e-9 && spot.y < r.max_y - 1e-9 &&
            spot.y + box.height - 1e-9 > r.min_y)
            return true;
    return false;
}

std::optional<Point2> try_callout_spot(double theta_deg, double factor, const CalloutCircle& circle,
                                       const CalloutBox& box, double sigma, std::span<const SheetRect> occupied) {
    const double theta = theta_deg * std::numbers::pi / 180;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    // At 0 degrees with radius 10, factor 1, sigma 2 and a box 8 wide, d is 10 + 0.5 + 4 = 14.5.
    // The box's left side then lies 10.5 from the centre, a gap of 0.5 from the circle.
    const double d = circle.radius + factor / sigma + factor * (std::abs(c) * box.width + std::abs(s) * box.height) / 2;
    const Point2 spot{circle.centre.x + d * c - box.width / 2, circle.centre.y + d * s - box.height / 2};
    // A scale of zero or a size that is not a number would put the text nowhere while every
    // overlap test with it failed, which would read as a free spot.
    if (!std::isfinite(spot.x) || !std::isfinite(spot.y) || !std::isfinite(box.width) || !std::isfinite(box.height))
        return std::nullopt;
    if (callout_box_overlaps(spot, box, occupied)) return std::nullopt;
    return spot;
}

std::optional<Point2> place_detail_callout(std::span<const double> directions_deg, const CalloutCircle& circle,
                                           const CalloutBox& box, double sigma, std::span<const SheetRect> occupied) {
    // Distance is the inner loop, so a far spot in an earlier direction beats a near one in a
    // later direction.
    for (const double theta : directions_deg)
        for (const double factor : kCalloutDistanceFactors)
            if (auto spot = try_callout_spot(theta, factor, circle, box, sigma, occupied)) return spot;
    return std::nullopt;
}

}  // namespace cad
