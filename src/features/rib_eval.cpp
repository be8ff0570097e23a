/*
 * Turns an open chain of straight sketch lines into a thin solid wall and unites it with the body
 * built so far. The chain is read as a sweep path, checked for closure, curves, self-crossing and
 * zero-length pieces, then widened by half the thickness to each side into one closed outline.
 * That outline is extruded by the rib's height and merged with the target. Everything up to the
 * extrusion is plane geometry that makes no kernel shape, so a bad sketch fails with nothing to
 * release.
 */
#include "features/rib_eval.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "cad_core/vec_checks.h"
#include "document/feature_value_checks.h"
#include "features/eval_utils.h"
#include "features/extrude_eval.h"
#include "features/plane_eval.h"
#include "geometry/owned_shape.h"
#include "sketch/profile_extract.h"

namespace cad {

namespace {

// Where a segment starts and ends; a closed curve starts and ends at the same point.
std::pair<Vec2, Vec2> segment_ends(const CurveSeg& seg) {
    if (const auto* line = seg.as<CurveSeg::Line>()) return {line->start, line->end};
    if (const auto* arc = seg.as<CurveSeg::Arc>()) return {arc->start, arc->end};
    if (const auto* conic = seg.as<CurveSeg::Conic>()) return {conic->start, conic->end};
    if (const auto* circle = seg.as<CurveSeg::Circle>()) {
        const Vec2 p = circle->center + Vec2{circle->radius, 0};
        return {p, p};
    }
    if (const auto* ellipse = seg.as<CurveSeg::Ellipse>()) {
        const Vec2 p = ellipse->center + ellipse->major_axis;
        return {p, p};
    }
    const auto& spline = std::get<CurveSeg::Spline>(seg.geo);
    // A spline without points has no ends to read; equal ends make a chain of just this segment
    // count as closed.
    if (spline.points.empty()) return {Vec2{0, 0}, Vec2{0, 0}};
    return {spline.points.front(), spline.points.back()};
}

// Bounds both the widening of the box test, a length, and the cross product in the side test,
// which is twice a triangle's area.
constexpr double kTouch = 1e-7;

// Side of the line a to b on which c lies: 1 for left, -1 for right, 0 for on the line within the
// tolerance.
int orientation(const Vec2& a, const Vec2& b, const Vec2& c) {
    const double o = cross(b - a, c - a);
    if (o > kTouch) return 1;
    if (o < -kTouch) return -1;
    return 0;
}

// p within the box of segment (a, b) widened by the touch distance.
bool within_box(const Vec2& a, const Vec2& b, const Vec2& p) {
    for (int k = 0; k < 2; ++k) {
        if (p[k] < std::min(a[k], b[k]) - kTouch || p[k] > std::max(a[k], b[k]) + kTouch) return false;
    }
    return true;
}

// True for crossing and for mere touching. Segments cross when each has its ends on different
// sides of the other: (0,0)-(4,0) and (2,-1)-(2,1) give -1, 1, 1, -1. The box tests catch
// collinear overlap, where all four sides are 0.
bool segments_intersect(const Vec2& p1, const Vec2& p2, const Vec2& q1, const Vec2& q2) {
    const int o1 = orientation(p1, p2, q1);
    const int o2 = orientation(p1, p2, q2);
    const int o3 = orientation(q1, q2, p1);
    const int o4 = orientation(q1, q2, p2);
    if (o1 != o2 && o3 != o4) return true;
    return (o1 == 0 && within_box(p1, p2, q1)) || (o2 == 0 && within_box(p1, p2, q2)) ||
           (o3 == 0 && within_box(q1, q2, p1)) || (o4 == 0 && within_box(q1, q2, p2));
}

}  // namespace

// Gives the rib's outline in the sketch plane. The thickness is not checked here; the overload
// taking a Rib refuses non-positive and non-finite values before it calls this one.
std::expected<Profile, CadError> rib_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                             const SketchId& sketch, double thickness) {
    auto frame = sketch_frame(context, sketch);
    if (!frame) return std::unexpected(std::move(frame.error()));
    auto path = sketch::sweep_path_from_sketch(*frame->sketch, frame->plane);
    if (!path) return std::unexpected(std::move(path.error()));
    if (path->contours.empty() || path->contours.front().segments.empty()) {
        return fail(node, "rib sketch chain has no segments");
    }
    const std::vector<CurveSeg>& segments = path->contours.front().segments;
    // Runs before the straight-line check, so a lone circle is reported as a closed loop and not
    // as a curve.
    if (norm(segment_ends(segments.front()).first - segment_ends(segments.back()).second) < 1e-7) {
        return fail(node, "rib sketch chain is a closed loop; it must be an open, non-branching path");
    }

    std::vector<Vec2> p;
    p.reserve(segments.size() + 1);
    for (const CurveSeg& seg : segments) {
        const auto* line = seg.as<CurveSeg::Line>();
        if (line == nullptr) return fail(node, "rib sketch chain must contain only straight lines");
        // Only the first start is stored, so n segments give n + 1 points; this relies on each
        // line starting where the one before it ended.
        if (p.empty()) p.push_back(line->start);
        p.push_back(line->end);
    }
    const std::size_t n = segments.size();

    for (std::size_t i = 0; i < n; ++i) {
        // Starts at i + 2 because neighbours share a point and would always count as touching. A
        // neighbour folding straight back is refused at the join below.
        for (std::size_t j = i + 2; j < n; ++j) {
            if (segments_intersect(p[i], p[i + 1], p[j], p[j + 1])) {
                return fail(node, "rib sketch chain is self-intersecting");
            }
        }
    }

    // Left normals of the segments.
    std::vector<Vec2> normals;
    normals.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 d = p[i + 1] - p[i];
        const double length = norm(d);
        // Written as a negated test so that a NaN length is refused too, before the division by
        // it.
        if (!(std::isfinite(length) && length > 1e-7) || !finite(d)) {
            return fail(node, "rib sketch chain has a zero-length segment");
        }
        normals.push_back(Vec2{-d[1], d[0]} * (1.0 / length));
    }

    const double h = thickness / 2;
    std::vector<Vec2> offsets;
    offsets.reserve(n + 1);
    offsets.push_back(normals.front() * h);
    for (std::size_t k = 1; k < n; ++k) {
        // A mitred join: along the bisector of the two normals, long enough to keep the half
        // thickness from both segments.
        const Vec2 m = normals[k - 1] + normals[k];
        const double length = norm(m);
        // Opposite normals cancel when the chain doubles back, leaving no bisector to normalize.
        if (length < 1e-6) return fail(node, "rib sketch chain turn is too sharp to thicken");
        const Vec2 bisector = m * (1.0 / length);
        const double c = dot(normals[k], bisector);
        // c is the cosine of half the turn, so this caps the mitre at 1000 half thicknesses. For a
        // left turn of 90 degrees from +x with h = 2, the normals (0,1) and (-1,0) give c = 0.707
        // and the offset (-2, 2).
        if (std::abs(c) < 0.001) return fail(node, "rib sketch chain turn is too sharp to thicken");
        offsets.push_back(bisector * (h / c));
    }
    offsets.push_back(normals.back() * h);

    const std::vector<Vec2> left = points_plus_offsets(p, offsets, 0, p.size());
    const std::vector<Vec2> right = points_minus_offsets(p, offsets, 0, p.size());
    Contour outline;
    outline.segments.reserve(2 * n + 2);
    // Forward along the left side, across the end, back along the right side and across the start,
    // which closes the contour with 2n + 2 lines.
    for (std::size_t k = 0; k < n; ++k) outline.segments.emplace_back(CurveSeg::Line{left[k], left[k + 1]});
    outline.segments.emplace_back(CurveSeg::Line{left[n], right[n]});
    for (std::size_t k = n; k > 0; --k) outline.segments.emplace_back(CurveSeg::Line{right[k], right[k - 1]});
    outline.segments.emplace_back(CurveSeg::Line{right[0], left[0]});
    return Profile{.contours = {std::move(outline)}, .plane = frame->plane};
}

