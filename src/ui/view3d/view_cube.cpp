/*
 * Places, hit-tests and draws the orientation cube for a view rectangle, leaving the geometry to
 * the viewport's functions. Hit test and drawing each work out the centre from the rectangle, so
 * both need the same rectangle and camera in a frame, or the highlight will not match the pointer.
 * Drawing goes from back to front: backdrop, faces, the hovered edge or corner, then the home
 * button.
 */
#include "ui/view3d/view_cube.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

namespace cad::ui {

namespace {

// The colours of the cube from the theme palette, light then dark.
struct CubeColors {
    // Both palettes below fill these fields by position. A colour added or moved here must be
    // added or moved in both, and as all share one type the compiler will not notice a swap.
    Color32 face_base, face_outline, label, accent, hover_fill, home_hover_outline, overlay, home_outline, home_icon;
};
constexpr CubeColors kLight{{240, 243, 246, 255}, {53, 60, 71, 255},    {17, 20, 25, 255},
                            {91, 31, 209, 255},   {235, 234, 245, 255}, {142, 106, 224, 255},
                            {213, 214, 216, 216}, {100, 105, 113, 160}, {70, 78, 92, 255}};
constexpr CubeColors kDark{{22, 27, 35, 255},    {147, 156, 171, 255}, {230, 233, 238, 255},
                           {169, 139, 255, 255}, {42, 42, 62, 255},    {192, 169, 255, 255},
                           {32, 37, 46, 216},    {75, 87, 100, 160},   {190, 200, 215, 255}};

// Moves a channel from base towards target: shade 0 gives base, 1 gives target. With base 240,
// target 53 and shade 0.2 the result is 240 - 37.4 = 202.6, rounded to 203. The clamp keeps the
// conversion to eight bits in range even for a shade outside 0 to 1.
std::uint8_t mix_channel(std::uint8_t base, std::uint8_t target, double shade) {
    const double v = std::round(base + (static_cast<double>(target) - base) * shade);
    return static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0));
}

Pos2 pos(const CubePoint& p) { return {static_cast<float>(p[0]), static_cast<float>(p[1])}; }

}  // namespace

// Only the left, top and right sides are passed on, so a change in the view's height alone does
// not move the cube.
CubePoint view_cube_centre(const Rect& viewport) {
    return cad::view_cube_centre(viewport.min.x, viewport.min.y, viewport.max.x);
}

ViewCubeHover view_cube_hit_test(const Rect& viewport, const Camera& camera, std::optional<Pos2> pointer) {
    std::optional<CubePoint> at;
    if (pointer) at = CubePoint{pointer->x, pointer->y};
    return cad::view_cube_hit_test(view_cube_centre(viewport), camera, at);
}

