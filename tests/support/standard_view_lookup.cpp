/*
 * Finds a view in two steps: the standard views map the orientation to an entry, and that entry is
 * then looked up among the page's views. A miss at either step gives an empty result.
 */
#include "support/standard_view_lookup.h"

#include <algorithm>
#include <cmath>
#include "drawing/drawing_layout.h"
#include "drawing/drawing_pens.h"
#include "drawing/view_broken.h"
#include "drawing/view_labels.h"
#include "drawing/view_section.h"

namespace cad {

std::optional<DrawingView> standard_view_for_orientation(const std::optional<StandardViews>& standard_views,
                                                         std::span<const DrawingView> views,
                                                         StandardViewOrientation orientation) {
    if (!standard_views) return std::nullopt;
    const auto entry = standard_views->views.find(orientation);
    if (entry == standard_views->views.end()) return std::nullopt;
    const DrawingView* view = find_view(views, entry->second);
    if (!view) return std::nullopt;
    // Copies the view, so the result does not point into the caller's storage.
    return *view;
}

}  // namespace cad
