/*
 * Turns a code point into a small set of strokes in a unit cell and paints them as antialiased
 * 8-bit coverage. glyph_prims builds the strokes with the helpers above it, and
 * rasterize_vector_glyph measures the distance from a pixel's centre to the nearest stroke and
 * converts it to coverage. The sorted list behind vector_glyph_codepoints answers which characters
 * have a drawing, and has_vector_glyph searches it. That list is kept apart from the switch in
 * glyph_prims, so a new symbol needs an entry in both. Apart from the list, built once on first
 * use, no state is kept between calls.
 */
#include "ui/kit/vector_glyphs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace cad::ui {

namespace {

// A glyph is a few strokes in a unit cell (x to the right, y down).
struct Prim {
    enum Kind { Seg, Circle, Arc } kind;
    float a, b, c, d;        // Seg: x0 y0 x1 y1; Circle/Arc: cx cy r (d unused)
    // An arc needs from <= to, since the rasterizer tests for an angle between the two. An arc
    // that crosses 0 is written with a negative start or an end above 360, such as -90 to 90 or
    // 180 to 450.
    float from = 0, to = 0;  // Arc: angles in degrees, y down (0 = right, 90 = down)
};

Prim seg(float x0, float y0, float x1, float y1) { return {Prim::Seg, x0, y0, x1, y1}; }
Prim circle(float cx, float cy, float r) { return {Prim::Circle, cx, cy, r, 0}; }
Prim arc(float cx, float cy, float r, float from, float to) { return {Prim::Arc, cx, cy, r, 0, from, to}; }

// Joins consecutive points, so n points give n - 1 segments, and none for an empty list or a
// single point. Closing adds the segment from the last point back to the first; it is skipped for
// two points, where it would retrace the same segment.
void poly(std::vector<Prim>& out, std::initializer_list<std::array<float, 2>> pts, bool closed = false) {
    const auto* p = pts.begin();
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) out.push_back(seg(p[i][0], p[i][1], p[i + 1][0], p[i + 1][1]));
    if (closed && pts.size() > 2) out.push_back(seg(p[pts.size() - 1][0], p[pts.size() - 1][1], p[0][0], p[0][1]));
}

// A letter inside the circle of the circled modifier symbols, in the box 0.36..0.64 x 0.3..0.7.
void circled_letter(std::vector<Prim>& g, char letter) {
    g.push_back(circle(0.5f, 0.5f, 0.42f));
    const float l = 0.37f, r = 0.63f, t = 0.3f, b = 0.7f, m = 0.5f;
    switch (letter) {
        case 'E':
            poly(g, {{r, t}, {l, t}, {l, b}, {r, b}});
            g.push_back(seg(l, m, r - 0.04f, m));
            break;
        case 'F':
            poly(g, {{r, t}, {l, t}, {l, b}});
            g.push_back(seg(l, m, r - 0.04f, m));
            break;
        case 'L': poly(g, {{l, t}, {l, b}, {r, b}}); break;
        case 'M': poly(g, {{l, b}, {l, t}, {0.5f, 0.55f}, {r, t}, {r, b}}); break;
        case 'P':
            poly(g, {{l, b}, {l, t}, {0.56f, t}});
            // The bowl runs from (0.56, 0.3) to (0.56, 0.5), so it meets the top stroke and the
            // middle stroke where they end. Moving t or m means moving the arc's centre and radius
            // too.
            g.push_back(arc(0.56f, 0.4f, 0.1f, -90, 90));
            g.push_back(seg(l, m, 0.56f, m));
            break;
        case 'S':
            g.push_back(arc(0.5f, 0.4f, 0.1f, 0, 270));
            g.push_back(arc(0.5f, 0.6f, 0.1f, 180, 450));
            break;
        case 'T':
            g.push_back(seg(l, t, r, t));
            g.push_back(seg(0.5f, t, 0.5f, b));
            break;
        case 'U':
            poly(g, {{l, t}, {l, 0.6f}});
            poly(g, {{r, t}, {r, 0.6f}});
            // The radius 0.13 is half the distance between the stems at 0.37 and 0.63, so the half
            // circle starts and ends exactly at their lower ends.
            g.push_back(arc(0.5f, 0.6f, 0.13f, 0, 180));
            break;
        default: break;
    }
}

