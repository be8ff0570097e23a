#include "features/revolve_eval.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "cad_core/format.h"
#include "document/feature_def.h"
#include "document/feature_value_checks.h"
#include "document/history.h"
#include "document/profile_axis.h"
#include "features/eval_utils.h"
#include "features/extrude_eval.h"
#include "features/plane_eval.h"
#include "geometry/contour.h"
#include "geometry/kernel.h"
#include "geometry/owned_shape.h"
#include "sketch/profile_extract.h"

namespace cad {

namespace {

// One full turn plus the slack that lets a turn computed from degrees pass.
constexpr double kFullTurn = 6.283185308179586;
// A common volume at or below this (mm^3) counts as no material.
constexpr double kEmptyVolume = 1e-9;
// Path ends closer than this make a closed loop.
constexpr double kPointTolerance = 1e-7;

const std::string kCutMisses = "revolved cut does not intersect the target body; no material would be removed";
// The same words the feature's page refuses such an axis with: an upstream edit (the edge or axis
// it was picked on moved) can bring a revolve there after it was made.
const std::string kAxisCrossesProfile =
    "The axis of revolution crosses the profile; pick an axis on or outside the profile's edge";

// Whether the axis (in the profile sketch's coordinates) runs through the sketch's profile.
bool axis_crosses_profile(const Document& document, const SketchId& sketch, const RevolveAxis& axis) {
    const auto it = document.sketches.find(sketch);
    return it != document.sketches.end() && profile_straddles_axis(it->second.sketch, axis.origin[0], axis.origin[1],
                                                                   axis.direction[0], axis.direction[1]);
}

// The placed profile of a sketch, every closed contour of it.
std::expected<Profile, CadError> placed_sketch_profile(const FeatureBuildContext& context, const SketchId& sketch) {
    return extrude_profile(context, sketch, std::nullopt);
}

// Turns the plane (origin and both directions) by `angle` about the axis through `origin`
// along the unit `direction`; the contours keep their plane coordinates.
Profile turn_profile(const Profile& profile, const Vec3& origin, const Vec3& direction, double angle) {
    Matrix4 m = quaternion_matrix(quaternion_about_axis(direction, angle));
    const Vec3 moved = transform_vector(m, origin);
    m.m[12] = origin[0] - moved[0];
    m.m[13] = origin[1] - moved[1];
    m.m[14] = origin[2] - moved[2];
    return transform_profile(profile, m);
}

// Unites the new solid with the target body; the solid is released whatever the outcome.
FeatureBuildResult united_with_target(const FeatureBuildContext& context, const FeatureNode& node, ShapeHandle target,
                                      OwnedShape solid) {
    auto united = context.kernel.boolean(target, solid.get(), BooleanOp::Union);
    if (!united) return kernel_failure(node, std::move(united.error()));
    FeatureBuildOutput out;
    out.body = *united;
    return out;
}

// The revolved cut: the common part of target and tool must hold material before the cut runs.
// The tool is released on every path.
FeatureBuildResult revolved_cut(const FeatureBuildContext& context, const FeatureNode& node, ShapeHandle target,
                                OwnedShape tool) {
    GeometryKernel& kernel = context.kernel;
    auto common = kernel.intersect_solids(target, tool.get());
    if (!common) return kernel_failure(node, std::move(common.error()));
    if (!common->has_value()) return fail(node, kCutMisses);
    OwnedShape common_solid(kernel, **common);
    const auto mass = kernel.mass_properties(common_solid.get());
    common_solid.reset();
    if (!mass || !(mass->volume > kEmptyVolume)) return fail(node, kCutMisses);
    auto cut = kernel.boolean_with_report(target, tool.get(), BooleanOp::Cut);
    if (!cut) return kernel_failure(node, std::move(cut.error()));
    FeatureBuildOutput out;
    out.body = cut->result;
    out.face_history = std::move(cut->body);
    return out;
}

// How far the swept profile reaches along the helix's axis within one half-plane through the axis:
// each point of the profile runs along a helix of its own, so in one half-plane it stands at its
// height less the share of the pitch its angle about the axis stands for. When this reach passes
// the pitch, each turn of the sweep runs into the next.
double helix_turn_reach(const Profile& profile, const Helix& helix) {
    const Plane frame = helix_frame(helix.plane);
    const Vec3 axis = normalized(cross(frame.x_axis, frame.y_axis));
    const double sense = helix.handedness == Handedness::Left ? -1.0 : 1.0;
    const Plane& plane = profile.plane;
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    std::optional<double> first_angle;
    for (const Contour& contour : profile.contours) {
        for (const Vec2& p : contour_polyline(contour)) {
            const Vec3 q = plane.origin + plane.x_axis * p[0] + plane.y_axis * p[1] - frame.origin;
            const double height = dot(q, axis);
            double angle = std::atan2(dot(q, frame.y_axis), dot(q, frame.x_axis));
            if (!first_angle) first_angle = angle;
            // Angles near the profile's own, so a profile across the half-turn line is not torn.
            angle = *first_angle + std::remainder(angle - *first_angle, 2 * std::numbers::pi);
            const double reach = height - sense * angle * helix.pitch / (2 * std::numbers::pi);
            low = std::min(low, reach);
            high = std::max(high, reach);
        }
    }
    return high > low ? high - low : 0.0;
}

}  // namespace

// ---- revolve preparation -------------------------------------------------------------------

CadError revolve_axis_error(const FeatureNode& node, const FeatureNode& axis_feature, CadError error) {
    return CadError::feature(node.id, fmt::format("revolve axis '{}': {}", axis_feature.name, error.to_string()));
}

std::expected<RevolveAxis, CadError> revolve_axis(const FeatureBuildContext& context, const FeatureNode& node,
                                                  const SketchId& sketch, const Vec2& axis_origin, const Vec2& axis_dir,
                                                  const std::optional<FeatureId>& axis_ref) {
    if (!axis_ref) return RevolveAxis{axis_origin, axis_dir};
    const Document& document = context.document;
    const FeatureNode* axis_node = find_feature(document, *axis_ref);
    if (axis_node == nullptr) {
        return std::unexpected(CadError::dangling_reference(
            fmt::format("referenced axis feature {} does not exist", missing_feature_label(document, *axis_ref))));
    }
    if (!std::holds_alternative<ReferenceAxis>(axis_node->def)) {
        return fail(node, fmt::format("the revolve axis must be a Reference Axis; '{}' is a {}", axis_node->name,
                                      feature_def_label(axis_node->def)));
    }
    if (axis_node->suppressed) {
        return std::unexpected(
            CadError::dangling_reference(fmt::format("referenced axis feature '{}' is suppressed", axis_node->name)));
    }
    if (document.rollback_index) {
        const std::optional<std::size_t> position = feature_position(document, *axis_ref);
        if (position && *position >= *document.rollback_index) {
            return std::unexpected(CadError::dangling_reference(
                fmt::format("referenced axis feature '{}' is rolled back", axis_node->name)));
        }
    }
    const auto outcome = context.results.find(*axis_ref);
    if (outcome == context.results.end() || !outcome->second.axis) {
        return fail(node, fmt::format("referenced axis feature '{}' has no resolved axis (it may have "
                                      "failed to rebuild)",
                                      axis_node->name));
    }
    const ReferenceAxisValue axis = *outcome->second.axis;

    auto frame = sketch_frame(context, sketch);
    if (!frame) return std::unexpected(std::move(frame.error()));
    auto projected = axis_in_sketch_plane(axis.origin, axis.direction, frame->plane);
    if (!projected) return std::unexpected(revolve_axis_error(node, *axis_node, std::move(projected.error())));

    Vec2 direction = projected->direction;
    if (dot(direction, axis_dir) < 0) direction = direction * -1.0;
    return RevolveAxis{projected->origin, direction};
}

// The angles arrive in radians, as the feature's file form and its pages store them, and go to
// the kernel unchanged; they are not degrees to convert.
std::expected<RevolveInput, CadError> revolve_profile(const FeatureNode& node, const Profile& profile,
                                                      const RevolveAxis& axis, double angle,
                                                      const RevolveDirection& direction) {
    double start = 0;
    double total = angle;
    if (std::holds_alternative<revolve_direction::MidPlane>(direction)) {
        start = angle / 2;
    } else if (const auto* two = std::get_if<revolve_direction::TwoDirections>(&direction)) {
        start = two->angle_2;
        total = angle + two->angle_2;
    }
    if (!std::isfinite(start) || !std::isfinite(total) || start < 0) {
        return fail(node, "revolve angles must be finite and positive");
    }
    // A negative turn (one direction only) is as much a turn as a positive one: more than a full
    // turn either way would overlap itself.
    if (std::abs(total) > kFullTurn) return fail(node, "revolve directions together exceed 360 degrees");

    const Plane& plane = profile.plane;
    const Vec3 axis_origin = plane.origin + plane.x_axis * axis.origin[0] + plane.y_axis * axis.origin[1];
    const Vec3 axis_direction = normalized(plane.x_axis * axis.direction[0] + plane.y_axis * axis.direction[1]);

    RevolveInput input;
    input.profile = start > 0 ? turn_profile(profile, axis_origin, axis_direction, -start) : profile;
    input.axis_origin = axis_origin;
    input.axis_direction = axis_direction;
    input.angle = total;
    return input;
}

// ---- sweep ---------------------------------------------------------------------------------

std::expected<ShapeHandle, CadError> sweep_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                                   const SketchId& profile_sketch,
                                                   const std::optional<SketchId>& path_sketch,
                                                   const std::optional<FeatureId>& helix_path) {
    GeometryKernel& kernel = context.kernel;
    if (path_sketch) {
        if (helix_path) return fail(node, "sweep path must be either a path sketch or a helix, not both");
        if (*path_sketch == profile_sketch) return fail(node, "sweep profile and path must be different sketches");
        auto profile = placed_sketch_profile(context, profile_sketch);
        if (!profile) return std::unexpected(std::move(profile.error()));
        auto frame = sketch_frame(context, *path_sketch);
        if (!frame) return std::unexpected(std::move(frame.error()));
        auto path = sketch::sweep_path_from_sketch(*frame->sketch, frame->plane);
        if (!path) return std::unexpected(std::move(path.error()));
        if (path->contours.size() == 1) {
            const auto ends = contour_endpoints(path->contours.front());
            if (ends && norm(ends->second - ends->first) < kPointTolerance) {
                return fail(node, "sweep path sketch is a closed loop; the path must be an open chain");
            }
        }
        auto swept = kernel.sweep(*profile, *path);
        if (!swept) return kernel_failure(node, std::move(swept.error()));
        return *swept;
    }

    if (!helix_path) return fail(node, "sweep requires a path: a path sketch or a helix");
    auto profile = placed_sketch_profile(context, profile_sketch);
    if (!profile) return std::unexpected(std::move(profile.error()));
    const FeatureNode* helix = find_feature(context.document, *helix_path);
    if (helix == nullptr) {
        return fail(node, fmt::format("sweep path helix {} does not exist", helix_path->debug()));
    }
    if (!std::holds_alternative<Helix>(helix->def)) {
        return fail(node, fmt::format("sweep path must reference a Helix/Spiral feature; \"{}\" is a {}", helix->name,
                                      feature_def_label(helix->def)));
    }
    const auto outcome = context.results.find(*helix_path);
    if (outcome == context.results.end() || !outcome->second.body) {
        return fail(node, fmt::format("sweep path helix {} has no rebuilt body", helix_path->debug()));
    }
    const Helix& turns = std::get<Helix>(helix->def);
    // The sweep the library makes of turns that meet holds their overlap twice over: refused here.
    if (turns.revolutions > 1.0) {
        const double reach = helix_turn_reach(*profile, turns);
        if (reach >= turns.pitch) {
            return fail(node, fmt::format("the turns of the sweep run into each other: the profile spans {} mm along "
                                          "the helix axis and the helix pitch is {} mm; make the pitch larger or the "
                                          "profile smaller",
                                          num(std::round(reach * 1000) / 1000), num(turns.pitch)));
        }
    }
    auto swept = kernel.sweep_along_wire(*profile, *outcome->second.body);
    if (!swept) return kernel_failure(node, std::move(swept.error()));
    return *swept;
}

