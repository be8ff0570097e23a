/*
 * Covers the arithmetic of patterns: it hands out instance numbers past the skipped ones, lays out
 * fill positions, orders sketch points and works with reflections. The functions share no state;
 * progress between calls lives in a counter the caller owns. A fill layout first checks its input,
 * makes the axes unit and turns them, then tests the instance count against the cap before
 * emitting the points concerned, starting with offset zero.
 */
#include "features/pattern_layout.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "features/eval_utils.h"
#include "sketch/sort_orders.h"

namespace cad {

namespace {

// The counts fill layouts take from floor and ceiling are clamped to this (the u32 range).
constexpr double kCountClamp = 4294967295.0;

// x, then y. Equal coordinates (-0 and +0 among them) go on to y; NaNs take their place in the
// IEEE total order rather than comparing "unordered" by y, which would be no strict weak order.
bool xy_less(const Vec2& a, const Vec2& b) {
    const auto less = [](double u, double v) { return sketch::total_order_less(u == 0 ? 0.0 : u, v == 0 ? 0.0 : v); };
    // Both directions are tried instead of testing for equality, because a NaN is unequal even to
    // itself; two identical NaN x values have to fall through to y.
    if (less(a[0], b[0])) return true;
    if (less(b[0], a[0])) return false;
    return less(a[1], b[1]);
}

// Converting a double outside the u32 range is undefined, so both ends are caught first. The
// negated test also turns NaN into 0. A region of width -5e-8, still within tolerance, floors to
// -1 and becomes 0, leaving one column.
std::uint32_t clamped_count(double value) {
    if (!(value > 0)) return 0;
    return static_cast<std::uint32_t>(std::min(value, kCountClamp));
}

}  // namespace

// ---- instance numbering --------------------------------------------------------------------

bool is_skipped(std::span<const std::uint32_t> skipped, std::uint32_t i) {
    return std::find(skipped.begin(), skipped.end(), i) != skipped.end();
}

std::expected<void, CadError> pattern_skip_check(const FeatureNode& node, std::string_view kind,
                                                 std::span<const std::uint32_t> skipped) {
    if (is_skipped(skipped, 0)) {
        return fail(node, fmt::format("{} pattern cannot skip instance 0: it is the seed feature itself", kind));
    }
    return {};
}

// The counter moves on before the skip test, so no number is looked at twice. With next 1, end 5
// and 2 and 3 skipped, the calls give 1, 4 and then none.
std::optional<std::uint32_t> next_unskipped_instance(InstanceCounter& counter, std::span<const std::uint32_t> skipped) {
    while (counter.next < counter.end) {
        const std::uint32_t i = counter.next++;
        if (!is_skipped(skipped, i)) return i;
    }
    return std::nullopt;
}

// ---- placements ----------------------------------------------------------------------------

std::string too_many_instances(std::string_view kind, double count) {
    return fmt::format("{} pattern would place {} instances; at most {} are allowed", kind,
                       static_cast<unsigned long long>(count), kMaxPatternInstances);
}

std::expected<std::vector<Vec3>, std::string> fill_pattern_layout(const Vec3& origin, const Vec3& x_axis,
                                                                  const Vec3& y_axis, double width, double height,
                                                                  double spacing, double margin,
                                                                  FillPatternLayout layout, double stagger_angle) {
    const auto finite3 = [](const Vec3& v) {
        return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
    };
    // The conditions are stated positively and negated as a whole, so a NaN fails too. The origin
    // is only checked: the results are offsets and do not contain it.
    if (!(std::isfinite(width) && std::isfinite(height) && std::isfinite(spacing) && std::isfinite(margin) &&
          std::isfinite(stagger_angle) && finite3(origin) && finite3(x_axis) && finite3(y_axis) && spacing > 0 &&
          margin >= 0 && width >= 0 && height >= 0)) {
        return std::unexpected("fill pattern has invalid region, margin, or spacing");
    }
    // A vector that cannot be made unit counts as zero.
    const auto unit = [&](const Vec3& v) -> Vec3 {
        const double n = norm(v);
        // Finite components can still give an infinite norm, and a tiny norm an infinite
        // reciprocal; both end up as the zero vector refused below.
        if (!(n > 0 && std::isfinite(n))) return {0, 0, 0};
        const Vec3 u = v * (1.0 / n);
        return finite3(u) ? u : Vec3{0, 0, 0};
    };
    const Vec3 xh = unit(x_axis);
    const Vec3 yh = unit(y_axis);
    if (dot(xh, xh) < 1e-7 || dot(yh, yh) < 1e-7) return std::unexpected("fill pattern axes must be non-zero");
    const double w = width - 2 * margin;
    const double h = height - 2 * margin;
    // The tolerance lets a margin of exactly half the region through despite rounding: width 10
    // with margin 5 leaves one column.
    if (w < -1e-7 || h < -1e-7) return std::unexpected("fill pattern margin exceeds the region");

    const double c = std::cos(stagger_angle);
    const double s = std::sin(stagger_angle);
    const Vec3 u = c * xh + s * yh;
    const Vec3 v = c * yh - s * xh;
    const double d = spacing;
    const std::string too_many =
        fmt::format("fill pattern would place more than {} instances; increase the spacing or shrink the region",
                    kMaxPatternInstances);
    const double cap = static_cast<double>(kMaxPatternInstances);

    std::vector<Vec3> out;
    switch (layout) {
        case FillPatternLayout::Square: {
            const std::uint32_t nx = clamped_count(std::floor(w / d));
            const std::uint32_t ny = clamped_count(std::floor(h / d));
            // Computed in double because the product of two u32 counts can overflow. Passing it
            // also keeps nx far below the u32 maximum, where i <= nx would never turn false. A 50
            // by 20 region at spacing 10 gives 6 * 3 = 18.
            if ((static_cast<double>(nx) + 1) * (static_cast<double>(ny) + 1) > cap) return std::unexpected(too_many);
            for (std::uint32_t j = 0; j <= ny; ++j) {
                for (std::uint32_t i = 0; i <= nx; ++i) out.push_back((i * d) * u + (j * d) * v);
            }
            break;
        }
        case FillPatternLayout::Hex: {
            // Rows lie d * sqrt(3) / 2 apart, so with odd rows shifted by d / 2 every nearest
            // neighbour is d away.
            const double p = d * 1.7320508075688772 * 0.5;
            const std::uint32_t ny = clamped_count(std::floor(h / p));
            const std::uint32_t across = clamped_count(std::floor(w / d));
            // For w 50 and d 10, across is 5: an unshifted row holds 6 points, a shifted one 5,
            // since 5 * 10 + 5 passes 50. At w 57 both hold 6.
            const auto row_length = [&](double shift) -> double {
                return static_cast<double>(across) + (across * d + shift <= w + 1e-7 ? 1 : 0);
            };
            const double rows = static_cast<double>(ny) + 1;
            const double odd_rows = std::floor(rows / 2);
            if ((rows - odd_rows) * row_length(0) + odd_rows * row_length(d / 2) > cap) {
                return std::unexpected(too_many);
            }
            for (std::uint32_t j = 0; j <= ny; ++j) {
                const double shift = j % 2 == 1 ? d / 2 : 0;
                const auto count = static_cast<std::uint32_t>(row_length(shift));
                for (std::uint32_t i = 0; i < count; ++i) out.push_back((i * d + shift) * u + (j * p) * v);
            }
            break;
        }
        case FillPatternLayout::Circular: {
            out.push_back({0, 0, 0});
            const double r_max = std::min(w, h) / 2 + 1e-7;
            for (std::uint64_t k = 1;; ++k) {
                const double r = static_cast<double>(k) * d;
                if (!(r <= r_max)) break;
                // Rounding up keeps the arc between neighbours at most d: ring 1 gets 7 points,
                // ring 2 gets 13. The centre point is already in out, so the cap test counts it.
                const double n = std::max(std::ceil(2 * std::numbers::pi * r / d), 1.0);
                if (static_cast<double>(out.size()) + n > cap) return std::unexpected(too_many);
                const auto ring = static_cast<std::uint32_t>(n);
                for (std::uint32_t i = 0; i < ring; ++i) {
                    const double theta = 2 * std::numbers::pi * i / ring;
                    out.push_back((r * std::cos(theta)) * u + (r * std::sin(theta)) * v);
                }
            }
            break;
        }
    }
    return out;
}

void sort_points_xy(std::vector<Vec2>& points) { std::stable_sort(points.begin(), points.end(), xy_less); }

// Only the upper left 3 by 3 part counts, so translation has no effect. A zero or NaN determinant
// gives false.
bool matrix_mirrors(const Matrix4& m) {
    const double det = m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
                       m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
                       m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
    return det < 0;
}

Matrix4 plane_reflection(RefPlane plane) {
    // Starts as the identity; entries 0, 5 and 10 are the x, y and z places on the diagonal.
    Matrix4 m;
    switch (plane) {
        case RefPlane::XY: m.m[10] = -1; break;
        case RefPlane::YZ: m.m[0] = -1; break;
        case RefPlane::XZ: m.m[5] = -1; break;
    }
    return m;
}

}  // namespace cad
