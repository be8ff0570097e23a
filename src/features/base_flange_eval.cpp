/*
 * Builds the sheet body of a base flange from its sketch and the document's sheet parameters.
 * evaluate_kind validates the parameters, has base_flange_feature turn the sketch into a profile
 * and a distance, and extrudes the two in the flange's direction. A closed sketch gives the
 * distance from the sheet thickness, an open chain from the stored depth. require_sheet_params is
 * a separate check that words its refusals with the label of the feature it is given.
 */
#include "features/base_flange_eval.h"

#include <cmath>

#include <fmt/format.h>

#include "document/open_flange.h"
#include "document/sheet_params.h"
#include "features/eval_utils.h"
#include "features/plane_eval.h"
#include "features/sheet_metal_eval.h"
#include "geometry/contour.h"
#include "sketch/profile_extract.h"

namespace cad {

std::expected<std::pair<double, double>, CadError> require_sheet_params(const Document& document,
                                                                        const FeatureNode& node) {
    const std::string_view label = feature_def_label(node.def);
    if (!document.sheet_params)
        return fail(node, fmt::format("{} requires sheet params; use Set Sheet Params first", label));
    const SheetParams& params = *document.sheet_params;
    // The test is written as a negated "finite and positive", so NaN, infinity, zero and negative
    // values are all refused.
    if (!(std::isfinite(params.thickness_mm) && params.thickness_mm > 0))
        return fail(node, fmt::format("{} sheet thickness must be greater than zero", label));
    if (!(std::isfinite(params.bend_radius_mm) && params.bend_radius_mm > 0))
        return fail(node, fmt::format("{} bend radius must be greater than zero", label));
    // The bend radius comes first and the thickness second. Both are doubles, so a caller that
    // swaps them still compiles.
    return std::pair{params.bend_radius_mm, params.thickness_mm};
}

std::expected<BaseFlangeProfile, CadError> base_flange_feature(const FeatureBuildContext& context,
                                                               const FeatureNode& node, const SketchId& sketch,
                                                               const std::optional<OpenProfileFlange>& open_profile,
                                                               double thickness_mm, double bend_radius_mm) {
    auto frame = sketch_frame(context, sketch);
    if (!frame) return std::unexpected(std::move(frame.error()));
    auto chain = open_flange_profile(*frame->sketch);
    if (!chain) return fail(node, fmt::format("base flange: {}", chain.error()));
    // The result has three outcomes: an error, handled above; an empty value, meaning there is no
    // open chain and the sketch is read as closed contours; or the chain itself. Stored
    // open-profile settings are ignored in the closed case.
    if (!*chain) {
        auto profile = sketch::sketch_profile(*frame->sketch, frame->plane);
        if (!profile) return std::unexpected(std::move(profile.error()));
        auto every = resolve_selected_contours(std::move(*profile), std::nullopt);
        if (!every) return std::unexpected(std::move(every.error()));
        return BaseFlangeProfile{.profile = std::move(*every), .distance = thickness_mm};
    }
    if (!open_profile) return fail(node, "base flange: the profile is open; edit the Base Flange to set its depth");
    if (!(std::isfinite(open_profile->depth_mm) && open_profile->depth_mm > 0))
        return fail(node, "base flange: depth must be finite and greater than zero");
    auto section = build_open_profile_flange(**chain, bend_radius_mm, thickness_mm, open_profile->reverse_thickness);
    if (!section) return fail(node, fmt::format("base flange: {}", section.error()));
    // The thickened outline becomes a single contour on the sketch plane. The thickness is already
    // in that outline, so the extrusion distance here is the depth.
    Profile profile{.contours = {Contour{.segments = std::move(section->outline)}}, .plane = frame->plane};
    return BaseFlangeProfile{.profile = std::move(profile), .distance = open_profile->depth_mm};
}

FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node, const BaseFlange& def) {
    const Document& document = context.document;
    if (!document.sheet_params) return fail(node, "base flange requires sheet params; use Set Sheet Params first");
    if (auto refusal = validate_sheet_params(*document.sheet_params)) return fail(node, std::move(*refusal));
    const SheetParams& params = *document.sheet_params;
    auto made =
        base_flange_feature(context, node, def.sketch, def.open_profile, params.thickness_mm, params.bend_radius_mm);
    if (!made) return std::unexpected(std::move(made.error()));
    // Down reverses the extrusion and Mid makes it symmetric; any other direction sets neither
    // flag.
    return body_answer(
        node, context.kernel.extrude(made->profile, ExtrudeParams{.distance = made->distance,
                                                                  .reverse = def.direction == FlangeDirection::Down,
                                                                  .symmetric = def.direction == FlangeDirection::Mid}));
}

}  // namespace cad