// ---- the evaluations of the feature builder ------------------------------------------------

FeatureBuildResult revolve_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                   const Revolve& revolve) {
    auto profile = placed_sketch_profile(context, revolve.sketch);
    if (!profile) return std::unexpected(std::move(profile.error()));
    auto axis = revolve_axis(context, node, revolve.sketch, revolve.axis_origin, revolve.axis_dir, revolve.axis_ref);
    if (!axis) return std::unexpected(std::move(axis.error()));
    if (axis_crosses_profile(context.document, revolve.sketch, *axis)) return fail(node, kAxisCrossesProfile);
    auto input = revolve_profile(node, *profile, *axis, revolve.angle, revolve.direction);
    if (!input) return std::unexpected(std::move(input.error()));
    // Asked before the tool exists, so a cut with nothing to cut makes no shape at all.
    if (revolve.cut && !context.target_body) return fail(node, "revolved cut requires an existing body");

    auto tool = context.kernel.revolve(input->profile, input->axis_origin, input->axis_direction, input->angle);
    if (!tool) return kernel_failure(node, std::move(tool.error()));
    OwnedShape solid(context.kernel, *tool);

    if (revolve.cut) return revolved_cut(context, node, *context.target_body, std::move(solid));
    if (context.target_body && revolve.merge_result) {
        return united_with_target(context, node, *context.target_body, std::move(solid));
    }
    return body_answer(solid.take());
}

