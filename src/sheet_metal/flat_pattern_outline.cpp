/*
 * Works on plain 2D point lists: joins sampled segments into loops, turns contours into checked
 * polygons, places bend and miter segments on edges and decides how each contour is drawn. Nothing
 * is kept between calls; each function works from its arguments and the tolerances below.
 * Classification is the longest path: it boxes each contour once, then tries a cut-out match, then
 * a round hole, and falls back to a polyline. Both matches rest on same_loop, which compares point
 * by point, so a contour has to keep the point count and cyclic order of its reference to be
 * recognised.
 */
#include "sheet_metal/flat_pattern_outline.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "cad_core/vec_checks.h"

namespace cad {

namespace {

constexpr double kChainTolerance = 1e-7;
constexpr double kJogSpanTolerance = 1e-7;
constexpr double kMiterMinLength = 1e-9;
constexpr double kCutoutMatchTolerance = 1e-6;
// Compared for equality with a contour's point count, so a circle sampled with any other number of
// points is drawn as a polyline.
constexpr std::size_t kCirclePointCount = 64;

// Whether `reference` is `flat` up to a rotation and a reversal: every position of `flat` near
// the reference's first point is tried as a start, the forward walk before the backward one.
// Both lists have the same length.
bool same_loop(const std::vector<Vec2>& flat, const std::vector<Vec2>& reference, double tolerance) {
    const std::size_t n = flat.size();
    // Two empty lists do not match; the test also guards reference[0] and the modulo by n below.
    if (n == 0 || reference.size() != n) return false;
    for (std::size_t k = 0; k < n; ++k) {
        if (!(distance(flat[k], reference[0]) <= tolerance)) continue;
        bool forward = true;
        // With n = 4 and k = 1 this compares reference points 0, 1, 2, 3 with flat points 1, 2, 3,
        // 0.
        for (std::size_t i = 0; i < n && forward; ++i) forward = distance(reference[i], flat[(k + i) % n]) <= tolerance;
        if (forward) return true;
        // With n = 4 and k = 1 the backward walk visits flat points 1, 0, 3, 2; adding n before
        // subtracting i keeps the unsigned index from wrapping below zero.
        bool backward = true;
        for (std::size_t i = 0; i < n && backward; ++i)
            backward = distance(reference[i], flat[(n + k - i) % n]) <= tolerance;
        // A failed start does not settle the answer: when several points lie within tolerance of
        // reference[0], a later k may still line up.
        if (backward) return true;
    }
    return false;
}

bool contains(const std::vector<std::size_t>& list, std::size_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Projects p onto the line through a and b and clamps the parameter to the segment. For a = (0,0),
// b = (10,0), p = (13,4), t is 1.3 clamped to 1, so the distance is 5, measured to b.
double point_segment_distance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const double len2 = dot(ab, ab);
    // Repeated points give a segment of length zero, which would otherwise divide by zero.
    if (!(len2 > 0)) return distance(p, a);
    const double t = std::clamp(dot(p - a, ab) / len2, 0.0, 1.0);
    return distance(p, a + ab * t);
}

// Whether every segment of the contour, taken as a closed loop, stays farther than `limit` from
// `center`; a one-point contour is its point.
bool stays_away(const std::vector<Vec2>& points, Vec2 center, double limit) {
    const std::size_t n = points.size();
    if (n == 1) return distance(points[0], center) > limit;
    // An empty contour skips the loop and counts as away. The negated comparison makes a NaN
    // distance count as too close, so doubtful geometry prevents a circle.
    for (std::size_t i = 0; i < n; ++i)
        if (!(point_segment_distance(center, points[i], points[(i + 1) % n]) > limit)) return false;
    return true;
}

// The bounds of a contour, so that contours far from a hole are passed over without walking
// their segments. A contour with a coordinate that is not finite has no usable bounds.
struct ContourBounds {
    Vec2 low{};
    Vec2 high{};
    bool usable = false;
};

ContourBounds contour_bounds(const std::vector<Vec2>& points) {
    ContourBounds bounds;
    if (points.empty() || !std::ranges::all_of(points, [](const Vec2& p) { return finite(p); })) return bounds;
    // Starts from a real point, so that the default (0,0) never stretches the box.
    bounds.low = bounds.high = points[0];
    for (const Vec2& p : points)
        for (int axis = 0; axis < 2; ++axis) {
            bounds.low[axis] = std::min(bounds.low[axis], p[axis]);
            bounds.high[axis] = std::max(bounds.high[axis], p[axis]);
        }
    bounds.usable = true;
    return bounds;
}

// True is conclusive, since no point of the contour is nearer than its box. False only means the
// box cannot decide, and round_hole then walks the segments with stays_away.
bool bounds_farther_than(const ContourBounds& bounds, Vec2 center, double limit) {
    if (!bounds.usable) return false;
    // The gap to the box along one axis, 0 when the centre lies within its range: for a box from 0
    // to 10 and a centre at 13, max(-13, 0, 3) = 3.
    const double dx = std::max({bounds.low[0] - center[0], 0.0, center[0] - bounds.high[0]});
    const double dy = std::max({bounds.low[1] - center[1], 0.0, center[1] - bounds.high[1]});
    return std::hypot(dx, dy) > limit;
}

// Rounding error grows with the size of the coordinates, so the tolerance does too, from a floor
// of 1e-6: a centre at (1000, 200) gives 1e-9 + 1e-6 = 1.001e-6.
double circle_tolerance(const ViewCircleRecord& circle) {
    return std::max(std::abs(circle.center[0]), std::abs(circle.center[1])) * 1e-12 + 1e-6;
}

bool is_circle_contour(const FlatContour& contour) {
    return contour.closed && contour.points.size() == kCirclePointCount;
}

// Records are tried in order and the first match wins. The result leaves `points` empty; the
// caller finds the cut-out again through the carried words.
std::optional<ClassifiedContour> known_cutout(const FlatContour& contour,
                                              const std::vector<ReferenceContour>& references,
                                              const std::vector<ViewCutoutRecord>& cutouts,
                                              const std::vector<std::size_t>& matchable) {
    if (!contour.closed) return std::nullopt;
    for (const ViewCutoutRecord& record : cutouts) {
        // `matchable` holds reference indices, not positions in `cutouts`. The range test has to
        // come before the reference is indexed.
        if (!contains(matchable, record.reference_index) || record.reference_index >= references.size()) continue;
        const ReferenceContour& reference = references[record.reference_index];
        if (reference.points.size() != contour.points.size()) continue;
        if (!same_loop(contour.points, reference.points, kCutoutMatchTolerance)) continue;
        ClassifiedContour result;
        result.kind = ViewContourKind::Cutout;
        result.words = record.words;
        result.value = record.value;
        result.payload = record.payload;
        return result;
    }
    return std::nullopt;
}

// Tries each circle record against one contour. A record has to pass every test below; failing one
// moves on to the next record, and when none is left the contour becomes a polyline.
std::optional<ClassifiedContour> round_hole(std::size_t index, const std::vector<FlatContour>& contours,
                                            const std::vector<ContourBounds>& bounds,
                                            const std::vector<ReferenceContour>& references,
                                            const std::vector<ViewCircleRecord>& circles,
                                            const std::vector<std::size_t>& matchable,
                                            const std::vector<std::vector<std::size_t>>& excluded) {
    const FlatContour& contour = contours[index];
    if (!is_circle_contour(contour)) return std::nullopt;
    for (const ViewCircleRecord& record : circles) {
        if (!finite(record.center) || !std::isfinite(record.radius)) continue;
        const double t = circle_tolerance(record);
        // Also refuses zero and negative radii. On a circle no larger than the tolerance, the
        // point tests could not tell its rim from its centre.
        if (!(record.radius > t)) continue;
        if (!contains(matchable, record.reference_index)) continue;
        // flat_pattern_view_geometry passes the cut groups here. The loops of a group are combined
        // even-odd, so one member's circle need not be the edge that is really cut.
        if (std::any_of(excluded.begin(), excluded.end(),
                        [&](const std::vector<std::size_t>& list) { return contains(list, record.reference_index); }))
            continue;
        // A contour that matches has its first point within t of a reference point, which lies
        // within t of the circle: this rejects the other holes of a plate before any loop walk.
        if (std::abs(distance(contour.points[0], record.center) - record.radius) > 2 * t) continue;
        if (record.reference_index >= references.size()) continue;
        const ReferenceContour& reference = references[record.reference_index];
        if (!reference.closed || reference.points.size() != kCirclePointCount) continue;
        // Sixty-four points alone do not make a circle; each one has to lie on the circle the
        // record claims, because that circle is what gets drawn.
        const bool on_circle = std::all_of(reference.points.begin(), reference.points.end(), [&](Vec2 p) {
            return std::abs(distance(p, record.center) - record.radius) <= t;
        });
        if (!on_circle) continue;
        if (!same_loop(contour.points, reference.points, t)) continue;

        // A duplicate of the hole, or anything reaching into its rim, would be hidden behind a
        // drawn circle: only a circle that stands alone is drawn as one.
        const auto matching = std::count_if(contours.begin(), contours.end(), [&](const FlatContour& other) {
            return is_circle_contour(other) &&
                   std::abs(distance(other.points[0], record.center) - record.radius) <= 2 * t &&
                   same_loop(other.points, reference.points, t);
        });
        if (matching != 1) continue;
        // Measured from the centre, so a contour inside the hole fails as well as one crossing the
        // rim, while an outline running around it at a distance passes. With radius 5 and t near
        // 1e-6, others must stay beyond about 5.00001.
        const double clearance = record.radius + 10 * t;
        bool apart = true;
        for (std::size_t j = 0; j < contours.size() && apart; ++j)
            if (j != index)
                apart = bounds_farther_than(bounds[j], record.center, clearance) ||
                        stays_away(contours[j].points, record.center, clearance);
        if (!apart) continue;
        // Looks at all records, even those that are not matchable. Another record must either
        // describe the same circle or lie fully outside: radii 5 and 3 need centres more than 8 +
        // 10t apart, so a concentric circle of another radius rules this one out.
        const bool circles_agree = std::all_of(circles.begin(), circles.end(), [&](const ViewCircleRecord& other) {
            const double gap = distance(other.center, record.center);
            const bool same = gap <= t && std::abs(other.radius - record.radius) <= t;
            return same || gap > record.radius + other.radius + 10 * t;
        });
        if (!circles_agree) continue;

        // Centre and radius are the record's own values, not fitted to the points, so the drawn
        // circle carries no sampling error.
        ClassifiedContour result;
        result.kind = ViewContourKind::Circle;
        result.center = record.center;
        result.radius = record.radius;
        return result;
    }
    return std::nullopt;
}

}  // namespace

std::expected<std::vector<ClosedPointLoop>, CadError> chain_outline_points(
    const std::vector<std::vector<CurveSeg>>& outlines, const OutlineSegmentSampler& sample) {
    std::vector<ClosedPointLoop> loops;
    loops.reserve(outlines.size());
    for (const std::vector<CurveSeg>& outline : outlines) {
        std::vector<Vec2> points;
        for (const CurveSeg& segment : outline) {
            auto sampled = sample(segment);
            if (!sampled) return std::unexpected(std::move(sampled.error()));
            auto first = sampled->begin();
            // Only the later copy of a shared joint goes. A wider gap is not an error: both points
            // stay and the loop runs straight between them. An empty sample adds nothing.
            if (!points.empty() && !sampled->empty() && distance(sampled->front(), points.back()) <= kChainTolerance)
                ++first;
            points.insert(points.end(), first, sampled->end());
        }
        // A triangle sampled as three two-point segments has 6 points, 4 once the joints are
        // merged and 3 after this step. The size test keeps a lone point from being compared with
        // itself and removed.
        if (points.size() > 1 && distance(points.front(), points.back()) <= kChainTolerance) points.pop_back();
        if (points.size() < 3)
            return std::unexpected(CadError::other("flat pattern outline needs at least three points"));
        loops.push_back(ClosedPointLoop{std::move(points), true});
    }
    return loops;
}

std::expected<std::vector<Polygon>, CadError> validate_flat_contours(const std::vector<FlatContour>& contours) {
    std::vector<Polygon> polygons;
    polygons.reserve(contours.size());
    for (const FlatContour& contour : contours) {
        if (!contour.closed || contour.points.size() < 3 ||
            !std::ranges::all_of(contour.points, [](const Vec2& p) { return finite(p); }))
            return std::unexpected(CadError::other("flat pattern requires finite closed contours"));
        // The contour does not repeat its first point, but the polygon ring does, hence
        // close_ring.
        Polygon polygon = polygon_from_ring(close_ring(contour.points));
        if (auto reason = polygon_invalid_reason(polygon))
            return std::unexpected(CadError::other("invalid flat-pattern contour: " + *reason));
        // Polygon i belongs to contour i; flat_pattern_material relies on this when it looks
        // polygons up by loop index.
        polygons.push_back(std::move(polygon));
    }
    return polygons;
}

std::expected<std::vector<JogBendLine>, CadError> clip_jog_bend_line(const JogBendLineRequest& request) {
    const std::size_t count = std::min(request.offsets.size(), request.kinds.size());
    const std::vector<Vec2>& outline = request.base_outline;
    const Vec2 L = request.line_dir;
    std::vector<JogBendLine> lines;
    lines.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        const Vec2 T = request.base + request.offsets[k] * request.step;
        bool crossed = false;
        double smallest = 0;
        double largest = 0;
        for (std::size_t i = 0; i < outline.size(); ++i) {
            const Vec2 H = outline[i];
            const Vec2 G = outline[(i + 1) % outline.size()];
            // f0 and f1 are the signed distances of the edge's ends from the bend line, positive
            // on its left; opposite signs mean the edge crosses it.
            const double f0 = L[0] * (H[1] - T[1]) - L[1] * (H[0] - T[0]);
            const double f1 = L[0] * (G[1] - T[1]) - L[1] * (G[0] - T[0]);
            // An end exactly on the line still counts as a crossing. Edges parallel to the line
            // are skipped, which avoids dividing by zero; if one lies on the line, its neighbours
            // supply its end points.
            if ((f0 > 0 && f1 > 0) || (f0 < 0 && f1 < 0) || std::abs(f0 - f1) < 1e-15) continue;
            // With L = (1,0), T = (0,4), H = (0,0) and G = (0,10), f0 = -4 and f1 = 6, so the
            // fraction is 0.4 and X = (0,4).
            const Vec2 X = H + (f0 / (f0 - f1)) * (G - H);
            // Position along the line measured from T, negative when the crossing lies behind it.
            // It is a length only because L is a unit vector.
            const double s = dot(X - T, L);
            if (!crossed) {
                smallest = largest = s;
                crossed = true;
            } else {
                smallest = std::min(smallest, s);
                largest = std::max(largest, s);
            }
        }
        if (!crossed || !(largest - smallest > kJogSpanTolerance))
            return std::unexpected(
                CadError::other("flat pattern: the jog's bend line does not cross the base outline"));
        // One segment joins the outermost crossings, so on a concave outline it also spans any
        // notch between them.
        lines.push_back(JogBendLine{T + smallest * L, T + largest * L, request.value, request.kinds[k]});
    }
    return lines;
}