FeatureBuildResult rib_feature(const FeatureBuildContext& context, const FeatureNode& node, const Rib& rib) {
    GeometryKernel& kernel = context.kernel;
    auto target = require_existing_body(context.target_body, node);
    if (!target) return std::unexpected(std::move(target.error()));
    if (!(std::isfinite(rib.thickness_mm) && rib.thickness_mm > 0)) {
        return fail(node, "rib thickness must be greater than zero");
    }
    if (!(std::isfinite(rib.height_mm) && rib.height_mm > 0)) return fail(node, "rib height must be greater than zero");
    auto outline = rib_feature(context, node, rib.sketch, rib.thickness_mm);
    if (!outline) return std::unexpected(std::move(outline.error()));
    auto tool =
        kernel.extrude(*outline, ExtrudeParams{.distance = rib.height_mm, .reverse = rib.flip, .symmetric = false});
    if (!tool) return kernel_failure(node, std::move(tool.error()));
    OwnedShape held_tool(kernel, *tool);

    // Counted before the union as the baseline: a target of two solids may end with two or fewer,
    // but three means the rib stands alone. Without a count, or with zero, one solid is allowed.
    const auto before = kernel.solid_count(*target);
    auto merged = kernel.boolean_with_report(*target, held_tool.get(), BooleanOp::Union);
    // Released before the result is looked at, so the tool goes whether or not the union worked.
    held_tool.reset();
    if (!merged) return kernel_failure(node, std::move(merged.error()));
    OwnedShape result(kernel, merged->result);
    // More solids than the target had: the rib would stand apart as a lump of its own.
    const std::uint32_t allowed = before ? std::max<std::uint32_t>(*before, 1) : 1;
    if (const auto after = kernel.solid_count(result.get()); after && *after > allowed) {
        return fail(node, "rib does not touch the target body");
    }
    FeatureBuildOutput out;
    // Ownership passes to the output only here; the refusal above leaves the merged solid to its
    // owner, which releases it.
    out.body = result.take();
    out.face_history = std::move(merged->body);
    return out;
}

CheckMessage kind_value_rules(const Rib& r) {
    if (auto m = check_positive("Rib thickness", r.thickness_mm)) return m;
    return check_positive("Rib height", r.height_mm);
}

}  // namespace cad
