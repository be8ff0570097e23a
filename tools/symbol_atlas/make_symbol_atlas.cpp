// Draws the built-in symbol atlas: a 10 x 20 grid of icon cells, in the light, dark and mono
// themes and at 16, 24 and 32 points, each image at twice the point size (cells of 32, 48 and
// 64 pixels). The icons are vector drawings on a 24 x 24 unit grid, rasterised here with
// distance-based anti-aliasing and written as 8-bit RGBA PNGs. The program is standalone:
// scripts/make_symbol_atlas builds and runs it; its output is committed under assets/symbols,
// so the normal build never needs it.
//
//   make_symbol_atlas <output dir>   writes <dir>/<theme>/<size>/2x.png
//   make_symbol_atlas --list         prints the drawn cells and their names
#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A cell number counts along the rows, so the column is cell % 10 and the row is cell / 10: cell
// 193 sits in column 3 of row 19. Changing the column count moves nearly every icon.
constexpr int kColumns = 10;
constexpr int kRows = 20;
constexpr double kPi = 3.14159265358979323846;

// Stroke widths in grid units.
constexpr double W = 1.5;   // outlines and main strokes
constexpr double M = 1.1;   // secondary strokes
// In the smallest cells, 32 pixels wide, a grid unit is 4/3 pixels, so this width comes to about
// 1.07 pixels. That is just above the one-pixel floor that stroke() and ring() apply, so hairlines
// keep their proportion to the other strokes at every size drawn here.
constexpr double Th = 0.8;  // hairlines, dashes
constexpr double B = 2.1;   // bold strokes

// Used both for grid units and for image pixels; Pen::to_px is the step between them. In both
// spaces y grows downwards, so a negative y offset means up.
struct Pt {
    double x, y;
};
Pt operator+(Pt a, Pt b) { return {a.x + b.x, a.y + b.y}; }
Pt operator-(Pt a, Pt b) { return {a.x - b.x, a.y - b.y}; }
Pt operator*(Pt a, double k) { return {a.x * k, a.y * k}; }
double dotp(Pt a, Pt b) { return a.x * b.x + a.y * b.y; }
double len(Pt a) { return std::sqrt(dotp(a, a)); }
// A vector of almost no length gives zero and not a division by zero. An arrow whose ends coincide
// therefore shrinks to a point without putting NaN into the distance fields.
Pt unit(Pt a) {
    const double l = len(a);
    return l > 1e-12 ? a * (1.0 / l) : Pt{0, 0};
}
// A quarter turn that keeps the length: (1, 0) becomes (0, 1). Callers use it with both signs to
// go the same distance to either side of a direction.
Pt perp(Pt a) { return {-a.y, a.x}; }
// Angles are in degrees and, because y points down, grow clockwise on screen: 0 is right, 90 is
// down, -90 or 270 is up. For example, polar({12, 12}, 8, 90) is {12, 20}. Every arc angle in the
// icons follows this rule.
Pt polar(Pt c, double r, double deg) {
    const double t = deg * kPi / 180.0;
    return {c.x + r * std::cos(t), c.y + r * std::sin(t)};
}

// Colour roles; each theme gives every role a colour (or makes it erase what lies beneath).
enum class Role {
    Ink,
    Accent,
    Muted,
    Info,
    // The three tints are the ink colour at rising opacity, and the two accent roles below do the
    // same with the accent colour. Being translucent, they let earlier shapes show through, so the
    // order of drawing changes the result.
    Tint,
    Tint2,
    Tint3,
    AccentTint,
    AccentFill,
    Good,
    Bad,
    Paper,
    // For marks on top of a coloured disc. It is white in the light and dark themes but a hole in
    // mono, where a white mark on a white disc would disappear.
    Knock,
    Erase
};

struct Paint {
    double r, g, b, a;  // straight, 0..1
    // When set, the colour and alpha above are ignored: eval_bbox() only scales down what is
    // already in the image.
    bool erase = false;
};

// The five numbers at the end are opacities. They replace the alpha of the ink or accent colour
// and are not multiplied with it. The entries of kThemes are positional, so a new member has to go
// into the same place in all three rows.
struct Theme {
    const char* word;
    Paint ink, accent, muted, info, good, bad, paper, knock;
    double tint, tint2, tint3, accent_tint, accent_fill;
};

Paint rgb(int r, int g, int b, double a = 1.0) { return {r / 255.0, g / 255.0, b / 255.0, a}; }
Paint erase() { return {0, 0, 0, 1, true}; }

// Light art sits on light panels, dark art on dark panels; mono is white throughout and gets
// its colour from the tint it is drawn with.
const std::array<Theme, 3> kThemes{{
    {"light", rgb(58, 92, 134), rgb(204, 126, 22), rgb(126, 138, 156), rgb(46, 112, 200), rgb(38, 138, 70),
     rgb(204, 56, 46), rgb(255, 255, 255), rgb(255, 255, 255), 0.20, 0.38, 0.58, 0.35, 0.62},
    {"dark", rgb(178, 202, 234), rgb(246, 178, 84), rgb(124, 136, 154), rgb(70, 134, 226), rgb(100, 202, 128),
     rgb(242, 110, 100), rgb(56, 66, 84), rgb(255, 255, 255), 0.22, 0.40, 0.60, 0.38, 0.65},
    {"mono", rgb(255, 255, 255), rgb(255, 255, 255), rgb(255, 255, 255, 0.55), rgb(255, 255, 255), rgb(255, 255, 255),
     rgb(255, 255, 255), erase(), erase(), 0.25, 0.42, 0.62, 0.40, 0.65},
}};

Paint paint_of(const Theme& t, Role role) {
    // The paint is taken by value, so changing its alpha leaves the shared theme as it was.
    auto with_alpha = [](Paint p, double a) {
        p.a = a;
        return p;
    };
    switch (role) {
        case Role::Ink: return t.ink;
        case Role::Accent: return t.accent;
        case Role::Muted: return t.muted;
        case Role::Info: return t.info;
        case Role::Tint: return with_alpha(t.ink, t.tint);
        case Role::Tint2: return with_alpha(t.ink, t.tint2);
        case Role::Tint3: return with_alpha(t.ink, t.tint3);
        case Role::AccentTint: return with_alpha(t.accent, t.accent_tint);
        case Role::AccentFill: return with_alpha(t.accent, t.accent_fill);
        case Role::Good: return t.good;
        case Role::Bad: return t.bad;
        case Role::Paper: return t.paper;
        case Role::Knock: return t.knock;
        case Role::Erase: return erase();
    }
    // Each enumerator returns inside the switch, so this fallback serves only a value cast in from
    // outside the enum.
    return t.ink;
}

// Premultiplied RGBA float image.
struct Image {
    // Rows run from the top down with four floats per pixel, so pixel (x, y) starts at (y * width
    // + x) * 4. The image begins fully transparent, which is what cells without an icon keep. The
    // largest one drawn is 640 x 1280 pixels, about 3.3 million floats.
    int width = 0, height = 0;
    std::vector<float> px;
    Image(int w, int h) : width(w), height(h), px(static_cast<std::size_t>(w) * h * 4, 0.0f) {}
};

// The pen draws into one cell. Shapes are signed distance fields evaluated at pixel centres;
// coverage is 0.5 minus the distance in pixels, clamped, which anti-aliases every edge.
class Pen {
public:
    // Keeps references to the image and the theme, so both must outlive the pen. The cell number
    // becomes a pixel origin: cell 47 at 32 pixels is column 7, row 4, so its origin is (224,
    // 128). The scale is pixels per grid unit, 32 / 24 = 1.33 in that case.
    Pen(Image& img, const Theme& theme, int cell, int cell_px)
        : img_(img),
          theme_(theme),
          ox_((cell % kColumns) * cell_px),
          oy_((cell / kColumns) * cell_px),
          cell_px_(cell_px),
          scale_(cell_px / 24.0) {}

    // --- strokes
    void line(Pt a, Pt b, double w = W, Role r = Role::Ink) { polyline({a, b}, w, r); }
    void polyline(const std::vector<Pt>& pts, double w = W, Role r = Role::Ink) { stroke(pts, false, w, r); }
    void polygon(const std::vector<Pt>& pts, double w = W, Role r = Role::Ink) { stroke(pts, true, w, r); }
    // The arc is stroked as a chain of short chords. If a1 is smaller than a0 it runs the other
    // way round, so the order of the angles decides which side of the circle is drawn.
    void arc(Pt c, double rad, double a0, double a1, double w = W, Role r = Role::Ink) {
        polyline(arc_points(c, rad, a0, a1), w, r);
    }
    void ring(Pt c, double rad, double w = W, Role r = Role::Ink) {
        // Strokes are kept at least one pixel wide, because a thinner one would nowhere reach full
        // coverage and would fade. Unlike arc(), the ring uses the exact distance to the circle,
        // so it has no chords. The box is one pixel larger than the shape to hold the soft edge.
        const double hw = std::max(w * scale_, 1.0) * 0.5;
        const Pt pc = to_px(c);
        const double pr = rad * scale_;
        eval_bbox(pc.x - pr - hw - 1, pc.y - pr - hw - 1, pc.x + pr + hw + 1, pc.y + pr + hw + 1, r,
                  [&](Pt p) { return std::abs(len(p - pc) - pr) - hw; });
    }
    void dashed(Pt a, Pt b, double dash, double gap, double w = Th, Role r = Role::Ink) {
        // The last dash is cut at the end point: over a length of 20 with dash 3.0 and gap 1.3 the
        // fifth dash starts at 17.2 and stops at 20, not 20.2. The round ends of line() take one
        // stroke width out of each gap, so a gap must be wider than w to show. dash + gap must be
        // above zero or the loop would not advance. A zero length draws nothing.
        const double total = len(b - a);
        const Pt d = unit(b - a);
        for (double s = 0; s < total; s += dash + gap) line(a + d * s, a + d * std::min(s + dash, total), w, r);
    }
    void dashed_polygon(const std::vector<Pt>& pts, double dash, double gap, double w = Th, Role r = Role::Ink) {
        // The dash pattern starts again at each corner, so every corner is marked by the beginning
        // of a dash, whatever the side lengths. The remainder in the index closes the outline from
        // the last point to the first.
        for (std::size_t i = 0; i < pts.size(); ++i) dashed(pts[i], pts[(i + 1) % pts.size()], dash, gap, w, r);
    }
    // A line ending in a filled head whose tip is exactly at `to`.
    void arrow(Pt from, Pt to, double w = W, Role r = Role::Ink, double head = 3.6, double half = 2.0) {
        const Pt d = unit(to - from);
        // The shaft stops 0.7 of a head length before the tip. Its round end is then hidden inside
        // the triangle and does not blunt the point. When the whole arrow is no longer than its
        // head, the shaft is left out. For example, from y = 5.8 to 8.4 with a head of 1.8 the
        // shaft ends at 7.14.
        if (len(to - from) > head) line(from, to - d * (head * 0.7), w, r);
        head_at(to, d, r, head, half);
    }
    void double_arrow(Pt a, Pt b, double w = M, Role r = Role::Accent, double head = 3.0, double half = 1.6) {
        const Pt d = unit(b - a);
        // Both ends are shortened as in arrow(), but there is no check on the length: the points
        // must be more than 1.4 heads apart for the shaft to run the right way. From x = 4 to 13
        // with a head of 3 it spans 6.1 to 10.9.
        line(a + d * (head * 0.7), b - d * (head * 0.7), w, r);
        head_at(b, d, r, head, half);
        head_at(a, d * -1.0, r, head, half);
    }
    void head_at(Pt tip, Pt dir, Role r, double head = 3.6, double half = 2.0) {
        // The direction must have unit length, since it scales both the length and the width of
        // the head. The tip is exact and the base lies behind it.
        const Pt base = tip - dir * head;
        fill({tip, base + perp(dir) * half, base - perp(dir) * half}, r);
    }
    // An arc from a0 to a1 (degrees, either direction) with a head at the a1 end.
    void arc_arrow(Pt c, double rad, double a0, double a1, double w = W, Role r = Role::Ink, double head = 3.4,
                   double half = 1.9) {
        auto pts = arc_points(c, rad, a0, a1);
        // Leave room for the head: drop the samples that fall under it.
        const Pt tip = pts.back();
        while (pts.size() > 2 && len(pts[pts.size() - 2] - tip) < head * 0.8) pts.pop_back();
        // Unless only two samples are left, the one before the last is now at least 0.8 heads from
        // the tip, so the head follows a chord of the arc and sits on the curve. With radius 12,
        // -28 to -51 degrees and a head of 2.8, the samples lie 0.6 units apart: those at 0.6, 1.2
        // and 1.8 from the tip are dropped, and the one at 2.4 passes the limit of 2.24.
        const Pt dir = unit(tip - pts[pts.size() - 2]);
        // The last remaining sample is replaced by a point under the head, so the shaft reaches
        // into the triangle but not to its tip.
        pts.back() = tip - dir * (head * 0.7);
        polyline(pts, w, r);
        head_at(tip, dir, r, head, half);
    }

