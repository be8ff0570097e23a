// The pen's drawing rules and the dispatch from a vector icon id to the function that draws it.
#include "ui/kit/vector_icons.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace cad::ui {

namespace {

// Scales alpha together with the colour channels, so a tint is more transparent and not just
// darker. Opaque (240, 170, 80) at 0.18 becomes (43, 31, 14) with alpha 46.
Color32 tint(Color32 c, float factor) {
    auto scale = [factor](std::uint8_t v) {
        return static_cast<std::uint8_t>(std::clamp(std::lround(static_cast<float>(v) * factor), 0L, 255L));
    };
    return {scale(c.r), scale(c.g), scale(c.b), scale(c.a)};
}

// The exit arrow is green: the dark theme's green for the dark theme's colours, else the light
// theme's; a one-colour request keeps its colour.
Color32 exit_green(const IconStyle& s) {
    if (s.color == s.accent) return s.color;
    // The theme is recognised by exact colour values, and one match of the three is enough. If the
    // dark theme's colours change, these must follow, or the arrow falls back to the light theme's
    // green.
    const bool dark = s.accent == Color32::opaque(240, 170, 80) || s.color == Color32::opaque(190, 200, 215) ||
                      s.color == Color32::opaque(124, 160, 204);
    return dark ? Color32::opaque(96, 190, 120) : Color32::opaque(60, 140, 80);
}

}  // namespace

Color32 IconPen::ink(Ink ink) const {
    switch (ink) {
        case Ink::Colour: return style_.color;
        case Ink::Accent: return style_.accent;
        case Ink::Tint18: return tint(style_.color, 0.18f);
        case Ink::Tint35: return tint(style_.color, 0.35f);
        case Ink::AccentTint35: return tint(style_.accent, 0.35f);
        case Ink::AccentTint18: return tint(style_.accent, 0.18f);
        case Ink::Exit: return exit_green(style_);
    }
    // Reached only by a value that is none of the enumerators, since each case returns.
    return style_.color;
}

float IconPen::stroke(float k) const { return std::max(k * style_.stroke_width * grid_.unit, 1.0f); }

// The explicit vector selects the other overload; passing the list on as it is would call this
// function again without end.
std::vector<Pos2> IconPen::map(Points points) const { return map(std::vector<Pos2>(points)); }

std::vector<Pos2> IconPen::map(const std::vector<Pos2>& points) const {
    std::vector<Pos2> out;
    out.reserve(points.size());
    for (Pos2 p : points) out.push_back(grid_.at(p.x, p.y));
    return out;
}

void IconPen::line(Pos2 a, Pos2 b, float k, Ink i) {
    painter_.line(grid_.at(a.x, a.y), grid_.at(b.x, b.y), Stroke{stroke(k), ink(i)});
}

void IconPen::polyline(Points points, float k, Ink i) { painter_.path(map(points), false, Stroke{stroke(k), ink(i)}); }

void IconPen::polygon(Points points, float k, Ink i) { painter_.path(map(points), true, Stroke{stroke(k), ink(i)}); }

// The points go to a convex fill, so the outline has to be convex; a notched shape must be split
// into several fills.
void IconPen::fill(Points points, Ink i) { painter_.convex_fill(map(points), ink(i)); }

void IconPen::rect(Pos2 a, Pos2 b, float k, Ink i) {
    const float w = stroke(k);
    const Rect r{grid_.at(a.x, a.y), grid_.at(b.x, b.y)};
    // The rectangle is shrunk by half the stroke's width so that a stroke centred on it reaches
    // the requested edge and does not spill over.
    painter_.rect_stroke(r.expand(-w * 0.5f), 1.0f, kCornerAll, Stroke{w, ink(i)});
}

void IconPen::rect_fill(Pos2 a, Pos2 b, Ink i) {
    painter_.rect_filled(Rect{grid_.at(a.x, a.y), grid_.at(b.x, b.y)}, 1.0f, kCornerAll, ink(i));
}

