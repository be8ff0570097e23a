/*
 * Paints the translucent marker on measured geometry by projecting sketch points to the screen, as
 * a filled outline where possible and otherwise as a disc, with a cross of fixed screen size on
 * top.
 */
#include "ui/sketch/sketch_dimension_marker.h"

#include <algorithm>
#include <vector>

#include "ui/sketch/sketch_point_keys.h"
#include "ui/state/app_state.h"

namespace cad::ui {

void dimension_label_paint(ConstSketchContext context, const Rect& view, const Plane& frame, Vec2 centre,
                           Color32 colour, std::uint8_t alpha, std::optional<std::span<const Vec2>> outline,
                           double radius, Painter& painter) {
    const auto screen = [&](Vec2 p) { return sketch_to_screen(context.session.camera, view, frame, p); };
    const std::optional<Pos2> at = screen(centre);
    if (!at) return;
    const Color32 fill = Color32::from_straight(colour.r, colour.g, colour.b, alpha);
    const Stroke edge{2.0f, colour};
    bool drawn = false;
    if (outline) {
        std::vector<Pos2> points;
        for (Vec2 p : *outline) {
            const std::optional<Pos2> s = screen(p);
            if (!s) break;
            points.push_back(*s);
        }
        // One point that cannot be projected ends the loop early, and the count then differs, so a
        // partial outline is not drawn and the disc takes its place.
        if (points.size() == outline->size()) {
            painter.convex_fill(points, fill);
            painter.path(points, true, edge);
            drawn = true;
        }
    }
    if (!drawn) {
        // The screen radius is the projected distance to a point on the rim along the sketch's
        // first axis. The disc stays a circle on screen even in a tilted view, and a radius of 0
        // gives 4 points.
        const std::optional<Pos2> rim = screen({centre[0] + radius, centre[1]});
        if (!rim) return;
        const float r = std::max(length(*rim - *at), 4.0f);
        painter.circle_filled(*at, r, fill);
        painter.circle_stroke(*at, r, edge);
    }
    const Stroke cross{1.2f, colour};
    painter.line({at->x - 4.0f, at->y}, {at->x + 4.0f, at->y}, cross);
    painter.line({at->x, at->y - 4.0f}, {at->x, at->y + 4.0f}, cross);
}

}  // namespace cad::ui
