#pragma once
// Moving a detail circle's callout text clear of what is already on the sheet.
//
// STAND-IN: place_detail_callout finds no spot, so a callout stays where it is, until the search
// is built.

#include <optional>
#include <span>

#include "file_io/drawing_ir.h"
#include "file_io/drawing_layout_steps.h"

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

// The lower-left corner of the first free spot for the text box around the circle, trying
// `directions_deg` in order; none when every try overlaps an occupied box. `sigma` is the view
// scale, paper units per model unit.
std::optional<Point2> place_detail_callout(std::span<const double> directions_deg, const CalloutCircle& circle,
                                           const CalloutBox& box, double sigma,
                                           std::span<const SheetRect> occupied);

}  // namespace cad