// Returns the strokes in unit coordinates. An unknown code point gives an empty list, which
// rasterizes as a blank and not as the missing-character box; a caller that wants the box must ask
// for kMissingGlyphCodepoint.
std::vector<Prim> glyph_prims(std::uint32_t cp) {
    std::vector<Prim> g;
    switch (cp) {
        case 0x2225: g = {seg(0.42f, 0.2f, 0.3f, 0.8f), seg(0.72f, 0.2f, 0.6f, 0.8f)}; break;          // parallel
        case 0x2312: g = {arc(0.5f, 0.65f, 0.36f, 180, 360)}; break;                                   // arc
        case 0x2313: g = {arc(0.5f, 0.65f, 0.36f, 180, 360), seg(0.14f, 0.65f, 0.86f, 0.65f)}; break;  // segment
        case 0x2316:                                                                                   // position
            g = {circle(0.5f, 0.5f, 0.24f), seg(0.5f, 0.1f, 0.5f, 0.9f), seg(0.1f, 0.5f, 0.9f, 0.5f)};
            break;
        case 0x232D:  // cylindricity
            g = {circle(0.5f, 0.5f, 0.22f), seg(0.12f, 0.88f, 0.5f, 0.12f), seg(0.5f, 0.88f, 0.88f, 0.12f)};
            break;
        case 0x232F:  // symmetry
            g = {seg(0.1f, 0.5f, 0.9f, 0.5f), seg(0.27f, 0.3f, 0.73f, 0.3f), seg(0.27f, 0.7f, 0.73f, 0.7f)};
            break;
        case 0x2330:  // total runout
            g = {seg(0.08f, 0.82f, 0.92f, 0.82f)};
            // Two slanted arrows stand on the base line, each a shaft and an open two-stroke head
            // sharing its tip. For x = 0.3 the shaft runs from (0.18, 0.82) to (0.35, 0.2).
            for (float x : {0.3f, 0.7f}) {
                poly(g, {{x - 0.12f, 0.82f}, {x + 0.05f, 0.2f}});
                poly(g, {{x - 0.07f, 0.3f}, {x + 0.05f, 0.2f}, {x + 0.12f, 0.34f}});
            }
            break;
        case 0x2332:
            poly(g, {{0.15f, 0.28f}, {0.85f, 0.5f}, {0.15f, 0.72f}}, true);
            g.push_back(seg(0.04f, 0.5f, 0.96f, 0.5f));
            break;
        case 0x2333: poly(g, {{0.1f, 0.75f}, {0.9f, 0.75f}, {0.9f, 0.35f}}, true); break;           // slope
        case 0x2334: poly(g, {{0.2f, 0.22f}, {0.2f, 0.78f}, {0.8f, 0.78f}, {0.8f, 0.22f}}); break;  // counterbore
        case 0x2335: poly(g, {{0.14f, 0.25f}, {0.5f, 0.8f}, {0.86f, 0.25f}}); break;                // countersink
        case 0x23E4: g = {seg(0.1f, 0.5f, 0.9f, 0.5f)}; break;                                      // straightness
        case 0x23E5:
            poly(g, {{0.28f, 0.32f}, {0.95f, 0.32f}, {0.72f, 0.68f}, {0.05f, 0.68f}}, true);
            break;  // flatness
        case 0x24BA: circled_letter(g, 'E'); break;
        case 0x24BB: circled_letter(g, 'F'); break;
        case 0x24C1: circled_letter(g, 'L'); break;
        case 0x24C2: circled_letter(g, 'M'); break;
        case 0x24C5: circled_letter(g, 'P'); break;
        case 0x24C8: circled_letter(g, 'S'); break;
        case 0x24C9: circled_letter(g, 'T'); break;
        case 0x24CA: circled_letter(g, 'U'); break;
        case 0x27C2: g = {seg(0.5f, 0.15f, 0.5f, 0.8f), seg(0.15f, 0.8f, 0.85f, 0.8f)}; break;   // perpendicular
        case 0x29A3: g = {seg(0.12f, 0.8f, 0.88f, 0.8f), seg(0.88f, 0.8f, 0.3f, 0.22f)}; break;  // reversed angle
        case kMissingGlyphCodepoint: poly(g, {{0.18f, 0.1f}, {0.82f, 0.1f}, {0.82f, 0.9f}, {0.18f, 0.9f}}, true); break;
        default: break;
    }
    return g;
}

// Must name the same code points as the cases of glyph_prims. The array is longer than its 24
// initialisers, so the remaining elements are zero and are dropped when the list is built.
constexpr std::array<std::uint32_t, 26> kCodepoints{
    0x2225, 0x2312, 0x2313, 0x2316, 0x232D, 0x232F, 0x2330, 0x2332, 0x2333, 0x2334, 0x2335, 0x23E4,
    0x23E5, 0x24BA, 0x24BB, 0x24C1, 0x24C2, 0x24C5, 0x24C8, 0x24C9, 0x24CA, 0x27C2, 0x29A3, kMissingGlyphCodepoint};

