#include "features/hem_jog_eval.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "cad_core/vec_checks.h"
#include "features/eval_utils.h"
#include "features/evaluator.h"
#include "features/extrude_eval.h"
#include "features/sheet_edges.h"
#include "features/sheet_metal_eval.h"
#include "geometry/owned_shape.h"
#include "sheet_metal/flange_value_checks.h"
#include "sheet_metal/hem_jog_rules.h"

namespace cad {

namespace {

// Legs and set-backs shorter than this are not built.
constexpr double kNegligible = 1e-7;
// A jog's web shorter than this is left out: the kernel cannot unite a sliver that thin, and
// the bends on either side of it then meet within the modelling tolerance.
constexpr double kShortestWeb = 1e-6;

// The bend's sense about the edge direction: which way folds the sheet over its broad face. A
// frame whose side cannot be told gives a NaN angle, which the kernel is left to refuse.
double signed_angle(const Vec3& normal, const Vec3& direction, const Vec3& outward, double angle) {
    const double side = dot(cross(normal, direction), outward);
    if (std::isnan(side)) return std::numeric_limits<double>::quiet_NaN();
    return angle * std::copysign(1.0, side);
}

// The strip of the sheet's thickness spanning the edge: u along the edge, v from `inner` to
// `inner + thickness` along y.
Profile band(const Vec3& origin, const Vec3& along, const Vec3& y, double length, double inner, double thickness) {
    return rectangle_profile(Plane{.origin = origin, .x_axis = along, .y_axis = y}, 0, length, inner,
                             inner + thickness);
}

// The kernel's answer held by an owner, or the node's error.
std::expected<OwnedShape, CadError> owned(GeometryKernel& kernel, const FeatureNode& node,
                                          KernelResult<ShapeHandle> made) {
    if (!made) return std::unexpected(kernel_error_to_feature_error(node, std::move(made.error())));
    return OwnedShape(kernel, *made);
}

// A straight piece laid on the band {origin, along, y} and pushed by `distance` towards `towards`.
std::expected<OwnedShape, CadError> straight_piece(GeometryKernel& kernel, const FeatureNode& node, const Vec3& origin,
                                                   const Vec3& along, const Vec3& y, double length, double inner,
                                                   double thickness, double distance, const Vec3& towards) {
    const bool reverse = dot(cross(along, y), towards) < 0;
    return owned(kernel, node,
                 kernel.extrude(band(origin, along, y, length, inner, thickness),
                                ExtrudeParams{.distance = distance, .reverse = reverse, .symmetric = false}));
}

// The union of two pieces. Both are released whatever the outcome; a failure is the node's error.
std::expected<OwnedShape, CadError> union_and_release(GeometryKernel& kernel, const FeatureNode& node, OwnedShape first,
                                                      OwnedShape second) {
    return owned(kernel, node, kernel.boolean(first.get(), second.get(), BooleanOp::Union));
}

// The checks both folds share once their own values passed: the current body, its topology,
// the edge's sheet frame, and no earlier fold on the same edge.
std::expected<std::pair<ShapeHandle, FlangeEdgeFrame>, CadError> fold_edge(const FeatureBuildContext& context,
                                                                           const FeatureNode& node,
                                                                           const GeometryRef& edge,
                                                                           std::string_view word) {
    auto body = require_existing_body(context.target_body, node);
    if (!body) return std::unexpected(std::move(body.error()));
    auto topology = context.kernel.topology(*body);
    if (!topology) return std::unexpected(kernel_error_to_core_error(std::move(topology.error())));
    auto frame = flange_edge_frame(node, *topology, edge, false);
    if (!frame) return std::unexpected(std::move(frame.error()));
    if (edge_has_flange(context.document, node, *topology, frame->edge_index))
        return fail(node, fmt::format("{}: this edge already has a flange", word));
    return std::pair{*body, *frame};
}

struct HemBend {
    double radius = 0;  // inner
    double angle = 0;   // radians
};

HemBend hem_bend(const HemType& hem_type, double gap_mm) {
    return std::visit(
        [&]<class Form>(const Form& form) -> HemBend {
            if constexpr (std::is_same_v<Form, hem_type::Closed>) return {.radius = 0, .angle = std::numbers::pi};
            else if constexpr (std::is_same_v<Form, hem_type::Open>)
                return {.radius = gap_mm / 2, .angle = std::numbers::pi};
            else return {.radius = form.radius_mm, .angle = form.angle_deg * kDegToRad};
        },
        hem_type);
}

// The message with its first character upper-cased (ASCII letters; any other first character,
// including the start of a multi-byte character, is left as it is).
std::string capitalised(std::string text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

}  // namespace

std::expected<ShapeHandle, CadError> hem_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                                 const GeometryRef& edge, double length_mm, double gap_mm,
                                                 const HemType& hem_type, HemPosition position) {
    auto params = require_sheet_params(context.document, node);
    if (!params) return std::unexpected(std::move(params.error()));
    const double T = params->second;
    if (auto refusal = check_rolled_hem_angle(hem_type)) return fail(node, fmt::format("hem: {}", *refusal));
    auto leg_length = hem_length(hem_type, length_mm);
    if (!leg_length) return fail(node, fmt::format("hem: {}", leg_length.error()));
    // The gap is checked for every hem type, also those that do not open by it.
    if (!(std::isfinite(gap_mm) && gap_mm >= 0)) return fail(node, "hem gap must be finite and non-negative");
    auto start = fold_edge(context, node, edge, "hem");
    if (!start) return std::unexpected(std::move(start.error()));
    const auto& [body, frame] = *start;

    GeometryKernel& kernel = context.kernel;
    const Vec3& p0 = frame.start;
    const Vec3& t = frame.direction;
    const Vec3& w = frame.thickness_side;
    const Vec3& n = frame.sheet_normal;
    const double span = frame.length;
    const auto [r, theta] = hem_bend(hem_type, gap_mm);
    const double L = *leg_length;
    // Material inside keeps the bend's outermost point on the edge's old line: the sheet is set
    // back by how far the bend reaches outwards (all of the outer radius from 90 degrees on).
    const double rho = T + r;
    const double setback =
        position == HemPosition::MaterialInside ? rho * std::sin(std::min(theta, std::numbers::pi / 2)) : 0.0;

    const Vec3 axis = p0 + r * n - setback * w;
    const double sweep = signed_angle(n, t, w, theta);
    auto bend = owned(kernel, node, kernel.revolve(band(axis, t, -n, span, r, T), axis, t, sweep));
    if (!bend) return std::unexpected(std::move(bend.error()));

    OwnedShape hem = std::move(*bend);
    if (L > kNegligible) {
        const Vec3 m = rotate_about_axis(-n, t, sweep);
        const Vec3 w_end = rotate_about_axis(w, t, sweep);
        auto leg = straight_piece(kernel, node, axis, t, m, span, r, T, L, w_end);
        if (!leg) return std::unexpected(std::move(leg.error()));
        auto united = union_and_release(kernel, node, std::move(hem), std::move(*leg));
        if (!united) return std::unexpected(std::move(united.error()));
        hem = std::move(*united);
    }

    OwnedShape cut;
    if (setback > kNegligible) {
        // The strip between the edge and the set-back line, grown into the material.
        auto strip = straight_piece(kernel, node, p0, t, -w, span, 0, setback, T, -n);
        if (!strip) return std::unexpected(std::move(strip.error()));
        auto made = owned(kernel, node, kernel.boolean(body, strip->get(), BooleanOp::Cut));
        if (!made) return std::unexpected(std::move(made.error()));
        cut = std::move(*made);
    }
    auto result = kernel.boolean(cut ? cut.get() : body, hem.get(), BooleanOp::Union);
    if (!result) return std::unexpected(kernel_error_to_feature_error(node, std::move(result.error())));
    return *result;
}

std::expected<ShapeHandle, CadError> jog_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                                 const GeometryRef& edge, double angle_deg, double offset_mm,
                                                 double length_mm) {
    auto params = require_sheet_params(context.document, node);
    if (!params) return std::unexpected(std::move(params.error()));
    const auto [R, T] = *params;
    if (!(std::isfinite(angle_deg) && std::abs(angle_deg - 90) <= 1e-6))
        return fail(node, "jog v1 supports only 90-degree jogs");
    if (!(std::isfinite(offset_mm) && offset_mm > 0))
        return fail(node, "jog offset must be finite and greater than zero");
    // The two bends alone rise by 2R + T; the web takes the rest of the offset.
    const double rise = 2 * R + T;
    if (!(offset_mm > rise + kNegligible))
        return fail(
            node,
            fmt::format("jog offset must be greater than {:.3f} mm for the current bend radius and thickness", rise));
    if (!(std::isfinite(length_mm) && length_mm > 0))
        return fail(node, fmt::format("{} length must be greater than zero", feature_def_label(node.def)));
    auto start = fold_edge(context, node, edge, "jog");
    if (!start) return std::unexpected(std::move(start.error()));
    const auto& [body, frame] = *start;

    GeometryKernel& kernel = context.kernel;
    const Vec3& t = frame.direction;
    const Vec3& w = frame.thickness_side;
    const Vec3& n = frame.sheet_normal;
    const double span = frame.length;
    const double web = offset_mm - rise;
    const double phi = signed_angle(n, t, w, std::numbers::pi / 2);

    // Up from the sheet, along the web, back over to the sheet's direction, then the leg.
    const Vec3 a1 = frame.start + R * n;
    auto first = owned(kernel, node, kernel.revolve(band(a1, t, -n, span, R, T), a1, t, phi));
    if (!first) return std::unexpected(std::move(first.error()));
    const Vec3 n1 = rotate_about_axis(-n, t, phi);
    const Vec3 w1 = rotate_about_axis(w, t, phi);
    OwnedShape riser;
    if (web > kShortestWeb) {
        auto made = straight_piece(kernel, node, a1, t, n1, span, R, T, web, w1);
        if (!made) return std::unexpected(std::move(made.error()));
        riser = std::move(*made);
    }

    const Vec3 a2 = a1 + web * w1 + rise * n1;
    auto second = owned(kernel, node, kernel.revolve(band(a2, t, -n1, span, R, T), a2, t, -phi));
    if (!second) return std::unexpected(std::move(second.error()));
    const Vec3 n2 = rotate_about_axis(-n1, t, -phi);
    const Vec3 w2 = rotate_about_axis(w1, t, -phi);
    auto leg = straight_piece(kernel, node, a2, t, n2, span, R, T, length_mm, w2);
    if (!leg) return std::unexpected(std::move(leg.error()));

    std::expected<OwnedShape, CadError> jog = std::move(*first);
    if (riser) {
        jog = union_and_release(kernel, node, std::move(*jog), std::move(riser));
        if (!jog) return std::unexpected(std::move(jog.error()));
    }
    jog = union_and_release(kernel, node, std::move(*jog), std::move(*second));
    if (!jog) return std::unexpected(std::move(jog.error()));
    jog = union_and_release(kernel, node, std::move(*jog), std::move(*leg));
    if (!jog) return std::unexpected(std::move(jog.error()));

    auto result = kernel.boolean(body, jog->get(), BooleanOp::Union);
    if (!result) return std::unexpected(kernel_error_to_feature_error(node, std::move(result.error())));
    return *result;
}

FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node, const Hem& def) {
    auto made = hem_feature(context, node, def.edge, def.length_mm, def.gap_mm, def.hem_type, def.position);
    if (!made) return std::unexpected(std::move(made.error()));
    return body_answer(*made);
}

FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node, const Jog& def) {
    auto made = jog_feature(context, node, def.edge, def.angle_deg, def.offset_mm, def.length_mm);
    if (!made) return std::unexpected(std::move(made.error()));
    return body_answer(*made);
}

CheckMessage kind_value_rules(const Hem& hem) {
    if (auto m = check_positive("Hem return length", hem.length_mm)) return m;
    if (!(std::isfinite(hem.gap_mm) && hem.gap_mm >= 0)) return "Hem opening must be finite and non-negative";
    if (auto m = check_rolled_hem_angle(hem.hem_type)) return m;
    if (auto length = hem_length(hem.hem_type, hem.length_mm); !length) return capitalised(length.error());
    return std::nullopt;
}

CheckMessage kind_value_rules(const Jog& jog) {
    if (auto m = check_positive("Jog offset", jog.offset_mm)) return m;
    if (auto m = check_positive("Jog return length", jog.length_mm)) return m;
    if (!(std::isfinite(jog.angle_deg) && std::abs(jog.angle_deg - 90) <= 1e-6)) {
        return "Jog currently supports only 90 degree bends";
    }
    return std::nullopt;
}

}  // namespace cad
