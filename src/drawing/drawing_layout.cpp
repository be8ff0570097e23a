/*
 * Turns plain values into drawing geometry and text: scale labels, dimension frames, line pieces
 * cut around a box, label offsets, and the view under a point. The functions hold no shared state
 * and need no call order, as results depend on the arguments alone. Box cutting runs each segment
 * through one rectangle clipper, and picking a view measures every candidate by the bounds of its
 * edges. Non-finite input is mostly answered quietly, with an empty string, no view or an
 * unchanged offset, while the PDF scale check returns an error.
 */
#include "drawing/drawing_layout.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "cad_core/format.h"
#include "drawing/view_projected.h"

namespace cad {

using namespace sheet2d;

// std::hypot avoids the overflow that squaring large coordinates could cause.
double sheet2d::length(Point2 a) { return std::hypot(a.x, a.y); }

// The larger side of the ratio is the one printed: 2 gives "2:1" and 0.5 gives "1:2".
std::string format_scale_label(double scale) {
    if (scale >= 1) return fmt::format("{}:1", format_number(scale));
    return fmt::format("1:{}", format_number(1.0 / scale));
}

std::string format_trimmed_number(double x) {
    if (!std::isfinite(x)) return {};
    std::string s = format_fixed(x, 6);
    // Zeros are stripped only when there is a decimal point, so that 100 can't shrink to 1. With
    // six decimals, 2.500000 becomes 2.5 and 3.000000 becomes 3.
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
    }
    // A tiny negative value such as -0.0000001 rounds to -0.000000 and is trimmed to "-0", so the
    // sign is dropped here.
    if (s == "-0") s = "0";
    return s;
}

std::expected<void, CadError> check_pdf_scale(double scale) {
    // Both limits are allowed. NaN needs the explicit test because it compares false with either
    // limit.
    if (!std::isfinite(scale) || scale > 100 || scale < 0.01)
        return std::unexpected(CadError::other("PDF scale must be between 1:100 and 100:1"));
    return {};
}

// Code 0 measures along p1 to p2, 1 along x, and any other code along y. The dimension line passes
// through q. For code 1, p1 (0,0), p2 (10,0), q (5,8) and arrow length 3, the feet are (0,8) and
// (10,8) and the arrow bases (3,8) and (7,8).
LinearDimensionFrame linear_dimension_frame(std::uint8_t code, Point2 p1, Point2 p2, Point2 q, double arrow_length) {
    Point2 d{1, 0};
    if (code == 0) {
        const double len = length(p2 - p1);
        // Coinciding points have no direction, so d stays on the x axis instead of dividing by
        // zero.
        if (len >= 1e-12) d = (p2 - p1) * (1.0 / len);
    } else if (code != 1) {
        d = {0, 1};
    }
    const double r = arrow_length > 0 ? arrow_length : 0;
    const Point2 f1 = q + d * dot(p1 - q, d);
    const Point2 f2 = q + d * dot(p2 - q, d);
    const double span = dot(f2 - f1, d);
    // Arrows fit inside when the span holds three arrow lengths: with length 3, a span of 10 fits
    // and 8 does not.
    const bool inside = 3 * r <= std::abs(span) && std::abs(span) > 1e-12;
    const double e = inside ? 1 : -1;
    // m points from the first foot to the second even when p2 projects before p1, so the arrow
    // signs below hold in both cases.
    const Point2 m = span < 0 ? -d : d;
    const Point2 n = m * (e * r);
    // Leaves a gap of up to 3 units between the measured point and its extension line. At a
    // distance of 3 or less the line shrinks to nothing at the foot.
    auto extension_start = [](Point2 p, Point2 f) {
        const double g = length(f - p);
        if (g < 1e-12) return f;
        return p + (f - p) * (std::min(g, 3.0) / g);
    };
    LinearDimensionFrame frame;
    frame.extension_1_start = extension_start(p1, f1);
    frame.extension_1_end = f1;
    frame.extension_2_start = extension_start(p2, f2);
    frame.extension_2_end = f2;
    frame.dimension_start = f1;
    frame.dimension_end = f2;
    frame.arrow_1_base = f1 + n;
    frame.arrow_2_base = f2 - n;
    frame.arrow_1_direction = m * -e;
    frame.arrow_2_direction = m * e;
    // With outside arrows the line is lengthened to reach both arrow bases: a span from 0 to 8
    // with length 3 is drawn from -3 to 11.
    frame.line_start = inside ? f1 : f1 + n;
    frame.line_end = inside ? f2 : f2 - n;
    frame.text_anchor = midpoint(f1, f2);
    frame.arrows_inside = inside;
    return frame;
}

