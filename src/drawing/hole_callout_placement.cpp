#include "drawing/hole_callout_placement.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "drawing/drawing_layout.h"

namespace cad {

namespace {

constexpr double kHalfRoot2 = 0.7071067811865476;
// Paper millimetres.
constexpr double kCharHeight = 2.5;
constexpr double kTextMargin = 0.5;
constexpr double kCalloutClearance = 3.0;
constexpr int kFirstDistance = 6;
constexpr int kLastDistance = 90;
constexpr double kDiagonalOvershoot = 5.0;
// How many 1 mm steps a callout that fell back to the diagonal may go on past other callouts.
constexpr int kDiagonalCrowdSteps = 2000;

constexpr int kSlotHalvings = 48;
constexpr double kParallel = 1e-12;

constexpr Point2 kDirections[] = {{kHalfRoot2, kHalfRoot2}, {1.0, 0.0}, {kHalfRoot2, -kHalfRoot2}};

// Narrows [t0, t1] by one axis of the closed slab [lo, hi]; false when the segment misses it.
bool clip_axis(double p, double d, double lo, double hi, double& t0, double& t1) {
    if (std::abs(d) < kParallel) return p >= lo && p <= hi;
    double enter = (lo - p) / d;
    double leave = (hi - p) / d;
    if (d < 0) std::swap(enter, leave);
    t0 = std::max(t0, enter);
    t1 = std::min(t1, leave);
    return true;
}

}  // namespace

bool segment_meets_box(Point2 p0, Point2 p1, const SheetBox& box) {
    double t0 = 0;
    double t1 = 1;
    if (!clip_axis(p0.x, p1.x - p0.x, box.min.x, box.max.x, t0, t1)) return false;
    if (!clip_axis(p0.y, p1.y - p0.y, box.min.y, box.max.y, t0, t1)) return false;
    return t0 <= t1;
}

bool boxes_overlap(const SheetBox& a, const SheetBox& b) {
    return a.min.x < b.max.x && a.max.x > b.min.x && a.max.y > b.min.y && a.min.y < b.max.y;
}

namespace {

bool polyline_meets_box(std::span<const Point2> points, const SheetBox& box) {
    for (std::size_t i = 1; i < points.size(); ++i)
        if (segment_meets_box(points[i - 1], points[i], box)) return true;
    return false;
}

bool edges_meet_box(std::span<const ViewEdge> edges, const SheetBox& box) {
    return std::any_of(edges.begin(), edges.end(),
                       [&](const ViewEdge& edge) { return polyline_meets_box(edge.points, box); });
}

SheetBox grown(const SheetBox& box, double by) {
    return {{box.min.x - by, box.min.y - by}, {box.max.x + by, box.max.y + by}};
}

Point2 along(Point2 from, double t, Point2 u) { return {from.x + t * u.x, from.y + t * u.y}; }

bool is_clear(Point2 anchor, Point2 position, const SheetBox& box, std::span<const ViewEdge> own_edges,
              std::span<const SheetBox> other_views, std::span<const SheetBox> placed_text_boxes,
              std::span<const SheetSegment> placed_leaders, double clearance) {
    if (edges_meet_box(own_edges, box)) return false;
    // Neither the text nor its leader crosses another view.
    for (const SheetBox& view : other_views)
        if (boxes_overlap(view, box) || segment_meets_box(anchor, position, view)) return false;
    for (const SheetBox& text : placed_text_boxes) {
        if (boxes_overlap(grown(text, clearance), box)) return false;
        if (segment_meets_box(anchor, position, text)) return false;
    }
    for (const SheetSegment& leader : placed_leaders)
        if (segment_meets_box(leader.a, leader.b, box)) return false;
    return true;
}

std::vector<SheetBox> other_view_bounds(std::span<const DrawingView> sheet_views, ViewId own) {
    std::vector<SheetBox> boxes;
    for (const DrawingView& view : sheet_views) {
        if (view.id == own) continue;
        if (std::optional<SheetBox> box = view_extents(view)) boxes.push_back(*box);
    }
    return boxes;
}

}  // namespace

double hole_exit_distance(const HoleCalloutCandidate& hole, Point2 u) {
    const double half = hole.slot_half_length;
    if (!hole.is_slot || !std::isfinite(half) || half < 0) return hole.radius;
    const Point2 axis = hole.slot_axis;
    double lo = 0;
    double hi = hole.radius + half;
    for (int i = 0; i < kSlotHalvings; ++i) {
        const double mid = (lo + hi) / 2;
        const Point2 p{mid * u.x, mid * u.y};
        const double c = std::clamp(p.x * axis.x + p.y * axis.y, -half, half);
        if (std::hypot(p.x - c * axis.x, p.y - c * axis.y) >= hole.radius) {
            hi = mid;
        } else {
            lo = mid;
        }
    }
    return hi;
}

namespace {

// The edges of a view with their boxes, so that a walk along the diagonal tests the segments of
// only the edges whose box meets its text box: a view of a few hundred holes has a few hundred
// circles, and each of its callouts takes many steps. The boxes are grown by a hair so that no
// segment the full test finds is skipped for rounding; an edge with a point that is not finite
// has no box and is always tested.
class BoxedEdges {
public:
    explicit BoxedEdges(std::span<const ViewEdge> edges) : edges_(edges) {
        boxes_.reserve(edges.size());
        for (const ViewEdge& edge : edges) {
            SheetBox box{{INFINITY, INFINITY}, {-INFINITY, -INFINITY}};
            bool finite = true;
            for (const Point2& p : edge.points) {
                if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
                    finite = false;
                    continue;
                }
                box = {{std::min(box.min.x, p.x), std::min(box.min.y, p.y)},
                       {std::max(box.max.x, p.x), std::max(box.max.y, p.y)}};
                far_corner_ = far_corner_ ? Point2{std::max(far_corner_->x, p.x), std::max(far_corner_->y, p.y)} : p;
            }
            if (!finite) box = {{-INFINITY, -INFINITY}, {INFINITY, INFINITY}};
            const double hair =
                1e-9 *
                (1 + std::max({std::abs(box.min.x), std::abs(box.min.y), std::abs(box.max.x), std::abs(box.max.y)}));
            boxes_.push_back(std::isfinite(hair) ? grown(box, hair) : box);
        }
    }