std::expected<std::vector<FlatSegment>, CadError> miter_cut_segment(const std::vector<MiterCutRecord>& records,
                                                                    const MiterEdgeMapping& map_edge) {
    std::vector<FlatSegment> segments;
    segments.reserve(records.size());
    for (const MiterCutRecord& record : records) {
        const std::optional<FlatSegment> edge = map_edge(record.edge_key, record.point, record.width);
        if (!edge) return std::unexpected(CadError::other("flat pattern miter edge is unresolved"));
        const Vec2 C = edge->start;
        const Vec2 D = edge->end;
        const double len = distance(C, D);
        // Has to come before the division by len below.
        if (!(len > kMiterMinLength) || !std::isfinite(len)) {
            segments.push_back(*edge);
            continue;
        }
        const Vec2 E{(D[0] - C[0]) / len, (D[1] - C[1]) / len};
        const double s = dot(record.point - C, E);
        // A negative width counts as 0, and the half width is capped at half the edge. With length
        // 10, width 30 and s = 3, h is 5 and the piece runs from 0 to 8, not over the whole edge.
        const double h = std::min(std::max(record.width * 0.5, 0.0), len * 0.5);
        // Each end is clamped on its own, so an overhang is cut off and the piece is not shifted:
        // length 10, width 4 and s = 1 give 0 to 3. A point projecting well beyond an end gives a
        // piece of zero length there.
        const double a = std::min(len, std::max(0.0, s - h));
        const double b = std::min(len, std::max(0.0, s + h));
        segments.push_back(FlatSegment{C + a * E, C + b * E});
    }
    return segments;
}

