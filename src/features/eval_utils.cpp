/*
 * Does small geometric calculations, list building and error wrapping on behalf of the feature
 * evaluations. Unusable geometry is refused with an error, while the topology list builders skip
 * indices outside their tables and carry on. Errors made by fail, kernel_failure and the labelled
 * wrappers carry the node's id; axis_in_sketch_plane and flange_edge_segment are given no node, so
 * their errors name no feature. Edge lists from face_set_edges need sorting before they can serve
 * as the lookup list of shared_face_set_edges.
 */
#include "features/eval_utils.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <utility>

#include "cad_core/format.h"
#include "cad_core/vec_checks.h"
#include "features/extrude_eval.h"
#include "features/reference_eval.h"
#include "sheet_metal/flange_rules.h"

namespace cad {

// Expects a unit vector. The cross product has length sin and the last component is 1 + cos, which
// after normalizing is the quaternion of the full angle, with no trigonometric call. For v = (0,
// 1, 0) the raw value (0, 0, 1, 1) becomes (0, 0, 0.707, 0.707), a quarter turn about z.
Quat rotation_from_x_axis(const Vec3& v) {
    const double c = v[0];
    if (c > 0.9999999999999996) return kIdentityRotation;
    // Opposite to +x, both the cross product and 1 + c vanish and leave nothing to normalize, so a
    // half turn about y is given outright.
    if (c < -0.9999999999999996) return {-0.0, 1.0, -0.0, 6.123031769111886e-17};
    const Vec3 axis = cross(Vec3{1, 0, 0}, v);
    return normalized_quaternion({axis[0], axis[1], axis[2], 1 + c});
}

Profile transform_profile(const Profile& profile, const Matrix4& m) {
    Profile out = profile;
    // The origin moves as a point, while the axes turn as directions and ignore translation. They
    // are not normalized again here, so a matrix that scales would also stretch the profile.
    out.plane.origin = transform_point(m, profile.plane.origin);
    out.plane.x_axis = transform_vector(m, profile.plane.x_axis);
    out.plane.y_axis = transform_vector(m, profile.plane.y_axis);
    return out;
}

std::vector<Profile> transform_profiles(std::span<const Profile> profiles, const Matrix4& m) {
    std::vector<Profile> out;
    out.reserve(profiles.size());
    for (const Profile& p : profiles) out.push_back(transform_profile(p, m));
    return out;
}

bool reference_resolves(const Document& document, const FeatureOutcomes& outcomes, const GeometryRef& ref) {
    return classify_reference(document, outcomes, ref).kind == TracedReference::Kind::IndexValid;
}

std::expected<PlaneAxis, CadError> axis_in_sketch_plane(const Vec3& origin, const Vec3& direction, const Plane& plane) {
    const double len = norm(direction);
    // The negated comparison refuses a NaN length as well as one that is too short to divide by.
    if (!(len >= 1e-7)) return std::unexpected(CadError::other("reference axis direction is zero"));
    const Vec3 u = direction * (1.0 / len);
    const Vec3 n = plane.normal();
    // Both vectors have unit length, so this tests the sine of the angle between axis and plane
    // and does not depend on how long the given direction was.
    if (std::abs(dot(u, n)) > 1e-6)
        return std::unexpected(CadError::other("reference axis is not parallel to the sketch plane"));
    const Vec3 d = origin - plane.origin;
    // Parallel is not enough: the axis could still run beside the plane. This one is a distance in
    // model units, not an angle.
    if (std::abs(dot(n, d)) > 1e-6)
        return std::unexpected(CadError::other("reference axis does not lie in the sketch plane"));
    // For a plane at (10, 0, 0) with the usual x and y axes, an axis through (12, 5, 0) along (0,
    // 2, 0) becomes origin (2, 5) and direction (0, 1).
    return PlaneAxis{{dot(d, plane.x_axis), dot(d, plane.y_axis)}, {dot(u, plane.x_axis), dot(u, plane.y_axis)}};
}

std::expected<void, CadError> check_hole_depth(const FeatureNode& node, double depth) {
    if (std::isfinite(depth) && depth > 0) return {};
    return std::unexpected(CadError::feature(
        node.id, fmt::format("hole depth must be finite and greater than zero (got {})", format_number(depth))));
}

std::expected<std::pair<Vec3, Vec3>, CadError> flange_edge_segment(const Vec3& start, const Vec3& end,
                                                                   const Vec3& centre, double width) {
    const double L = norm(end - start);
    if (!std::isfinite(L) || L <= 1e-7)
        return std::unexpected(CadError::other("flange segment requires a non-degenerate linear edge"));
    const Vec3 d = (end - start) * (1.0 / L);
    // A negative width counts as zero and one wider than the edge as the whole edge.
    const double half = std::min(std::max(width / 2, 0.0), L / 2);
    const double s = dot(centre - start, d);
    // The ends are clamped separately, so a segment near an end gets shorter instead of sliding
    // back. On an edge of 100 with width 40 and centre at 90, it runs from 70 to 100. A centre at
    // 130 gives 100 to 100, a segment without length that is returned without an error.
    const double a = std::clamp(s - half, 0.0, L);
    const double b = std::clamp(s + half, 0.0, L);
    return std::pair{start + a * d, start + b * d};
}

std::expected<double, CadError> flange_wall_length(double length, FlangeLengthReference reference,
                                                   const FeatureNode& node, double angle_deg, double radius,
                                                   double thickness) {
    // The length rule takes radians and knows nothing of the node, so the angle is converted here
    // and a refusal gets the feature's label.
    auto wall = check_flange_length(reference, length, angle_deg * kDegToRad, radius, thickness);
    if (!wall) return std::unexpected(labelled_feature_error(node, std::move(wall.error())));
    return *wall;
}

// Returning std::unexpected rather than a full result lets functions with different value types
// use the same return statement.
std::unexpected<CadError> fail(const FeatureNode& node, std::string message) {
    return std::unexpected(CadError::feature(node.id, std::move(message)));
}

std::unexpected<CadError> kernel_failure(const FeatureNode& node, KernelError error) {
    return std::unexpected(kernel_error_to_feature_error(node, std::move(error)));
}

bool cut_removed_nothing(const BooleanOutcome& report) {
    const auto gone = [](const auto& entry) { return entry.second.empty(); };
    // The emptiness tests matter because all_of and none_of are both true for an empty range; a
    // report that lists no faces would otherwise pass as proof that the cut missed.
    return !report.tool.faces.empty() && !report.body.faces.empty() &&
           std::all_of(report.tool.faces.begin(), report.tool.faces.end(), gone) &&
           std::none_of(report.body.faces.begin(), report.body.faces.end(), gone);
}

FeatureBuildResult body_answer(ShapeHandle body) {
    FeatureBuildOutput out;
    out.body = body;
    return out;
}

FeatureBuildResult body_answer(const FeatureNode& node, KernelResult<ShapeHandle> made) {
    if (!made) return kernel_failure(node, std::move(made.error()));
    return body_answer(*made);
}

CadError labelled_feature_error(const FeatureNode& node, std::string detail) {
    return CadError::feature(node.id, fmt::format("{}: {}", feature_def_label(node.def), detail));
}

CadError jog_feature_error(const FeatureNode& node, std::string_view text) {
    return CadError::feature(node.id, fmt::format("jog: {}", text));
}

std::vector<Vec2> sketch_point_positions(const std::map<SketchEntityId, sketch::Entity>& entities) {
    std::vector<Vec2> out;
    for (const auto& [id, entity] : entities)
        if (const auto* point = std::get_if<sketch::Point>(&entity.geo); point && !entity.construction)
            out.push_back(point->pos);
    return out;
}

Contour rectangle_contour(const Vec2& c0, const Vec2& c1, const Vec2& c2, const Vec2& c3) {
    const std::array<Vec2, 4> c{c0, c1, c2, c3};
    Contour out;
    // The remainder closes the loop: for k = 3 the segment runs from c[3] back to c[0].
    for (std::size_t k = 0; k < 4; ++k) out.segments.push_back(CurveSeg::Line{c[k], c[(k + 1) % 4]});
    return out;
}

// The bounds are not sorted. Corners run counterclockwise in plane coordinates when ua < ub and va
// < vb, and swapping one pair reverses them. Bounds 0, 50, 2, 3 give (0, 2), (50, 2), (50, 3), (0,
// 3).
Profile rectangle_profile(const Plane& plane, double ua, double ub, double va, double vb) {
    return Profile{{rectangle_contour({ua, va}, {ub, va}, {ub, vb}, {ua, vb})}, plane};
}

std::vector<Vec2> points_plus_offsets(std::span<const Vec2> points, std::span<const Vec2> offsets, std::size_t first,
                                      std::size_t last) {
    std::vector<Vec2> out;
    // Nothing checks the indices, so last must not exceed the size of either span; first at or
    // past last gives an empty list.
    for (std::size_t i = first; i < last; ++i) out.push_back(points[i] + offsets[i]);
    return out;
}

std::vector<Vec2> points_minus_offsets(std::span<const Vec2> points, std::span<const Vec2> offsets, std::size_t first,
                                       std::size_t last) {
    std::vector<Vec2> out;
    for (std::size_t i = first; i < last; ++i) out.push_back(points[i] - offsets[i]);
    return out;
}

std::vector<CircleInfo> circular_edge_curves(const TopologyDescription& topology,
                                             std::span<const std::uint32_t> edges) {
    std::vector<CircleInfo> out;
    for (std::uint32_t e : edges) {
        if (e >= topology.edges.size()) continue;
        const auto& circle = topology.edges[e].circle;
        // The radius is tested for being finite because infinity would pass the comparison that
        // follows. An edge listed twice gives its circle twice.
        if (!circle || !std::isfinite(circle->radius) || !(circle->radius > 1e-7)) continue;
        out.push_back(*circle);
    }
    return out;
}

std::vector<std::uint32_t> face_set_edges(std::span<const FaceInfo> faces, std::span<const std::uint32_t> face_ids) {
    std::vector<std::uint32_t> out;
    for (std::uint32_t f : face_ids)
        if (f < faces.size()) out.insert(out.end(), faces[f].edges.begin(), faces[f].edges.end());
    return out;
}

std::vector<std::uint32_t> shared_face_set_edges(std::span<const FaceInfo> faces,
                                                 std::span<const std::uint32_t> face_ids,
                                                 std::span<const std::uint32_t> sorted_first) {
    std::vector<std::uint32_t> out;
    for (std::uint32_t f : face_ids) {
        if (f >= faces.size()) continue;
        for (std::uint32_t e : faces[f].edges)
            if (std::binary_search(sorted_first.begin(), sorted_first.end(), e)) out.push_back(e);
    }
    return out;
}

std::vector<std::pair<double, double>> scanline_spans(std::span<const double> sorted_crossings) {
    std::vector<std::pair<double, double>> out;
    // Crossings are taken two at a time as entry and exit, and a last one without a partner is
    // dropped: 1, 4, 6, 9, 12 gives (1, 4) and (6, 9).
    for (std::size_t i = 0; i + 1 < sorted_crossings.size(); i += 2) {
        const double a = sorted_crossings[i], b = sorted_crossings[i + 1];
        if (b > a) out.emplace_back(a, b);  // false for NaN and for equal values
    }
    return out;
}

std::vector<Vec2> segment_start_points(const Contour& contour) {
    std::vector<Vec2> out;
    out.reserve(contour.segments.size());
    for (const CurveSeg& seg : contour.segments) {
        // Each segment adds exactly one point, so point i belongs to segment i. That is why a
        // segment with an empty point list still adds (0, 0) instead of being skipped.
        std::visit(
            [&]<class S>(const S& s) {
                if constexpr (std::is_same_v<S, CurveSeg::Line> || std::is_same_v<S, CurveSeg::Arc> ||
                              std::is_same_v<S, CurveSeg::Conic>)
                    out.push_back(s.start);
                else if constexpr (std::is_same_v<S, CurveSeg::Circle>) out.push_back(s.center + Vec2{s.radius, 0});
                else if constexpr (std::is_same_v<S, CurveSeg::Ellipse>) out.push_back(s.center + s.major_axis);
                else out.push_back(s.points.empty() ? Vec2{0, 0} : s.points.front());
            },
            seg.geo);
    }
    return out;
}

}  // namespace cad
