/*
 * Plans, in the 2D frame of the base sketch, which ends of a flanged edge get a notch and which
 * get a longer wall. flange_reliefs takes the outline from base_outline, finds the edge's side
 * with nearest_outline_segment and treats corners claimed by other recorded bends as occupied.
 * Free corners become tools through relief_profile, while occupied ones only yield an extension.
 * Nothing is kept between calls, but the plan depends on the bend records the document holds at
 * that moment.
 */
#include "features/flange_reliefs.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "features/eval_utils.h"
#include "features/plane_eval.h"
#include "sketch/profile_extract.h"

namespace cad {

namespace {

// Drops the offset along the plane's normal, so a point on either broad face of the sheet lands on
// the same outline position.
Vec2 in_plane(const Plane& plane, const Vec3& p) {
    const Vec3 d = p - plane.origin;
    return {dot(d, plane.x_axis), dot(d, plane.y_axis)};
}

// The outline's corners: one point per segment, a repeated closing point dropped.
std::vector<Vec2> outline_points(const Contour& contour) {
    std::vector<Vec2> points = segment_start_points(contour);
    // The comparison is exact: a closing point that differs by rounding stays and forms a tiny
    // side. The size test keeps front() off an empty list and a lone point from counting as its
    // own repeat.
    if (points.size() >= 2 && points.front() == points.back()) points.pop_back();
    return points;
}

// Picks the contour enclosing the largest area and returns it with its plane, since the points
// mean nothing outside that frame.
std::expected<std::pair<Plane, std::vector<Vec2>>, CadError> base_outline(const FeatureBuildContext& context,
                                                                          const FeatureNode& node) {
    const Document& document = context.document;
    // The first Base Flange, suppressed or not: its sketch is the flat sheet's outline.
    const auto base = std::find_if(document.features.begin(), document.features.end(),
                                   [](const FeatureNode& f) { return std::holds_alternative<BaseFlange>(f.def); });
    if (base == document.features.end()) return fail(node, "edge flange relief requires a base flange");
    const SketchId& sketch = std::get<BaseFlange>(base->def).sketch;
    if (!document.sketches.contains(sketch)) return fail(node, "edge flange relief base sketch is missing");
    auto frame = sketch_frame(context, sketch);
    if (!frame) return std::unexpected(std::move(frame.error()));
    auto profile = sketch_profile(*frame->sketch, frame->plane);
    if (!profile) return std::unexpected(std::move(profile.error()));
    if (profile->contours.empty())
        return std::unexpected(CadError::other("edge flange relief needs a closed base outline"));
    std::vector<Vec2> best = outline_points(profile->contours.front());
    for (std::size_t i = 1; i < profile->contours.size(); ++i) {
        // Absolute areas are compared because a contour may run either way round: of 50, -200 and
        // 120 the second is kept.
        std::vector<Vec2> points = outline_points(profile->contours[i]);
        // Later contours win ties.
        if (std::abs(polygon_signed_area(points)) >= std::abs(polygon_signed_area(best))) best = std::move(points);
    }
    if (best.size() < 3) return std::unexpected(CadError::other("edge flange relief base outline is degenerate"));
    return std::pair{frame->plane, std::move(best)};
}

}  // namespace

std::optional<std::size_t> nearest_outline_segment(std::span<const Vec2> points, const Vec2& point) {
    std::optional<std::size_t> best;
    double best_distance = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vec2 a = points[i];
        const Vec2 ab = points[(i + 1) % points.size()] - a;
        const double len2 = dot(ab, ab);
        // Clamping keeps the foot of the perpendicular on the side: from (0,0) to (10,0), the
        // point (12,0) gives t = 1.2, cut to 1, so its distance is 2 and the side is rejected. A
        // side of almost no length counts as its start point, which avoids dividing by zero.
        const double t = len2 <= 1e-18 ? 0.0 : std::clamp(dot(point - a, ab) / len2, 0.0, 1.0);
        const double distance = norm(point - (a + t * ab));
        if (distance <= 1e-6 && distance < best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    return best;
}

std::expected<ReliefTool, CadError> relief_profile(const Plane& plane, const Vec3& corner, const Vec2& along,
                                                   const Vec2& inward, double w, double e, Relief kind) {
    if (!(std::isfinite(w) && w > 0 && std::isfinite(e) && e > 0))
        return std::unexpected(CadError::other("relief width and depth must be finite and positive"));
    // Both directions are normalised here, so callers may pass plain corner differences. The two
    // tools of one plan share `inward` but have opposite `along`, so their frames' normals point
    // opposite ways.
    const Plane frame{.origin = corner,
                      .x_axis = normalized(along[0] * plane.x_axis + along[1] * plane.y_axis),
                      .y_axis = normalized(inward[0] * plane.x_axis + inward[1] * plane.y_axis)};
    const double a = std::min(w, e);
    const Contour rect = rectangle_contour({0, 0}, {w, 0}, {w, e}, {0, e});
    Profile profile{.contours = {}, .plane = frame};
    switch (kind) {
        case Relief::Rect: profile.contours.push_back(rect); break;
        case Relief::Obround: {
            Contour c;
            c.segments.push_back(CurveSeg::Line{{0, 0}, {w, 0}});
            // Lines of no length are left out. With w = 2 and e = 5, a is 2: this side runs to
            // (2,3), the quarter arc about (0,3) ends at (0,5), and the top line is skipped
            // because w - a is 0.
            if (e - a > 1e-12) c.segments.push_back(CurveSeg::Line{{w, 0}, {w, e - a}});
            c.segments.push_back(CurveSeg::Arc{{w - a, e - a}, {w, e - a}, {w - a, e}});
            if (w - a > 1e-12) c.segments.push_back(CurveSeg::Line{{w - a, e}, {0, e}});
            c.segments.push_back(CurveSeg::Line{{0, e}, {0, 0}});
            profile.contours.push_back(std::move(c));
            break;
        }
        case Relief::Tear:
            profile.contours.push_back(rect);
            // The circle touches the rectangle's far side and its bottom: w = 4 and e = 6 give
            // centre (2,4) and radius 2.
            profile.contours.push_back(Contour{{CurveSeg::Circle{{w - a / 2, e - a / 2}, a / 2}}});
            break;
    }
    return ReliefTool{.profile = std::move(profile), .plane = frame};
}

std::vector<Profile> relief_cut_profiles(const ReliefTool& tool) {
    std::vector<Profile> out;
    out.reserve(tool.profile.contours.size());
    for (const Contour& contour : tool.profile.contours)
        out.push_back(Profile{.contours = {contour}, .plane = tool.profile.plane});
    return out;
}

std::expected<ReliefPlan, CadError> flange_reliefs(const FeatureBuildContext& context, const FeatureNode& node,
                                                   const GeometryRef& edge, const Vec3& p0, const Vec3& p1,
                                                   double edge_length, FlangeRelief relief, Relief kind) {
    const Document& document = context.document;
    if (!document.sheet_params)
        return fail(node, "edge flange relief requires sheet params; use Set Sheet Params first");
    const double w = document.sheet_params->relief_width_mm;
    const double e = document.sheet_params->relief_depth_mm;
    // Unusable sizes mean no reliefs rather than an error, so the size check in relief_profile
    // cannot fail for the calls below.
    if (!(std::isfinite(w) && w > 0 && std::isfinite(e) && e > 0)) return ReliefPlan{};

    auto outline = base_outline(context, node);
    if (!outline) {
        // A flange without reliefs needs the outline only for its corner extensions; a sheet
        // with no Base Flange outline (a converted solid) has no corners to extend toward.
        if (relief == FlangeRelief::None) return ReliefPlan{};
        return std::unexpected(std::move(outline.error()));
    }
    const auto& [plane, points] = *outline;
    const std::size_t n = points.size();

    const auto side = nearest_outline_segment(points, in_plane(plane, edge.hint.point));
    if (!side) return ReliefPlan{};
    const Vec2 a = points[*side];
    const Vec2 b = points[(*side + 1) % n];
    const double L = norm(b - a);

    std::vector<Vec2> occupied;
    for (const BendRecord& bend : document.bends) {
        // The flange's own record is skipped, or it would occupy both of its own corners and get
        // no relief.
        if (bend.feature == node.id) continue;
        const auto other = std::find_if(document.features.begin(), document.features.end(),
                                        [&](const FeatureNode& f) { return f.id == bend.feature; });
        if (other == document.features.end()) continue;
        FlangeRelief other_relief = FlangeRelief::None;
        if (const auto* flange = std::get_if<EdgeFlange>(&other->def)) other_relief = flange->relief;
        else if (const auto* miter = std::get_if<MiterFlange>(&other->def)) other_relief = miter->relief;
        else continue;
        if (other_relief != FlangeRelief::FromSheet) continue;
        if (const auto j = nearest_outline_segment(points, in_plane(plane, bend.edge_ref.hint.point))) {
            // A bend claims both ends of its side. On a square, a relieved flange on side 1
            // occupies points 1 and 2, so a flange on side 0 finds point 1 taken and point 0 free.
            occupied.push_back(points[*j]);
            occupied.push_back(points[(*j + 1) % n]);
        }
    }
    // Exact equality is enough, as both operands are copies from the same `points`.
    auto is_occupied = [&](const Vec2& corner) { return std::ranges::find(occupied, corner) != occupied.end(); };

    const Vec2 start = in_plane(plane, p0);
    // The outline may run against p0-p1, so the corners are sorted by distance from p0; a tie goes
    // to `a`.
    const bool a_near = norm(a - start) <= norm(b - start);
    const Vec2 near_corner = a_near ? a : b;
    const Vec2 far_corner = a_near ? b : a;
    const bool relieved = relief == FlangeRelief::FromSheet;
    const bool near_relief = relieved && !is_occupied(near_corner);
    const bool far_relief = relieved && !is_occupied(far_corner);

    ReliefPlan plan;
    // Limited by both the relief depth and the length the edge lacks against its side: with L =
    // 100 and e = 5, an edge of 97 gives 3, one of 90 gives 5 and a full one 0. It applies even
    // when this flange asks for no reliefs.
    const double extension = std::min(e, std::max(L - edge_length, 0.0));
    plan.near_extension = is_occupied(near_corner) ? extension : 0;
    plan.far_extension = is_occupied(far_corner) ? extension : 0;

    const Vec2 s = (b - a) * (1.0 / L);
    // The interior lies left of travel on a counterclockwise outline and right on a clockwise one:
    // counterclockwise along (1,0), inward is (0,1).
    const Vec2 inward = polygon_signed_area(points) >= 0 ? Vec2{-s[1], s[0]} : Vec2{s[1], -s[0]};
    double extent = 0;
    for (const Vec2& p : points) {
        // Measured to the farthest outline point, so on a concave outline this is the panel's
        // greatest depth, not the depth right at the corner.
        const double reach = dot(p - near_corner, inward);
        if (!std::isnan(reach)) extent = std::max(extent, reach);
    }

    const int count = int(near_relief) + int(far_relief);
    // Equality is refused too: two reliefs of 5 on a side of 10 would leave nothing between them
    // to bend.
    if (count * w >= L) return fail(node, "total relief width must be less than bend edge length");
    if (count > 0 && e >= extent) return fail(node, "relief depth must be less than inward panel extent");

    if (near_relief) {
        auto tool = relief_profile(plane, p0, far_corner - near_corner, inward, w, e, kind);
        if (!tool) return std::unexpected(std::move(tool.error()));
        plan.tools.push_back(std::move(*tool));
    }
    if (far_relief) {
        // Placed at p1 with the direction reversed, so this notch also runs from its end towards
        // the middle of the edge.
        auto tool = relief_profile(plane, p1, near_corner - far_corner, inward, w, e, kind);
        if (!tool) return std::unexpected(std::move(tool.error()));
        plan.tools.push_back(std::move(*tool));
    }
    return plan;
}

}  // namespace cad
