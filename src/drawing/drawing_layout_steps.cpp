/*
 * Finds the first offset that clears one group of rectangles from another, copies faces by index,
 * measures where rays leave a box, and prepares words and widths for frame cells. The word steps
 * share one UTF-8 splitter: characteristic_words cuts text at separators through its byte spans,
 * and modifier_symbol_words uses its scalars to recognise one-letter words. No state is kept
 * between calls, and each returned list follows the order of its input.
 */
#include "drawing/drawing_layout_steps.h"

#include <cmath>
#include <compare>
#include <limits>

#include <fmt/format.h>

#include "cad_core/unicode.h"
#include "drawing/drawing_layout.h"

namespace cad {

using namespace sheet2d;

namespace {

// An overlap needs all four tests to hold, so a gap along one axis is enough to clear the pair.
// With a shifted right edge at 5 and a fixed left edge at 5, 5 - 1e-9 > 5 is false, so touching
// passes.
bool collides(const SheetRect& m, Point2 t, const SheetRect& f) {
    return m.min_x + t.x < f.max_x - 1e-9 && m.max_x + t.x - 1e-9 > f.min_x && m.min_y + t.y < f.max_y - 1e-9 &&
           m.max_y + t.y - 1e-9 > f.min_y;
}

}  // namespace

std::optional<Point2> first_free_offset(std::span<const Point2> candidates, Point2 origin,
                                        std::span<const SheetRect> moving, std::span<const SheetRect> fixed,
                                        FreeOffsetMode mode) {
    if (candidates.empty()) return std::nullopt;
    // With nothing to hit, the first candidate wins in both modes.
    if (moving.empty() || fixed.empty()) return candidates.front() - origin;
    for (const auto& c : candidates) {
        // Offset mode moves rectangles that already sit at the origin point; Absolute mode adds
        // the candidate itself. For origin (2, 0) and candidate (5, 0) the tested shifts are (3,
        // 0) and (5, 0), yet the result is (3, 0) in both.
        const Point2 shift = mode == FreeOffsetMode::Offset ? c - origin : c;
        bool free = true;
        for (const auto& m : moving) {
            for (const auto& f : fixed)
                if (collides(m, shift, f)) {
                    free = false;
                    break;
                }
            if (!free) break;
        }
        if (free) return c - origin;
    }
    return std::nullopt;
}

std::vector<FaceFill> face_fills_in_order(std::span<const std::size_t> order, std::span<const FaceFill> faces) {
    std::vector<FaceFill> out;
    out.reserve(order.size());
    // Indices are not range-checked here, and a repeated index copies its face again.
    for (auto i : order) out.push_back(faces[i]);
    return out;
}

std::vector<BalloonPerimeterPosition> balloon_perimeter_positions(
    Point2 lo, Point2 hi, Point2 c, const std::map<std::uint64_t, BalloonCandidate>& candidates) {
    const double bw = hi.x - lo.x, bh = hi.y - lo.y;
    // The side tolerance grows with the box but never drops below 1e-9, so a tiny or empty box
    // still matches its sides.
    const double f = std::max(bw + bh, 1.0) * 1e-9;
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<BalloonPerimeterPosition> out;
    for (const auto& [key, candidate] : candidates) {
        const Point2 g = candidate.anchor - c;
        const double g2 = dot(g, g);
        // An anchor within 1e-9 of c gives no direction, so its ray goes to the upper right at 45
        // degrees instead of dividing by nearly zero.
        const Point2 r = g2 > 1e-18 ? g * (1 / std::sqrt(g2)) : Point2{0.7071067811865475, 0.7071067811865475};
        // Distance along the ray to the vertical side it heads for; a ray nearly parallel to those
        // sides gets infinity, so the min below picks the other axis.
        const double tx = r.x > 1e-12 ? (hi.x - c.x) / r.x : r.x < -1e-12 ? (lo.x - c.x) / r.x : inf;
        const double ty = r.y > 1e-12 ? (hi.y - c.y) / r.y : r.y < -1e-12 ? (lo.y - c.y) / r.y : inf;
        const Point2 x = c + r * std::min(tx, ty);
        double position;
        // The test order settles corners: the lower left one counts as bottom and gives 0, not the
        // full perimeter. For a box from (0, 0) to (4, 2), c at (2, 1) and an anchor at (5, 1),
        // the ray leaves at (4, 1) and the position is 4 + 1 = 5.
        if (std::abs(x.y - lo.y) <= f) position = x.x - lo.x;
        else if (std::abs(x.x - hi.x) <= f) position = bw + (x.y - lo.y);
        else if (std::abs(x.y - hi.y) <= f) position = bw + bh + (hi.x - x.x);
        else position = 2 * bw + bh + (hi.y - x.y);
        out.push_back({candidate.identifier, position, key, candidate.anchor});
    }
    return out;
}

namespace {

bool is_white(char32_t c) {
    return c == 0x20 || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Splits UTF-8 text into scalars with their byte spans; an invalid byte stands for itself.
struct Scalar {
    char32_t c;
    std::size_t begin, end;
};

// The spans cover the text without gaps or overlaps, so copying them reproduces the input bytes,
// even malformed ones.
std::vector<Scalar> scalars(std::string_view s) {
    std::vector<Scalar> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const std::size_t extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        char32_t c = b;
        std::size_t len = 1;
        if (extra > 0 && i + extra < s.size()) {
            // Keeps the payload bits of the lead byte: bytes C3 A9 give 3, then (3 << 6) | 0x29 =
            // 0xE9.
            c = b & (0x3F >> extra);
            bool ok = true;
            for (std::size_t k = 1; k <= extra; ++k) {
                const auto cb = static_cast<unsigned char>(s[i + k]);
                if ((cb & 0xC0) != 0x80) ok = false;
                c = (c << 6) | (cb & 0x3F);
            }
            if (ok) len = extra + 1;
            else c = b;
        }
        out.push_back({c, i, i + len});
        i += len;
    }
    return out;
}

const char* circled(char letter) {
    switch (letter) {
        case 'E': return "\u24BA";
        case 'F': return "\u24BB";
        case 'L': return "\u24C1";
        case 'M': return "\u24C2";
        case 'P': return "\u24C5";
        case 'S': return "\u24C8";
        case 'T': return "\u24C9";
        case 'U': return "\u24CA";
        default: return nullptr;
    }
}

}  // namespace

std::vector<std::string> characteristic_words(std::string_view text) {
    std::vector<std::string> words;
    std::string current;
    for (const auto& s : scalars(text)) {
        if (is_white(s.c) || s.c == '-' || s.c == '_') {
            if (!current.empty()) words.push_back(std::move(current));
            // A moved-from string has unspecified content, so it must be cleared before the next
            // word starts.
            current.clear();
        } else {
            current.append(text.substr(s.begin, s.end - s.begin));
        }
    }
    if (!current.empty()) words.push_back(std::move(current));
    return words;
}

std::vector<std::string> modifier_symbol_words(std::span<const std::string> words) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const auto sc = scalars(words[i]);
        std::optional<char32_t> single;
        if (sc.size() == 1) single = sc[0].c;
        else if (sc.size() == 3 && sc[0].c == '(' && sc[2].c == ')') single = sc[1].c;
        const char* symbol = nullptr;
        // The first word is kept even if it is a lone letter, and the ASCII limit makes the cast
        // to char lossless. Thus "M", "(m)", "A" becomes "M", U+24C2, "A".
        if (i > 0 && single && *single < 0x80) {
            char letter = static_cast<char>(*single);
            if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
            symbol = circled(letter);
        }
        out.push_back(symbol ? std::string(symbol) : words[i]);
    }
    return out;
}

std::vector<std::string> frame_cell_texts(std::span<const std::string> cells,
                                          const std::function<std::string(std::string_view, bool)>& frame_texts) {
    std::vector<std::string> out;
    out.reserve(cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) out.push_back(frame_texts(cells[i], i == 0));
    return out;
}

std::vector<double> frame_cell_widths(std::span<const std::string> texts) {
    std::vector<double> out;
    out.reserve(texts.size());
    // A count of 5 gives 5 x 1.8 + 3 = 12, while 2 gives 6.6 and is raised to 8.
    for (const auto& t : texts) out.push_back(std::max(static_cast<double>(text_char_count(t)) * 1.8 + 3, 8.0));
    return out;
}

}  // namespace cad
