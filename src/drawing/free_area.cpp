/*
 * Finds room for rectangles on a sheet whose fixed obstacles must keep a margin. Placing a whole
 * drawing goes from cheap to thorough: the largest empty rectangle that holds it, then its corner
 * tried against region and obstacle edges, then its rasterised outline scanned over a grid. A
 * stage runs only when the one before finds nothing, and the result is an offset to add to the
 * content. The search for several small places is separate: it counts blocked cells in a summed
 * table and picks spots nearest a target, spaced apart.
 */
#include "drawing/free_area.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <cstddef>
#include <limits>
#include <tuple>

#include "drawing/drawing_layout.h"
#include "drawing/sheet_layer_filters.h"

namespace cad {

using namespace sheet2d;

namespace {

constexpr double kObstacleMargin = 5.0;
constexpr double kFitTolerance = 1e-6;
constexpr double kContainTolerance = 1e-9;
// Caps raster cells and scan steps per axis, which holds the footprint raster to 16 million
// one-byte cells.
constexpr double kRasterLimit = 4000.0;
constexpr double kMaxScanPositions = 40000.0;

double rect_width(const SheetRect& r) { return r.max_x - r.min_x; }
double rect_height(const SheetRect& r) { return r.max_y - r.min_y; }

// Negative and not-a-number raster coordinates count as 0.
double non_negative(double v) { return v > 0 ? v : 0.0; }

// Asks the general search about a single offset of zero, so it answers whether r is free where it
// stands. free_rectangles passes candidates that share edges with obstacles and so depends on mere
// touching counting as free.
bool clear_of(const SheetRect& r, std::span<const SheetRect> obstacles) {
    const Point2 zero{0, 0};
    return first_free_offset(std::span(&zero, 1), zero, std::span(&r, 1), obstacles, FreeOffsetMode::Offset)
        .has_value();
}

bool contains(const SheetRect& a, const SheetRect& b) {
    return b.min_x >= a.min_x - kContainTolerance && b.min_y >= a.min_y - kContainTolerance &&
           b.max_x <= a.max_x + kContainTolerance && b.max_y <= a.max_y + kContainTolerance;
}

// Stable sort of points by a floating-point key in the IEEE total order.
template <class Key>
void sort_by_key(std::vector<Point2>& points, Key key) {
    std::vector<std::pair<double, Point2>> keyed;
    keyed.reserve(points.size());
    // The key is computed once per point. NaN keys get a fixed place from strong_order, where a
    // plain < would break the ordering rules of the sort.
    for (const auto& p : points) keyed.emplace_back(key(p), p);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return std::strong_order(a.first, b.first) < 0; });
    for (std::size_t i = 0; i < keyed.size(); ++i) points[i] = keyed[i].second;
}

double squared_distance(Point2 p, Point2 c) { return (p.x - c.x) * (p.x - c.x) + (p.y - c.y) * (p.y - c.y); }

}  // namespace

std::vector<SheetRect> inflate_obstacles(std::span<const SheetRect> obstacles) {
    std::vector<SheetRect> out;
    out.reserve(obstacles.size());
    // An obstacle from 10 to 30 counts as 5 to 35, so a gap under 10 between two obstacles
    // disappears.
    for (const auto& o : obstacles)
        out.push_back({o.min_x - kObstacleMargin, o.min_y - kObstacleMargin, o.max_x + kObstacleMargin,
                       o.max_y + kObstacleMargin});
    return out;
}