std::vector<ClassifiedContour> classify_view_contours(const std::vector<FlatContour>& contours,
                                                      const std::vector<ReferenceContour>& references,
                                                      const std::vector<ViewCutoutRecord>& cutouts,
                                                      const std::vector<ViewCircleRecord>& circles,
                                                      const std::vector<std::size_t>& matchable,
                                                      const std::vector<std::vector<std::size_t>>& excluded) {
    std::vector<ClassifiedContour> result;
    result.reserve(contours.size());
    // Computed once up front because round_hole compares its candidate with all the other
    // contours.
    std::vector<ContourBounds> bounds;
    bounds.reserve(contours.size());
    for (const FlatContour& contour : contours) bounds.push_back(contour_bounds(contour.points));
    for (std::size_t i = 0; i < contours.size(); ++i) {
        // The order decides ties: a 64-point contour that fits both a cut-out record and a circle
        // record becomes the cut-out.
        if (auto cutout = known_cutout(contours[i], references, cutouts, matchable)) {
            result.push_back(std::move(*cutout));
        } else if (auto circle = round_hole(i, contours, bounds, references, circles, matchable, excluded)) {
            result.push_back(std::move(*circle));
        } else {
            // Exactly one result is pushed per contour, so indices stay aligned;
            // flat_pattern_view_geometry uses i to fetch the ring's points.
            ClassifiedContour polyline;
            polyline.points = contours[i].points;
            polyline.style = contours[i].style;
            result.push_back(std::move(polyline));
        }
    }
    return result;
}

void drop_repeated_points(std::vector<Vec2>& points) {
    // Without this, the resize at the end would give an empty list one point.
    if (points.size() < 2) return;
    std::size_t kept = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const Vec2 d = points[i] - points[kept];
        // 1e-18 is the square of 1e-9, which saves a square root. Comparing with the last kept
        // point stops small steps from adding up unseen: at a spacing of 0.6e-9 the second point
        // goes, but the third, 1.2e-9 away, stays.
        if (dot(d, d) <= 1e-18) continue;
        // Compacts in place; `kept` never passes i, so no unread point is overwritten.
        points[++kept] = points[i];
    }
    // The last point is not compared with the first, so a ring that repeats its start keeps that
    // closing point.
    points.resize(kept + 1);
}

}  // namespace cad
