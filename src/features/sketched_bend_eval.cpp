/*
 * Bends a flat sheet along one sketched line by cutting it twice, discarding the strip between the
 * cuts and putting a revolved bend in its place. The values are checked first, then the line
 * becomes a frame of directions from which the cut planes, the bend axis and the turn of the loose
 * panel all follow. The strip is as wide as the bend allowance, so the flat length of the part is
 * kept. Fixed sheet and bend are fused first, the reliefs are cut from that, and the turned panel
 * joins last. Intermediate shapes sit in OwnedShape, so an early return releases them, while the
 * incoming body is only read.
 */
#include "features/sketched_bend_eval.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "cad_core/vec_checks.h"
#include "document/sheet_params.h"
#include "features/eval_utils.h"
#include "features/evaluator.h"
#include "features/extrude_eval.h"
#include "features/flange_reliefs.h"
#include "features/plane_eval.h"
#include "features/sheet_edges.h"
#include "features/sheet_metal_eval.h"
#include "features/sketched_jog_eval.h"
#include "geometry/owned_shape.h"
#include "sheet_metal/flange_rules.h"
#include "sheet_metal/flange_value_checks.h"
#include "sheet_metal/sketched_bend_checks.h"

namespace cad {

namespace {

std::unexpected<CadError> bend_fail(const FeatureNode& node, std::string_view text) {
    return fail(node, fmt::format("sketched bend: {}", text));
}

}  // namespace

std::expected<double, CadError> sheet_face_offset(GeometryKernel& kernel, const FeatureNode& node, ShapeHandle body,
                                                  const Vec3& point, const Vec3& normal, double thickness) {
    auto topology = kernel.topology(body);
    if (!topology) return kernel_failure(node, std::move(topology.error()));
    const std::optional<double> nearest = nearest_sheet_face_offset(topology->faces, point, normal, thickness);
    if (!nearest)
        return fail(node, "sketched bend line must be sketched on a sheet face (or a plane through the sheet)");
    // The search accepts faces up to 1e-6 outside the sheet, and the clamp removes that slack: an
    // offset of -5e-7 becomes 0, so the bend axis is not shifted by rounding.
    return std::clamp(*nearest, 0.0, thickness);
}

std::expected<ShapeHandle, CadError> sketched_bend_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                                           const SketchedBend& def) {
    GeometryKernel& kernel = context.kernel;
    const Document& document = context.document;
    const std::string_view label = feature_def_label(node.def);
    auto sheet = require_sheet_params(document, node);
    if (!sheet) return std::unexpected(std::move(sheet.error()));
    const auto [R, T] = *sheet;
    if (auto refusal = check_sketched_bend(def.options, def.angle_deg)) return bend_fail(node, *refusal);
    // A radius set on the feature replaces the part's bend radius; from here on H is the inside
    // radius for the allowance, the setback and the solid alike.
    const double H = def.options.radius_mm.value_or(R);
    if (!(std::isfinite(def.angle_deg) && def.angle_deg > 0 && def.angle_deg <= 360))
        return fail(node, fmt::format("{} angle must be greater than zero and at most 360 degrees", label));
    auto body = require_existing_body(context.target_body, node);
    if (!body) return std::unexpected(std::move(body.error()));
    auto frame = sketch_frame(context, def.sketch);
    if (!frame) return std::unexpected(std::move(frame.error()));

    const auto line = single_sketch_line(*frame->sketch);
    if (!line) return fail(node, "sketched bend requires exactly one line in the sketch");
    const Vec2 p1 = line->start;
    const Vec2 p2 = line->end;
    const double L = norm(p2 - p1);
    const bool finite = std::isfinite(p1[0]) && std::isfinite(p1[1]) && std::isfinite(p2[0]) && std::isfinite(p2[1]);
    // Written as a negated comparison so that a NaN length is refused too; L is a divisor below.
    if (!finite || !(L > 1e-7)) return fail(node, "sketched bend requires a non-degenerate bend line");

    const Plane& plane = frame->plane;
    const Vec3 O = plane.origin;
    const Vec3 X = plane.x_axis;
    const Vec3 Y = plane.y_axis;
    const Vec2 d = (p2 - p1) * (1.0 / L);
    const Vec3 D = normalized(X * d[0] + Y * d[1]);
    // s2 points away from the fixed side, towards the panel that turns. For a line along +x with
    // the right side fixed, d = (1, 0) gives s2 = (0, 1), the left of the line.
    const Vec2 s2 = def.options.fixed_side == JogFixedSide::Right ? Vec2{-d[1], d[0]} : Vec2{d[1], -d[0]};
    const Vec3 S = normalized(X * s2[0] + Y * s2[1]);
    const Vec3 N = normalized(cross(X, Y));
    const Vec3 Nb = def.options.reverse_direction ? -N : N;
    const Vec3 P1 = O + X * p1[0] + Y * p1[1];
    const Vec3 P2 = O + X * p2[0] + Y * p2[1];
    const double theta = def.angle_deg * kDegToRad;
    // A positive turn about D carries S towards D × S, so the sign is chosen to make the panel
    // fold towards Nb. With D = +x, S = +y and Nb = +z the product is +z and phi is +theta; with
    // the direction reversed, Nb = -z and phi is -theta.
    const double phi = dot(Nb, cross(D, S)) > 0 ? theta : -theta;

    auto allowance = resolve_bend_allowance(document, T, sketched_fold_bend(document, node, P1, D, L, theta, H));
    if (!allowance) return bend_fail(node, allowance.error().to_string());
    const double BA = *allowance;
    if (!(std::isfinite(BA) && BA > 1e-7))
        return bend_fail(node, fmt::format("the bend allowance {:.3f} mm leaves no sheet to bend", BA));

    // v moves the start of the bend along S from the sketched line, as the position option asks.
    // The strip the bend uses up then runs from v to v + BA.
    const double v = setback_for_position(def.options, theta, H, T, BA);
    const Vec3 Bs = P1 + S * v;
    const Vec3 Be = P2 + S * v;

    std::vector<ReliefTool> reliefs;
    // Dereferencing the sheet parameters relies on require_sheet_params having refused a part
    // without them. A relief width or depth that is zero, negative or not finite means no reliefs,
    // not an error.
    if (const SheetParams& params = *document.sheet_params;
        def.relief == FlangeRelief::FromSheet && std::isfinite(params.relief_width_mm) && params.relief_width_mm > 0 &&
        std::isfinite(params.relief_depth_mm) && params.relief_depth_mm > 0) {
        const double w = params.relief_width_mm;
        const double e = params.relief_depth_mm;
        // A notch of width w is taken at each end, so the two together must leave some bend: with
        // w = 5 a line of 10 mm is refused.
        if (2 * w >= L) return fail(node, "total relief width must be less than bend edge length");
        // The direction is flipped at the far end so that both notches run inwards from their own
        // corner.
        for (const auto& [corner, along] : {std::pair{Bs, d}, std::pair{Be, d * -1.0}}) {
            auto tool = relief_profile(plane, corner, along, s2, w, e, params.relief);
            if (!tool) return std::unexpected(std::move(tool.error()));
            reliefs.push_back(std::move(*tool));
        }
    }

    const Vec3 mid = (Bs + Be) * 0.5;
    // The cut planes have the normal D × Nb, which may point along S or against it. With D = +x
    // and Nb = +z it is -y, so for S = +y the folding panel is the negative piece.
    const bool positive_is_folding_side = dot(cross(D, Nb), S) > 0;
    auto first_split = split_body_by_plane(kernel, node, *body, Plane{.origin = mid, .x_axis = D, .y_axis = Nb});
    if (!first_split) return std::unexpected(std::move(first_split.error()));
    // The first cut is at the bend start and only its fixed side is kept. The other piece still
    // contains the strip, so it is released and the panel is taken from a second cut of the
    // untouched body.
    OwnedShape fixed(kernel, positive_is_folding_side ? first_split->negative : first_split->positive);
    kernel.release_shape(positive_is_folding_side ? first_split->positive : first_split->negative);
    auto second_split =
        split_body_by_plane(kernel, node, *body, Plane{.origin = mid + S * BA, .x_axis = D, .y_axis = Nb});
    if (!second_split) return std::unexpected(std::move(second_split.error()));
    OwnedShape folding(kernel, positive_is_folding_side ? second_split->positive : second_split->negative);
    kernel.release_shape(positive_is_folding_side ? second_split->negative : second_split->positive);

    // Measuring from the sketch origin serves the whole line, because Nb is perpendicular to the
    // sketch plane and Bs lies in that plane.
    auto offset = sheet_face_offset(kernel, node, *body, O, Nb, T);
    if (!offset) return std::unexpected(std::move(offset.error()));
    // The axis stands H above the sheet face that faces Nb, which makes that face the inside of
    // the bend.
    const Vec3 A = Bs + Nb * (*offset + H);

    // Move the folding part back by the allowance so its cut lands on the bend start, then turn
    // it about the bend axis.
    const Quat turn = quaternion_about_axis(D, phi);
    // Where the bend start ends up after the turn about the axis through A. The panel's cut edge
    // has to land exactly here to meet the end of the revolved bend.
    const Vec3 start_image = A + rotate_by_quaternion(turn, Bs - A);
    // The rightmost factor acts first: the panel's cut, at Bs + S·BA, goes to the origin, is
    // turned there, and is then carried to start_image.
    const Matrix4 motion =
        multiply_transforms(translation_matrix(start_image),
                            multiply_transforms(quaternion_matrix(turn), translation_matrix(-(Bs + S * BA))));
    auto turned = kernel.transform_shape(folding.get(), motion);
    if (!turned) return kernel_failure(node, std::move(turned.error()));
    OwnedShape folded(kernel, *turned);
    folding.reset();

    // With y pointing from the axis back to the sheet, the rectangle from H to H + T is the
    // sheet's own cross-section at the bend start. For H = 2 and T = 1 it covers 2 to 3 mm from
    // the axis. Sweeping it by the same phi as the panel makes both ends meet their neighbours.
    auto made_bend =
        kernel.revolve(rectangle_profile(Plane{.origin = A, .x_axis = D, .y_axis = -Nb}, 0, L, H, H + T), A, D, phi);
    if (!made_bend) return kernel_failure(node, std::move(made_bend.error()));
    OwnedShape bend_solid(kernel, *made_bend);

    // fuse_shapes releases its two inputs when it succeeds, so the owners must let go with take()
    // afterwards, and only then; otherwise the handles would be released twice.
    auto joined = fuse_shapes(kernel, node, fixed.get(), bend_solid.get());
    if (!joined) return std::unexpected(std::move(joined.error()));
    (void)fixed.take();
    (void)bend_solid.take();
    OwnedShape result(kernel, *joined);
    // The reliefs notch the sheet and the bend at its ends before the folded part joins them: a
    // relief deeper than the bend radius would otherwise cut a slot through the standing wall.
    const double reach = 2 * (std::abs(v) + T + H + L + BA);
    for (const ReliefTool& relief : reliefs) {
        for (const Profile& profile : relief_cut_profiles(relief)) {
            auto tool = kernel.extrude(profile, ExtrudeParams{.distance = reach, .reverse = false, .symmetric = true});
            if (!tool) return kernel_failure(node, std::move(tool.error()));
            const OwnedShape owned_tool(kernel, *tool);
            auto cut = kernel.boolean(result.get(), owned_tool.get(), BooleanOp::Cut);
            if (!cut) return kernel_failure(node, std::move(cut.error()));
            result = OwnedShape(kernel, *cut);
        }
    }
    auto whole = fuse_shapes(kernel, node, result.get(), folded.get());
    if (!whole) return std::unexpected(std::move(whole.error()));
    (void)result.take();
    (void)folded.take();
    result = OwnedShape(kernel, *whole);

    return result.take();
}

FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node, const SketchedBend& def) {
    auto made = sketched_bend_feature(context, node, def);
    if (!made) return std::unexpected(std::move(made.error()));
    return body_answer(*made);
}

// The angle is tested before the options, so a bend with both wrong reports the angle.
CheckMessage kind_value_rules(const SketchedBend& bend) {
    if (!(std::isfinite(bend.angle_deg) && bend.angle_deg > 0 && bend.angle_deg <= 180)) {
        return "Sketched Bend angle must be greater than zero and at most 180 degrees";
    }
    return check_sketched_bend(bend.options, bend.angle_deg);
}

}  // namespace cad