std::vector<SheetRect> free_rectangles(const PlacementArea& area) {
    const SheetRect& r = area.region;
    // Besides rejecting an inverted region, this guards the clamps below: std::clamp has undefined
    // behaviour when its lower bound exceeds the upper one.
    if (r.min_x > r.max_x || r.min_y > r.max_y) return {};
    if (area.obstacles.empty()) {
        if (rect_width(r) > kFitTolerance && rect_height(r) > kFitTolerance) return {r};
        return {};
    }
    const auto inflated = inflate_obstacles(area.obstacles);
    // A largest empty rectangle has each side on the region's border or against an obstacle, so
    // these lists hold the edges worth trying. Region 0 to 100 by 0 to 50 with an inflated
    // obstacle at 35 to 65 by -5 to 25 gives lefts 0 and 65, rights 100 and 35, bottoms 0 and 25,
    // tops 50 and 0.
    std::vector<double> lefts{r.min_x}, rights{r.max_x}, bottoms{r.min_y}, tops{r.max_y};
    for (const auto& o : inflated) {
        lefts.push_back(std::clamp(o.max_x, r.min_x, r.max_x));
        rights.push_back(std::clamp(o.min_x, r.min_x, r.max_x));
        bottoms.push_back(std::clamp(o.max_y, r.min_y, r.max_y));
        tops.push_back(std::clamp(o.min_y, r.min_y, r.max_y));
    }
    // The nested loops grow with the fourth power of the obstacle count, so the size tests come
    // before the clearance test. In the example above, 100 x 25 over the obstacle and 35 x 50 on
    // either side remain.
    std::vector<SheetRect> found;
    for (double x0 : lefts)
        for (double x1 : rights) {
            if (x1 - x0 <= kFitTolerance) continue;
            for (double y0 : bottoms)
                for (double y1 : tops) {
                    if (y1 - y0 <= kFitTolerance) continue;
                    const SheetRect candidate{x0, y0, x1, y1};
                    if (clear_of(candidate, inflated)) found.push_back(candidate);
                }
        }
    // Of a group of equal rectangles only the first survives; one inside a larger one always goes.
    std::vector<std::pair<double, SheetRect>> kept;
    for (std::size_t i = 0; i < found.size(); ++i) {
        bool dominated = false;
        // Rectangles that contain each other are told apart by index: of equal ones at 2 and 5, 5
        // falls to 2, while 2 stays because 5 comes later and lies within it as well.
        for (std::size_t j = 0; j < found.size() && !dominated; ++j)
            dominated = j != i && contains(found[j], found[i]) && (j < i || !contains(found[i], found[j]));
        if (!dominated) kept.emplace_back(rect_width(found[i]) * rect_height(found[i]), found[i]);
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const auto& a, const auto& b) { return std::strong_order(a.first, b.first) > 0; });
    std::vector<SheetRect> out;
    out.reserve(kept.size());
    for (const auto& k : kept) out.push_back(k.second);
    return out;
}

// Rasterises the items into 1 mm cells counted from origin, then joins equal runs of consecutive
// rows into rectangles. The results are relative to origin, not sheet positions, and are rounded
// outward to whole cells.
std::vector<SheetRect> footprint_rectangles(std::span<const SheetRect> items, Point2 origin, double width,
                                            double height) {
    const auto cells = [](double size) {
        return static_cast<std::size_t>(std::min(std::ceil(non_negative(size)) + 1, kRasterLimit));
    };
    const std::size_t cols = cells(width), rows = cells(height);
    std::vector<unsigned char> raster(cols * rows, 0);
    const auto span_of = [](double lo, double hi, std::size_t count) {
        const auto n = static_cast<double>(count);
        // Rounds outward and takes at least one cell, so a line without thickness still blocks:
        // 2.3 to 4.1 becomes cells 2 to 5, and 3 to 3 becomes 3 to 4. Positions past the raster
        // fall into its last cell.
        const double a = std::min(non_negative(std::floor(lo)), n - 1);
        const double b = std::max(std::min(non_negative(std::ceil(hi)), n), a + 1);
        return std::pair{static_cast<std::size_t>(a), static_cast<std::size_t>(b)};
    };
    for (const auto& r : items) {
        const auto [x0, x1] = span_of(r.min_x - origin.x, r.max_x - origin.x, cols);
        const auto [y0, y1] = span_of(r.min_y - origin.y, r.max_y - origin.y, rows);
        for (std::size_t y = y0; y < y1; ++y)
            std::fill(raster.begin() + static_cast<std::ptrdiff_t>(y * cols + x0),
                      raster.begin() + static_cast<std::ptrdiff_t>(y * cols + x1), 1);
    }

    // A horizontal run of filled cells, end exclusive, that has continued unchanged since
    // first_row.
    struct Run {
        std::size_t start, end, first_row;
    };
    std::vector<SheetRect> out;
    std::vector<Run> open;
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    // The extra pass at row == rows has no runs, so it closes the rectangles still open at the
    // last row.
    for (std::size_t row = 0; row <= rows; ++row) {
        runs.clear();
        if (row < rows) {
            const unsigned char* line = raster.data() + row * cols;
            for (std::size_t x = 0; x < cols;) {
                if (!line[x]) {
                    ++x;
                    continue;
                }
                const std::size_t s = x;
                while (x < cols && line[x]) ++x;
                runs.emplace_back(s, x);
            }
        }
        const auto same = [](const Run& o, std::size_t s, std::size_t e) { return o.start == s && o.end == e; };
        std::vector<Run> next;
        // A run goes on only when this row has one with exactly the same start and end; any change
        // closes the rectangle before this row, and the new run opens its own.
        for (const auto& o : open) {
            const bool carried =
                std::any_of(runs.begin(), runs.end(), [&](const auto& run) { return same(o, run.first, run.second); });
            if (carried) next.push_back(o);
            else
                out.push_back({static_cast<double>(o.start), static_cast<double>(o.first_row),
                               static_cast<double>(o.end), static_cast<double>(row)});
        }
        for (const auto& [s, e] : runs)
            if (std::none_of(next.begin(), next.end(), [&](const Run& o) { return same(o, s, e); }))
                next.push_back({s, e, row});
        open = std::move(next);
    }
    return out;
}

