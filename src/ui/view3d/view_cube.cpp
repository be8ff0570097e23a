#include "ui/view3d/view_cube.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "cad_core/fatal.h"

namespace cad::ui {

namespace {

struct CubeFace {
    std::string_view label;
    std::array<int, 3> normal;
    std::array<std::uint8_t, 4> corners;
    double shade;
};

// In StandardView order.
constexpr std::array<CubeFace, 6> kFaces{{
    {"Front", {0, -1, 0}, {0, 1, 5, 4}, 0.2},
    {"Back", {0, 1, 0}, {2, 6, 7, 3}, 0.2},
    {"Left", {-1, 0, 0}, {0, 4, 6, 2}, 0.3},
    {"Right", {1, 0, 0}, {1, 3, 7, 5}, 0.3},
    {"Top", {0, 0, 1}, {4, 5, 7, 6}, 0.08},
    {"Bottom", {0, 0, -1}, {0, 2, 3, 1}, 0.42},
}};

struct CubeEdge {
    std::array<std::uint8_t, 2> corners;
    std::array<std::uint8_t, 2> faces;
};

constexpr std::array<CubeEdge, 12> kEdges{{
    {{0, 1}, {0, 5}},
    {{2, 3}, {1, 5}},
    {{4, 5}, {0, 4}},
    {{6, 7}, {1, 4}},
    {{0, 2}, {2, 5}},
    {{1, 3}, {3, 5}},
    {{4, 6}, {2, 4}},
    {{5, 7}, {3, 4}},
    {{0, 4}, {0, 2}},
    {{1, 5}, {0, 3}},
    {{2, 6}, {1, 2}},
    {{3, 7}, {1, 3}},
}};

constexpr double kHitRadiusSq = 64.0;
constexpr double kTie = 1e-9;

int corner_sign(int corner, int axis) { return (corner >> axis) & 1 ? 1 : -1; }

// The colours of the cube from the theme palette, light then dark.
struct CubeColors {
    Color32 face_base, face_outline, label, accent, hover_fill, home_hover_outline, overlay, home_outline, home_icon;
};
constexpr CubeColors kLight{{240, 243, 246, 255}, {53, 60, 71, 255},    {17, 20, 25, 255},
                            {91, 31, 209, 255},   {235, 234, 245, 255}, {142, 106, 224, 255},
                            {213, 214, 216, 216}, {100, 105, 113, 160}, {70, 78, 92, 255}};
constexpr CubeColors kDark{{22, 27, 35, 255},    {147, 156, 171, 255}, {230, 233, 238, 255},
                           {169, 139, 255, 255}, {42, 42, 62, 255},    {192, 169, 255, 255},
                           {32, 37, 46, 216},    {75, 87, 100, 160},   {190, 200, 215, 255}};

struct Box {
    double min_x, min_y, max_x, max_y;
};

Box corner_box(const ViewCubeProjection& p, double grow) {
    Box b{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (const CubePoint& c : p.corners) {
        b.min_x = std::min(b.min_x, c[0]);
        b.min_y = std::min(b.min_y, c[1]);
        b.max_x = std::max(b.max_x, c[0]);
        b.max_y = std::max(b.max_y, c[1]);
    }
    return {b.min_x - grow, b.min_y - grow, b.max_x + grow, b.max_y + grow};
}

double dist_sq(const CubePoint& a, const CubePoint& b) {
    const double dx = a[0] - b[0], dy = a[1] - b[1];
    return dx * dx + dy * dy;
}

double segment_dist_sq(const CubePoint& p, const CubePoint& a, const CubePoint& b) {
    const double ex = b[0] - a[0], ey = b[1] - a[1];
    const double len_sq = ex * ex + ey * ey;
    if (len_sq < 1e-12) return dist_sq(p, a);
    const double t = std::clamp(((p[0] - a[0]) * ex + (p[1] - a[1]) * ey) / len_sq, 0.0, 1.0);
    return dist_sq(p, {a[0] + t * ex, a[1] + t * ey});
}

// Inside or on the border: the cross products never take both signs.
bool inside_quad(const std::array<CubePoint, 4>& quad, const CubePoint& p) {
    bool positive = false, negative = false;
    for (std::size_t i = 0; i < 4; ++i) {
        const CubePoint& a = quad[i];
        const CubePoint& b = quad[(i + 1) % 4];
        const double c = (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0]);
        if (c > 1e-9) positive = true;
        if (c < -1e-9) negative = true;
    }
    return !(positive && negative);
}

double quad_area(const std::array<CubePoint, 4>& q) {
    double s = 0;
    for (std::size_t i = 0; i < 4; ++i) s += q[i][0] * q[(i + 1) % 4][1] - q[(i + 1) % 4][0] * q[i][1];
    return std::abs(s) / 2;
}

CubePoint quad_centre(const std::array<CubePoint, 4>& q) {
    return {(q[0][0] + q[1][0] + q[2][0] + q[3][0]) / 4, (q[0][1] + q[1][1] + q[2][1] + q[3][1]) / 4};
}

bool corner_on_visible_face(const ViewCubeProjection& p, int corner) {
    for (std::size_t f = 0; f < kFaces.size(); ++f) {
        if (!p.face_visible[f]) continue;
        for (std::uint8_t c : kFaces[f].corners) {
            if (c == corner) return true;
        }
    }
    return false;
}

bool face_highlighted(std::size_t face, const ViewCubeHover& hover) {
    switch (hover.kind) {
        case ViewCubeHoverKind::None: return false;
        case ViewCubeHoverKind::Face: return hover.face == face;
        case ViewCubeHoverKind::Edge: return hover.edge_faces[0] == face || hover.edge_faces[1] == face;
        case ViewCubeHoverKind::Corner:
            for (int axis = 0; axis < 3; ++axis) {
                if (kFaces[face].normal[static_cast<std::size_t>(axis)] != 0 &&
                    kFaces[face].normal[static_cast<std::size_t>(axis)] ==
                        hover.corner_signs[static_cast<std::size_t>(axis)])
                    return true;
            }
            return false;
    }
    return false;
}

std::uint8_t mix_channel(std::uint8_t base, std::uint8_t target, double shade) {
    const double v = std::round(base + (static_cast<double>(target) - base) * shade);
    return static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0));
}