    // --- fills
    void fill(const std::vector<Pt>& pts, Role r) {
        // The points are converted first so that the distances below come out in pixels, which is
        // the unit eval_bbox() needs for a soft edge of constant width at every image size.
        std::vector<Pt> p;
        for (Pt q : pts) p.push_back(to_px(q));
        // The box starts inside out. With no points it stays that way, the pixel loops in
        // eval_bbox() do not run, and nothing is drawn.
        double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
        for (Pt q : p) {
            x0 = std::min(x0, q.x), y0 = std::min(y0, q.y), x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
        }
        eval_bbox(x0 - 1, y0 - 1, x1 + 1, y1 + 1, r, [&](Pt q) {
            bool inside = false;
            double d = 1e9;
            for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
                const Pt a = p[j], b = p[i];
                // Counts the edges crossed by a ray to the right; an odd number means inside, so
                // the winding direction of the points is irrelevant. Comparing both ends with the
                // same strict test counts a shared vertex once. It also skips horizontal edges,
                // for which the division would have a zero divisor.
                if ((b.y > q.y) != (a.y > q.y) && q.x < (a.x - b.x) * (q.y - b.y) / (a.y - b.y) + b.x) inside = !inside;
                d = std::min(d, seg_dist(q, a, b));
            }
            // The distance to the nearest edge has no sign of its own; the crossing count makes it
            // negative inside, as the coverage formula expects.
            return inside ? -d : d;
        });
    }
    void disc(Pt c, double rad, Role r = Role::Accent) {
        const Pt pc = to_px(c);
        // The radius is at least one pixel, so a small dot remains a visible spot. In the 32-pixel
        // cells this affects radii below 0.75 units.
        const double pr = std::max(rad * scale_, 1.0);
        eval_bbox(pc.x - pr - 1, pc.y - pr - 1, pc.x + pr + 1, pc.y + pr + 1, r,
                  [&](Pt p) { return len(p - pc) - pr; });
    }
    void dot(Pt c, double rad = 1.6, Role r = Role::Accent) { disc(c, rad, r); }
    void rect(Pt a, Pt b, Role fill_role, double w = W, Role line_role = Role::Ink) {
        const std::vector<Pt> q{{a.x, a.y}, {b.x, a.y}, {b.x, b.y}, {a.x, b.y}};
        // The fill goes first because the outline is centred on the same edge: half its width
        // covers the fill's soft border and the other half lies outside the rectangle. shape() and
        // ellipse() use the same order.
        fill(q, fill_role);
        polygon(q, w, line_role);
    }
    void rect_outline(Pt a, Pt b, double w = W, Role r = Role::Ink) {
        polygon({{a.x, a.y}, {b.x, a.y}, {b.x, b.y}, {a.x, b.y}}, w, r);
    }
    void rect_fill(Pt a, Pt b, Role r) { fill({{a.x, a.y}, {b.x, a.y}, {b.x, b.y}, {a.x, b.y}}, r); }
    void shape(const std::vector<Pt>& pts, Role fill_role, double w = W, Role line_role = Role::Ink) {
        fill(pts, fill_role);
        polygon(pts, w, line_role);
    }
    void ellipse(Pt c, double rx, double ry, Role fill_role, double w, Role line_role) {
        std::vector<Pt> pts;
        // 48 points put a corner every 7.5 degrees. For the largest radius used here, 9.5 units,
        // the chords miss the true curve by about 0.02 units, some 0.05 pixels in the 64-pixel
        // cells, so the corners cannot be seen.
        for (int i = 0; i < 48; ++i) {
            const double t = 2 * kPi * i / 48;
            pts.push_back({c.x + rx * std::cos(t), c.y + ry * std::sin(t)});
        }
        fill(pts, fill_role);
        polygon(pts, w, line_role);
    }

    // --- letters: a small stroke font on a 4 x 6 box, `h` units high, top-left at `at`.
    void text(std::string_view s, Pt at, double h = 5.4, double w = M, Role r = Role::Ink) {
        // The glyph box is six units high, so k scales it to the wanted height. Each character
        // advances by 5.3 box units: four for the glyph and 1.3 for the gap. The stroke width w is
        // not scaled with h.
        const double k = h / 6.0;
        double x = at.x;
        for (char c : s) {
            for (const auto& stroke : glyph(c)) {
                std::vector<Pt> pts;
                for (Pt q : stroke) pts.push_back({x + q.x * k, at.y + q.y * k});
                polyline(pts, w, r);
            }
            x += 5.3 * k;
        }
    }
    static double text_width(std::string_view s, double h = 5.4) {
        // The same advance as in text(), less the gap after the last character; the two must be
        // changed together or centred labels drift. For three characters at height 5 it is (15.9 -
        // 1.3) * 5 / 6, about 12.17 units.
        return s.empty() ? 0.0 : (5.3 * static_cast<double>(s.size()) - 1.3) * h / 6.0;
    }

private:
    static std::vector<Pt> arc_points(Pt c, double rad, double a0, double a1) {
        // One chord for about every 5 degrees, but at least eight so that short arcs stay round.
        // Both ends are included: 195 to 345 degrees gives 30 chords and 31 points. A falling
        // range works too, because the step then has a negative sign.
        const int n = std::max(8, static_cast<int>(std::abs(a1 - a0) / 5.0));
        std::vector<Pt> pts;
        for (int i = 0; i <= n; ++i) pts.push_back(polar(c, rad, a0 + (a1 - a0) * i / n));
        return pts;
    }
    static double seg_dist(Pt p, Pt a, Pt b) {
        const Pt ab = b - a;
        const double l2 = dotp(ab, ab);
        // The projection onto the segment is clamped to its ends, so beyond an end the distance is
        // measured to the end point. That gives strokes their round ends and joints. A segment of
        // zero length is treated as a point, which avoids dividing by zero.
        const double t = l2 > 0 ? std::clamp(dotp(p - a, ab) / l2, 0.0, 1.0) : 0.0;
        return len(p - (a + ab * t));
    }
    // Strokes lie in a box four wide and six high with y = 0 at the top and y = 6 on the baseline.
    // Each inner list is drawn as a separate open polyline, so a closed letter such as D has to
    // repeat its first point.
    static std::vector<std::vector<Pt>> glyph(char c) {
        switch (c) {
            case 'A': return {{{0, 6}, {2, 0}, {4, 6}}, {{0.7, 4}, {3.3, 4}}};
            case 'D': return {{{0, 0}, {0, 6}, {2.2, 6}, {4, 4.4}, {4, 1.6}, {2.2, 0}, {0, 0}}};
            case 'F': return {{{4, 0}, {0, 0}, {0, 6}}, {{0, 2.9}, {3, 2.9}}};
            case 'L': return {{{0, 0}, {0, 6}, {4, 6}}};
            case 'P': return {{{0, 6}, {0, 0}, {3, 0}, {4, 0.9}, {4, 2.2}, {3, 3.1}, {0, 3.1}}};
            case 'S':
                return {{{4, 0.9},
                         {3.1, 0},
                         {0.9, 0},
                         {0, 0.9},
                         {0, 2.1},
                         {0.9, 3},
                         {3.1, 3},
                         {4, 3.9},
                         {4, 5.1},
                         {3.1, 6},
                         {0.9, 6},
                         {0, 5.1}}};
            case 'T': return {{{0, 0}, {4, 0}}, {{2, 0}, {2, 6}}};
            case 'X': return {{{0, 0}, {4, 6}}, {{4, 0}, {0, 6}}};
            case '1': return {{{0.8, 1.2}, {2.2, 0}, {2.2, 6}}, {{0.8, 6}, {3.6, 6}}};
            // A character without strokes draws nothing, while text() and text_width() still count
            // its advance. New label text needs its letters added above.
            default: return {};
        }
    }
    // Adds the cell's origin after scaling, so an icon's coordinates do not depend on its cell or
    // on the image size. In cell 47 at 32 pixels, grid point (12, 12) becomes pixel (240, 144).
    Pt to_px(Pt g) const { return {ox_ + g.x * scale_, oy_ + g.y * scale_}; }

    void stroke(const std::vector<Pt>& pts, bool closed, double w, Role r) {
        std::vector<Pt> p;
        for (Pt q : pts) p.push_back(to_px(q));
        // Half the stroke width in pixels, with the same one-pixel floor as in ring().
        const double hw = std::max(w * scale_, 1.0) * 0.5;
        double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
        for (Pt q : p) {
            x0 = std::min(x0, q.x), y0 = std::min(y0, q.y), x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
        }
        // A closed path has one segment more, from the last point back to the first. An open path
        // of one point has no segments and draws nothing. With no points at all the subtraction
        // wraps, but the box is inverted and the count is not used.
        const std::size_t n = closed ? p.size() : p.size() - 1;
        eval_bbox(x0 - hw - 1, y0 - hw - 1, x1 + hw + 1, y1 + hw + 1, r, [&](Pt q) {
            double d = 1e9;
            // Taking the smallest distance over the whole path makes it one shape that is
            // composited once. Drawn segment by segment, a translucent role would come out darker
            // at each joint where the round ends overlap.
            for (std::size_t i = 0; i < n; ++i) d = std::min(d, seg_dist(q, p[i], p[(i + 1) % p.size()]));
            return d - hw;
        });
    }

    // Evaluates a signed distance (pixels) over a pixel box, clipped to the cell less a one-pixel
    // border so that filtering at a cell's edge never picks up its neighbour, and composites.
    template <class F>
    void eval_bbox(double x0, double y0, double x1, double y1, Role role, F&& sd) {
        const Paint paint = paint_of(theme_, role);
        // The upper limits are exclusive: in a 32-pixel cell at the origin, pixels 1 to 30 can be
        // written. Since no shape reaches another cell, the order of the icon list does not matter
        // between cells, and an erase cannot damage a neighbour.
        const int cx0 = ox_ + 1, cy0 = oy_ + 1, cx1 = ox_ + cell_px_ - 1, cy1 = oy_ + cell_px_ - 1;
        const int ix0 = std::max(cx0, static_cast<int>(std::floor(x0)));
        const int iy0 = std::max(cy0, static_cast<int>(std::floor(y0)));
        const int ix1 = std::min(cx1, static_cast<int>(std::ceil(x1)));
        const int iy1 = std::min(cy1, static_cast<int>(std::ceil(y1)));
        for (int y = iy0; y < iy1; ++y) {
            for (int x = ix0; x < ix1; ++x) {
                // The pixel is sampled at its centre. A distance of -0.5 or less gives full
                // coverage, 0 gives half and 0.5 or more gives none. The soft edge thus reaches
                // half a pixel outwards, which the one-pixel margin of the callers' boxes
                // contains.
                const double cov = std::clamp(0.5 - sd(Pt{x + 0.5, y + 0.5}), 0.0, 1.0);
                if (cov <= 0) continue;
                float* d = &img_.px[(static_cast<std::size_t>(y) * img_.width + x) * 4];
                if (paint.erase) {
                    // All four channels shrink by the same factor, which keeps the premultiplied
                    // colour consistent with its alpha. Full coverage leaves the pixel
                    // transparent, and partial coverage gives the hole a soft edge.
                    for (int k = 0; k < 4; ++k) d[k] *= static_cast<float>(1.0 - cov);
                    continue;
                }
                // Coverage acts as extra transparency. The line below is the usual source-over
                // rule for premultiplied colour, so repeated translucent fills build up: an alpha
                // of 0.20 over 0.20 gives 0.20 + 0.20 * 0.80 = 0.36.
                const double a = paint.a * cov;
                const double src[4] = {paint.r * a, paint.g * a, paint.b * a, a};
                for (int k = 0; k < 4; ++k) d[k] = static_cast<float>(src[k] + d[k] * (1.0 - a));
            }
        }
    }

    Image& img_;
    const Theme& theme_;
    int ox_, oy_, cell_px_;
    double scale_;
};

// ---------------------------------------------------------------------------------------------
// Shared drawing helpers

// A sheet of paper with a folded top-right corner.
void page(Pen& p, double x0, double y0, double x1, double y1, double fold = 4.5) {
    // The outline cuts the corner with a diagonal, and the second stroke adds the two inner edges
    // of the folded flap, ending on the same two points. The paper fill covers what was drawn
    // before it; in mono it erases instead, so earlier shapes do not show through the sheet there
    // either.
    const std::vector<Pt> outline{{x0, y0}, {x1 - fold, y0}, {x1, y0 + fold}, {x1, y1}, {x0, y1}};
    p.shape(outline, Role::Paper);
    p.polyline({{x1 - fold, y0}, {x1 - fold, y0 + fold}, {x1, y0 + fold}}, M);
}

// An oblique box: the front face square-on, depth up and to the right.
struct Box {
    // The names combine front or back, top or bottom, left or right. The back corners are the
    // front ones moved by the depth vector.
    Pt ftl, ftr, fbr, fbl, btl, btr, bbr, bbl;
};
// The depth vector needs a negative y to point up. From {3, 9} with width and height 12 and depth
// {6, -5.5} the front face spans (3, 9) to (15, 21), and the back top right corner lands on (21,
// 3.5). Callers must pick sizes that stay within the 24 units, as anything beyond is clipped.
Box make_box(Pt front_tl, double w, double h, Pt depth) {
    Box b;
    b.ftl = front_tl, b.ftr = front_tl + Pt{w, 0}, b.fbr = front_tl + Pt{w, h}, b.fbl = front_tl + Pt{0, h};
    b.btl = b.ftl + depth, b.btr = b.ftr + depth, b.bbr = b.fbr + depth, b.bbl = b.fbl + depth;
    return b;
}
void solid_box(Pen& p, const Box& b, Role front = Role::Tint2, Role top = Role::Tint, Role side = Role::Tint3,
               double w = W) {
    p.fill({b.ftl, b.ftr, b.fbr, b.fbl}, front);
    p.fill({b.ftl, b.btl, b.btr, b.ftr}, top);
    p.fill({b.ftr, b.btr, b.bbr, b.fbr}, side);
    // The silhouette has six corners. It leaves out the hidden back corner and the front top right
    // one, which lies inside it; the three visible edges that meet there are added by the next two
    // calls. The strokes come after the fills so that no fill tints an edge.
    p.polygon({b.ftl, b.btl, b.btr, b.bbr, b.fbr, b.fbl}, w);
    p.polyline({b.ftl, b.ftr, b.fbr}, w);
    p.line(b.ftr, b.btr, w);
}