std::vector<Point2> placement_grid(Point2 base, double step, std::size_t nx, std::size_t ny) {
    std::vector<Point2> out;
    // nx and ny count steps, not points: 2 and 1 steps give 3 x 2 = 6 points.
    out.reserve((nx + 1) * (ny + 1));
    for (std::size_t i = 0; i <= nx; ++i)
        for (std::size_t j = 0; j <= ny; ++j)
            out.push_back({base.x + step * static_cast<double>(i), base.y + step * static_cast<double>(j)});
    return out;
}

std::vector<Point2> placement_pairs(std::span<const double> xs, std::span<const double> ys) {
    std::vector<Point2> out;
    out.reserve(xs.size() * ys.size());
    for (double x : xs)
        for (double y : ys) out.push_back({x, y});
    return out;
}

std::optional<Point2> place_content_in_free_area(const PlacementArea& area, std::span<const SheetRect> items) {
    if (items.empty()) return std::nullopt;
    constexpr double inf = std::numeric_limits<double>::infinity();
    Point2 m{inf, inf}, M{-inf, -inf};
    for (const auto& r : items) {
        m = {std::fmin(m.x, r.min_x), std::fmin(m.y, r.min_y)};
        M = {std::fmax(M.x, r.max_x), std::fmax(M.y, r.max_y)};
    }
    if (!std::isfinite(m.x) || !std::isfinite(m.y) || !std::isfinite(M.x) || !std::isfinite(M.y)) return std::nullopt;
    const double w = M.x - m.x, h = M.y - m.y;
    const SheetRect& region = area.region;
    // An unbounded region has no middle to aim for and no grid to scan.
    if (!std::isfinite(rect_width(region)) || !std::isfinite(rect_height(region))) return std::nullopt;
    if (w > rect_width(region) + kFitTolerance || h > rect_height(region) + kFitTolerance) return std::nullopt;

    // Stage 1: centred in the largest empty rectangle that holds the whole content.
    for (const auto& f : free_rectangles(area))
        if (w <= rect_width(f) + kFitTolerance && h <= rect_height(f) + kFitTolerance)
            return Point2{f.min_x + (rect_width(f) - w) * 0.5 - m.x, f.min_y + (rect_height(f) - h) * 0.5 - m.y};

    // Stage 2: the content's corner against the region's edges and beside each obstacle.
    const auto inflated = inflate_obstacles(area.obstacles);
    // Handles one axis: low edge, high edge, middle, then just past and just before each obstacle.
    // For 0 to 200, size 50 and an inflated obstacle at 80 to 120 the list starts as 0, 150, 75,
    // 120 and 30.
    const auto candidates = [&](double lo, double hi, double size, auto min_of, auto max_of) {
        std::vector<double> all{lo, hi - size, (lo + hi - size) * 0.5};
        for (const auto& o : inflated) {
            all.push_back(max_of(o));
            all.push_back(min_of(o) - size);
        }
        keep_fitting_positions(all, lo, hi, size);
        return all;
    };
    const auto xs = candidates(
        region.min_x, region.max_x, w, [](const SheetRect& o) { return o.min_x; },
        [](const SheetRect& o) { return o.max_x; });
    const auto ys = candidates(
        region.min_y, region.max_y, h, [](const SheetRect& o) { return o.min_y; },
        [](const SheetRect& o) { return o.max_y; });
    std::vector<Point2> pairs = placement_pairs(xs, ys);
    const Point2 centring{(region.min_x + region.max_x - w) * 0.5, (region.min_y + region.max_y - h) * 0.5};
    // Nearest to the centred position first, so the first free pair is also the least off-centre
    // of them.
    sort_by_key(pairs, [&](Point2 p) { return squared_distance(p, centring); });
    if (auto offset = first_free_offset(pairs, m, items, inflated, FreeOffsetMode::Offset)) return offset;

    // Stage 3: the content's own 1 mm outline scanned over the region, so obstacles may sit in its gaps.
    const auto footprint = footprint_rectangles(items, m, w, h);
    // Outer size of the footprint in whole cells, which can exceed w and h. Content 100.2 wide
    // needs 101 cells, so a region 100.5 wide passes the earlier size test but leaves sx at -0.5
    // and ends here.
    Point2 t{0, 0};
    for (const auto& f : footprint) t = {std::max(t.x, f.max_x), std::max(t.y, f.max_y)};
    double sx = rect_width(region) - t.x, sy = rect_height(region) - t.y;
    if (sx < -kFitTolerance || sy < -kFitTolerance) return std::nullopt;
    sx = std::max(sx, 0.0);
    sy = std::max(sy, 0.0);
    // Slack of 250 by 180 would mean 251 x 181 = 45431 positions, over the limit, so the step
    // becomes 2 and the grid shrinks to 126 x 91 = 11466.
    const double step = (std::floor(sy) + 1) * (std::floor(sx) + 1) > kMaxScanPositions ? 2.0 : 1.0;
    // Beyond the raster limit the scan would hold billions of positions; so large a slack is
    // scanned only over its first 4000 steps per axis.
    const auto nx = static_cast<std::size_t>(std::min(std::floor(sx / step), kRasterLimit));
    const auto ny = static_cast<std::size_t>(std::min(std::floor(sy / step), kRasterLimit));
    std::vector<Point2> grid = placement_grid({region.min_x, region.min_y}, step, nx, ny);
    const Point2 footprint_centring{(region.min_x + region.max_x - t.x) * 0.5,
                                    (region.min_y + region.max_y - t.y) * 0.5};
    sort_by_key(grid, [&](Point2 p) { return squared_distance(p, footprint_centring); });
    // The footprint starts at its own zero, so the hit is a position; taking off m turns it into
    // an offset for the real content.
    if (auto g = first_free_offset(grid, Point2{0, 0}, footprint, inflated, FreeOffsetMode::Offset)) return *g - m;
    return std::nullopt;
}

