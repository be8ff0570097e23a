#pragma once
// Where the explorer lies over the central area: the widths of its rail, its body and its tabs,
// its rectangle as drawn, and whether the pointer is on it. Plain functions of the central
// rectangle and the pixels per point: the explorer draws itself by them (explorer_panel.h) and
// the 3D view keeps its navigation and picks off the part the explorer covers.

#include <optional>

#include "ui/kit/geometry.h"

namespace cad::ui {

struct ExplorerGeometry {
    float rail = 0;            // points: 44 physical pixels, at least 32, at most the central width (>= 1)
    float body = 0;            // points: what the rail leaves, at most 330
    float tab_min_height = 0;  // points: 44 physical pixels
    friend bool operator==(const ExplorerGeometry&, const ExplorerGeometry&) = default;
};

// For a central area `central_width` points wide; a pixels-per-point value that is not finite
// counts as 1, one below 0.25 as 0.25.
ExplorerGeometry explorer_geometry(float central_width, float pixels_per_point);
// The panel as drawn: the central rectangle's full height along its right edge, the rail alone
// when closed, the rail and the body when open.
Rect explorer_panel_rect(const Rect& central, const ExplorerGeometry& geometry, bool open);
// Whether the pointer lies inside the central rectangle and on the panel (at or right of its
// left edge).
bool pointer_over_explorer(const Rect& central, std::optional<Pos2> pointer, bool open, float pixels_per_point);

}  // namespace cad::ui