std::vector<Segment2> segment_outside_rect(Point2 p, Point2 q, Point2 lo, Point2 hi) {
    const double dx = q.x - p.x;
    const double dy = q.y - p.y;
    const double pairs[4][2] = {{-dx, p.x - lo.x}, {dx, hi.x - p.x}, {-dy, p.y - lo.y}, {dy, hi.y - p.y}};
    double t0 = 0;
    double t1 = 1;
    for (const auto& [u, v] : pairs) {
        // The segment runs parallel to this side: beyond it the whole segment survives, otherwise
        // the side sets no limit and the division is skipped.
        if (std::abs(u) < 1e-12) {
            if (v < 0) return {Segment2{p, q}};
            continue;
        }
        if (u < 0) t0 = std::max(t0, v / u);
        else t1 = std::min(t1, v / u);
    }
    // A miss, or a touch at a single point, keeps the segment in one piece.
    if (t0 >= t1) return {Segment2{p, q}};
    std::vector<Segment2> out;
    if (t0 > 1e-9) out.push_back({p, p + (q - p) * t0});
    if (t1 < 0.999999999) out.push_back({p + (q - p) * t1, q});
    return out;
}

std::vector<Segment2> segments_outside_box(std::span<const Segment2> segments, const SheetBox& box) {
    std::vector<Segment2> out;
    for (const auto& s : segments) {
        auto parts = segment_outside_rect(s.start, s.end, box.min, box.max);
        out.insert(out.end(), parts.begin(), parts.end());
    }
    return out;
}

// The pointer refers into the caller's views and lasts only as long as they do. The first match
// wins, and null means no match.
const DrawingView* find_view(std::span<const DrawingView> views, ViewId id) {
    for (const auto& v : views)
        if (v.id == id) return &v;
    return nullptr;
}

std::vector<Point2> finite_points(std::span<const Point2> points) {
    std::vector<Point2> out;
    out.reserve(points.size());
    for (const auto& p : points)
        if (std::isfinite(p.x) && std::isfinite(p.y)) out.push_back(p);
    return out;
}

std::optional<SheetBox> view_extents(const DrawingView& view) { return view_edge_bounds(view.edges); }

// Slides a label in fixed steps until its estimated rectangle leaves the box widened by a margin.
// The callback maps an offset to the label's lower-left corner. If no step clears the box, the
// original offset is returned.
double clear_text_offset(const SheetBox& box, double offset, std::size_t characters, double scale, Point2 normal,
                         const std::function<Point2(double)>& label_corner) {
    if (!std::isfinite(offset)) return offset;
    const SheetBox* extents = &box;
    // Text width is estimated from the character count: 10 characters at scale 1 take 16.25 by
    // 2.5, and half that at scale 2.
    const double w = static_cast<double>(characters) * 2.5 * 0.65 / scale;
    const double h = 2.5 / scale;
    const double m = 1 / scale;
    const Point2 lo{extents->min.x - m, extents->min.y - m};
    const Point2 hi{extents->max.x + m, extents->max.y + m};
    auto overlaps = [&](Point2 c) { return c.x < hi.x && c.x + w > lo.x && c.y < hi.y && c.y + h > lo.y; };
    const Point2 start = label_corner(offset);
    if (!overlaps(start)) return offset;
    // A label at least one margin inside the original box is left where it is; only one near or
    // across the border is moved.
    if (start.x >= lo.x + 2 * m && start.x + w <= hi.x - 2 * m && start.y >= lo.y + 2 * m &&
        start.y + h <= hi.y - 2 * m)
        return offset;
    double direction = 1;
    if (std::abs(offset) > 1e-12) {
        direction = offset < 0 ? -1 : 1;
    } else {
        // A zero offset has no sign to follow, so the label moves towards the side of the box
        // centre it already lies on, measured along the normal.
        const Point2 c0 = label_corner(0) + Point2{w / 2, h / 2};
        if (dot(c0 - midpoint(lo, hi), normal) < 0) direction = -1;
    }
    const Point2 size = hi - lo;
    const double travel = 0.9 / scale + w + length(size) + h;
    // The lower bound of travel / 2000 keeps the number of callback calls limited on very large
    // boxes.
    const double step = std::max(0.25 / scale, travel / 2000);
    // Counted in doubles: an enormous or undefined ratio must not wrap an integer.
    const double ratio = std::ceil(travel / step);
    const double steps = std::isnan(ratio) || ratio < 0 ? 2.0 : std::min(ratio + 2.0, 20000.0);
    const auto count = static_cast<int>(steps);
    for (int k = 1; k <= count; ++k) {
        const double candidate = offset + direction * step * k;
        if (!overlaps(label_corner(candidate))) return candidate;
    }
    return offset;
}