std::vector<Point2> free_positions(const PlacementArea& area, std::span<const SheetRect> reserved, double width,
                                   double height, Point2 target, double min_spacing, std::uint64_t max_count) {
    const SheetRect& region = area.region;
    const double region_w = rect_width(region), region_h = rect_height(region);
    // A size that is not positive would index the table before its first row; a region that is
    // not finite has no table at all.
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height) || max_count == 0 ||
        !std::isfinite(region_w) || !std::isfinite(region_h) || width > region_w || height > region_h)
        return {};
    const auto W = static_cast<std::size_t>(std::max(std::ceil(region_w), 1.0));
    const auto H = static_cast<std::size_t>(std::max(std::ceil(region_h), 1.0));
    const std::size_t stride = W + 1;
    // The extra row and column of zeros let the sums below read before the first cell without a
    // special case.
    std::vector<std::uint64_t> table(stride * (H + 1), 0);
    const auto cell_span = [](double lo, double hi, std::size_t n) {
        const double count = static_cast<double>(n);
        const double a = non_negative(std::floor(lo));
        const double first = std::min(a, count);
        const double last = std::min(std::max(std::min(non_negative(std::ceil(hi)), count), first + 1), count);
        return std::tuple{a < last, static_cast<std::size_t>(first), static_cast<std::size_t>(last)};
    };
    const auto mark = [&](const SheetRect& r) {
        const auto [mx, x0, x1] = cell_span(r.min_x - region.min_x, r.max_x - region.min_x, W);
        const auto [my, y0, y1] = cell_span(r.min_y - region.min_y, r.max_y - region.min_y, H);
        if (!mx || !my) return;
        // Set to 1 rather than added to, so overlapping rectangles count a cell once. Marking must
        // be finished before the table is summed.
        for (std::size_t y = y0; y < y1; ++y)
            for (std::size_t x = x0; x < x1; ++x) table[(y + 1) * stride + x + 1] = 1;
    };
    // Obstacles get the margin; reserved rectangles are taken at their own size.
    for (const auto& o : inflate_obstacles(area.obstacles)) mark(o);
    for (const auto& r : reserved) mark(r);
    // Summed in place: each entry becomes the number of blocked cells in the rows and columns
    // before it, using neighbours that are already summed.
    for (std::size_t y = 1; y <= H; ++y)
        for (std::size_t x = 1; x <= W; ++x)
            table[y * stride + x] +=
                table[(y - 1) * stride + x] + table[y * stride + x - 1] - table[(y - 1) * stride + x - 1];

    const auto cw = static_cast<std::size_t>(std::ceil(width));
    const auto ch = static_cast<std::size_t>(std::ceil(height));
    std::vector<Point2> candidates;
    if (cw <= W && ch <= H)
        for (std::size_t y = 0; y + ch <= H; ++y)
            for (std::size_t x = 0; x + cw <= W; ++x) {
                const auto at = [&](std::size_t yy, std::size_t xx) { return table[yy * stride + xx]; };
                // The box covers no blocked cell exactly when its four corner sums cancel;
                // comparing two sums avoids a difference of unsigned values.
                if (at(y, x) + at(y + ch, x + cw) == at(y, x + cw) + at(y + ch, x))
                    candidates.push_back(
                        {region.min_x + static_cast<double>(x), region.min_y + static_cast<double>(y)});
            }
    // Walk the candidates nearest first. Only the nearest few are usually needed, so they are
    // ordered a growing chunk at a time; key then scan index gives the order of a stable sort.
    using Keyed = std::pair<double, std::size_t>;
    std::vector<Keyed> keyed;
    keyed.reserve(candidates.size());
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const Point2 p = candidates[i];
        // Distance is measured from the middle of the box, while the returned points are its lower
        // left corners.
        keyed.emplace_back(squared_distance({p.x + width / 2, p.y + height / 2}, target), i);
    }
    const auto before = [](const Keyed& a, const Keyed& b) {
        const auto order = std::strong_order(a.first, b.first);
        return order < 0 || (order == 0 && a.second < b.second);
    };
    std::vector<Point2> chosen;
    std::size_t done = 0, chunk = 1024;
    while (done < keyed.size() && chosen.size() < max_count) {
        const std::size_t end = std::min(keyed.size(), done + chunk);
        const auto first = keyed.begin() + static_cast<std::ptrdiff_t>(done);
        const auto last = keyed.begin() + static_cast<std::ptrdiff_t>(end);
        // Brings the next nearest candidates into [first, last) and leaves the farther ones
        // behind, so the sort touches just this chunk: up to 1024 entries, then 2048, then 4096.
        std::nth_element(first, last - 1, keyed.end(), before);
        std::sort(first, last, before);
        for (std::size_t k = done; k < end && chosen.size() < max_count; ++k) {
            const Point2 c = candidates[keyed[k].second];
            // The boxes share one size, so corner distance equals centre distance. The choice is
            // greedy: a nearer spot is not given up for later ones, and fewer than max_count may
            // come back.
            const bool spaced = std::all_of(chosen.begin(), chosen.end(),
                                            [&](Point2 q) { return std::hypot(c.x - q.x, c.y - q.y) >= min_spacing; });
            if (spaced) chosen.push_back(c);
        }
        done = end;
        chunk *= 2;
    }
    return chosen;
}

}  // namespace cad