    // The largest x and y of the finite points; nothing without one.
    const std::optional<Point2>& far_corner() const { return far_corner_; }

    bool meet(const SheetBox& box) const {
        for (std::size_t e = 0; e < edges_.size(); ++e) {
            const SheetBox& b = boxes_[e];
            if (b.max.x < box.min.x || b.min.x > box.max.x || b.max.y < box.min.y || b.min.y > box.max.y) continue;
            if (polyline_meets_box(edges_[e].points, box)) return true;
        }
        return false;
    }

private:
    std::span<const ViewEdge> edges_;
    std::vector<SheetBox> boxes_;
    std::optional<Point2> far_corner_;
};

}  // namespace

CalloutLeader place_hole_callout_on_diagonal(std::span<const ViewEdge> edges, Point2 center, double t,
                                             std::string_view text, double sheet_scale) {
    const double s = sheet_scale;
    const double width = estimate_text_width(s, text, kCharHeight);
    const Point2 diagonal{kHalfRoot2, kHalfRoot2};
    const Point2 anchor = along(center, t, diagonal);

    const BoxedEdges boxed(edges);
    const std::optional<Point2>& far_corner = boxed.far_corner();
    if (!far_corner) return {anchor, along(anchor, kFirstDistance / s, diagonal)};

    // Along the diagonal, the farther of the view's right and top sides is not worth passing.
    const double to_right = (far_corner->x - center.x) / kHalfRoot2;
    const double to_top = (far_corner->y - center.y) / kHalfRoot2;
    const double limit = std::fmax(std::fmin(to_right, to_top), t) + kDiagonalOvershoot / s;
    // A centre at infinity has no line to walk along.
    if (!std::isfinite(limit)) return {anchor, along(anchor, kFirstDistance / s, diagonal)};

    double reach = t + kFirstDistance / s;
    for (int k = 0; reach < limit; reach = t + (kFirstDistance + ++k) / s) {
        const Point2 corner = along(center, reach, diagonal);
        const SheetBox box{{corner.x - kTextMargin / s, corner.y - kTextMargin / s},
                           {corner.x + width + kTextMargin / s, corner.y + kCharHeight / s + kTextMargin / s}};
        if (!boxed.meet(box)) break;
    }
    return {anchor, along(center, std::fmin(reach, limit), diagonal)};
}

void place_callouts_clear_of_geometry(std::span<const HoleCalloutCandidate> candidates,
                                      std::span<const DrawingView* const> candidate_views,
                                      std::span<const DrawingView> sheet_views,
                                      std::vector<SheetBox>& placed_text_boxes,
                                      std::vector<SheetSegment>& placed_leaders, double sheet_scale,
                                      std::vector<DrawingAnnotation>& out) {
    const double s = sheet_scale;
    for (const HoleCalloutCandidate& hole : candidates) {
        const DrawingView& view = *candidate_views[hole.view_index];
        const std::vector<SheetBox> other_views = other_view_bounds(sheet_views, view.id);
        const double width = hole.text_size.x;
        const double height = hole.text_size.y;

        std::optional<CalloutLeader> chosen;
        for (int k = 0; !chosen && kFirstDistance + k <= kLastDistance; ++k) {
            // Counted in whole steps so that the last distance is exactly 90/s.
            const double d = (kFirstDistance + k) / s;
            for (const Point2& u : kDirections) {
                const Point2 anchor = along(hole.center, hole_exit_distance(hole, u), u);
                const Point2 q = along(anchor, d, u);
                const SheetBox box{{q.x - kTextMargin / s, q.y - kTextMargin / s},
                                   {q.x + width + kTextMargin / s, q.y + height + kTextMargin / s}};
                if (is_clear(anchor, q, box, view.edges, other_views, placed_text_boxes, placed_leaders,
                             kCalloutClearance / s)) {
                    chosen = CalloutLeader{anchor, q};
                    break;
                }
            }
        }
        if (!chosen) {
            const double t = hole_exit_distance(hole, kDirections[0]);
            chosen = place_hole_callout_on_diagonal(view.edges, hole.center, t, hole.source.callout_text, s);
            // Its own view's edges may be under it there, but never another callout: on along the
            // diagonal until it clears every callout and leader placed before it.
            const auto crowded = [&](Point2 q) {
                const SheetBox box{{q.x - kTextMargin / s, q.y - kTextMargin / s},
                                   {q.x + width + kTextMargin / s, q.y + height + kTextMargin / s}};
                return !is_clear(chosen->anchor, q, box, {}, {}, placed_text_boxes, placed_leaders,
                                 kCalloutClearance / s);
            };
            for (int k = 0; k < kDiagonalCrowdSteps && crowded(chosen->position); ++k)
                chosen->position = along(chosen->position, 1 / s, kDirections[0]);
        }

        const Point2 a = chosen->anchor;
        const Point2 q = chosen->position;
        placed_text_boxes.push_back({q, {q.x + width, q.y + height}});
        placed_leaders.push_back({a, q});
        out.emplace_back(drawing_annotation::HoleCallout{
            .position = {q.x, q.y},
            .anchor = {a.x, a.y},
            .feature = hole.source.feature,
            .callout_text = hole.source.callout_text,
        });
    }
}

}  // namespace cad
