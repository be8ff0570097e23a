#pragma once
// What model snapping reads of one body in one sketch plane: the sketch points of its vertices on
// the plane, its straight edges and its circular edges there, with a grid over the vertices and
// straight edges so that a pointer move looks only at what lies near the pointer. Built once per
// body topology and plane, and kept while that topology lives. UI thread only.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "geometry/kernel_values.h"
#include "sketch/model_snap.h"

namespace cad {

// A circular edge in the plane: the counter-clockwise range from `start` to `end` (radians,
// end > start) that it covers, or the whole circle.
struct SnapCircle {
    Vec2 centre{};
    double radius = 0.0;
    double start = 0.0;
    double end = 0.0;
    bool full = true;
};

// Cells of one kind of item, in compressed rows: the items of cell c are items[starts[c]..starts[c+1]).
struct SnapGrid {
    std::vector<std::uint32_t> starts;
    std::vector<std::uint32_t> items;
};

struct PlaneBodyIndex {
    std::vector<std::optional<Vec2>> vertices;  // by vertex index; none off the plane
    std::vector<std::array<Vec2, 2>> segments;  // straight edges of some length
    std::vector<SnapCircle> circles;

    Vec2 lo{};  // the grid's corner
    double cell = 1.0;
    std::uint32_t nx = 0, ny = 0;
    SnapGrid vertex_grid, segment_grid;

    // Calls f(index) for every vertex on the plane (or straight edge) that may lie within `reach`
    // of p; some more, some twice.
    template <class F>
    void vertices_near(Vec2 p, double reach, F&& f) const {
        near(vertex_grid, p, reach, f);
    }
    template <class F>
    void segments_near(Vec2 p, double reach, F&& f) const {
        near(segment_grid, p, reach, f);
    }

private:
    template <class F>
    void near(const SnapGrid& grid, Vec2 p, double reach, F& f) const {
        if (nx == 0 || !(reach >= 0.0) || !std::isfinite(p[0]) || !std::isfinite(p[1])) return;
        auto cell_of = [&](double v, double origin, std::uint32_t n) {
            const double c = std::floor((v - origin) / cell);
            return static_cast<std::int64_t>(std::clamp(c, -1.0, static_cast<double>(n)));
        };
        const std::int64_t x0 = std::max<std::int64_t>(cell_of(p[0] - reach, lo[0], nx), 0);
        const std::int64_t x1 = std::min<std::int64_t>(cell_of(p[0] + reach, lo[0], nx), nx - 1);
        const std::int64_t y0 = std::max<std::int64_t>(cell_of(p[1] - reach, lo[1], ny), 0);
        const std::int64_t y1 = std::min<std::int64_t>(cell_of(p[1] + reach, lo[1], ny), ny - 1);
        for (std::int64_t y = y0; y <= y1; ++y)
            for (std::int64_t x = x0; x <= x1; ++x) {
                const std::size_t c = static_cast<std::size_t>(y) * nx + static_cast<std::size_t>(x);
                for (std::uint32_t k = grid.starts[c]; k < grid.starts[c + 1]; ++k) f(grid.items[k]);
            }
    }
};

// The index of a body's topology in a plane, from the cache or built now.
std::shared_ptr<const PlaneBodyIndex> plane_body_index(const std::shared_ptr<const TopologyDescription>& topology,
                                                       const SnapPlane& plane);

}  // namespace cad
