/*
 * Sizes a panel docked at the right edge of the central area and tells whether the pointer is over
 * it. The hit test builds its rectangle from the same geometry functions, open or closed.
 */
#include "ui/view3d/explorer_geometry.h"

#include <algorithm>
#include <cmath>

#include "ui/view3d/viewport_panel.h"

namespace cad::ui {

namespace {

constexpr float kBodyMaxWidth = 330.0f;

float sane_pixels_per_point(float ppp) { return std::max(std::isfinite(ppp) ? ppp : 1.0f, 0.25f); }

// `pixels` physical pixels in points, rounded up so that the points cover all of them.
float points_for_pixels(float pixels, float ppp) {
    ppp = sane_pixels_per_point(ppp);
    float points = pixels / ppp;
    // The division can round down and leave the points just short of the pixels; the next float up
    // makes good the difference.
    if (points * ppp < pixels) points = std::nextafter(points, INFINITY);
    return points;
}

}  // namespace

ExplorerGeometry explorer_geometry(float central_width, float pixels_per_point) {
    ExplorerGeometry g;
    g.rail = explorer_band_width(pixels_per_point, std::max(central_width, 1.0f));
    // With a rail of 40, a central width of 300 leaves a body of 260, 1000 is capped at 330, and
    // 30 gives 0.
    g.body = std::min(std::max(central_width - g.rail, 0.0f), kBodyMaxWidth);
    g.tab_min_height = points_for_pixels(44.0f, pixels_per_point);
    return g;
}

Rect explorer_panel_rect(const Rect& central, const ExplorerGeometry& geometry, bool open) {
    const float width = geometry.rail + (open ? geometry.body : 0.0f);
    return {{central.max.x - width, central.min.y}, central.max};
}

bool pointer_over_explorer(const Rect& central, std::optional<Pos2> pointer, bool open, float pixels_per_point) {
    if (!pointer || !central.contains(*pointer)) return false;
    const Rect panel = explorer_panel_rect(central, explorer_geometry(central.width(), pixels_per_point), open);
    return pointer->x >= panel.min.x;
}

}  // namespace cad::ui
