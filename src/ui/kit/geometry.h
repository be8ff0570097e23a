#pragma once
// Points and rectangles in window points, as the toolkit measures them (32-bit floats).
#include <cmath>

namespace cad::ui {

struct Pos2 {
    float x = 0.0f;
    float y = 0.0f;
    bool operator==(const Pos2&) const = default;

    // Found only through their Pos2 operands, so they never hide the vector operators and length of an
    // enclosing namespace from code in this one.
    friend Pos2 operator+(Pos2 a, Pos2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Pos2 operator-(Pos2 a, Pos2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Pos2 operator*(Pos2 a, float s) { return {a.x * s, a.y * s}; }
    friend float length(Pos2 a) { return std::sqrt(a.x * a.x + a.y * a.y); }
};

struct Rect {
    Pos2 min;
    Pos2 max;
    bool operator==(const Rect&) const = default;

    static Rect from_min_size(Pos2 min, Pos2 size) { return {min, {min.x + size.x, min.y + size.y}}; }
    [[nodiscard]] float width() const { return max.x - min.x; }
    [[nodiscard]] float height() const { return max.y - min.y; }
    [[nodiscard]] Pos2 size() const { return {width(), height()}; }
    [[nodiscard]] Pos2 center() const { return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f}; }
    [[nodiscard]] bool contains(Pos2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    [[nodiscard]] Rect expand(float m) const { return {{min.x - m, min.y - m}, {max.x + m, max.y + m}}; }
    [[nodiscard]] bool intersects(const Rect& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y;
    }
};

}  // namespace cad::ui
