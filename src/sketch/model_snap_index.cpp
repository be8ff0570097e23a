/*
 * Projects one body's topology into a sketch plane and buckets the result for lookup near a point.
 * Vertices are projected first, because line and circle edges are then judged through the
 * projected vertices alone. The box of those vertices sizes the cells, and both grids share that
 * layout, so it must be set before either is filled. Circles go into no grid and stay a plain
 * list. Finished indexes are held in one function-local cache without a lock, which ties every
 * call to a single thread.
 */
#include "sketch/model_snap_index.h"

#include "cad_core/vec_checks.h"
#include "sketch/intersect.h"

namespace cad {

namespace {

// The circle of an edge when every point that describes it lies on the plane: its centre, its
// middle sample and its vertices. An open edge covers the range between its first two vertices
// that holds its middle sample.
std::optional<SnapCircle> circle_in_plane(const EdgeInfo& edge, const SnapPlane& plane,
                                          const std::vector<std::optional<Vec2>>& vertices) {
    const CircleInfo& circle = *edge.circle;
    if (!finite(circle.center) || !finite(edge.midpoint)) return std::nullopt;
    const auto centre = plane.project(circle.center);
    const double r = circle.radius;
    // Written as a negated comparison so that a NaN radius would fail it too.
    if (!centre || !std::isfinite(r) || !(r > 1e-9)) return std::nullopt;
    const auto middle = plane.project(edge.midpoint);
    if (!middle) return std::nullopt;
    // Vertices off the plane are empty slots here, so one of them, or an index out of range,
    // rejects the whole edge.
    for (std::uint32_t v : edge.vertices)
        if (v >= vertices.size() || !vertices[v]) return std::nullopt;
    if (circle.full) return SnapCircle{*centre, r, 0.0, sketch::kTwoPi, true};
    if (edge.vertices.size() < 2) return std::nullopt;
    const Vec2 a = *vertices[edge.vertices[0]], b = *vertices[edge.vertices[1]];
    const Vec2 da = a - *centre, db = b - *centre;
    // Squared lengths: an end within 1e-9 of the centre has no usable angle.
    if (dot(da, da) <= 1e-18 || dot(db, db) <= 1e-18) return std::nullopt;
    // Two ends alone fit two arcs, and the middle sample picks between them. With a at 0 degrees,
    // b at 90 and the middle at 225, the arc from a to b misses the middle, so the range runs from
    // b round to a and covers 270 degrees.
    const bool forward = sketch::arc_contains_angle(*middle, *centre, a, b);
    const auto [s, e] = forward ? sketch::arc_angle_range(*centre, a, b) : sketch::arc_angle_range(*centre, b, a);
    return SnapCircle{*centre, r, s, e, false};
}

// Fills a grid from each item's box (in cells, inclusive).
template <class BoxOf>
SnapGrid fill_grid(const PlaneBodyIndex& index, std::size_t count, BoxOf&& box_of) {
    SnapGrid grid;
    const std::size_t cells = static_cast<std::size_t>(index.nx) * index.ny;
    // One entry more than there are cells, so that starts[c + 1] also exists for the last cell.
    grid.starts.assign(cells + 1, 0);
    auto each_cell = [&](std::size_t item, auto&& f) {
        const auto [lo, hi] = box_of(item);
        // The clamp keeps a coordinate on the far side of the box inside the last cell when the
        // cell count was capped.
        auto clamp_x = [&](double v) {
            return static_cast<std::uint32_t>(
                std::clamp(std::floor((v - index.lo[0]) / index.cell), 0.0, index.nx - 1.0));
        };
        auto clamp_y = [&](double v) {
            return static_cast<std::uint32_t>(
                std::clamp(std::floor((v - index.lo[1]) / index.cell), 0.0, index.ny - 1.0));
        };
        for (std::uint32_t y = clamp_y(lo[1]); y <= clamp_y(hi[1]); ++y)
            for (std::uint32_t x = clamp_x(lo[0]); x <= clamp_x(hi[0]); ++x)
                f(static_cast<std::size_t>(y) * index.nx + x);
    };
    // First pass: each cell's count is stored one place late, so the running sum turns it into
    // start offsets. Counts of 2, 0 and 1 give starts of 0, 2, 2 and 3.
    for (std::size_t i = 0; i < count; ++i) each_cell(i, [&](std::size_t c) { ++grid.starts[c + 1]; });
    for (std::size_t c = 0; c < cells; ++c) grid.starts[c + 1] += grid.starts[c];
    grid.items.resize(grid.starts[cells]);
    // Write cursors are a copy, since starts must keep its offsets while the cells fill.
    std::vector<std::uint32_t> fill(grid.starts.begin(), grid.starts.end() - 1);
    // Second pass: box_of must give the same boxes as in the first, or cells would overrun their
    // share. A segment is entered in each cell its box touches, which is why a lookup can report
    // it twice.
    for (std::size_t i = 0; i < count; ++i)
        each_cell(i, [&](std::size_t c) { grid.items[fill[c]++] = static_cast<std::uint32_t>(i); });
    return grid;
}

PlaneBodyIndex build_index(const TopologyDescription& topo, const SnapPlane& plane) {
    PlaneBodyIndex index;
    // One slot per topology vertex, empty when off the plane, so that the vertex numbers held by
    // edges index this list directly.
    index.vertices.assign(topo.vertices.size(), std::nullopt);
    for (std::size_t i = 0; i < topo.vertices.size(); ++i)
        if (finite(topo.vertices[i])) index.vertices[i] = plane.project(topo.vertices[i]);
    for (const EdgeInfo& edge : topo.edges) {
        if (edge.curve == CurveKind::Line) {
            if (edge.vertices.size() != 2) continue;
            const std::uint32_t a = edge.vertices[0], b = edge.vertices[1];
            if (a >= index.vertices.size() || b >= index.vertices.size() || !index.vertices[a] || !index.vertices[b])
                continue;
            const Vec2 d = *index.vertices[b] - *index.vertices[a];
            // Drops lines no longer than 1e-9, which have no usable direction.
            if (dot(d, d) > 1e-18) index.segments.push_back({*index.vertices[a], *index.vertices[b]});
        } else if (edge.curve == CurveKind::Circle && edge.circle) {
            if (auto c = circle_in_plane(edge, plane, index.vertices)) index.circles.push_back(*c);
        }
    }
    std::vector<std::uint32_t> on_plane;
    // Starts inside out: with no vertex on the plane lo stays above hi, and the early return below
    // leaves nx at 0, which lookups take as an empty grid. Circles found by then are still kept.
    Vec2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
    auto grow = [&](Vec2 p) {
        lo = {std::min(lo[0], p[0]), std::min(lo[1], p[1])};
        hi = {std::max(hi[0], p[0]), std::max(hi[1], p[1])};
    };
    for (const auto& v : index.vertices)
        if (v) grow(*v);
    const std::size_t items = index.segments.size() + index.vertices.size();
    if (!(lo[0] <= hi[0]) || items == 0) return index;
    // About one item per cell, at most a few million cells.
    const double extent = std::max({hi[0] - lo[0], hi[1] - lo[1], 1e-9});
    // For 100 items the longer side is cut into 10. A box of 50 by 20 then gets cells of 5, and 11
    // by 5 of them, the extra one holding points exactly on the upper border.
    const double side = std::clamp(std::ceil(std::sqrt(static_cast<double>(items))), 1.0, 2048.0);
    index.cell = extent / side;
    index.lo = lo;
    index.nx = static_cast<std::uint32_t>(std::min(std::floor((hi[0] - lo[0]) / index.cell) + 1.0, 2048.0));
    index.ny = static_cast<std::uint32_t>(std::min(std::floor((hi[1] - lo[1]) / index.cell) + 1.0, 2048.0));
    for (std::uint32_t i = 0; i < index.vertices.size(); ++i)
        if (index.vertices[i]) on_plane.push_back(i);
    SnapGrid vertex_cells = fill_grid(index, on_plane.size(), [&](std::size_t k) {
        const Vec2 p = *index.vertices[on_plane[k]];
        return std::pair{p, p};
    });
    // Items of the vertex grid name the vertex itself, not its place among those on the plane.
    for (std::uint32_t& item : vertex_cells.items) item = on_plane[item];
    index.vertex_grid = std::move(vertex_cells);
    index.segment_grid = fill_grid(index, index.segments.size(), [&](std::size_t k) {
        const auto& [a, b] = index.segments[k];
        return std::pair{Vec2{std::min(a[0], b[0]), std::min(a[1], b[1])},
                         Vec2{std::max(a[0], b[0]), std::max(a[1], b[1])}};
    });
    return index;
}

// The weak pointer lets a topology die while it is cached. The raw address is only compared, never
// followed.
struct CachedIndex {
    std::weak_ptr<const TopologyDescription> topology;
    const TopologyDescription* address = nullptr;
    SnapPlane plane;
    std::shared_ptr<const PlaneBodyIndex> index;
};

constexpr std::size_t kCachedIndexes = 32;

}  // namespace

std::shared_ptr<const PlaneBodyIndex> plane_body_index(const std::shared_ptr<const TopologyDescription>& topology,
                                                       const SnapPlane& plane) {
    static std::vector<CachedIndex> cache;
    // Dead entries go first, so a new topology placed at a freed address cannot meet the old one's
    // index.
    std::erase_if(cache, [](const CachedIndex& c) { return c.topology.expired(); });
    for (const CachedIndex& c : cache)
        if (c.address == topology.get() && c.plane == plane && c.topology.lock() == topology) return c.index;
    // Reads through the pointer, so topology must not be null.
    auto index = std::make_shared<const PlaneBodyIndex>(build_index(*topology, plane));
    // Entries stand in the order they were built and a hit does not move them, so the oldest built
    // is dropped. Callers still holding that index keep it alive through their shared pointer.
    if (cache.size() >= kCachedIndexes) cache.erase(cache.begin());
    cache.push_back({topology, topology.get(), plane, index});
    return index;
}

}  // namespace cad