Pos2 pos(const CubePoint& p) { return {static_cast<float>(p[0]), static_cast<float>(p[1])}; }

CubePoint home_centre(const CubePoint& centre) { return {centre[0] - 64, centre[1]}; }

}  // namespace

CubePoint view_cube_centre(const Rect& viewport) {
    const double x = viewport.width() >= 120.0f ? viewport.max.x - 60.0 : (viewport.min.x + viewport.max.x) / 2.0;
    return {x, viewport.min.y + 58.0};
}

ViewCubeProjection project_view_cube(const Camera& camera, double centre_x, double centre_y) {
    const std::array<double, 16> view = camera_view_matrix(camera).m;
    const Vec3 axes[3] = {{view[0], view[1], view[2]}, {view[4], view[5], view[6]}, {view[8], view[9], view[10]}};
    ViewCubeProjection p;
    for (int k = 0; k < 8; ++k) {
        double sx = 0, sy = 0, depth = 0;
        for (int axis = 0; axis < 3; ++axis) {
            const double s = corner_sign(k, axis);
            sx += s * axes[axis][0];
            sy += s * axes[axis][1];
            depth += s * axes[axis][2];
        }
        p.corners[static_cast<std::size_t>(k)] = {centre_x + kViewCubeHalfSize * sx, centre_y - kViewCubeHalfSize * sy};
        p.depths[static_cast<std::size_t>(k)] = depth;
    }
    const double cp = std::cos(camera.pitch);
    const Vec3 eye = normalized(Vec3{cp * std::cos(camera.yaw), cp * std::sin(camera.yaw), std::sin(camera.pitch)});
    for (std::size_t f = 0; f < kFaces.size(); ++f) {
        const auto& n = kFaces[f].normal;
        p.face_visible[f] = n[0] * eye[0] + n[1] * eye[1] + n[2] * eye[2] > 1e-9;
    }
    return p;
}

std::array<CubePoint, 4> view_cube_face_points(const std::array<std::uint8_t, 4>& corners,
                                               const std::array<CubePoint, 8>& projected) {
    std::array<CubePoint, 4> out{};
    for (std::size_t i = 0; i < 4; ++i) {
        if (corners[i] > 7) fatal("view cube corner index out of range");
        out[i] = projected[corners[i]];
    }
    return out;
}

std::array<CubePoint, 2> view_cube_edge_points(const std::array<std::uint8_t, 2>& corners,
                                               const std::array<CubePoint, 8>& projected) {
    if (corners[0] > 7 || corners[1] > 7) fatal("view cube corner index out of range");
    return {projected[corners[0]], projected[corners[1]]};
}