// An isometric cube around `c` with edge `s`: top, left and right faces.
struct Iso {
    // The first four points are the corners of the top face. The three names with a leading b are
    // the right, front and left corners lowered by one edge length.
    Pt top, right, front, left, bright, bfront, bleft;
};
Iso make_iso(Pt c, double s) {
    // 0.866 and 0.5 are the cosine and sine of 30 degrees, so the slanted edges are as long as the
    // upright ones. The point c is the corner where the three visible faces meet. With c at (12,
    // 12.5) and an edge of 8.5 the cube reaches from y = 4 to y = 21 and from x = 4.64 to x =
    // 19.36.
    const double dx = s * 0.866, dy = s * 0.5;
    Iso q;
    q.front = c;
    q.top = c + Pt{0, -2 * dy};
    q.right = c + Pt{dx, -dy};
    q.left = c + Pt{-dx, -dy};
    q.bright = q.right + Pt{0, s};
    q.bfront = q.front + Pt{0, s};
    q.bleft = q.left + Pt{0, s};
    return q;
}
void iso_cube(Pen& p, Pt c, double s, Role top = Role::Tint, Role left = Role::Tint2, Role right = Role::Tint3,
              double w = W, Role edges = Role::Ink) {
    const Iso q = make_iso(c, s);
    // Each face gets its own tint so that the cube reads as lit from one side. As in solid_box(),
    // the silhouette and the three inner edges follow, and they meet at the corner c.
    p.fill({q.top, q.right, q.front, q.left}, top);
    p.fill({q.left, q.front, q.bfront, q.bleft}, left);
    p.fill({q.front, q.right, q.bright, q.bfront}, right);
    p.polygon({q.top, q.right, q.bright, q.bfront, q.bleft, q.left}, w, edges);
    p.polyline({q.left, q.front, q.right}, w, edges);
    p.line(q.front, q.bfront, w, edges);
}

// A pencil from its tip to its tail: ink point, accent body.
void pencil(Pen& p, Pt tip, Pt tail, double half = 1.7) {
    const Pt d = unit(tail - tip), n = perp(d);
    // The sharpened part is 3.2 units long whatever the length of the pencil, so the tail must be
    // farther from the tip than that. The body and the point share the shoulder edge, and a final
    // stroke marks the blunt end.
    const Pt shoulder = tip + d * 3.2;
    p.fill({shoulder + n * half, tail + n * half, tail - n * half, shoulder - n * half}, Role::Accent);
    p.fill({tip, shoulder + n * half, shoulder - n * half}, Role::Ink);
    p.line(tail + n * half, tail - n * half, M, Role::Ink);
}

// Status badges: a check or a cross knocked out of a coloured disc, with a gap around it.
void check_badge(Pen& p, Pt c, double r, Role disc) {
    // The larger disc is erased first, which leaves a clear ring 1.2 units wide between the badge
    // and the icon beneath. The icon therefore has to be drawn before its badge; anything drawn
    // later would fill the ring again.
    p.disc(c, r + 1.2, Role::Erase);
    p.disc(c, r, disc);
    // The offsets of the check mark are laid out for a radius of 4.6 and scale with the badge, the
    // stroke included. At radius 9 the factor is 1.96 and the stroke is 2.74 units wide.
    const double k = r / 4.6;
    p.polyline({c + Pt{-2.3 * k, 0.1 * k}, c + Pt{-0.6 * k, 1.9 * k}, c + Pt{2.5 * k, -1.8 * k}}, 1.4 * k, Role::Knock);
}
void cross_badge(Pen& p, Pt c, double r) {
    p.disc(c, r + 1.2, Role::Erase);
    p.disc(c, r, Role::Bad);
    // The arms reach 0.42 of the radius in x and y, 1.93 units at a radius of 4.6. Unlike the
    // check mark, the stroke keeps a fixed width.
    const double k = r * 0.42;
    p.line(c + Pt{-k, -k}, c + Pt{k, k}, 1.3, Role::Knock);
    p.line(c + Pt{k, -k}, c + Pt{-k, k}, 1.3, Role::Knock);
}

// Import and export share one sheet: an import arrow enters from the left, an export arrow
// leaves to the right; a label or a small drawing names the content.
void import_sheet(Pen& p) {
    // The sheet spans x = 7.5 to 21.5, and the labels of the import icons are centred with these
    // same numbers, so they must change together. The arrow comes second because it crosses the
    // edge of the sheet. export_sheet() pairs with 2.5 and 16.5 in the same way.
    page(p, 7.5, 2, 21.5, 22);
    p.arrow({1.5, 8.5}, {13, 8.5}, B, Role::Accent, 4.0, 2.4);
}
void export_sheet(Pen& p) {
    page(p, 2.5, 2, 16.5, 22);
    p.arrow({9.5, 8.5}, {22.8, 8.5}, B, Role::Accent, 4.0, 2.4);
}
void sheet_label(Pen& p, std::string_view s, double x0, double x1) {
    const double h = 5.0;
    // Centres the text between the two sheet edges. "STP" is about 12.17 units wide, so on the
    // import sheet it starts at (7.5 + 21.5 - 12.17) / 2, about 8.42. With its top at 14 and a
    // height of 5 it stays below the arrow and above the lower edge of the page.
    const double w = Pen::text_width(s, h);
    p.text(s, {(x0 + x1 - w) * 0.5, 14}, h, M, Role::Ink);
}

// Two pages, one behind the other.
void two_pages(Pen& p, double x) {
    // The rear page is drawn first, so the front one hides their overlap. The pair is 12.5 units
    // wide: at x = 2 it ends at 14.5 and leaves room for an arrow on the right, at x = 9.5 it
    // leaves room on the left.
    p.rect({x, 3}, {x + 9, 16}, Role::Tint, M, Role::Muted);
    page(p, x + 3.5, 6.5, x + 12.5, 21, 3.2);
}

// A standard-view cube with one face picked out: 0 front, 1 back, 2 left, 3 right, 4 top,
// 5 bottom. Hidden faces show through the visible ones with dashed hidden edges.
void view_cube(Pen& p, int face) {
    const Box b = make_box({3, 9}, 12, 12, {6, -5.5});
    // The order of the faces is the face number itself, so entries 0, 3 and 4 must stay the front,
    // right and top, which are the ones drawn as visible below.
    const std::array<std::vector<Pt>, 6> faces{{
        {b.ftl, b.ftr, b.fbr, b.fbl},
        {b.btl, b.btr, b.bbr, b.bbl},
        {b.ftl, b.btl, b.bbl, b.fbl},
        {b.ftr, b.btr, b.bbr, b.fbr},
        {b.ftl, b.btl, b.btr, b.ftr},
        {b.fbl, b.bbl, b.bbr, b.fbr},
    }};
    const bool hidden = face == 1 || face == 2 || face == 5;
    // A hidden face is filled before the visible ones, so that their translucent tints lie over it
    // and it looks as if seen through them. A visible face gets its accent after the tints
    // instead, at full strength.
    if (hidden) p.fill(faces[face], Role::AccentFill);
    // These are the three edges that meet at the hidden back corner. Each one starts from that
    // corner, so the dashes join there and show it clearly.
    p.dashed(b.bbl, b.btl, 1.6, 1.2, Th, Role::Muted);
    p.dashed(b.bbl, b.bbr, 1.6, 1.2, Th, Role::Muted);
    p.dashed(b.bbl, b.fbl, 1.6, 1.2, Th, Role::Muted);
    p.fill(faces[0], Role::Tint);
    p.fill(faces[4], Role::Tint);
    p.fill(faces[3], Role::Tint2);
    if (!hidden) p.fill(faces[face], Role::AccentFill);
    p.polygon({b.ftl, b.btl, b.btr, b.bbr, b.fbr, b.fbl}, W);
    p.polyline({b.ftl, b.ftr, b.fbr}, W);
    p.line(b.ftr, b.btr, W);
    // The accent outline comes last, over the ink edges it shares with the cube. Dashes tell a
    // hidden face from a visible one even in the mono theme, where ink and accent are the same
    // white.
    if (hidden) p.dashed_polygon(faces[face], 1.6, 1.2, M, Role::Accent);
    else p.polygon(faces[face], W, Role::Accent);
}

// The display-style box: shaded faces, edges, or both; the wireframe also shows hidden edges.
void display_box(Pen& p, bool shaded, bool edges) {
    const Box b = make_box({3, 9}, 12, 12, {6, -5.5});
    // The hidden edges belong to the wireframe only. They are drawn before the visible edges,
    // which cover the ends of the dashes.
    if (!shaded) {
        p.dashed(b.bbl, b.btl, 1.6, 1.2, Th, Role::Muted);
        p.dashed(b.bbl, b.bbr, 1.6, 1.2, Th, Role::Muted);
        p.dashed(b.bbl, b.fbl, 1.6, 1.2, Th, Role::Muted);
    }
    if (shaded) {
        p.fill({b.ftl, b.ftr, b.fbr, b.fbl}, Role::Tint2);
        p.fill({b.ftl, b.btl, b.btr, b.ftr}, Role::Tint);
        p.fill({b.ftr, b.btr, b.bbr, b.fbr}, Role::AccentFill);
    }
    // Without edges the box still gets a muted hairline, because adjoining translucent faces alone
    // would leave the silhouette weak.
    const double w = edges ? W : Th;
    const Role r = edges ? Role::Ink : Role::Muted;
    p.polygon({b.ftl, b.btl, b.btr, b.bbr, b.fbr, b.fbl}, w, r);
    p.polyline({b.ftl, b.ftr, b.fbr}, w, r);
    p.line(b.ftr, b.btr, w, r);
}

// ---------------------------------------------------------------------------------------------
// The icons

struct Icon {
    // The draw member is a plain function pointer, so the lambdas in the list cannot capture
    // anything; whatever an icon needs must come from the pen or from constants.
    int cell;
    const char* name;
    void (*draw)(Pen&);
};

