#include "features/weldment_eval.h"

#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "features/eval_utils.h"
#include "features/extrude_eval.h"
#include "features/plane_eval.h"
#include "geometry/kernel.h"
#include "geometry/owned_shape.h"
#include "sketch/profile_extract.h"

namespace cad {

namespace {

// Segments of a path no longer than this (mm) make no member.
constexpr double kShortestMember = 1e-7;
// Below this squared length a remainder of an in-plane axis counts as zero.
constexpr double kZeroSquared = 9.999999999999998e-15;

Contour polygon(std::span<const Vec2> points) {
    Contour contour;
    contour.segments.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        contour.segments.emplace_back(CurveSeg::Line{points[i], points[(i + 1) % points.size()]});
    return contour;
}

// The axis with its component along the unit d removed, or none when nothing is left.
std::optional<Vec3> across(const Vec3& axis, const Vec3& d) {
    const Vec3 rest = axis - d * dot(axis, d);
    if (!(dot(rest, rest) > kZeroSquared)) return std::nullopt;
    return normalized(rest);
}

struct PathLine {
    Vec3 start{};
    Vec3 end{};
};

}  // namespace

Profile weldment_profile(const Plane& plane, std::span<const Vec2> points) { return Profile{{polygon(points)}, plane}; }

Profile weldment_profile(const Plane& plane, std::span<const Vec2> outer, std::span<const Vec2> inner) {
    return Profile{{polygon(outer), polygon(inner)}, plane};
}

namespace {

// The cross-section of a member whose profile plane is `plane` (the member runs along the
// plane's normal): the outline and, for a square tube, its bore.
Profile weldment_section(const WeldmentProfile& profile, const Plane& plane) {
    const double w = profile.width_mm;
    const double h = profile.height_mm;
    const double t = profile.thickness_mm;
    switch (profile.kind) {
        case WeldmentProfileKind::SquareTube: {
            const double a = w / 2;
            const double b = h / 2;
            const std::array<Vec2, 4> outer{{{-a, -b}, {a, -b}, {a, b}, {-a, b}}};
            const std::array<Vec2, 4> inner{
                {{-(a - t), -(b - t)}, {-(a - t), b - t}, {a - t, b - t}, {a - t, -(b - t)}}};
            return weldment_profile(plane, outer, inner);
        }
        case WeldmentProfileKind::Angle: {
            const std::array<Vec2, 6> outline{{{0, 0}, {w, 0}, {w, t}, {t, t}, {t, h}, {0, h}}};
            return weldment_profile(plane, outline);
        }
        case WeldmentProfileKind::Channel: {
            const std::array<Vec2, 8> outline{{{0, 0}, {w, 0}, {w, t}, {t, t}, {t, h - t}, {w, h - t}, {w, h}, {0, h}}};
            return weldment_profile(plane, outline);
        }
    }
    return Profile{{}, plane};
}

}  // namespace

FeatureBuildResult weldment_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                    const Weldment& weldment) {
    auto frame = sketch_frame(context, weldment.path_sketch);
    if (!frame) return std::unexpected(std::move(frame.error()));
    auto path = sketch::sweep_path_from_sketch(*frame->sketch, frame->plane);
    if (!path) return std::unexpected(std::move(path.error()));
    if (path->contours.empty()) return fail(node, "weldment path has no line segments");

    const Plane& sketch_plane = frame->plane;
    std::vector<PathLine> lines;
    std::vector<CurveSeg> kept;
    for (const CurveSeg& segment : path->contours.front().segments) {
        const auto* line = segment.as<CurveSeg::Line>();
        if (line == nullptr) return fail(node, "weldment path must contain only sketch lines");
        const PathLine placed{sketch_plane.to_3d(line->start), sketch_plane.to_3d(line->end)};
        const double length = norm(placed.end - placed.start);
        if (!std::isfinite(length) || !(length > kShortestMember)) continue;
        lines.push_back(placed);
        kept.push_back(segment);
    }
    // Checked only when there is a member to make: a path of nothing but points says so
    // whatever the profile.
    if (!lines.empty() && !weldment_profile_is_valid(weldment.profile))
        return fail(node, "weldment profile dimensions must be finite and have positive wall thickness");

    GeometryKernel& kernel = context.kernel;
    OwnedShapes members(kernel);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Vec3 d = normalized(lines[i].end - lines[i].start);
        std::optional<Vec3> x = across(sketch_plane.x_axis, d);
        if (!x) x = across(sketch_plane.y_axis, d);
        // A line lies in its sketch's plane, so one of the two axes always leaves a remainder.
        if (!x) x = normalized(sketch_plane.y_axis);
        const Vec3 y = normalized(cross(d, *x));
        const Profile section = weldment_section(weldment.profile, Plane{lines[i].start, *x, y});
        const Profile member_path{{Contour{{kept[i]}}}, sketch_plane};
        auto member = kernel.sweep(section, member_path);
        if (!member) return kernel_failure(node, std::move(member.error()));
        members.add(*member);
    }
    if (members.empty()) return fail(node, "weldment path contains no non-zero-length segments");

    const std::vector<ShapeHandle> made = members.take_all();
    FeatureBuildOutput out;
    out.body = made.front();
    out.extra_bodies.assign(made.begin() + 1, made.end());
    return out;
}

}  // namespace cad
