#include "ui/part/reference_checks.h"

#include <fmt/format.h>

#include "features/reference_eval.h"
#include "geometry/null_kernel.h"

namespace cad::ui {

namespace {

std::string_view without_prefix(std::string_view text) {
    constexpr std::string_view kPlane = "reference plane: ";
    constexpr std::string_view kAxis = "reference axis: ";
    if (text.starts_with(kPlane)) return text.substr(kPlane.size());
    if (text.starts_with(kAxis)) return text.substr(kAxis.size());
    return text;
}

}  // namespace

std::string reference_build_message(std::string_view what, const CadError& error) {
    // The check runs under the nil feature id: a feature error's own text, without the
    // "feature FeatureId(00000000) failed: " wrapper that would name no feature to the user.
    const std::string display = error.kind() == CadError::Kind::Feature ? error.text() : error.to_string();
    return fmt::format("The {} cannot be built: {}", what, without_prefix(display));
}

std::expected<Plane, std::string> check_reference_plane(const PlaneCommandState& state, const Document& document,
                                                        const FeatureOutcomes& results) {
    std::expected<PlaneRef, std::string> plane = build_plane_ref(state);
    if (!plane) return std::unexpected(std::move(plane.error()));
    NullKernel kernel;
    const FeatureBuildContext context{std::nullopt, kernel, document, results};
    std::expected<Plane, CadError> resolved = reference_plane_geometry(context, FeatureId{}, *plane);
    if (!resolved) return std::unexpected(reference_build_message("plane", resolved.error()));
    return *resolved;
}

std::expected<ReferenceAxisValue, std::string> check_reference_axis(const AxisCommandState& state,
                                                                    const Document& document,
                                                                    const FeatureOutcomes& results) {
    std::expected<AxisSource, std::string> source = build_axis_source(state);
    if (!source) return std::unexpected(std::move(source.error()));
    NullKernel kernel;
    const FeatureBuildContext context{std::nullopt, kernel, document, results};
    std::expected<ReferenceAxisValue, CadError> resolved = reference_axis_geometry(context, FeatureId{}, *source);
    if (!resolved) return std::unexpected(reference_build_message("axis", resolved.error()));
    return *resolved;
}

}  // namespace cad::ui