void paint_view_cube(Painter& painter, const Rect& viewport, const Camera& camera, const ViewCubeHover& hover,
                     bool dark) {
    const CubeColors& colors = dark ? kDark : kLight;
    const CubePoint centre = view_cube_centre(viewport);
    const ViewCubeProjection proj = project_view_cube(camera, centre[0], centre[1]);

    if (hover.kind != ViewCubeHoverKind::None) {
        const auto [min_x, min_y, max_x, max_y] = view_cube_bounds(proj, 7);
        // Scales all four channels, not alpha alone: the light overlay 213, 214, 216, 216 becomes
        // 85, 86, 86, 86.
        auto scale = [](std::uint8_t c) { return static_cast<std::uint8_t>(std::lround(c * 0.4)); };
        const Color32 backdrop{scale(colors.overlay.r), scale(colors.overlay.g), scale(colors.overlay.b),
                               scale(colors.overlay.a)};
        painter.rect_filled({pos({min_x, min_y}), pos({max_x, max_y})}, 4.0f, kCornerAll, backdrop);
    }

    // Farthest first.
    const ViewCubeFaceOrder order = view_cube_paint_order(proj);
    const FontRequest label_font{10.0f, FontFamily::proportional()};
    // Nearer faces cover farther ones only because they are painted later, so the order must be
    // kept. Only the first order.count entries are read.
    for (std::size_t i = 0; i < order.count; ++i) {
        const std::size_t f = order.faces[i];
        const auto quad = view_cube_face_points(kViewCubeFaces[f].corners, proj.corners);
        const std::vector<Pos2> points{pos(quad[0]), pos(quad[1]), pos(quad[2]), pos(quad[3])};
        Color32 fill;
        Color32 outline;
        if (view_cube_face_highlighted(f, hover)) {
            fill = colors.hover_fill;
            outline = colors.accent;
        } else {
            // The shade comes from the face table and not from the camera, so a face keeps its
            // tone while the cube turns. A highlighted face skips it and takes a flat fill.
            const double s = kViewCubeFaces[f].shade;
            fill = {mix_channel(colors.face_base.r, colors.face_outline.r, s),
                    mix_channel(colors.face_base.g, colors.face_outline.g, s),
                    mix_channel(colors.face_base.b, colors.face_outline.b, s), 255};
            outline = colors.face_outline;
        }
        painter.convex_fill(points, fill);
        painter.path(points, true, {1.0f, outline});

        // The label only where it fits inside the face as seen.
        const std::string_view label = kViewCubeFaces[f].label;
        // The width is an estimate, not a measurement: 0.6 of the font size for each character,
        // plus 6 of padding. A five-letter label therefore needs 36 by 16.
        const double w = 0.6 * label_font.size * static_cast<double>(label.size()) + 6;
        const double h = label_font.size + 6;
        const bool fits = view_cube_label_fits(quad, w, h);
        if (fits) painter.text(pos(view_cube_quad_centre(quad)), TextAlign::Center, label, label_font, colors.label);
    }

    // Drawn after the faces so that none of them covers the mark.
    if (hover.kind == ViewCubeHoverKind::Edge) {
        const auto [a, b] = view_cube_edge_points(kViewCubeEdges[hover.edge].corners, proj.corners);
        painter.line(pos(a), pos(b), {3.0f, colors.accent});
    } else if (hover.kind == ViewCubeHoverKind::Corner) {
        painter.circle_filled(pos(proj.corners[view_cube_corner_index(hover)]), 5.0f, colors.accent);
    }

    const CubePoint hc = view_cube_home_centre(centre);
    const float hx = static_cast<float>(hc[0]), hy = static_cast<float>(hc[1]);
    // This square of 28 points is only what is drawn. The hit test is passed no size from here, so
    // resizing the button here does not change where the pointer counts as over it.
    const Rect button{{hx - 14, hy - 14}, {hx + 14, hy + 14}};
    painter.rect_filled(button, 4.0f, kCornerAll, hover.home_hovered ? colors.hover_fill : colors.overlay);
    painter.rect_stroke(button, 4.0f, kCornerAll,
                        {1.0f, hover.home_hovered ? colors.home_hover_outline : colors.home_outline});
    const Stroke pen{hover.home_hovered ? 2.0f : 1.5f, colors.home_icon};
    // Screen y grows downwards: hy - 7 is the peak of the roof and hy + 8 the floor. The roof path
    // is left open, and the walls, floor and door are drawn separately.
    painter.path({{hx - 7, hy - 3}, {hx, hy - 7}, {hx + 7, hy - 3}}, false, pen);
    painter.line({hx - 7, hy - 3}, {hx - 7, hy + 8}, pen);
    painter.line({hx + 7, hy - 3}, {hx + 7, hy + 8}, pen);
    painter.line({hx - 7, hy + 8}, {hx + 7, hy + 8}, pen);
    painter.rect_stroke({{hx - 2, hy + 2}, {hx + 2, hy + 8}}, 0.0f, kCornerNone, pen);
}

}  // namespace cad::ui
