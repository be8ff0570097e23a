#pragma once
// Moving a detail circle's callout text clear of what is already on the sheet: a fixed list of
// directions round the circle, each tried at three distances, the first free spot winning.

#include <array>
#include <optional>
#include <span>

#include "drawing/drawing_ir.h"
#include "drawing/drawing_layout_steps.h"

namespace cad {

struct CalloutCircle {
    Point2 centre;
    double radius = 0;
};

// The callout text box: `width` and `height` in the parent view's model units.
struct CalloutBox {
    double width = 0;
    double height = 0;
};

// Diagonals first, where a callout reads best beside its circle, then straight up, the sides and
// straight down.
inline constexpr std::array<double, 8> kCalloutDirectionsDeg{45, 135, -45, -135, 90, 0, 180, -90};
// The distance factors tried for each direction, nearest first.
inline constexpr std::array<double, 3> kCalloutDistanceFactors{1.0, 1.6, 2.2};

// Whether the box with its lower-left corner at `spot` overlaps an occupied box. Boxes that only
// touch, or overlap by 1e-9 or less, do not count.
bool callout_box_overlaps(Point2 spot, const CalloutBox& box, std::span<const SheetRect> occupied);

// The lower-left corner of the box centred `theta_deg` degrees round the circle, clear of it by a
// gap of `factor` paper units and `factor` times the box's half extent along the direction; none
// when the box there overlaps an occupied box or the spot is not finite. `sigma` is the view
// scale, paper units per model unit.
std::optional<Point2> try_callout_spot(double theta_deg, double factor, const CalloutCircle& circle,
                                       const CalloutBox& box, double sigma, std::span<const SheetRect> occupied);

// The first free spot trying `directions_deg` in order, each at the distance factors nearest
// first; none when every try overlaps an occupied box.
std::optional<Point2> place_detail_callout(std::span<const double> directions_deg, const CalloutCircle& circle,
                                           const CalloutBox& box, double sigma, std::span<const SheetRect> occupied);

}  // namespace cad