void IconPen::rect_tinted(Pos2 a, Pos2 b, float k) {
    rect_fill(a, b, Ink::Tint18);
    rect(a, b, k);
}

void IconPen::dot(Pos2 c, float r, Ink i) {
    painter_.circle_filled(grid_.at(c.x, c.y), std::max(r * grid_.unit, 1.0f), ink(i));
}

// Unlike dot, the radius has no minimum, so a disc keeps the same size as a ring of equal radius
// at small scales.
void IconPen::disc(Pos2 c, float r, Ink i) { painter_.circle_filled(grid_.at(c.x, c.y), r * grid_.unit, ink(i)); }

void IconPen::ring(Pos2 c, float r, float k, Ink i) {
    painter_.circle_stroke(grid_.at(c.x, c.y), r * grid_.unit, Stroke{stroke(k), ink(i)});
}

// n sets the step size and must not be 0; first and last choose which steps are added, both
// included. Two calls with the same n therefore meet exactly at a shared step.
void icon_arc_points(std::vector<Pos2>& out, Pos2 centre, float radius, float start_deg, float end_deg, std::int32_t n,
                     std::int32_t first, std::int32_t last) {
    constexpr float kRadiansPerDegree = 0.017453292f;
    for (std::int32_t k = first; k <= last; ++k) {
        const float deg = start_deg + (static_cast<float>(k) / static_cast<float>(n)) * (end_deg - start_deg);
        const float rad = deg * kRadiansPerDegree;
        out.push_back({centre.x + radius * std::cos(rad), centre.y + radius * std::sin(rad)});
    }
}

// Step 4 lies at -45 degrees, near (16.66, 6.34).
void icon_quarter_arc_points(std::vector<Pos2>& out, std::int32_t first, std::int32_t last) {
    icon_arc_points(out, {11, 12}, 8, -90, 0, 8, first, last);
}

void IconPen::arc(Pos2 c, float r, float a0, float a1, float k, Ink i) {
    std::vector<Pos2> points;
    points.reserve(25);
    // Steps 0 to 24 make 25 points. The count does not depend on the sweep, so a quarter circle
    // advances 3.75 degrees per segment.
    icon_arc_points(points, c, r, a0, a1, 24, 0, 24);
    curve(points, false, k, i);
}

void IconPen::arrow(Pos2 from, Pos2 to, float k, Ink i) {
    line(from, to, k, i);
    const Pos2 d = to - from;
    const float len = length(d);
    // The line is already drawn; without a usable direction the head is left out, which avoids
    // dividing by a length near zero.
    if (len < 0.0001f) return;
    const Pos2 u = d * (1.0f / len);
    // The head keeps its size in grid units whatever k is. From (7, 12) to (7, 4), u is (0, -1),
    // the base is (7, 7.5) and the other corners are (8.75, 7.5) and (5.25, 7.5).
    const Pos2 base = to - u * 3.5f;
    const Pos2 side{-u.y * 1.75f, u.x * 1.75f};
    painter_.convex_fill(map({to, base + side, base - side}), ink(i));
}

void IconPen::curve(const std::vector<Pos2>& grid_points, bool closed, float k, Ink i) {
    painter_.path(map(grid_points), closed, Stroke{stroke(k), ink(i)});
}

void IconPen::fill_curve(const std::vector<Pos2>& grid_points, Ink i) {
    painter_.convex_fill(map(grid_points), ink(i));
}

bool paint_vector_shape(Painter& painter, const IconGrid& grid, VectorIconId id, const IconStyle& style) {
    if (id >= kVectorIconCount || vector_icon_is_atlas_only(id)) return false;
    IconPen pen(painter, grid, style);
    // The families are asked in turn and the first that answers true ends the search, so an id
    // should belong to one family. If none owns it, the result is false and the caller knows that
    // no shape was drawn.
    return paint_sketch_shape(pen, id) || paint_feature_shape(pen, id) || paint_model_shape(pen, id);
}

}  // namespace cad::ui
