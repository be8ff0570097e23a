/*
 * Turns a string into straight segments by looking each character up in constant stroke tables and
 * scaling the grid strokes to the wanted height. The layout loop decodes one character at a time,
 * asks stroke_glyph for its strokes and advance, and moves a pen to the right along a fixed
 * baseline. Glyphs are spans that view the static tables, so they stay valid for the life of the
 * program and copying one copies no strokes.
 */
#include "sketch/text_layout.h"

#include <array>
#include <cmath>

#include "cad_core/unicode.h"

namespace cad::sketch {

namespace {

using S = GlyphStroke;

constexpr std::array<S, 1> kMinus{{{0, 4, 6, 4}}};
constexpr std::array<S, 1> kDot{{{2, 0, 4, 0}}};
constexpr std::array<S, 3> kA{{{0, 0, 3, 9}, {3, 9, 6, 0}, {1, 3, 5, 3}}};
constexpr std::array<S, 9> kB{{{0, 0, 0, 9},
                               {0, 9, 4, 9},
                               {4, 9, 6, 7},
                               {6, 7, 6, 5},
                               {6, 5, 4, 4},
                               {4, 4, 6, 3},
                               {6, 3, 6, 1},
                               {6, 1, 4, 0},
                               {4, 0, 0, 0}}};
constexpr std::array<S, 7> kC{
    {{6, 8, 5, 9}, {5, 9, 1, 9}, {1, 9, 0, 8}, {0, 8, 0, 1}, {0, 1, 1, 0}, {1, 0, 5, 0}, {5, 0, 6, 1}}};
constexpr std::array<S, 6> kD{{{0, 0, 0, 9}, {0, 9, 4, 9}, {4, 9, 6, 7}, {6, 7, 6, 2}, {6, 2, 4, 0}, {4, 0, 0, 0}}};
constexpr std::array<S, 4> kE{{{6, 9, 0, 9}, {0, 9, 0, 0}, {0, 0, 6, 0}, {0, 5, 5, 5}}};
constexpr std::array<S, 3> kF{{{0, 0, 0, 9}, {0, 9, 6, 9}, {0, 5, 5, 5}}};
constexpr std::array<S, 3> kH{{{0, 0, 0, 9}, {6, 0, 6, 9}, {0, 5, 6, 5}}};
constexpr std::array<S, 3> kI{{{0, 9, 6, 9}, {3, 9, 3, 0}, {0, 0, 6, 0}}};
constexpr std::array<S, 4> kJ{{{6, 9, 6, 1}, {6, 1, 5, 0}, {5, 0, 1, 0}, {1, 0, 0, 1}}};
constexpr std::array<S, 3> kK{{{0, 0, 0, 9}, {6, 9, 0, 4}, {0, 4, 6, 0}}};
constexpr std::array<S, 2> kL{{{0, 9, 0, 0}, {0, 0, 6, 0}}};
constexpr std::array<S, 3> kM{{{0, 0, 0, 9}, {0, 9, 6, 0}, {6, 0, 6, 9}}};
constexpr std::array<S, 4> kO{{{0, 0, 0, 9}, {0, 9, 6, 9}, {6, 9, 6, 0}, {6, 0, 0, 0}}};
// R is P with a leg, so the two share storage.
constexpr std::array<S, 7> kR{
    {{0, 0, 0, 9}, {0, 9, 5, 9}, {5, 9, 6, 8}, {6, 8, 6, 5}, {6, 5, 5, 4}, {5, 4, 0, 4}, {3, 4, 6, 0}}};
// Views the first 6 strokes of kR, so the leg has to stay the last stroke there; any change to the
// others changes P as well.
constexpr std::span<const S> kP{kR.data(), 6};
constexpr std::array<S, 11> kS{{{6, 8, 5, 9},
                                {5, 9, 1, 9},
                                {1, 9, 0, 8},
                                {0, 8, 0, 5},
                                {0, 5, 1, 4},
                                {1, 4, 5, 4},
                                {5, 4, 6, 3},
                                {6, 3, 6, 1},
                                {6, 1, 5, 0},
                                {5, 0, 1, 0},
                                {1, 0, 0, 1}}};
constexpr std::array<S, 2> kT{{{0, 9, 6, 9}, {3, 9, 3, 0}}};
constexpr std::array<S, 5> kU{{{0, 9, 0, 1}, {0, 1, 1, 0}, {1, 0, 5, 0}, {5, 0, 6, 1}, {6, 1, 6, 9}}};
constexpr std::array<S, 2> kV{{{0, 9, 3, 0}, {3, 0, 6, 9}}};
constexpr std::array<S, 4> kW{{{0, 9, 1, 0}, {1, 0, 3, 6}, {3, 6, 5, 0}, {5, 0, 6, 9}}};
constexpr std::array<S, 2> kX{{{0, 9, 6, 0}, {6, 9, 0, 0}}};
constexpr std::array<S, 3> kY{{{0, 9, 3, 5}, {6, 9, 3, 5}, {3, 5, 3, 0}}};
constexpr std::array<S, 3> kZ{{{0, 9, 6, 9}, {6, 9, 0, 0}, {0, 0, 6, 0}}};
constexpr std::array<S, 7> kQuestion{
    {{0, 7, 1, 9}, {1, 9, 5, 9}, {5, 9, 6, 8}, {6, 8, 6, 6}, {6, 6, 3, 4}, {3, 4, 3, 2}, {2, 0, 4, 0}}};

// A to Z; C, G and Q share one shape, as do M and N.
constexpr std::array<std::span<const S>, 26> kLetters = {kA, kB, kC, kD, kE, kF, kC, kH, kI, kJ, kK, kL, kM,
                                                         kM, kO, kP, kC, kR, kS, kT, kU, kV, kW, kX, kY, kZ};

std::span<const S> strokes_of(char32_t c) {
    // Folding comes first so that one table serves both cases: 'q' becomes 'Q', index 16, which
    // holds the kC shape.
    if (c >= U'a' && c <= U'z') c = c - U'a' + U'A';
    if (c >= U'A' && c <= U'Z') return kLetters[c - U'A'];
    if (c >= U'0' && c <= U'9') return kO;
    if (c == U'-') return kMinus;
    if (c == U'.') return kDot;
    return kQuestion;
}

}  // namespace

StrokeGlyph stroke_glyph(char32_t c) {
    // Handled before strokes_of, which would give a space the question mark. The empty span draws
    // nothing, yet the pen still moves.
    if (c == U' ') return {{}, 4};
    return {strokes_of(c), 7};
}

std::vector<TextSegment> layout_sketch_text(Vec2 position, double height, std::string_view text) {
    std::vector<TextSegment> out;
    if (!(std::isfinite(height) && height > 0) || text.empty()) return out;
    // Size of one grid unit: a height of 18 gives u = 2, so an L is 12 wide and the next cell
    // starts 14 further on.
    const double u = height / 9.0;
    const double y = position[1];
    double pen = position[0];
    // The loop has no step of its own and relies on decode_utf8 to move pos forward, on an invalid
    // byte too.
    for (std::size_t pos = 0; pos < text.size();) {
        // A failed decode becomes U+FFFD, which has no shape and so ends at the question mark.
        const StrokeGlyph g = stroke_glyph(decode_utf8(text, pos).value_or(U'\uFFFD'));
        for (const S& s : g.strokes) out.push_back({{pen + s.x0 * u, y + s.y0 * u}, {pen + s.x1 * u, y + s.y1 * u}});
        // The advance of 7 leaves one unit free beside the 6 wide cell. With u = 1 and a start at
        // 0, "A B" puts its cells at 0, 7 and 11.
        pen += g.advance * u;
    }
    return out;
}

}  // namespace cad::sketch