const std::vector<Icon>& icons() {
    // Built on the first call and shared by all later ones, so each theme and size draws the same
    // list. Cells that are not listed stay transparent. Two entries with the same cell number
    // would be drawn over each other, since a cell is not cleared first.
    static const std::vector<Icon> list{
        // Row 0: sketch tools that change geometry.
        {0, "Sketch Chamfer",
         [](Pen& p) {
             // The dashes trace the corner that was cut away and stop at 10.5, just short of the
             // accent line's ends at 11.
             p.dashed({4, 4}, {4, 10.5}, 1.4, 1.1, Th, Role::Muted);
             p.dashed({4, 4}, {10.5, 4}, 1.4, 1.1, Th, Role::Muted);
             p.line({4, 20}, {4, 11});
             p.line({11, 4}, {20, 4});
             p.line({4, 11}, {11, 4}, B, Role::Accent);
             p.dot({4, 11}, 1.5);
             p.dot({11, 4}, 1.5);
         }},
        {1, "Extend Entities",
         [](Pen& p) {
             p.line({14, 2}, {22, 10}, W, Role::Ink);
             p.line({3, 19}, {12, 10});
             // The extension keeps the direction of the ink line, since x + y = 22 holds for all
             // its points. Its tip at (17, 5) lies on the target line, where x - y = 12.
             p.dashed({12, 10}, {14.4, 7.6}, 1.2, 1.0, Th, Role::Accent);
             p.arrow({12, 10}, {17, 5}, W, Role::Accent, 3.4, 1.9);
             p.dot({3, 19}, 1.5);
         }},
        {3, "Construction",
         [](Pen& p) {
             // The dashes start 1.6 units in x and y from the ring centres, 2.26 units along the
             // diagonal. That is just outside the radius of 2, so the rings stay open.
             p.dashed({5.6, 18.4}, {18.4, 5.6}, 2.4, 1.7, W, Role::Ink);
             p.ring({4, 20}, 2.0, M, Role::Accent);
             p.ring({20, 4}, 2.0, M, Role::Accent);
         }},
        {7, "Arc",
         [](Pen& p) {
             // The radii, the arc and the end dots use the same polar() arguments, so they meet
             // exactly. The range 195 to 345 passes through 270, which is up, so the arc bulges
             // above its centre and its highest point is (12, 8).
             p.dashed({12, 16}, polar({12, 16}, 8, 195), 1.2, 1.0, Th, Role::Muted);
             p.dashed({12, 16}, polar({12, 16}, 8, 345), 1.2, 1.0, Th, Role::Muted);
             p.arc({12, 16}, 8, 195, 345);
             p.dot({12, 16}, 1.3);
             p.dot(polar({12, 16}, 8, 195), 1.6);
             p.dot(polar({12, 16}, 8, 345), 1.6);
         }},
        {9, "Rotate Entities",
         [](Pen& p) {
             p.rect({9, 9}, {15, 15}, Role::Tint);
             // From -160 to 60 the arrow runs clockwise over the top and down the right side. The
             // square's corners are 4.24 units from the centre, well inside the radius of 8.
             p.arc_arrow({12, 12}, 8, -160, 60, W, Role::Accent);
         }},
        {10, "Move Entities",
         [](Pen& p) {
             p.rect({9, 9}, {15, 15}, Role::Tint);
             p.arrow({12, 8}, {12, 2.5}, M, Role::Accent, 3.0, 1.8);
             p.arrow({12, 16}, {12, 21.5}, M, Role::Accent, 3.0, 1.8);
             p.arrow({8, 12}, {2.5, 12}, M, Role::Accent, 3.0, 1.8);
             p.arrow({16, 12}, {21.5, 12}, M, Role::Accent, 3.0, 1.8);
         }},
        // Rows 1 and 2: sketch relations, the fixed badge and the sketch status.
        {12, "Coincident",
         [](Pen& p) {
             p.polyline({{4, 19}, {12, 10}, {20, 19}}, B);
             // The erased disc is 0.8 units larger than the dot, which separates the dot from the
             // strokes by a clear ring. It has to come after the lines and before the dot. The
             // icons for points on a line and on a curve do the same.
             p.disc({12, 10}, 3.6, Role::Erase);
             p.dot({12, 10}, 2.8);
         }},
        {13, "Midpoint",
         [](Pen& p) {
             p.line({3, 15}, {21, 15}, B);
             p.line({3, 11.5}, {3, 18.5}, M);
             p.line({21, 11.5}, {21, 18.5}, M);
             p.line({7.5, 8}, {7.5, 11}, M, Role::Muted);
             p.line({16.5, 8}, {16.5, 11}, M, Role::Muted);
             p.dot({12, 15}, 2.8);
         }},
        {14, "On Line",
         [](Pen& p) {
             p.line({3, 19}, {21, 5}, B);
             // At x = 13.5 the line is at y = 19 - 14 * 10.5 / 18 = 10.83, so the dot is centred
             // on the stroke to within a few hundredths.
             p.disc({13.5, 10.8}, 3.6, Role::Erase);
             p.dot({13.5, 10.8}, 2.8);
         }},
        {15, "On Curve",
         [](Pen& p) {
             p.arc({12, 21}, 11, 208, 332, B);
             // Computed from the arc's own centre and radius, so the point stays on the curve if
             // its angle is changed. At 296 degrees it is right of the top, near (16.8, 11.1).
             const Pt on = polar({12, 21}, 11, 296);
             p.disc(on, 3.6, Role::Erase);
             p.dot(on, 2.8);
         }},
        {16, "Concentric",
         [](Pen& p) {
             p.ring({12, 12}, 8.2, W);
             p.ring({12, 12}, 4.4, W);
             p.dot({12, 12}, 1.8);
         }},
        {17, "Collinear",
         [](Pen& p) {
             // The two bold pieces lie on this dashed line with their ends rounded to a tenth: at
             // x = 3 it is at y = 17.57, and the first piece starts at 17.6.
             p.dashed({1.5, 18.5}, {22.5, 5.5}, 1.3, 1.2, Th, Role::Accent);
             p.line({3, 17.6}, {9.2, 13.8}, B);
             p.line({14.8, 10.2}, {21, 6.4}, B);
         }},
        {18, "Horizontal",
         [](Pen& p) {
             p.line({3.5, 12}, {20.5, 12}, B);
             p.dot({4, 12}, 2.2);
             p.dot({20, 12}, 2.2);
         }},
        {19, "Vertical",
         [](Pen& p) {
             p.line({12, 3.5}, {12, 20.5}, B);
             p.dot({12, 4}, 2.2);
             p.dot({12, 20}, 2.2);
         }},
        {20, "Parallel",
         [](Pen& p) {
             p.line({4, 20}, {11.5, 4}, B);
             p.line({12.5, 20}, {20, 4}, B);
         }},
        {21, "Perpendicular",
         [](Pen& p) {
             p.line({3.5, 19}, {20.5, 19}, B);
             p.line({10, 19}, {10, 3.5}, B);
             p.polyline({{10, 14}, {15, 14}, {15, 19}}, M, Role::Accent);
         }},
        {22, "Tangent",
         [](Pen& p) {
             p.ring({12, 15}, 6, B);
             // The circle's top is at 15 - 6 = 9, the height of this line, so the two touch at
             // (12, 9), where the dot goes.
             p.line({2.5, 9}, {21.5, 9}, W, Role::Accent);
             p.dot({12, 9}, 1.8);
         }},
        {23, "Equal",
         [](Pen& p) {
             p.line({5, 9}, {19, 9}, 2.6);
             p.line({5, 15}, {19, 15}, 2.6);
         }},
        {24, "Symmetric",
         [](Pen& p) {
             p.dashed({12, 2}, {12, 22}, 2.4, 1.4, M, Role::Accent);
             // The second triangle is the first one reflected in x = 12, so each x becomes 24 - x:
             // 3.5 gives 20.5 and 9 gives 15.
             p.shape({{3.5, 17}, {9, 7}, {9, 17}}, Role::Tint);
             p.shape({{20.5, 17}, {15, 7}, {15, 17}}, Role::Tint);
         }},
        {25, "Fix",
         [](Pen& p) {
             p.ring({12, 7.5}, 3.6, W);
             p.dot({12, 7.5}, 1.8);
             p.line({12, 11.1}, {12, 15.5}, W);
             p.line({4.5, 15.5}, {19.5, 15.5}, B);
             for (double x : {7.5, 11.5, 15.5, 19.5}) p.line({x, 16.5}, {x - 2.5, 20.5}, M);
         }},
        {27, "Delete Relation",
         [](Pen& p) {
             p.rect({3, 3}, {16, 16}, Role::Paper, W, Role::Ink);
             p.line({9.5, 6}, {9.5, 12.5}, M);
             p.line({6, 12.5}, {13, 12.5}, M);
             // Drawn last, because the badge first erases a disc of radius 5.8 from the sheet's
             // corner.
             cross_badge(p, {17, 17}, 4.6);
         }},
        {28, "Show Relations",
         [](Pen& p) {
             p.line({3.5, 20.5}, {10, 14}, W);
             p.dot({3.5, 20.5}, 1.5);
             p.rect({10.5, 3}, {21, 13.5}, Role::Paper, M, Role::Accent);
             p.line({13, 6.6}, {18.5, 6.6}, M);
             p.line({13, 9.9}, {18.5, 9.9}, M);
         }},
        {29, "Fully Constrained",
         [](Pen& p) {
             check_badge(p, {12, 12}, 9, Role::Good);
         }},
        {30, "Under Constrained",
         [](Pen& p) {
             p.disc({12, 12}, 9, Role::Info);
             // The four arrows share one start point. In mono they become holes in the disc, as
             // the knock role erases there.
             p.arrow({12, 12}, {12, 5}, 1.3, Role::Knock, 2.6, 1.6);
             p.arrow({12, 12}, {12, 19}, 1.3, Role::Knock, 2.6, 1.6);
             p.arrow({12, 12}, {5, 12}, 1.3, Role::Knock, 2.6, 1.6);
             p.arrow({12, 12}, {19, 12}, 1.3, Role::Knock, 2.6, 1.6);
         }},
        {31, "Over Constrained",
         [](Pen& p) {
             p.disc({12, 12}, 9, Role::Bad);
             p.line({12, 6.5}, {12, 13.2}, 2.4, Role::Knock);
             p.dot({12, 17.2}, 1.4, Role::Knock);
         }},
        // Row 3: drawing dimensions and the rib.
        {34, "Angular Dimension",
         [](Pen& p) {
             p.line({4, 20}, {21, 20}, W);
             p.line({4, 20}, {15, 5}, W);
             // Both arrows start at -28 degrees, near the middle of the angle, and run outwards.
             // The slanted side lies at -53.7 degrees and the base at 0, so the tips at -51 and -3
             // stop about three degrees short of the lines.
             p.arc_arrow({4, 20}, 12, -28, -51, M, Role::Accent, 2.8, 1.6);
             p.arc_arrow({4, 20}, 12, -28, -3, M, Role::Accent, 2.8, 1.6);
         }},
        {35, "Radius",
         [](Pen& p) {
             p.disc({10, 14}, 7.5, Role::Tint);
             p.ring({10, 14}, 7.5, W);
             p.dot({10, 14}, 1.3);
             p.arrow({10, 14}, polar({10, 14}, 7.5, -45), M, Role::Accent, 3.0, 1.7);
             p.text("R", {17.5, 1.8}, 5.2, M, Role::Ink);
         }},
        {36, "Diameter",
         [](Pen& p) {
             p.disc({12, 12}, 8.2, Role::Tint);
             p.ring({12, 12}, 8.2, W);
             p.double_arrow(polar({12, 12}, 8.2, 135), polar({12, 12}, 8.2, -45), M, Role::Accent, 3.0, 1.7);
         }},
        {37, "Ordinate Dimension",
         [](Pen& p) {
             p.line({4, 3}, {4, 21}, W);
             p.line({4, 5}, {19, 5}, M, Role::Accent);
             p.line({4, 12}, {14, 12}, M, Role::Accent);
             p.line({4, 19}, {20, 19}, M, Role::Accent);
             p.dot({19, 5}, 1.4);
             p.dot({14, 12}, 1.4);
             p.dot({20, 19}, 1.4);
         }},
        {38, "Rib",
         [](Pen& p) {
             p.fill({{4, 7}, {4, 20}, {17, 20}}, Role::AccentTint);
             p.line({4.6, 7}, {17, 19.4}, W, Role::Accent);
             p.polyline({{4, 3}, {4, 20}, {21, 20}}, B);
         }},
        // Rows 4 and 5: holes, mirror, combine, bodies and reference geometry.
        {44, "Hole",
         [](Pen& p) {
             p.disc({12, 12}, 8, Role::Tint);
             p.ring({12, 12}, 8, W);
             p.ring({12, 12}, 4.4, M);
             p.line({12, 2.5}, {12, 21.5}, Th, Role::Accent);
             p.line({2.5, 12}, {21.5, 12}, Th, Role::Accent);
         }},
        {47, "Mirror",
         [](Pen& p) {
             p.shape({{3, 18}, {3, 6}, {9.5, 11}, {9.5, 18}}, Role::Tint2);
             p.shape({{21, 18}, {21, 6}, {14.5, 11}, {14.5, 18}}, Role::Tint, M);
             p.line({12, 2.5}, {12, 21.5}, M, Role::Accent);
         }},
        {48, "Combine Add",
         [](Pen& p) {
             // The union of the squares (3, 3) to (14, 14) and (10, 10) to (21, 21), written as a
             // single outline. Two separate squares would show their inner edges and a darker
             // overlap.
             p.shape({{3, 3}, {14, 3}, {14, 10}, {21, 10}, {21, 21}, {10, 21}, {10, 14}, {3, 14}}, Role::Tint2);
             p.line({18, 3.2}, {18, 8.8}, W, Role::Accent);
             p.line({15.2, 6}, {20.8, 6}, W, Role::Accent);
         }},
        {49, "Combine Subtract",
         [](Pen& p) {
             // The removed square is only dashed. The remaining shape follows, with the common
             // part from 10 to 14 cut out of its corner, and its solid outline covers the dashes
             // where the two coincide.
             p.dashed_polygon({{10, 10}, {21, 10}, {21, 21}, {10, 21}}, 1.6, 1.2, Th, Role::Ink);
             p.shape({{3, 3}, {14, 3}, {14, 10}, {10, 10}, {10, 14}, {3, 14}}, Role::Tint2);
             p.line({15.5, 6}, {20.5, 6}, W, Role::Accent);
         }},
        {50, "Combine Intersect",
         [](Pen& p) {
             p.dashed_polygon({{3, 3}, {15, 3}, {15, 15}, {3, 15}}, 1.6, 1.2, Th, Role::Ink);
             p.dashed_polygon({{9, 9}, {21, 9}, {21, 21}, {9, 21}}, 1.6, 1.2, Th, Role::Ink);
             // The squares run from 3 to 15 and from 9 to 21, so their common part is 9 to 15 in
             // both directions. It is drawn last, over the dashes.
             p.rect({9, 9}, {15, 15}, Role::AccentFill, W, Role::Accent);
         }},
        {51, "Split",
         [](Pen& p) {
             p.rect({3, 6}, {10.2, 18}, Role::Tint2);
             p.rect({13.8, 6}, {21, 18}, Role::Tint);
             p.dashed({12, 2}, {12, 22}, 2.2, 1.2, M, Role::Accent);
         }},
        {52, "Body",
         [](Pen& p) {
             iso_cube(p, {12, 12.5}, 8.5);
         }},
        {55, "Plane",
         [](Pen& p) {
             p.shape({{8, 6}, {21, 6}, {16, 18}, {3, 18}}, Role::Tint);
             p.line({3, 18}, {16, 18}, B, Role::Accent);
         }},
        {56, "Axis",
         [](Pen& p) {
             p.rect({7.5, 7}, {16.5, 17}, Role::Tint, M);
             p.dashed({12, 2}, {12, 22}, 3.0, 1.3, W, Role::Accent);
         }},
        {58, "Origin",
         [](Pen& p) {
             // The status roles are used here for their colours: red for the axis to the right,
             // green for the one pointing up. In mono the three axes look alike.
             p.arrow({9, 15}, {21.5, 15}, W, Role::Bad, 3.2, 1.8);
             p.arrow({9, 15}, {9, 2.5}, W, Role::Good, 3.2, 1.8);
             p.arrow({9, 15}, {2.8, 21.2}, W, Role::Ink, 3.2, 1.8);
             p.dot({9, 15}, 2.0);
         }},
        // Row 6: split line and display styles.
        {61, "Split Line",
         [](Pen& p) {
             p.shape({{8, 5}, {21, 5}, {16, 19}, {3, 19}}, Role::Tint);
             std::vector<Pt> curve;
             // One full sine period across 13 units. At the height y = 12 the slanted sides of the
             // face are at x = 5.5 and x = 18.5, so the curve begins and ends exactly on them.
             for (int i = 0; i <= 24; ++i) {
                 const double t = i / 24.0;
                 curve.push_back({5.5 + 13 * t, 12 + 2.6 * std::sin(2 * kPi * t)});
             }
             p.polyline(curve, B, Role::Accent);
         }},
        {62, "Shaded", [](Pen& p) { display_box(p, true, false); }},
        {63, "Shaded With Edges", [](Pen& p) { display_box(p, true, true); }},
        {66, "Wireframe", [](Pen& p) { display_box(p, false, true); }},
        {68, "Normal To",
         [](Pen& p) {
             p.shape({{10, 13}, {21, 13}, {14, 20.5}, {3, 20.5}}, Role::Tint);
             p.arrow({12, 16.8}, {12, 2.5}, B, Role::Accent, 4.0, 2.3);
         }},
        {69, "Zoom to Fit",
         [](Pen& p) {
             p.disc({10.5, 10.5}, 5.5, Role::Tint);
             p.ring({10.5, 10.5}, 5.5, W);
             p.line({14.6, 14.6}, {20, 20}, 2.6);
             p.polyline({{2.5, 7}, {2.5, 2.5}, {7, 2.5}}, M, Role::Accent);
             p.polyline({{21.5, 17}, {21.5, 21.5}, {17, 21.5}}, M, Role::Accent);
             p.polyline({{17, 2.5}, {21.5, 2.5}, {21.5, 7}}, M, Role::Accent);
             p.polyline({{2.5, 17}, {2.5, 21.5}, {7, 21.5}}, M, Role::Accent);
         }},
        // Row 7: history, suppression, equations, material, configurations, units, appearance.
        {71, "History",
         [](Pen& p) {
             p.disc({12, 12}, 8.5, Role::Tint);
             // The end angle is below the start, so the arrow runs anticlockwise on screen,
             // through 310 degrees.
             p.arc_arrow({12, 12}, 8.5, 150, -160, W, Role::Accent, 3.4, 2.0);
             p.line({12, 12}, {12, 6.5}, W);
             p.line({12, 12}, {15.8, 14.2}, W);
             p.dot({12, 12}, 1.3, Role::Ink);
         }},
        {72, "Suppress",
         [](Pen& p) {
             p.rect({4, 6}, {20, 18}, Role::Tint, M, Role::Muted);
             // The wide erasing stroke comes first and the accent stroke, 2.1 units wide, goes
             // down its middle. This leaves a clear band of 1.15 units on either side.
             p.line({3.5, 20.5}, {20.5, 3.5}, 4.4, Role::Erase);
             p.line({3.5, 20.5}, {20.5, 3.5}, B, Role::Accent);
         }},
        {73, "Unsuppress",
         [](Pen& p) {
             p.rect({3, 4}, {19, 16}, Role::Tint2);
             check_badge(p, {17.5, 17.5}, 4.8, Role::Good);
         }},
        {75, "Equations",
         [](Pen& p) {
             p.polyline({{15, 6.5}, {15, 4}, {4, 4}, {10, 12}, {4, 20}, {15, 20}, {15, 17.5}}, B);
             p.line({17, 10}, {21.5, 10}, W, Role::Accent);
             p.line({17, 14}, {21.5, 14}, W, Role::Accent);
         }},
        {76, "Material",
         [](Pen& p) {
             p.disc({12, 12}, 8.5, Role::AccentFill);
             p.ring({12, 12}, 8.5, W);
             p.arc({12, 12}, 6, 20, 110, M, Role::Ink);
             p.dot({9, 9}, 2.0, Role::Knock);
         }},
        {77, "Configurations",
         [](Pen& p) {
             p.line({5, 3.5}, {5, 18}, W);
             for (double y : {6.0, 12.0, 18.0}) p.line({5, y}, {9.5, y}, W);
             p.rect({10, 3.5}, {21, 8.5}, Role::Tint, M);
             p.rect({10, 9.5}, {21, 14.5}, Role::AccentFill, W, Role::Accent);
             p.rect({10, 15.5}, {21, 20.5}, Role::Tint, M);
         }},
        {78, "Units",
         [](Pen& p) {
             p.rect({2, 8}, {22, 16}, Role::Tint, W);
             const std::array<double, 5> xs{5, 8.5, 12, 15.5, 19};
             const std::array<double, 5> ls{3.2, 2, 4.2, 2, 3.2};
             for (std::size_t i = 0; i < xs.size(); ++i) {
                 p.line({xs[i], 8.5}, {xs[i], 8.5 + ls[i]}, M, i == 2 ? Role::Accent : Role::Ink);
             }
         }},
        {79, "Appearance",
         [](Pen& p) {
             p.ellipse({12, 12}, 9.5, 8, Role::Tint, W, Role::Ink);
             // Erasing cuts a real hole through the tinted ellipse, so whatever lies behind the
             // icon shows in it. The ring then outlines the hole.
             p.disc({15.5, 16}, 2.0, Role::Erase);
             p.ring({15.5, 16}, 2.0, M);
             p.dot({7, 10.5}, 1.9, Role::Bad);
             p.dot({11, 6.8}, 1.9, Role::Good);
             p.dot({16, 8}, 1.9, Role::Accent);
             p.dot({7.5, 15.5}, 1.9, Role::Ink);
         }},
        // Row 8: entity copies, points, chained dimensions and imported geometry.
        {80, "Copy Entities",
         [](Pen& p) {
             p.rect({3, 3}, {13, 13}, Role::Tint);
             p.rect({10, 10}, {21, 21}, Role::AccentTint, W, Role::Accent);
         }},
        {81, "Scale Entities",
         [](Pen& p) {
             p.polyline({{3, 10}, {3, 3}, {21, 3}, {21, 21}, {13, 21}}, M, Role::Accent);
             p.rect({3, 13}, {11, 21}, Role::Tint);
             p.arrow({9.5, 14.5}, {18, 6}, W, Role::Accent, 3.4, 1.9);
         }},
        {82, "Point",
         [](Pen& p) {
             p.line({12, 3.5}, {12, 20.5}, M);
             p.line({3.5, 12}, {20.5, 12}, M);
             p.dot({12, 12}, 3.0);
         }},
        {83, "Baseline Dimension",
         [](Pen& p) {
             p.line({4, 3}, {4, 21}, W);
             p.line({13, 5}, {13, 21}, Th);
             p.line({20, 11}, {20, 21}, Th);
             // Both dimensions start from the same left line at x = 4. In the chained icon below,
             // the second one starts where the first one ends.
             p.double_arrow({4, 7.5}, {13, 7.5});
             p.double_arrow({4, 14}, {20, 14});
         }},
        {84, "Chained Dimension",
         [](Pen& p) {
             p.line({3, 20.5}, {21, 20.5}, W);
             for (double x : {3.0, 11.0, 21.0}) p.line({x, 7}, {x, 20.5}, Th);
             p.double_arrow({3, 11}, {11, 11});
             p.double_arrow({11, 11}, {21, 11});
         }},
        {85, "Import",
         [](Pen& p) {
             iso_cube(p, {15, 14.5}, 6.5);
             p.arrow({2, 2.5}, {10.5, 11}, B, Role::Accent, 4.0, 2.3);
         }},
        {86, "Surface",
         [](Pen& p) {
             std::vector<Pt> top, mid, outline;
             for (int i = 0; i <= 24; ++i) {
                 const double t = i / 24.0;
                 top.push_back({3 + 14 * t, 6.5 - 2.5 * std::sin(2 * kPi * t)});
             }
             outline = top;
             // The lower edge is the upper one moved by (4, 11) and walked backwards, so the
             // outline goes round without crossing itself. The index is a signed int because the
             // loop ends by passing below zero. The accent curve uses half that shift, which puts
             // it midway.
             for (int i = 24; i >= 0; --i) outline.push_back(top[static_cast<std::size_t>(i)] + Pt{4, 11});
             for (Pt q : top) mid.push_back(q + Pt{2, 5.5});
             p.shape(outline, Role::Tint);
             p.polyline(mid, M, Role::Accent);
         }},
        {87, "Reference Mesh",
         [](Pen& p) {
             const Pt a{3, 17}, b{8, 4}, c{20, 6}, d{17, 20}, e{11.5, 12};
             p.shape({a, b, c, d}, Role::Tint);
             for (Pt q : {a, b, c, d}) p.line(e, q, Th);
             p.line(b, {14, 4.8}, Th);
             for (Pt q : {a, b, c, d, e}) p.dot(q, 1.4);
         }},
        {88, "Mass Properties",
         [](Pen& p) {
             p.line({12, 4}, {12, 19}, W);
             p.line({8, 20}, {16, 20}, B);
             p.line({4.5, 7}, {19.5, 7}, W);
             p.line({5, 7}, {2.5, 14}, Th);
             p.line({5, 7}, {7.5, 14}, Th);
             p.line({19, 7}, {16.5, 14}, Th);
             p.line({19, 7}, {21.5, 14}, Th);
             // With y pointing down, 0 to 180 degrees is the lower half of the circle, so the pans
             // hang below their strings.
             p.arc({5, 14}, 3, 0, 180, W, Role::Accent);
             p.arc({19, 14}, 3, 0, 180, W, Role::Accent);
             p.dot({12, 4}, 1.6);
         }},
        // Row 9: files in and out, the command palette and the document list.
        {89, "Import STEP",
         [](Pen& p) {
             import_sheet(p);
             sheet_label(p, "STP", 7.5, 21.5);
         }},
        {90, "Import Native Part",
         [](Pen& p) {
             import_sheet(p);
             sheet_label(p, "SLD", 7.5, 21.5);
         }},
        {91, "Import Reference Mesh",
         [](Pen& p) {
             import_sheet(p);
             p.polyline({{9.5, 20}, {12, 14.5}, {14.5, 20}, {17, 14.5}, {19.5, 20}}, Th);
             p.line({9.5, 20}, {19.5, 20}, Th);
             p.line({12, 14.5}, {17, 14.5}, Th);
         }},
        {92, "Import DXF as Sketch",
         [](Pen& p) {
             import_sheet(p);
             sheet_label(p, "DXF", 7.5, 21.5);
         }},
        {93, "Export STEP",
         [](Pen& p) {
             export_sheet(p);
             sheet_label(p, "STP", 2.5, 16.5);
         }},
        {94, "Export STL",
         [](Pen& p) {
             export_sheet(p);
             sheet_label(p, "STL", 2.5, 16.5);
         }},
        {95, "Export Sketch as DXF",
         [](Pen& p) {
             export_sheet(p);
             p.ring({7, 17}, 2.6, M);
             p.line({10.5, 20}, {14, 14}, M);
         }},
        {96, "Command Palette",
         [](Pen& p) {
             p.rect({3, 4}, {21, 20}, Role::Paper, W);
             p.line({3, 9.5}, {21, 9.5}, M);
             p.polyline({{5.5, 5.4}, {7.6, 6.75}, {5.5, 8.1}}, M, Role::Accent);
             p.line({10, 6.75}, {17.5, 6.75}, M);
             p.rect_fill({4.5, 11.2}, {19.5, 14.4}, Role::AccentTint);
             p.line({6.5, 12.8}, {17, 12.8}, M);
             p.line({6.5, 17}, {14.5, 17}, M, Role::Muted);
         }},
        {97, "Next Document",
         [](Pen& p) {
             two_pages(p, 2);
             p.arrow({15.5, 13.5}, {22.8, 13.5}, B, Role::Accent, 3.8, 2.3);
         }},
        {98, "Previous Document",
         [](Pen& p) {
             two_pages(p, 9.5);
             p.arrow({8.5, 13.5}, {1.2, 13.5}, B, Role::Accent, 3.8, 2.3);
         }},
        {99, "Edit Feature",
         [](Pen& p) {
             solid_box(p, make_box({3, 11}, 10, 10, {3.5, -3.5}));
             pencil(p, {10.5, 13.5}, {21.5, 2.5});
         }},
        // Row 10: feature row actions and the tree chevrons.
        {100, "Rename",
         [](Pen& p) {
             p.rect({2, 7}, {22, 17}, Role::Paper, W);
             p.text("A", {6, 9}, 6, M, Role::Ink);
             p.line({15.5, 9}, {15.5, 15}, W, Role::Accent);
             p.line({14, 9}, {17, 9}, M, Role::Accent);
             p.line({14, 15}, {17, 15}, M, Role::Accent);
         }},
        {101, "Delete",
         [](Pen& p) {
             p.line({6, 6}, {18, 18}, 3.0, Role::Bad);
             p.line({18, 6}, {6, 18}, 3.0, Role::Bad);
         }},
        {102, "Properties",
         [](Pen& p) {
             p.rect({4, 3}, {20, 21}, Role::Paper, W);
             for (double y : {8.0, 12.0, 16.0}) {
                 p.dot({7.5, y}, 1.3);
                 // The exact comparison works because y takes its value from the same literal in
                 // the list above. It makes the middle line shorter.
                 p.line({10, y}, {y == 12.0 ? 15.0 : 17.0, y}, M);
             }
         }},
        {103, "Transparency",
         [](Pen& p) {
             for (int i = 0; i < 3; ++i) {
                 for (int j = 0; j < 3; ++j) {
                     // The even sums pick five of the nine squares, each four units wide, from 3
                     // to 15. The accent panel drawn afterwards is translucent, so the pattern
                     // stays visible where the two overlap.
                     if ((i + j) % 2 == 0)
                         p.rect_fill({3.0 + 4 * i, 3.0 + 4 * j}, {7.0 + 4 * i, 7.0 + 4 * j}, Role::Tint3);
                 }
             }
             p.rect_outline({3, 3}, {15, 15}, Th, Role::Muted);
             p.rect({9, 9}, {21, 21}, Role::AccentTint, W, Role::Accent);
         }},
        {104, "Chevron Open",
         [](Pen& p) {
             p.polyline({{6, 9}, {12, 15}, {18, 9}}, 2.4);
         }},
        {105, "Chevron Closed",
         [](Pen& p) {
             p.polyline({{9, 6}, {15, 12}, {9, 18}}, 2.4);
         }},
        // Rows 10 and 11: drawing annotations.
        {106, "Note",
         [](Pen& p) {
             p.line({10, 4.5}, {21, 4.5}, W);
             p.line({10, 8.5}, {19, 8.5}, W);
             p.line({10, 12.5}, {16, 12.5}, W);
             p.arrow({9, 14}, {2.8, 20.8}, M, Role::Accent, 3.0, 1.7);
         }},
        {107, "Balloon",
         [](Pen& p) {
             p.disc({14.5, 9}, 6.2, Role::Paper);
             p.ring({14.5, 9}, 6.2, W);
             p.text("1", {13.1, 6.3}, 5.4, M, Role::Ink);
             // The start is 6.22 units from the balloon's centre, practically on its ring of
             // radius 6.2, so the leader touches the circle without entering it.
             p.line({10.2, 13.5}, {4, 20}, M, Role::Accent);
             p.dot({4, 20}, 1.6);
         }},
        {108, "Feature Control Frame",
         [](Pen& p) {
             p.rect({2, 7}, {22, 17}, Role::Paper, W);
             p.line({9, 7}, {9, 17}, M);
             p.line({16, 7}, {16, 17}, M);
             p.ring({5.5, 12}, 2.1, Th);
             p.line({5.5, 8.6}, {5.5, 15.4}, Th);
             p.line({2.6, 12}, {8.4, 12}, Th);
             p.line({10.5, 12}, {14.5, 12}, M);
             p.text("A", {17.2, 9.5}, 5.0, M, Role::Accent);
         }},
        {109, "Datum Feature",
         [](Pen& p) {
             p.rect({6.5, 2.5}, {17.5, 11.5}, Role::Paper, W);
             // At height 6 the letter is four units wide, so starting at x = 10 centres it on x =
             // 12, the middle of the frame and of the stem below.
             p.text("A", {10, 4}, 6, M, Role::Accent);
             p.line({12, 11.5}, {12, 17}, W);
             p.fill({{7.5, 21.5}, {16.5, 21.5}, {12, 16.5}}, Role::Accent);
         }},
        {110, "Surface Finish",
         [](Pen& p) {
             p.line({3, 12}, {11.5, 12}, W, Role::Accent);
             p.polyline({{3, 12}, {8, 20}, {15, 4}, {21.5, 4}}, B);
         }},
        {111, "Weld Symbol",
         [](Pen& p) {
             p.line({8, 15}, {21.5, 15}, W);
             p.arrow({8, 15}, {2.5, 21}, W, Role::Ink, 3.2, 1.8);
             p.fill({{12, 14.2}, {18, 14.2}, {12, 8.2}}, Role::Accent);
         }},
        {112, "Center Mark",
         [](Pen& p) {
             p.ring({12, 12}, 7, Th, Role::Muted);
             p.line({2.5, 12}, {8, 12}, M);
             p.line({16, 12}, {21.5, 12}, M);
             p.line({12, 2.5}, {12, 8}, M);
             p.line({12, 16}, {12, 21.5}, M);
             p.line({9.8, 12}, {14.2, 12}, W, Role::Accent);
             p.line({12, 9.8}, {12, 14.2}, W, Role::Accent);
         }},
        {113, "Bill of Materials",
         [](Pen& p) {
             p.rect({3, 4}, {21, 20}, Role::Paper, W);
             p.rect_fill({3.7, 4.7}, {20.3, 8.5}, Role::AccentFill);
             p.line({3, 8.5}, {21, 8.5}, M);
             p.line({3, 12.5}, {21, 12.5}, Th);
             p.line({3, 16.5}, {21, 16.5}, Th);
             p.line({8, 8.5}, {8, 20}, Th);
         }},
        {114, "Break View",
         [](Pen& p) {
             // The zigzag serves both halves: as it stands it is the right edge of the left piece,
             // and moved by four units it is the left edge of the right piece, so the gap is
             // equally wide throughout. The ink outlines leave the broken sides open for the
             // accent strokes.
             const std::vector<Pt> z{{10, 7}, {8.5, 10.3}, {11.5, 13.7}, {10, 17}};
             std::vector<Pt> left{{2, 7}}, right{{22, 7}};
             for (Pt q : z) left.push_back(q);
             left.push_back({2, 17});
             for (Pt q : z) right.push_back(q + Pt{4, 0});
             right.push_back({22, 17});
             p.fill(left, Role::Tint2);
             p.fill(right, Role::Tint2);
             p.polyline({{10, 7}, {2, 7}, {2, 17}, {10, 17}}, W);
             p.polyline({{14, 7}, {22, 7}, {22, 17}, {14, 17}}, W);
             p.polyline(z, M, Role::Accent);
             std::vector<Pt> z2;
             for (Pt q : z) z2.push_back(q + Pt{4, 0});
             p.polyline(z2, M, Role::Accent);
         }},
        {115, "Detail View",
         [](Pen& p) {
             p.ring({8, 8}, 4.6, M);
             p.line({11.3, 11.3}, {12.6, 12.6}, M, Role::Accent);
             p.disc({16, 16}, 6.2, Role::AccentTint);
             p.ring({16, 16}, 6.2, W, Role::Accent);
             p.line({12.5, 18}, {19.5, 14}, M);
         }},
        {116, "Select",
         [](Pen& p) {
             const std::vector<Pt> arrow{{5, 3},       {5, 18.5},    {9, 14.5}, {12.6, 20.6},
                                         {15.8, 18.8}, {12.2, 12.6}, {18, 12.6}};
             // The paper fill makes the pointer opaque, the accent fill then colours the head
             // without the tail, and the outline goes round both. In mono the first fill only
             // clears the area.
             p.fill(arrow, Role::Paper);
             p.fill({{5, 3}, {5, 18.5}, {9, 14.5}, {12.2, 12.6}, {18, 12.6}}, Role::AccentFill);
             p.polygon(arrow, W);
         }},
        {117, "Line",
         [](Pen& p) {
             p.line({5, 19}, {19, 5}, W);
             p.dot({5, 19}, 2.0);
             p.dot({19, 5}, 2.0);
         }},
        {118, "Centerline",
         [](Pen& p) {
             p.line({4, 20}, {9, 15}, W);
             p.line({11, 13}, {13, 11}, W);
             p.line({15, 9}, {20, 4}, W);
             p.dot({4, 20}, 1.8);
             p.dot({20, 4}, 1.8);
         }},
        {119, "Rectangle",
         [](Pen& p) {
             p.rect({4, 5}, {20, 19}, Role::Tint);
             p.dot({4, 5}, 1.8);
             p.dot({20, 19}, 1.8);
         }},
        // Rows 12 and 13: sketch entities and sketch tools.
        {120, "Circle",
         [](Pen& p) {
             p.disc({12, 12}, 7.5, Role::Tint);
             p.ring({12, 12}, 7.5, W);
             p.dot({12, 12}, 1.2, Role::Ink);
             p.dot({19.5, 12}, 1.8);
         }},
        {121, "Polyline",
         [](Pen& p) {
             p.polyline({{4, 18}, {9, 7}, {14, 16}, {20, 5}}, W);
             for (Pt q : {Pt{4, 18}, Pt{9, 7}, Pt{14, 16}, Pt{20, 5}}) p.dot(q, 1.6);
         }},
        {122, "Spline",
         [](Pen& p) {
             std::vector<Pt> c;
             for (int i = 0; i <= 32; ++i) {
                 const double t = i / 32.0;
                 // The minus sign makes the curve rise first, as y points down. Its slope at both
                 // ends is about 2.09, and the dashed handles have a slope of 2, so they look
                 // tangent to it.
                 c.push_back({3 + 18 * t, 13 - 6 * std::sin(2 * kPi * t)});
             }
             p.dashed({3, 13}, {7.5, 4}, 1.2, 1.0, Th, Role::Muted);
             p.dashed({21, 13}, {16.5, 22}, 1.2, 1.0, Th, Role::Muted);
             p.polyline(c, W);
             p.dot({3, 13}, 1.6);
             p.dot({21, 13}, 1.6);
         }},
        {123, "Slot",
         [](Pen& p) {
             // A single stroke eight units wide: its round ends have a radius of 4 and match the
             // two arcs drawn over them. Composited once, the tint is even over the whole slot,
             // which a rectangle with two overlapping discs would not give.
             p.line({7, 12}, {17, 12}, 8.0, Role::Tint);
             p.arc({7, 12}, 4, 90, 270, W);
             p.arc({17, 12}, 4, -90, 90, W);
             p.line({7, 8}, {17, 8}, W);
             p.line({7, 16}, {17, 16}, W);
             p.dot({7, 12}, 1.4);
             p.dot({17, 12}, 1.4);
         }},
        {124, "Polygon",
         [](Pen& p) {
             // A regular hexagon of radius 9 around (12, 12): the side corners are 9 * 0.866,
             // about 7.8, to the left and right and 4.5 up and down.
             p.shape({{12, 3}, {19.8, 7.5}, {19.8, 16.5}, {12, 21}, {4.2, 16.5}, {4.2, 7.5}}, Role::Tint);
             p.ring({12, 12}, 2.0, M, Role::Accent);
         }},
        {125, "Ellipse",
         [](Pen& p) {
             p.ellipse({12, 12}, 8.5, 5.5, Role::Tint, W, Role::Ink);
             p.dot({12, 12}, 1.2, Role::Ink);
             p.dot({20.5, 12}, 1.7);
         }},
        {126, "Conic",
         [](Pen& p) {
             p.dashed({4, 18}, {12, 4}, 1.2, 1.0, Th, Role::Muted);
             p.dashed({12, 4}, {20, 18}, 1.2, 1.0, Th, Role::Muted);
             std::vector<Pt> c;
             for (int i = 0; i <= 24; ++i) {
                 const double t = i / 24.0, u = 1 - t;
                 // A quadratic Bezier curve with control points (4, 18), (12, 4) and (20, 18), the
                 // same points as the dashed lines, which are therefore its end tangents. At t =
                 // 0.5 it passes through (12, 11), halfway up to the apex.
                 c.push_back({u * u * 4 + 2 * u * t * 12 + t * t * 20, u * u * 18 + 2 * u * t * 4 + t * t * 18});
             }
             p.polyline(c, W);
             p.dot({4, 18}, 1.6);
             p.dot({20, 18}, 1.6);
             p.dot({12, 4}, 1.3, Role::Ink);
         }},
        {127, "Smart Dimension",
         [](Pen& p) {
             p.line({5, 4}, {5, 21}, M);
             p.line({19, 7}, {19, 21}, M);
             p.double_arrow({5, 13}, {19, 13}, M, Role::Accent, 3.4, 1.9);
             p.line({9, 9}, {15, 9}, Th, Role::Accent);
         }},
        {128, "Convert Entities",
         [](Pen& p) {
             p.rect({2.5, 4}, {9.5, 20}, Role::Tint, M);
             p.arrow({10.5, 12}, {17.5, 12}, W, Role::Accent, 3.4, 2.0);
             p.line({20.5, 4}, {20.5, 20}, B, Role::Accent);
             p.dot({20.5, 4}, 1.6);
             p.dot({20.5, 20}, 1.6);
         }},
        {129, "Trim",
         [](Pen& p) {
             p.line({3, 17}, {21, 7}, W);
             // The kept part and the dashed, trimmed part lie on one straight line through (12,
             // 12), which is also where the ink line passes, so the dot marks the true
             // intersection.
             p.line({8, 5}, {12, 12}, W, Role::Accent);
             p.dashed({12, 12}, {16, 19}, 1.3, 1.1, M, Role::Muted);
             p.dot({12, 12}, 1.9);
         }},
        {130, "Offset Entities",
         [](Pen& p) {
             p.polyline({{3, 13}, {3, 5}, {21, 5}, {21, 13}}, W);
             p.polyline({{7, 20}, {7, 9}, {17, 9}, {17, 20}}, W, Role::Accent);
             p.arrow({12, 5.8}, {12, 8.4}, Th, Role::Accent, 1.8, 1.2);
         }},
        {131, "Mirror Entities",
         [](Pen& p) {
             p.dashed({12, 2}, {12, 22}, 3.0, 1.3, M, Role::Ink);
             p.polyline({{3.5, 18}, {3.5, 6}, {9, 12}}, W);
             p.polyline({{20.5, 18}, {20.5, 6}, {15, 12}}, W, Role::Accent);
             for (Pt q : {Pt{3.5, 18}, Pt{3.5, 6}, Pt{9, 12}}) p.dot(q, 1.3, Role::Ink);
             for (Pt q : {Pt{20.5, 18}, Pt{20.5, 6}, Pt{15, 12}}) p.dot(q, 1.3);
         }},
        {132, "Sketch Fillet",
         [](Pen& p) {
             p.dashed({4, 4}, {4, 10.5}, 1.4, 1.1, Th, Role::Muted);
             p.dashed({4, 4}, {10.5, 4}, 1.4, 1.1, Th, Role::Muted);
             p.line({4, 20}, {4, 12});
             p.line({12, 4}, {20, 4});
             // With the centre at (12, 12) and radius 8 the arc starts at (4, 12) and ends at (12,
             // 4), exactly where the two straight lines stop, so the corner joins smoothly.
             p.arc({12, 12}, 8, 180, 270, B, Role::Accent);
             p.dot({4, 12}, 1.5);
             p.dot({12, 4}, 1.5);
         }},
        {133, "Sketch",
         [](Pen& p) {
             p.shape({{6, 10}, {16, 10}, {13, 20.5}, {2.5, 20.5}}, Role::Tint, M);
             pencil(p, {9, 15.5}, {21.5, 3});
         }},
        {134, "3D Sketch",
         [](Pen& p) {
             p.arrow({7, 16}, {7, 5}, M, Role::Ink, 2.6, 1.5);
             p.arrow({7, 16}, {15, 16}, M, Role::Ink, 2.6, 1.5);
             p.arrow({7, 16}, {2.2, 20.8}, M, Role::Ink, 2.6, 1.5);
             p.dot({7, 16}, 1.5);
             pencil(p, {11, 12}, {21.8, 1.8}, 1.5);
         }},
        {135, "Exit Sketch",
         [](Pen& p) {
             p.rect({3, 4}, {14, 20}, Role::Tint, W);
             p.arrow({9, 12}, {21.5, 12}, B, Role::Good, 4.0, 2.5);
         }},
        {138, "Extrude",
         [](Pen& p) {
             solid_box(p, make_box({4, 12}, 10, 9, {4.5, -4}));
             // The shaft starts at the middle of the top face: x = 4 + 5 + 2.25 and y = 12 - 2. It
             // has to move with the box above.
             p.arrow({11.25, 10}, {11.25, 1.5}, B, Role::Accent, 3.6, 2.2);
         }},
        {139, "Cut",
         [](Pen& p) {
             const Box b = make_box({3, 12}, 13, 9, {5, -4.5});
             solid_box(p, b);
             // The pocket lies within the top face, between y = 7.5 and 12. Its slanted sides go
             // by (2, -1.8), parallel to the box depth of (5, -4.5), so it looks flat on the face.
             p.shape({{7.5, 10.8}, {12.5, 10.8}, {14.5, 9}, {9.5, 9}}, Role::Tint3, M);
             p.arrow({11, 1.5}, {11, 8.8}, B, Role::Accent, 3.6, 2.2);
         }},
        // Row 14: features.
        {140, "Revolve",
         [](Pen& p) {
             p.dashed({12, 2}, {12, 21}, 3.0, 1.3, M, Role::Ink);
             p.rect({4.5, 5}, {9.5, 15}, Role::Tint, Th, Role::Muted);
             p.rect({14.5, 5}, {19.5, 15}, Role::AccentFill, W, Role::Accent);
             std::vector<Pt> e;
             for (int i = 0; i <= 24; ++i) {
                 // The angles from 15 to 165 degrees cover the lower half of a flat ellipse, so
                 // the arrow swings from right to left in front of the axis.
                 const double t = (15 + 150 * i / 24.0) * kPi / 180;
                 e.push_back({12 + 8.5 * std::cos(t), 18.5 + 2.8 * std::sin(t)});
             }
             const Pt tip = e.back();
             // The last sample is taken off the path and kept as the tip of the head. The stroke
             // ends one sample earlier, under the triangle, and that sample also gives the head
             // its direction.
             e.pop_back();
             p.polyline(e, W, Role::Ink);
             p.head_at(tip, unit(tip - e.back()), Role::Ink, 3.0, 1.8);
         }},
        {141, "Sweep",
         [](Pen& p) {
             std::vector<Pt> path;
             for (int i = 0; i <= 16; ++i) {
                 const double t = i / 16.0;
                 path.push_back({4 + 13 * t, 19 - 11 * t * t});
             }
             // The swept body is the path itself stroked five units wide, so it follows the curve
             // without an outline of its own. The two ellipses sit on the path's end points, (4,
             // 19) and (17, 8).
             p.polyline(path, 5.0, Role::Tint2);
             p.polyline(path, Th, Role::Ink);
             p.ellipse({4, 19}, 1.4, 2.6, Role::AccentFill, W, Role::Accent);
             p.ellipse({17, 8}, 2.5, 1.6, Role::Tint, M, Role::Ink);
         }},
        {142, "Loft",
         [](Pen& p) {
             // The sides run to the outermost points of the two ellipses: 12 - 7 and 12 + 7 at the
             // top, 12 - 4 and 12 + 4 at the bottom.
             p.fill({{5, 6}, {19, 6}, {16, 18}, {8, 18}}, Role::Tint);
             p.line({5, 6}, {8, 18}, M);
             p.line({19, 6}, {16, 18}, M);
             p.ellipse({12, 6}, 7, 2.5, Role::Tint, W, Role::Accent);
             p.ellipse({12, 18}, 4, 1.7, Role::AccentTint, W, Role::Accent);
         }},
        {143, "Fillet",
         [](Pen& p) {
             std::vector<Pt> s{{19, 20}, {4, 20}, {4, 4}};
             // The loop adds the rounded corner from (11, 4) to (19, 12) in nine points, and the
             // fill closes itself down the right side to the first point. The accent arc uses the
             // same centre, radius and angles and so covers the edge of the fill.
             for (int i = 0; i <= 8; ++i) s.push_back(polar({11, 12}, 8, -90 + 90.0 * i / 8));
             p.fill(s, Role::Tint2);
             p.polyline({{19, 12}, {19, 20}, {4, 20}, {4, 4}, {11, 4}}, W);
             p.arc({11, 12}, 8, -90, 0, B, Role::Accent);
             p.line({11, 12}, {16.2, 6.8}, Th, Role::Accent);
             p.dot({11, 12}, 1.1);
         }},
        {144, "Chamfer",
         [](Pen& p) {
             p.fill({{19, 20}, {4, 20}, {4, 4}, {11, 4}, {19, 12}}, Role::Tint2);
             p.polyline({{19, 12}, {19, 20}, {4, 20}, {4, 4}, {11, 4}}, W);
             p.line({11, 4}, {19, 12}, B, Role::Accent);
             p.dashed({12.5, 4}, {19, 4}, 1.4, 1.0, Th, Role::Muted);
             p.dashed({19, 4}, {19, 10.5}, 1.4, 1.0, Th, Role::Muted);
         }},
        {145, "Shell",
         [](Pen& p) {
             p.rect({3.5, 3.5}, {20.5, 20.5}, Role::Tint2);
             p.rect({8, 8}, {16, 16}, Role::Paper, M, Role::Accent);
         }},
        {146, "Draft",
         [](Pen& p) {
             p.shape({{4, 5}, {20, 5}, {17, 19}, {7, 19}}, Role::Tint2);
             p.dashed({20, 5}, {20, 20}, 1.4, 1.0, Th, Role::Muted);
             // The arc is centred on the upper right corner. 90 degrees is the dashed vertical,
             // and the slanted wall leans by atan(3 / 14), about 12 degrees, so ending at 102
             // marks just the draft angle.
             p.arc({20, 5}, 9, 90, 102, W, Role::Accent);
         }},
        {147, "Helix",
         [](Pen& p) {
             const int n = 240;
             Pt prev{};
             for (int i = 0; i <= n; ++i) {
                 // Three turns, from pi to 7 pi, while y falls by 14.5 units. The curve starts at
                 // (4.5, 4.5), where the dot is placed. With 240 steps each piece covers 4.5
                 // degrees.
                 const double t = kPi + 6 * kPi * i / n;
                 const Pt q{12 + 7.5 * std::cos(t), 4.5 + 2.3 * std::sin(t) + 14.5 * i / n};
                 if (i > 0) {
                     // Tests the angle in the middle of the segment, half a step of 3 pi / n back
                     // from its end. At a turning point the sine at the end itself is nearly zero,
                     // and rounding could decide whether the piece counts as front or back.
                     const bool front = std::sin(t - 3 * kPi / n) > 0;
                     p.line(prev, q, front ? W : Th, front ? Role::Ink : Role::Muted);
                 }
                 prev = q;
             }
             p.dot({4.5, 4.5}, 1.5);
         }},
        {148, "Linear Pattern",
         [](Pen& p) {
             p.rect({2.5, 5.5}, {7.5, 10.5}, Role::Tint2);
             p.rect({9.5, 5.5}, {14.5, 10.5}, Role::Tint, M);
             p.rect({16.5, 5.5}, {21.5, 10.5}, Role::Tint, M);
             p.arrow({2.5, 16.5}, {21.5, 16.5}, W, Role::Accent, 3.6, 2.0);
         }},
        {149, "Circular Pattern",
         [](Pen& p) {
             // The arrow starts 25 degrees after the first dot at the top and stops between the
             // last dot at 210 degrees and the first, so its head stays clear of the dots. The
             // others are drawn over the arc.
             p.arc_arrow({12, 12}, 8.5, -65, 228, M, Role::Accent, 3.0, 1.8);
             for (int i = 0; i < 6; ++i)
                 p.dot(polar({12, 12}, 8.5, -90 + 60 * i), 2.0, i == 0 ? Role::Accent : Role::Ink);
             p.dot({12, 12}, 1.5);
         }},
        // Row 15: sketch pattern, callouts, source model and sheet metal.
        {150, "Sketch Pattern",
         [](Pen& p) {
             p.line({3.5, 15.5}, {20.5, 15.5}, M, Role::Accent);
             for (double x : {5.0, 12.0, 19.0}) {
                 p.disc({x, 8}, 2.4, Role::Tint);
                 p.ring({x, 8}, 2.4, W);
                 p.dot({x, 15.5}, 1.3);
             }
             p.arrow({6, 20}, {18, 20}, Th, Role::Accent, 2.6, 1.5);
         }},
        {151, "Hole Callout",
         [](Pen& p) {
             p.disc({8, 16}, 5, Role::Tint);
             p.ring({8, 16}, 5, W);
             p.line({8, 12.5}, {8, 19.5}, Th, Role::Accent);
             p.line({4.5, 16}, {11.5, 16}, Th, Role::Accent);
             p.polyline({{22, 7}, {15, 7}}, M, Role::Accent);
             p.arrow({15, 7}, {11.4, 12.3}, M, Role::Accent, 2.8, 1.6);
             p.line({15, 4}, {21.5, 4}, M);
         }},
        {152, "Load Source Model",
         [](Pen& p) {
             p.rect({8, 11}, {22, 21.5}, Role::Paper, W);
             iso_cube(p, {6.5, 7}, 4.3, Role::Tint, Role::Tint2, Role::Tint3, M);
             p.arrow({9.5, 9.5}, {15.5, 15.5}, W, Role::Accent, 3.2, 1.9);
         }},
        {154, "Base Flange",
         [](Pen& p) {
             p.shape({{3, 15}, {14, 8}, {21, 11}, {10, 19}}, Role::Tint);
             p.polyline({{3, 15}, {3, 18}, {10, 22}, {21, 14}, {21, 11}}, W, Role::Accent);
             p.line({10, 19}, {10, 22}, M, Role::Accent);
         }},
        {155, "Edge Flange",
         [](Pen& p) {
             p.fill({{3, 18}, {16, 18}, {16, 4}, {19, 4}, {19, 21}, {3, 21}}, Role::Tint);
             p.polyline({{3, 18}, {16, 18}, {16, 4}, {21, 2}}, W);
             p.polyline({{3, 21}, {19, 21}, {19, 6}}, W, Role::Accent);
         }},
        {156, "Miter Flange",
         [](Pen& p) {
             p.polyline({{3, 5}, {3, 19}, {19, 19}, {19, 5}}, W);
             p.polyline({{6, 5}, {6, 16}, {16, 16}, {16, 5}}, W, Role::Accent);
             p.line({3, 19}, {6, 16}, M, Role::Accent);
             p.line({19, 19}, {16, 16}, M, Role::Accent);
         }},
        {157, "Hem",
         [](Pen& p) {
             p.polyline({{3, 19}, {19, 19}, {21, 17}, {21, 13}, {19, 11}, {10, 11}}, W);
             p.polyline({{3, 16}, {18, 16}, {18, 14}, {10, 14}}, W, Role::Accent);
         }},
        {158, "Jog",
         [](Pen& p) {
             p.polyline({{2, 17}, {10, 17}, {14, 7}, {22, 7}}, W);
             p.polyline({{2, 20.5}, {12, 20.5}, {16, 10.5}, {22, 10.5}}, W, Role::Accent);
         }},
        {159, "Sketched Bend",
         [](Pen& p) {
             p.polyline({{2, 18}, {12, 18}, {20, 6}}, W);
             for (double y : {3.0, 7.5, 12.0, 16.5}) p.line({12, y}, {12, y + 2.5}, W, Role::Accent);
             p.line({12, 20.8}, {12, 21.8}, W, Role::Accent);
         }},
        // Row 16: flat pattern, gauge tables and assemblies.
        {160, "Flat Pattern",
         [](Pen& p) {
             p.rect({3, 6}, {21, 19}, Role::Tint);
             for (double x : {9.0, 15.0}) {
                 for (double y : {7.5, 11.5, 15.5}) p.line({x, y}, {x, y + 2}, M, Role::Accent);
             }
         }},
        {161, "Sheet Metal Tables",
         [](Pen& p) {
             p.rect({3, 5}, {21, 19}, Role::Paper, W);
             p.line({3, 9.5}, {21, 9.5}, Th);
             p.line({3, 14}, {21, 14}, Th);
             p.line({9, 5}, {9, 19}, Th);
             p.line({15, 5}, {15, 19}, Th);
             p.fill({{16.5, 2.5}, {21.5, 2.5}, {21.5, 7.5}}, Role::Accent);
         }},
        {162, "Insert Component",
         [](Pen& p) {
             iso_cube(p, {10, 14}, 6.5);
             p.line({18.5, 2}, {18.5, 10}, B, Role::Accent);
             p.line({14.5, 6}, {22.5, 6}, B, Role::Accent);
         }},
        {163, "Mate",
         [](Pen& p) {
             p.rect({2.5, 6}, {10.5, 18}, Role::Tint2);
             p.rect({13.5, 6}, {21.5, 18}, Role::Tint);
             // The accent block reaches 0.7 units into both parts and bridges the gap between
             // them. It comes last so that it covers their facing outlines.
             p.rect_fill({9.8, 9.5}, {14.2, 14.5}, Role::Accent);
         }},
        {164, "Fastener",
         [](Pen& p) {
             p.disc({12, 6.5}, 4.3, Role::Tint2);
             p.ring({12, 6.5}, 4.3, W);
             p.line({9.6, 4.1}, {14.4, 8.9}, M, Role::Accent);
             p.rect({10, 11}, {14, 21}, Role::Tint, M);
             for (double y : {13.5, 16.0, 18.5}) p.line({10, y + 0.7}, {14, y - 0.7}, Th);
         }},
        {165, "Move Component",
         [](Pen& p) {
             iso_cube(p, {9, 15.5}, 6);
             const Pt c{17, 7};
             p.arrow(c, {17, 1.8}, M, Role::Accent, 2.6, 1.6);
             p.arrow(c, {22.2, 7}, M, Role::Accent, 2.6, 1.6);
             p.arrow(c, {11.8, 7}, M, Role::Accent, 2.6, 1.6);
             p.arrow(c, {17, 12.2}, M, Role::Accent, 2.6, 1.6);
         }},
        {166, "Rotate Component",
         [](Pen& p) {
             iso_cube(p, {12, 15}, 6);
             p.arc_arrow({12, 12}, 9, 200, 335, W, Role::Accent, 3.3, 2.0);
         }},
        {167, "Show Hidden Components",
         [](Pen& p) {
             std::vector<Pt> lids;
             // Two arcs of radius 10.5 form the outline: the upper lid from left to right, then
             // the lower one from right to left. Their centres lie 6.5 units below and above the
             // middle, so the lids meet within a tenth of a unit at the corners near y = 12 and
             // reach y = 8 and y = 16.
             for (int i = 0; i <= 16; ++i) lids.push_back(polar({12, 18.5}, 10.5, -142 + 104.0 * i / 16));
             for (int i = 0; i <= 16; ++i) lids.push_back(polar({12, 5.5}, 10.5, 38 + 104.0 * i / 16));
             p.shape(lids, Role::Tint, W);
             p.disc({12, 12}, 3.2, Role::Paper);
             p.ring({12, 12}, 3.2, M);
             p.dot({12, 12}, 1.5);
         }},
        {168, "Isolate",
         [](Pen& p) {
             p.rect_outline({3, 3}, {9, 9}, M, Role::Muted);
             p.rect_outline({15, 15}, {21, 21}, M, Role::Muted);
             p.rect({7.5, 7.5}, {16.5, 16.5}, Role::AccentFill, W, Role::Accent);
         }},
        {169, "Mate to Origin",
         [](Pen& p) {
             p.line({2.5, 12}, {21.5, 12}, M, Role::Accent);
             p.line({12, 2.5}, {12, 21.5}, M, Role::Accent);
             p.rect({12, 4.5}, {19.5, 12}, Role::Tint2);
             p.dot({12, 12}, 1.8);
         }},
        // Row 17: exploded view and the document commands.
        {170, "Exploded View",
         [](Pen& p) {
             p.rect({3, 14}, {10, 21}, Role::Tint2);
             p.rect({14, 3}, {21, 10}, Role::Tint2);
             p.arrow({11.5, 12.5}, {5.5, 18.5}, W, Role::Accent, 3.2, 1.9);
             p.arrow({12.5, 11.5}, {18.5, 5.5}, W, Role::Accent, 3.2, 1.9);
         }},
        {175, "Document",
         [](Pen& p) {
             page(p, 4, 2, 20, 22);
             iso_cube(p, {12, 13}, 4.6, Role::Tint, Role::Tint2, Role::AccentFill, M);
         }},
        {176, "Folder",
         [](Pen& p) {
             p.shape({{2, 5}, {9, 5}, {11, 7.5}, {21, 7.5}, {21, 19}, {2, 19}}, Role::Tint2);
             p.shape({{2, 19}, {5, 11}, {22.5, 11}, {19.5, 19}}, Role::AccentFill, W, Role::Accent);
         }},
        {177, "Save",
         [](Pen& p) {
             p.shape({{3, 3}, {18, 3}, {21, 6}, {21, 21}, {3, 21}}, Role::Tint2);
             p.rect({7, 3}, {16, 9}, Role::Paper, M);
             p.line({13.5, 4.5}, {13.5, 7.5}, M);
             p.rect({6, 13}, {18, 21}, Role::Paper, M);
             p.line({8.5, 16.5}, {15.5, 16.5}, M, Role::Accent);
         }},
        {178, "Save As",
         [](Pen& p) {
             p.shape({{2, 2}, {14.5, 2}, {17, 4.5}, {17, 17}, {2, 17}}, Role::Tint2);
             p.rect({5.5, 2}, {13, 7}, Role::Paper, M);
             p.rect({5, 10.5}, {14, 17}, Role::Paper, M);
             pencil(p, {12.5, 21.5}, {22, 12}, 1.6);
         }},
        {179, "Close Document",
         [](Pen& p) {
             page(p, 3.5, 2, 18.5, 22);
             p.line({6.5, 9}, {13, 9}, M, Role::Muted);
             p.line({6.5, 12.5}, {11, 12.5}, M, Role::Muted);
             cross_badge(p, {17.5, 17.5}, 4.8);
         }},
        // Row 18: drawing exports and the standard views.
        {180, "Export PDF",
         [](Pen& p) {
             export_sheet(p);
             sheet_label(p, "PDF", 2.5, 16.5);
         }},
        {181, "Export DXF",
         [](Pen& p) {
             export_sheet(p);
             sheet_label(p, "DXF", 2.5, 16.5);
         }},
        {182, "Front View", [](Pen& p) { view_cube(p, 0); }},
        {183, "Back View", [](Pen& p) { view_cube(p, 1); }},
        {184, "Left View", [](Pen& p) { view_cube(p, 2); }},
        {185, "Right View", [](Pen& p) { view_cube(p, 3); }},
        {186, "Top View", [](Pen& p) { view_cube(p, 4); }},
        {187, "Bottom View", [](Pen& p) { view_cube(p, 5); }},
        {188, "Isometric View",
         [](Pen& p) {
             iso_cube(p, {12, 12.5}, 8.5, Role::Tint, Role::Tint2, Role::Tint3);
             p.dot({12, 12.5}, 1.8);
         }},
        {189, "Projected View",
         [](Pen& p) {
             p.dashed({10, 2}, {22, 14}, 1.4, 1.1, Th, Role::Muted);
             p.dashed({2, 10}, {14, 22}, 1.4, 1.1, Th, Role::Muted);
             p.rect({2, 2}, {10, 10}, Role::Tint2);
             p.rect({14, 14}, {22, 22}, Role::Tint);
             p.arrow({10.2, 10.2}, {15, 15}, M, Role::Accent, 2.8, 1.7);
         }},
        // Row 19: undo, redo, rebuild, options.
        {190, "Undo",
         [](Pen& p) {
             // Falling from 90 to -90 the arc passes through 0, the right side, and joins the two
             // straight strokes at y = 19.5 and y = 6.5. The redo icon rises from 90 to 270 to
             // pass on the left; swapping the direction would bend the arc the wrong way.
             p.arc({13, 13}, 6.5, 90, -90, B, Role::Ink);
             p.line({13, 19.5}, {8, 19.5}, B);
             p.arrow({13, 6.5}, {2.5, 6.5}, B, Role::Ink, 4.2, 2.6);
         }},
        {191, "Redo",
         [](Pen& p) {
             p.arc({11, 13}, 6.5, 90, 270, B, Role::Ink);
             p.line({11, 19.5}, {16, 19.5}, B);
             p.arrow({11, 6.5}, {21.5, 6.5}, B, Role::Ink, 4.2, 2.6);
         }},
        {192, "Rebuild",
         [](Pen& p) {
             // The two arrows are the same arc turned by 180 degrees. Each covers 143 degrees,
             // which leaves a gap of 37 degrees after each head.
             p.arc_arrow({12, 12}, 7.5, 195, 338, B, Role::Accent, 3.8, 2.4);
             p.arc_arrow({12, 12}, 7.5, 15, 158, B, Role::Accent, 3.8, 2.4);
         }},
        {193, "Options",
         [](Pen& p) {
             std::vector<Pt> gear;
             const int teeth = 8;
             for (int i = 0; i < teeth; ++i) {
                 // Four points per tooth: up the flank from radius 6.8 to 9.3, across the tip over
                 // 20 degrees, and down again. The teeth are 45 degrees apart and 39 degrees wide
                 // at the root, so a short floor of 6 degrees remains between two of them.
                 const double a = 360.0 * i / teeth;
                 gear.push_back(polar({12, 12}, 6.8, a - 22.5 + 3));
                 gear.push_back(polar({12, 12}, 9.3, a - 10));
                 gear.push_back(polar({12, 12}, 9.3, a + 10));
                 gear.push_back(polar({12, 12}, 6.8, a + 22.5 - 3));
             }
             p.shape(gear, Role::Tint2);
             p.disc({12, 12}, 3.0, Role::Paper);
             p.ring({12, 12}, 3.0, W, Role::Accent);
         }},
    };
    return list;
}