namespace {
bool same(const Point2& a, const Point2& b) { return a.x == b.x && a.y == b.y; }
}  // namespace

bool entities_equal(const DrawingEntity& a, const DrawingEntity& b) {
    // Equal indices guarantee that std::get below finds the same kind in b and can't throw.
    // Coordinates are then compared exactly, with no tolerance.
    if (a.index() != b.index()) return false;
    namespace de = drawing_entity;
    return std::visit(
        [&]<class E>(const E& x) {
            const E& y = std::get<E>(b);
            if constexpr (std::is_same_v<E, de::Line>) {
                return same(x.start, y.start) && same(x.end, y.end);
            } else if constexpr (std::is_same_v<E, de::Arc>) {
                return same(x.center, y.center) && x.radius == y.radius && x.start_angle == y.start_angle &&
                       x.end_angle == y.end_angle && x.clockwise == y.clockwise;
            } else if constexpr (std::is_same_v<E, de::Circle>) {
                return same(x.center, y.center) && x.radius == y.radius;
            } else if constexpr (std::is_same_v<E, de::Polyline>) {
                if (x.points.size() != y.points.size()) return false;
                for (std::size_t i = 0; i < x.points.size(); ++i)
                    if (!same(x.points[i], y.points[i])) return false;
                return x.closed == y.closed && x.fill == y.fill && x.loop_starts == y.loop_starts;
            } else {
                return same(x.position, y.position) && x.value == y.value && x.height == y.height &&
                       x.rotation == y.rotation && x.role == y.role;
            }
        },
        a);
}

std::optional<ViewId> view_at_point(std::span<const DrawingView> views, Point2 point) {
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) return std::nullopt;
    std::optional<ViewId> best;
    double best_area = 0;
    for (const auto& v : views) {
        const auto box = view_extents(v);
        if (!box) continue;
        if (!(box->min.x - 1 <= point.x && point.x <= box->max.x + 1 && box->min.y - 1 <= point.y &&
              point.y <= box->max.y + 1))
            continue;
        const double area = std::max(box->max.x - box->min.x, 0.0) * std::max(box->max.y - box->min.y, 0.0);
        // Where views overlap, the smallest box wins, so a small view within a larger one can be
        // picked. On equal areas the earlier view stays.
        if (!best || area < best_area) {
            best = v.id;
            best_area = area;
        }
    }
    return best;
}

// Zero counts are left out: 2 and 1 give "Deleted view A with its 2 dimensions and 1 annotation".
std::string describe_deleted_view(std::string_view name, std::uint64_t dimensions, std::uint64_t annotations) {
    std::vector<std::string> parts;
    if (dimensions != 0) parts.push_back(fmt::format("{} dimension{}", dimensions, dimensions == 1 ? "" : "s"));
    if (annotations != 0) parts.push_back(fmt::format("{} annotation{}", annotations, annotations == 1 ? "" : "s"));
    if (parts.empty()) return fmt::format("Deleted view {}", name);
    return fmt::format("Deleted view {} with its {}", name, fmt::join(parts, " and "));
}

CadError iso_fit_no_measured_value() { return CadError::other("ISO fit: the dimension has no measured value"); }

}  // namespace cad
