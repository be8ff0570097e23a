#include "features/wrap_dome_eval.h"
#include "geometry/contour.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "features/eval_utils.h"
#include "features/extrude_eval.h"
#include "features/list_orders.h"
#include "features/plane_eval.h"
#include "features/reference_eval.h"
#include "geometry/owned_shape.h"
#include "sketch/profile_extract.h"

namespace cad {

namespace {

// A chord this close to horizontal or vertical counts as axis-aligned; a chord this narrow in x
// crosses no slice middle.
constexpr double kAxisAligned = 1e-12;
constexpr std::size_t kWrapSliceCount = 32;
// A direction at or below this length is taken as none.
constexpr double kDegenerateLength = 1e-7;
constexpr double kFullTurn = 6.283185307179586;
// The weight that makes a rational quadratic through the corner (r, h) a quarter ellipse.
constexpr double kQuarterEllipseWeight = 0.7071067811865476;

const std::string kDomeNeedsCircle =
    "dome currently supports only a circular planar face with one closed circular boundary; elliptical and "
    "arbitrary boundaries are not supported as base faces";

// The unit vector, or zero when the vector is too short or not finite to give a direction.
Vec3 unit_or_zero(const Vec3& v) {
    const double length = norm(v);
    if (!(std::isfinite(length) && length > kDegenerateLength)) return Vec3{0, 0, 0};
    return v * (1.0 / length);
}

// v turned right-handedly about the unit axis by `angle`; v is perpendicular to the axis.
Vec3 turned_about(const Vec3& v, const Vec3& axis, double angle) {
    return v * std::cos(angle) + cross(axis, v) * std::sin(angle);
}

// The straight chord of a segment of a wrap sketch; none for a closed curve or an empty spline.
std::optional<std::pair<Vec2, Vec2>> chord(const CurveSeg& seg) {
    if (const auto* line = seg.as<CurveSeg::Line>()) return std::pair{line->start, line->end};
    if (const auto* arc = seg.as<CurveSeg::Arc>()) return std::pair{arc->start, arc->end};
    if (const auto* conic = seg.as<CurveSeg::Conic>()) return std::pair{conic->start, conic->end};
    if (const auto* spline = seg.as<CurveSeg::Spline>()) {
        if (spline->points.empty()) return std::nullopt;
        return std::pair{spline->points.front(), spline->points.back()};
    }
    return std::nullopt;
}

// The point of the face that fixes where sketch x = 0 lies around the axis. The centroid of a
// cylinder face that goes all the way round lies on the axis itself, so the seam (an edge of the
// face without circle data) or a vertex of the face stands in for it there.
std::vector<Vec3> wrap_face_points(const TopologyDescription& topology, const FaceInfo& face) {
    std::vector<Vec3> points{face.centroid};
    for (std::uint32_t e : face.edges) {
        if (e < topology.edges.size() && !topology.edges[e].circle) points.push_back(topology.edges[e].midpoint);
    }
    for (std::uint32_t e : face.edges) {
        if (e >= topology.edges.size()) continue;
        for (std::uint32_t v : topology.edges[e].vertices) {
            if (v < topology.vertices.size()) points.push_back(topology.vertices[v]);
        }
    }
    return points;
}

// The profile extruded (or for Scribe, its surface extruded) from the sketch plane by the depth.
std::expected<ShapeHandle, CadError> planar_wrap_tool(const FeatureBuildContext& context, const FeatureNode& node,
                                                      const WrapFeature& def) {
    auto frame = sketch_frame(context, def.sketch);
    if (!frame) return std::unexpected(std::move(frame.error()));
    auto profile = sketch::sketch_profile(*frame->sketch, frame->plane);
    if (!profile) return std::unexpected(std::move(profile.error()));
    const ExtrudeParams params{.distance = def.depth, .reverse = def.mode == WrapMode::Deboss, .symmetric = false};
    auto tool = def.mode == WrapMode::Scribe ? context.kernel.extrude_surface(*profile, params)
                                             : context.kernel.extrude(*profile, params);
    if (!tool) return kernel_failure(node, std::move(tool.error()));
    return *tool;
}

// The sketch wrapped around the cylinder as revolved blocks united into one tool.
std::expected<ShapeHandle, CadError> cylindrical_wrap_tool(const FeatureBuildContext& context, const FeatureNode& node,
                                                           const WrapFeature& def, const TopologyDescription& topology,
                                                           const FaceInfo& face) {
    GeometryKernel& kernel = context.kernel;
    const CircleInfo* circle = nullptr;
    for (std::uint32_t e : face.edges) {
        if (e < topology.edges.size() && topology.edges[e].circle) {
            circle = &*topology.edges[e].circle;
            break;
        }
    }
    if (circle == nullptr) return fail(node, "cylindrical wrap face has no circular boundary to define its axis");
    const Vec3 centre = circle->center;
    const Vec3 axis = unit_or_zero(circle->axis);
    const double radius = std::abs(circle->radius);

    double level = 0;
    Vec3 radial{0, 0, 0};
    for (const Vec3& q : wrap_face_points(topology, face)) {
        level = dot(q - centre, axis);
        radial = unit_or_zero(q - centre - axis * level);
        if (dot(radial, radial) >= 1e-12) break;
    }
    if (dot(radial, radial) < 1e-12) return fail(node, "cylindrical wrap face has no radial direction");

    const double inner = def.mode == WrapMode::Deboss ? radius - def.depth : radius;
    const double outer = def.mode == WrapMode::Deboss ? radius : radius + def.depth;
    if (inner <= 0) return fail(node, "wrap depth exceeds cylinder radius");

    auto frame = sketch_frame(context, def.sketch);
    if (!frame) return std::unexpected(std::move(frame.error()));
    auto profile = sketch::sketch_profile(*frame->sketch, frame->plane);
    if (!profile) return std::unexpected(std::move(profile.error()));
    auto slices =
        wrap_slices(node, profile->contours.empty() ? nullptr : &profile->contours.front(), radius, inner, outer);
    if (!slices) return std::unexpected(std::move(slices.error()));

    const Vec3 origin = centre + axis * level;
    OwnedShape tool;
    for (const WrapSlice& slice : *slices) {
        const Plane plane{
            .origin = origin, .x_axis = turned_about(radial, axis, slice.x_start / radius), .y_axis = axis};
        const double angle = (slice.x_end - slice.x_start) / radius;
        for (const auto& [from, to] : slice.spans) {
            const Profile section{
                .contours = {rectangle_contour({inner, from}, {outer, from}, {outer, to}, {inner, to})},
                .plane = plane};
            auto block = def.mode == WrapMode::Scribe ? kernel.revolve_surface(section, origin, axis, angle)
                                                      : kernel.revolve(section, origin, axis, angle);
            if (!block) return kernel_failure(node, std::move(block.error()));
            OwnedShape held_block(kernel, *block);
            if (!tool) {
                tool = std::move(held_block);
                continue;
            }
            auto united = kernel.boolean(tool.get(), held_block.get(), BooleanOp::Union);
            if (!united) return kernel_failure(node, std::move(united.error()));
            tool.reset(*united);
        }
    }
    if (!tool) return fail(node, "wrap sketch has no area");
    return tool.take();
}

}  // namespace

std::expected<std::vector<WrapSlice>, CadError> wrap_slices(const FeatureNode& node, const Contour* contour,
                                                            double radius, double inner, double outer) {
    if (contour == nullptr) return fail(node, "wrap sketch has no closed contour");
    std::vector<std::pair<Vec2, Vec2>> chords;
    chords.reserve(contour->segments.size());
    for (const CurveSeg& seg : contour->segments) {
        auto c = chord(seg);
        if (!c) return fail(node, "cylindrical wrap requires a line-based closed sketch");
        chords.push_back(*c);
    }

    double x_min = std::numeric_limits<double>::infinity();
    double x_max = -std::numeric_limits<double>::infinity();
    for (const auto& [a, b] : chords) {
        for (double x : {a[0], b[0]}) {
            if (std::isnan(x)) continue;
            x_min = std::min(x_min, x);
            x_max = std::max(x_max, x);
        }
    }
    if (!(x_min < x_max && std::isfinite(radius) && std::isfinite(inner) && std::isfinite(outer) && radius > 0)) {
        return fail(node, "wrap sketch has zero area");
    }

    std::vector<WrapSlice> slices;
    const bool axis_aligned = chords.size() == 4 && std::all_of(chords.begin(), chords.end(), [](const auto& c) {
                                  return std::abs(c.second[1] - c.first[1]) <= kAxisAligned ||
                                         std::abs(c.second[0] - c.first[0]) <= kAxisAligned;
                              });
    if (axis_aligned) {
        // An upright rectangle: one block covers it exactly.
        double y_min = std::numeric_limits<double>::infinity();
        double y_max = -std::numeric_limits<double>::infinity();
        for (const auto& [a, b] : chords) {
            for (double y : {a[1], b[1]}) {
                if (std::isnan(y)) continue;
                y_min = std::min(y_min, y);
                y_max = std::max(y_max, y);
            }
        }
        if (y_min < y_max) slices.push_back(WrapSlice{.x_start = x_min, .x_end = x_max, .spans = {{y_min, y_max}}});
    } else {
        const double width = (x_max - x_min) / static_cast<double>(kWrapSliceCount);
        std::vector<double> crossings;
        for (std::size_t k = 0; k < kWrapSliceCount; ++k) {
            const double start = x_min + static_cast<double>(k) * width;
            const double end = k + 1 == kWrapSliceCount ? x_max : x_min + static_cast<double>(k + 1) * width;
            const double middle = (start + end) / 2;
            crossings.clear();
            for (const auto& [a, b] : chords) {
                if (!(std::abs(b[0] - a[0]) > kAxisAligned)) continue;
                if (!(std::min(a[0], b[0]) <= middle && middle < std::max(a[0], b[0]))) continue;
                const double y = a[1] + (b[1] - a[1]) * (middle - a[0]) / (b[0] - a[0]);
                // A crossing that is not a number cannot be ordered; it bounds nothing.
                if (!std::isnan(y)) crossings.push_back(y);
            }
            sort_crossings(crossings);
            auto spans = scanline_spans(crossings);
            if (!spans.empty()) slices.push_back(WrapSlice{.x_start = start, .x_end = end, .spans = std::move(spans)});
        }
    }
    if (slices.empty()) return fail(node, "wrap sketch has zero area");
    return slices;
}

FeatureBuildResult wrap_feature(const FeatureBuildContext& context, const FeatureNode& node, const WrapFeature& def) {
    GeometryKernel& kernel = context.kernel;
    auto target = require_existing_body(context.target_body, node);
    if (!target) return std::unexpected(std::move(target.error()));
    auto resolved = resolve_reference_target(context.document, context.results, node, def.face);
    if (!resolved) return std::unexpected(std::move(resolved.error()));
    const TopologyDescription& topology = *resolved->topology;
    if (resolved->index >= topology.faces.size()) {
        return fail(node, "wrap face reference resolved outside the owner topology");
    }
    if (!(std::isfinite(def.depth) && def.depth > 0)) return fail(node, "wrap depth must be positive");

    const FaceInfo& face = topology.faces[resolved->index];
    std::expected<ShapeHandle, CadError> made;
    switch (face.surface) {
        case SurfaceKind::Plane: made = planar_wrap_tool(context, node, def); break;
        case SurfaceKind::Cylinder: made = cylindrical_wrap_tool(context, node, def, topology, face); break;
        default: return fail(node, "wrap supports planar and cylindrical faces only");
    }
    if (!made) return std::unexpected(std::move(made.error()));
    OwnedShape tool(kernel, *made);

    auto combined =
        kernel.boolean(*target, tool.get(), def.mode == WrapMode::Deboss ? BooleanOp::Cut : BooleanOp::Union);
    tool.reset();
    return body_answer(node, std::move(combined));
}

FeatureBuildResult dome_feature(const FeatureBuildContext& context, const FeatureNode& node, const Dome& def) {
    GeometryKernel& kernel = context.kernel;
    if (!(std::isfinite(def.height) && def.height > 1e-7)) {
        return fail(node, "dome height must be finite and greater than zero");
    }
    if (def.face.kind != TopoKind::Face) return fail(node, "dome requires a face selection");
    auto target = require_existing_body(context.target_body, node);
    if (!target) return std::unexpected(std::move(target.error()));
    auto resolved = resolve_face_refs(context, node, *target, std::span<const GeometryRef>(&def.face, 1));
    if (!resolved) return std::unexpected(std::move(resolved.error()));
    if (resolved->faces.empty()) return fail(node, "dome face reference did not resolve");
    auto topology = kernel.shared_topology(*target);
    if (!topology) return kernel_failure(node, std::move(topology.error()));
    const TopologyDescription& description = **topology;
    const std::uint32_t index = resolved->faces.front();
    if (index >= description.faces.size()) return fail(node, "dome face reference resolved out of range");
    const FaceInfo& face = description.faces[index];
    if (face.surface != SurfaceKind::Plane) return fail(node, "dome currently supports only a circular planar face");

    // The face's one boundary edge, a whole circle.
    std::optional<CircleInfo> rim;
    if (face.edges.size() == 1) {
        const std::vector<CircleInfo> circles = circular_edge_curves(description, face.edges);
        if (circles.size() == 1 && circles.front().full) rim = circles.front();
    }
    if (!rim) return fail(node, kDomeNeedsCircle);
    const Vec3 centre = rim->center;
    const double r = rim->radius;

    Vec3 normal = unit_or_zero(face.normal);
    if (dot(normal, normal) < 0.5) return fail(node, "dome selected face has no usable planar normal");
    if (def.reverse) normal = normal * -1.0;

    const Vec3 x_axis =
        std::abs(normal[0]) < 0.9 ? normalized(cross(normal, Vec3{1, 0, 0})) : normalized(cross(normal, Vec3{0, 1, 0}));
    const double h = def.height;
    Contour outline;
    if (def.elliptical) {
        outline.segments.emplace_back(
            CurveSeg::Conic{.start = {r, 0}, .control = {r, h}, .end = {0, h}, .weight = kQuarterEllipseWeight});
    } else {
        // The sphere through the rim and the apex has its centre on the axis at c.
        const double c = h - (h * h + r * r) / (2 * h);
        outline.segments.emplace_back(CurveSeg::Arc{.center = {0, c}, .start = {r, 0}, .end = {0, h}});
    }
    if (def.reverse && def.elliptical) {
        // A dent's quarter ellipse meets the rim's wall tangentially. Drawn through the conic's
        // own samples and ending at the rim, the kernel's curve leaves the rim a little off the
        // vertical and the cut hands a cylinder back uncut when the dent is shallow; one more
        // sample a step beyond the rim, outside the body, makes the curve pass the rim upright,
        // and the tool reaches out of the face to that point.
        std::vector<Vec2> points = conic_polyline({r, 0}, {r, h}, {0, h}, kQuarterEllipseWeight, 31);
        const double step = h / 30;
        points.insert(points.begin(), Vec2{r, -step});
        outline.segments.clear();
        outline.segments.emplace_back(CurveSeg::Spline{std::move(points)});
        outline.segments.emplace_back(CurveSeg::Line{{0, h}, {0, -step}});
        outline.segments.emplace_back(CurveSeg::Line{{0, -step}, {r, -step}});
    } else {
        outline.segments.emplace_back(CurveSeg::Line{{0, h}, {0, 0}});
        outline.segments.emplace_back(CurveSeg::Line{{0, 0}, {r, 0}});
    }
    const Profile section{.contours = {std::move(outline)},
                          .plane = Plane{.origin = centre, .x_axis = x_axis, .y_axis = normal}};

    auto dome = kernel.revolve(section, centre, normal, kFullTurn);
    if (!dome) return kernel_failure(node, std::move(dome.error()));
    OwnedShape held_dome(kernel, *dome);
    auto combined = kernel.boolean(*target, held_dome.get(), def.reverse ? BooleanOp::Cut : BooleanOp::Union);
    held_dome.reset();
    if (!combined) return kernel_failure(node, std::move(combined.error()));
    OwnedShape held_result(kernel, *combined);

    // Where the cap meets a wall at the rim nearly tangentially the kernel can hand the body back
    // unchanged: the answer must have gained or lost about the cap's volume, else nothing was
    // built and that is said rather than reported as a dome.
    const double cap = def.elliptical ? 2.0 / 3.0 * std::numbers::pi * r * r * h
                                      : std::numbers::pi * h * h * (3 * ((h * h + r * r) / (2 * h)) - h) / 3;
    auto before = kernel.mass_properties(*target);
    if (!before) return kernel_failure(node, std::move(before.error()));
    auto after = kernel.mass_properties(*combined);
    if (!after) return kernel_failure(node, std::move(after.error()));
    const double change = def.reverse ? before->volume - after->volume : after->volume - before->volume;
    if (!(std::isfinite(change) && change > 0.5 * cap)) {
        return fail(node, def.reverse ? "dome could not cut the dent into the body; try a spherical dent or a "
                                        "greater height"
                                      : "dome could not join the cap to the body; try a spherical dome or a "
                                        "greater height");
    }
    return body_answer(held_result.take());
}

}  // namespace cad
