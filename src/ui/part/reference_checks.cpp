/*
 * Turns the open Plane page's picks into a plane reference, then evaluates that against the last
 * rebuild; the first step that fails supplies the message.
 */
#include "ui/part/reference_checks.h"

#include "features/reference_eval.h"
#include "geometry/null_kernel.h"

namespace cad::ui {

std::expected<Plane, std::string> check_reference_plane(const PlaneCommandState& state, const Document& document,
                                                        const FeatureOutcomes& results) {
    std::expected<PlaneRef, std::string> plane = build_plane_ref(state);
    // Incomplete picks end here with build_plane_ref's own text, before anything is evaluated.
    if (!plane) return std::unexpected(std::move(plane.error()));
    NullKernel kernel;
    const FeatureBuildContext context{std::nullopt, kernel, document, results};
    std::expected<Plane, CadError> resolved = reference_plane_geometry(context, FeatureId{}, *plane);
    if (!resolved) return std::unexpected(reference_build_message("plane", resolved.error()));
    return *resolved;
}

}  // namespace cad::ui
