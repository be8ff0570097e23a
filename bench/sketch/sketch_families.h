#pragma once
// The sketch families the solver benchmarks share: chains of dimensioned rectangles and
// polylines held by Equal and Parallel. Their identifiers are drawn as the program draws them
// (random), never seeded: the order of the maps the solver walks follows the identifiers, and a
// seeded order counting up in creation order is the one users never get.

#include <algorithm>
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

}  // namespace cad::sketch::bench
