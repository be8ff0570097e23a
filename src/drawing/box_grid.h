#pragma once
// A uniform grid over axis-aligned boxes, so that a search near a point or a box looks only at
// the boxes close by instead of at all of them. Boxes that are not finite or that span too many
// cells sit in a list every query returns, so a query never misses a box that meets it.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "drawing/drawing_ir.h"

namespace cad {

struct GridExtent {
    Point2 min;
    Point2 max;
    [[nodiscard]] bool finite() const {
        return std::isfinite(min.x) && std::isfinite(min.y) && std::isfinite(max.x) && std::isfinite(max.y);
    }
    [[nodiscard]] bool contains(Point2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    // Touching counts.
    [[nodiscard]] bool meets(const GridExtent& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y;
    }
    [[nodiscard]] GridExtent grown(double d) const { return {{min.x - d, min.y - d}, {max.x + d, max.y + d}}; }
};

class BoxGrid {
public:
    // The grid spans the finite ones of `extent_boxes`, with about one cell per box.
    explicit BoxGrid(const std::vector<GridExtent>& extent_boxes) {
        bool any = false;
        for (const GridExtent& b : extent_boxes) {
            if (!b.finite()) continue;
            if (!any) lo_ = b.min, hi_ = b.max, any = true;
            lo_ = {std::min(lo_.x, b.min.x), std::min(lo_.y, b.min.y)};
            hi_ = {std::max(hi_.x, b.max.x), std::max(hi_.y, b.max.y)};
        }
        if (!any) return;
        const double side = std::max({hi_.x - lo_.x, hi_.y - lo_.y, 1e-9});
        const double count = std::clamp(std::sqrt(static_cast<double>(extent_boxes.size())), 1.0, 1024.0);
        cell_ = side / count;
        if (!(cell_ > 0) || !std::isfinite(cell_)) return;
        nx_ = std::clamp<std::int64_t>(static_cast<std::int64_t>((hi_.x - lo_.x) / cell_) + 1, 1, 1025);
        ny_ = std::clamp<std::int64_t>(static_cast<std::int64_t>((hi_.y - lo_.y) / cell_) + 1, 1, 1025);
        cells_.resize(static_cast<std::size_t>(nx_ * ny_));
    }

    void insert(const GridExtent& box, std::uint32_t id) {
        if (id >= stamp_.size()) stamp_.resize(id + 1, 0);
        const auto range = cell_range(box);
        if (!box.finite() || cells_.empty() || !range ||
            (range->x1 - range->x0 + 1) * (range->y1 - range->y0 + 1) > kMaxCellsPerBox) {
            everywhere_.push_back(id);
            return;
        }
        for (std::int64_t y = range->y0; y <= range->y1; ++y)
            for (std::int64_t x = range->x0; x <= range->x1; ++x) cells_[index(x, y)].push_back(id);
    }

    // Every inserted box that may meet `box`, each once, plus the ones every query returns; in no
    // particular order.
    void query(const GridExtent& box, std::vector<std::uint32_t>& out) {
        out.clear();
        ++round_;
        const auto take = [&](std::uint32_t id) {
            if (stamp_[id] == round_) return;
            stamp_[id] = round_;
            out.push_back(id);
        };
        for (std::uint32_t id : everywhere_) take(id);
        if (cells_.empty()) return;
        if (!box.finite()) {
            for (const auto& cell : cells_)
                for (std::uint32_t id : cell) take(id);
            return;
        }
        const auto range = cell_range(box);
        if (!range) return;
        for (std::int64_t y = range->y0; y <= range->y1; ++y)
            for (std::int64_t x = range->x0; x <= range->x1; ++x)
                for (std::uint32_t id : cells_[index(x, y)]) take(id);
    }

private:
    static constexpr std::int64_t kMaxCellsPerBox = 64;
    struct Range {
        std::int64_t x0, x1, y0, y1;
    };

    [[nodiscard]] std::int64_t clamp_cell(double v, double origin, std::int64_t n) const {
        const double c = std::floor((v - origin) / cell_);
        if (!(c > 0)) return 0;
        if (c >= static_cast<double>(n - 1)) return n - 1;
        return static_cast<std::int64_t>(c);
    }
    // The cells a box covers, clamped to the grid; none when it lies wholly outside or is NaN.
    [[nodiscard]] std::optional<Range> cell_range(const GridExtent& box) const {
        if (!(box.max.x >= lo_.x && box.min.x <= hi_.x && box.max.y >= lo_.y && box.min.y <= hi_.y))
            return std::nullopt;
        return Range{clamp_cell(box.min.x, lo_.x, nx_), clamp_cell(box.max.x, lo_.x, nx_),
                     clamp_cell(box.min.y, lo_.y, ny_), clamp_cell(box.max.y, lo_.y, ny_)};
    }
    [[nodiscard]] std::size_t index(std::int64_t x, std::int64_t y) const {
        return static_cast<std::size_t>(y * nx_ + x);
    }

    Point2 lo_{};
    Point2 hi_{};
    double cell_ = 0;
    std::int64_t nx_ = 0;
    std::int64_t ny_ = 0;
    std::vector<std::vector<std::uint32_t>> cells_;
    std::vector<std::uint32_t> everywhere_;
    std::vector<std::uint32_t> stamp_;
    std::uint32_t round_ = 0;
};

}  // namespace cad