// Distance from a point to a segment, not to its endless line: the projection t is clamped to the
// ends, which also gives strokes round caps. For the segment (0, 0) to (10, 0) and the point (13,
// 4), t = 1.3 becomes 1 and the distance is 5. A segment of no length takes t = 0 and so avoids a
// division by zero.
float dist_seg(float px, float py, float x0, float y0, float x1, float y1) {
    const float dx = x1 - x0, dy = y1 - y0;
    const float len2 = dx * dx + dy * dy;
    float t = len2 > 0 ? ((px - x0) * dx + (py - y0) * dy) / len2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float ex = x0 + t * dx - px, ey = y0 + t * dy - py;
    return std::sqrt(ex * ex + ey * ey);
}

}  // namespace

std::span<const std::uint32_t> vector_glyph_codepoints() {
    // Built on the first call and kept for the rest of the program, so the returned span stays
    // valid. The sort is what has_vector_glyph's binary search relies on, whatever order the table
    // is written in.
    static const auto list = [] {
        std::vector<std::uint32_t> v;
        for (auto c : kCodepoints) {
            if (c != 0) v.push_back(c);
        }
        std::ranges::sort(v);
        return v;
    }();
    return list;
}

bool has_vector_glyph(std::uint32_t cp) { return std::ranges::binary_search(vector_glyph_codepoints(), cp); }

// Writes all w x h pixels, blanks included, so the buffer needs no clearing first; bytes between w
// and the stride are left alone. The cell is stretched over w and h, while em_px affects just the
// stroke thickness.
void rasterize_vector_glyph(std::uint32_t cp, std::uint8_t* cov, int w, int h, int stride, float em_px) {
    const auto prims = glyph_prims(cp);
    // Half the stroke's thickness in pixels: 1.4 at an em of 40. Below an em of about 15.7 the
    // floor of 0.55 takes over, so that strokes in small text do not fade away.
    const float half = std::max(0.55f, 0.035f * em_px);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            float best = 1e9f;
            for (const auto& p : prims) {
                float d = 1e9f;
                if (p.kind == Prim::Seg) {
                    d = dist_seg(px, py, p.a * w, p.b * h, p.c * w, p.d * h);
                } else {
                    // The centre stretches with the cell, but the radius follows its shorter side,
                    // so circles stay round in a cell that is not square.
                    const float cx = p.a * w, cy = p.b * h, r = p.c * std::min(w, h);
                    const float vx = px - cx, vy = py - cy;
                    const float len = std::sqrt(vx * vx + vy * vy);
                    if (p.kind == Prim::Circle) {
                        d = std::abs(len - r);
                    } else {
                        float ang = std::atan2(vy, vx) * 180.0f / std::numbers::pi_v<float>;
                        auto within = [&](float a) {
                            // atan2 answers within -180 to 180, while an arc's range may lie
                            // outside that, so the angle is also tried with whole turns added or
                            // removed. A pixel at 45 degrees lies on an arc from 180 to 450
                            // because 45 + 360 = 405.
                            for (float k = -720; k <= 720; k += 360) {
                                if (a + k >= p.from && a + k <= p.to) return true;
                            }
                            return false;
                        };
                        if (within(ang)) {
                            d = std::abs(len - r);
                        } else {
                            // Beyond the sweep the nearest point of the arc is one of its two
                            // ends, so the distance is taken to them; this rounds the ends off.
                            const float f = p.from * std::numbers::pi_v<float> / 180.0f,
                                        t = p.to * std::numbers::pi_v<float> / 180.0f;
                            const float d0 = std::hypot(px - (cx + r * std::cos(f)), py - (cy + r * std::sin(f)));
                            const float d1 = std::hypot(px - (cx + r * std::cos(t)), py - (cy + r * std::sin(t)));
                            d = std::min(d0, d1);
                        }
                    }
                }
                // Taking the nearest stroke, not a sum, keeps crossings and joints from coming out
                // heavier than the strokes themselves.
                best = std::min(best, d);
            }
            // Coverage falls from full to none over one pixel across the stroke's edge. With half
            // = 0.56, a centre 0.5 pixels away gets 0.56, stored as 143, and one 1.06 or more away
            // gets 0.
            const float c = std::clamp(half + 0.5f - best, 0.0f, 1.0f);
            cov[y * stride + x] = static_cast<std::uint8_t>(std::lround(c * 255.0f));
        }
    }
}

}  // namespace cad::ui
