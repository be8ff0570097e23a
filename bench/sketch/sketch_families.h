#pragma once
// The sketch families the solver benchmarks share: chains of dimensioned rectangles and
// polylines held by Equal and Parallel. Their identifiers are drawn as the program draws them
// (random), never seeded: the order of the maps the solver walks follows the identifiers, and a
// seeded order counting up in creation order is the one users never get.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "sketch/edit.h"

namespace cad::sketch::bench {

inline PointRef S(SketchEntityId e) { return {e, PointRoleKind::Start}; }
inline PointRef E(SketchEntityId e) { return {e, PointRoleKind::End}; }

struct Workload {
    Sketch sketch;
    PointRef dragged;
    Vec2 drag_to{};
};

// Rectangles side by side, each 10 wide and 6 high, sharing corners; every fourth entity is a
// line, the last width is left free, the corners start a little off so that the first solve has work to do.
inline Workload rectangle_chain(int entities) {
    Workload w;
    Sketch& s = w.sketch;
    s = new_sketch();
    const int rects = std::max(1, entities / 4);
    std::optional<SketchEntityId> prev_right;
    for (int r = 0; r < rects; ++r) {
        const double x0 = 10.0 * r, jitter = 0.3 * ((r % 3) - 1);
        auto add_line = [&](Vec2 a, Vec2 b) { return add_entity(s, Entity{Line{a, b}, false, false}); };
        SketchEntityId bottom = add_line({x0, 0}, {x0 + 10 + jitter, 0.2});
        SketchEntityId right = add_line({x0 + 10 + jitter, 0.2}, {x0 + 10, 6 - jitter});
        SketchEntityId top = add_line({x0 + 10, 6 - jitter}, {x0 + jitter, 6});
        SketchEntityId left = add_line({x0 + jitter, 6}, {x0, 0});
        add_constraint(s, Coincident{E(bottom), S(right)});
        add_constraint(s, Coincident{E(right), S(top)});
        add_constraint(s, Coincident{E(top), S(left)});
        add_constraint(s, Coincident{E(left), S(bottom)});
        add_constraint(s, Horizontal{S(bottom), E(bottom)});
        add_constraint(s, Vertical{S(right), E(right)});
        // The last rectangle's width stays free, so that a drag of its corner can move it.
        if (r + 1 < rects) add_constraint(s, Distance{S(bottom), E(bottom), 10});
        add_constraint(s, Distance{S(right), E(right), 6});
        if (prev_right) {
            // The shared side already fixes the left edge and the height of the top.
            add_constraint(s, Coincident{S(*prev_right), E(left)});
            add_constraint(s, Coincident{E(*prev_right), S(left)});
        } else {
            add_constraint(s, Horizontal{S(top), E(top)});
            add_constraint(s, Vertical{S(left), E(left)});
            add_constraint(s, Coincident{{s.origin, PointRoleKind::Position}, S(bottom)});
        }
        prev_right = right;
        w.dragged = E(right);
    }
    w.drag_to = {10.0 * rects + 2.0, 6.0};  // within reach: only the free width changes
    return w;
}

// A zigzag polyline: consecutive lines joined end to start, each Equal to the one before and
// Parallel to the one two before; the first line is pinned at the origin.
inline Workload equal_parallel_polyline(int entities) {
    Workload w;
    Sketch& s = w.sketch;
    s = new_sketch();
    std::vector<SketchEntityId> lines;
    Vec2 at{0, 0};
    for (int i = 0; i < entities; ++i) {
        const Vec2 step = (i % 2 == 0) ? Vec2{5.0 + 0.1 * (i % 5), 3.0} : Vec2{5.0, -3.0 + 0.1 * (i % 3)};
        lines.push_back(add_entity(s, Entity{Line{at, at + step}, false, false}));
        at = at + step;
    }
    add_constraint(s, Coincident{{s.origin, PointRoleKind::Position}, S(lines[0])});
    for (std::size_t i = 1; i < lines.size(); ++i) {
        add_constraint(s, Coincident{E(lines[i - 1]), S(lines[i])});
        add_constraint(s, Equal{lines[i - 1], lines[i]});
        if (i >= 2) add_constraint(s, Parallel{lines[i - 2], lines[i]});
    }
    w.dragged = E(lines.back());
    w.drag_to = at + Vec2{1.0, 1.0};
    return w;
}

// A regular polygon of entities / 2 sides of 10, each corner rounded by a tangent arc of radius
// `r` held by its Radius (or, with `equal_radii`, the first arc's Radius and every other arc Equal
// to the first): every line and arc free to move, one large cluster with as many degrees of
// freedom as entities.
inline Workload rounded_polygon_of(int entities, double r, bool equal_radii) {
    Workload w;
    Sketch& s = w.sketch;
    s = new_sketch();
    const int sides = std::max(3, entities / 2);
    const double pi = std::numbers::pi, circumradius = 5.0 / std::sin(pi / sides);
    const double tangent_length = r / std::tan((pi - 2 * pi / sides) / 2);
    auto vertex = [&](int i) {
        const double a = 2 * pi * i / sides;
        return Vec2{circumradius * std::cos(a), circumradius * std::sin(a)};
    };
    auto unit = [](Vec2 v) { return v * (1.0 / std::hypot(v[0], v[1])); };
    std::vector<SketchEntityId> lines, arcs;
    for (int i = 0; i < sides; ++i) {
        // The line from corner i to corner i + 1, trimmed back by the fillets at both.
        const Vec2 a = vertex(i), b = vertex(i + 1), u = unit(b - a);
        lines.push_back(add_entity(s, Entity{Line{a + u * tangent_length, b - u * tangent_length}, false, false}));
    }
    for (int i = 0; i < sides; ++i) {
        // The arc at corner i + 1, counter-clockwise from the end of line i to the start of line i + 1.
        const Vec2 v = vertex(i + 1), u = unit(v - vertex(i)), n{-u[1], u[0]};
        const Vec2 start = v - u * tangent_length, end = v + unit(vertex(i + 2) - v) * tangent_length;
        arcs.push_back(add_entity(s, Entity{Arc{start + n * r, start, end}, false, false}));
    }
    for (int i = 0; i < sides; ++i) {
        const SketchEntityId line = lines[static_cast<std::size_t>(i)], arc = arcs[static_cast<std::size_t>(i)];
        const SketchEntityId next = lines[static_cast<std::size_t>((i + 1) % sides)];
        add_constraint(s, Coincident{E(line), S(arc)});
        add_constraint(s, Coincident{E(arc), S(next)});
        add_constraint(s, Tangent{line, arc});
        add_constraint(s, Tangent{next, arc});
        if (equal_radii && i > 0) add_constraint(s, Equal{arcs.front(), arc});
        else add_constraint(s, Radius{arc, r});
    }
    w.dragged = E(lines.front());
    w.drag_to = vertex(1) + Vec2{1.0, 1.0};
    return w;
}

// The polygon with radius 1.5 arcs, each held by its Radius.
inline Workload rounded_polygon(int entities) { return rounded_polygon_of(entities, 1.5, false); }

}  // namespace cad::sketch::bench
