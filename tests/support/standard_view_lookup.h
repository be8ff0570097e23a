#pragma once
// The standard view of an orientation on a page, which the tests find views by.

#include "drawing/view_projected.h"

namespace cad {

// A copy of the page's standard view of that orientation; none when the page has no standard
// views, none of that orientation, or the view it names is not on the page.
std::optional<DrawingView> standard_view_for_orientation(const std::optional<StandardViews>& standard_views,
                                                         std::span<const DrawingView> views,
                                                         StandardViewOrientation orientation);

}  // namespace cad