FeatureBuildResult loft_feature(const FeatureBuildContext& context, const FeatureNode& node, const Loft& loft) {
    if (loft.sketches.size() < 2) return fail(node, "loft requires at least two sketches");
    std::vector<Profile> sections;
    sections.reserve(loft.sketches.size());
    for (const SketchId& sketch : loft.sketches) {
        auto profile = placed_sketch_profile(context, sketch);
        if (!profile) return std::unexpected(std::move(profile.error()));
        if (profile->contours.size() != 1) {
            return fail(node, fmt::format("loft sketch {} must yield exactly one closed contour (got {})",
                                          sketch.to_string(), profile->contours.size()));
        }
        sections.push_back(std::move(*profile));
    }
    auto lofted = context.kernel.loft(sections, loft.ruled);
    if (!lofted) return kernel_failure(node, std::move(lofted.error()));
    if (context.target_body) {
        return united_with_target(context, node, *context.target_body, OwnedShape(context.kernel, *lofted));
    }
    return body_answer(*lofted);
}

FeatureBuildResult sweep_feature_eval(const FeatureBuildContext& context, const FeatureNode& node, const Sweep& sweep) {
    auto swept = sweep_feature(context, node, sweep.profile_sketch, sweep.path_sketch, sweep.helix_path);
    if (!swept) return std::unexpected(std::move(swept.error()));
    if (context.target_body && sweep.merge_result) {
        return united_with_target(context, node, *context.target_body, OwnedShape(context.kernel, *swept));
    }
    return body_answer(*swept);
}