ViewCubeHover view_cube_hit_test(const Rect& viewport, const Camera& camera, std::optional<Pos2> pointer) {
    ViewCubeHover hover;
    if (!pointer) return hover;
    const CubePoint centre = view_cube_centre(viewport);
    const ViewCubeProjection proj = project_view_cube(camera, centre[0], centre[1]);
    const CubePoint p{pointer->x, pointer->y};

    const CubePoint home = home_centre(centre);
    hover.home_hovered = std::abs(p[0] - home[0]) <= 14 && std::abs(p[1] - home[1]) <= 14;

    const Box box = corner_box(proj, 8);
    if (p[0] < box.min_x || p[0] > box.max_x || p[1] < box.min_y || p[1] > box.max_y) return hover;

    std::optional<int> best_corner;
    double best = INFINITY;
    for (int k = 0; k < 8; ++k) {
        if (!corner_on_visible_face(proj, k)) continue;
        const double d = dist_sq(p, proj.corners[static_cast<std::size_t>(k)]);
        if (d > kHitRadiusSq) continue;
        const bool tie = best_corner && std::abs(d - best) < kTie;
        if (tie ? proj.depths[static_cast<std::size_t>(k)] > proj.depths[static_cast<std::size_t>(*best_corner)]
                : d < best) {
            best = d;
            best_corner = k;
        }
    }
    if (best_corner) {
        hover.kind = ViewCubeHoverKind::Corner;
        for (int axis = 0; axis < 3; ++axis) {
            hover.corner_signs[static_cast<std::size_t>(axis)] =
                static_cast<std::int8_t>(corner_sign(*best_corner, axis));
        }
        return hover;
    }

    std::optional<std::size_t> best_edge;
    double best_depth = -INFINITY;
    best = INFINITY;
    for (std::size_t e = 0; e < kEdges.size(); ++e) {
        const CubeEdge& edge = kEdges[e];
        if (!proj.face_visible[edge.faces[0]] && !proj.face_visible[edge.faces[1]]) continue;
        const auto [a, b] = view_cube_edge_points(edge.corners, proj.corners);
        const double d = segment_dist_sq(p, a, b);
        if (d > kHitRadiusSq) continue;
        const double depth = (proj.depths[edge.corners[0]] + proj.depths[edge.corners[1]]) / 2;
        const bool tie = best_edge && std::abs(d - best) < kTie;
        if (tie ? depth > best_depth : d < best) {
            best = d;
            best_depth = depth;
            best_edge = e;
        }
    }
    if (best_edge) {
        hover.kind = ViewCubeHoverKind::Edge;
        hover.edge = static_cast<std::uint8_t>(*best_edge);
        hover.edge_faces = kEdges[*best_edge].faces;
        return hover;
    }

    std::optional<std::size_t> best_face;
    best = INFINITY;
    for (std::size_t f = 0; f < kFaces.size(); ++f) {
        if (!proj.face_visible[f]) continue;
        const auto quad = view_cube_face_points(kFaces[f].corners, proj.corners);
        if (!inside_quad(quad, p)) continue;
        const double d = dist_sq(p, quad_centre(quad));
        if (d < best) {
            best = d;
            best_face = f;
        }
    }
    if (best_face) {
        hover.kind = ViewCubeHoverKind::Face;
        hover.face = static_cast<std::uint8_t>(*best_face);
    }
    return hover;
}

