/*
 * Bends a flange out of a sheet body along a chain of edges. The values, the chain, its joints and
 * the relief plans are settled before the running body is first cut. Then the order matters: the
 * setback strips come off the sheet, one bend-and-wall solid per segment is fused on, and the
 * reliefs are cut last, through sheet and walls together. Corner geometry is worked out from the
 * edge frames as they lie on the sheet, while the solids are built from frames moved back by the
 * setback. Kernel failures are turned into errors of the feature's node on the way out.
 */
#include "features/miter_flange_eval.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "document/edge_refs.h"
#include "document/feature_def.h"
#include "features/eval_utils.h"
#include "features/evaluator.h"
#include "features/extrude_eval.h"
#include "features/flange_reliefs.h"
#include "features/sheet_metal_eval.h"
#include "geometry/owned_shape.h"
#include "geometry/profile.h"
#include "sheet_metal/flange_rules.h"
#include "sheet_metal/flange_value_checks.h"

namespace cad {
namespace {

constexpr double kDegreesToRadians = 0.017453292519943295;
// Chain ends and corner points closer than this are the same point.
constexpr double kPointTolerance = 1e-6;
// Relief tools whose planes start closer than this are the same tool.
constexpr double kToolOriginTolerance = 1e-7;
// The trimming box starts this far behind the miter plane, so that the two mitred walls of a
// corner do not touch.
constexpr double kMiterGap = 0.05;

// joints[i] lies between segments i and i + 1, so a chain of n segments has n - 1 of them. A right
// angle brings miter cuts, longer walls and a corner relief; a collinear joint brings none of
// these.
enum class Joint : unsigned char { Collinear, RightAngle };

bool near(const Vec3& a, const Vec3& b, double tolerance) { return norm(a - b) <= tolerance; }

Vec3 segment_end(const FlangeEdgeFrame& frame) { return frame.start + frame.direction * frame.length; }

// Whether each segment runs against the chain (end to start): the chain runs from the first
// segment's start, or, when that does not connect, from its end; none when neither connects.
std::optional<std::vector<bool>> chain_orientation(std::span<const FlangeEdge> segments) {
    // Walks the segments in the order given, with chain_end as the free end the next one must
    // touch. For A-B followed by C-B, the walk starts with B free, finds it at the second
    // segment's end, marks that one reversed and goes on from C. The span must hold at least one
    // segment, since front() is read at once.
    auto attempt = [&](bool first_reversed) -> std::optional<std::vector<bool>> {
        std::vector<bool> reversed{first_reversed};
        Vec3 chain_end = first_reversed ? segments.front().start : segments.front().end;
        for (std::size_t i = 1; i < segments.size(); ++i) {
            if (near(segments[i].start, chain_end, kPointTolerance)) {
                reversed.push_back(false);
                chain_end = segments[i].end;
            } else if (near(segments[i].end, chain_end, kPointTolerance)) {
                reversed.push_back(true);
                chain_end = segments[i].start;
            } else {
                return std::nullopt;
            }
        }
        return reversed;
    };
    // The forward reading wins when both would connect; a lone segment is therefore taken as
    // forward.
    if (auto forward = attempt(false)) return forward;
    return attempt(true);
}

std::expected<ShapeHandle, CadError> made(const FeatureNode& node, KernelResult<ShapeHandle> result) {
    if (!result) return std::unexpected(kernel_error_to_feature_error(node, std::move(result.error())));
    return *result;
}

// The profile extruded and cut from the running body; the tool is released whatever happens.
std::expected<void, CadError> cut_extruded(GeometryKernel& kernel, const FeatureNode& node, RunningShape& current,
                                           const Profile& profile, const ExtrudeParams& params) {
    auto tool = made(node, kernel.extrude(profile, params));
    if (!tool) return std::unexpected(std::move(tool.error()));
    // Holding the tool here covers the failing cut below as well as the good one.
    const OwnedShape owned_tool(kernel, *tool);
    auto result = made(node, kernel.boolean(current.get(), owned_tool.get(), BooleanOp::Cut));
    if (!result) return std::unexpected(std::move(result.error()));
    // The next cut or union reads its body from `current`, so the result has to be stored there
    // before returning.
    current.advance(*result);
    return {};
}

// The corner cuts of segment k against its right-angled neighbours. A neighbour's start or end
// on segment k's start trims k's start; one on k's end trims k's end.
struct SegmentCorners {
    double start_extension = 0;
    double end_extension = 0;
    std::vector<MiterCornerCut> cuts;
};

// Expects the frames before the setback shift: neighbours are recognised by their shared corner
// point, and the setback is applied here, to the cut's point.
SegmentCorners segment_corners(std::span<const FlangeEdgeFrame> frames, std::span<const Joint> joints, std::size_t k,
                               double setback, double extension) {
    SegmentCorners out;
    const FlangeEdgeFrame& own = frames[k];
    auto examine = [&](const FlangeEdgeFrame& other) {
        auto cut_at = [&](const Vec3& corner, double along_sign) -> bool {
            // sigma makes the neighbour's direction point away from the corner: kept when it
            // starts there, flipped when it ends there.
            double sigma = 0;
            if (near(other.start, corner, kPointTolerance)) sigma = 1;
            else if (near(segment_end(other), corner, kPointTolerance)) sigma = -1;
            else return false;
            // The sum of the way out of this segment and the way into the neighbour is normal to
            // the diagonal between them. A segment running along +x into a neighbour that leaves
            // along +y gives (1, 1, 0), so what lies beyond the diagonal is cut away.
            Vec3 w = other.direction * sigma + own.direction * along_sign;
            // Removing the part along the sheet normal keeps the miter plane upright on the sheet;
            // miter_segment_solid builds its box on that.
            w = w - own.sheet_normal * dot(w, own.sheet_normal);
            // Opposed directions cancel to almost nothing and could not be scaled to unit length.
            // Returning false also leaves that end without an extension.
            if (!(dot(w, w) > kSheetZeroSquared)) return false;
            // Both bend lines move back by the setback, so their crossing moves by both. With
            // setback 2 and thickness sides (0, -1, 0) and (1, 0, 0), a corner at the origin gives
            // the point (-2, 2, 0).
            out.cuts.push_back({.point = corner - (own.thickness_side + other.thickness_side) * setback,
                                .normal = w * (1.0 / norm(w))});
            return true;
        };
        // An end is lengthened just when a cut was recorded for it, since otherwise the surplus
        // wall would stay on the part.
        if (cut_at(own.start, -1)) out.start_extension = extension;
        if (cut_at(segment_end(own), 1)) out.end_extension = extension;
    };
    if (k > 0 && joints[k - 1] == Joint::RightAngle) examine(frames[k - 1]);
    if (k + 1 < frames.size() && joints[k] == Joint::RightAngle) examine(frames[k + 1]);
    return out;
}

}  // namespace

std::expected<ShapeHandle, CadError> miter_segment_solid(GeometryKernel& kernel, const FeatureNode& node,
                                                         const FlangeEdgeFrame& frame, double angle, double wall,
                                                         double radius, double thickness, double start_extension,
                                                         double end_extension, std::span<const MiterCornerCut> cuts) {
    const Vec3& d = frame.direction;
    const Vec3& u = frame.sheet_normal;
    const Vec3& t = frame.thickness_side;
    // The bend turns away from the material, towards the thickness side.
    const double theta = dot(cross(u, d), t) < 0 ? -angle : angle;
    // The bend axis lies one inside radius above the sheet face. With radius 2 and thickness 1 the
    // section spans 2 to 3 from the axis, which is exactly the sheet's own thickness at the edge.
    const Vec3 axis_point = frame.start + u * radius;
    const double x0 = -start_extension;
    const double x1 = frame.length + end_extension;

    const Profile bend_section =
        rectangle_profile(Plane{.origin = axis_point, .x_axis = d, .y_axis = -u}, x0, x1, radius, radius + thickness);
    auto bend = made(node, kernel.revolve(bend_section, axis_point, d, theta));
    if (!bend) return std::unexpected(std::move(bend.error()));
    OwnedShape owned_bend(kernel, *bend);

    // y1 and t1 are the radial and the outgoing direction where the bend ends, so the wall starts
    // flush with it. At 90 degrees y1 equals t and t1 equals u: the wall stands upright on the
    // sheet.
    const Vec3 y1 = rotate_about_axis(-u, d, theta);
    const Vec3 t1 = rotate_about_axis(t, d, theta);
    const Profile wall_section =
        rectangle_profile(Plane{.origin = axis_point + y1 * radius, .x_axis = d, .y_axis = t1}, x0, x1, 0, wall);
    // The wall has to thicken away from the bend axis, along y1; the extrusion is reversed when
    // the section plane's normal points the other way.
    auto wall_solid = made(node, kernel.extrude(wall_section, ExtrudeParams{.distance = thickness,
                                                                            .reverse = dot(cross(d, t1), y1) < 0,
                                                                            .symmetric = false}));
    if (!wall_solid) return std::unexpected(std::move(wall_solid.error()));
    OwnedShape owned_wall(kernel, *wall_solid);

    // Both operands are let go before the result is tested, so they are not held through the
    // trimming below.
    auto fused = made(node, kernel.boolean(owned_bend.get(), owned_wall.get(), BooleanOp::Union));
    owned_bend.reset();
    owned_wall.reset();
    if (!fused) return std::unexpected(std::move(fused.error()));
    OwnedShape solid(kernel, *fused);

    // A sum of all the solid's dimensions plus 10, hence longer than the solid in any direction.
    // The box made from it reaches past the far side of everything to be cut.
    const double span = wall + thickness + radius + start_extension + end_extension + frame.length + 10;
    for (const MiterCornerCut& cut : cuts) {
        // The plane's own normal works out as u, because cut.normal is a unit vector at right
        // angles to it, so the symmetric extrusion runs up and down along the sheet normal.
        // Starting at -0.05 on both sides of a corner leaves 0.1 between the two walls.
        const Profile face =
            rectangle_profile(Plane{.origin = cut.point, .x_axis = cut.normal, .y_axis = cross(u, cut.normal)},
                              -kMiterGap, 2 * span, -2 * span, 2 * span);
        auto box =
            made(node, kernel.extrude(face, ExtrudeParams{.distance = 2 * span, .reverse = false, .symmetric = true}));
        if (!box) return std::unexpected(std::move(box.error()));
        const OwnedShape owned_box(kernel, *box);
        auto trimmed = made(node, kernel.boolean(solid.get(), owned_box.get(), BooleanOp::Cut));
        if (!trimmed) return std::unexpected(std::move(trimmed.error()));
        solid.reset(*trimmed);
    }
    return solid.take();
}

std::expected<ShapeHandle, CadError> miter_flange_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                                          std::span<const GeometryRef> edges, double angle_deg,
                                                          double length_mm, FlangeLengthReference length_reference,
                                                          FlangeRelief relief, EdgeFlangePosition position,
                                                          std::optional<double> radius_mm) {
    const std::string_view label = feature_def_label(node.def);
    auto sheet = require_sheet_params(context.document, node);
    if (!sheet) return std::unexpected(std::move(sheet.error()));
    const double thickness = sheet->second;
    const double radius = radius_mm.value_or(sheet->first);
    // Written as a negated test so that NaN is refused along with zero, negative and infinite
    // values; the angle and length tests below do the same.
    if (!(std::isfinite(radius) && radius > 0)) return fail(node, "miter flange bend radius must be greater than zero");
    if (!(std::isfinite(angle_deg) && angle_deg > 0 && angle_deg <= 360))
        return fail(node, fmt::format("{} angle must be greater than zero and at most 360 degrees", label));
    if (!(std::isfinite(length_mm) && length_mm > 0))
        return fail(node, fmt::format("{} length must be greater than zero", label));
    if (auto refusal = check_flange_position_angle(position, angle_deg))
        return fail(node, fmt::format("miter flange: {}", *refusal));
    auto wall = flange_wall_length(length_mm, length_reference, node, angle_deg, radius, thickness);
    if (!wall) return std::unexpected(std::move(wall.error()));
    if (edges.empty()) return fail(node, "miter flange requires at least one edge");
    const double theta0 = angle_deg * kDegreesToRadians;
    const double setback = flange_position_setback(position, length_reference, theta0, radius, thickness);
    // A repeated edge record would otherwise stand as a second segment on the same edge.
    const std::vector<GeometryRef> refs = dedup_edge_records(edges);

    auto target = require_existing_body(context.target_body, node);
    if (!target) return std::unexpected(std::move(target.error()));
    GeometryKernel& kernel = context.kernel;
    auto topology = kernel.topology(*target);
    if (!topology) return std::unexpected(kernel_error_to_core_error(std::move(topology.error())));

    auto segments = collect_edge_matches(node, refs, *topology);
    if (!segments) return std::unexpected(std::move(segments.error()));
    auto reversed = chain_orientation(*segments);
    if (!reversed) return fail(node, "miter flange chain is not connected: segments do not share an endpoint");

    std::vector<Joint> joints;
    for (std::size_t i = 0; i + 1 < segments->size(); ++i) {
        auto chain_direction = [&](std::size_t k) {
            const FlangeEdge& s = (*segments)[k];
            const Vec3 along = normalized(s.end - s.start);
            return (*reversed)[k] ? -along : along;
        };
        // The absolute value makes the test independent of which way the two segments run.
        // Perpendicular edges give 0 and edges in line give 1; a 45 degree joint gives 0.707,
        // falls between the limits and is refused.
        const double cosine = std::abs(dot(chain_direction(i), chain_direction(i + 1)));
        if (cosine <= 1e-6) joints.push_back(Joint::RightAngle);
        else if (cosine > 0.9) joints.push_back(Joint::Collinear);
        else return fail(node, "miter flange supports only collinear or right-angle joints");
    }

    std::vector<FlangeEdgeFrame> frames;
    frames.reserve(refs.size());
    for (std::size_t i = 0; i < refs.size(); ++i) {
        auto frame = flange_edge_frame(node, *topology, refs[i], true);
        if (!frame) return std::unexpected(std::move(frame.error()));
        if (edge_has_flange(context.document, node, *topology, frame->edge_index))
            return fail(node, fmt::format("miter flange segment {}: this edge already has a flange", i));
        frames.push_back(*frame);
    }

    const SheetParams& params = *context.document.sheet_params;
    const bool with_reliefs = relief == FlangeRelief::FromSheet;
    std::vector<ReliefPlan> plans;
    if (with_reliefs) {
        // Planned on the untouched body, so that a relief that cannot be made stops the feature
        // before any cut.
        for (std::size_t i = 0; i < refs.size(); ++i) {
            const FlangeEdgeFrame& f = frames[i];
            auto plan =
                flange_reliefs(context, node, refs[i], f.start, segment_end(f), f.length, relief, params.relief);
            if (!plan) return std::unexpected(std::move(plan.error()));
            plans.push_back(std::move(*plan));
        }
    }

    RunningShape current(kernel, *target);
    // With next to no setback the strip would be a rectangle without height, so it is left out.
    if (setback > 1e-7) {
        for (const FlangeEdgeFrame& f : frames) {
            const Profile strip = rectangle_profile(
                Plane{.origin = f.start, .x_axis = f.direction, .y_axis = -f.thickness_side}, 0, f.length, 0, setback);
            // The strip's plane has the normal cross(t, d). The cut must go from the sheet face
            // down through the thickness, against sheet_normal, hence the reversal when the two
            // agree.
            const bool reverse = dot(cross(f.thickness_side, f.direction), f.sheet_normal) > 0;
            auto cut = cut_extruded(kernel, node, current, strip,
                                    ExtrudeParams{.distance = thickness, .reverse = reverse, .symmetric = false});
            if (!cut) return std::unexpected(std::move(cut.error()));
        }
    }

    const std::vector<FlangeEdgeFrame> bend_frames = shift_edge_starts(frames, setback);
    // The miter plane runs diagonally, so a wall reaching r outwards needs r more length at the
    // corner. A wall bent 60 degrees and 20 long reaches 10; with radius 2, thickness 1 and no
    // setback the extension is 10 + 2 + 1 + 0 + 1 = 14. The cosine is held at 0 or more for walls
    // that lean back.
    const double extension = std::max(std::cos(theta0), 0.0) * *wall + radius + thickness + setback + 1;
    for (std::size_t k = 0; k < frames.size(); ++k) {
        // The corners take `frames`, the solid takes bend_frames. Shifted frames no longer meet at
        // the corner, so they would yield no cuts.
        const SegmentCorners corners = segment_corners(frames, joints, k, setback, extension);
        auto solid = miter_segment_solid(kernel, node, bend_frames[k], theta0, *wall, radius, thickness,
                                         corners.start_extension, corners.end_extension, corners.cuts);
        if (!solid) return std::unexpected(std::move(solid.error()));
        const OwnedShape owned_solid(kernel, *solid);
        auto fused = made(node, kernel.boolean(current.get(), owned_solid.get(), BooleanOp::Union));
        if (!fused) return std::unexpected(std::move(fused.error()));
        current.advance(*fused);
    }

    if (with_reliefs) {
        // Neighbouring segments plan a relief at their shared corner each; it is cut once.
        std::vector<Vec3> applied;
        const Vec3 into_sheet = frames.front().sheet_normal;
        for (const ReliefPlan& plan : plans) {
            for (const ReliefTool& tool : plan.tools) {
                const Vec3 origin = tool.plane.origin;
                // Tools are compared by plane origin alone, and the first of a matching pair is
                // the one that is cut.
                if (std::ranges::any_of(applied, [&](const Vec3& o) { return near(o, origin, kToolOriginTolerance); }))
                    continue;
                applied.push_back(origin);
                const Vec3 n = tool.plane.normal();
                for (const Profile& profile : relief_cut_profiles(tool)) {
                    auto cut = cut_extruded(
                        kernel, node, current, profile,
                        ExtrudeParams{.distance = thickness, .reverse = dot(n, into_sheet) > 0, .symmetric = false});
                    if (!cut) return std::unexpected(std::move(cut.error()));
                }
            }
        }

        const double width = params.relief_width_mm;
        // NaN needs its own branch because std::max(NaN, x) returns NaN. Thickness 1.5 gives
        // radius 1.5 for a NaN width or a width of 2, and 2.5 for a width of 5.
        const double corner_radius = (std::isnan(width) ? 2 * thickness : std::max(width, 2 * thickness)) / 2;
        const double height = 2 * (radius + *wall + extension + thickness);
        for (std::size_t j = 0; j < joints.size(); ++j) {
            if (joints[j] != Joint::RightAngle) continue;
            const FlangeEdge& s = (*segments)[j];
            const Vec3 joint = (*reversed)[j] ? s.start : s.end;
            // The same point as the miter cut's in segment_corners, so the round hole sits where
            // the two bend lines cross.
            const Vec3 centre = joint - (frames[j].thickness_side + frames[j + 1].thickness_side) * setback;
            const Vec3& d = frames[j].direction;
            // x and y are both in the sheet, so the circle is extruded along the sheet normal,
            // through the sheet and the walls above it.
            const Plane plane{.origin = centre, .x_axis = d, .y_axis = normalized(cross(frames[j].sheet_normal, d))};
            auto cut = cut_extruded(kernel, node, current, circle_profile(plane, {0, 0}, corner_radius),
                                    ExtrudeParams{.distance = height, .reverse = false, .symmetric = true});
            if (!cut) return std::unexpected(std::move(cut.error()));
        }
    }
    return current.take();
}

FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node, const MiterFlange& def) {
    auto body = miter_flange_feature(context, node, def.edges, def.angle_deg, def.length_mm, def.length_reference,
                                     def.relief, def.position, def.radius_mm);
    if (!body) return std::unexpected(std::move(body.error()));
    return body_answer(*body);
}

// Looks at the stored values alone, without a body or kernel; miter_flange_feature tests length,
// angle and radius again for itself.
CheckMessage kind_value_rules(const MiterFlange& flange) {
    return check_flange_values(flange.length_mm, flange.angle_deg, flange.radius_mm, flange.position);
}

}  // namespace cad