Plane helix_frame(RefPlane plane) {
    switch (plane) {
        case RefPlane::XY: return Plane{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        case RefPlane::YZ: return Plane{{0, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        case RefPlane::XZ: return Plane{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    }
    return Plane{};
}

FeatureBuildResult helix_feature(const FeatureBuildContext& context, const FeatureNode& node, const Helix& helix) {
    auto curve = context.kernel.helix(helix_frame(helix.plane), helix.radius, helix.pitch, helix.revolutions,
                                      helix.handedness == Handedness::Left);
    if (!curve) return kernel_failure(node, std::move(curve.error()));
    return body_answer(*curve);
}

CheckMessage kind_value_rules(const Revolve& r) {
    if (!within_full_turn(r.angle)) return "Revolve angle must be finite and between 0 and 360 degrees";
    if (const auto* two = std::get_if<revolve_direction::TwoDirections>(&r.direction)) {
        if (!within_full_turn(two->angle_2)) return "Revolve angle 2 must be finite and between 0 and 360 degrees";
        // A hair of slack so that two halves typed as 180 and 180 are a full turn.
        if (r.angle + two->angle_2 > 6.283185308179586) return "Revolve angles together must not exceed 360 degrees";
    }
    return std::nullopt;
}

CheckMessage kind_value_rules(const Sweep& s) {
    if (s.path_sketch.has_value() == s.helix_path.has_value()) return "Sweep needs exactly one path source";
    return std::nullopt;
}

CheckMessage kind_value_rules(const Loft& l) {
    if (l.sketches.size() < 2) return "Loft needs at least two profile sketches";
    return std::nullopt;
}

CheckMessage kind_value_rules(const Helix& h) {
    if (auto m = check_positive("Helix radius", h.radius)) return m;
    if (auto m = check_positive("Helix pitch", h.pitch)) return m;
    return check_positive("Helix revolutions", h.revolutions);
}

}  // namespace cad