void paint_view_cube(Painter& painter, const Rect& viewport, const Camera& camera, const ViewCubeHover& hover,
                     bool dark) {
    const CubeColors& colors = dark ? kDark : kLight;
    const CubePoint centre = view_cube_centre(viewport);
    const ViewCubeProjection proj = project_view_cube(camera, centre[0], centre[1]);

    if (hover.kind != ViewCubeHoverKind::None) {
        const Box b = corner_box(proj, 7);
        auto scale = [](std::uint8_t c) { return static_cast<std::uint8_t>(std::lround(c * 0.4)); };
        const Color32 backdrop{scale(colors.overlay.r), scale(colors.overlay.g), scale(colors.overlay.b),
                               scale(colors.overlay.a)};
        painter.rect_filled({pos({b.min_x, b.min_y}), pos({b.max_x, b.max_y})}, 4.0f, kCornerAll, backdrop);
    }

    // Farthest first; an insertion sort keeps equal depths in face order.
    std::array<std::size_t, 6> order{};
    std::array<double, 6> mean{};
    std::size_t count = 0;
    for (std::size_t f = 0; f < kFaces.size(); ++f) {
        if (!proj.face_visible[f]) continue;
        double m = 0;
        for (std::uint8_t c : kFaces[f].corners) m += proj.depths[c];
        m /= 4;
        std::size_t i = count++;
        while (i > 0 && mean[i - 1] > m) {
            order[i] = order[i - 1];
            mean[i] = mean[i - 1];
            --i;
        }
        order[i] = f;
        mean[i] = m;
    }

    const FontRequest label_font{10.0f, FontFamily::proportional()};
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t f = order[i];
        const auto quad = view_cube_face_points(kFaces[f].corners, proj.corners);
        const std::vector<Pos2> points{pos(quad[0]), pos(quad[1]), pos(quad[2]), pos(quad[3])};
        Color32 fill;
        Color32 outline;
        if (face_highlighted(f, hover)) {
            fill = colors.hover_fill;
            outline = colors.accent;
        } else {
            const double s = kFaces[f].shade;
            fill = {mix_channel(colors.face_base.r, colors.face_outline.r, s),
                    mix_channel(colors.face_base.g, colors.face_outline.g, s),
                    mix_channel(colors.face_base.b, colors.face_outline.b, s), 255};
            outline = colors.face_outline;
        }
        painter.convex_fill(points, fill);
        painter.path(points, true, {1.0f, outline});

        // The label only where it fits inside the face as seen.
        const std::string_view label = kFaces[f].label;
        const double w = 0.6 * label_font.size * static_cast<double>(label.size()) + 6;
        const double h = label_font.size + 6;
        const CubePoint c = quad_centre(quad);
        const bool fits = w * h <= quad_area(quad) && inside_quad(quad, {c[0] - w / 2, c[1] - h / 2}) &&
                          inside_quad(quad, {c[0] + w / 2, c[1] - h / 2}) &&
                          inside_quad(quad, {c[0] + w / 2, c[1] + h / 2}) &&
                          inside_quad(quad, {c[0] - w / 2, c[1] + h / 2});
        if (fits) painter.text(pos(c), TextAlign::Center, label, label_font, colors.label);
    }

    if (hover.kind == ViewCubeHoverKind::Edge) {
        const auto [a, b] = view_cube_edge_points(kEdges[hover.edge].corners, proj.corners);
        painter.line(pos(a), pos(b), {3.0f, colors.accent});
    } else if (hover.kind == ViewCubeHoverKind::Corner) {
        int k = 0;
        for (int axis = 0; axis < 3; ++axis) {
            if (hover.corner_signs[static_cast<std::size_t>(axis)] > 0) k |= 1 << axis;
        }
        painter.circle_filled(pos(proj.corners[static_cast<std::size_t>(k)]), 5.0f, colors.accent);
    }

    const CubePoint hc = home_centre(centre);
    const float hx = static_cast<float>(hc[0]), hy = static_cast<float>(hc[1]);
    const Rect button{{hx - 14, hy - 14}, {hx + 14, hy + 14}};
    painter.rect_filled(button, 4.0f, kCornerAll, hover.home_hovered ? colors.hover_fill : colors.overlay);
    painter.rect_stroke(button, 4.0f, kCornerAll,
                        {1.0f, hover.home_hovered ? colors.home_hover_outline : colors.home_outline});
    const Stroke pen{hover.home_hovered ? 2.0f : 1.5f, colors.home_icon};
    painter.path({{hx - 7, hy - 3}, {hx, hy - 7}, {hx + 7, hy - 3}}, false, pen);
    painter.line({hx - 7, hy - 3}, {hx - 7, hy + 8}, pen);
    painter.line({hx + 7, hy - 3}, {hx + 7, hy + 8}, pen);
    painter.line({hx - 7, hy + 8}, {hx + 7, hy + 8}, pen);
    painter.rect_stroke({{hx - 2, hy + 2}, {hx + 2, hy + 8}}, 0.0f, kCornerNone, pen);
}

bool apply_view_cube_click(Camera& camera, const ViewCubeHover& hover) {
    if (hover.home_hovered) {
        camera.projection = Projection::Orthographic;
        camera_animate_to_standard_view(camera, StandardView::Isometric);
        return true;
    }
    Vec3 d{0, 0, 0};
    switch (hover.kind) {
        case ViewCubeHoverKind::None: return false;
        case ViewCubeHoverKind::Face:
            camera.projection = Projection::Orthographic;
            camera_animate_to_standard_view(camera, static_cast<StandardView>(hover.face));
            return true;
        case ViewCubeHoverKind::Edge:
            for (std::uint8_t f : hover.edge_faces) {
                for (std::size_t axis = 0; axis < 3; ++axis) d[axis] += kFaces[f].normal[axis];
            }
            break;
        case ViewCubeHoverKind::Corner:
            for (std::size_t axis = 0; axis < 3; ++axis) d[axis] = hover.corner_signs[axis];
            break;
    }
    if (dot(d, d) < 1e-12) return false;
    d = normalized(d);
    camera_animate_to_angles(camera, std::atan2(d[1], d[0]), std::atan2(d[2], std::hypot(d[0], d[1])));
    return true;
}

}  // namespace cad::ui