// Converts the premultiplied floats to 8-bit values and writes the rows from the top down. Returns
// false if the file cannot be opened or written; a partly written file is then left in place. The
// directory must already exist.
bool write_png(const std::filesystem::path& path, const Image& img) {
    std::vector<unsigned char> rgba(static_cast<std::size_t>(img.width) * img.height * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        const float a = img.px[i + 3];
        // Alpha below half a step would round to zero in any case. Handling it here avoids
        // dividing by zero or by a tiny number, and writes the same zero bytes for all empty
        // pixels, which helps compression.
        if (a <= 0.5f / 255.0f) {
            rgba[i] = rgba[i + 1] = rgba[i + 2] = rgba[i + 3] = 0;
            continue;
        }
        for (int k = 0; k < 3; ++k) {
            // PNG stores straight alpha, so the colour is divided by its alpha again. Float
            // rounding can push the quotient slightly above one; the clamp keeps it from
            // overflowing the byte.
            rgba[i + k] = static_cast<unsigned char>(std::lround(std::clamp(img.px[i + k] / a, 0.0f, 1.0f) * 255.0f));
        }
        rgba[i + 3] = static_cast<unsigned char>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255.0f));
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back to this setjmp, so failures in the calls below also
    // end in this cleanup. The test must follow the two null checks, as png_jmpbuf() needs a valid
    // struct. The buffer and the file are set up before this point and not reassigned later, so
    // they keep their values after the jump.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    // Highest compression with the largest working memory: slower to write, but the images are
    // generated rarely and read often.
    png_set_compression_level(png, 9);
    png_set_compression_mem_level(png, 9);
    // The atlas is mostly empty space: unfiltered rows compress a third smaller than adaptive ones.
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(img.width), static_cast<png_uint_32>(img.height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The rows are packed without padding, so row y starts at y * width * 4. The offset is
    // computed in size_t.
    for (int y = 0; y < img.height; ++y) png_write_row(png, rgba.data() + static_cast<std::size_t>(y) * img.width * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes the buffered data, so a full disk may show up only here; its result
    // therefore counts as part of the write.
    return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Exactly one argument is accepted, either the option or the directory. The exit code is 2 for
    // wrong usage, 1 when an image cannot be written and 0 on success.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output dir> | --list\n", argv[0]);
        return 2;
    }
    if (std::string_view(argv[1]) == "--list") {
        // Prints in list order and draws nothing, so the option needs no output directory.
        for (const Icon& icon : icons()) std::printf("%3d %s\n", icon.cell, icon.name);
        return 0;
    }
    const std::filesystem::path out = argv[1];
    for (const Theme& theme : kThemes) {
        for (int size : {16, 24, 32}) {
            // Twice the point size, hence the 2x in the file name: 16 points give cells of 32
            // pixels and an image of 320 x 640.
            const int cell_px = 2 * size;
            // A fresh, transparent image for each theme and size, so nothing carries over from one
            // to the next.
            Image img(kColumns * cell_px, kRows * cell_px);
            for (const Icon& icon : icons()) {
                Pen pen(img, theme, icon.cell, cell_px);
                icon.draw(pen);
            }
            // The theme's word is used as a directory name, giving for example light/16/2x.png
            // below the output directory. Renaming a theme moves its files.
            const auto dir = out / theme.word / std::to_string(size);
            // Creates missing parents and accepts directories that already exist. On failure this
            // overload throws, so that case does not reach the message below.
            std::filesystem::create_directories(dir);
            // Stops at the first image that fails; those written before it stay on disk.
            if (!write_png(dir / "2x.png", img)) {
                std::fprintf(stderr, "cannot write %s\n", (dir / "2x.png").c_str());
                return 1;
            }
        }
    }
    return 0;
}
